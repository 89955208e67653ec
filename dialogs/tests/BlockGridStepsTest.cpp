// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BlockGridSteps.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Tests the arithmetic that ties a block grid's coordinates to its 1-based block indices on three
// axes, of which only Z can run downward, by a negative size. Tables feed one row at a time
// through a fresh grid, while one test carries a single grid through a chain of field edits, so
// its steps depend on their order. The rest covers opening the page, zero and tiny sizes, and the
// texts that refuse bad settings.
struct AxisCase {
    const char* name;
    int axis;
    double origin, size, start, end;
    std::int32_t startIndex, endIndex;
};

BlockGridSteps gridWith(const AxisCase& c)
{
    BlockGridSteps grid;
    grid.size = {1.0, 1.0, 1.0};
    const auto a = static_cast<std::size_t>(c.axis);
    grid.origin[a] = c.origin;
    grid.size[a] = c.size;
    grid.start[a] = c.start;
    grid.end[a] = c.end;
    return grid;
}

} // namespace

TEST(BlockGridSteps, IndicesFromCoordinatesFollowTheSignOfTheSize)
{
    // An index is the distance from the origin in blocks, rounded up, plus 1: 1095 from 1000 by 10
    // is 9.5, so 10, so index 11. Downward, distance and size are both negative, and 480 from 500
    // by -10 is 2, so index 3. An end that falls before its start takes the start's index, as 20
    // against 50 gives 6 for both.
    const AxisCase cases[] = {
        {"X rounds up", BlockGridSteps::X, 1000, 10, 1000, 1095, 1, 11},
        {"Y rounds up", BlockGridSteps::Y, 100, 10, 100, 141, 1, 6},
        {"Z upward below zero as X", BlockGridSteps::Z, -100, 10, -85, -85, 3, 3},
        {"Z upward above zero", BlockGridSteps::Z, 100, 10, 115, 131, 3, 5},
        {"Z downward rounds down", BlockGridSteps::Z, 500, -10, 480, 480, 3, 3},
        {"Z downward extents", BlockGridSteps::Z, 500, -15, 500, 350, 1, 11},
        {"end below start raised", BlockGridSteps::X, 0, 10, 50, 20, 6, 6},
        {"downward end above start lowered", BlockGridSteps::Z, 500, -10, 480, 495, 3, 3},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        BlockGridSteps grid = gridWith(c);
        grid.indicesFromCoordinates();
        const auto a = static_cast<std::size_t>(c.axis);
        EXPECT_EQ(grid.startIndex[a], c.startIndex);
        EXPECT_EQ(grid.endIndex[a], c.endIndex);
        EXPECT_EQ(grid.downward(c.axis), c.axis == BlockGridSteps::Z && c.size < 0);
    }
}

TEST(BlockGridSteps, LeavingFieldsClampsAndSnapsToBlockCentres)
{
    BlockGridSteps grid;
    grid.size = {10, 10, -10};
    grid.origin = {100, 100, 500};
    grid.start = {95, 120, 520};
    grid.end = {95, 120, 430};

    // Origin X: the start (and the end, below too) move to the origin.
    grid.originLeft(BlockGridSteps::X);
    EXPECT_EQ(grid.start[0], 100);
    EXPECT_EQ(grid.end[0], 100);
    EXPECT_EQ(grid.startIndex[0], 1);
    // Downward Z: a start above the origin comes down to it; the end below stays.
    grid.originLeft(BlockGridSteps::Z);
    EXPECT_EQ(grid.start[2], 500);
    EXPECT_EQ(grid.end[2], 430);
    EXPECT_EQ(grid.endIndex[2], 8);

    // 141 is 4.1 blocks from 100, which rounds up to 5 and gives index 6; the coordinate then
    // snaps to 100 + 5 * 10 = 150. The Z end of 430 already lies on a block and keeps its value.
    grid.end[0] = 141;
    grid.coordinateLeft();
    EXPECT_EQ(grid.endIndex[0], 6);
    EXPECT_EQ(grid.end[0], 150);
    EXPECT_EQ(grid.end[2], 430);

    // Indices work the other way: start index 3 gives 100 + 2 * 10 = 120, and the end index of 2
    // is raised to 3, so both coordinates meet at 120.
    grid.startIndex[0] = 3;
    grid.endIndex[0] = 2;
    grid.indexLeft();
    EXPECT_EQ(grid.start[0], 120);
    EXPECT_EQ(grid.endIndex[0], 3);
    EXPECT_EQ(grid.end[0], 120);
}

