// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ConeSet.h"

#include "model/CompositeModel.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <cstdio>

namespace {

// Keeps the project's cones with the column layouts that list them, and stores or loads both
// through the project archive. Store writes the parts in the order in which Load reads them, so
// the two must change together, and Load leaves out what a file version below these limits doesn't
// hold. The reserve and calculated columns follow the composite model's variables: their number,
// names and decimals are taken from it, and FollowVariables carries the stored values along when
// the variables change.
constexpr std::int32_t kVersionLayouts = 1073;
constexpr std::int32_t kVersionRotations = 1082;
constexpr std::int32_t kVersionTemplate = 1088;

// The smallest cone record: an empty name, eight numbers of 4 bytes, seven
// of 8 and four empty lists.
constexpr std::size_t kMinConeBytes = 1 + 8 * 4 + 7 * 8 + 4 * 4;

const std::vector<std::string>& vertexNames()
{
    static const std::vector<std::string> names{"Name", "X Coordinate", "Y Coordinate", "Z Coordinate"};
    return names;
}

const std::vector<std::string>& reserveNames()
{
    static const std::vector<std::string> names{"Name", "Volume", "Ore Tonnage", "Waste Tonnage",
                                                "Coverage (% Ore)"};
    return names;
}

} // namespace

std::string ConeLevelSegment(std::int32_t coneNumber, std::int32_t level)
{
    // Large enough for any pair of numbers: the fixed text takes 23 characters and each int at
    // most 11, 45 in all plus the end mark.
    char text[64];
    std::snprintf(text, sizeof text, "?Model/cones/cone%d/level%d", static_cast<int>(coneNumber),
                  static_cast<int>(level));
    return text;
}

ConeSet& theConeSet()
{
    // Built on the first call, which matters because the constructor reads the composite model.
    static ConeSet set;
    return set;
}

ConeSet::ConeSet()
{
    // The layouts must exist before Reset, which resizes and names them.
    vertexColumns = ColumnLayout(vertexNames(), 0, 0, 2);
    reserveColumns = ColumnLayout(reserveNames(), 0, 0, 2);
    Reset();
    reserveColumns.decimals.assign(reserveColumns.size(), 2);
    exportRotation.SetInverse(1);
}

void ConeSet::Reset()
{
    cones.clear();
    count = 0;
    vertexColumns.Resize(vertexNames().size());
    vertexColumns.names = vertexNames();
    // The columns are fitted before they are named, since naming walks over the new size.
    FitVariableColumns();
    NameReserveColumns();
}

void ConeSet::FitVariableColumns()
{
    const CompositeModel& composites = theCompositeModel();
    const auto loaded = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const std::size_t before = reserveColumns.size();
    reserveColumns.Resize(reserveNames().size() + loaded);
    // Just the added columns get the model's decimals; the others keep their own. With 5 fixed
    // columns, growing from 7 to 9 sets columns 7 and 8, for variables 2 and 3. Starting no lower
    // than the fixed count keeps the unsigned subtraction from wrapping.
    for (std::size_t i = std::max(before, reserveNames().size()); i < reserveColumns.size(); ++i)
        reserveColumns.decimals[i] = VariableDecimals(false, i - reserveNames().size());
    const std::size_t calculatedBefore = calculatedColumns.size();
    calculatedColumns.Resize(static_cast<std::size_t>(std::max(0, composites.calculatedCount)));
    for (std::size_t i = calculatedBefore; i < calculatedColumns.size(); ++i)
        calculatedColumns.decimals[i] = VariableDecimals(true, i);
}

void ConeSet::NameReserveColumns()
{
    const std::vector<std::string>& fields = theCompositeModel().fieldNames;
    // The model's field names begin with kFixedFields entries that aren't variables, so the first
    // column after the fixed ones takes the name at kFixedFields. A missing name leaves the
    // heading empty.
    for (std::size_t i = 0; i < reserveColumns.size(); ++i) {
        if (i < reserveNames().size())
            reserveColumns.names[i] = reserveNames()[i];
        else
            reserveColumns.names[i] = CompositeModel::kFixedFields + i - reserveNames().size() < fields.size()
                ? fields[CompositeModel::kFixedFields + i - reserveNames().size()]
                : std::string();
    }
}

void ConeSet::FollowVariables(const ListChange& loaded, const ListChange& calculated)
{
    // The fixed columns stand before the variables, so the change applies after them;
    // calculatedColumns has none and starts at 0.
    reserveColumns.FollowAfter(reserveNames().size(), loaded);
    calculatedColumns.FollowAfter(0, calculated);
    const auto follow = [&](FigureCone& cone) {
        loaded.Carry(cone.loadedGrades, 0.0);
        calculated.Carry(cone.calculatedGrades, 0.0);
        for (std::vector<Figure>* figures : {&cone.levels, &cone.crests, &cone.toes})
            for (Figure& f : *figures) {
                loaded.Carry(f.grades, -1.0);
                calculated.Carry(f.calculatedValues, 0.0);
            }
    };
    for (FigureCone& cone : cones)
        follow(cone);
    // The template isn't in the list, and its grades are indexed by variable like those of the
    // other cones.
    follow(templateCone);
}

std::int32_t ConeSet::VariableDecimals(bool calculated, std::size_t i)
{
    const CompositeModel& composites = theCompositeModel();
    const std::vector<std::int32_t>& own = calculated ? composites.calcDecimals : composites.fieldDecimals;
    const std::size_t at = calculated ? i : CompositeModel::kFixedFields + i;
    return at < own.size() ? own[at] : 2;
}

int ConeSet::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return 1;
    }
    // Read into a copy that replaces the collection once the record is whole.
    ConeSet read(*this);
    // If reading throws, the copy is dropped and this set stays as it was. Starting from a copy
    // also keeps the current rotations and template when the record is too old to hold them:
    // version 1080 has the layouts but neither of these.
    read.Load(ar);
    *this = std::move(read);
    // The level segments are the scene's; each level knows its path.
    DrawCones();
    return 1;
}

void ConeSet::Store(platform::CArchive& ar)
{
    // Brought into line with the list first, because Load creates as many cones as this number
    // says.
    count = static_cast<std::int32_t>(cones.size());
    ar << count;
    for (FigureCone& cone : cones)
        cone.Serialize(ar);
    vertexColumns.SerializeEntries(ar, ColumnLayout::Order::NameLast);
    reserveColumns.SerializeCounted(ar, ColumnLayout::Order::NameLast);
    calculatedColumns.SerializeCounted(ar, ColumnLayout::Order::NameFirst);
    importRotation.Serialize(ar);
    exportRotation.Serialize(ar);
    templateCone.Serialize(ar);
}

void ConeSet::Load(platform::CArchive& ar)
{
    // The project settings must already hold the version of the file being read.
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    Reset();
    // A cone takes at least 1 + 32 + 56 + 16 = 105 bytes; the count is read with that size before
    // resize makes room for the cones.
    count = ReadStoredCount(ar, kMinConeBytes);
    cones.resize(static_cast<std::size_t>(count));
    for (FigureCone& cone : cones)
        cone.Serialize(ar);
    if (version >= kVersionLayouts) {
        vertexColumns.SerializeEntries(ar, ColumnLayout::Order::NameLast);
        reserveColumns.SerializeCounted(ar, ColumnLayout::Order::NameLast);
        calculatedColumns.SerializeCounted(ar, ColumnLayout::Order::NameFirst);
    }
    if (version >= kVersionRotations) {
        importRotation.Serialize(ar);
        exportRotation.Serialize(ar);
    }
    if (version >= kVersionTemplate)
        templateCone.Serialize(ar);
}
