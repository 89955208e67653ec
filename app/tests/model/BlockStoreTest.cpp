// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

#include "../ByteFixture.h"
#include "../SettingsVersionGuard.h"
#include "RecordChecks.h"

#include "FileSizeLimit.h"

#include "platform/CArchive.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <tuple>

namespace {

// A model of 4 columns, 3 rows and 5 benches starting at (2, 1, 0), blocks
// of 10 x 10 x 10 centred from (100, 200, 300), with Cu and Au loaded and
// Eq = cu + 2 * au calculated.
class BlockStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.seamEntryCount = 2;
        defineVariables(model, {{"Cu", "Au"}, {0.5, 0.25}, {-1, -1}, {{"Eq", "cu + 2 * au"}}, {-7}});
        // The start indices run column, row, bench but the three counts run benches, rows,
        // columns. The grid has 5 x 3 x 4 = 60 blocks, with columns 2 to 5, rows 1 to 3 and
        // benches 0 to 4.
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 100, 200, 300, 2, 1, 0, 5, 3, 4));
    }

    // Members are built in this order and destroyed in reverse, so the guard is in place before
    // the model exists and outlives it.
    ProcessWideGuard guard;
    BlockModel model;
};

// The size adds up as 3 x 4 bytes of indices, 3 x 8 of centre, 3 x 4 of class, status and
// envelope, 4 for the fraction, 2 x 16 for the variables and 4 for the seam: 12 + 24 + 12 + 4 + 32
// + 4 = 88. The calculated value has no place in the record.
TEST_F(BlockStoreTest, BlockRecordIsEightyEightBytesForOneSeamAndTwoVariables)
{
    Block b(2, 1, 1);
    b.ix = 1;
    b.iy = 2;
    b.iz = 3;
    b.x = 10.5;
    b.y = 20.5;
    b.z = -30.5;
    b.classIndex = 4;
    b.status = 8;
    b.envelope = 6;
    b.fracBetweenTopos = 0.75f;
    b.values[0] = {1.5f, 2.5f};
    b.errors[0] = {0.1f, 0.2f};
    b.extraValues[0] = {7.0f, 8.0f};
    b.sampleCounts[0] = {11, 12};
    b.seamFraction[0] = 0.25f;
    ByteFixture f;
    f.i32(1).i32(2).i32(3).f64(10.5).f64(20.5).f64(-30.5).i32(4).i32(8).i32(6).f32(0.75f);
    // The block keeps values, errors, extras and counts in separate arrays, but the record
    // interleaves them: all four entries of one variable come before the next variable's.
    f.f32(1.5f).f32(0.1f).f32(7.0f).i32(11);
    f.f32(2.5f).f32(0.2f).f32(8.0f).i32(12);
    f.f32(0.25f);
    ASSERT_EQ(f.bytes().size(), 88u);
    EXPECT_EQ(storedBytes(b), f.bytes());

    // Read back into a block of the same sizes; a record cut short fails.
    Block back(2, 1, 1);
    readRecord(back, f.bytes());
    EXPECT_EQ(storedBytes(back), f.bytes());
    // The cuts leave nothing at all, stop after the class index (36 + 4 bytes), and lack just the
    // final byte of the seam fraction.
    for (std::size_t n : {0u, 40u, 87u}) {
        platform::CArchive cut(f.bytes().substr(0, n));
        EXPECT_THROW(back.Serialize(cut), platform::CArchiveException) << n;
    }
}

