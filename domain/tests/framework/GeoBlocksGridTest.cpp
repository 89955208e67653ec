// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoBlocksGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

// Pins down the arithmetic that ties a block grid's sizes, origin and 1-based index ranges to its
// extents, block lookup and stored form. A grid is set up by index range, by extents or from a
// stream, then asked for counts, centres and the block that holds a point. Extents computed from
// indices run from the centre of the first block to the centre of the last, not to their outer
// faces. The serial mode is set before a stream is read or written, because the two sides must
// agree on the form.
TEST(GeoBlocksGrid, defaultGridHasOneBlockPerAxis)
{
    GeoBlocksGrid grid;
    EXPECT_EQ(grid.getType(), GEO_TYPE_BLOCKS_GRID);
    EXPECT_EQ(grid.getVersion(), 1.0);
    EXPECT_EQ(grid.getXNumberOfBlocks(), 1);
    EXPECT_EQ(grid.getNumberOfBlocks(), 1);
    EXPECT_EQ(grid.getXBlockSize(), 1.0);
    EXPECT_EQ(grid.getZMaxGridExtent(), 1.0);
    EXPECT_EQ(grid.getYDiscretization(), 1);
}

TEST(GeoBlocksGrid, gridByIndices)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 5, 100, 200, 300, 1, 1, 1, 20, 30, 40);
    EXPECT_EQ(grid.getXNumberOfBlocks(), 20);
    EXPECT_EQ(grid.getYNumberOfBlocks(), 30);
    EXPECT_EQ(grid.getZNumberOfBlocks(), 40);
    EXPECT_EQ(grid.getNumberOfBlocks(), 24000);
    EXPECT_EQ(grid.getXMinGridExtent(), 100);
    EXPECT_EQ(grid.getYMinGridExtent(), 200);
    EXPECT_EQ(grid.getZMinGridExtent(), 300);
    // An extent is origin + (index - 1) * size, so the last X centre is 100 + 19 * 10 = 290, while
    // the outer face of that block would lie at 295.
    EXPECT_EQ(grid.getXMaxGridExtent(), 290);
    EXPECT_EQ(grid.getYMaxGridExtent(), 490);
    EXPECT_EQ(grid.getZMaxGridExtent(), 495);
    EXPECT_EQ(grid.getXMinGridIndex(), 1);
    EXPECT_EQ(grid.getXMaxGridIndex(), 20);

    // A last index below the first gives one block along that axis.
    grid.setGridA(1, 1, 1, 0, 0, 0, 5, 1, 1, 2, 3, 3);
    EXPECT_EQ(grid.getXNumberOfBlocks(), 1);
    EXPECT_EQ(grid.getXMinGridIndex(), 5);
    EXPECT_EQ(grid.getXMaxGridIndex(), 5);
}

TEST(GeoBlocksGrid, gridByExtentsRoundsIndicesUp)
{
    GeoBlocksGrid grid;
    grid.setGridB(10, 10, 10, 0, 0, 0, 5, 0, 0, 95, 10, 10);
    // A limit between two centres moves up to the next one: 5 / 10 rounds up to 1, which is index
    // 2, and 95 / 10 rounds up to 10, which is index 11. The extents then follow the indices, so 5
    // and 95 come back as 10 and 100.
    EXPECT_EQ(grid.getXMinGridIndex(), 2);
    EXPECT_EQ(grid.getXMaxGridIndex(), 11);
    EXPECT_EQ(grid.getXMinGridExtent(), 10);
    EXPECT_EQ(grid.getXMaxGridExtent(), 100);
    // A maximum below the minimum is raised to it.
    grid.setGridB(1, 1, 1, 0, 0, 0, 3, 3, 3, 1, 1, 1);
    EXPECT_EQ(grid.getXNumberOfBlocks(), 1);
}

TEST(GeoBlocksGrid, blockIndexOfPoints)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 5, 5, 5);
    struct Case {
        double x, y, z;
        std::int32_t i, j, k;
        bool inside;
    };
    // The indices name the block with the nearest centre, and a tie goes to the higher block: 4.9
    // gives 1, 5.0 gives 2. The answer is true only between the first and last centres, here 0 to
    // 40, so 44 names block 5 and still answers false.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, true},
        {4.9, 0, 0, 1, 1, 1, true},
        {5.0, 0, 0, 2, 1, 1, true},
        {-2.5, 0, 0, 1, 1, 1, false}, // outer half of the first block
        {40, 40, 40, 5, 5, 5, true},
        {44, 0, 0, 5, 1, 1, false},
    };
    for (const Case& c : cases) {
        std::int32_t i = 0, j = 0, k = 0;
        EXPECT_EQ(grid.getBlockIndex(c.x, c.y, c.z, &i, &j, &k), c.inside) << c.x;
        EXPECT_EQ(i, c.i) << c.x;
        EXPECT_EQ(j, c.j) << c.x;
        EXPECT_EQ(k, c.k) << c.x;
    }

    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(grid.getBlockCenter(2, 3, 4, &x, &y, &z));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(z, 30);
    // A block outside the grid still gets its centre by the same formula, (6 - 1) * 10 = 50; only
    // the answer tells that it does not belong to the grid.
    EXPECT_FALSE(grid.getBlockCenter(6, 1, 1, &x, &y, &z));
    EXPECT_EQ(x, 50);
    EXPECT_FALSE(grid.isInLimits(0, 1, 1));

    x = -7;
    y = 100;
    z = 20;
    // Coordinates outside the grid are pulled to the nearest end centre, -7 to 0 and 100 to 40; 20
    // is a centre already and stays.
    grid.round(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(z, 20);
}

