// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/PolygonRampHelper.h"

#include "domain/geometry/GeoPolygon.h"
#include "PolygonTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace polygontest;

namespace {

// The horizontal reach of a face 10 high at 55 degrees, about 7.002. The tests use it as the
// offset of an edge that no sector covers.
const double kDefaultOffset = 10.0 / std::tan(55.0 * 3.14159265358979323846 / 180.0);

// A square of side 200 whose bottom edge carries a start marker at x = 100
// and an end marker at x = 110.
GeoPolygon markedSquare(bool endMarker = true)
{
    // A marker is an ordinary control point whose z holds a special value, so it takes part in the
    // outline like the other corners.
    std::vector<Corner> corners{{0, 0, 0}, {100, 0, PolygonRampHelper::kStartMarker}};
    if (endMarker)
        corners.push_back({110, 0, PolygonRampHelper::kEndMarker});
    corners.insert(corners.end(), {{200, 0, 0}, {200, 200, 0}, {0, 200, 0}});
    return makePolygon(corners);
}

// Compares z exactly, without tolerance. That suits markers and numbering, which are set as fixed
// values and not calculated.
long countZ(const GeoPolygon& polygon, double z)
{
    long count = 0;
    for (const auto& p : pointsOf(polygon))
        count += p[2] == z ? 1 : 0;
    return count;
}

} // namespace

TEST(PolygonRampHelperTest, edgeAzimuthByDirection)
{
    struct Case
    {
        double x2, y2, azimuth;
    };
    // The edge along +x gives 360 and not 0, and +y gives 270. The sector test below depends on
    // these two values for its first and second edge.
    const Case cases[] = {{1, 0, 360}, {0, 1, 270}, {-1, 0, 90}, {0, -1, 180}, {1, 1, 315}, {-1, -1, 135}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PolygonRampHelper::edgeAzimuth(0, 0, c.x2, c.y2), c.azimuth) << c.x2 << " " << c.y2;
}

TEST(PolygonRampHelperTest, edgeOffsetsFollowTheSectors)
{
    const GeoPolygon polygon = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    PolygonRampHelper helper;
    std::vector<double> offsets = helper.edgeOffsets(polygon);
    ASSERT_EQ(offsets.size(), 4u);
    // No sectors are set yet, so the default angle and height apply to all four edges: 10 / tan(55
    // degrees) = 7.002.
    for (double offset : offsets)
        EXPECT_NEAR(offset, 7.0, 0.01);

    // The edge along +x (azimuth 360) falls in both sectors: the later wins.
    helper.sectorFrom = {300, 350};
    // The upper bound of 361 keeps an azimuth of 360 inside the sector.
    helper.sectorTo = {361, 361};
    helper.sectorFaceAngle = {60, 45};
    offsets = helper.edgeOffsets(polygon);
    // The second sector's 45 degrees give 10 / tan(45 degrees) = 10; the first sector's 60 degrees
    // would have given about 5.77.
    EXPECT_NEAR(offsets[0], 10.0, 1e-12);
    // 270 lies below both sectors, so this edge falls back to the default angle.
    EXPECT_NEAR(offsets[1], kDefaultOffset, 1e-12); // along +y, 270
}

TEST(PolygonRampHelperTest, markersAndTheRampDirection)
{
    GeoPolygon polygon = markedSquare();
    PolygonRampHelper helper;
    long start = -1, end = -1, neighbour = -1;
    ASSERT_TRUE(PolygonRampHelper::findMarkers(polygon, &start, &end));
    EXPECT_EQ(pointsOf(polygon)[static_cast<std::size_t>(start)][0], 100);
    EXPECT_EQ(pointsOf(polygon)[static_cast<std::size_t>(end)][0], 110);

    // Besides the indices, this call sets walkDirection in the helper, which the direction vector
    // below depends on.
    ASSERT_TRUE(helper.locateRampStart(polygon, &start, &end, &neighbour));
    EXPECT_EQ(pointsOf(polygon)[static_cast<std::size_t>(neighbour)][0], 0); // away from the end marker
    EXPECT_FALSE(helper.walkDirection);

    // Without grade the ramp runs along the edge's unit normal.
    helper.rampGrade = 0;
    double dx = 0, dy = 0;
    // The edge runs along +x, so its unit normals are (0, 1) and (0, -1). walkDirection chooses
    // between them, which is why the same edge is tried with both values.
    helper.rampDirectionVector(0, 0, 10, 0, 1.4, &dx, &dy, false);
    EXPECT_NEAR(dx, 0, 1e-12);
    EXPECT_NEAR(dy, 1, 1e-12);
    helper.walkDirection = true;
    helper.rampDirectionVector(0, 0, 10, 0, 1.4, &dx, &dy, false);
    EXPECT_NEAR(dy, -1, 1e-12);

    GeoPolygon startOnly = markedSquare(false);
    // One marker is not enough: finding, locating and placing all have to report failure.
    EXPECT_FALSE(PolygonRampHelper::findMarkers(startOnly, &start, &end));
    EXPECT_FALSE(helper.locateRampStart(startOnly, &start, &end, &neighbour));
    EXPECT_FALSE(helper.placeRampEndMarker(startOnly));

    // (50, -3) lies below the bottom edge, so the marker lands at the nearest point of the
    // outline, (50, 0), next to the one already at x = 100.
    PolygonRampHelper::insertMarkerAtNearest(startOnly, 50, -3);
    EXPECT_EQ(countZ(startOnly, PolygonRampHelper::kStartMarker), 2);
    EXPECT_GE(startOnly.isControlPoint(50, 0, 1e-12), 0);
}

