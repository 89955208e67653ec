// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/FigureDataset.h"

#include "objects/DatasetFile.h"

#include "project/CParamsRotation.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// Turns figures into fixed-column text records and reads such records back. A record is a header
// line marked '1', with the name, plane, reserves and grades, followed by one line marked '2' per
// outline point. Writing fills the header and passes it to AppendRecord, which adds the grades,
// copies the header to the reserve text when there is one and appends the points. Reading checks
// the layouts before the first line, then either builds each figure as its lines arrive or, with
// two files, gathers outlines by name and joins them to the reserve lines. The same field indices
// serve both directions, so a changed index moves what is written and what is read together.
constexpr std::size_t kName = 0, kX = 1, kLevel = 4, kOrientation = 5, kZoneFlag = 6;
// Indices into the reserve layout, whose field 0 is the name again. Grades are open-ended: grade i
// is field 9 + i for a figure, so the third grade is field 11, and 5 + i for a cone level.
constexpr std::size_t kGroup = 1, kArea = 2, kThickness = 3, kVolume = 4, kOreTonnage = 5, kWaste = 6,
                      kOverburden = 7, kCoverage = 8, kFirstGrade = 9;
// Cone levels: their totals in reserve fields 1 to 4, the grades from 5.
constexpr std::size_t kLevelVolume = 1, kLevelOre = 2, kLevelWaste = 3, kLevelCoverage = 4, kLevelGrade = 5;

void FillReserves(Figure& figure, dataset::LineText line, long number, const ColumnLayout& reserve,
                  std::size_t loadedCount)
{
    using namespace dataset;
    // The -1.0 handed over with each number is what an absent field reads as. LoadFigureDataset
    // tests area, thickness and volume for exactly that value and computes them, so the marker
    // must stay the same in both places.
    figure.group = TextField(line, reserve, kGroup);
    figure.area = CheckedDecimal(line, number, reserve, kArea, -1.0);
    figure.thickness = CheckedDecimal(line, number, reserve, kThickness, -1.0);
    figure.volume = CheckedDecimal(line, number, reserve, kVolume, -1.0);
    // This field lands in totalTonnage, and AppendFigureRecords writes it from totalTonnage too,
    // so the value survives an export and a load.
    figure.totalTonnage = CheckedDecimal(line, number, reserve, kOreTonnage, -1.0);
    figure.wasteTonnage = CheckedDecimal(line, number, reserve, kWaste, -1.0);
    figure.overburdenTonnage = CheckedDecimal(line, number, reserve, kOverburden, -1.0);
    figure.coverage = CheckedDecimal(line, number, reserve, kCoverage, -1.0);
    // The list is sized to loadedCount whatever the layout holds, so grade i keeps the index of
    // its reserve field less kFirstGrade.
    figure.grades.assign(loadedCount, 0.0);
    for (std::size_t i = 0; i < loadedCount; ++i)
        figure.grades[i] = CheckedDecimal(line, number, reserve, kFirstGrade + i);
}

// A cone level's reserves: the "Ore Tonnage" column goes into the total.
void FillLevelReserves(Figure& figure, dataset::LineText line, long number, const ColumnLayout& reserve,
                       std::size_t loadedCount)
{
    using namespace dataset;
    figure.volume = CheckedDecimal(line, number, reserve, kLevelVolume, -1.0);
    figure.totalTonnage = CheckedDecimal(line, number, reserve, kLevelOre, -1.0);
    figure.wasteTonnage = CheckedDecimal(line, number, reserve, kLevelWaste, -1.0);
    figure.coverage = CheckedDecimal(line, number, reserve, kLevelCoverage, -1.0);
    figure.grades.assign(loadedCount, 0.0);
    for (std::size_t i = 0; i < loadedCount; ++i)
        figure.grades[i] = CheckedDecimal(line, number, reserve, kLevelGrade + i);
}

// The line may come from the outline file or the reserve file: an export copies the header line
// unchanged into the reserve text, so the reserve columns are the same in both.
void FillHeader(Figure& figure, dataset::LineText line, long number, const FigureLayouts& layouts,
                std::size_t loadedCount)
{
    if (layouts.coneLevels)
        FillLevelReserves(figure, line, number, layouts.reserve, loadedCount);
    else
        FillReserves(figure, line, number, layouts.reserve, loadedCount);
}

void FillPlane(Figure& figure, dataset::LineText line, long number, const FigureLayouts& layouts)
{
    // Cone levels have no plane fields in their header, so level, orientation and zone flag stay
    // as the figure was constructed.
    if (layouts.coneLevels)
        return;
    const ColumnLayout& vertex = layouts.vertex;
    // An absent level or orientation reads -1, and an orientation of -1 is what later makes the
    // load derive both from the outline. The zone flag falls back to 0 instead.
    figure.level = static_cast<std::int32_t>(dataset::CheckedWhole(line, number, vertex, kLevel, -1));
    figure.orientation = static_cast<std::int32_t>(dataset::CheckedWhole(line, number, vertex, kOrientation, -1));
    figure.zoneFlag = static_cast<std::int32_t>(dataset::CheckedWhole(line, number, vertex, kZoneFlag, 0));
}

