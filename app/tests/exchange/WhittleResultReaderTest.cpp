// SPDX-License-Identifier: GPL-3.0-or-later
#include "WhittleFixture.h"

#include "exchange/whittle/WhittleResultReader.h"

#include "../ModalHelper.h"
#include "LineEnds.h"

#include "platform/ByteOrderMark.h"

#include "model/CVariableEditDialog.h"
#include "shell/CQuarrixDoc.h"

#include <QComboBox>
#include <QTreeWidget>

#include <cstdio>

namespace {

using whittle_test::WhittleProject;
namespace R = WhittleResultReader;

// A 3-D result line: the block number in columns 1-10, the phase in 31-40.
std::string line3D(long number, long phase)
{
    // Ten columns, twenty blanks and ten columns give 40 characters, so the phase ends exactly at
    // column 40. The widths are minimums: a number of more than ten digits would push the phase to
    // the right.
    char text[64];
    std::snprintf(text, sizeof text, "%10ld%20s%10ld\n", number, "", phase);
    return text;
}

// A 4X line: the indices in columns 2-10, then the number from column 50
// (pit in ten columns, year in four).
std::string line4X(int ix, int iy, int iz, long number, int width = 10)
{
    // One blank, three indices of three columns and 39 blanks fill 49 columns, so the number
    // starts at column 50. It ends at column 59 with width 10 and at column 53 with width 4; the
    // cut-line tests take their substring lengths from these ends.
    char text[96];
    std::snprintf(text, sizeof text, " %3d%3d%3d%39s%*ld\n", ix, iy, iz, "", width, number);
    return text;
}

using Grid = std::vector<std::vector<float>>;

// The model top (the upper bench's centre, 10) everywhere but where given.
Grid top(std::initializer_list<std::tuple<int, int, float>> cells = {})
{
    // The grid is indexed by column first, then row, both from 0, and is fixed at 2 x 2 like the
    // default model.
    Grid g(2, std::vector<float>(2, 10.0f));
    for (const auto& [c, r, z] : cells)
        g[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = z;
    return g;
}

// Each test sets the answers a user would give, runs an import of the process-wide Whittle
// settings and then looks at the surfaces, blocks and warnings left behind. Block numbers in 3-D
// files start at 1 and run along columns, then rows, then benches: number 6 is index 5, which is
// column 1, row 0 of the upper bench. With centres at 0 and 10, a mined lower block leaves the pit
// floor at -5 and a mined upper block at 5.
class WhittleResultReaderTest : public WhittleProject {
protected:
    // Imports the file as a pit shell; the new surface's grid, or nothing
    // when no surface was added.
    std::optional<Grid> Import(bool fourX, const std::string& content, std::int32_t phase = 2,
                               std::array<std::int32_t, 6> factors = {1, 1, 1, 1, 1, 1}, std::int32_t bound = 0)
    {
        answers.file = folder.file("result.res");
        tabulix_test::writeAll(answers.file, content);
        // The values are captured by copy because the function stays in answers after Import has
        // returned, and a later import in the same test may still call it.
        answers.surface = [=](CWhittleSurfaceImportDialog& d) {
            EXPECT_EQ(d.m_strName, fourX ? "Pit4X" : "Pit3D");
            d.m_nPhase = phase;
            d.m_nFactors = factors;
            d.m_nTopSurface = bound;
            d.m_colour = QColor(255, 0, 0);
            return true;
        };
        // The surface count is compared as well as the result, so a return of 1 without a new
        // surface also ends as nothing.
        const std::size_t before = theSurfaceSet().surfaces.size();
        std::string path;
        WhittleExportSettings& ws = theWhittleExportSettings();
        const int result = fourX ? ws.ImportPitShell4X(path) : ws.ImportPitShell3D(path);
        if (result != 1 || theSurfaceSet().surfaces.size() != before + 1)
            return std::nullopt;
        // The path comes back through the argument, and the phase and factors accepted in the
        // dialog are kept in the export settings.
        EXPECT_EQ(path, answers.file);
        EXPECT_EQ(ws.importPhase, phase);
        EXPECT_EQ(ws.combineFactors, factors);
        return theSurfaceSet().surfaces.back().grid;
    }
};

// Columns count from 1 and both ends belong to the field: columns 2 to 4 of "1234567" give 234.
// Text without a leading number, a blank field and a field past the end of the line all give 0,
// and reading stops at the first character that is no digit, so "  5x7" gives 5. Field alone
// therefore can't tell damage from a zero; the imports below refuse such lines with a message.
TEST(WhittleFields, WholeNumbersAtTheirColumns)
{
    struct Case {
        const char* line;
        int first, last;
        std::int64_t value;
    };
    const Case cases[] = {
        {"        33", 1, 10, 33},  {"  -7", 1, 4, -7},       {" 12 34", 2, 4, 12}, {"abc", 1, 3, 0},
        {"         ", 1, 10, 0},    {"12", 5, 10, 0},         {"1234567", 2, 4, 234}, {"  5x7", 1, 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::Field(c.line, c.first, c.last), c.value) << c.line;
}

// Import chooses phase 2 by default, so phases 1 and 2 are mined, 3 is not, and 0 means the block
// is in no phase.
TEST_F(WhittleResultReaderTest, PhasesUpToTheChosenOneAreMined)
{
    struct Case {
        const char* what;
        bool fourX;
        std::string file;
        Grid expected;
    };
    // In "lower of two" numbers 5 and 1 are the upper and lower block of the same column. The
    // floor goes to 5, then to -5, and the repeated upper block must not raise it again. Indices
    // outside the model are skipped instead of being carried into the next row: 4X column 3 of row
    // 1 must not mine column 1 of row 2.
    const Case cases[] = {
        {"phase 0", false, line3D(1, 0), top()},
        {"phase above", false, line3D(1, 3), top()},
        {"phase equal", false, line3D(1, 2), top({{0, 0, -5.0f}})},
        {"upper bench", false, line3D(6, 1), top({{1, 0, 5.0f}})},
        {"lower of two", false, line3D(5, 1) + line3D(1, 1) + line3D(5, 1), top({{0, 0, -5.0f}})},
        {"number 0", false, line3D(0, 1), top()},
        {"number past the grid", false, line3D(9, 1), top()},
        {"4X pit equal", true, line4X(2, 2, 1, 2), top({{1, 1, -5.0f}})},
        {"4X pit above", true, line4X(2, 2, 1, 3), top()},
        {"4X column past the model", true, line4X(3, 1, 1, 1), top()},
        {"4X row 0", true, line4X(1, 0, 1, 1), top()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model for each case keeps the surface of one case out of the next.
        Build(10, 0);
        const std::optional<Grid> grid = Import(c.fourX, c.file);
        // A surface is expected even where no block is mined. Readable lines that mine nothing
        // give a pit at the model top, unlike a file without any record, which is refused.
        ASSERT_TRUE(grid);
        EXPECT_EQ(*grid, c.expected);
    }
}

TEST_F(WhittleResultReaderTest, NewSurfaceIsThePitBelowItsBound)
{
    // A bounding surface at 2 m: a block whose bottom is above it leaves it.
    theSurfaceSet().surfaces.push_back(flatSurface(theBlockModel(), 2.0f));
    // The count is held apart from the vector, so a surface pushed by hand must be counted by hand
    // too.
    theSurfaceSet().count = 1;
    const std::optional<Grid> grid = Import(false, line3D(5, 1) + line3D(2, 1), 2, {1, 1, 1, 1, 1, 1}, 1);
    ASSERT_TRUE(grid);
    // Number 5 is the upper block of column 0, row 0; its bottom at 5 is above the bound, so that
    // cell stays at 2. Number 2 is the lower block of column 1, row 0, and takes its cell down to
    // -5.
    EXPECT_EQ(*grid, Grid({{2.0f, 2.0f}, {-5.0f, 2.0f}}));
    // The dialog numbers surfaces from 1 and the settings from 0, so choice 1 is stored as 0.
    EXPECT_EQ(theWhittleExportSettings().importTopSurface, 0);
    const SurfaceSet& set = theSurfaceSet();
    ASSERT_EQ(set.count, 2);
    const SurfaceStd& pit = set.surfaces.back();
    EXPECT_EQ(pit.name, "Pit3D");
    EXPECT_EQ(std::make_tuple(pit.red, pit.green, pit.blue), std::make_tuple(255, 0, 0));
    ASSERT_EQ(pit.pointCount, 4);
    // Points run through the rows of one column before the next column: index 2 is column 1, row
    // 0, at x 10 and y 0. Running along the columns first would put x 0 and y 10 here.
    EXPECT_EQ(pit.points[2].x, 10.0f);
    EXPECT_EQ(pit.points[2].y, 0.0f);
    EXPECT_EQ(pit.points[2].z, -5.0f);
    EXPECT_EQ(theProjectSettings().m_bSurfacesLoaded, 1);
}

TEST_F(WhittleResultReaderTest, CombiningFactorsCoverSeveralModelBlocks)
{
    // Two model columns make one Whittle column.
    const std::array<std::int32_t, 6> twoColumns{2, 1, 1, 1, 1, 1};
    // Whittle column 1 spans model columns 0 and 1, so one line at row 2, bench 1 lowers both
    // cells of model row 1.
    std::optional<Grid> grid = Import(true, line4X(1, 2, 1, 1), 2, twoColumns);
    ASSERT_TRUE(grid);
    EXPECT_EQ(*grid, top({{0, 1, -5.0f}, {1, 1, -5.0f}}));
    // The 3-D grid is one column wide: number 2 is its second row.
    grid = Import(false, line3D(2, 1), 2, twoColumns);
    ASSERT_TRUE(grid);
    EXPECT_EQ(*grid, top({{0, 1, -5.0f}, {1, 1, -5.0f}}));

    // The sequence dates both blocks.
    answers.file = folder.file("years.msq");
    // Whittle column 1, row 1, bench 2 covers model blocks 4 and 5, the two columns of row 0 on
    // the upper bench.
    tabulix_test::writeAll(answers.file, line4X(1, 1, 2, 2031, 4));
    answers.blockData = [&](CWhittle4XBlockDataImportDialog& d) {
        EXPECT_EQ(d.m_variables, std::vector<std::string>{"Au"});
        d.m_nFactors = twoColumns;
        return true;
    };
    std::string path;
    ASSERT_EQ(theWhittleExportSettings().ImportMiningSequence(path), 1);
    Block b(1, 0, 1);
    for (std::int64_t n : {4, 5}) {
        ASSERT_TRUE(theBlockModel().GetBlock(n, b, false, false, false, false, 0));
        EXPECT_EQ(b.values[0][0], 2031.0f) << n;
    }
    // Block 6 lies in the other row of the same bench and must keep its grade of 0.
    ASSERT_TRUE(theBlockModel().GetBlock(6, b, false, false, false, false, 0));
    EXPECT_EQ(b.values[0][0], 0.0f);
}

TEST_F(WhittleResultReaderTest, SequenceKeepsLaterYears)
{
    answers.blockData = [](CWhittle4XBlockDataImportDialog&) { return true; };
    answers.file = folder.file("years.msq");
    struct Case {
        const char* what;
        std::string line;
        std::int64_t block;
        bool stored;
        float value;
    };
    // The cases build on each other: "an earlier year" finds the 2030 stored by the case before it
    // and must leave it. An absent block is created by a real year but not by year 0. Lines
    // outside the model are passed over without failing the import, and block 1 keeps its grade of
    // 0.5.
    const Case cases[] = {
        {"a later year", line4X(1, 1, 1, 2030, 4), 0, true, 2030.0f},
        {"an earlier year", line4X(1, 1, 1, 2020, 4), 0, true, 2030.0f},
        {"year 0 on an absent block", line4X(2, 2, 2, 0, 4), 7, false, 0.0f},
        {"a year on an absent block", line4X(2, 2, 2, 2040, 4), 7, true, 2040.0f},
        {"outside the model", line4X(3, 1, 1, 2050, 4) + line4X(0, 1, 1, 2050, 4), 1, true, 0.5f},
    };
    // The model is not rebuilt inside this loop, because the second case needs the year written by
    // the first. A new case must allow for what the earlier ones stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tabulix_test::writeAll(answers.file, c.line);
        std::string path;
        ASSERT_EQ(theWhittleExportSettings().ImportMiningSequence(path), 1);
        Block b(1, 0, 1);
        EXPECT_EQ(theBlockModel().GetBlock(c.block, b, false, false, false, false, 0), c.stored);
        if (c.stored) {
            EXPECT_EQ(b.values[0][0], c.value);
        }
    }
    // With a negative Z size Whittle bench 1 is the lowest bench.
    Build(-10, 0);
    // With a Z size of -10 the second model bench is centred at -10, below the first at 0. Whittle
    // bench 1 is therefore model bench 1, and its first block is 4 instead of 0.
    tabulix_test::writeAll(answers.file, line4X(1, 1, 1, 2033, 4));
    std::string path;
    ASSERT_EQ(theWhittleExportSettings().ImportMiningSequence(path), 1);
    Block b(1, 0, 1);
    ASSERT_TRUE(theBlockModel().GetBlock(4, b, false, false, false, false, 0));
    EXPECT_EQ(b.values[0][0], 2033.0f);
}

// The same mining sequence in every dialect dates the same blocks; a cut or
// damaged line refuses the file with its line, a file without a block is
// told, and no block has changed. A file cut after a whole line is a shorter
// file: it dates the blocks it holds.
TEST_F(WhittleResultReaderTest, SequenceInEveryDialectOrRefusedWithItsLine)
{
    answers.blockData = [](CWhittle4XBlockDataImportDialog&) { return true; };
    answers.file = folder.file("years.msq");
    const std::string first = line4X(1, 1, 1, 2030, 4);
    const std::string second = line4X(2, 2, 2, 2040, 4);
    // The carriage return goes in before the final line feed, so the line passed in must end with
    // one.
    const auto crlf = [](std::string line) { return line.insert(line.size() - 1, "\r"); };
    const std::string refused = "Line 2 of " + answers.file + ": ";
    // The second line ends at column 53, after the year.
    const std::string cutYear = second.substr(0, 52);
    // Without its last digit the year 2040 reads as 204, a valid whole number. Only the length of
    // the line shows the loss, so the reader has to compare it with the column where the fields
    // end.
    const std::string cut = " ends after column 52, before column 53 where its fields end: the file is cut short.";
    const std::string none = answers.file + ": no block in the file.";
    struct Case {
        const char* what;
        std::string content;
        std::string warning; // empty: the blocks held are dated
        bool secondDated = true;
    };
    // The damaged row replaces the first ten characters of the second line, and substr(10) keeps
    // the rest in its columns, so only columns 5 to 7 are wrong. A line of 45 characters stops
    // before the year begins and is told as an empty year, while one of 52 characters stops inside
    // it and is told as cut short. A missing line end after column 53 loses nothing.
    const Case cases[] = {
        {"plain", first + second, ""},
        {"CR LF", crlf(first) + crlf(second), ""},
        {"a byte-order mark", "\xEF\xBB\xBF" + first + second, ""},
        {"blank lines between", first + "\n   \n" + second, ""},
        {"the last line without its line end", first + second.substr(0, 53), ""},
        {"cut after a whole line", first, "", false},
        {"a row that is no number", first + "   2 xx  2" + second.substr(10),
         refused + "the row (columns 5 to 7) holds \"xx\", which is not a whole number."},
        {"a line cut before its year", first + second.substr(0, 45), refused + "the year (columns 50 to 53) is empty."},
        {"a last line cut inside its year", first + cutYear, "Line 2 of " + answers.file + cut},
        {"cut inside its year, CR LF", crlf(first) + cutYear, "Line 2 of " + answers.file + cut},
        {"cut inside its year after a byte-order mark", "\xEF\xBB\xBF" + first + cutYear,
         "Line 2 of " + answers.file + cut},
        {"CR alone", quarrix_test::withCr(first + second), ""},
        {"CR alone after a byte-order mark", "\xEF\xBB\xBF" + quarrix_test::withCr(first + second), ""},
        {"cut inside its year, CR alone", quarrix_test::withCr(first) + cutYear, "Line 2 of " + answers.file + cut},
        {"a row that is no number, CR alone", quarrix_test::withCr(first + "   2 xx  2" + second.substr(10)),
         refused + "the row (columns 5 to 7) holds \"xx\", which is not a whole number."},
        {"an empty file", "", none},
        {"blank lines only", "\n   \r\n\n", none},
        {"UTF-16", quarrix_test::inUtf16(first + second), answers.file + ": " + platform::kUtf16Told},
        {"UTF-16 without its byte-order mark", quarrix_test::inUtf16(first + second, false),
         answers.file + ": " + platform::kUtf16Told},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(10, 0);
        answers.warnings.clear();
        tabulix_test::writeAll(answers.file, c.content);
        std::string path;
        // An empty warning marks a case that must succeed; the return value, both blocks and the
        // warnings are all checked against it.
        const bool read = c.warning.empty();
        EXPECT_EQ(theWhittleExportSettings().ImportMiningSequence(path), read ? 1 : 0);
        Block b(1, 0, 1);
        ASSERT_TRUE(theBlockModel().GetBlock(0, b, false, false, false, false, 0));
        // In the refused cases with a damaged second line, the first line is good. Block 0 still
        // holding 0.5 shows that nothing is stored until the whole file has been accepted.
        EXPECT_EQ(b.values[0][0], read ? 2030.0f : 0.5f);
        // Block 7 is absent after Build, so its presence alone shows that the second line was
        // applied.
        EXPECT_EQ(theBlockModel().GetBlock(7, b, false, false, false, false, 0), read && c.secondDated);
        if (read)
            EXPECT_TRUE(answers.warnings.empty());
        else
            EXPECT_EQ(answers.warnings, std::vector<std::string>{c.warning + "\nNo block was changed."});
    }
}

TEST_F(WhittleResultReaderTest, TruncatedDamagedAndUnreadableFiles)
{
    struct Case {
        const char* what;
        std::string content;
        bool added;
        Grid expected;
        std::string warning;
        bool fourX = false;
    };
    // Columns 1 to 10 and 31 to 40 both fall among the nines, so block number and phase read as
    // 9999999999. That is past the grid and above the phase, and the surface stays at the model
    // top.
    const std::string longLine = std::string(600, '9') + line3D(1, 1);
    // A line cut in a number or holding no numbers, and a file of no
    // record, add no surface and say which line; a line cut after its
    // numbers, or blank, holds nothing lost. A last line cut inside its last
    // number would read as a smaller shell: it ends before the number's last
    // column.
    const std::string file = folder.file("result.res");
    const std::string cut = " where its fields end: the file is cut short.";
    // Phase 12 cut to 39 characters would read as 1 and be mined although 12 is above the chosen
    // phase 2; pit 12 cut at column 58 fails in the same way. The five characters left of a second
    // 3-D line are all blanks, as its number is right-aligned, so that line counts as blank. The
    // binary text is given its length because it contains a zero byte, which would otherwise end
    // it early.
    const Case cases[] = {
        {"cut in the phase", line3D(1, 1).substr(0, 32), false, {},
         "Line 1 of " + file + ": the phase number (columns 31 to 40) is empty."},
        {"cut inside the last phase", line3D(1, 1) + line3D(2, 12).substr(0, 39), false, {},
         "Line 2 of " + file + " ends after column 39, before column 40" + cut},
        {"cut inside the last pit number", line4X(1, 1, 1, 1) + line4X(2, 2, 1, 12).substr(0, 58), false, {},
         "Line 2 of " + file + " ends after column 58, before column 59" + cut, true},
        {"4X, the last line without its line end", line4X(1, 1, 1, 1) + line4X(2, 2, 1, 2).substr(0, 59), true,
         top({{0, 0, -5.0f}, {1, 1, -5.0f}}), "", true},
        {"an empty 4X file", "", false, {}, "No valid pit shell blocks were found in the file " + file + ".", true},
        {"cut after a whole line", line3D(1, 1) + line3D(2, 1).substr(0, 5), true, top({{0, 0, -5.0f}}), ""},
        {"binary bytes", std::string("\x01\xff\x80\0\n\r\r\n\x7f\n", 10) + line3D(4, 1), false, {},
         "Line 1 of " + file + ": the block number (columns 1 to 10) holds \"" + std::string("\x01\xff\x80\0", 4) +
             "\", which is not a whole number."},
        {"a line past 511 characters", longLine, true, top(), ""},
        {"a byte-order mark before the first line", "\xEF\xBB\xBF" + line3D(1, 1), true, top({{0, 0, -5.0f}}), ""},
        {"an empty file", "", false, {}, "No valid pit shell blocks were found in the file " + file + "."},
        {"blank lines only", "\n  \n", false, {}, "No valid pit shell blocks were found in the file " + file + "."},
        {"CR alone", quarrix_test::withCr(line3D(1, 1) + line3D(6, 1)), true, top({{0, 0, -5.0f}, {1, 0, 5.0f}}), ""},
        {"4X, CR alone", quarrix_test::withCr(line4X(1, 1, 1, 1) + line4X(2, 2, 1, 2)), true,
         top({{0, 0, -5.0f}, {1, 1, -5.0f}}), "", true},
        {"cut inside the last phase, CR alone", quarrix_test::withCr(line3D(1, 1)) + line3D(2, 12).substr(0, 39),
         false, {}, "Line 2 of " + file + " ends after column 39, before column 40" + cut},
        {"UTF-16", quarrix_test::inUtf16(line3D(1, 1)), false, {}, file + ": " + platform::kUtf16Told},
        {"4X, UTF-16 without its byte-order mark", quarrix_test::inUtf16(line4X(1, 1, 1, 1), false), false, {},
         file + ": " + platform::kUtf16Told, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(10, 0);
        answers.warnings.clear();
        const std::optional<Grid> grid = Import(c.fourX, c.content);
        EXPECT_EQ(grid.has_value(), c.added);
        // The mismatch is already reported; going on would read a grid that may not exist.
        if (grid.has_value() != c.added)
            continue;
        if (c.added) {
            EXPECT_EQ(*grid, c.expected);
            EXPECT_TRUE(answers.warnings.empty());
        } else {
            EXPECT_EQ(answers.warnings, std::vector<std::string>{c.warning + "\nNo surface was added."});
        }
    }
    // A file that cannot be read to its end adds no surface.
    std::filesystem::create_directory(folder.file("folder.res"));
    answers.surface = [](CWhittleSurfaceImportDialog&) { return true; };
    // A folder stands in for a file that can't be read: the path exists, but it yields no content.
    answers.file = folder.file("folder.res");
    answers.warnings.clear();
    std::string path;
    const std::size_t before = theSurfaceSet().surfaces.size();
    EXPECT_EQ(theWhittleExportSettings().ImportPitShell3D(path), 0);
    EXPECT_EQ(theSurfaceSet().surfaces.size(), before);
    EXPECT_EQ(answers.warnings.size(), 1u);
    // A missing file and Cancel add nothing and say nothing.
    answers.file = folder.file("missing.res");
    answers.warnings.clear();
    EXPECT_EQ(theWhittleExportSettings().ImportPitShell4X(path), 0);
    // Without a function RunSurfaceImport returns false, which is the dialog's Cancel.
    answers.surface = nullptr;
    EXPECT_EQ(theWhittleExportSettings().ImportPitShell4X(path), 0);
    // The count was taken before the folder was tried, so this covers all three failed imports.
    EXPECT_EQ(theSurfaceSet().surfaces.size(), before);
    EXPECT_TRUE(answers.warnings.empty());
}

TEST(WhittleSurfaceImportDialog, NamesInUseAreRefused)
{
    // The dialog stays open on a name in use and tells why.
    CWhittleSurfaceImportDialog dialog;
    dialog.m_surfaces = {"Pit3D"};
    dialog.m_strName = "Pit3D";
    // OK first; once the warning is answered, Cancel.
    int shown = 0;
    // The helper hands over each modal window, and only the import dialog is acted on here. The
    // queued call runs once control is back in the event loop, not while the helper is still
    // handling the window.
    ModalAnswerer answers([&shown](QWidget* w) {
        if (auto* d = qobject_cast<CWhittleSurfaceImportDialog*>(w))
            QMetaObject::invokeMethod(d, ++shown == 1 ? "accept" : "reject", Qt::QueuedConnection);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    // A second showing is possible only if the refused OK left the dialog open.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(answers.messages.contains(QStringLiteral("That surface name is already in use.\nPlease rename the surface")));

    // An empty answer means the name can be used. Names are compared with their case, so "pit3d"
    // is free beside "Pit3D".
    const std::vector<std::string> existing{"Topo", "Pit3D"};
    EXPECT_EQ(CWhittleSurfaceImportDialog::NameProblem("", existing), "Surface must be named before continuing");
    EXPECT_EQ(CWhittleSurfaceImportDialog::NameProblem("Pit3D", existing),
              "That surface name is already in use.\nPlease rename the surface");
    EXPECT_EQ(CWhittleSurfaceImportDialog::NameProblem("pit3d", existing), "");
}

} // namespace

// The variable that receives the year goes: the choice is none, told, and
// the import with its dialog as it opens refuses rather than dating
// another variable.
TEST_F(WhittleResultReaderTest, TheYearVariableRemovedIsNoneAndTheSequenceImportRefusesIt)
{
    BlockModel& m = theBlockModel();
    defineVariables(m, {{"Ag", "Au"}, {0.0, 0.0}, {-1.0, -1.0}, {}, {}});
    m.InitializeBlocks();
    for (std::int64_t n = 0; n < 7; ++n)
        ASSERT_TRUE(m.PutBlock(n, numberedBlock(m, 1.5f)));
    WhittleExportSettings& ws = theWhittleExportSettings();
    ws.ResetForModel(2, 0);
    ws.variableNames = {"Ag", "Au"};
    // The year goes to Ag at index 0. Once Ag is removed, Au moves to index 0, so an index left as
    // it was would silently point at Au.
    ws.yearVariable = 0;

    CQuarrixDoc doc;
    doc.m_askClearBlocks = [] { return true; };
    // This takes the place of the user in the variable dialog: it confirms the removal, selects
    // the first variable, Ag, and removes it.
    doc.m_runVariables = [](CVariableEditDialog& d) {
        d.m_confirmRemove = [] { return true; };
        d.m_list->setCurrentItem(d.m_list->topLevelItem(0));
        d.OnRemove();
        return true;
    };
    {
        // The helper lives only in this block, so it collects the messages of the variable change
        // and is gone before the import opens its own dialog.
        ModalAnswerer told;
        doc.OnDefineLoadedAssays();
        QApplication::processEvents();
        ASSERT_EQ(told.messages.size(), 1);
        EXPECT_NE(told.messages.front().toStdString().find(
                      "Variables chosen in these settings were removed and are now none: "),
                  std::string::npos);
        EXPECT_NE(told.messages.front().toStdString().find("Whittle Block Data Import"), std::string::npos);
    }
    EXPECT_EQ(ws.yearVariable, -1);

    answers.file = folder.file("years.msq");
    tabulix_test::writeAll(answers.file, line4X(1, 1, 1, 2031, 4));
    // Here the real dialog is run and accepted, unlike the other tests, because its opening state
    // matters: Au is the one entry offered, and it must not be preselected.
    answers.blockData = [](CWhittle4XBlockDataImportDialog& d) {
        ModalAnswerer ok([](QWidget* shown) {
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->accept();
        });
        const bool accepted = d.DoModal() == QDialog::Accepted;
        EXPECT_EQ(d.m_year->count(), 1);
        EXPECT_EQ(d.m_year->currentIndex(), -1);
        return accepted;
    };
    std::string path;
    EXPECT_EQ(ws.ImportMiningSequence(path), 0);
    // Accepting the dialog without a choice stops the import with this single warning.
    EXPECT_EQ(answers.warnings, std::vector<std::string>{"Choose the loaded variable that receives the mining year."});
    Block b(1, 0, 1);
    // The variable change may have cleared the blocks, so the value is checked only if block 0 is
    // still stored.
    if (m.GetBlock(0, b, false, false, false, false, 0)) {
        EXPECT_NE(b.values[0][0], 2031.0f);
    }
}
