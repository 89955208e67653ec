// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

#include "flatfile/FlatFileWriter.h"

#include <sstream>
#include <tuple>

namespace {

// Keeps the rows written, each field as text.
class RowRecorder : public FlatFileWriter {
public:
    // Moves the fields gathered since the last call into one finished row. Without the clear the
    // next row would begin with this row's fields.
    void writeLine() override
    {
        rows.push_back(current);
        current.clear();
    }
    // The stream's default of six significant digits hides float noise: an error of 0.1f, widened
    // to double, still comes out as "0.1", so rows can be compared as plain text.
    void putDouble(double value) override
    {
        std::ostringstream out;
        out << value;
        current.push_back(out.str());
    }
    void putLong(long value) override { current.push_back(std::to_string(value)); }
    // The quotes tell a text field from a number, and make an empty text visible as ''.
    void putString(const char* text) override { current.push_back(std::string("'") + text + "'"); }

    std::vector<std::string> current;
    std::vector<std::vector<std::string>> rows;
};

// The guard is declared before the model, so the process-wide objects are saved before the model
// is built and put back after it is destroyed. There is no SetUp here: each test defines the grid,
// variables and objects it depends on.
class BlockModelGridTest : public ::testing::Test {
protected:
    ProcessWideGuard guard;
    BlockModel model;
};

TEST_F(BlockModelGridTest, NewModelIsOneBlockOfUnitSize)
{
    EXPECT_EQ(std::make_tuple(model.minIndexX, model.maxIndexX, model.minIndexZ, model.maxIndexZ),
              std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(std::make_tuple(model.blockSizeX, model.blockSizeY, model.blockSizeZ), std::make_tuple(1.0, 1.0, 1.0));
    EXPECT_EQ(model.seamEntryCount, 1);
    EXPECT_EQ(model.valueFields.size(), 5u);
    EXPECT_EQ(model.blockFields.names.back(), "Z Coordinate");
    EXPECT_EQ(model.exportRotation.IsInverse(), 1);
    // The grid object counts from 1 where the model's own indices count from 0, so the single
    // block 0..0 becomes 1..1.
    const GeoBlocksGrid grid = model.GetBlocksGrid();
    EXPECT_EQ(std::make_tuple(grid.getXMinGridIndex(), grid.getXMaxGridIndex(), grid.getZMinGridIndex(),
                              grid.getZMaxGridIndex()),
              std::make_tuple(1, 1, 1, 1));
}

TEST_F(BlockModelGridTest, SetUpRefusesGridsWithoutBlocksOrOfMoreThanTheStoreNumbers)
{
    struct Case {
        std::int32_t maxX, maxY, maxZ;
        bool accepted;
    } cases[] = {
        {3, 2, 4, true},
        {-1, 2, 4, false},                // no column
        {65535, 65535, 0, false},         // 2^32 blocks
        {46339, 46339, 0, true},          // 46340^2 < 2^31
        {2147483646, 0, 0, true},         // 2^31 - 1 in one row
        {2147483647, 0, 0, false},        // 2^31
    };
    for (const Case& c : cases) {
        // A marker that differs from the 10 passed below. If it is still there after a refusal,
        // the arguments were checked before anything was stored.
        model.blockSizeX = 7.0;
        const bool accepted = model.SetUpGrid(10, 10, -5, 0, 0, 0, 0, 0, 0, c.maxX, c.maxY, c.maxZ);
        EXPECT_EQ(accepted, c.accepted) << c.maxX << " " << c.maxY;
        if (accepted) {
            EXPECT_EQ(model.gridDefined, 1);
            EXPECT_EQ(model.gridBlockCount, model.BlockCount());
            // The window of blocks shown holds indices from 0, the export slices hold numbers from
            // 1: a last bench index of 4 gives a last plan slice of 5.
            EXPECT_EQ(model.visibleMaxIndexX, c.maxX);
            EXPECT_EQ(model.exportPlanTo, c.maxZ + 1);
        } else {
            EXPECT_EQ(model.blockSizeX, 7.0) << "a refused grid changes nothing";
        }
    }
}

// Both ways of clearing run through one table of member pointers, so they share the same start and
// differ only in which windows they reset.
TEST_F(BlockModelGridTest, ClearingEmptiesTheStoreAndResetsTheWindowsOfItsJob)
{
    // "Clear Block Model" spans the exports' slices over the grid again and
    // keeps the blocks shown; a load that replaces the blocks shows them
    // all and keeps the export settings, which the project file carries.
    struct Case {
        const char* name;
        void (BlockModel::*clear)();
        bool exportsReset, shownReset;
    } cases[] = {
        {"clear", &BlockModel::ClearBlocks, true, false},
        {"clear for a load", &BlockModel::ClearBlocksForLoad, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up again for each case, since the case before left its own windows behind. Indices
        // 1..4, 0..5 and 2..6 give 4 columns, 6 rows and 5 benches.
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 1, 0, 2, 4, 5, 6));
        ASSERT_TRUE(model.PutBlock(3, numberedBlock(model, 1.0f)));
        // From here on, the values are ones that neither setting up nor resetting this grid would
        // give, so each check below can tell a reset member from one left alone.
        model.gridDefined = 0;
        model.gridBlockCount = 7;
        model.exportPlanFrom = model.exportPlanTo = 2;
        model.exportEastWestTo = model.exportNorthSouthTo = 3;
        model.visibleMinIndexX = model.visibleMaxIndexX = 2;
        model.visibleMinIndexZ = model.visibleMaxIndexZ = 5;
        (model.*c.clear)();
        EXPECT_EQ(model.gridDefined, 1);
        EXPECT_EQ(model.storedBlockCount, 0);
        EXPECT_FALSE(model.BlockExists(3));
        EXPECT_EQ(model.Store().size(), 0);
        EXPECT_EQ(model.gridBlockCount, c.exportsReset ? 4 * 6 * 5 : 7);
        // After a reset the slices run from 1 to the last index plus one: plans to 6 + 1 = 7,
        // east-west sections over the rows to 5 + 1 = 6, north-south sections over the columns to
        // 4 + 1 = 5.
        EXPECT_EQ(std::make_tuple(model.exportPlanFrom, model.exportPlanTo, model.exportEastWestTo,
                                  model.exportNorthSouthTo),
                  c.exportsReset ? std::make_tuple(1, 7, 6, 5) : std::make_tuple(2, 2, 3, 3));
        // The row window was not narrowed above, so 0..5 is expected in both cases.
        EXPECT_EQ(std::make_tuple(model.visibleMinIndexX, model.visibleMaxIndexX, model.visibleMinIndexY,
                                  model.visibleMaxIndexY, model.visibleMinIndexZ, model.visibleMaxIndexZ),
                  c.shownReset ? std::make_tuple(1, 4, 0, 5, 2, 6) : std::make_tuple(2, 2, 0, 5, 5, 5));
    }
}

TEST_F(BlockModelGridTest, ExportNumbersCountBenchesFromTheBottom)
{
    ASSERT_TRUE(model.SetUpGrid(10, 10, -10, 0, 0, 0, 0, 0, 0, 3, 2, 4));
    // With a negative block height bench 0 is the top one. Four benches of 4 x 3 = 12 blocks lie
    // below it, so its first block is 4 * 12 + 1 = 49, and the last block of the lowest bench is
    // 12.
    EXPECT_EQ(model.GetExportBlockNumber(0, 0, 0), 49);
    EXPECT_EQ(model.GetExportBlockNumber(3, 2, 4), 12);
    // Only the sign of the height changes; bench 0 is now the lowest and its first block is number
    // 1.
    model.blockSizeZ = 10;
    EXPECT_EQ(model.GetExportBlockNumber(0, 0, 0), 1);

    std::int32_t column = 0, row = 0, bench = 0;
    // Numbers and indices both start at 1 here: (13 - 1) / 12 = 1 full bench lies before block 13,
    // which makes it the first block of bench 2, while 12 still closes bench 1.
    EXPECT_TRUE(BlockNumberToIndices(4, 3, 13, column, row, bench));
    EXPECT_EQ(std::make_tuple(column, row, bench), std::make_tuple(1, 1, 2));
    EXPECT_TRUE(BlockNumberToIndices(4, 3, 12, column, row, bench));
    EXPECT_EQ(std::make_tuple(column, row, bench), std::make_tuple(4, 3, 1));
}

TEST_F(BlockModelGridTest, TwoDimensionalModelWithoutObjectsExportsPlaceFractionsAndVariables)
{
    defineVariables(model, {{"Cu", "Au"}, {}, {}, {{"Eq", "cu+au"}}, {}});
    theProjectSettings().m_nModelType = 1;
    theEnvelopeSet().Reset();
    theSurfaceSet().Reset();
    theSeamSet().Reset();
    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> defaults;
    EXPECT_EQ(model.GetExportColumns(names, types, defaults), 11);
    EXPECT_EQ(names, (std::vector<std::string>{"IX (Column)", "IY (Row)", "% Ore", "% Waste", "Spec Gravity",
                                               "X Coordinate", "Y Coordinate", "Cu", "Au", "Eq", "Classification"}));
    // Type 1 stands at the text column, 2 at the whole numbers and 3 at the real ones; the order
    // must match the names.
    EXPECT_EQ(types, (std::vector<long>{2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 1}));
    EXPECT_EQ(defaults, std::vector<double>(11, -999.0));
}

TEST_F(BlockModelGridTest, ThreeDimensionalRowCarriesEveryColumnOfItsSeamEntry)
{
    // Set before the block is made below, because numberedBlock sizes its per-seam lists from this
    // count: entry 0 outside all seams and entry 1 for the one seam.
    model.seamEntryCount = 2;
    defineVariables(model, {{"Cu", "Au"}, {}, {}, {{"Eq", "cu+au"}}, {}});
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 100, 200, 300, 0, 0, 0, 3, 2, 4));
    // Must follow defineVariables, which switches both lists off. Only Cu shows its error and only
    // Au its sample count, hence 13 place and fraction columns, 4 for the loaded variables, Eq and
    // the classification: 19.
    theProjectSettings().m_aShowErrors = {1, 0};
    theProjectSettings().m_aShowSamples = {0, 1};
    theEnvelopeSet().count = 1;
    theEnvelopeSet().envelopes.resize(1);
    theEnvelopeSet().envelopes[0].name = "Pit";
    setSurfaces({flatSurface(model, 0.0f)});
    setSeams({{-1, -1}});
    theClassificationSettings().selectedClasses.resize(2);
    theClassificationSettings().selectedClasses[1].classLabel = "Measured";

    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> defaults;
    ASSERT_EQ(model.GetExportColumns(names, types, defaults), 19);
    EXPECT_EQ(names, (std::vector<std::string>{"IX (Column)", "IY (Row)", "IZ (Bench)", "Envelope", "% Between Topos",
                                               "% Overburden", "% In Seam", "% Ore", "% Waste", "Spec Gravity",
                                               "X Coordinate", "Y Coordinate", "Z Coordinate", "Cu", "Error Cu", "Au",
                                               "#Samples Au", "Eq", "Classification"}));
    EXPECT_EQ(types, (std::vector<long>{2, 2, 2, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 1}));

    // Entry 0 gets Cu 1 and Au 2, entry 1 gets 11 and 12; entry 1's Cu error is 11 / 10 = 1.1 and
    // its Au count 100 + 1 = 101. The last argument picks class 1, "Measured".
    Block b = numberedBlock(model, 1.0f, 4, 1);
    b.ix = 1;
    b.iy = 2;
    b.iz = 3;
    b.x = 110;
    b.y = 220;
    b.z = 330;
    b.envelope = 0;
    b.fracBetweenTopos = 0.5f;
    b.fracOverburden = 0.25f;
    b.seamFraction = {0.75f, 0.125f};
    b.fracOre = 0.375f;
    b.fracWaste = 0.0f;
    b.specificGravity = 2.5f;
    // Whole-block values unlike those of either entry, so a row shows which source it was written
    // from.
    b.blockValues = {7, 8};
    b.blockCalcValues = {15};
    b.calcValues = {{3}, {23}};
    RowRecorder rows;
    model.exportSeam = 1;
    model.WriteExportRow(rows, b);
    model.exportSeam = 0;
    b.envelope = -1;
    // Past the two selected classes, so the label is written as an empty text; likewise envelope
    // -1 is written as 'None'.
    b.classIndex = 2;
    model.WriteExportRow(rows, b);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"2", "3", "4", "'Pit'", "0.5", "0.25", "0.125", "0.375", "0",
                                                      "2.5", "110", "220", "330", "11", "1.1", "12", "101", "23",
                                                      "'Measured'"}));
    // Seam entry 0: the whole-block values, with entry 0's error and count.
    EXPECT_EQ(rows.rows[1], (std::vector<std::string>{"2", "3", "4", "'None'", "0.5", "0.25", "0.75", "0.375", "0",
                                                      "2.5", "110", "220", "330", "7", "0.1", "8", "1", "15", "''"}));

    // A rotated export turns the centre.
    model.rotateExportOutput = 1;
    // A new model's rotation is inverse, so the direction is set along with the angles.
    model.exportRotation.SetInverse(0);
    model.exportRotation.SetAngles(90, 0, 0);
    model.WriteExportRow(rows, b);
    const std::vector<std::string>& rotated = rows.rows[2];
    // Fields 10 to 12 are the X, Y and Z coordinates. The check needs just one of them to differ
    // and does not pin the turned position.
    EXPECT_NE(std::vector<std::string>(rotated.begin() + 10, rotated.begin() + 13),
              (std::vector<std::string>{"110", "220", "330"}));
}

