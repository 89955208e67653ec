// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/ColumnSet.h"

#include "project/CProjectSettings.h"

#include "model/CompositeModel.h"

#include "flatfile/GeoUserFlatFile.h"

namespace {

// The name of loaded variable v (the model's field names after the fixed ones).
std::string LoadedName(const CompositeModel& model, int v)
{
    const auto at = static_cast<std::size_t>(CompositeModel::kFixedFields + v);
    // A variable without a field name yields an empty string, so its column is still added and the
    // later columns keep their places.
    return at < model.fieldNames.size() ? model.fieldNames[at] : std::string();
}

} // namespace

void ColumnSet::DescribeOn(GeoUserFlatFile& file) const
{
    file.setFormat(2, 10, 10, 14, 0);
    // Add grows the three vectors together, so the count of names holds for types and defaults
    // too.
    file.setMembers(&file, names.data(), types.data(), defaults.data(), static_cast<long>(names.size()));
}

ColumnSet BlockColumns(bool envelopesFromFile)
{
    const CProjectSettings& ps = theProjectSettings();
    const CompositeModel& model = theCompositeModel();
    ColumnSet set;
    set.Add("IX (Column)", ColumnSet::kInteger);
    set.Add("IY (Row)", ColumnSet::kInteger);
    if (ps.m_nModelType != 1)
        set.Add("IZ (Bench)", ColumnSet::kInteger);
    if (envelopesFromFile)
        set.Add("Envelope", ColumnSet::kText);
    for (int v = 0; v < model.loadedCount; ++v) {
        const std::string name = LoadedName(model, v);
        const auto i = static_cast<std::size_t>(v);
        set.Add(name, ColumnSet::kReal);
        // A flag list may be shorter than loadedCount; a variable past its end gets no extra
        // column. With variables A and B and errors shown for A alone, the order is A, Error A, B.
        if (i < ps.m_aShowErrors.size() && ps.m_aShowErrors[i] == 1)
            set.Add("Error " + name, ColumnSet::kReal);
        if (i < ps.m_aShowSamples.size() && ps.m_aShowSamples[i] == 1)
            set.Add("#Samples " + name, ColumnSet::kInteger);
    }
    set.Add("Classification", ColumnSet::kText);
    return set;
}

// The order must match the reads in ReadCompositeFile, which takes fields by position: name,
// coordinates, tag, grades.
ColumnSet CompositeColumns(bool tagsFromFile)
{
    const CompositeModel& model = theCompositeModel();
    ColumnSet set;
    set.Add("Name", ColumnSet::kText);
    set.Add("X Coordinate", ColumnSet::kReal);
    set.Add("Y Coordinate", ColumnSet::kReal);
    // ReadCompositeFile makes the same test and reads two coordinates for model type 1, leaving z
    // at 0 before any rotation.
    if (theProjectSettings().m_nModelType != 1)
        set.Add("Z Coordinate", ColumnSet::kReal);
    if (tagsFromFile)
        set.Add("Tag", ColumnSet::kText);
    for (int v = 0; v < model.loadedCount; ++v)
        set.Add(LoadedName(model, v), ColumnSet::kReal);
    return set;
}

bool TookBlank(const GeoUserFlatFile& file)
{
    // This concerns the last number field, so ask before reading the next number.
    return file.lastNumberField() == FlatFileReader::NumberField::Empty;
}