TEST_F(BlockStoreTest, StoredListHoldsNumberStatusClassThenFourValuesPerSeamEntryAndVariable)
{
    // Two seam entries and three loaded variables.
    model.seamEntryCount = 2;
    defineVariables(model, {{"Cu", "Au", "Ag"}, {}, {}, {}, {}});
    const Block b = numberedBlock(model, 1.0f, 8, 3);
    ASSERT_TRUE(model.PutBlock(17, b));
    GeoGridValues& store = model.Store();
    // getBlock makes block 17 the store's current list, which getValues then copies out, so the
    // test sees the raw entries rather than a Block.
    ASSERT_TRUE(store.getBlock(17));
    std::vector<GeoValue> list;
    store.getValues(&list);
    // 3 leading entries and 4 for each of the 2 x 3 pairs of seam entry and variable: 3 + 24 = 27.
    ASSERT_EQ(list.size(), 27u);
    std::int32_t n = 0;
    list[0].getValue(&n);
    EXPECT_EQ(n, 17);
    list[1].getValue(&n);
    EXPECT_EQ(n, 8);
    list[2].getValue(&n);
    EXPECT_EQ(n, 3);
    // Variable 2 of seam entry 1: 3 + 4 x (1 x 3 + 2).
    double value = 0;
    list[23].getValue(&value);
    EXPECT_EQ(value, 1.0 + 10 + 2);
    list[24].getValue(&value);
    EXPECT_FLOAT_EQ(value, 1.3);
    // The count stays an integer in the list, unlike the three real numbers before it. 102 is 100
    // for seam entry 1 plus 2 for the variable.
    EXPECT_TRUE(list[26].isLong());
    list[26].getValue(&n);
    EXPECT_EQ(n, 102);
}

TEST_F(BlockStoreTest, PutThenGetGivesTheBlockWithItsDerivedPlaceAndCalculatedValues)
{
    const std::int64_t number = model.GetBlockNumber(3, 2, 4);
    // Numbers run along the columns first, then rows, then benches, each counted from the grid's
    // start: bench 4 of 3 rows, plus row 2 - 1, times 4 columns, plus column 3 - 2, which is 53.
    EXPECT_EQ(number, (4 * 3 + 1) * 4 + 1);
    ASSERT_TRUE(model.PutBlock(number, numberedBlock(model, 1.0f, 8, 2)));
    Block b(2, 1, 2);
    ASSERT_TRUE(model.GetBlock(number, b, false, false, false, false, 5));
    EXPECT_EQ(std::make_tuple(b.ix, b.iy, b.iz), std::make_tuple(3, 2, 4));
    // The stored list has no coordinates, so the centre comes from the indices. The origin belongs
    // to index 0 and not to the start index: x is 100 + 3 x 10 = 130, although the first column is
    // 2.
    EXPECT_EQ(std::make_tuple(b.x, b.y, b.z), std::make_tuple(130.0, 220.0, 340.0));
    EXPECT_EQ(b.status, 8);
    EXPECT_EQ(b.classIndex, 2);
    EXPECT_EQ(b.values[1][1], 12.0f);
    EXPECT_FLOAT_EQ(b.errors[1][1], 1.2f);
    EXPECT_FLOAT_EQ(b.extraValues[1][1], 0.12f);
    EXPECT_EQ(b.sampleCounts[1][0], 100);
    // Each seam entry's calculated value sees that entry's loaded values.
    EXPECT_FLOAT_EQ(b.calcValues[0][0], 1 + 2 * 2);
    EXPECT_FLOAT_EQ(b.calcValues[1][0], 11 + 2 * 12);
}

TEST_F(BlockStoreTest, AbsentBlockIsLeftAloneOrFilledWithDefaults)
{
    // A block that held another block's values before.
    ASSERT_TRUE(model.PutBlock(0, numberedBlock(model, 5.0f, 8, 1)));
    Block b(2, 1, 2);
    // Fills b with block 0, so that anything left over from it shows up in the two reads of an
    // absent block below.
    ASSERT_TRUE(model.GetBlock(0, b, true, false, false, false, 5));
    const std::int64_t absent = model.GetBlockNumber(5, 3, 4);

    // Without the defaults flag an absent block gives false and b keeps block 0's content, so the
    // caller must look at the result before using b.
    EXPECT_FALSE(model.GetBlock(absent, b, false, false, false, false, 5));
    EXPECT_EQ(b.ix, 2);
    EXPECT_EQ(b.values[0][0], 5.0f);

    // The third argument asks for defaults. The answer is still false: it tells whether the block
    // is stored, not whether b was filled.
    EXPECT_FALSE(model.GetBlock(absent, b, true, false, false, false, 5));
    EXPECT_EQ(std::make_tuple(b.ix, b.iy, b.iz), std::make_tuple(5, 3, 4));
    EXPECT_EQ(std::make_tuple(b.x, b.y, b.z), std::make_tuple(150.0, 230.0, 340.0));
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.classIndex, -1);
    for (std::size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(b.values[s], (std::vector<float>{0.5f, 0.25f}));
        EXPECT_EQ(b.errors[s], (std::vector<float>{0, 0}));
        EXPECT_EQ(b.extraValues[s], (std::vector<float>{0, 0}));
        // The default count is -1, which keeps a block without a count apart from one that counted
        // 0 samples.
        EXPECT_EQ(b.sampleCounts[s], (std::vector<std::int32_t>{-1, -1}));
        // The calculated variable's default, not the previous block's value.
        EXPECT_EQ(b.calcValues[s], (std::vector<float>{-7.0f}));
    }
}