TEST_F(BlockModelGridTest, RedefinedVariablesRenewTheirFieldsAndDiscardStoredBlocks)
{
    // The fields are five fixed ones, then the values, errors and sample counts of Cu and Au,
    // which puts Cu's value at index 5.
    defineVariables(model, {{"Cu", "Au"}, {}, {}, {{"Eq", "cu+au"}, {"Au2", "au*2"}}, {}});
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 3, 2, 4));
    model.valueFields.starts[5] = 40; // Cu keeps its layout
    ASSERT_TRUE(model.PutBlock(3, numberedBlock(model, 1.0f)));

    // Calculated variables change: the blocks stay.
    model.AddVariableFields({"Au2", "Ratio"});
    EXPECT_EQ(model.calculatedFields.names, (std::vector<std::string>{"Au2", "Ratio"}));
    EXPECT_EQ(model.storedBlockCount, 1);

    // Au is renamed Ag.
    theProjectSettings().m_bBlocksEstimated = 1;
    // The 2 is the number of loaded variables the table held before the call, not the length of
    // the new list.
    model.RemoveVariableFields({"Cu", "Ag"}, 2);
    EXPECT_EQ(model.valueFields.names,
              (std::vector<std::string>{"IX (Column)", "IY (Row)", "IZ (Bench)", "Envelope", "% Between Topos", "Cu", "Ag",
                                        "Error Cu", "Error Ag", "#Samples Cu", "#Samples Ag"}));
    EXPECT_EQ(model.valueFields.starts[5], 40);
    // Ag's value, error and sample count fields. They start with a fresh layout instead of taking
    // over Au's, while Cu's start of 40 survives.
    for (const std::size_t added : {6u, 8u, 10u}) {
        EXPECT_EQ(model.valueFields.starts[added], 0);
        EXPECT_EQ(model.valueFields.widths[added], 0);
        EXPECT_EQ(model.valueFields.decimals[added], 2);
    }
    // Stored blocks hold values for the old loaded variables, so they go, along with the project's
    // mark that blocks are estimated.
    EXPECT_EQ(model.storedBlockCount, 0);
    EXPECT_FALSE(model.BlockExists(3));
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 0);
    EXPECT_EQ(model.exportNorthSouthTo, 4);
}

} // namespace
