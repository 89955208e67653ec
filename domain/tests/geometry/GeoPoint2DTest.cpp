// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPoint2D.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(GeoPoint2DTest, DistancesAndSegmentHelpers)
{
    EXPECT_DOUBLE_EQ(GeoPoint2D::distance(0, 0, 3, 4), 5.0);
    EXPECT_DOUBLE_EQ(GeoPoint2D(1, 1).distance(GeoPoint2D(4, 5)), 5.0);
    EXPECT_DOUBLE_EQ(GeoPoint2D::distance(GeoPoint2D(-1, -1), GeoPoint2D(-4, -5)), 5.0);
    EXPECT_DOUBLE_EQ(GeoPoint2D::segmentDistance(0, 0, 10, 0, 5, 3), 3.0);
    // The nearest point is the end (10, 0), not the foot on the extended line: the offsets 3 and 4
    // give 5, where the endless line would give 4.
    EXPECT_DOUBLE_EQ(GeoPoint2D::segmentDistance(0, 0, 10, 0, 13, 4), 5.0);  // beyond the end
}

TEST(GeoPoint2DTest, SegmentIntersection)
{
    struct Case {
        const char* name;
        // The first four numbers are the ends of one segment, the last four those of the other. x
        // and y are compared when hits is true.
        double s[8];
        bool hits;
        double x, y;
    } cases[] = {
        {"crossing", {0, 0, 10, 10, 0, 10, 10, 0}, true, 5, 5},
        {"parallel", {0, 0, 10, 0, 0, 1, 10, 1}, false, 0, 0},
        {"disjoint", {0, 0, 1, 1, 5, 0, 6, -1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The result is a new point that the caller owns, or null when there is no intersection;
        // unique_ptr covers both.
        std::unique_ptr<GeoPoint2D> p(
            GeoPoint2D::segmentIntersect(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7]));
        ASSERT_EQ(p != nullptr, c.hits) << c.name;
        if (p) {
            EXPECT_NEAR(p->getX(), c.x, 1e-12) << c.name;
            EXPECT_NEAR(p->getY(), c.y, 1e-12) << c.name;
        }
    }
}

TEST(GeoPoint2DTest, PointIntersectIsAPickTestNearAPoint)
{
    // The last argument sets how far the diagonals around the picked point reach. They cross the
    // segment to the side of x = 5, because the point lies 0.5 above it, so just y is checked.
    std::unique_ptr<GeoPoint2D> near(GeoPoint2D::pointIntersect(0, 0, 10, 0, 5, 0.5, 1));
    ASSERT_NE(near, nullptr);
    EXPECT_NEAR(near->getY(), 0.0, 1e-12);
    // At a height of 3 a reach of 1 does not get down to the segment.
    EXPECT_EQ(GeoPoint2D::pointIntersect(0, 0, 10, 0, 5, 3, 1), nullptr);
    // With d = 0 the diagonals shrink to the point itself.
    std::unique_ptr<GeoPoint2D> on(GeoPoint2D::pointIntersect(0, 0, 10, 0, 5, 0, 0));
    ASSERT_NE(on, nullptr);
    EXPECT_NEAR(on->getX(), 5.0, 1e-12);
    EXPECT_EQ(GeoPoint2D::pointIntersect(0, 0, 10, 0, 5, 0.1, 0), nullptr);
}

TEST(GeoPoint2DTest, SwapFlagExchangesCoordinatesForOneSerialisation)
{
    GeoPoint2D p(1.5, 2.5);
    p.setSerialMode(GEO_SERIAL_TAGGED);
    const std::string plain = "<GeoPoint2D>\n<xCoord>\n1.5\n</xCoord>\n<yCoord>\n2.5\n</yCoord>\n</GeoPoint2D>\n";
    EXPECT_EQ(p.getStream(), plain);
    p.setSwapXY(true);
    // The values change places while the tags stay where they are, so x is written as 2.5.
    EXPECT_EQ(p.getStream(), "<GeoPoint2D>\n<xCoord>\n2.5\n</xCoord>\n<yCoord>\n1.5\n</yCoord>\n</GeoPoint2D>\n");
    // Writing once clears the flag, so it has to be set again before each stream that needs the
    // exchange.
    EXPECT_FALSE(p.getSwapXY());
    EXPECT_EQ(p.getStream(), plain);

    GeoPoint2D back;
    back.setSerialMode(GEO_SERIAL_TAGGED);
    // Set before setStream, since the flag acts during the reading: the stored x of 1.5 ends up in
    // y.
    back.setSwapXY(true);  // reading with the flag exchanges too
    back.setStream(plain);
    EXPECT_EQ(back.getX(), 2.5);
    EXPECT_EQ(back.getY(), 1.5);
}

TEST(GeoPoint2DTest, CopyStartsInModeZeroAssignmentTakesTheMode)
{
    GeoPoint2D source(3, 4);
    source.setSerialMode(GEO_SERIAL_TEXT);
    source.setSwapXY(true);
    GeoPoint2D copy(source);
    // The copy takes the coordinates but neither the mode nor the pending swap.
    EXPECT_EQ(copy.getSerialMode(), GEO_SERIAL_BINARY);
    EXPECT_FALSE(copy.getSwapXY());
    EXPECT_EQ(copy.getX(), 3);
    GeoPoint2D assigned;
    // Assignment takes both over, so the target's next stream is written as text with its
    // coordinates exchanged.
    assigned = source;
    EXPECT_EQ(assigned.getSerialMode(), GEO_SERIAL_TEXT);
    EXPECT_TRUE(assigned.getSwapXY());
    EXPECT_EQ(assigned.getY(), 4);
}

} // namespace