TEST(GeoBlocksGrid, noBlockIndexWithoutABlock)
{
    struct Case {
        const char* what;
        double size;
        double x;
    };
    const Case cases[] = {
        {"blocks of no size, at the origin", 0, 0},
        {"blocks of no size, beside the origin", 0, 3},
        {"a point beyond any index", 10, 1e300},
        {"a point that is no number", 10, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        GeoBlocksGrid grid;
        grid.setGridA(c.size, 10, 10, 0, 0, 0, 1, 1, 1, 5, 5, 5);
        // The start value -1 can be no result here, so the checks below prove that the call writes
        // the indices even when it fails. X gets 0 for no block, while Y is still worked out on
        // its own and gives 1.
        std::int32_t i = -1, j = -1, k = -1;
        EXPECT_FALSE(grid.getBlockIndex(c.x, 0, 0, &i, &j, &k)) << c.what;
        EXPECT_EQ(i, 0) << c.what;
        EXPECT_EQ(j, 1) << c.what;
    }
}

TEST(GeoBlocksGrid, swappedStoredRangesStillReportAProperRange)
{
    // Along X the stored minimum extent and index lie above the maximum ones.
    GeoBlocksGrid grid;
    grid.setSerialMode(GEO_SERIAL_TEXT);
    // After the object part come the extents 50 10 along X, then minimum index 4 and maximum index
    // 0, both counted from 0. They are read as extents 10 to 50 and indices 1 to 5.
    grid.setStream("B\n*7 1 1 \n50 10 0 0 0 0 4 0 0 0 0 0 10 1 1 0 0 0 1 1 1 ");
    EXPECT_EQ(grid.getXMinGridExtent(), 10);
    EXPECT_EQ(grid.getXMaxGridExtent(), 50);
    EXPECT_EQ(grid.getXMinGridIndex(), 1);
    EXPECT_EQ(grid.getXMaxGridIndex(), 5);
    std::int32_t i = 0, j = 0, k = 0;
    EXPECT_TRUE(grid.getBlockIndex(30, 0, 0, &i, &j, &k));
    EXPECT_EQ(i, 4);
    double x = 60, y = 0, z = 0;
    grid.round(&x, &y, &z);
    // The upper bound is the stored extent 50, not the centre of block 5, which would be 0 + 4 *
    // 10 = 40: extents read from a stream are kept, not recomputed from the indices.
    EXPECT_EQ(x, 50);
}

TEST(GeoBlocksGrid, equalityIgnoresDiscretisationAndExtents)
{
    GeoBlocksGrid a;
    GeoBlocksGrid b;
    a.setGridA(10, 10, 5, 0, 0, 0, 1, 1, 1, 4, 4, 4);
    b.setGridA(10, 10, 5, 0, 0, 0, 1, 1, 1, 4, 4, 4);
    b.setDiscretization(3, 3, 2);
    EXPECT_TRUE(a.equals(b));
    // Only the Z origin differs from the first grid's setup, 1 instead of 0, and that is enough to
    // make the grids unequal.
    b.setGridA(10, 10, 5, 0, 0, 1, 1, 1, 1, 4, 4, 4);
    EXPECT_FALSE(a.equals(b));
}

TEST(GeoBlocksGrid, streamRoundTripAndFieldOrder)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 20, 5, 100, 200, 300, 2, 3, 4, 20, 30, 40);
    grid.setDiscretization(2, 3, 4);
    grid.setSerialMode(GEO_SERIAL_TEXT);
    const std::string text = grid.getStream();
    const std::string id = std::to_string(grid.getId());
    // The extents come first as min and max per axis, for X 100 + 1 * 10 = 110 and 100 + 19 * 10 =
    // 290. The indices 2 3 4 and 20 30 40 are written one lower, counted from 0.
    EXPECT_EQ(text, "B\n*" + id + " 1 1 \n110 290 240 780 315 495 1 2 3 19 29 39 10 20 5 100 200 300 2 3 4 ");

    for (int mode : {0, 1, 2}) {
        grid.setSerialMode(mode);
        std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
        grid.serialize(&buffer, false, true);
        GeoBlocksGrid copy;
        copy.setSerialMode(mode);
        buffer.seekg(0);
        copy.serialize(&buffer, true, true);
        EXPECT_TRUE(copy.equals(grid)) << mode;
        // Equality passes over the discretisation, so a lost or misplaced value there would go
        // unnoticed without this check.
        EXPECT_EQ(copy.getZDiscretization(), 4) << mode;
        EXPECT_EQ(copy.getYMaxGridExtent(), 780) << mode;
    }
}

