// SPDX-License-Identifier: GPL-3.0-or-later
// Closed outlines offset in their plane, and the crossing of two lines.
#include "objects/ContourExpansion.h"

#include "../model/BlockFixture.h"

#include "model/BlockModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 10 m blocks: a crossing within 0.001 of an end is at the end, edges
// shorter than 5 are merged.
class ContourExpansionTest : public ::testing::Test {
protected:
    // theBlockModel() hands out one model for the whole process, so the size set here reaches the
    // functions under test without being passed to them.
    void SetUp() override
    {
        BlockModel& m = theBlockModel();
        // The expected results below rest on this size: the edge from (20, 0) to (20, 1) is merged
        // since 1 is under 5, while the figure eight's edges of exactly 5 stay. Another size would
        // move both tolerances and change which points survive.
        m.blockSizeX = m.blockSizeY = m.blockSizeZ = 10.0;
    }
    // As a member it is constructed before SetUp changes the block sizes and destroyed after the
    // test body has ended.
    ProcessBlockModelGuard model;
};

// Points are compared index by index, so a right outline that starts at another vertex or runs the
// other way fails.
void expectOutline(const std::vector<DPoint3D>& got, const std::vector<DPoint3D>& want)
{
    // The size check must come first, since the loop indexes want by got's length. A failed ASSERT
    // leaves only this helper; the calling test goes on with its next case.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4) << "point " << i;
    }
}

TEST_F(ContourExpansionTest, IntersectLines2DTellsHowTheSegmentsMeet)
{
    // a-b is the first segment and c-d the second. The codes pinned are 4 for a crossing inside
    // both, 3 at an end of the second, 2 at an end of the first, 0 when the lines cross outside a
    // segment, and -1 for parallels. The elevation of the result is the first segment's: 7, not 1,
    // in the first case. With code 0 the crossing is still given, and parallels give point a.
    struct Case {
        const char* what;
        FPoint3D a, b, c, d;
        std::int32_t code;
        FPoint3D out;
    } cases[] = {
        {"proper crossing", {0, 0, 7}, {10, 0, 7}, {5, -5, 1}, {5, 5, 1}, 4, {5, 0, 7}},
        {"beyond the second segment", {0, 0, 7}, {10, 0, 7}, {5, -5, 1}, {5, -1, 1}, 0, {5, 0, 7}},
        {"beyond the first segment", {0, 0, 0}, {4, 0, 0}, {5, -5, 0}, {5, 5, 0}, 0, {5, 0, 0}},
        {"parallel", {0, 0, 3}, {10, 0, 3}, {0, 1, 0}, {10, 1, 0}, -1, {0, 0, 3}},
        {"shared end: the second segment's is tested first", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, 3,
         {10, 0, 0}},
        {"at an end of the first segment only", {0, 0, 0}, {5, 0, 0}, {5, -5, 0}, {5, 5, 0}, 2, {5, 0, 0}},
        {"mine coordinates keep their digits", {500000, 7000000, 0}, {500010, 7000000, 0}, {500005, 6999995, 0},
         {500005, 7000005, 0}, 4, {500005, 7000000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with 9s, which no case expects, so that an output left unwritten shows up even
        // with the codes 0 and -1.
        FPoint3D out{9, 9, 9};
        EXPECT_EQ(IntersectLines2D(c.a, c.b, c.c, c.d, out), c.code);
        // The comparison allows 4 steps of a float. Near 500000 a step is 1/32, so x may be off by
        // 0.125; near 7000000 it is 0.5, so y may be off by 2.
        EXPECT_FLOAT_EQ(out.x, c.out.x);
        EXPECT_FLOAT_EQ(out.y, c.out.y);
        EXPECT_FLOAT_EQ(out.z, c.out.z);
    }
}

TEST_F(ContourExpansionTest, ExpandContourOffsetsEveryPlaneAnticlockwise)
{
    using P = std::vector<DPoint3D>;
    // A positive distance moves the edges outwards: by 1, the sides y = 0 and x = 0 go to y = -1
    // and x = -1 and meet at (-1, -1). Type 0 works in plan, 1 at constant X, 2 at constant Y. An
    // outline given clockwise comes back in reverse order, so its last point (10, 0) leads the
    // result as (11, -1). The east-west square keeps its order, being anticlockwise in (-x, z).
    struct Case {
        const char* what;
        double distance;
        std::int32_t type;
        P outline;
        P expected;
    } cases[] = {
        {"plan square by 1", 1.0, 0, {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}},
         {{-1, -1, 5}, {11, -1, 5}, {11, 11, 5}, {-1, 11, 5}}},
        {"the same square clockwise comes back anticlockwise", 1.0, 0,
         {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, {{11, -1, 0}, {11, 11, 0}, {-1, 11, 0}, {-1, -1, 0}}},
        {"contracted by 1", -1.0, 0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
         {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}}},
        {"collinear vertex moves by its offset", 1.0, 0, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
         {{-1, -1, 0}, {5, -1, 0}, {11, -1, 0}, {11, 11, 0}, {-1, 11, 0}}},
        // North-south square at X 50 in (y, z); east-west at Y 20 in (-x, z).
        {"north-south square", 1.0, 1, {{50, 0, 0}, {50, 10, 0}, {50, 10, 10}, {50, 0, 10}},
         {{50, -1, -1}, {50, 11, -1}, {50, 11, 11}, {50, -1, 11}}},
        {"east-west square", 1.0, 2, {{0, 20, 0}, {0, 20, 10}, {10, 20, 10}, {10, 20, 0}},
         {{-1, 20, -1}, {-1, 20, 11}, {11, 20, 11}, {11, 20, -1}}},
    };
    // Taken by non-const reference because ExpandContour writes its result over the outline it is
    // given.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExpandContour(c.distance, c.type, c.outline), 1);
        expectOutline(c.outline, c.expected);
    }
}

