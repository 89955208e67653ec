// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPolygon.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/CubicSpline.h"
#include "domain/geometry/GeoPoint3D.h"
#include "PolygonTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace polygontest;

namespace {

// Opens the protected walk along the outline to the tests.
class WalkingPolygon : public GeoPolygon
{
public:
    using GeoPolygon::getInterpolated;
    using GeoPolygon::getSegment;
};

bool hasPoint(const GeoPolygon& polygon, double x, double y)
{
    return polygon.isControlPoint(x, y, 1e-9) >= 0;
}

// End points of a two-point link.
std::array<double, 4> endsOf(const GeoPolygon& link)
{
    std::array<double, 4> ends{};
    link.getControlPoint(0, &ends[0], &ends[1], nullptr);
    link.getControlPoint(1, &ends[2], &ends[3], nullptr);
    return ends;
}

} // namespace

TEST(CubicSplineTest, straightKnotsGiveAStraightCurveWithTheAskedDivisions)
{
    CubicSpline spline(3);
    spline.setKnot(0, 0, 0);
    spline.setKnot(1, 10, 0);
    spline.setKnot(2, 20, 0);
    spline.generate();
    // Ten Jacobi iterations bring the tangents close to the chords.
    for (float t : spline.tangentsX())
        EXPECT_NEAR(t, 10.0f, 0.05f);
    const std::vector<tagPOINT> points = spline.draw(2.5);
    ASSERT_EQ(points.size(), 2u * (4 + 1)); // D = 10 / 2.5 per chord, plus its start
    for (const tagPOINT& p : points)
        EXPECT_EQ(p.y, 0);
    EXPECT_EQ(points[4].x, 10);
    EXPECT_EQ(points[9].x, 20);
    // A step larger than every chord: one division each; no step at all is
    // held to a finite number of divisions.
    EXPECT_EQ(spline.draw(1000).size(), 4u);
    EXPECT_LE(spline.draw(0).size(), 2u * (16 * 11 + 1));
}

