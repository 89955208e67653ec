// SPDX-License-Identifier: GPL-3.0-or-later
// Envelopes made of whole blocks: pending blocks, runs, block files, the
// mirror image and the stored form.
#include "domain/envelopes/GeoBlocksEnvelope.h"

#include "domain/envelopes/GeoL3d.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "tests/DelimitedRowsDialogs.h"
#include "tests/SameUnderEveryDelimiter.h"
#include "tests/ScriptedDialogs.h"
#include "tests/TestFiles.h"
#include "LineEnds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using quarrix_test::withCrLf;
using tabulix_test::ScriptedDialogs;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

// Blocks of 10 x 10 x 10 with centres 0, 10 ... 90 on every axis: block i
// has its centre at 10 (i - 1).
GeoBlocksGrid grid10()
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 10, 10, 15);
    return grid;
}

// Answers the fixed-width column step with ix, iy, iz five characters wide
// from column 1.
struct BlockColumns : ScriptedDialogs {
    BlockColumns()
    {
        col = [](DialogImportCol& d) {
            for (int i = 0; i < 3; ++i) {
                d.selectField(i);
                d.leaveEdits(1 + 5 * i, 5);
            }
            std::string message;
            return d.onOk(message);
        };
    }
};

std::string blkRow(int i, int j, int k)
{
    char line[32];
    std::snprintf(line, sizeof line, "%5d%5d%5d\n", i, j, k);
    return line;
}

} // namespace

TEST(GeoBlocksEnvelopeTest, pendingBlocksCrossAsRunsOfTouchingBlocks)
{
    struct Case {
        std::vector<long> xs;  // X indices of blocks in row (j 3, k 2)
        std::vector<double> crossings;
    };
    const Case cases[] = {
        {{5}, {35.01, 44.99}},
        {{5, 6}, {35.01, 54.99}},
        {{5, 7}, {35.01, 44.99, 55.01, 64.99}},
        {{5, 5}, {35.01, 44.99, 35.01, 44.99}},  // listed twice: not merged
        {{7, 5, 6}, {35.01, 64.99}},
    };
    for (const Case& c : cases) {
        GeoBlocksEnvelope blocks(grid10());
        for (long i : c.xs)
            blocks.addBlock(i, 3, 2);
        // Blocks added by hand stay unused until a load declares them pending.
        EXPECT_TRUE(blocks.crossByYZ(20, 10).empty());
    }
    // Pending through a block file.
    TempFolder folder;
    BlockColumns dialogs;
    for (const Case& c : cases) {
        std::string text;
        for (long i : c.xs)
            text += blkRow(static_cast<int>(i), 3, 2);
        writeAll(folder.file("row.blk"), text);
        GeoBlocksEnvelope blocks(grid10());
        ASSERT_TRUE(blocks.loadBlk(folder.file("row.blk").c_str(), 1));
        const std::vector<double> v = blocks.crossByYZ(20, 10);
        ASSERT_EQ(v.size(), c.crossings.size());
        for (std::size_t p = 0; p < v.size(); ++p)
            EXPECT_NEAR(v[p], c.crossings[p], 1e-9) << p;
        EXPECT_TRUE(blocks.crossByYZ(30, 10).empty());
    }
}

TEST(GeoBlocksEnvelopeTest, rowsAreKeptApartByTheirGridIndices)
{
    // Seven-digit northings one metre apart: as six-digit text they were
    // one row.
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 500000, 1234560, 100, 1, 1, 1, 10, 20, 5);
    TempFolder folder;
    BlockColumns dialogs;
    writeAll(folder.file("n.blk"), blkRow(2, 8, 1) + blkRow(3, 9, 1));
    GeoBlocksEnvelope blocks(grid);
    ASSERT_TRUE(blocks.loadBlk(folder.file("n.blk").c_str(), 1));
    EXPECT_EQ(blocks.crossByYZ(1234567, 100).size(), 2u);
    EXPECT_EQ(blocks.crossByYZ(1234568, 100).size(), 2u);
    EXPECT_NEAR(blocks.crossByYZ(1234567, 100)[0], 500000.51, 1e-6);
    EXPECT_NEAR(blocks.crossByYZ(1234568, 100)[0], 500001.51, 1e-6);
}