TEST(PolygonRampHelperTest, expansionMovesEveryEdgeBy59SixtiethsOfItsOffset)
{
    const GeoPolygon polygon = square(0, 0, 100);
    PolygonRampHelper helper;
    bool failed = true;
    // The list holds new polygons that the caller must delete; own takes them over.
    auto steps = own(helper.expandInSteps(polygon, 60, &failed));
    EXPECT_FALSE(failed);
    ASSERT_EQ(steps.size(), 1u);
    const GeoPolygon& expanded = *steps.back();
    EXPECT_TRUE(expanded.isClosed());
    ASSERT_EQ(expanded.getControlPointsCount(), 4);
    // With 60 steps the outline ends one step short of the full offset: 59/60 * 7.002 is about
    // 6.886 on each side, so the square grows from 100 to about 113.77.
    const double moved = 59.0 / 60.0 * kDefaultOffset;
    double xmin, xmax, ymin, ymax;
    expanded.getBox(&xmin, &xmax, &ymin, &ymax);
    EXPECT_NEAR(xmin, -moved, 1e-9);
    EXPECT_NEAR(xmax, 100 + moved, 1e-9);
    EXPECT_NEAR(ymin, -moved, 1e-9);
    EXPECT_NEAR(ymax, 100 + moved, 1e-9);
    EXPECT_NEAR(expanded.area2D(), (100 + 2 * moved) * (100 + 2 * moved), 1e-6); // still a square

    // The operation runs the same through its grid of retries.
    GeoPolygon source = square(0, 0, 100);
    // Empty sector lists leave the default angle in force, and the height of 10 gives the same
    // offset as the direct call.
    auto result = own(source.operationEXPAND({}, {}, {}, 10));
    ASSERT_FALSE(result.empty());
    EXPECT_NEAR(result.back()->area2D(), expanded.area2D(), 1e-6);
    EXPECT_EQ(source.rampHelper.cleaningFactor, 2);

    // A polygon of two points cannot be expanded.
    bool twoFailed = false;
    auto none = own(helper.expandInSteps(makePolygon({{0, 0}, {1, 0}}, false), 20, &twoFailed));
    EXPECT_TRUE(twoFailed);
}

TEST(PolygonRampHelperTest, rampNeedsBothMarkers)
{
    // No start marker: nothing is done to the points.
    GeoPolygon plain = makePolygon({{0, 0, 5}, {100, 0, 6}, {100, 100, 7}, {0, 100, 8}});
    // The points are copied first because the operation works on the polygon itself and could
    // change it even when it returns nothing.
    const auto before = pointsOf(plain);
    EXPECT_TRUE(plain.operationRAMP({}, {}, {}, 10, 15, 100, true).empty());
    EXPECT_EQ(pointsOf(plain), before);

    // A start marker without an end marker: every run fails.
    GeoPolygon startOnly = markedSquare(false);
    EXPECT_TRUE(startOnly.operationRAMP({}, {}, {}, 10, 15, 100, true).empty());

    // A ramp without run has no grade.
    GeoPolygon noRun = markedSquare();
    EXPECT_TRUE(noRun.operationRAMP({}, {}, {}, 10, 15, 0, true).empty());
}

TEST(PolygonRampHelperTest, rampGivesMeshLinesCentreLineAndTheNotchedOutline)
{
    for (bool direction : {true, false}) {
        SCOPED_TRACE(direction);
        GeoPolygon polygon = markedSquare();
        // The numbers are a height of 10, a ramp width of 15 and a run of 100, so the grade is 10
        // / 100 = 0.1.
        auto result = own(polygon.operationRAMP({}, {}, {}, 10, 15, 100, direction));
        // The order of the result is fixed: mesh lines first, the centre line last but one, the
        // notched outline last. The indexing below needs at least three entries.
        ASSERT_GE(result.size(), 3u);
        EXPECT_EQ(polygon.rampHelper.rampGrade, 0.1);

        // The crest's own points were numbered and its end marker moved to
        // the ramp width from the start marker.
        EXPECT_EQ(countZ(polygon, 0) + countZ(polygon, 1) + countZ(polygon, 2) + countZ(polygon, 3), 4);
        long start = -1, end = -1;
        ASSERT_TRUE(PolygonRampHelper::findMarkers(polygon, &start, &end));
        const auto points = pointsOf(polygon);
        // The markers were 10 apart in the source; the operation has moved the end marker to the
        // width of 15.
        EXPECT_NEAR(std::hypot(points[static_cast<std::size_t>(start)][0] - points[static_cast<std::size_t>(end)][0],
                               points[static_cast<std::size_t>(start)][1] - points[static_cast<std::size_t>(end)][1]),
                    15, 1e-9);

        // Adding 2 to i keeps the bound free of unsigned subtraction while leaving out the centre
        // line and the outline.
        for (std::size_t i = 0; i + 2 < result.size(); ++i) {
            EXPECT_TRUE(result[i]->isPolyline());
            EXPECT_EQ(result[i]->getControlPointsCount(), 2);
        }
        const GeoPolygon& centre = *result[result.size() - 2];
        EXPECT_TRUE(centre.isPolyline());
        EXPECT_GE(centre.getControlPointsCount(), 2);
        // The run along the centre line is 100; the tolerance of 0.2 leaves room for a line built
        // in pieces.
        EXPECT_NEAR(centre.perimeter() / 2, 100, 0.2); // an open line walked out and back

        const GeoPolygon& notched = *result.back();
        EXPECT_TRUE(notched.isClosed());
        EXPECT_EQ(countZ(notched, PolygonRampHelper::kStartMarker), 1);
        EXPECT_EQ(countZ(notched, PolygonRampHelper::kEndMarker), 1);
        // The ramp must have added points beyond the four corners of the square.
        EXPECT_GT(notched.getControlPointsCount(), 4);
    }
}
