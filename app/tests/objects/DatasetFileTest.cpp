// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-column dataset files: line building, field reading and the
// envelope outline file against hand-written fixtures.
#include "objects/DatasetFile.h"
#include "objects/EnvelopeDataset.h"
#include "objects/EnvelopeSet.h"

#include "project/CParamsRotation.h"

#include "FileSizeLimit.h"
#include "LineEnds.h"
#include "TextDialects.h"

#include <gtest/gtest.h>

#include <platform/ClassicFormat.h>
#include <platform/CodePage1252.h>
#include <platform/Utf8Characters.h>
#include <platform/SafeFileWriter.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace {

ColumnLayout OneField(std::int32_t start, std::int32_t width, std::int32_t decimals)
{
    ColumnLayout layout({"Value"}, start, width, decimals);
    return layout;
}

std::string Line(const dataset::LineBuilder& built)
{
    dataset::LineBuilder copy = built;
    std::string out;
    copy.AppendTo(out, '2');
    return out;
}

} // namespace

TEST(DatasetFile, DecimalsMayBeCutButNotDigitsOrSigns)
{
    struct Case {
        double value;
        std::int32_t width, decimals;
        const char* field; // nullptr: refused
    } cases[] = {
        {12345.678, 6, 2, "12345."},     {12345.678, 5, 2, "12345"},   {12345.678, 4, 2, nullptr},
        {1.25, 10, 2, "      1.25"},     {-1.5, 4, 2, "-1.5"},         {-12.5, 2, 1, nullptr},
        {-0.004, 6, 2, " -0.00"},        {123456789012.0, 10, 2, nullptr}, {7.0, 3, 0, "  7"},
        {1234.0, 3, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ColumnLayout layout = OneField(2, c.width, c.decimals);
        dataset::LineBuilder line(dataset::kLongLine);
        if (!c.field) {
            try {
                line.Decimal(layout, 0, c.value);
                ADD_FAILURE() << "not refused";
            } catch (const dataset::FieldError& e) {
                EXPECT_NE(std::string(e.what()).find("\"Value\""), std::string::npos) << e.what();
            }
            continue;
        }
        line.Decimal(layout, 0, c.value);
        EXPECT_EQ(Line(line), "2" + std::string(c.field) + "\n");
    }
}

// A value that is no number is refused by its field, and the refusal is
// told again with the record it was met in.
TEST(DatasetFile, AValueThatIsNoNumberIsRefused)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        dataset::LineBuilder line(dataset::kLongLine);
        try {
            line.Decimal(OneField(2, 12, 2), 0, c.value);
            ADD_FAILURE() << "written: " << Line(line);
        } catch (const dataset::ValueError& e) {
            const std::string reason = platform::formatClassic(
                "the field \"Value\" holds no number (%s), which no load could read back.", c.shown);
            EXPECT_EQ(std::string(e.what()), "T" + reason.substr(1));
            try {
                dataset::ThrowInRecord(e, "point 3 of figure \"A\"");
            } catch (const dataset::ValueError& inRecord) {
                EXPECT_EQ(std::string(inRecord.what()), "Point 3 of figure \"A\": " + reason);
            }
        }
    }
}