TEST(GeoPolygonShapesTest, splinedSquarePassesThroughItsCornersAndCloses)
{
    GeoPolygon polygon = square(0, 0, 100);
    std::unique_ptr<GeoPolygon> splined(polygon.makeSplinedPolygon(10));
    ASSERT_TRUE(splined);
    EXPECT_TRUE(splined->isClosed());
    EXPECT_GT(splined->getControlPointsCount(), 20);
    for (const Corner& c : std::vector<Corner>{{0, 0}, {100, 0}, {100, 100}, {0, 100}})
        EXPECT_TRUE(hasPoint(*splined, c.x, c.y)) << c.x << " " << c.y;
    for (const auto& p : pointsOf(*splined)) {
        EXPECT_EQ(p[0], std::trunc(p[0]));
        EXPECT_EQ(p[2], 0);
    }

    // Fractions are truncated before the spline is built; a step larger
    // than every chord leaves the corners only.
    GeoPolygon fractional = makePolygon({{0.9, 0.2, 5}, {100.7, 0.1, 5}, {100.2, 100.9, 5}, {0.5, 100.5, 5}});
    std::unique_ptr<GeoPolygon> corners(fractional.makeSplinedPolygon(1000));
    EXPECT_EQ(corners->getControlPointsCount(), 4);
    for (const Corner& c : std::vector<Corner>{{0, 0}, {100, 0}, {100, 100}, {0, 100}})
        EXPECT_TRUE(hasPoint(*corners, c.x, c.y));

    // A polyline gives an open polyline.
    GeoPolygon line;
    line.isPolyline(true);
    line.addControlPoint(0, 0, 0);
    line.addControlPoint(50, 20, 0);
    line.addControlPoint(100, 0, 0);
    std::unique_ptr<GeoPolygon> curve(line.makeSplinedPolygon(5));
    EXPECT_TRUE(curve->isPolyline());
    EXPECT_FALSE(curve->isClosed());
    EXPECT_TRUE(hasPoint(*curve, 50, 20));

    // An outline that collapses to one whole-number point comes back as is.
    GeoPolygon small = makePolygon({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
    std::unique_ptr<GeoPolygon> same(small.makeSplinedPolygon(1));
    EXPECT_EQ(pointsOf(*same), pointsOf(small));
}

TEST(GeoPolygonShapesTest, vertexTagsAndTheLinksTheyMake)
{
    GeoPolygon polygon = makePolygon({{0, 0, 5}, {0, 10, -99999}, {10, 10, 7}}, false);
    polygon.tagsVertex();
    std::vector<double> zs;
    for (const auto& p : pointsOf(polygon))
        zs.push_back(p[2]);
    EXPECT_EQ(zs, (std::vector<double>{0, -99999, 1}));

    // Tag 1 occurs twice on the other outline: two entries for that point.
    GeoPolygon other = makePolygon({{0, 0, 1}, {1, 0, 0}, {2, 0, 1}}, false);
    EXPECT_EQ(polygon.meshWithTagsTo(&other), (std::vector<long>{1, -1, 0, 2}));
    EXPECT_EQ(polygon.meshWithTagsTo(nullptr), (std::vector<long>{-1, -1, -1}));
}

TEST(GeoPolygonShapesTest, walkAlongTheOutline)
{
    WalkingPolygon open;
    for (const Corner& c : std::vector<Corner>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        open.addControlPoint(c.x, c.y, 3);
    struct Case
    {
        long start;
        double distance;
        bool found;
        double x, y;
    };
    const Case cases[] = {
        {0, 0.25, true, 0.25, 0},   // on the first edge
        {0, 3.5, true, 0, 0.5},     // the step from the last point back to the first
        {0, 7.5, true, 0, 0.5},     // once more round the outline
        {0, 8.5, false, 0, 0},      // longer than the whole walk
        {3, 0.5, true, 0, 0.5},     // a start at the last point begins with the closing step
        {4, 0.5, false, 0, 0},      // a start past the last point
        {-1, 0.5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        std::unique_ptr<GeoPoint3D> p(open.getInterpolated(c.start, c.distance));
        ASSERT_EQ(p != nullptr, c.found);
        if (p) {
            EXPECT_DOUBLE_EQ(p->getX(), c.x);
            EXPECT_DOUBLE_EQ(p->getY(), c.y);
            EXPECT_EQ(p->getZ(), 0);
        }
    }

    long lo = 0, hi = 0;
    WalkingPolygon::getSegment({-1, 4, -1, -1, 6, -1}, 2, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    WalkingPolygon::getSegment({-1, 4, -1, -1, 6, -1}, 5, &lo, &hi);
    EXPECT_EQ(lo, 4); // round the end, hi comes out below lo and takes lo
    EXPECT_EQ(hi, 4);
    WalkingPolygon::getSegment({-1, -1}, 0, &lo, &hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);
}

TEST(GeoPolygonShapesTest, linksToAnotherOutline)
{
    // An inner square with a point in the middle of each side, linked by
    // its corners only to an outer square of twice the size.
    GeoPolygon inner = makePolygon({{0, 0, 0}, {5, 0, -1}, {10, 0, 1}, {10, 5, -1}, {10, 10, 2}, {5, 10, -1},
                                    {0, 10, 3}, {0, 5, -1}},
                                   false);
    GeoPolygon outer = makePolygon({{-5, -5, 0}, {15, -5, 1}, {15, 15, 2}, {-5, 15, 3}}, false);
    const std::vector<long> map = inner.meshWithTagsTo(&outer);
    EXPECT_EQ(map, (std::vector<long>{0, -1, 1, -1, 2, -1, 3, -1}));

    auto links = own(inner.getInterpolatedMesh(&outer, map));
    ASSERT_EQ(links.size(), 8u);
    for (const auto& link : links) {
        EXPECT_TRUE(link->isPolyline());
        EXPECT_EQ(link->getControlPointsCount(), 2);
    }
    EXPECT_EQ(endsOf(*links[0]), (std::array<double, 4>{0, 0, -5, -5}));
    // A middle point meets the middle of the outer side.
    const auto middle = endsOf(*links[1]);
    EXPECT_DOUBLE_EQ(middle[2], 5);
    EXPECT_DOUBLE_EQ(middle[3], -5);
    const auto last = endsOf(*links[7]);
    EXPECT_DOUBLE_EQ(last[2], -5);
    EXPECT_DOUBLE_EQ(last[3], 5);

    EXPECT_EQ(own(inner.getFixedMesh(&outer, map)).size(), 4u);
    EXPECT_TRUE(inner.getInterpolatedMesh(&outer, std::vector<long>(8, -1)).empty());
    EXPECT_TRUE(inner.autoMesh(&outer, 0).empty());
}

TEST(GeoPolygonShapesTest, joiningMergesNeighboursAndKeepsMissingElevation)
{
    GeoPolygon polygon = makePolygon({{0, 0, 1}, {0.1, 0, -99999}, {10, 0, 1}, {10, 10, 4}, {0, 10, 2}});
    polygon.setName("kept");
    EXPECT_EQ(polygon.neighboursJoining(0.5), 1);
    EXPECT_EQ(polygon.getControlPointsCount(), 4);
    EXPECT_TRUE(polygon.isClosed());
    EXPECT_STREQ(polygon.getName(), "kept");
    double z = 0;
    const long joined = polygon.isControlPoint(0.05, 0, 1e-12);
    ASSERT_GE(joined, 0);
    polygon.getControlPoint(joined, nullptr, nullptr, &z);
    EXPECT_EQ(z, -99999);

    // Two points with elevation: the higher Z.
    GeoPolygon both = makePolygon({{0, 0, 1}, {0.1, 0, 3}, {10, 0, 1}, {10, 10, 4}, {0, 10, 2}});
    both.neighboursJoining(0.5);
    both.getControlPoint(both.isControlPoint(0.05, 0, 1e-12), nullptr, nullptr, &z);
    EXPECT_EQ(z, 3);

    // An open polygon is left alone.
    GeoPolygon open = makePolygon({{0, 0, 1}, {0.1, 0, 1}, {10, 0, 1}}, false);
    EXPECT_EQ(open.neighboursJoining(0.5), 0);
    EXPECT_EQ(open.getControlPointsCount(), 3);
}

TEST(GeoPolygonShapesTest, splittingAnHourglassReturnsTheSmallerHalf)
{
    // A large lobe on the left, a small one on the right, a waist of 0.2.
    GeoPolygon polygon =
        makePolygon({{0, 0}, {10, 4.9}, {14, 2}, {14, 8}, {12, 5.1}, {8, 5.1}, {0, 10}});
    ASSERT_TRUE(polygon.isClosed());
    const double before = polygon.area2D();
    std::unique_ptr<GeoPolygon> part(polygon.neighboursSplitting(0.5));
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->isClosed());
    EXPECT_TRUE(polygon.isClosed());
    EXPECT_LT(part->area2D(), polygon.area2D());
    EXPECT_TRUE(hasPoint(polygon, 0, 0));
    EXPECT_TRUE(hasPoint(*part, 14, 8));
    EXPECT_TRUE(hasPoint(*part, 10, 5.1));
    EXPECT_NEAR(part->area2D() + polygon.area2D(), before, 1.0);
    // No neck narrower than 0.1 is left.
    EXPECT_EQ(polygon.neighboursSplitting(0.1), nullptr);
}

TEST(GeoPolygonShapesTest, uselessPointsGoUnlessTheyHaveNoElevation)
{
    GeoPolygon polygon =
        makePolygon({{0, 0, 1}, {5, 0.01, -99999}, {10, 0, 1}, {10, 5.01, 2}, {10, 10, 1}, {0, 10, 1}});
    EXPECT_EQ(polygon.neighboursUseless(0.1), 1);
    EXPECT_EQ(polygon.getControlPointsCount(), 5);
    EXPECT_TRUE(hasPoint(polygon, 5, 0.01));
    EXPECT_FALSE(hasPoint(polygon, 10, 5.01));
    EXPECT_EQ(polygon.neighboursUseless(0.1), 0);
}

TEST(GeoPolygonShapesTest, cleaningCollectsTheSplitParts)
{
    GeoPolygon polygon = makePolygon(
        {{0, 0, 1}, {0.05, 0, 1}, {10, 4.9, 1}, {14, 2, 1}, {14, 8, 1}, {12, 5.1, 1}, {8, 5.1, 1}, {0, 10, 1}});
    std::unique_ptr<GeoDeque> parts(polygon.neighboursCleaning(0.1, 0.5, 0.01));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1);
    EXPECT_TRUE(hasPoint(*static_cast<GeoPolygon*>(parts->getElementAt(0)), 14, 8));
    EXPECT_FALSE(hasPoint(polygon, 0.05, 0)); // joined with its neighbour
    EXPECT_TRUE(polygon.isClosed());
}

TEST(GeoPolygonShapesTest, convexHullKeepsTheCornersOnly)
{
    GeoPolygon polygon = makePolygon({{0, 0, 1}, {5, 0, 2}, {10, 0, 3}, {10, 10, 4}, {0, 10, 5}}, false);
    polygon.addForcedControlPoint(5, 5, 6);
    GeoPolygon hull;
    const std::vector<long> indices = polygon.makeConvexHull(&hull);
    EXPECT_EQ(std::set<long>(indices.begin(), indices.end()), (std::set<long>{0, 2, 3, 4}));
    EXPECT_EQ(indices.size(), 4u);
    EXPECT_TRUE(hull.isClosed());
    EXPECT_EQ(hull.getControlPointsCount(), 4);
    EXPECT_EQ(hull.area2D(), 100);
    EXPECT_EQ(hull.findZindex(4), hull.isControlPoint(10, 10, 0)); // Z travels with the point

    GeoPolygon two = makePolygon({{3, 3}, {1, 1}}, false);
    EXPECT_EQ(two.makeConvexHull(nullptr), (std::vector<long>{1, 0}));
    EXPECT_TRUE(GeoPolygon().makeConvexHull(nullptr).empty());
}

TEST(GeoPolygonShapesTest, triangulation)
{
    GeoPolygon pentagon = makePolygon({{0, 0}, {10, 0}, {13, 8}, {5, 13}, {-3, 8}});
    std::vector<long> indices{99};
    pentagon.triangulate(indices);
    ASSERT_EQ(indices.size(), 9u);
    EXPECT_EQ(std::set<long>(indices.begin(), indices.end()), (std::set<long>{0, 1, 2, 3, 4}));

    makePolygon({{0, 0}, {1, 1}}, false).triangulate(indices);
    EXPECT_TRUE(indices.empty());

    std::vector<double> xy{1};
    GeoPolygon::triangulate(xy, indices, {{0, 0}, {4, 0, 7}, {4, 4}, {0, 4}});
    ASSERT_EQ(indices.size(), 6u);
    ASSERT_EQ(xy.size(), 12u);
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const double expectX = indices[k] == 1 || indices[k] == 2 ? 4 : 0;
        EXPECT_EQ(xy[2 * k], expectX);
    }
    GeoPolygon::triangulate(xy, indices, {{0, 0}, {4}, {4, 4}});
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(xy.empty());
}