void AddPoint(Figure& figure, const DPoint3D& p)
{
    // The extents only widen as points arrive, so the order of points does not matter, but taking
    // a point out again would need the box computed afresh.
    figure.outline.push_back(p);
    figure.minX = std::min(figure.minX, p.x), figure.maxX = std::max(figure.maxX, p.x);
    figure.minY = std::min(figure.minY, p.y), figure.maxY = std::max(figure.maxY, p.y);
    figure.minZ = std::min(figure.minZ, p.z), figure.maxZ = std::max(figure.maxZ, p.z);
}

} // namespace

void AppendFigureRecords(const Figure& figure, const FigureLayouts& layouts, const CParamsRotation* rotation,
                         std::string& outline, std::string* reserve, dataset::ExportCuts* cuts)
{
    std::string shown;
    const std::string record = "figure \"" + std::string(dataset::Utf8Text(figure.name, shown)) + "\"";
    dataset::LineBuilder header(dataset::kLongLine);
    // A value error raised here knows nothing of the figure, so it is passed on with the record's
    // name. Nothing has been appended at this stage; the header reaches the output only in
    // AppendRecord.
    try {
        header.Text(layouts.vertex, kName, figure.name);
        if (!layouts.twoD) {
            header.Whole(layouts.vertex, kLevel, figure.level);
            header.Whole(layouts.vertex, kOrientation, figure.orientation);
        }
        // Written so that zone figures come back as zones.
        if (dataset::Present(layouts.vertex, kZoneFlag))
            header.Whole(layouts.vertex, kZoneFlag, figure.zoneFlag);
        const ColumnLayout& r = layouts.reserve;
        header.Text(r, kGroup, figure.group);
        header.Decimal(r, kArea, figure.area);
        header.Decimal(r, kThickness, figure.thickness);
        header.Decimal(r, kVolume, figure.volume);
        header.Decimal(r, kOreTonnage, figure.totalTonnage);
        header.Decimal(r, kWaste, figure.wasteTonnage);
        if (!layouts.twoD)
            header.Decimal(r, kOverburden, figure.overburdenTonnage);
        header.Decimal(r, kCoverage, figure.coverage);
    } catch (const dataset::ValueError& e) {
        dataset::ThrowInRecord(e, record);
    }
    AppendRecord(header, figure.grades, kFirstGrade, figure.calculatedValues, figure.outline, layouts, rotation,
                 outline, reserve, record, cuts);
}

void AppendRecord(dataset::LineBuilder& header, const std::vector<double>& grades, std::size_t firstGrade,
                  const std::vector<double>& calculated, const std::vector<DPoint3D>& points,
                  const FigureLayouts& layouts, const CParamsRotation* rotation, std::string& outline,
                  std::string* reserve, const std::string& record, dataset::ExportCuts* cuts)
{
    const ColumnLayout& r = layouts.reserve;
    try {
        // The loop ends at whichever runs out first, grades or fields. With 11 reserve fields and
        // firstGrade 9, only grades 0 and 1 are written, however many the figure holds.
        for (std::size_t i = 0; i < grades.size() && firstGrade + i < r.size(); ++i)
            header.Decimal(r, firstGrade + i, grades[i]);
        for (std::size_t i = 0; i < calculated.size() && i < layouts.calculated.size(); ++i)
            header.Decimal(layouts.calculated, i, calculated[i]);
    } catch (const dataset::ValueError& e) {
        dataset::ThrowInRecord(e, record);
    }
    // The start is remembered so that the reserve text gets the very same header line. The copy
    // runs to the end of outline and must therefore be made before the first point line is
    // appended.
    const std::size_t headerStart = outline.size();
    header.AppendTo(outline, '1');
    if (reserve)
        reserve->append(outline, headerStart, std::string::npos);
    if (cuts)
        cuts->Take(header.Cuts(), [&] { return record; });
    // The rotation arrives as const, so Transform is called on a local copy, made once for all
    // points of the record.
    std::optional<CParamsRotation> turn;
    if (rotation)
        turn.emplace(*rotation);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DPoint3D& point = points[i];
        // Starting from the point itself means that without a rotation it is written unchanged.
        // Transform reads from point and writes to p, so no coordinate is overwritten while it is
        // still needed.
        DPoint3D p = point;
        if (turn)
            turn->Transform(point.x, point.y, point.z, p);
        dataset::LineBuilder line(dataset::kShortLine);
        // Points are counted from 1 in messages: index 0 of figure "A" is told as point 1 of
        // figure "A".
        const auto where = [&] { return "point " + std::to_string(i + 1) + " of " + record; };
        try {
            line.Decimal(layouts.vertex, kX, p.x);
            line.Decimal(layouts.vertex, kX + 1, p.y);
            if (!layouts.twoD)
                line.Decimal(layouts.vertex, kX + 2, p.z);
        } catch (const dataset::ValueError& e) {
            // The header and the earlier points are already in outline by now, and the header in
            // reserve, so a caller that catches this must discard both texts.
            dataset::ThrowInRecord(e, where());
        }
        line.AppendTo(outline, '2');
        if (cuts)
            cuts->Take(line.Cuts(), where);
    }
}