// A text cut to its width, or a number's decimals that are not all zeros,
// are kept with the line; blanks past a text's width and zeros past a
// number's are not cuts. An export tells them with their count and the
// first of each kind.
TEST(DatasetFile, CutsAreKeptAndToldWithTheirCountAndTheFirst)
{
    const struct {
        const char* what;
        bool number;
        std::string text;
        double value;
        std::int32_t width;
        std::vector<dataset::Cut> cuts;
    } cases[] = {
        {"a name cut", false, "NorthEastPit", 0, 8, {{false, "Value", "NorthEastPit", "NorthEas"}}},
        {"blanks past the width", false, "Pit    ", 0, 3, {}},
        {"a name that fits", false, "Pit", 0, 3, {}},
        {"code page 1252 cut", false, "Zon\xE9 Nord", 0, 4, {{false, "Value", "Zon\xC3\xA9 Nord", "Zon\xC3\xA9"}}},
        {"decimals cut", true, "", 12345.678, 6, {{true, "Value", "12345.68", "12345."}}},
        {"zeros cut", true, "", 12.0, 3, {}},
        {"a zero and the point cut", true, "", 5.1, 3, {}},
    };
    dataset::ExportCuts all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dataset::LineBuilder line(dataset::kLongLine);
        if (c.number)
            line.Decimal(OneField(2, c.width, 2), 0, c.value);
        else
            line.Text(OneField(2, c.width, 0), 0, c.text);
        ASSERT_EQ(line.Cuts().size(), c.cuts.size());
        for (std::size_t i = 0; i < c.cuts.size(); ++i) {
            EXPECT_EQ(line.Cuts()[i].number, c.cuts[i].number);
            EXPECT_EQ(line.Cuts()[i].field, c.cuts[i].field);
            EXPECT_EQ(line.Cuts()[i].value, c.cuts[i].value);
            EXPECT_EQ(line.Cuts()[i].written, c.cuts[i].written);
        }
        dataset::ExportCuts one;
        one.Take(line.Cuts(), [&] { return std::string("figure \"A\""); });
        all.Merge(one);
    }
    EXPECT_EQ(dataset::ExportCuts().Text(), "");
    dataset::ExportCuts one;
    one.Add({{false, "Name", "NorthEastPit", "NorthEas"}}, "figure \"NorthEastPit\"");
    EXPECT_EQ(one.Text(), "1 text was cut to the width of its field and will load back cut, the \"Name\" of figure "
                          "\"NorthEastPit\": \"NorthEastPit\" written \"NorthEas\".");
    EXPECT_EQ(all.Text(), "2 texts were cut to the widths of their fields and will load back cut; the first, the "
                          "\"Value\" of figure \"A\": \"NorthEastPit\" written \"NorthEas\".\n"
                          "1 number lost decimals to the width of its field and will load back so, the \"Value\" of "
                          "figure \"A\": \"12345.68\" written \"12345.\".");
}

