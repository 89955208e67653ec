// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/BlockFixture.h"

#include "objects/Envelope.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Exercises three Envelope queries on small hand-built data: the plane its contours lie in, its
// block count and the removal of near-duplicate points. The first two need only the envelope's own
// fields, with contourCount kept in step with contours. The third takes its tolerance from the
// process-wide block model, so that test holds guards while it changes the sizes.
TEST(EnvelopeQueriesTest, contourPlaneComesFromSuccessivePointsOfTheFirstContour)
{
    struct Case {
        const char* what;
        Envelope::Contour contour;
        std::int32_t plane;
    } cases[] = {
        {"X drifting by 0.00009 a step",
         {{5.0, 0, 0}, {5.00009, 10, 0}, {5.00018, 10, 10}, {5.00027, 0, 10}, {5.00036, 0, 5}},
         1},
        {"constant Y", {{0, 7, 0}, {10, 7, 0}, {10, 7, 10}}, 2},
        {"plan", {{0, 0, 3}, {10, 0, 3}, {10, 10, 3}}, 0},
        {"X changing by 0.0001 a step", {{5.0, 0, 0}, {5.0001, 10, 0}, {5.0002, 10, 10}}, 0},
        {"one point", {{1, 2, 3}}, 1},
    };
    for (const Case& c : cases) {
        Envelope e;
        e.contours = {c.contour, {{0, 0, 0}, {9, 9, 9}}};
        e.contourCount = 2;
        // No case expects 7, so the check on the field below proves that the call stored its
        // result as well as returning it.
        e.contourPlane = 7;
        EXPECT_EQ(e.ComputeContourPlane(), c.plane) << c.what;
        EXPECT_EQ(e.contourPlane, c.plane) << c.what;
    }
    Envelope none;
    EXPECT_THROW(none.ComputeContourPlane(), std::out_of_range);
}

TEST(EnvelopeQueriesTest, blocksAreCountedFromTheBenchRunsOfContoursElseFromTheBlockRuns)
{
    Envelope e;
    e.benchRuns = {{{1, 3, 7, 7}, {}}, {{0, 9}}};  // 3 + 1 + 10
    e.blockRuns = {{{0, 99}}};                      // 100
    EXPECT_EQ(e.CountBlocks(), 100);
    e.contours = {{{0, 0, 0}}};
    e.contourCount = 1;
    EXPECT_EQ(e.CountBlocks(), 14);
    // The run list becomes 0, 9, 12: a start without an end, which throws rather than being
    // counted.
    e.benchRuns[1][0].push_back(12);
    EXPECT_THROW(e.CountBlocks(), std::out_of_range);
}

TEST(EnvelopeQueriesTest, nearDuplicatesGoWithinAHundredthOfTheSmallestBlockSize)
{
    ProcessWideGuard guard;
    ProcessBlockModelGuard model;
    BlockModel& m = theBlockModel();
    m.blockSizeX = 10.0;
    m.blockSizeY = 10.0;
    // The sign is ignored: 5 is the smallest size.
    m.blockSizeZ = -5.0; // tolerance 0.05
    Envelope e;
    e.contours = {
        {{0, 0, 0}, {0.02, 0.02, 0}, {10, 0, 0}, {10, 0.03, 0.01}, {10, 10, 0}, {10.05, 10, 0}, {0, 0.04, 0}},
        {{3, 3, 3}, {3, 3, 3}},
    };
    e.contourCount = 2;
    // Two points go from the first contour and one from the second.
    EXPECT_EQ(e.RemoveDuplicatePoints(), 3);
    // 0.04 from its predecessor goes, exactly 0.05 stays; the closing edge
    // back to the first point is not looked at.
    EXPECT_EQ(e.contours[0],
              (Envelope::Contour{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10.05, 10, 0}, {0, 0.04, 0}}));
    EXPECT_EQ(e.contours[1], (Envelope::Contour{{3, 3, 3}}));
}