TEST_F(ContourExpansionTest, ExpandContourRefusesDegenerateAndInsideOutResults)
{
    using P = std::vector<DPoint3D>;
    const P square{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // The sign of the area can't reveal these results. By -15 the 22 by 20 rectangle becomes (15,
    // 15), (7, 15), (7, 5), (15, 5): both sides have turned over, so it still runs anticlockwise
    // with an area of 80. Its sides of 8 and 10 are also too long to be merged away, unlike the
    // sides of 2 that the square has left after -6.
    struct Case {
        const char* what;
        double distance;
        P outline;
    } cases[] = {
        {"two points", 1.0, {{0, 0, 0}, {10, 0, 0}}},
        {"contracted past its size", -6.0, square},
        {"contracted to a point", -5.0, square},
        {"a rectangle contracted past its size both ways", -15.0,
         {{0, 0, 0}, {22, 0, 0}, {22, 20, 0}, {0, 20, 0}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied before the call, as the outline is passed to be changed in place; a refusal
        // returns 0 and must leave every point as it was.
        const P before = c.outline;
        EXPECT_EQ(ExpandContour(c.distance, 0, c.outline), 0);
        expectOutline(c.outline, before);
    }
}

TEST_F(ContourExpansionTest, CleaningCutsLoopsAtTheirCrossingAndMergesShortEdges)
{
    // A figure eight: the bottom edge (0, 0)-(20, 0) is crossed at (15, 0)
    // by the edge down from (15, 5); the loop (20, 0), (20, 5), (15, 5)
    // goes and the crossing joins the part before to the part after.
    std::vector<FPoint3D> eight{{0, 0, 0}, {20, 0, 0}, {20, 5, 0}, {15, 5, 0}, {15, -5, 0}, {0, -5, 0}};
    // The offsets keep pace with the points when recomputed.
    std::vector<FPoint3D> offsets(eight.size());
    int recomputed = 0;
    // Goes in as the number of points and comes back as the number left: 6 - 3 for the loop + 1
    // for the crossing = 4.
    std::int32_t n = static_cast<std::int32_t>(eight.size());
    EXPECT_EQ(CleanOffsetOutline([&](const FPoint3D*, FPoint3D*, std::int32_t) { ++recomputed; }, eight.data(),
                                 offsets.data(), n),
              2);
    // Has to stop the test on a wrong count, because n bounds the loop that indexes the four
    // points of kept.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(recomputed, 2);
    const std::vector<FPoint3D> kept{{0, 0, 0}, {15, 0, 0}, {15, -5, 0}, {0, -5, 0}};
    // Only the first n entries count. The function gets bare pointers and can't shrink the vector,
    // which still holds six elements.
    for (std::int32_t i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(eight[static_cast<std::size_t>(i)].x, kept[static_cast<std::size_t>(i)].x) << i;
        EXPECT_FLOAT_EQ(eight[static_cast<std::size_t>(i)].y, kept[static_cast<std::size_t>(i)].y) << i;
    }

    struct Case {
        const char* what;
        std::vector<FPoint3D> points;
        std::vector<FPoint3D> expected;
    } cases[] = {
        // The 2-long edge (20, 0)-(22, 2): its neighbours' lines cross at
        // (22, 0), outside the edge from (22, 2) upwards: the crossing.
        {"short edge at a bevel", {{0, 0, 0}, {20, 0, 0}, {22, 2, 0}, {22, 20, 0}, {0, 20, 0}},
         {{0, 0, 0}, {22, 0, 0}, {22, 20, 0}, {0, 20, 0}}},
        // Neighbours that run parallel: the midpoint.
        {"short edge between parallel sides", {{0, 0, 0}, {20, 0, 0}, {20, 1, 0}, {0, 1, 0}, {0, -30, 0}},
         {{0, 0, 0}, {20, 0.5f, 0}, {0, 1, 0}, {0, -30, 0}}},
    };
    // The points are edited in place, hence the non-const reference. In both cases one point takes
    // the place of the short edge's two, so five become four.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FPoint3D> o(c.points.size());
        std::int32_t m = static_cast<std::int32_t>(c.points.size());
        // An empty callback is passed here: merging has to work when there is nothing to recompute
        // the offsets with.
        EXPECT_EQ(CleanOffsetOutline({}, c.points.data(), o.data(), m), 1);
        ASSERT_EQ(m, static_cast<std::int32_t>(c.expected.size()));
        for (std::int32_t i = 0; i < m; ++i) {
            EXPECT_NEAR(c.points[static_cast<std::size_t>(i)].x, c.expected[static_cast<std::size_t>(i)].x, 1e-4) << i;
            EXPECT_NEAR(c.points[static_cast<std::size_t>(i)].y, c.expected[static_cast<std::size_t>(i)].y, 1e-4) << i;
        }
    }
}

} // namespace