// A text in code page 1252 bytes is written in UTF-8, so that a file holds
// one encoding; one in UTF-8 is written as it is.
TEST(DatasetFile, TextsAreWrittenInUtf8)
{
    ColumnLayout layout({"Name"}, 2, 7, 0);
    const struct {
        const char* held;
        const char* line;
    } cases[] = {
        {"Zon\xE9", "2Zon\xC3\xA9   \n"},
        {"Indiqu\xC3\xA9", "2Indiqu\xC3\xA9\n"},
        {"\x80uro", "2\xE2\x82\xAC" "uro   \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        dataset::LineBuilder line(dataset::kLongLine);
        line.Text(layout, 0, c.held);
        EXPECT_EQ(Line(line), c.line);
    }
    std::string header;
    EXPECT_FALSE(dataset::AppendEnvelopeHeader(header, 1, "Zon\xE9"));
    EXPECT_EQ(header, "1 0001   Zon\xC3\xA9\n");
}

TEST(DatasetFile, WholeNumbersTextAndTheLineEnd)
{
    ColumnLayout layout({"Name", "Level", "Orientation", "Zone Flag"}, 0, 0, 0);
    layout.starts = {2, 12, 16, 40};
    layout.widths = {8, 4, 2, 0};
    dataset::LineBuilder line(dataset::kLongLine);
    line.Text(layout, 0, "A very long name");
    line.Whole(layout, 1, 17);
    line.Whole(layout, 2, 1);
    // The absent field writes nothing, yet the line reaches its column.
    line.Whole(layout, 3, 1);
    std::string out;
    line.AppendTo(out, '1');
    EXPECT_EQ(out, "1A very l    17 1" + std::string(22, ' ') + "\n");

    dataset::LineBuilder whole(dataset::kLongLine);
    EXPECT_THROW(whole.Whole(layout, 1, 12345), dataset::FieldError);
    EXPECT_THROW(whole.Whole(layout, 1, -1234), dataset::FieldError);
}

TEST(DatasetFile, LayoutsPastTheLineAreRefused)
{
    struct Case {
        int limit;
        std::int32_t start, width;
        bool refused;
    } cases[] = {{dataset::kShortLine, 245, 10, false}, {dataset::kShortLine, 246, 10, true},
                 {dataset::kLongLine, 246, 10, false},  {dataset::kLongLine, 503, 10, true},
                 {dataset::kLongLine, 0, 10, true},     {dataset::kShortLine, 600, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        dataset::LineBuilder line(c.limit);
        const ColumnLayout layout = OneField(c.start, c.width, 2);
        if (c.refused)
            EXPECT_THROW(line.Decimal(layout, 0, 1.0), dataset::FieldError);
        else
            EXPECT_NO_THROW(line.Decimal(layout, 0, 1.0));
    }
}

// A start and a width as large as a record stores, in memory (a stored
// layout is bounded where it is read), never add up past the largest
// number: a field past the line is refused by the writers with its column
// and width, a field left out counts only to the line's end, a number's
// columns are told as they are, and a last line without its line end stops
// before a field that no line reaches.
TEST(DatasetFile, ColumnsAsLargeAsAStoredNumberNeverWrap)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t start, width;
    } past[] = {{most, 2}, {2, most}, {most, most}};
    for (const auto& p : past) {
        SCOPED_TRACE(std::to_string(p.start) + " " + std::to_string(p.width));
        dataset::LineBuilder line(dataset::kLongLine);
        try {
            line.Decimal(OneField(p.start, p.width, 2), 0, 1.0);
            ADD_FAILURE() << "not refused";
        } catch (const dataset::FieldError& e) {
            EXPECT_EQ(e.what(), platform::formatClassic("Field \"Value\" (column %d, width %d) reaches past column "
                                                        "511.",
                                                        p.start, p.width));
        }
    }

    // Left out, far before the line or with a width far below 1: the line
    // ends with its last field.
    ColumnLayout layout({"Name", "Absent"}, 0, 0, 0);
    layout.starts = {2, least};
    layout.widths = {4, 0};
    for (const std::int32_t width : {0, -1, least}) {
        SCOPED_TRACE(width);
        layout.widths[1] = width;
        dataset::LineBuilder line(dataset::kLongLine);
        line.Text(layout, 0, "Pit");
        line.Whole(layout, 1, 7);
        EXPECT_EQ(Line(line), "2Pit \n");
    }

    const ColumnLayout far = OneField(most, most, 2);
    try {
        dataset::CheckedDecimal("2      1.25", 3, far, 0);
        ADD_FAILURE() << "not refused";
    } catch (const dataset::LineError& e) {
        EXPECT_STREQ(e.what(), "Line 3: the field \"Value\" (columns 2147483647 to 4294967293) is empty.");
    }

    // The file's only line, without its line end, does not reach the field.
    std::istringstream in("2      1.25");
    dataset::LineReader reader(in);
    std::string line;
    ASSERT_TRUE(reader.Next(line));
    try {
        reader.RequireColumns(OneField(most, 2, 2), 0, 0);
        ADD_FAILURE() << "not refused";
    } catch (const dataset::LineError& e) {
        EXPECT_STREQ(e.what(), "Line 1: the file ends inside this line, after column 11, before column 2147483648 "
                               "where its fields end: the file was cut short.");
    }
}

TEST(DatasetFile, TextFieldsReadAtAnyWidthAndAbsentOnesEmpty)
{
    const std::string name(200, 'N');
    std::string line = "1        " + name + "   12.5   7";
    ColumnLayout layout({"Name", "Value", "Whole", "Absent"}, 0, 0, 2);
    layout.starts = {10, 210, 219, 5};
    layout.widths = {200, 7, 4, 0};
    EXPECT_EQ(dataset::TextField(line, layout, 0), name);
    EXPECT_EQ(dataset::TextField(line, layout, 3), "");
}

namespace {

Envelope Exported(const std::string& name, std::vector<Envelope::Contour> contours, std::int32_t selected = 1)
{
    Envelope e;
    e.name = name;
    e.exportSelected = selected;
    e.contours = std::move(contours);
    e.contourCount = static_cast<std::int32_t>(e.contours.size());
    return e;
}

// Written by hand from the grammar: the bench of the first point counted
// from the grid's base (10 m benches at 0), below the base "0000"; the name
// from column 10; X, Y, Z in columns 2, 12 and 22, ten wide.
const char* const kEnvelopeFile = "1 0001   Ore Zone\n"
                                  "2    100.00    200.00      5.00\n"
                                  "2    110.50    200.25      5.00\n"
                                  "1 0000   Ore Zone\n"
                                  "212345678.0   -200.00    -15.00\n"
                                  "1 0000   Ore Zone\n"
                                  "2      1.00      2.00    -25.00\n";

} // namespace