// A stored grid that no model can hold fails the stream and leaves the grid
// as it was; stored indices out of order are read in order.
TEST(GeoBlocksGrid, storedGridsAreCheckedWhenRead)
{
    // Text form: object part, six extents, min indices X Y Z, max indices
    // X Y Z (0-based), sizes, origin, discretisation.
    auto stored = [](const std::string& minIndices, const std::string& maxIndices) {
        return "B\n*7 1 1 \n0 10 0 10 0 10 " + minIndices + " " + maxIndices + " 1 1 1 0 0 0 1 1 1 ";
    };
    const std::string kMax = std::to_string(std::numeric_limits<std::int32_t>::max());
    const std::string kMin = std::to_string(std::numeric_limits<std::int32_t>::min());
    // The block count must fit a signed 32-bit integer. 1024 * 1024 * 2048 is 2^31, one too many.
    // The text cut to 30 characters ends after the minimum indices, so the maximum ones are
    // absent.
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"10^5 blocks along each axis", stored("0 0 0", "99999 99999 99999")},
        {"2^31 blocks", stored("0 0 0", "1023 1023 2047")},
        {"every index along one axis", stored(kMin + " 0 0", kMax + " 0 0")},
        {"every index, stored the wrong way round", stored(kMax + " 0 0", kMin + " 0 0")},
        // 2^32 x 2^32 wraps to 0 in 64 bits.
        {"every index along two axes", stored(kMin + " " + kMin + " 0", kMax + " " + kMax + " 0")},
        {"every index along every axis", stored(kMin + " " + kMin + " " + kMin, kMax + " " + kMax + " " + kMax)},
        {"cut short", stored("0 0 0", "4 4 4").substr(0, 30)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        GeoBlocksGrid grid;
        // Known contents set before the failed read, 20 * 30 * 40 = 24000 blocks, show whether any
        // part of the refused grid got through.
        grid.setGridA(10, 10, 5, 0, 0, 0, 1, 1, 1, 20, 30, 40);
        grid.setSerialMode(GEO_SERIAL_TEXT);
        std::stringstream stream(c.text, std::ios::in | std::ios::out | std::ios::binary);
        grid.serialize(&stream, true, false);
        EXPECT_TRUE(stream.fail());
        EXPECT_EQ(grid.getNumberOfBlocks(), 24000);
        EXPECT_EQ(grid.getXMaxGridIndex(), 20);
        EXPECT_TRUE(grid.isValid());
    }

    GeoBlocksGrid largest;
    largest.setSerialMode(GEO_SERIAL_TEXT);
    // One layer fewer than the refused 2^31 case: 1024 * 1024 * 2047 = 2146435072 still fits below
    // 2147483647.
    std::stringstream fits(stored("0 0 0", "1023 1023 2046"), std::ios::in | std::ios::out | std::ios::binary);
    largest.serialize(&fits, true, false);
    EXPECT_FALSE(fits.fail());
    EXPECT_EQ(largest.getNumberOfBlocks(), 1024 * 1024 * 2047);

    GeoBlocksGrid swapped;
    swapped.setSerialMode(GEO_SERIAL_TEXT);
    swapped.setStream(stored("4 0 0", "0 2 0"));
    EXPECT_EQ(swapped.getXNumberOfBlocks(), 5);
    EXPECT_EQ(swapped.getYNumberOfBlocks(), 3);
    EXPECT_EQ(swapped.getNumberOfBlocks(), 15);
    EXPECT_TRUE(swapped.isValid());
}

// Coordinates far beyond what a 32-bit index holds (or not a number) have no
// block: index 0 and the answer false, never a wrapped index. Extents that far
// give grid indices at the ends of the range.
TEST(GeoBlocksGrid, farCoordinatesGiveIndicesAtTheEndsOfTheRange)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 5, 5, 5);
    std::int32_t i = -1, j = -1, k = -1;
    // Unlike a point just outside the grid, which still gets its nearest block, these coordinates
    // give no index at all and are not pulled to the first or last block.
    EXPECT_FALSE(grid.getBlockIndex(1e300, std::nan(""), -1e300, &i, &j, &k));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 0);
    EXPECT_EQ(k, 0);

    grid.setGridB(1, 1, 1, 0, 0, 0, -1e12, 0, 0, 1e12, std::nan(""), 0);
    EXPECT_LT(grid.getXMinGridIndex(), -(1 << 30));
    EXPECT_GT(grid.getXMaxGridIndex(), 1 << 30);
    // A maximum that is not a number does not count as above the minimum, so Y ends up with a
    // single block, as with a maximum below the minimum.
    EXPECT_EQ(grid.getYNumberOfBlocks(), 1);
    // X alone spans more than 2^31 indices, so the block count cannot be held even though Y has
    // only one block.
    EXPECT_FALSE(grid.isValid());
}