TEST(BlockGridSteps, OpeningThePageClampsEveryAxisAndShowsCentres)
{
    BlockGridSteps grid;
    grid.size = {10, 10, 10};
    grid.origin = {100, 100, -100};
    // X and Z start before their origins and move onto them, index 1; Y at 104 is 0.4 blocks in,
    // rounds up to 1 and shows 110 with index 2.
    grid.start = {95, 104, -120};
    grid.end = {95, 104, -120};
    grid.startIndex = {7, 7, 7}; // stale: the opening recomputes them
    grid.pageOpened();
    EXPECT_EQ(grid.start, (std::array<double, 3>{100, 110, -100}));
    EXPECT_EQ(grid.startIndex, (std::array<std::int32_t, 3>{1, 2, 1}));
}

TEST(BlockGridSteps, AZeroSizeIsRefusedAndNeverDividedBy)
{
    for (int axis = BlockGridSteps::X; axis <= BlockGridSteps::Z; ++axis) {
        BlockGridSteps grid;
        grid.size = {10, 10, 10};
        grid.size[static_cast<std::size_t>(axis)] = 0.0;
        grid.start = {30, 30, 30};
        grid.end = {30, 30, 30};
        grid.pageOpened();
        // With no size to divide by, the index comes out as 1 although the start is 30.
        EXPECT_EQ(grid.startIndex[static_cast<std::size_t>(axis)], 1) << axis;
        EXPECT_EQ(grid.zeroSizeRefusal(), "Block Size must not be equal to Zero");
        EXPECT_EQ(grid.settingsRefusal(), "Block Size must not be equal to Zero");
    }
    BlockGridSteps huge;
    huge.size = {1e-30, 1, 1};
    // 1e10 / 1e-30 is 1e40 blocks, far beyond 32 bits; the index must stop at the largest value,
    // as converting such a double to an integer is undefined in C++.
    huge.end[0] = 1e10;
    huge.indicesFromCoordinates();
    EXPECT_EQ(huge.endIndex[0], std::numeric_limits<std::int32_t>::max());
}

TEST(BlockGridSteps, SettingsRefusals)
{
    struct Case {
        const char* name;
        double sizeZ, startX, startZ, endZ;
        std::int32_t endIndexY;
        std::string refusal;
    };
    const std::string upward = "The starting coordinates of the first block must be greater than the block model origin";
    const std::string downward = "The X,Y starting coordinates of the first block must be greater than the block "
                                 "model origin X,Y\nThe Z starting coordinate of the first block must be less "
                                 "than the block model origin Z";
    // The check takes coordinates and indices as they stand and does not derive one from the
    // other: an end of 50 with end index 1 passes. Each refused row breaks a single rule.
    const Case cases[] = {
        {"upward grid", 10, 0, 0, 50, 1, ""},
        {"downward grid", -10, 0, 0, -50, 1, ""},
        {"start X below origin", 10, -1, 0, 50, 1, upward},
        {"downward start X below origin", -10, -1, 0, -50, 1, downward},
        {"downward start Z above origin", -10, 0, 5, -50, 1, downward},
        {"upward end Z below start", 10, 0, 20, 10, 1, "The ending coordinates of the last block must not be less than the starting coordinates"},
        {"downward end Z above start", -10, 0, -20, -10, 1, "The Z ending coordinate of the last block must not be greater than the Z starting coordinate"},
        {"end index below start", 10, 0, 0, 50, 0, "The ending block indices must not be less than the starting block indices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockGridSteps grid;
        grid.size = {10, 10, c.sizeZ};
        grid.start = {c.startX, 0, c.startZ};
        grid.end = {50, 50, c.endZ};
        grid.endIndex = {1, c.endIndexY, 1};
        EXPECT_EQ(grid.settingsRefusal(), c.refusal);
    }
}
