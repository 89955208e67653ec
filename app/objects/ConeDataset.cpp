// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ConeDataset.h"

#include "objects/DatasetFile.h"

#include <platform/ClassicFormat.h>

namespace {

// A level's header line, carrying the whole cone's totals and grades, then
// a point line for each of the points given.
void AppendLevel(const FigureCone& cone, std::size_t level, const std::vector<DPoint3D>& points,
                 const FigureLayouts& layouts, const CParamsRotation* rotation, std::string& outline,
                 std::string* reserve, dataset::ExportCuts* cuts)
{
    // kName indexes the vertex layout, since the level's name is written through its name field;
    // the other constants index the reserve layout, where the grades follow the four totals from
    // entry 5 on.
    constexpr std::size_t kName = 0, kVolume = 1, kOre = 2, kWaste = 3, kCoverage = 4, kFirstGrade = 5;
    std::string shown;
    const std::string record = platform::formatClassic("level %d of cone \"%s\"", static_cast<int>(level),
                                                       std::string(dataset::Utf8Text(cone.name, shown)).c_str());
    const ColumnLayout& r = layouts.reserve;
    dataset::LineBuilder header(dataset::kLongLine);
    try {
        header.Text(layouts.vertex, kName, LevelName(cone, level));
        header.Decimal(r, kVolume, cone.volume);
        header.Decimal(r, kOre, cone.oreTonnage);
        header.Decimal(r, kWaste, cone.wasteTonnage);
        header.Decimal(r, kCoverage, cone.coverage);
    } catch (const dataset::ValueError& e) {
        // The error is thrown again with the record text, so the user learns which level of which
        // cone holds the value.
        dataset::ThrowInRecord(e, record);
    }
    AppendRecord(header, cone.loadedGrades, kFirstGrade, cone.calculatedGrades, points, layouts, rotation, outline,
                 reserve, record, cuts);
}

} // namespace

// Levels count from 0, so the first level of a cone named "Pit" is "Pit-0".
std::string LevelName(const FigureCone& cone, std::size_t level)
{
    return platform::formatClassic("%s-%d", cone.name.c_str(), static_cast<int>(level));
}

void AppendConeRecords(const FigureCone& cone, const FigureLayouts& layouts, const CParamsRotation* rotation,
                       std::string& outline, std::string* reserve, dataset::ExportCuts* cuts)
{
    for (std::size_t level = 0; level < cone.levels.size(); ++level)
        AppendLevel(cone, level, cone.levels[level].outline, layouts, rotation, outline, reserve, cuts);
}

std::vector<std::string> ConeSampleLines(const FigureCone& cone, const FigureLayouts& layouts)
{
    if (cone.levels.empty())
        return {};
    const std::vector<DPoint3D>& points = cone.levels.front().outline;
    // One point is enough for a sample; an outline without points gives an empty list, and
    // iterators are never moved past its end.
    const std::vector<DPoint3D> first(points.begin(), points.begin() + (points.empty() ? 0 : 1));
    std::string text;
    // The sample goes through the same AppendLevel as the export, so its columns match the file's;
    // the null arguments leave out the rotation, the reserve text and the record of cuts.
    AppendLevel(cone, 0, first, layouts, nullptr, text, nullptr, nullptr);
    std::vector<std::string> lines;
    // Splits at line feeds: "ab\ncd\n" gives "ab" and "cd", with no empty line after the last
    // feed. Without a final feed, end is npos, substr takes the rest and the loop stops.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}