TEST_F(BlockStoreTest, AReadResetsWhatTheStoredListDoesNotHoldInItsType)
{
    ASSERT_TRUE(model.PutBlock(0, numberedBlock(model, 5.0f, 8, 1)));
    Block b(2, 1, 2);
    ASSERT_TRUE(model.GetBlock(0, b, false, false, false, false, 5));
    // A list whose status is a double and which stops after one value pair.
    GeoGridValues& store = model.Store();
    // Builds the list by hand, past PutBlock. The block number has to come first, as in the lists
    // PutBlock writes.
    store.clearValues();
    store.pushValue(GeoValue(std::int32_t{1}));
    store.pushValue(GeoValue(4.0));
    store.pushValue(GeoValue(std::int32_t{3}));
    store.pushValue(GeoValue(9.0));
    // The answer is false although the block does get stored, as the read on the next line shows,
    // so it must not be taken for a failed write.
    ASSERT_FALSE(store.putBlock(1));
    ASSERT_TRUE(model.GetBlock(1, b, false, false, false, false, 5));
    // A double in the status entry is not converted: the status becomes 0 and not 4, while the
    // class after it is still read from its own position.
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.classIndex, 3);
    EXPECT_EQ(b.values[0][0], 9.0f);
    EXPECT_EQ(b.errors[0][0], 0.0f);
    // Entries beyond the end of the list become 0, neither the 16 that b held from block 0 nor
    // Au's default of 0.25. Defaults are for absent blocks.
    EXPECT_EQ(b.values[1][1], 0.0f);
    EXPECT_EQ(b.sampleCounts[1][1], -1);
}

// PutBlock finds out whether the number is stored already and AppendBlock does not, so appending
// one number twice makes the running count exceed the number of stored blocks.
TEST_F(BlockStoreTest, PutCountsABlockOnceAndAppendCountsEveryCall)
{
    const Block b = numberedBlock(model, 1.0f);
    EXPECT_TRUE(model.PutBlock(7, b));
    EXPECT_TRUE(model.PutBlock(7, b));
    EXPECT_EQ(model.storedBlockCount, 1);
    EXPECT_TRUE(model.BlockExists(7));
    EXPECT_FALSE(model.BlockExists(8));

    EXPECT_TRUE(model.AppendBlock(9, b));
    EXPECT_TRUE(model.AppendBlock(9, b));
    EXPECT_EQ(model.storedBlockCount, 3);
    // The store keeps one block per number, and the record counts what it
    // writes: two blocks.
    EXPECT_EQ(model.Store().size(), 2);
    BlockModel copy;
    copy.seamEntryCount = 2;
    const std::string record = storedBytes(model);
    // Set after the record was written, so it covers the reading alone.
    SettingsVersionGuard version(1095);
    readRecord(copy, record);
    // The running count was 3 (one put, two appends), but the record carries the 2 blocks that the
    // store holds.
    EXPECT_EQ(copy.storedBlockCount, 2);
}