TEST(EnvelopeDataset, WritesTheOutlineFileByteForByte)
{
    const std::vector<Envelope> envelopes = {
        Exported("Ore Zone", {{{100.0, 200.0, 5.0}, {110.5, 200.25, 5.0}},
                              {{12345678.004, -200.0, -15.0}},
                              {{1.0, 2.0, -25.0}}}),
        Exported("Waste", {{{1.0, 1.0, 1.0}}}, 0),
    };
    const EnvelopeSet set;
    BenchGrid grid;
    grid.blockHeight = 10.0;
    EXPECT_EQ(EnvelopeDatasetText(envelopes, set.digColumns, grid, nullptr), kEnvelopeFile);

    // A 2-D project: bench 1, no Z column.
    grid.twoD = true;
    EXPECT_EQ(EnvelopeDatasetText({Exported("Flat", {{{1.0, 2.0, 3.0}}})}, set.digColumns, grid, nullptr),
              "1 0001   Flat\n2      1.00      2.00\n");

    // A coordinate losing a digit before its point is refused.
    grid.twoD = false;
    EXPECT_THROW(EnvelopeDatasetText({Exported("Far", {{{123456789012.0, 0.0, 0.0}}})}, set.digColumns, grid,
                                     nullptr),
                 dataset::FieldError);
}

TEST(EnvelopeDataset, RotationTurnsWrittenAndReadPoints)
{
    CParamsRotation rotation;
    rotation.SetCentre(DPoint3D(100.0, 200.0, 0.0));
    const EnvelopeSet set;
    const std::string text =
        EnvelopeDatasetText({Exported("R", {{{101.0, 202.0, 3.0}}})}, set.digColumns, BenchGrid{}, &rotation);
    EXPECT_EQ(text, "1 0004   R\n2      1.00      2.00      3.00\n");
    std::istringstream in(text);
    CParamsRotation back;
    back.SetCentre(DPoint3D(-100.0, -200.0, 0.0));
    const EnvelopeDatasetRead read = ReadEnvelopeContours(in, set.digColumns, {"1"}, {}, {}, &back);
    ASSERT_EQ(read.contours.size(), 1u);
    EXPECT_NEAR(read.contours[0].points[0].x, 101.0, 1e-9);
    EXPECT_NEAR(read.contours[0].points[0].y, 202.0, 1e-9);
}

