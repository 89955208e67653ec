// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/FigureSet.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "project/ArchiveCounts.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

// Load compares the project file's version with these numbers and skips a part when the version is
// lower; Store tests nothing and writes every part.
constexpr std::int32_t kVersionCalculatedCutoffs = 524;
constexpr std::int32_t kVersionSurfaces = 552;
constexpr std::int32_t kVersionBlend = 1070;
constexpr std::int32_t kVersionRotations = 1082;

// The smallest figure record: the two names' lengths, the colour, the
// numbers and the two list counts.
constexpr std::size_t kMinFigureBytes = 2 + 3 + 4 * 4 + 3 * 8 + 3 * 4 + 2 * 8 + 6 * 8 + 4 * 8 + 4 * 8 + 2 * 4;

// Load sizes the vertex layout from this list before reading its entries, so a name added or
// removed here changes the layout the record is read into.
const std::vector<std::string>& vertexNames()
{
    static const std::vector<std::string> names{"Name", "X Coordinate", "Y Coordinate", "Z Coordinate",
                                                "Level", "Orientation", "Zone Flag"};
    return names;
}

// Must hold at least kReserveFixedFields names, nine now: NameReserveColumns indexes it up to that
// number without a check.
const std::vector<std::string>& reserveNames()
{
    static const std::vector<std::string> names{"Name", "Group", "Surface Area", "Thickness", "Volume",
                                                "Ore Tonnage", "Waste Tonnage", "Overburden Tonnage",
                                                "Coverage (% Ore)"};
    return names;
}

std::size_t loadedCount()
{
    // A negative count cast straight to size_t would become an enormous length, so it is raised to
    // 0 first.
    return static_cast<std::size_t>(std::max<std::int32_t>(0, theCompositeModel().loadedCount));
}

std::size_t calculatedCount()
{
    return static_cast<std::size_t>(std::max<std::int32_t>(0, theCompositeModel().calculatedCount));
}

// Both directions share one layout: a 32-bit count, then the strings. Reading replaces the old
// contents of the list.
void serializeNames(platform::CArchive& ar, std::vector<std::string>& names)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(names.size());
        for (const std::string& n : names)
            ar << n;
        return;
    }
    names.assign(static_cast<std::size_t>(ReadStoredCount(ar, 1)), std::string());
    for (std::string& n : names)
        ar >> n;
}