TEST(GeoBlocksEnvelopeTest, blockFilesSkipRowsWithoutThreeWholeNumbers)
{
    TempFolder folder;
    BlockColumns dialogs;
    const std::string path = folder.file("pit.blk");
    writeAll(path, "   ix   iy   iz\n" + blkRow(2, 3, 4) + blkRow(3, 3, 4) + "\n" + blkRow(9, 1, 1) + "    \n");
    GeoBlocksEnvelope blocks(grid10());
    ASSERT_TRUE(blocks.loadBlk(path.c_str(), 1));
    EXPECT_TRUE(blocks.hasPendingBlocks());
    EXPECT_EQ(blocks.crossByYZ(20, 30), (std::vector<double>{5.01, 24.99}));
    // No block from the title line (once made of zeros, at -10) nor from
    // the blank line.
    EXPECT_EQ(blocks.crossByYZ(0, 0), (std::vector<double>{75.01, 84.99}));
    GeoL3d runs(grid10());
    ASSERT_TRUE(blocks.getL3d(&runs));
    EXPECT_EQ(runs.getX(3, 4), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(runs.getX(1, 1), (std::vector<std::int32_t>{9, 9}));
    EXPECT_TRUE(blocks.hasValidRuns());
    EXPECT_FALSE(blocks.hasPendingBlocks());

    // A file of no block, a missing file and a cancelled choice fail.
    writeAll(path, "title\n\n");
    EXPECT_FALSE(blocks.loadBlk(path.c_str(), 1));
    EXPECT_TRUE(blocks.crossByYZ(20, 30).empty());
    EXPECT_FALSE(blocks.loadBlk(folder.file("none.blk").c_str(), 1));
    dialogs.col = nullptr;
    writeAll(path, blkRow(2, 3, 4));
    EXPECT_FALSE(blocks.loadBlk(path.c_str(), 1));
}

// The same blocks in every dialect a user's file comes in, fixed-width or
// delimited; a row or rows the file holds and the load would lose without a
// word refuse the file, with the line and why.
TEST(GeoBlocksEnvelopeTest, blockFilesInEveryDialectGiveTheSameBlocksOrSayWhatWasNotRead)
{
    TempFolder folder;
    BlockColumns dialogs;
    dialogs.csv = [](DialogImportCsv& d) {
        d.setHeader(false);
        d.setReadMethod(0);
        return true;
    };
    const std::string fixed = blkRow(2, 3, 4) + blkRow(3, 3, 4) + blkRow(9, 1, 12);
    const std::string csv = "2,3,4\n3,3,4\n9,1,12\n";
    const std::string path = folder.file("pit.blk");
    const struct {
        const char* what;
        long type;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"fixed-width", 1, fixed, ""},
        {"fixed-width, CR LF and a byte-order mark", 1, "\xEF\xBB\xBF" + withCrLf(fixed), ""},
        {"fixed-width, a title and blank lines", 1,
         "   ix   iy   iz\n\n" + blkRow(2, 3, 4) + "     \n" + blkRow(3, 3, 4) + blkRow(9, 1, 12) + "\n  ", ""},
        {"fixed-width without its last line end", 1, fixed.substr(0, fixed.size() - 1), ""},
        // Its last line stops inside its last index as every line does.
        {"fixed-width, left-aligned indices trimmed, without its last line end", 1, "2    3    4\n3    3    4\n9    1    12",
         ""},
        {"delimited", 2, csv, ""},
        {"delimited, CR LF and a byte-order mark", 2, "\xEF\xBB\xBF" + withCrLf(csv), ""},
        {"delimited, quoted", 2, "\"2\",\"3\",\"4\"\n\"3\",\"3\",\"4\"\n\"9\",\"1\",\"12\"\n", ""},
        {"delimited, padded and signed", 2, " 2 , +3 ,4\n3,3,4\n9,1,12\n", ""},
        // Whole numbers as C's %e and spreadsheets write them.
        {"delimited, exponents", 2, "2e+00,3E+00,4\n3,+3.0e+00,4\n9,1,1.2E+01\n", ""},
        {"delimited, quoted exponents, CR LF", 2,
         withCrLf("\"2.0e+00\",\"3\",\"4\"\n\"3\",\"3\",\"4e0\"\n\"9\",\"1\",\"1.2E+01\"\n"), ""},
        {"fixed-width, exponents", 1, "2e+00    3    4\n    3  3e0    4\n    91e+0012e+0\n", ""},
        // Whole indices written with a dot, as programs that write every
        // number with decimals write them.
        {"fixed-width, whole numbers with a dot", 1, "   2.  3.0 4.00\n    3    3    4\n    9    1  12.\n", ""},
        {"delimited, whole numbers with a dot", 2, "2.,3.000,4\n3,3,4.0\n9,1,12.\n", ""},
        {"delimited, a title", 2, "ix,iy,iz\n" + csv, ""},
        {"delimited, a blank line at the end", 2, csv + "\n", ""},
        {"delimited without its last line end", 2, csv.substr(0, csv.size() - 1), ""},
        {"delimited, a blank line in the middle", 2, "2,3,4\n3,3,4\n\n9,1,12\n",
         "The table ends at the blank line 3 of " + path + ": the 1 line after it was not read."},
        {"delimited, a row cut short", 2, "2,3,4\n3,3,4\n9,1\n",
         "Line 3 of " + path + ", column \"iz\": the row is cut short, it lacks fields."},
        // Its closing quote cut off, the last field would read as 1 for 12.
        {"delimited, quoted, cut inside the last field", 2, "\"2\",\"3\",\"4\"\n\"3\",\"3\",\"4\"\n\"9\",\"1\",\"1",
         "Line 3 of " + path + " ends inside a quoted field: the file is cut short."},
        // A quote left open on its line would take in the rows after it:
        // told on its line, in a quoted file and in one that quotes nothing.
        {"delimited, quoted, a closing quote lost", 2, "\"2\",\"3\",\"4\"\n\"3\",\"3\",\"4\n\"9\",\"1\",\"12\"\n",
         "Line 2 of " + path + ": field 3 opens a quote that its line does not close (\"4): read on, it would take in "
                               "line 3 as its text."},
        {"delimited, CR LF and a byte-order mark, a quote opened", 2, "\xEF\xBB\xBF" + withCrLf("2,3,4\n3,3,\"4\n9,1,12\n"),
         "Line 2 of " + path + ": field 3 opens a quote that its line does not close (\"4): read on, it would take in "
                               "line 3, to the end of the file, where no quote closes it."},
        // A field that goes on after its closing quote: its lost quote took
        // the next field in, or the fields after it read moved.
        {"delimited, quoted, a closing quote lost before the next field", 2,
         "\"2\",\"3\",\"4\"\n\"3\",\"3,\"4\"\n\"9\",\"1\",\"12\"\n",
         "Line 2 of " + path + ": field 2 holds text after its closing quote (\"3,\"4\")."},
        {"delimited, CR LF and a byte-order mark, text after a quoted index", 2,
         "\xEF\xBB\xBF" + withCrLf("2,3,4\n3,\"3\"1,4\n9,1,12\n"),
         "Line 2 of " + path + ": field 2 holds text after its closing quote (\"3\"1)."},
        {"delimited, a letter for a number", 2, "2,3,4\n3,x,4\n9,1,12\n",
         "Line 2 of " + path + ", column \"iy\": \"x\" is not a whole number."},
        {"delimited, a decimal", 2, "2,3,4\n3,3,4.5\n9,1,12\n",
         "Line 2 of " + path + ", column \"iz\": \"4.5\" is not a whole number."},
        {"delimited, an exponent that gives a decimal", 2, "2,3,4\n3,3,4.5e+00\n9,1,12\n",
         "Line 2 of " + path + ", column \"iz\": \"4.5e+00\" is not a whole number."},
        {"delimited, a negative exponent", 2, "2,3,4\n3,3,4\n9,1e-3,12\n",
         "Line 3 of " + path + ", column \"iy\": \"1e-3\" is not a whole number."},
        {"delimited, an exponent without its digits", 2, "2,3,4\n3,3e+,4\n9,1,12\n",
         "Line 2 of " + path + ", column \"iy\": \"3e+\" is not a whole number."},
        // An index is 32 bits: one beyond is told, never cut to another
        // block's (2^32 + 9 is not block 9).
        {"delimited, an index beyond 32 bits", 2, "2,3,4\n3,3,4\n4294967305,1,12\n",
         "Line 3 of " + path + ", column \"ix\": \"4294967305\" is beyond the range of the whole numbers read "
                               "(-2147483648 to 2147483647)."},
        {"delimited, an exponent beyond 32 bits", 2, "2,3,4\n3,3,4\n9,1,-1e+10\n",
         "Line 3 of " + path + ", column \"iz\": \"-1e+10\" is beyond the range of the whole numbers read "
                               "(-2147483648 to 2147483647)."},
        // A row wider than the three indices read: "3,3,4,1" is no block
        // (3, 3, 4) with a stray 1. Empty fields after them hold nothing, and
        // a title line may name more columns than are read.
        {"delimited, a row wider than its indices", 2, "2,3,4\n3,3,4,1\n9,1,12\n",
         "Line 2 of " + path + " holds more fields than the 3 read from each row: field 4 holds \"1\"."},
        {"delimited, empty fields after the indices", 2, "2,3,4,\n3,3,4, ,\n9,1,12\n", ""},
        {"delimited, a title naming more columns", 2, "ix,iy,iz,pit\n2,3,4\n3,3,4\n9,1,12\n", ""},
        {"delimited, a title after the first row", 2, "2,3,4\nix,iy,iz\n9,1,12\n",
         "Line 2 of " + path + ", column \"ix\": \"ix\" is not a whole number."},
        // A fixed field holds one number: never its leading part.
        {"fixed-width, two numbers in a field", 1, blkRow(2, 3, 4) + "  3 1    3    4\n" + blkRow(9, 1, 12),
         "Line 2 of " + path + ", column \"ix\": \"3 1\" is not a whole number."},
        {"fixed-width, a Fortran exponent", 1, blkRow(2, 3, 4) + blkRow(3, 3, 4) + "    9    1 12D0\n",
         "Line 3 of " + path + ", column \"iz\": \"12D0\" is not a whole number."},
        {"fixed-width, a fraction", 1, blkRow(2, 3, 4) + "    3  3.5    4\n" + blkRow(9, 1, 12),
         "Line 2 of " + path + ", column \"iy\": \"3.5\" is not a whole number."},
        {"fixed-width, a blank field", 1, blkRow(2, 3, 4) + "    3         4\n" + blkRow(9, 1, 12),
         "Line 2 of " + path + ", column \"iy\": the field is empty."},
        {"fixed-width, cut inside its last number", 1, fixed.substr(0, fixed.size() - 2),
         "Line 3 of " + path + " ends after column 14, before column 15 where its fields end: the file is cut "
         "short."},
        {"fixed-width, cut before its last number", 1, fixed.substr(0, fixed.size() - 6),
         "Line 3 of " + path + ", column \"iz\": the field is empty."},
        {"empty", 1, "", "no block in the file"},
        {"delimited, a title only", 2, "ix,iy,iz\n", "no block in the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.bytes);
        GeoBlocksEnvelope blocks(grid10());
        std::string error;
        const bool read = blocks.loadBlk(path.c_str(), c.type, &error);
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        GeoL3d runs(grid10());
        ASSERT_TRUE(blocks.getL3d(&runs));
        EXPECT_EQ(runs.rowsWithRuns(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 4}, {1, 12}}));
        EXPECT_EQ(runs.getX(3, 4), (std::vector<std::int32_t>{2, 3}));
        EXPECT_EQ(runs.getX(1, 12), (std::vector<std::int32_t>{9, 9}));
    }
}

