// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoL3d.h"

#include "AddressSpaceLimit.h"
#include "FileSizeLimit.h"
#include "TestEnvelopes.h"

#include "flatfile/DialogColumnsSelector.h"
#include "flatfile/FlatFileDialogs.h"

#include "platform/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Confirms the column selector of a block index export as it opens, or
// cancels it.
class ColumnSelection : public FlatFileDialogs {
public:
    ColumnSelection() { FlatFileDialogs::install(this); }
    ~ColumnSelection() override { FlatFileDialogs::install(nullptr); }
    bool runColumnsSelector(DialogColumnsSelector& dialog) override
    {
        ++shown;
        dialog.onInitDialog();
        std::string warning;
        return confirm && dialog.onOk(warning);
    }
    bool confirm = true;
    int shown = 0;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path dataFile(const char* name)
{
    // CTest names the data folder; run by hand, it lies beside this source.
    const char* folder = std::getenv("QUARRIX_TEST_DATA");
    const fs::path data = folder ? fs::path(folder) : fs::path(__FILE__).parent_path() / "data";
    return data / "GeoL3d" / name;
}

// X blocks 1..10 (size 10, centre of block 1 at 1010), Y 1..13, Z 1..12.
GeoBlocksGrid testGrid()
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 5, 2, 1010, 200, 300, 1, 1, 1, 10, 13, 12);
    return grid;
}