// Names that no figure carries are dropped, from the last to the first.
void dropMissing(std::vector<std::string>& names, const std::vector<Figure>& figures)
{
    // Going backwards, an erase moves only entries already tested. With A, B, C and no figure B: C
    // stays, B goes and C moves to index 1, then A is tested. The test before the decrement also
    // lets an empty list end at once.
    for (std::size_t i = names.size(); i-- > 0;)
        if (std::none_of(figures.begin(), figures.end(), [&](const Figure& f) { return f.name == names[i]; }))
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace

// Built on the first call. The constructor sizes its lists from the block and composite models as
// they stand then, so variables that change later need Reset or one of the variable updates.
FigureSet& theFigureSet()
{
    static FigureSet set;
    return set;
}

FigureSet::FigureSet()
    : defaultThickness(theBlockModel().blockSizeZ), highCutoffs(loadedCount(), 0.0f),
      lowCutoffs(loadedCount(), 0.0f), calculatedHighCutoffs(calculatedCount(), 0.0f),
      calculatedLowCutoffs(calculatedCount(), 0.0f), defaultGrades(loadedCount(), 0.0f),
      vertexColumns(vertexNames(), 0, 0, 2), calculatedColumns(std::vector<std::string>(calculatedCount()), 0, 0, 2)
{
    reserveColumns.Resize(kReserveFixedFields + loadedCount(), 0, 0, 2);
    NameReserveColumns();
    exportRotation.SetInverse(1);
}

void FigureSet::NameReserveColumns()
{
    const std::vector<std::string>& fields = theCompositeModel().fieldNames;
    // Loaded variables take their names from the sixth field on: column 9 reads fields[5], column
    // 10 reads fields[6]. A column past the end of the field list gets an empty name.
    for (std::size_t i = 0; i < reserveColumns.size(); ++i) {
        if (i < kReserveFixedFields)
            reserveColumns.names[i] = reserveNames()[i];
        else
            reserveColumns.names[i] = i - kReserveFixedFields + 5 < fields.size()
                                          ? fields[i - kReserveFixedFields + 5]
                                          : std::string();
    }
}

void FigureSet::Reset()
{
    currentFigure = -1;
    figureCount = 0;
    topSurface = bottomSurface = overburdenSurface = -1;
    defaultThickness = theBlockModel().blockSizeZ;
    useDilution = 0;
    figures.clear();
    // resize keeps the values of the indices that remain and gives 0 only to new ones. Values stay
    // with their position, not with a variable's name.
    highCutoffs.resize(loadedCount(), 0.0f);
    lowCutoffs.resize(loadedCount(), 0.0f);
    defaultGrades.resize(loadedCount(), 0.0f);
    // The fixed entries keep their numbers; the variables' start afresh.
    reserveColumns.Resize(kReserveFixedFields);
    reserveColumns.Resize(kReserveFixedFields + loadedCount(), 0, 0, 2);
    NameReserveColumns();
    calculatedColumns.Resize(calculatedCount(), 0, 0, 2);
    calculatedHighCutoffs.resize(calculatedCount(), 0.0f);
    calculatedLowCutoffs.resize(calculatedCount(), 0.0f);
    blendAdded.clear();
    blendSubtracted.clear();
}

// Duplicate names are not refused. FindFigure returns the first match, so a later figure of the
// same name can be reached only by its index.
std::int32_t FigureSet::AddFigure(const Figure& figure)
{
    figures.push_back(figure);
    figureCount = static_cast<std::int32_t>(figures.size());
    currentFigure = figureCount - 1;
    return 1;
}

// Not const, because each search also brings figureCount back in line with the vector, which
// callers can change directly.
std::int32_t FigureSet::FindFigure(const std::string& name)
{
    figureCount = static_cast<std::int32_t>(figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (figures[i].name == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

void FigureSet::ApplyColourTable()
{
    const CColorTable& table = theColorTable();
    std::vector<double> values;
    for (Figure& figure : figures) {
        // Loaded grades come first, calculated values after them; the table gets one list and no
        // mark of where the second part begins.
        values = figure.grades;
        values.insert(values.end(), figure.calculatedValues.begin(), figure.calculatedValues.end());
        const int bin = table.GetFigureBin(values);
        if (bin < 0 || bin >= CColorTable::kBinsPerTable)
            continue;
        const ColorBin& colour = table.CurrentBin(bin);
        figure.red = colour.m_red;
        figure.green = colour.m_green;
        figure.blue = colour.m_blue;
    }
    // The loop changes only the figures' own colours; this passes them on to the segments already
    // drawn.
    ColourSegments();
    // The outline takes the new colour too, with the figure's own display,
    // whichever command recoloured it: drawn now as it will be read back.
    GetRedrawRequests().UpdateFigureSegments();
}

// If Load throws, the move is not reached and this collection stays as it was. Starting from a
// copy also lets settings that an older file does not hold keep their present values.
int FigureSet::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return 1;
    }
    // Read into a copy that replaces the collection once the record is whole.
    FigureSet read(*this);
    read.Load(ar);
    *this = std::move(read);
    return 1;
}

// The order of the writes is the file format, and Load must read in the same order. Any new part
// belongs at the end, with a version test in Load, or older files are read out of step.
void FigureSet::Store(platform::CArchive& ar)
{
    figureCount = static_cast<std::int32_t>(figures.size());
    ar << currentFigure << figureCount << defaultThickness << useDilution;
    vertexColumns.SerializeEntries(ar, ColumnLayout::Order::NameLast);
    reserveColumns.SerializeCounted(ar, ColumnLayout::Order::NameLast);
    ar << static_cast<std::int32_t>(calculatedColumns.size());
    for (std::size_t i = 0; i < calculatedColumns.size(); ++i) {
        calculatedColumns.SerializeEntry(ar, i, ColumnLayout::Order::NameFirst);
        // at() throws if the cutoff lists are shorter than the calculated layout, so lists out of
        // step cannot be read past their end.
        ar << calculatedHighCutoffs.at(i) << calculatedLowCutoffs.at(i);
    }
    serializeNames(ar, groups);
    // The number of loaded variables is not written here. Load takes it from the composite model,
    // which must therefore already match the file, or all that follows is read from the wrong
    // place.
    for (std::size_t v = 0; v < loadedCount(); ++v)
        ar << highCutoffs.at(v) << lowCutoffs.at(v) << defaultGrades.at(v);
    for (Figure& figure : figures)
        figure.Serialize(ar);
    ar << bottomSurface << topSurface << overburdenSurface;
    serializeNames(ar, blendAdded);
    serializeNames(ar, blendSubtracted);
    importRotation.Serialize(ar);
    exportRotation.Serialize(ar);
}

void FigureSet::Load(platform::CArchive& ar)
{
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    // Kept aside because the loop over the figures uses currentFigure as its running index; the
    // stored value is put back afterwards.
    std::int32_t storedCurrent = -1;
    ar >> storedCurrent >> figureCount >> defaultThickness >> useDilution;
    vertexColumns.Resize(vertexNames().size());
    vertexColumns.SerializeEntries(ar, ColumnLayout::Order::NameLast);
    reserveColumns.SerializeCounted(ar, ColumnLayout::Order::NameLast);

    // Part of the smallest size of one entry: 1 + 3 * 4 = 13 bytes, and 2 * 4 = 8 more where
    // cutoffs are stored, 21 in all.
    const std::size_t cutoffBytes = version >= kVersionCalculatedCutoffs ? 2 * sizeof(float) : 0;
    const auto calculated = static_cast<std::size_t>(ReadStoredCount(ar, 1 + 3 * sizeof(std::int32_t) + cutoffBytes));
    calculatedColumns.Resize(calculated);
    calculatedHighCutoffs.resize(calculated, 0.0f);
    calculatedLowCutoffs.resize(calculated, 0.0f);
    for (std::size_t i = 0; i < calculated; ++i) {
        calculatedColumns.SerializeEntry(ar, i, ColumnLayout::Order::NameFirst);
        if (version >= kVersionCalculatedCutoffs)
            ar >> calculatedHighCutoffs[i] >> calculatedLowCutoffs[i];
    }
    serializeNames(ar, groups);
    highCutoffs.resize(loadedCount(), 0.0f);
    lowCutoffs.resize(loadedCount(), 0.0f);
    defaultGrades.resize(loadedCount(), 0.0f);
    for (std::size_t v = 0; v < loadedCount(); ++v)
        ar >> highCutoffs[v] >> lowCutoffs[v] >> defaultGrades[v];

    // The count was read at the start of the record and must be checked before the resize, where a
    // negative number would turn into a huge size. The smallest figure comes to 193 bytes.
    CheckStoredCount(ar, figureCount, kMinFigureBytes);
    figures.resize(static_cast<std::size_t>(figureCount));
    for (std::size_t i = 0; i < figures.size(); ++i) {
        figures[i].Serialize(ar);
        currentFigure = static_cast<std::int32_t>(i);
        // By index: a stored duplicate name must still get its segment.
        DrawFigureAt(i);
    }
    currentFigure = storedCurrent;
    // Has to follow the loop: colouring opens segments by the keys that DrawFigureAt has just
    // stored.
    ApplyColourTable();

    if (version >= kVersionSurfaces)
        ar >> bottomSurface >> topSurface >> overburdenSurface;
    if (version >= kVersionBlend) {
        serializeNames(ar, blendAdded);
        serializeNames(ar, blendSubtracted);
    }
    if (version >= kVersionRotations) {
        importRotation.Serialize(ar);
        exportRotation.Serialize(ar);
    }
    // Done for every version. Below kVersionBlend the lists are still those of the copied
    // collection, whose figures have just been replaced.
    dropMissing(blendAdded, figures);
    dropMissing(blendSubtracted, figures);
}