TEST(EnvelopeDataset, TheDefaultLayoutReadsEveryContourUnderTagOne)
{
    const EnvelopeSet set;
    std::istringstream tagsIn(kEnvelopeFile);
    const std::vector<std::string> tags = CollectEnvelopeTags(tagsIn, set.digColumns).tags;
    EXPECT_EQ(tags, std::vector<std::string>{"1"});
    std::istringstream in(kEnvelopeFile);
    const EnvelopeDatasetRead read = ReadEnvelopeContours(in, set.digColumns, {"Old", "1"}, tags, {"1"}, nullptr);
    EXPECT_TRUE(read.headerSeen);
    ASSERT_EQ(read.contours.size(), 3u);
    for (const EnvelopeContourRead& c : read.contours)
        EXPECT_EQ(c.envelope, 1);
    EXPECT_EQ(read.contours[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(read.contours[1].points[0].x, 12345678.0);
    EXPECT_DOUBLE_EQ(read.contours[0].points[1].y, 200.25);
}

// A whole file reads alike in every dialect; a file cut inside its last
// line is refused with that line, in the pass that collects the tags as in
// the reading. A last line without its line end that holds every field is
// whole.
TEST(EnvelopeDataset, EveryDialectReadsAlikeAndACutLastLineIsRefused)
{
    EnvelopeSet set;
    set.digColumns.starts[0] = 10;
    set.digColumns.widths[0] = 20;
    const std::string file = std::string(kEnvelopeFile) + "1 0002   Waste\n" + "2      7.00      8.00     15.00\n";
    const auto read = [&](const std::string& text) {
        std::istringstream tagsIn(text), in(text);
        const std::vector<std::string> tags = CollectEnvelopeTags(tagsIn, set.digColumns).tags;
        return std::make_pair(tags, ReadEnvelopeContours(in, set.digColumns, {"Ore Zone", "Waste"}, tags, {}, nullptr));
    };
    const auto [tags, whole] = read(file);
    ASSERT_EQ(tags, (std::vector<std::string>{"Ore Zone", "Waste"}));
    ASSERT_EQ(whole.contours.size(), 4u);
    for (const TextDialect& d : WholeDialects(file)) {
        SCOPED_TRACE(d.name);
        const auto [dialectTags, contours] = read(d.text);
        EXPECT_EQ(dialectTags, tags);
        ASSERT_EQ(contours.contours.size(), whole.contours.size());
        for (std::size_t i = 0; i < whole.contours.size(); ++i) {
            EXPECT_EQ(contours.contours[i].envelope, whole.contours[i].envelope);
            EXPECT_EQ(contours.contours[i].points, whole.contours[i].points);
        }
    }

    const std::size_t lastLine = file.rfind('\n', file.size() - 2) + 1;
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cuts[] = {
        // 15.00 cut to 1: a number that still reads.
        {"inside the last number", file.substr(0, file.size() - 5),
         "Line 9: the file ends inside this line, after column 27, before column 31 where its fields end: the file "
         "was cut short."},
        {"after the tag of a point line", file.substr(0, lastLine + 1),
         "Line 9: the file ends inside this line, after column 1, before column 31 where its fields end: the file "
         "was cut short."},
        // The name cut to "Wa" would be asked for as a tag of its own.
        {"inside a header line", file.substr(0, lastLine - 4),
         "Line 8: the file ends inside this header line, before the outline that follows a header: the file was "
         "cut short."},
        {"after a header's tag", file.substr(0, lastLine - 14),
         "Line 8: the file ends inside this header line, before the outline that follows a header: the file was "
         "cut short."},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        std::istringstream tagsIn(c.text), in(c.text);
        try {
            CollectEnvelopeTags(tagsIn, set.digColumns);
            ADD_FAILURE() << "the tags of a cut file were collected";
        } catch (const dataset::LineError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        try {
            ReadEnvelopeContours(in, set.digColumns, {"Ore Zone", "Waste"}, tags, {}, nullptr);
            ADD_FAILURE() << "a cut file was read";
        } catch (const dataset::LineError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(EnvelopeDataset, TagsChooseTheirEnvelopes)
{
    EnvelopeSet set;
    set.digColumns.starts[0] = 10;
    set.digColumns.widths[0] = 20;
    // Points before the first header are ignored, two headers in a row give
    // no contour, other tags are skipped, CR LF reads as LF, a blank tag
    // goes to the last envelope.
    const std::string file = "2 1 1 1\n"
                             "1 0001   A\r\n"
                             "1 0001   A\r\n"
                             "2      1.00      1.00      1.00\r\n"
                             "3 comment\n"
                             "1 0001   B\n"
                             "2      2.00      2.00      2.00\n"
                             "2      2.50      2.00      2.00\n"
                             "1 0001   A\n"
                             "2      3.00      3.00      3.00\n"
                             "1 0001   Unknown\n"
                             "2      4.00      4.00      4.00\n"
                             "1 0001\n"
                             "2      5.00      5.00      5.00\n";
    std::istringstream tagsIn(file);
    const std::vector<std::string> tags = CollectEnvelopeTags(tagsIn, set.digColumns).tags;
    EXPECT_EQ(tags, (std::vector<std::string>{"A", "B", "Unknown", ""}));
    std::istringstream in(file);
    const EnvelopeDatasetRead read = ReadEnvelopeContours(in, set.digColumns, {"Alpha", "B", "Last"}, tags,
                                                          {"Alpha", "B", "Nowhere", ""}, nullptr);
    std::vector<std::int32_t> targets;
    for (const EnvelopeContourRead& c : read.contours)
        targets.push_back(c.envelope);
    // "Unknown" matches nothing and keeps the envelope before it.
    EXPECT_EQ(targets, (std::vector<std::int32_t>{0, 1, 0, 0, 2}));
    EXPECT_EQ(read.contours[1].points.size(), 2u);

    std::istringstream none("2 1 1 1\n3 x\n");
    EXPECT_FALSE(ReadEnvelopeContours(none, set.digColumns, {"A"}, {}, {}, nullptr).headerSeen);
}

TEST(EnvelopeDataset, AFailedWriteLeavesTheOldFile)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quarrix-dataset-write";
    std::filesystem::create_directories(dir);
    const std::filesystem::path target = dir / "old.dig";
    const std::string old = "1 0001   Old\n2 1 1 1\n";
    { std::ofstream(target, std::ios::binary) << old; }
    for (rlim_t limit : {rlim_t(4), rlim_t(40)}) {
        SCOPED_TRACE(limit);
        quarrix_test::FileSizeLimit full(limit);
        EXPECT_THROW(platform::writeFileAtomically(target, kEnvelopeFile), std::exception);
    }
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    std::filesystem::remove_all(dir);
}

TEST(EnvelopeDataset, OverwriteAllKeepsContourlessEnvelopesAndRenumbersThePriority)
{
    EnvelopeSet set;
    set.envelopes = {Exported("A", {{{0, 0, 0}}}), Exported("Empty", {}), Exported("C", {{{1, 1, 1}}}),
                     Exported("D", {})};
    set.count = 4;
    set.priority = {3, 2, 1, 0};
    Envelope added;
    added.name = "New";

    struct Case {
        bool overwrite;
        std::vector<std::string> names;
        std::vector<std::int32_t> priority;
    } cases[] = {{true, {"Empty", "D", "New"}, {1, 0, 2}},
                 {false, {"A", "Empty", "C", "D", "New"}, {3, 2, 1, 0, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overwrite);
        EnvelopeLoadPlan plan = PlanEnvelopeLoad(set, c.overwrite, {added});
        std::vector<std::string> names;
        for (const Envelope& e : plan.envelopes)
            names.push_back(e.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(plan.priority, c.priority);
        EXPECT_EQ(plan.firstNew, static_cast<std::int32_t>(c.names.size()) - 1);
        // Planning leaves the live collection as it was.
        EXPECT_EQ(set.envelopes.size(), 4u);

        EnvelopeDatasetRead read;
        read.contours.push_back({plan.firstNew, {{5, 6, 7}, {8, 9, 7}}});
        AddContoursRead(plan, std::move(read));
        EnvelopeSet live = set;
        live.limitsValid = 1;
        CommitEnvelopeLoad(live, std::move(plan));
        EXPECT_EQ(live.count, static_cast<std::int32_t>(c.names.size()));
        EXPECT_EQ(live.limitsValid, 0);
        const Envelope& fresh = live.envelopes.back();
        EXPECT_EQ(fresh.contourCount, 1);
        EXPECT_DOUBLE_EQ(fresh.minX, 5.0);
        EXPECT_DOUBLE_EQ(fresh.maxY, 9.0);
    }
}

namespace {

// Name in columns 2 to 11, a value in 12 to 21, a whole number in 22 to 25.
ColumnLayout NamedValues()
{
    ColumnLayout layout({"Name", "Value", "Whole"}, 0, 0, 2);
    layout.starts = {2, 12, 22};
    layout.widths = {10, 10, 4};
    return layout;
}

struct NamedRow {
    std::string name; // UTF-8
    double value;
    long whole;
    std::string line; // as an editor pads it, a character a column
};

const NamedRow kNamedRows[] = {
    {"Pe\xC3\xB1" "asco", 12.5, 3, "2Pe\xC3\xB1" "asco        12.50   3"},
    {"S\xC3\x83O-1", 414095.85, 5, "2S\xC3\x83O-1     414095.85   5"},
    {"Zo\xC3\xA9", -7.25, 12, "2Zo\xC3\xA9           -7.25  12"},
    {"Plain", 1.0, -1, "2Plain          1.00  -1"},
};

} // namespace

// Columns count the characters of each line: a UTF-8 character is one,
// and so is a byte of a Latin-1 line. Names with accents before the number
// columns read the same values in a UTF-8 file (with or without a
// byte-order mark), in a Latin-1 one and in a UTF-8 one with a stray
// Latin-1 byte in the unread tail of its last line, in every line dialect;
// a field past byte 511 of a UTF-8 line is still within its 511 columns.
TEST(DatasetFile, ColumnsCountTheCharactersOfEachLine)
{
    std::string utf8;
    for (const NamedRow& row : kNamedRows)
        utf8 += row.line + "\n";
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8, ", utf8},
        {"Latin-1, ", platform::utf8ToCp1252(utf8)},
        {"UTF-8 with a stray byte, ", std::string(utf8).insert(utf8.size() - 1, "  \xA0")},
    };
    for (const auto& [encoding, file] : files) {
        for (const TextDialect& d : WholeDialects(file)) {
            SCOPED_TRACE(std::string(encoding) + d.name);
            std::istringstream in(d.text);
            dataset::LineReader reader(in);
            std::string line;
            std::size_t row = 0;
            while (reader.Next(line)) {
                if (line.find_first_not_of(' ') == std::string::npos)
                    continue;
                ASSERT_LT(row, std::size(kNamedRows));
                const NamedRow& want = kNamedRows[row++];
                const dataset::LineText text = reader.Text(line);
                const ColumnLayout layout = NamedValues();
                // Held in UTF-8 whichever encoding the file was written in.
                EXPECT_EQ(dataset::TextField(text, layout, 0), want.name);
                EXPECT_DOUBLE_EQ(dataset::CheckedDecimal(text, reader.Number(), layout, 1), want.value);
                EXPECT_EQ(dataset::CheckedWhole(text, reader.Number(), layout, 2), want.whole);
            }
            EXPECT_EQ(row, std::size(kNamedRows));
        }
    }

    // 500 characters of two bytes, then a value in columns 502 to 511.
    std::string accents;
    for (int i = 0; i < 500; ++i)
        accents += "\xC3\xA9";
    const ColumnLayout far = OneField(502, 10, 2);
    for (const bool latin1 : {false, true}) {
        SCOPED_TRACE(latin1 ? "Latin-1" : "UTF-8");
        const std::string line = "2" + accents + "     12.50\n";
        std::istringstream in(latin1 ? platform::utf8ToCp1252(line) : line);
        dataset::LineReader reader(in);
        std::string read;
        ASSERT_TRUE(reader.Next(read));
        EXPECT_DOUBLE_EQ(dataset::CheckedDecimal(reader.Text(read), 1, far, 0), 12.5);
    }
}

// The writer pads and cuts a text to its width in characters, never inside
// one; the envelope header cuts its name where the line ends at column 511.
// An envelope named with accents is read back, tag and points, through its
// import.
TEST(DatasetFile, TextsArePaddedAndCutInCharacters)
{
    ColumnLayout layout({"Name", "Value"}, 0, 0, 2);
    layout.starts = {2, 7};
    layout.widths = {5, 6};
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"Pe\xC3\xB1" "a", "2Pe\xC3\xB1" "a  12.50\n"},
        {"\xC3\x91" "and\xC3\xBA" "es", "2\xC3\x91" "and\xC3\xBA" " 12.50\n"},
        {"\xF0\x9F\x98\x80" "\xC3\xA9", "2\xF0\x9F\x98\x80" "\xC3\xA9" "    12.50\n"},
        {"Plain text", "2Plain 12.50\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        dataset::LineBuilder line(dataset::kShortLine);
        line.Text(layout, 0, c.name);
        line.Decimal(layout, 1, 12.5);
        EXPECT_EQ(Line(line), c.line);
    }
    // A later field over a character of more bytes replaces it.
    dataset::LineBuilder over(dataset::kShortLine);
    over.Text(layout, 0, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    layout.starts[1] = 4;
    layout.widths[1] = 2;
    over.Text(layout, 1, "ab");
    EXPECT_EQ(Line(over), "2\xC3\xA9\xC3\xA9" "ab\xC3\xA9\n");

    std::string header;
    std::string name;
    for (int i = 0; i < 600; ++i)
        name += "\xC3\xA9";
    dataset::AppendEnvelopeHeader(header, 3, name);
    EXPECT_EQ(header, "1 0003   " + name.substr(0, 2 * 502) + "\n");

    EnvelopeSet set;
    set.digColumns.starts[0] = 10;
    set.digColumns.widths[0] = 8;
    BenchGrid grid;
    grid.blockHeight = 10.0;
    const std::string zone = "Zon\xC3\xA9 \xC3\x91" "u\xC3\xB1" "oa";
    const std::string text =
        EnvelopeDatasetText({Exported(zone, {{{100.0, 200.0, 5.0}, {110.5, 200.25, 5.0}}})}, set.digColumns, grid,
                            nullptr);
    std::istringstream tagsIn(text), in(text);
    const EnvelopeTags found = CollectEnvelopeTags(tagsIn, set.digColumns);
    // The tag field's eight characters; the name runs on past them.
    const std::string tag = "Zon\xC3\xA9 \xC3\x91" "u\xC3\xB1";
    ASSERT_EQ(found.read, std::vector<std::string>{tag});
    ASSERT_EQ(found.tags, std::vector<std::string>{zone});
    EXPECT_EQ(found.cuts.Count(), 1);
    const EnvelopeDatasetRead read = ReadEnvelopeContours(in, set.digColumns, {tag}, found.tags, {tag}, nullptr);
    ASSERT_EQ(read.contours.size(), 1u);
    EXPECT_EQ(read.contours[0].envelope, 0);
    EXPECT_EQ(read.contours[0].points,
              (std::vector<DPoint3D>{DPoint3D(100.0, 200.0, 5.0), DPoint3D(110.5, 200.25, 5.0)}));
}

// A last line without its line end that stops short of where its fields
// end is whole where the file's other lines stop short alike, and cut where
// they reach further or are all padded to one length longer than it;
// lengths count characters in a UTF-8 file. A last line of blanks that
// stops short is cut, as before.
TEST(DatasetFile, AWholeLastLineWithoutItsLineEndIsReadWhole)
{
    // Name 2-11, a value 12-30.
    ColumnLayout layout({"Name", "Value"}, 0, 0, 2);
    layout.starts = {2, 12};
    layout.widths = {10, 19};
    // A point line: the name padded to ten characters, the value, blanks
    // up to `length` characters.
    const auto point = [](const std::string& name, const std::string& value, std::size_t length = 0) {
        std::string line = "2" + name + std::string(10 - platform::utf8Characters(name), ' ') + value;
        const std::size_t characters = platform::utf8Characters(line);
        return line + std::string(length > characters ? length - characters : 0, ' ');
    };
    const std::string wide(19, '9');
    const std::string padded25 = point("Pe\xC3\xB1" "a", "12.5", 25) + "\n" + point("Zo\xC3\xAB", "7.25", 25) + "\n" +
                                 point("Plain", "1.5", 25);
    const struct {
        const char* what;
        std::string text;
        long cutAt; // 0: whole
    } cases[] = {
        {"left-aligned numbers trimmed",
         point("North", "12.5") + "\n" + point("South", "100.75") + "\n" + point("East", "1.5"), 0},
        {"the value described wider than the lines",
         point("North", "     12.50") + "\n" + point("South", "      7.25") + "\n" + point("East", "      1.50"), 0},
        {"cut inside the value where the others reach its end",
         point("North", wide) + "\n" + point("South", wide) + "\n" + point("East", "1.5"), 14},
        {"all padded to one length longer than the last",
         point("North", "12.5", 19) + "\n" + point("South", "7.25", 19) + "\n" + point("East", "1.5"), 14},
        {"the only line", point("East", "1.5"), 14},
        {"padded alike in characters, a UTF-8 file", padded25, 0},
        {"padded alike in bytes, a Latin-1 file", platform::utf8ToCp1252(padded25), 0},
        // Blanks cut a line as they may cut a number: no blank line.
        {"a last line of blanks", point("North", wide) + "\n   ", 3},
    };
    for (const auto& c : cases) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (crlf ? ", CR LF" : ""));
            std::istringstream in(crlf ? quarrix_test::withCrLf(c.text) : c.text);
            dataset::LineReader reader(in);
            std::string line;
            long lines = 0;
            try {
                while (reader.Next(line)) {
                    reader.RequireColumns(layout, 0, 1);
                    ++lines;
                }
                EXPECT_EQ(c.cutAt, 0) << "not refused";
            } catch (const dataset::LineError& e) {
                EXPECT_EQ(e.what(), platform::formatClassic("Line %ld: the file ends inside this line, after column "
                                                            "%ld, before column 30 where its fields end: the file "
                                                            "was cut short.",
                                                            reader.Number(), c.cutAt));
                EXPECT_EQ(lines + 1, reader.Number());
            }
        }
    }
}