class TempDir {
public:
    TempDir()
        : m_path(fs::temp_directory_path() / ("GeoL3dTest_" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string file(const char* name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

TEST(GeoL3dTest, L3dLineLayout)
{
    struct Case {
        std::int32_t z, y;
        std::vector<std::int32_t> runs;
        const char* line;
    } cases[] = {
        {4, 12, {3, 5, 8, 8}, "    4 12  3  5  8  8"},
        {1, 1, {1, 1}, "    1  1  1  1"},
        {10, 99, {10, 99}, "   10 99 10 99"},
        {999, 100, {100, 999}, "  999100100999"},
        {0, 0, {0, 0}, "    0  0  0  0"},
    };
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(GeoL3d::formatL3dLine(c.z, c.y, c.runs, &line)) << c.line;
        EXPECT_EQ(line, c.line);
    }
    EXPECT_EQ(std::string("    4 12  3  5  8  8").size(), 20u);
}

TEST(GeoL3dTest, L3dRefusesIndicesTheColumnsCannotHold)
{
    struct Case {
        std::int32_t z, y;
        std::vector<std::int32_t> runs;
    } cases[] = {{1000, 1, {1, 1}}, {1, 1000, {1, 1}}, {1, 1, {1, 1000}}, {-1, 1, {1, 1}}, {1, 1, {-3, 1}}};
    for (const Case& c : cases) {
        std::string line = "unchanged";
        std::string error;
        EXPECT_FALSE(GeoL3d::formatL3dLine(c.z, c.y, c.runs, &line, &error));
        EXPECT_EQ(line, "unchanged");
        EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    }

    GeoBlocksGrid wide;
    wide.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 1200, 2, 2);
    GeoL3d runs(wide);
    TestRunsWriter::add(&runs, 1, 1, {998, 1001});
    TempDir dir;
    const std::string path = dir.file("wide.l3d");
    platform::writeFileAtomically(path, "previous\n");
    std::string error;
    EXPECT_FALSE(runs.saveL3d(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(path), "previous\n");  // nothing unreadable replaced it
}

GeoL3d fixtureRuns()
{
    GeoL3d runs(testGrid());
    TestRunsWriter::add(&runs, 12, 4, {3, 5, 8, 8}, {1025, 1055, 1080, 1085});
    TestRunsWriter::add(&runs, 13, 4, {1, 10}, {-1e61, 1e61});
    TestRunsWriter::add(&runs, 1, 12, {9, 9}, {1090, 1090});
    return runs;
}

TEST(GeoL3dTest, L3dFileMatchesTheHandWrittenFixtureAndReadsBack)
{
    GeoL3d runs = fixtureRuns();
    TempDir dir;
    const std::string path = dir.file("rows.L3D");
    ASSERT_TRUE(runs.save(path));  // the extension decides, whatever its case
    EXPECT_EQ(readFile(path), readFile(dataFile("rows.l3d")));

    GeoL3d back(testGrid());
    ASSERT_TRUE(back.loadL3d(path));
    EXPECT_EQ(back.getX(12, 4), (std::vector<std::int32_t>{3, 5, 8, 8}));
    EXPECT_EQ(back.getX(13, 4), (std::vector<std::int32_t>{1, 10}));
    EXPECT_EQ(back.getX(1, 12), (std::vector<std::int32_t>{9, 9}));
    EXPECT_EQ(back.getRowsSet(), 3);
    // Crossings read back are derived from the runs, a whole block outside.
    EXPECT_EQ(back.getExactX(12, 4), (std::vector<double>{1020, 1060, 1070, 1090}));
}

// The same rows in every dialect a user's file comes in; a run one block short
// of nothing, which rasterising writes where a solid passes between two block
// centres, reads back as it was written.
TEST(GeoL3dTest, L3dDialectsReadTheSameRows)
{
    const std::string rows = readFile(dataFile("rows.l3d"));
    struct Case {
        const char* dialect;
        std::string bytes;
    } cases[] = {
        {"LF", rows},
        {"CR LF", "    4 12  3  5  8  8\r\n    4 13  1 10\r\n   12  1  9  9\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF" + rows},
        {"blank lines", "\n" + rows.substr(0, 21) + "\n   \r\n" + rows.substr(21) + "\n"},
        {"blanks after the last field", "    4 12  3  5  8  8  \n    4 13  1 10 \n   12  1  9  9\n"},
        {"CR LF without the last LF", "    4 12  3  5  8  8\r\n    4 13  1 10\r\n   12  1  9  9\r"},
        {"CR alone", "    4 12  3  5  8  8\r    4 13  1 10\r   12  1  9  9\r"},
        {"CR alone, blank lines between", "    4 12  3  5  8  8\r\r    4 13  1 10\r   \r   12  1  9  9\r"},
        {"leading zeros", "  004012003005008008\n  004013001010\n  012001009009\n"},
    };
    TempDir dir;
    const std::string path = dir.file("dialect.l3d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialect);
        platform::writeFileAtomically(path, c.bytes);
        GeoL3d runs(testGrid());
        std::string error;
        ASSERT_TRUE(runs.loadL3d(path, &error)) << error;
        EXPECT_EQ(runs.getX(12, 4), (std::vector<std::int32_t>{3, 5, 8, 8}));
        EXPECT_EQ(runs.getX(13, 4), (std::vector<std::int32_t>{1, 10}));
        EXPECT_EQ(runs.getX(1, 12), (std::vector<std::int32_t>{9, 9}));
        EXPECT_EQ(runs.getRowsSet(), 3);
    }

    GeoL3d empty(testGrid());
    TestRunsWriter::add(&empty, 2, 3, {11, 10});
    TestRunsWriter::add(&empty, 3, 3, {1, 0, 1, 4, 6, 5, 6, 7});
    ASSERT_TRUE(empty.saveL3d(path));
    GeoL3d back(testGrid());
    std::string error;
    ASSERT_TRUE(back.loadL3d(path, &error)) << error;
    EXPECT_EQ(back.getX(2, 3), (std::vector<std::int32_t>{11, 10}));
    EXPECT_EQ(back.getX(3, 3), (std::vector<std::int32_t>{1, 0, 1, 4, 6, 5, 6, 7}));
    EXPECT_EQ(back.getAllX(3, 3), (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7}));
}

// A damaged line refuses the whole file with its number; the runs stay as
// they were. The grid's X blocks are 1 to 10, Y 1 to 13, Z 1 to 12.
TEST(GeoL3dTest, ADamagedLineRefusesTheFileWithItsNumber)
{
    const std::string good = "    4 12  3  5  8  8\n";
    struct Case {
        std::string line;
        const char* why;
    } cases[] = {
        // "  8 10" cut inside its last bound.
        {"    4 11  3  5  8  1", "the run 8 to 1, whose end is before its start"},
        {"    4 11  3  5  8 1", "not a whole number in 3 columns (column 18)"},
        {"    4 11  3  5  8", "odd number of run bounds"},
        {"    4 11", "holds no run"},
        {"    4 1", "is not a block-run line"},
        {"    4 11  3  x", "not a whole number in 3 columns (column 12)"},
        {"    4 11 -3  5", "not a whole number in 3 columns (column 9)"},
        {"    4 11 3   5", "not a whole number in 3 columns (column 9)"},
        {"    4 1x  3  5", "is not a block-run line"},
        {"  x 4 12  3  5", "is not a block-run line"},
        {"    4 11\t 3  5", "not a whole number"},
        {"   13  1  1  2", "the row (y 1, z 13), outside the grid"},
        {"    4 14  1  2", "the row (y 14, z 4), outside the grid"},
        {"    4 11  0  5", "the run 0 to 5, outside the grid's columns 1 to 10"},
        {"    4 11  3 11", "the run 3 to 11, outside the grid's columns 1 to 10"},
        {"    4 11  3  6  5  8", "the run 5 to 8, which does not start after the run before it"},
        {"    4 11  7  8  3  5", "the run 3 to 5, which does not start after the run before it"},
        {"    4 12  1  1", "repeats the row (y 12, z 4)"},
    };
    TempDir dir;
    const std::string path = dir.file("damaged.l3d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        platform::writeFileAtomically(path, good + "    4 13  1 10\n" + c.line + "\n   12  1  9  9\n");
        GeoL3d runs(testGrid());
        TestRunsWriter::add(&runs, 2, 2, {4, 6});
        runs.discretize();
        std::string error;
        EXPECT_FALSE(runs.loadL3d(path, &error));
        EXPECT_EQ(error.rfind("Line 3 of " + path + " ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(runs.getX(2, 2), (std::vector<std::int32_t>{4, 6}));
        EXPECT_EQ(runs.getExactX(2, 2), (std::vector<double>{1030, 1070}));
        EXPECT_TRUE(runs.getX(12, 4).empty());
        EXPECT_EQ(runs.getRowsSet(), 1);
    }

    // Cut in the blanks that lead a field of the last line.
    std::string error;
    GeoL3d runs(testGrid());
    platform::writeFileAtomically(path, good + "    4 11  3  5  ");
    EXPECT_FALSE(runs.loadL3d(path, &error));
    EXPECT_EQ(error, "Line 2 of " + path + " ends inside a field: the file is cut short.");
    EXPECT_FALSE(runs.loadL3d(dir.file("missing.l3d"), &error));
    EXPECT_NE(error.find("Unable to open"), std::string::npos);
    GeoL3d other = fixtureRuns();
    EXPECT_FALSE(other.saveL3d(dir.file("no/such/folder/x.l3d"), &error));
    EXPECT_NE(error.find("Unable to write"), std::string::npos);
}

// A block-run file cut at any byte or damaged in one place is read whole or
// refused; a refused file leaves the runs as they were. A cut loads only
// where it leaves whole lines; a letter or a sign anywhere is refused.
TEST(GeoL3dTest, ARefusedBlockRunFileLeavesTheRuns)
{
    TempDir dir;
    const std::string whole = readFile(dataFile("rows.l3d"));
    struct File {
        std::string bytes;
        bool mayLoad;
    };
    std::vector<File> files;
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        // The writer ends every line: a last line without its end was cut,
        // even where it stops after a whole run.
        const std::string bytes = whole.substr(0, cut);
        files.push_back({bytes, bytes.back() == '\n'});
    }
    for (const char* damage : {"x", "-"})
        for (std::size_t at = 0; at < whole.size(); ++at)
            files.push_back({whole.substr(0, at) + damage + whole.substr(at + 1), false});
    for (std::size_t at = 0; at < whole.size(); ++at)
        files.push_back({whole.substr(0, at) + "9" + whole.substr(at + 1), true});
    const std::string path = dir.file("damaged.l3d");
    int refused = 0;
    for (const File& file : files) {
        platform::writeFileAtomically(path, file.bytes);
        GeoL3d runs(testGrid());
        TestRunsWriter::add(&runs, 2, 2, {4, 6});
        runs.discretize();
        std::string error;
        if (runs.loadL3d(path, &error)) {
            EXPECT_TRUE(file.mayLoad) << file.bytes;
            // A whole read replaces every row.
            EXPECT_TRUE(runs.getX(2, 2).empty()) << file.bytes;
            for (std::int32_t z = 1; z <= 12; ++z)
                for (std::int32_t y = 1; y <= 13; ++y)
                    EXPECT_LE(runs.getAllX(y, z).size(), 10u) << file.bytes;
            continue;
        }
        ++refused;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(runs.getX(2, 2), (std::vector<std::int32_t>{4, 6})) << file.bytes;
        EXPECT_EQ(runs.getExactX(2, 2), (std::vector<double>{1030, 1070})) << file.bytes;
        EXPECT_EQ(runs.getRowsSet(), 1) << file.bytes;
    }
    EXPECT_GT(refused, 0);
}

// A file without a run, and one whose last line lacks its line end, are
// refused (the writer writes a line for every row with runs, and ends each):
// the runs held stay.
TEST(GeoL3dTest, AFileWithoutARunOrWithoutItsLastLineEndIsRefused)
{
    const std::string good = "    4 12  3  5  8  8\n";
    TempDir dir;
    const std::string path = dir.file("refused.l3d");
    const struct {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"an empty file", "", "no run in the file"},
        {"blank lines only", "\n  \r\n\n", "no run in the file"},
        {"a byte-order mark only", "\xEF\xBB\xBF", "no run in the file"},
        {"a byte-order mark and a line end", "\xEF\xBB\xBF\r\n", "no run in the file"},
        // "   12  1  3  5  8  9" cut after its first run.
        {"cut after a whole run", good + "   12  1  3  5",
         "Line 2 of " + path + " ends without its line end: the file is cut short."},
        {"cut after a whole row", good + "   12  1  3  5  8  9",
         "Line 2 of " + path + " ends without its line end: the file is cut short."},
        {"one row without its line end", "\xEF\xBB\xBF" + good.substr(0, good.size() - 1),
         "Line 1 of " + path + " ends without its line end: the file is cut short."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::writeFileAtomically(path, c.bytes);
        GeoL3d runs(testGrid());
        TestRunsWriter::add(&runs, 2, 2, {4, 6});
        runs.discretize();
        std::string error;
        EXPECT_FALSE(runs.loadL3d(path, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(runs.getX(2, 2), (std::vector<std::int32_t>{4, 6}));
        EXPECT_EQ(runs.getExactX(2, 2), (std::vector<double>{1030, 1070}));
        EXPECT_TRUE(runs.getX(12, 4).empty());
        EXPECT_EQ(runs.getRowsSet(), 1);
    }
}

TEST(GeoL3dTest, BlkFileListsEveryBlockOfEveryRun)
{
    ColumnSelection selection;
    GeoL3d runs(testGrid());
    TestRunsWriter::add(&runs, 12, 4, {3, 5, 8, 8});
    TestRunsWriter::add(&runs, 13, 4, {1, 2});
    TempDir dir;
    const std::string path = dir.file("rows.blk");
    ASSERT_TRUE(runs.save(path));
    EXPECT_EQ(selection.shown, 1);
    EXPECT_EQ(readFile(path), readFile(dataFile("rows.blk")));

    const std::string csv = dir.file("rows.csv");
    ASSERT_TRUE(runs.saveBlk(csv, 2));
    EXPECT_EQ(readFile(csv), "ix,iy,iz\n3,12,4\n4,12,4\n5,12,4\n8,12,4\n1,13,4\n2,13,4\n");

    GeoBlocksGrid wide;
    wide.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 1200, 2, 2);
    GeoL3d big(wide);
    TestRunsWriter::add(&big, 1, 1, {999, 1000});
    std::string error;
    EXPECT_FALSE(big.saveBlk(dir.file("big.blk"), 1, &error));
    EXPECT_FALSE(fs::exists(dir.file("big.blk")));
    EXPECT_NE(error.find("need 4 characters"), std::string::npos) << error;
    ASSERT_TRUE(big.saveBlk(dir.file("big.csv"), 2, &error)) << error;  // delimited fields have no width
    EXPECT_EQ(readFile(dir.file("big.csv")), "ix,iy,iz\n999,1,1\n1000,1,1\n");

    EXPECT_FALSE(runs.saveBlk(dir.file("rows.xls"), 5, &error));
    EXPECT_FALSE(runs.saveBlk(dir.file("no/such/folder/rows.blk"), 1, &error));
    EXPECT_NE(error.find("Unable to write"), std::string::npos) << error;

    // A cancelled column selection writes nothing.
    selection.confirm = false;
    EXPECT_FALSE(runs.saveBlk(dir.file("cancelled.blk"), 1, &error));
    EXPECT_FALSE(fs::exists(dir.file("cancelled.blk")));
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
}

TEST(GeoL3dTest, RowsAndCoverage)
{
    GeoL3d runs = fixtureRuns();
    EXPECT_EQ(runs.getAllX(12, 4), (std::vector<std::int32_t>{3, 4, 5, 8}));
    EXPECT_TRUE(runs.getX(0, 4).empty());
    EXPECT_TRUE(runs.getX(12, 13).empty());
    EXPECT_TRUE(runs.getExactX(14, 1).empty());
    EXPECT_TRUE(runs.getAllX(12, 0).empty());

    TestRunsWriter::add(&runs, 14, 4, {1, 2});  // outside: ignored
    EXPECT_EQ(runs.getRowsSet(), 3);
    TestRunsWriter::add(&runs, 2, 2, {5, 4});  // a run that covers no block
    EXPECT_TRUE(runs.getAllX(2, 2).empty());

    double x = 0, y = 0, z = 0;
    testGrid().getBlockCenter(4, 12, 4, &x, &y, &z);
    EXPECT_TRUE(runs.isInEnvelope(x + 4, y, z));
    testGrid().getBlockCenter(6, 12, 4, &x, &y, &z);
    EXPECT_FALSE(runs.isInEnvelope(x, y, z));

    runs.clear();
    EXPECT_TRUE(runs.getX(12, 4).empty());
    EXPECT_EQ(runs.getRowsSet(), 0);
    EXPECT_EQ(runs.getExactX(12, 4).size(), 4u);  // the exact crossings stay
}

TEST(GeoL3dTest, PointsBeyondTheGridsOuterFacesAreOutside)
{
    // Every block of the grid's first row and level, and of its last.
    GeoL3d runs(testGrid());
    TestRunsWriter::add(&runs, 1, 1, {1, 10});
    TestRunsWriter::add(&runs, 13, 12, {1, 10});
    // X faces at 1005 and 1105, Y faces at 197.5 and 262.5, Z faces at 299 and 323.
    const struct {
        double x, y, z;
        bool inside;
    } points[] = {
        {1006, 199, 300, true},      // in the outer half of block (1, 1, 1)
        {1005, 197.5, 299, true},    // on its outer corner
        {1104, 262, 322.5, true},    // in the outer half of block (10, 13, 12)
        {1004, 199, 300, false},     // beyond the X face, 0.6 blocks from the first centre
        {991, 199, 300, false},      // 1.9 blocks from it
        {1106, 262, 322, false},     // beyond the last X face
        {1010, 196, 300, false},     // beyond the Y face
        {1010, 199, 298.5, false},   // beyond the Z face
        {1010, 263, 322, false},     // beyond the upper Y face
        {1010, 262, 323.5, false},   // beyond the upper Z face
    };
    for (const auto& p : points)
        EXPECT_EQ(runs.isInEnvelope(p.x, p.y, p.z), p.inside) << p.x << " " << p.y << " " << p.z;
}

TEST(GeoL3dTest, DiscretizePlacesCrossingsAWholeBlockOutsideTheRun)
{
    GeoL3d runs = fixtureRuns();
    runs.discretize();
    // Centre of X block 3 at 1030, block size 10: the first crossing is 1020.
    EXPECT_EQ(runs.getExactX(12, 4), (std::vector<double>{1020, 1060, 1070, 1090}));
    EXPECT_EQ(runs.getExactX(13, 4), (std::vector<double>{1000, 1110}));
}

TEST(GeoL3dTest, MidBenchIsTheLevelWhereHalfTheBlocksAreReached)
{
    GeoL3d runs(testGrid());
    EXPECT_EQ(runs.getMidBenchL3d(), 0);
    TestRunsWriter::add(&runs, 1, 1, {1, 1});
    EXPECT_EQ(runs.getMidBenchL3d(), 0);  // fewer than two blocks
    TestRunsWriter::add(&runs, 1, 2, {1, 4});
    TestRunsWriter::add(&runs, 1, 3, {1, 1});
    EXPECT_EQ(runs.getMidBenchL3d(), 2);
    TestRunsWriter::add(&runs, 1, 1, {1, 4});  // 4 of 9 blocks on the lowest level
    EXPECT_EQ(runs.getMidBenchL3d(), 1);
}

TEST(GeoL3dTest, StoredRowsReadBackInEveryMode)
{
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        GeoL3d runs = fixtureRuns();
        runs.setSerialMode(mode);
        const std::string text = runs.getStream();

        GeoBlocksGrid small;
        small.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 2, 2, 2);
        GeoL3d back(small);
        back.setSerialMode(mode);
        back.setStream(text);
        EXPECT_TRUE(back.getGrid().equals(testGrid())) << mode;
        EXPECT_EQ(back.getYRowCount(), 13) << mode;
        EXPECT_EQ(back.getZLevelCount(), 12) << mode;
        EXPECT_EQ(back.getRowsSet(), 3) << mode;
        for (auto [y, z] : {std::pair{12, 4}, std::pair{13, 4}, std::pair{1, 12}, std::pair{5, 5}}) {
            EXPECT_EQ(back.getX(y, z), runs.getX(y, z)) << mode;
            EXPECT_EQ(back.getExactX(y, z), runs.getExactX(y, z)) << mode;
        }
        EXPECT_EQ(back.getStream(), text) << mode;
    }
}

TEST(GeoL3dTest, GridGoesInTheRunsModeWhateverModeItCameWith)
{
    for (std::int32_t gridMode : {GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        GeoBlocksGrid grid = testGrid();
        grid.setSerialMode(gridMode);
        GeoL3d runs(grid);  // the runs stay in binary mode
        TestRunsWriter::add(&runs, 12, 4, {3, 5}, {1025, 1055});
        // Written the way a container writes its elements: straight into
        // the container's stream, without renewing the mode first.
        std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
        runs.serialize(&stream, false, true);
        GeoL3d back;
        stream.seekg(0);
        back.serialize(&stream, true, true);
        EXPECT_TRUE(back.getGrid().equals(testGrid())) << gridMode;
        EXPECT_EQ(back.getX(12, 4), (std::vector<std::int32_t>{3, 5})) << gridMode;
        EXPECT_EQ(back.getExactX(12, 4), (std::vector<double>{1025, 1055})) << gridMode;
    }
}

TEST(GeoL3dTest, StoredRowsInTheTaggedForm)
{
    GeoL3d runs(testGrid());
    TestRunsWriter::add(&runs, 12, 4, {3, 5}, {1025.5, 1055});
    runs.setSerialMode(GEO_SERIAL_TAGGED);
    const std::string text = runs.getStream();
    const std::string rows = "<m_nbIy>\n13\n</m_nbIy>\n<m_nbIz>\n12\n</m_nbIz>\n<NbYZ>\n1\n</NbYZ>\n"
                             "<coordinate>\n<z>\n4\n</z>\n<y>\n12\n</y>\n<x>\n<NbX>\n1\n</NbX>\n"
                             "<From>\n3\n</From>\n<To>\n5\n</To>\n"
                             "<Exact From>\n1025.5\n</Exact From>\n<Exact To>\n1055\n</Exact To>\n"
                             "</x>\n</coordinate>\n</GeoL3d>\n";
    ASSERT_GE(text.size(), rows.size());
    EXPECT_EQ(text.substr(text.size() - rows.size()), rows);
    EXPECT_EQ(text.rfind("<GeoL3d>\n<GeoObject>\n", 0), 0u);
}

TEST(GeoL3dTest, StoredRowOutsideTheGridIsSkipped)
{
    GeoL3d runs = fixtureRuns();
    runs.setSerialMode(GEO_SERIAL_TAGGED);
    std::string text = runs.getStream();
    const std::string level = "<z>\n12\n</z>";
    const std::size_t at = text.find(level);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, level.size(), "<z>\n40\n</z>");

    GeoL3d back(testGrid());
    back.setSerialMode(GEO_SERIAL_TAGGED);
    back.setStream(text);
    EXPECT_EQ(back.getX(12, 4), (std::vector<std::int32_t>{3, 5, 8, 8}));
    EXPECT_TRUE(back.getX(1, 12).empty());
    EXPECT_TRUE(back.getX(1, 40).empty());
}

// The fields of a grid as stored in text mode, without its object part.
std::string gridFields(const GeoBlocksGrid& grid)
{
    GeoBlocksGrid copy(grid);
    copy.setSerialMode(GEO_SERIAL_TEXT);
    const std::string text = copy.getStream();
    return text.substr(text.rfind('\n') + 1);
}

// Damaged stored runs fail the stream instead of sizing tables from stored
// numbers or listing blocks without end; what was read before stays.
TEST(GeoL3dTest, DamagedStoredRunsFailTheStream)
{
    GeoL3d source = fixtureRuns();
    source.setSerialMode(GEO_SERIAL_TEXT);
    const std::string good = source.getStream();
    const std::string fields = gridFields(testGrid());
    ASSERT_NE(good.find(fields), std::string::npos);
    auto withGrid = [&](std::int32_t firstY, std::int32_t lastY, std::int32_t firstZ, std::int32_t lastZ) {
        GeoBlocksGrid grid;
        grid.setGridA(10, 5, 2, 1010, 200, 300, 1, firstY, firstZ, 10, lastY, lastZ);
        std::string text = good;
        return text.replace(text.find(fields), fields.size(), gridFields(grid));
    };
    auto withRun = [&](std::int32_t from, std::int32_t to) {
        GeoL3d runs(testGrid());
        TestRunsWriter::add(&runs, 12, 4, {from, to}, {1025, 1055});
        runs.setSerialMode(GEO_SERIAL_TEXT);
        return runs.getStream();
    };
    // The largest and smallest indices a grid can store, 0-based.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max() - 1;
    const std::int32_t bottom = std::numeric_limits<std::int32_t>::min() + 1;
    std::string inverted = good;
    {
        // Stored first index above the last on Y and Z, spanning every index.
        const std::string indices = " 0 0 0 9 12 11 ";
        ASSERT_NE(inverted.find(indices), std::string::npos);
        inverted.replace(inverted.find(indices), indices.size(),
                         " 0 " + std::to_string(top) + " " + std::to_string(top) + " 9 " + std::to_string(bottom) + " " +
                             std::to_string(bottom) + " ");
    }
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"10^5 rows by 10^5 levels", withGrid(1, 100000, 1, 100000)},
        {"index range spanning every index", inverted},
        {"run ending at the largest index", withRun(3, std::numeric_limits<std::int32_t>::max())},
        {"run starting at the smallest index", withRun(std::numeric_limits<std::int32_t>::min(), 3)},
        {"run two blocks past the grid", withRun(3, 12)},
        {"cut in the rows", good.substr(0, good.size() - 20)},
        {"cut in the grid", good.substr(0, good.find(fields) + fields.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeoL3d back(testGrid());
        TestRunsWriter::add(&back, 2, 2, {1, 1});
        back.setSerialMode(GEO_SERIAL_TEXT);
        std::stringstream stream(c.text, std::ios::in | std::ios::out | std::ios::binary);
        back.serialize(&stream, true, false);
        EXPECT_TRUE(stream.fail());
        EXPECT_TRUE(back.getGrid().equals(testGrid()));
        EXPECT_EQ(back.getYRowCount(), 13);
        EXPECT_EQ(back.getZLevelCount(), 12);
        for (std::int32_t z = 1; z <= 12; ++z)
            for (std::int32_t y = 1; y <= 13; ++y)
                EXPECT_LE(back.getAllX(y, z).size(), 10u);
    }
    // Runs one block beyond the grid are what rasterising leaves: they read.
    GeoL3d edge(testGrid());
    edge.setSerialMode(GEO_SERIAL_TEXT);
    edge.setStream(withRun(11, 10));
    EXPECT_EQ(edge.getX(12, 4), (std::vector<std::int32_t>{11, 10}));
}

// A stream holds a grid as large as a model may be and a handful of rows:
// reading, writing back and measuring it take memory and time in the
// measure of the stream, not of the grid. Counts beyond what the rest of the
// stream can hold are refused before anything is read for them.
TEST(GeoL3dTest, WorkOnAStreamIsBoundedByItsSize)
{
    GeoBlocksGrid huge;  // 46340 x 46340 rows of one block: just below 2^31 blocks
    huge.setGridA(10, 5, 2, 1010, 200, 300, 1, 1, 1, 1, 46340, 46340);
    ASSERT_TRUE(huge.isValid());
    GeoL3d runs(huge);
    TestRunsWriter::add(&runs, 1, 1, {1, 1}, {1000, 1020});
    TestRunsWriter::add(&runs, 46340, 46340, {1, 1}, {1000, 1020});
    runs.setSerialMode(GEO_SERIAL_BINARY);
    const std::string stored = runs.getStream();
    ASSERT_LT(stored.size(), 1000u);

    GeoL3d source = fixtureRuns();
    source.setSerialMode(GEO_SERIAL_TEXT);
    const std::string good = source.getStream();
    const std::string fields = gridFields(testGrid());
    const std::size_t rows = good.find(fields) + fields.size();
    // Row and level counts, the stored row count, then z, y and the run count
    // of the first row.
    ASSERT_EQ(good.compare(rows, 15, "13 12 3 4 12 2 "), 0) << good.substr(rows);
    auto withCounts = [&](const std::string& counts) { return good.substr(0, rows) + counts + good.substr(rows + 15); };

    const std::string answer = quarrix_test::underAddressSpaceLimit(256u << 20, [&]() -> std::string {
        GeoL3d back;
        back.setSerialMode(GEO_SERIAL_BINARY);
        std::stringstream stream(stored, std::ios::in | std::ios::out | std::ios::binary);
        back.serialize(&stream, true, false);
        if (stream.fail())
            return "the stream of a large grid did not read";
        if (back.getX(46340, 46340) != std::vector<std::int32_t>{1, 1} || back.getRowsSet() != 2)
            return "the rows did not read";
        if (back.getStream() != stored)
            return "the rows were not written back as read";
        if (back.getMidBenchL3d() != 1)
            return "the middle level is " + std::to_string(back.getMidBenchL3d());
        back.discretize();
        if (back.getExactX(1, 1) != std::vector<double>{1000, 1020})
            return "the crossings were not rebuilt";
        for (const char* counts : {"13 12 2000000000 4 12 2 ", "13 12 3 4 12 2000000000 ", "13 12 -1 4 12 2 ",
                                   "13 12 3 4 12 -5 "}) {
            GeoL3d damaged(testGrid());
            damaged.setSerialMode(GEO_SERIAL_TEXT);
            std::stringstream text(withCounts(counts), std::ios::in | std::ios::out | std::ios::binary);
            damaged.serialize(&text, true, false);
            if (!text.fail())
                return std::string("the counts ") + counts + "were read";
        }
        return {};
    });
    EXPECT_EQ(answer, "");
}

TEST(GeoL3dTest, RunsAtTheEndOfTheIndexRangeEnd)
{
    GeoBlocksGrid grid;
    const std::int32_t last = std::numeric_limits<std::int32_t>::max();
    grid.setGridA(1, 1, 1, 0, 0, 0, last - 2, 1, 1, last, 1, 1);
    GeoL3d runs(grid);
    TestRunsWriter::add(&runs, 1, 1, {last - 1, last});
    EXPECT_EQ(runs.getAllX(1, 1), (std::vector<std::int32_t>{last - 1, last}));
}

// The disk fills while the block file is written or when its last rows are
// flushed: false with the reason, and the file written before stays.
TEST(GeoL3dTest, AFailedBlockFileWriteLeavesTheOldFile)
{
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 400, 50, 2);
    GeoL3d many(grid);
    for (std::int32_t y = 1; y <= 50; ++y)
        TestRunsWriter::add(&many, y, 1, {1, 400});
    const GeoL3d few = fixtureRuns();
    TempDir dir;
    ColumnSelection selection;
    const struct {
        const char* what;
        const GeoL3d* runs;
        std::string file;
        rlim_t limit;
    } cases[] = {
        {".blk at write", &many, "rows.blk", 4096},
        {".blk at close", &few, "rows.blk", 16},
        {"delimited at write", &many, "rows.csv", 4096},
        {"delimited at close", &few, "rows.csv", 16},
        {".l3d at write", &many, "rows.l3d", 64},
        {".l3d at close", &few, "rows.l3d", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(c.file.c_str());
        platform::writeFileAtomically(path, "previous\n");
        GeoL3d runs(*c.runs);
        std::string error;
        {
            quarrix_test::FileSizeLimit full(c.limit);
            const bool csv = c.file.ends_with(".csv");
            EXPECT_FALSE(csv ? runs.saveBlk(path, 2, &error) : runs.save(path, &error));
        }
        EXPECT_NE(error.find("Unable to write"), std::string::npos) << error;
        EXPECT_EQ(readFile(path), "previous\n");
    }
}

TEST(GeoL3dTest, CopiesOwnTheirRows)
{
    GeoL3d runs = fixtureRuns();
    GeoL3d copy(runs);
    EXPECT_NE(copy.getId(), runs.getId());
    runs.clear();
    EXPECT_EQ(copy.getX(12, 4), (std::vector<std::int32_t>{3, 5, 8, 8}));
    GeoL3d assigned(testGrid());
    assigned = copy;
    copy.clear();
    EXPECT_EQ(assigned.getX(13, 4), (std::vector<std::int32_t>{1, 10}));
    std::unique_ptr<GeoStream> made(assigned.createInstance());
    auto* fresh = dynamic_cast<GeoL3d*>(made.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->getGrid().equals(testGrid()));
    EXPECT_TRUE(fresh->getX(13, 4).empty());
}

} // namespace