void RequireRecordFields(const FigureLayouts& layouts, bool twoFiles)
{
    const char* const records = layouts.coneLevels ? "levels" : "figures";
    dataset::RequirePlaced(layouts.vertex, {kName},
                           std::string("the ") + records + " would be written without their names and could not be "
                                                           "loaded back");
    const std::string points = std::string("the points of the ") + records +
                               " would be written without it and could not be loaded back";
    // A 2-D record writes no Z, so a missing Z width is refused only in 3-D.
    if (layouts.twoD)
        dataset::RequirePlaced(layouts.vertex, {kX, kX + 1}, points);
    else
        dataset::RequirePlaced(layouts.vertex, {kX, kX + 1, kX + 2}, points);
    // A single file needs no reserve field at all: names and points are enough to load it back.
    if (!twoFiles)
        return;
    // The reserve file's values: what a load reads from it besides the name.
    for (std::size_t i = kName + 1; i < layouts.reserve.size(); ++i)
        if (dataset::Present(layouts.reserve, i))
            return;
    throw dataset::FieldError(std::string("No field of the reserve file has a width besides \"Name\", so it would "
                                          "hold nothing but the names of the ") +
                              records + ": give one of its fields a width, or export a single file.");
}

FigureDatasetRead ReadFigureDataset(std::istream& outline, std::istream* reserve, const FigureLayouts& layouts,
                                    std::size_t loadedCount, const std::vector<std::string>& existingNames,
                                    const CParamsRotation* rotation,
                                    const std::function<void(std::size_t)>& progress)
{
    // Every field read lies within the columns of a line, or nothing is read.
    const std::size_t lastField = (layouts.coneLevels ? kLevelGrade : kFirstGrade) + loadedCount - 1;
    // With three grades lastField is 9 + 3 - 1 = 11 for figures and 5 + 3 - 1 = 7 for cone levels;
    // with none it is the coverage field, 8 or 4. The vertex fields are needed up to Z for levels
    // and up to the zone flag for figures.
    dataset::RequireReadable(layouts.vertex, kName, layouts.coneLevels ? kX + 2 : kZoneFlag);
    try {
        // One file: the name is the vertex field's.
        dataset::RequireReadable(layouts.reserve, reserve ? kName : kName + 1, lastField);
    } catch (dataset::FieldError& e) {
        // With one file the reserve columns are part of the outline file's header, so the error is
        // marked only when there is a second file. It is caught by reference, so the mark travels
        // on with the rethrow.
        if (reserve)
            e.setReserveFile();
        throw;
    }
    std::optional<CParamsRotation> turn;
    if (rotation)
        turn.emplace(*rotation);
    // A null pointer here means the points are taken without turning.
    CParamsRotation* const turning = turn ? &*turn : nullptr;
    FigureDatasetRead result;
    // A name runs on past its field only into columns no other field of its
    // line reads: a header's plane fields (its points' coordinates are on
    // lines of their own) and, in one file, its reserves; a reserve line's.
    std::vector<std::pair<int, int>> reserveOthers, headerOthers;
    dataset::AddFieldColumns(reserveOthers, layouts.reserve, kName + 1, layouts.reserve.size() - 1);
    dataset::AddFieldColumns(headerOthers, layouts.vertex, kLevel, layouts.vertex.size() - 1);
    if (!reserve)
        headerOthers.insert(headerOthers.end(), reserveOthers.begin(), reserveOthers.end());
    // The layout is recognised by its address, so callers must pass layouts.vertex or
    // layouts.reserve themselves; a copy of the reserve layout would be treated as the vertex one.
    const auto nameOf = [&](dataset::LineText text, const ColumnLayout& layout) {
        dataset::FieldRead read =
            dataset::TextFieldRead(text, layout, kName, &layout == &layouts.reserve ? reserveOthers : headerOthers);
        result.cuts.Add(read, layout, kName);
        return std::move(read.text);
    };
    // Seeding the set with the existing names makes a clash with the collection and a repeat
    // within the file the same case.
    std::unordered_set<std::string> names(existingNames.begin(), existingNames.end());
    // On true the new figure is the last in result.figures, which callers rely on. On false the
    // figures read so far are gone and the caller returns at once, while the cuts gathered up to
    // then stay in the result for the message.
    const auto named = [&](const std::string& name) {
        if (!names.insert(name).second) {
            result.duplicate = name;
            result.duplicated = true;
            result.figures.clear();
            return false;
        }
        Figure figure(static_cast<std::int32_t>(loadedCount));
        figure.name = name;
        result.figures.push_back(std::move(figure));
        if (progress)
            progress(result.figures.size());
        return true;
    };
    std::string line;
    dataset::LineReader outlineLines(outline);
    if (!reserve) {
        Figure* current = nullptr;
        while (outlineLines.Next(line)) {
            const long number = outlineLines.Number();
            dataset::RequireWholeRecord(outlineLines, line, layouts.vertex);
            if (line[0] == '1') {
                if (!named(nameOf(outlineLines.Text(line), layouts.vertex)))
                    return result;
                // Adding a figure can move the vector's storage, so the pointer is taken anew
                // after every header and must not be kept across a call of named.
                current = &result.figures.back();
                FillHeader(*current, outlineLines.Text(line), number, layouts, loadedCount);
                FillPlane(*current, outlineLines.Text(line), number, layouts);
            } else if (line[0] == '2' && current) {
                AddPoint(*current, dataset::CheckedPoint(outlineLines.Text(line), number, layouts.vertex, turning));
            }
        }
        result.strays = outlineLines.Strays();
        return result;
    }

    // One pass over the outline file: each name's first header and the
    // points after it.
    struct Outline {
        // The header is kept as text because its plane fields are parsed only once a reserve line
        // claims the name. The encoding flag and line number are kept with it so that it reads,
        // and reports errors, as it would have in its place.
        std::string header;
        bool utf8 = false;
        long number = 0;
        std::vector<DPoint3D> points;
        bool taken = false;
    };
    std::unordered_map<std::string, Outline> outlines;
    Outline* collecting = nullptr;
    while (outlineLines.Next(line)) {
        const long number = outlineLines.Number();
        dataset::RequireWholeRecord(outlineLines, line, layouts.vertex);
        if (line[0] == '1') {
            // Only the first header of a name collects points; a repeat sets the pointer to null,
            // and its points are skipped until the next header. The pointer stays good while the
            // map grows, since rehashing does not move the elements.
            auto [it, fresh] = outlines.try_emplace(nameOf(outlineLines.Text(line), layouts.vertex));
            collecting = fresh ? &it->second : nullptr;
            if (collecting) {
                collecting->header = line;
                collecting->utf8 = outlineLines.Text(line).utf8;
                collecting->number = number;
            }
        } else if (line[0] == '2' && collecting) {
            collecting->points.push_back(dataset::CheckedPoint(outlineLines.Text(line), number, layouts.vertex, turning));
        }
    }
    // Every line of the reserve file is a record; the last one must reach
    // the last field read from it.
    dataset::LineReader reserveLines(*reserve);
    while (reserveLines.Next(line)) {
        const long number = reserveLines.Number();
        try {
            reserveLines.RequireColumns(layouts.reserve, kName, lastField);
        } catch (dataset::LineError& e) {
            e.setReserveFile();
            throw;
        }
        if (!named(nameOf(reserveLines.Text(line), layouts.reserve)))
            return result;
        Figure& figure = result.figures.back();
        // Only this read concerns the reserve file. FillPlane below parses the outline file's
        // header, so it stays outside the try and its errors are not marked.
        try {
            FillHeader(figure, reserveLines.Text(line), number, layouts, loadedCount);
        } catch (dataset::LineError& e) {
            e.setReserveFile();
            throw;
        }
        const auto it = outlines.find(figure.name);
        // A reserve line without an outline still leaves a figure with its reserves and no points;
        // the figures to discard are sorted out by the caller.
        if (it == outlines.end())
            continue;
        // No outline is claimed twice, because named has already refused a repeated name.
        it->second.taken = true;
        FillPlane(figure, dataset::LineText(it->second.header, it->second.utf8), it->second.number, layouts);
        // The points were turned when they were collected, so they are added as they are.
        for (const DPoint3D& p : it->second.points)
            AddPoint(figure, p);
    }
    result.strays = outlineLines.Strays();
    result.reserveStrays = reserveLines.Strays();
    // A reserve file that lacks names (cut after a whole line, or not the
    // outline file's) leaves outlines unread: they are counted, to be told.
    result.unnamed = static_cast<std::int32_t>(
        std::count_if(outlines.begin(), outlines.end(), [](const auto& o) { return !o.second.taken; }));
    return result;
}