TEST_F(BlockStoreTest, AppendedBlocksAreStoredInTheBytesOfTheirValueLists)
{
    // Blocks appended (records built straight from the block) and the same
    // blocks put (through the store's list of values) into emptied stores
    // in the same order: the paging files are byte for byte the same.
    // Missing values, unestimated counts, classes and extremes.
    std::vector<std::pair<std::int64_t, Block>> blocks;
    blocks.emplace_back(0, numberedBlock(model, 1.0f, 8, 2));
    Block missing = numberedBlock(model, -999999.0f, Block::kLoaded | Block::kDefaultUsed, -1);
    missing.sampleCounts[1] = {-1, std::numeric_limits<std::int32_t>::min()};
    blocks.emplace_back(5, missing);
    Block extremes = numberedBlock(model, 0.0f, std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min());
    extremes.values[0] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()};
    extremes.errors[1] = {-0.0f, std::numeric_limits<float>::denorm_min()};
    extremes.extraValues[0] = {std::numeric_limits<float>::quiet_NaN(), 0.1f};
    extremes.sampleCounts[0] = {std::numeric_limits<std::int32_t>::max(), 0};
    // Block 59 is the grid's last and comes before block 7, so the numbers do not arrive in
    // ascending order.
    blocks.emplace_back(59, extremes);
    blocks.emplace_back(7, numberedBlock(model, 3.5f, 0, 9));

    const auto pagingBytes = [](GeoGridValues& store) {
        // Blocks may still sit in the store's write buffer, so they are flushed before a separate
        // stream reads the file.
        EXPECT_TRUE(store.flush());
        std::ifstream in(store.getFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // This model gets only its own seam count and grid. The numbers of loaded and calculated
    // variables come from the composite model, which both models share.
    BlockModel put;
    put.seamEntryCount = 2;
    ASSERT_TRUE(put.SetUpGrid(10, 10, 10, 100, 200, 300, 2, 1, 0, 5, 3, 4));
    put.InitializeBlocks();
    model.InitializeBlocks();
    for (const auto& [number, block] : blocks) {
        ASSERT_TRUE(model.AppendBlock(number, block));
        ASSERT_TRUE(put.PutBlock(number, block));
    }
    const std::string appended = pagingBytes(model.Store());
    // Each of the 4 records takes 7 bytes, then 5 for each of its 3 leading values, then 20 (4
    // values of 5 bytes) for each of the 2 x 2 pairs: 102 bytes, 408 in all.
    EXPECT_EQ(appended.size(), 4 * (7 + 3 * 5 + 2 * 2 * 20u));
    // Comparing bytes also covers what comparing floats would miss: a NaN is unequal to itself,
    // and -0 equals 0.
    EXPECT_EQ(appended, pagingBytes(put.Store()));

    // A block appended again is replaced by its later record.
    const Block later = numberedBlock(model, 2.25f, Block::kEstimated, 1);
    ASSERT_TRUE(model.AppendBlock(5, later));
    EXPECT_EQ(model.Store().size(), 4);
    Block back(2, 1, 2);
    ASSERT_TRUE(model.GetBlock(5, back, false, false, false, false, 5));
    EXPECT_EQ(back.values, later.values);
    EXPECT_EQ(back.sampleCounts, later.sampleCounts);
    EXPECT_EQ(back.classIndex, 1);
}

TEST_F(BlockStoreTest, NumbersOutsideTheGridAreRefusedAndReadAsAbsent)
{
    const std::int64_t last = model.BlockCount() - 1;
    ASSERT_EQ(last, 4 * 3 * 5 - 1);
    std::int32_t ix = 0, iy = 0, iz = 0;
    EXPECT_TRUE(model.BlockNumberToIndices(last, ix, iy, iz));
    EXPECT_EQ(std::make_tuple(ix, iy, iz), std::make_tuple(5, 3, 4));
    // A refused number still writes the indices: 60 / 12 gives bench 5, one past the last. Only
    // the result tells whether they are valid.
    EXPECT_FALSE(model.BlockNumberToIndices(last + 1, ix, iy, iz));
    EXPECT_EQ(iz, 5);

    const Block b = numberedBlock(model, 1.0f);
    EXPECT_TRUE(model.PutBlock(last, b));
    // 2^32 would turn into the valid number 0 if it were cut to 32 bits, so the range check has to
    // see all 64.
    for (std::int64_t number : {std::int64_t{-1}, last + 1, std::int64_t{1} << 32}) {
        EXPECT_FALSE(model.PutBlock(number, b)) << number;
        EXPECT_FALSE(model.AppendBlock(number, b)) << number;
        EXPECT_FALSE(model.BlockExists(number)) << number;
        Block read(2, 1, 2);
        EXPECT_FALSE(model.GetBlock(number, read, false, false, false, false, 5)) << number;
    }
    EXPECT_EQ(model.storedBlockCount, 1);
    EXPECT_EQ(model.Store().size(), 1);
}

TEST_F(BlockStoreTest, StoreHoldsAtMost255ValuePairsPerBlock)
{
    EXPECT_TRUE(BlockModel::FitsBlockStore(1, 255));
    EXPECT_TRUE(BlockModel::FitsBlockStore(51, 5));
    // 64 x 4 is 256, the first product over the limit, and would be 0 in a single byte.
    EXPECT_FALSE(BlockModel::FitsBlockStore(64, 4));
    EXPECT_FALSE(BlockModel::FitsBlockStore(1, 256));
    // The product 2^80 does not fit 64 bits, so a plain multiplication could wrap to a small
    // number and pass.
    EXPECT_FALSE(BlockModel::FitsBlockStore(std::int64_t{1} << 40, std::int64_t{1} << 40));

    // The counts as the composite model and the seams have them.
    model.seamEntryCount = 1;
    for (const int loaded : {255, 256}) {
        theCompositeModel().loadedCount = loaded;
        theCompositeModel().calculatedCount = 0;
        Block b(loaded, 0, 1);
        // The last variable is set, because its entries lie at the far end of the longest list
        // that fits.
        b.values[0].back() = 42.0f;
        const bool fits = loaded == 255;
        EXPECT_EQ(model.PutBlock(3, b), fits) << loaded;
        Block back(loaded, 0, 1);
        EXPECT_EQ(model.GetBlock(3, back, false, false, false, false, 5), fits) << loaded;
        if (fits) {
            EXPECT_EQ(back.values[0].back(), 42.0f);
        }
        // Empties the store, so the round with 256 variables cannot find block 3 from the round
        // before, and the count ends at 0.
        model.InitializeBlocks();
    }
    EXPECT_EQ(model.storedBlockCount, 0);
}

TEST_F(BlockStoreTest, BlockOfOtherCountsIsRefusedWithOutOfRange)
{
    Block wrong(3, 1, 2);
    EXPECT_THROW(model.PutBlock(0, wrong), std::out_of_range);
    // Block 0 is not stored, so this shows that filling with defaults checks the block's sizes
    // too.
    EXPECT_THROW(model.GetBlock(0, wrong, true, false, false, false, 5), std::out_of_range);
    EXPECT_EQ(model.storedBlockCount, 0);
}

TEST_F(BlockStoreTest, FailedWriteStoresAndCountsNothingAndKeepsTheAcceptedBlocks)
{
    // Enough blocks to pass the store's write buffer.
    model.seamEntryCount = 1;
    defineVariables(model, {{"A", "B", "C", "D", "E"}, {}, {}, {}, {}});
    // 199 benches of 199 rows and one column make 39601 blocks. At 7 + 3 x 5 + 5 x 20 = 122 bytes
    // each they need about 4.8 million bytes, far beyond the limit set below.
    ASSERT_TRUE(model.SetUpGrid(1, 1, 1, 0, 0, 0, 0, 0, 0, 199, 199, 1));
    std::int64_t accepted = 0;
    {
        quarrix_test::FileSizeLimit full(64 * 1024);
        for (; accepted < model.BlockCount(); ++accepted)
            if (!model.PutBlock(accepted, numberedBlock(model, static_cast<float>(accepted))))
                break;
        // The loop must have ended on a refused write. Had every block fitted, the checks after it
        // would prove nothing.
        ASSERT_LT(accepted, model.BlockCount());
        EXPECT_GT(accepted, 0);
        EXPECT_EQ(model.storedBlockCount, accepted);
        EXPECT_EQ(model.Store().size(), accepted);
        EXPECT_FALSE(model.BlockExists(accepted));
        // The blocks after it fail as well and count nothing.
        EXPECT_FALSE(model.PutBlock(accepted + 1, numberedBlock(model, 0.0f)));
        EXPECT_EQ(model.storedBlockCount, accepted);
    }
    Block b(5, 0, 1);
    // Reads a sample of the accepted blocks after the limit's scope has ended. The last variable
    // is checked, so a record cut short would show.
    for (std::int64_t n = 0; n < accepted; n += 997) {
        ASSERT_TRUE(model.GetBlock(n, b, false, false, false, false, 5)) << n;
        EXPECT_EQ(b.values[0][4], static_cast<float>(n) + 4.0f) << n;
    }
}

} // namespace