TEST(GeoBlocksEnvelopeTest, blockRunFilesGiveRunsAndBlocks)
{
    TempFolder folder;
    // Z 12 and Y 7 (columns 3 to 5 and 6 to 8), runs 3-5 and 9-9; a blank
    // line.
    const std::string path = folder.file("pit.l3d");
    writeAll(path, "  012007003005009009\r\n\n");
    GeoBlocksEnvelope blocks(grid10());
    std::string error;
    ASSERT_TRUE(blocks.loadL3d(path.c_str(), &error)) << error;
    EXPECT_TRUE(blocks.hasValidRuns());
    EXPECT_TRUE(blocks.hasPendingBlocks());
    GeoL3d runs(grid10());
    ASSERT_TRUE(blocks.getL3d(&runs));
    EXPECT_EQ(runs.getX(7, 12), (std::vector<std::int32_t>{3, 5, 9, 9}));
    // Crossings a whole block beyond the end centres.
    EXPECT_EQ(blocks.crossByYZ(60, 110), (std::vector<double>{10, 50, 70, 90}));

    // A file that does not open, or a damaged line (a row outside the grid, a
    // line that is no block-run line, a line cut inside its last pair, a run
    // whose end is before its start), an empty file and a last line without
    // its line end leave the envelope as it was and say why.
    struct Case {
        const char* name;
        const char* bytes;
        const char* why;
    } refused[] = {
        {"none.l3d", nullptr, "Unable to open"},
        {"pit.l3d", "  012007003005\n  099001001002\n", "Line 2 of "},
        {"pit.l3d", "xx\n", "Line 1 of "},
        {"pit.l3d", "  012007003005009", "Line 1 of "},
        {"pit.l3d", "  012007005003\n", "whose end is before its start"},
        {"pit.l3d", "", "no run in the file"},
        {"pit.l3d", "  012007003005\n  012008003005", "Line 2 of "},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.bytes ? c.bytes : c.name);
        if (c.bytes)
            writeAll(folder.file(c.name), c.bytes);
        error.clear();
        blocks.setIsModified(false);
        EXPECT_FALSE(blocks.loadL3d(folder.file(c.name).c_str(), &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_FALSE(blocks.getIsModified());
        EXPECT_TRUE(blocks.hasValidRuns());
        EXPECT_EQ(blocks.crossByYZ(60, 110), (std::vector<double>{10, 50, 70, 90}));
    }
}

TEST(GeoBlocksEnvelopeTest, loadChoosesTheReaderByTheFileNamesExtension)
{
    TempFolder folder;
    const std::filesystem::path dotted = folder.dir() / "mine.v2";
    std::filesystem::create_directories(dotted);
    writeAll(dotted / "PIT.L3D", "  012007003005\n");
    GeoBlocksEnvelope blocks(grid10());
    ASSERT_TRUE(blocks.load((dotted / "PIT.L3D").string().c_str()));
    EXPECT_TRUE(blocks.getIsModified());
    EXPECT_EQ(blocks.crossByYZ(60, 110), (std::vector<double>{10, 50}));
    // Any other name is a fixed-width block file.
    BlockColumns dialogs;
    writeAll(dotted / "pit", blkRow(1, 1, 1));
    ASSERT_TRUE(blocks.load((dotted / "pit").string().c_str()));
    EXPECT_EQ(blocks.crossByYZ(0, 0), (std::vector<double>{-4.99, 4.99}));
}

TEST(GeoBlocksEnvelopeTest, theMirrorImageExchangesXAndY)
{
    GeoBlocksGrid grid = grid10();
    GeoL3d runs(grid);
    GeoBlocksEnvelope source(grid);
    TempFolder folder;
    BlockColumns dialogs;
    writeAll(folder.file("one.blk"), blkRow(2, 5, 1));
    ASSERT_TRUE(source.loadBlk(folder.file("one.blk").c_str(), 1));
    std::unique_ptr<GeoEnvelope> mirror(source.invertXY());
    auto* blocks = dynamic_cast<GeoBlocksEnvelope*>(mirror.get());
    ASSERT_NE(blocks, nullptr);
    EXPECT_TRUE(blocks->hasPendingBlocks());
    EXPECT_FALSE(blocks->hasValidRuns());
    // Block (2, 5, 1) at (10, 40, 0) becomes the block at (40, 10, 0).
    EXPECT_EQ(blocks->crossByYZ(10, 0), (std::vector<double>{35.01, 44.99}));
    EXPECT_TRUE(blocks->crossByYZ(40, 0).empty());
    EXPECT_TRUE(source.isInside(10, 40, 0));
}

TEST(GeoBlocksEnvelopeTest, pendingBlocksAreStoredAsRuns)
{
    TempFolder folder;
    BlockColumns dialogs;
    writeAll(folder.file("b.blk"), blkRow(2, 3, 4) + blkRow(3, 3, 4) + blkRow(7, 3, 4));
    GeoBlocksEnvelope blocks(grid10());
    ASSERT_TRUE(blocks.loadBlk(folder.file("b.blk").c_str(), 1));
    for (std::int32_t mode : {0, 1, 2}) {
        blocks.setSerialMode(mode);
        GeoBlocksEnvelope read;
        read.setSerialMode(mode);
        read.setStream(blocks.getStream());
        EXPECT_TRUE(read.hasValidRuns()) << mode;
        EXPECT_FALSE(read.hasPendingBlocks());
        EXPECT_FALSE(read.getIsModified());
        EXPECT_TRUE(read.getGrid().equals(grid10()));
        GeoL3d runs(grid10());
        ASSERT_TRUE(read.getL3d(&runs));
        EXPECT_EQ(runs.getX(3, 4), (std::vector<std::int32_t>{2, 3, 7, 7})) << mode;
        EXPECT_EQ(read.crossByYZ(20, 30), blocks.crossByYZ(20, 30));
    }
    EXPECT_FALSE(blocks.hasPendingBlocks());  // writing settled them
}

TEST(GeoBlocksEnvelopeTest, theBoxIsTheGridsAndTheFaceIsTheBlockLimitSolid)
{
    GeoL3d runs(grid10());
    GeoBlocksEnvelope one(grid10());
    TempFolder folder;
    BlockColumns dialogs;
    writeAll(folder.file("one.blk"), blkRow(4, 4, 4));
    ASSERT_TRUE(one.loadBlk(folder.file("one.blk").c_str(), 1));
    double b[6];
    ASSERT_TRUE(one.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    const double expected[6] = {-5, 95, -5, 95, -5, 145};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b[i], expected[i]) << i;
    std::unique_ptr<GeoFacesEnvelope> face(one.createFace());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->sizePoints(), 8);
    EXPECT_EQ(face->sizeFaces(), 12);
    ASSERT_TRUE(face->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    // A whole block beyond the centre in X (the runs' crossings), the
    // block's faces in Y and Z.
    EXPECT_EQ(b[0], 20.0);
    EXPECT_EQ(b[1], 40.0);
    EXPECT_EQ(b[2], 25.0);
    EXPECT_EQ(b[3], 35.0);
}

TEST(GeoBlocksEnvelopeTest, runsOfAnotherEnvelopeAndCopies)
{
    GeoL3d runs(grid10());
    runs.loadL3d([] {
        static TempFolder folder;
        writeAll(folder.file("r.l3d"), "  002003004006\n");
        return folder.file("r.l3d");
    }());
    GeoBlocksEnvelope blocks(runs);
    EXPECT_TRUE(blocks.hasValidRuns());
    EXPECT_EQ(blocks.crossByYZ(20, 10), (std::vector<double>{20, 60}));
    GeoBlocksEnvelope copy(blocks);
    GeoBlocksEnvelope assigned;
    assigned = blocks;
    blocks.setGrid(grid10());
    EXPECT_TRUE(blocks.crossByYZ(20, 10).empty());
    EXPECT_EQ(copy.crossByYZ(20, 10), (std::vector<double>{20, 60}));
    EXPECT_EQ(assigned.crossByYZ(20, 10), (std::vector<double>{20, 60}));
}

TEST(GeoBlocksEnvelopeTest, savingWritesThePendingBlocksAsRuns)
{
    TempFolder folder;
    BlockColumns dialogs;
    writeAll(folder.file("in.blk"), blkRow(2, 3, 4) + blkRow(3, 3, 4));
    GeoBlocksEnvelope blocks(grid10());
    ASSERT_TRUE(blocks.loadBlk(folder.file("in.blk").c_str(), 1));
    ASSERT_TRUE(blocks.saveL3d(folder.file("out.l3d").c_str()));
    GeoBlocksEnvelope read(grid10());
    ASSERT_TRUE(read.loadL3d(folder.file("out.l3d").c_str()));
    GeoL3d runs(grid10());
    read.getL3d(&runs);
    EXPECT_EQ(runs.getX(3, 4), (std::vector<std::int32_t>{2, 3}));
}

// A block file written with a tab or a blank reads as the same file written
// with ";": an empty field is empty whatever the delimiter. With a tab a
// blank index took the next column's value ((3, 4, 8) for 3, blank, 4 and a
// pit column), where ";" refused the row; a blank column after the indices
// is no field of theirs.
TEST(GeoBlocksEnvelopeTest, blockFilesReadAlikeWhateverTheirDelimiter)
{
    TempFolder folder;
    tabulix_test::DelimitedRowsDialogs dialogs;
    const std::string path = folder.file("pit.blk");
    using Rows = std::vector<std::vector<std::string>>;
    const std::vector<std::string> titles = {"ix", "iy", "iz", "pit"};
    const struct {
        const char* what;
        Rows rows;
        std::string error; // with ";"
    } cases[] = {
        {"a blank column after the indices", {titles, {"2", "3", "4", ""}, {"3", "3", "4", ""}, {"9", "1", "12", ""}},
         ""},
        {"a blank index", {titles, {"2", "3", "4", ""}, {"3", "", "4", ""}},
         "Line 3 of " + path + ", column \"iy\": the field is empty."},
        {"a blank first index", {titles, {"2", "3", "4", ""}, {"", "3", "4", ""}},
         "Line 3 of " + path + ", column \"ix\": the field is empty."},
        {"blanks for an index", {titles, {"2", "3", "4", ""}, {"3", "  ", "4", ""}},
         "Line 3 of " + path + ", column \"iy\": the field is empty."},
        {"a quoted empty index", {titles, {"2", "3", "4", ""}, {"3", "\"\"", "4", ""}},
         "Line 3 of " + path + ", column \"iy\": the field is empty."},
        {"a blank last index without titles", {{"2", "3", "4"}, {"3", "3", ""}},
         "Line 2 of " + path + ", column \"iz\": the field is empty."},
    };
    // The blocks read, or why none was.
    const auto load = [&](char with, const Rows& rows) {
        dialogs.delimiter = with;
        writeAll(path, tabulix_test::delimitedRows(rows, with));
        GeoBlocksEnvelope blocks(grid10());
        std::string error;
        if (!blocks.loadBlk(path.c_str(), 2, &error))
            return error.empty() ? std::string("not read") : error;
        GeoL3d runs(grid10());
        if (!blocks.getL3d(&runs))
            return std::string("no runs");
        // Each row of blocks, and its runs from and to.
        std::string read;
        for (const auto& [y, z] : runs.rowsWithRuns()) {
            read += std::to_string(y) + " " + std::to_string(z) + ":";
            for (const std::int32_t x : runs.getX(y, z))
                read += " " + std::to_string(x);
            read += "\n";
        }
        return read;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No field of blanks between blanks.
        const std::string read = tabulix_test::expectSameUnderEveryDelimiter(
            [&](char with) { return load(with, c.rows); }, c.rows.back()[1] != "  ");
        EXPECT_EQ(read, c.error.empty() ? "3 4: 2 3\n1 12: 9 9\n" : c.error);
    }
}
