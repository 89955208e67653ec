// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPolygon.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/GeoPoint2D.h"
#include "domain/geometry/GeoPoint3D.h"
#include "PolygonTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace polygontest;

namespace {

// Exercises GeoPolygon from building and closing an outline, through queries, measures and copies,
// to its streamed form, on outlines small enough to check by hand. Shapes come from the helpers
// makePolygon and square, whose last argument false leaves the outline open, and pointsOf reads
// the points back for comparison. Closing may reverse the point order, so tests that rely on fixed
// indices give their corners clockwise. Listener stores the event codes it receives, which lets a
// test check both the number and the order of notifications. The tests share no objects, but the
// one for damaged streams writes a file in the temporary directory.
class Listener : public GeoObject
{
public:
    std::vector<std::int32_t> codes;
    GeoStream* createInstance() const override { return new Listener(); }
    void receiveEvent(std::int32_t code, GeoEventProducer*, GeoEvent*) override { codes.push_back(code); }
};

using Points = std::vector<std::array<double, 3>>;

} // namespace

TEST(GeoPolygonTest, addingRefusesCrossingsAndRepeatsUnlessForced)
{
    // Left open because a closed polygon refuses further points. Its last point is (0, 10).
    GeoPolygon polygon = square(0, 0, 10, false);
    // From (0, 10) to (5, -5) the new edge would cross the first edge.
    EXPECT_FALSE(polygon.addControlPoint(5, -5, 0));
    // A refused add must leave the outline as it was.
    EXPECT_EQ(polygon.getControlPointsCount(), 4);
    // Forcing skips the crossing test only; the repeat test below still applies to it.
    EXPECT_TRUE(polygon.addForcedControlPoint(5, -5, 0));
    EXPECT_EQ(polygon.getControlPointsCount(), 5);

    // Equal to the first or the last point in all three coordinates.
    EXPECT_FALSE(polygon.addForcedControlPoint(0, 0, 0));
    EXPECT_FALSE(polygon.addForcedControlPoint(5, -5, 0));
    // A different Z alone makes this a new point, although X and Y equal those of the last one.
    EXPECT_TRUE(polygon.addForcedControlPoint(5, -5, 1));

    // A polyline is never tested for crossings.
    GeoPolygon line;
    // The flag has to be set before the points go in: the fifth point below is the one the open
    // polygon above refused.
    line.isPolyline(true);
    for (const Corner& c : std::vector<Corner>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, -5}})
        EXPECT_TRUE(line.addControlPoint(c.x, c.y, c.z));
    // A polyline cannot be closed, and the failed attempt leaves it open for the next add.
    EXPECT_FALSE(line.close());
    EXPECT_TRUE(line.addControlPoint(1, 1, 0));

    // A closed polygon refuses both adds; insert and set still work.
    GeoPolygon closed = square(0, 0, 10);
    ASSERT_TRUE(closed.isClosed());
    EXPECT_FALSE(closed.addControlPoint(20, 20, 0));
    EXPECT_FALSE(closed.addForcedControlPoint(20, 20, 0));
    EXPECT_TRUE(closed.insertControlPoint(5, 12, 0, 1));
    // An index far past the end is accepted for an insert, while setControlPoint below refuses
    // index 6, the first one past the six points.
    EXPECT_TRUE(closed.insertControlPoint(5, -2, 0, 99));
    EXPECT_EQ(closed.getControlPointsCount(), 6);
    EXPECT_TRUE(closed.setControlPoint(0, -1, -1, 0));
    EXPECT_FALSE(closed.setControlPoint(6, 0, 0, 0));
    // Clearing also drops the closed state; otherwise the add that follows would be refused.
    closed.clearControlPoints();
    EXPECT_FALSE(closed.isClosed());
    EXPECT_TRUE(closed.addControlPoint(1, 1, 1));
}

TEST(GeoPolygonTest, closingOrdersClockwiseOrLeavesACrossingOutlineOpen)
{
    struct Case
    {
        const char* name;
        std::vector<Corner> corners;
        bool closes;
        // Tells a reversed outline from a kept one: (0, 0), (10, 0), (10, 10), (0, 10) read
        // backwards starts with (0, 10).
        Corner first; // first point after close
    };
    // None of the three outlines crosses itself while open, so every point can be added. In the
    // last one only the closing edge from (10, 10) to (0, 0) crosses, meeting the edge from (10,
    // 0) to (0, 10) at (5, 5).
    const Case cases[] = {
        {"counter-clockwise square is reversed", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, {0, 10}},
        {"clockwise square keeps its order", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, {0, 0}},
        {"closing edge crosses: open, order kept", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeoPolygon polygon = makePolygon(c.corners, false);
        // Stops here if a point was refused while building, since the checks below would then
        // judge another outline.
        ASSERT_EQ(polygon.getControlPointsCount(), static_cast<long>(c.corners.size()));
        EXPECT_EQ(polygon.close(), c.closes);
        EXPECT_EQ(polygon.isClosed(), c.closes);
        const Points points = pointsOf(polygon);
        EXPECT_EQ(points[0][0], c.first.x);
        EXPECT_EQ(points[0][1], c.first.y);
        if (c.closes) {
            // signedArea is positive for a clockwise outline.
            EXPECT_GT(signedArea(polygon), 0.0);
        }
    }

    // Two points: false, but the clockwise rule runs and event 2 is sent.
    GeoPolygon two = makePolygon({{0, 0}, {5, 5}}, false);
    Listener listener;
    two.addEventListener(&listener);
    EXPECT_FALSE(two.close());
    EXPECT_EQ(listener.codes, (std::vector<std::int32_t>{GEO_EVENT_CHANGED}));
    EXPECT_FALSE(two.isClosed());
    // An open outline gets no repeated first point, so the count stays 2. A closed one yields one
    // more than its control points.
    EXPECT_EQ(two.getCurvePointsCount(), 2);
}

TEST(GeoPolygonTest, modifyAndDeleteKeepTheOutlineValid)
{
    // Already clockwise, so closing keeps the order and index 2 is (10, 10, 9).
    GeoPolygon polygon = makePolygon({{0, 0, 7}, {0, 10, 8}, {10, 10, 9}, {10, 0, 6}});
    Listener listener;
    polygon.addEventListener(&listener);

    // z of -1e60 or less keeps the elevation.
    EXPECT_TRUE(polygon.modifyControlPoint(2, 12, 11, -1e60));
    // X and Y have moved while Z is still the 9 given at the start.
    EXPECT_EQ(pointsOf(polygon)[2], (std::array<double, 3>{12, 11, 9}));
    double xmax = 0, ymax = 0;
    polygon.getBox(nullptr, &xmax, nullptr, &ymax);
    EXPECT_EQ(xmax, 12);
    EXPECT_EQ(ymax, 11);
    EXPECT_TRUE(polygon.modifyControlPoint(2, 10, 10, 4));
    EXPECT_EQ(pointsOf(polygon)[2][2], 4);
    polygon.getBox(nullptr, &xmax, nullptr, nullptr);
    EXPECT_EQ(xmax, 10); // the box shrinks again

    // Moving a corner across the opposite edge would make the outline cross.
    EXPECT_FALSE(polygon.modifyControlPoint(0, 20, 5, 0));
    EXPECT_FALSE(polygon.modifyControlPoint(4, 0, 0, 0));
    // A refused move keeps all three coordinates.
    EXPECT_EQ(pointsOf(polygon)[0], (std::array<double, 3>{0, 0, 7}));

    EXPECT_TRUE(polygon.deleteControlPoint(1));
    EXPECT_EQ(polygon.getControlPointsCount(), 3);
    // Two accepted moves and one deletion make three events; the refused moves in between sent
    // none.
    EXPECT_EQ(listener.codes, (std::vector<std::int32_t>(3, GEO_EVENT_CHANGED)));

    // A closed triangle cannot lose a point; the forced form can.
    EXPECT_FALSE(polygon.deleteControlPoint(0));
    EXPECT_FALSE(polygon.deleteForcedControlPoint(3));
    // The forced deletion may go below three points, which the plain one refuses for a closed
    // outline.
    EXPECT_TRUE(polygon.deleteForcedControlPoint(0));
    EXPECT_EQ(polygon.getControlPointsCount(), 2);

    // Any point of a polyline goes.
    GeoPolygon line;
    line.isPolyline(true);
    line.addControlPoint(0, 0, 0);
    line.addControlPoint(1, 0, 0);
    EXPECT_TRUE(line.deleteControlPoint(0));
    EXPECT_TRUE(line.modifyControlPoint(0, 5, 5, 5));
}

TEST(GeoPolygonTest, moveRebuildsTheBoxAndDestructionIsAnnounced)
{
    // Declared outside the inner block so that it outlives the polygon and can receive the events
    // of its destruction.
    Listener listener;
    {
        GeoPolygon polygon = square(0, 0, 10);
        // Attached after the square is built, so the events of building it are not recorded.
        polygon.addEventListener(&listener);
        polygon.move(5, -2);
        double xmin, xmax, ymin, ymax;
        polygon.getBox(&xmin, &xmax, &ymin, &ymax);
        EXPECT_EQ(xmin, 5);
        EXPECT_EQ(xmax, 15);
        EXPECT_EQ(ymin, -2);
        EXPECT_EQ(ymax, 8);
        const tagRECT box = polygon.getBox();
        EXPECT_EQ(box.left, 5);
        // Y grows upwards here: top holds the greatest Y and bottom the smallest.
        EXPECT_EQ(box.top, 8);
        EXPECT_EQ(box.right, 15);
        EXPECT_EQ(box.bottom, -2);
    }
    EXPECT_EQ(listener.codes, (std::vector<std::int32_t>{GEO_EVENT_MOVED, GEO_EVENT_DESTROYING, GEO_EVENT_DESTROYED}));
}

TEST(GeoPolygonTest, pointListsAreWholeNumbersInSizedContainers)
{
    GeoPolygon polygon = makePolygon({{0.9, -0.9, 1}, {0, 10.5, 2}, {10.2, 10, 3}, {10, 0, 4}});
    // Starts with the wrong size on purpose: the call has to resize the container to fit.
    std::vector<tagPOINT> points(1);
    // Four corners plus the first one again, which closes the curve.
    EXPECT_EQ(polygon.getCurvePoints(points), 5);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[0].y, 0); // -0.9 truncates toward zero
    EXPECT_EQ(points[4].x, points[0].x);
    EXPECT_EQ(points[4].y, points[0].y);
    // The control points come without the repeated first one, so the same vector shrinks from 5 to
    // 4.
    EXPECT_EQ(polygon.getControlPoints(points), 4);
    EXPECT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1].y, 10);

    GeoDeque deque(static_cast<GeoStream*>(new GeoPoint3D()));
    // An element already in the deque must be gone after the call; otherwise the size below would
    // be 5.
    deque.add(new GeoPoint3D(9, 9, 9));
    EXPECT_EQ(polygon.getControlPoints(&deque), 4);
    ASSERT_EQ(deque.size(), 4);
    EXPECT_EQ(static_cast<GeoPoint3D*>(deque.getElementAt(3))->getZ(), 4);

    // Two values per point here and three in the list below, so index 2 of the latter is the Z of
    // the first point.
    const std::vector<double> xy = polygon.getVertex();
    const std::vector<double> xyz = polygon.getVertex3D();
    EXPECT_EQ(xy.size(), 8u);
    EXPECT_EQ(xyz.size(), 12u);
    EXPECT_EQ(xyz[2], 1);
}

TEST(GeoPolygonTest, edgeQueries)
{
    GeoPolygon polygon = makePolygon({{0, 0, 3}, {0, 10, 5}, {10, 10, 5}, {10, 0}});
    // Points 1 and 2 both have Z 5; the lower index is returned.
    EXPECT_EQ(polygon.findZindex(5), 1);
    EXPECT_EQ(polygon.findZindex(4), -1);
    EXPECT_EQ(polygon.isControlPoint(10.5, 9.5, 1.0), 2);
    EXPECT_EQ(polygon.isControlPoint(5, 5, 1.0), -1);

    tagPOINT hit;
    // An edge has the index of its start point, so edge 1 runs from (0, 10) to (10, 10). The hit
    // lies on the edge itself, which is why its Y is 10 and not 10.3.
    EXPECT_EQ(polygon.pointIntersect(5.2, 10.3, 0.5, &hit), 1);
    EXPECT_EQ(hit.y, 10);
    EXPECT_EQ(polygon.pointIntersect(10.2, 5, 0.5, nullptr), 2);
    EXPECT_EQ(polygon.pointIntersect(5, 0.2, 0.5, nullptr), 3); // the closing edge
    EXPECT_EQ(polygon.pointIntersect(5, 5, 0.5, nullptr), -1);

    double x = 0, y = 0;
    EXPECT_EQ(polygon.segmentIntersect(5, 5, 5, 20, &x, &y), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 10);
    // This form returns a new point that the caller owns, or null when nothing is crossed, as for
    // the short segment inside the square below.
    std::unique_ptr<GeoPoint2D> crossing(polygon.segmentIntersect(5, 5, 15, 5));
    ASSERT_TRUE(crossing);
    EXPECT_EQ(crossing->getX(), 10);
    EXPECT_EQ(polygon.segmentIntersect(1, 1, 2, 2), nullptr);

    // Along the outline: forward, round the closing edge, a whole turn.
    EXPECT_EQ(polygon.getDistance(0, 2), 20);
    // From point 2 over 3 and 0 to 1 is three sides of 10. Equal indices mean a full turn of 40,
    // and an index out of range gives 0.
    EXPECT_EQ(polygon.getDistance(2, 1), 30);
    EXPECT_EQ(polygon.getDistance(1, 1), 40);
    EXPECT_EQ(polygon.getDistance(0, 7), 0);

    double min, max, mean, deviation;
    // The sides are 6 and 8, and the closing edge is 10, which gives a mean of 24 / 3 = 8.
    GeoPolygon skewed = makePolygon({{0, 0}, {0, 6}, {8, 6}}, false);
    skewed.makeSegmentStats(&min, &max, &mean, &deviation);
    EXPECT_EQ(min, 6);
    EXPECT_EQ(max, 10); // the closing edge is counted, closed or not
    EXPECT_EQ(mean, 8);
    // Root of the mean square less the squared mean: 200 / 3 - 64 is about 2.67, so the deviation
    // is about 1.63. The divisor is the number of edges, not one less.
    EXPECT_NEAR(deviation, std::sqrt((36 + 64 + 100) / 3.0 - 64), 1e-12);

    // A closed outline with a notch at (5, 5): the notch is the only
    // corner that is not convex, whichever way the points were given.
    for (bool reversed : {false, true}) {
        std::vector<Corner> corners{{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}};
        if (reversed)
            std::reverse(corners.begin(), corners.end());
        GeoPolygon arrow = makePolygon(corners);
        ASSERT_TRUE(arrow.isClosed());
        // Looked up by position, because closing may reorder the points.
        const long notch = arrow.isControlPoint(5, 5, 0);
        for (long i = 0; i < 5; ++i)
            EXPECT_EQ(arrow.isConvex(i), i != notch) << i;
    }
}

TEST(GeoPolygonTest, nearestPointCountsTheClosingSegmentOfAPolyline)
{
    GeoPolygon line;
    line.isPolyline(true);
    line.addControlPoint(0, 0, 0);
    line.addControlPoint(10, 0, 0);
    line.addControlPoint(10, 10, 0);
    double nx = 0, ny = 0;
    // Segments count from 1, so 3 is the closing one from (10, 10) to (0, 0). The foot of (2, 5)
    // on y = x is (3.5, 3.5), about 2.12 away, against 5 and 8 for the other two.
    EXPECT_EQ(line.findNearestPoint(2, 5, &nx, &ny), 3);
    EXPECT_DOUBLE_EQ(nx, 3.5);
    EXPECT_DOUBLE_EQ(ny, 3.5);
    EXPECT_EQ(line.findNearestPoint(5, -1, &nx, &ny), 1);
    EXPECT_EQ(nx, 5);
    EXPECT_EQ(ny, 0);

    GeoPolygon single;
    single.addControlPoint(1, 1, 0);
    // Marker values that show whether the call writes its outputs: with a single point there is no
    // segment, so it returns 0 and leaves them alone.
    nx = ny = -7;
    EXPECT_EQ(single.findNearestPoint(0, 0, &nx, &ny), 0);
    EXPECT_EQ(nx, -7);
}

TEST(GeoPolygonTest, segmentThroughAVertexIsTriedAgainShifted)
{
    GeoPolygon diamond = makePolygon({{0, 5}, {5, 10}, {10, 5}, {5, 0}});
    std::vector<double> xs, ys;
    // Through the left and right corners: computed again 1e-6 higher.
    std::vector<long> edges = diamond.segmentIntersectAll(-5, 5, 15, 5, xs, ys);
    ASSERT_EQ(edges.size(), 2u);
    ASSERT_EQ(ys.size(), 2u);
    // An exact comparison works because the shifted line is horizontal, and each hit takes its Y.
    EXPECT_EQ(ys[0], 5 + 1e-6);
    EXPECT_EQ(ys[1], 5 + 1e-6);
    EXPECT_NEAR(xs[0], 0, 1e-5);
    EXPECT_NEAR(xs[1], 10, 1e-5);

    // Two edges that do not follow each other: one pass.
    edges = diamond.segmentIntersectAll(3, -5, 3, 15, xs, ys);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_NEAR(xs[0], 3, 1e-12);
    EXPECT_NEAR(xs[1], 3, 1e-12);
    // Edges that follow each other are tried again, wherever the hits lie.
    edges = diamond.segmentIntersectAll(-5, 4, 15, 4, xs, ys);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(ys[0], 4 + 1e-6);

    // Nothing crossed: still nothing after the second try.
    edges = diamond.segmentIntersectAll(20, 20, 30, 30, xs, ys);
    EXPECT_TRUE(edges.empty());
    // The two hits of the call before must not survive in the output.
    EXPECT_TRUE(xs.empty());
}

TEST(GeoPolygonTest, measuresInThePlaneAndInSpace)
{
    GeoPolygon open = square(0, 0, 10, false);
    EXPECT_EQ(open.area2D(), 0);
    // The perimeter includes the closing side even when the outline is open, whereas area and
    // inside tests need a closed one.
    EXPECT_EQ(open.perimeter(), 40);
    EXPECT_FALSE(open.isInside(5, 5));

    GeoPolygon closed = square(0, 0, 10);
    EXPECT_EQ(closed.area2D(), 100);
    EXPECT_TRUE(closed.isInside(5, 5));
    EXPECT_FALSE(closed.isInside(15, 5));
    double cx, cy;
    closed.getCentroid(&cx, &cy);
    EXPECT_DOUBLE_EQ(cx, 5);
    EXPECT_DOUBLE_EQ(cy, 5);

    GeoPolygon inner = square(2, 2, 3);
    EXPECT_TRUE(inner.isInsideOf(closed));
    EXPECT_FALSE(closed.isInsideOf(inner));
    // The same small square left open does not count as inside, although its points are.
    EXPECT_FALSE(square(2, 2, 3, false).isInsideOf(closed));

    // A square of side 10 tilted about the X axis, rising 10 in Z over Y.
    GeoPolygon tilted = makePolygon({{0, 0, 0}, {0, 10, 10}, {10, 10, 10}, {10, 0, 0}});
    // The sloping sides are 10 * sqrt(2) long, so the area is about 141.4, while the projection on
    // the XY plane has only 100.
    EXPECT_NEAR(tilted.area3D(), 100 * std::sqrt(2.0), 1e-9);
    double a, b, c, d;
    tilted.normal(&a, &b, &c);
    // Only the size is compared, since the sign of the normal depends on the point order. The
    // plane z = y has no X component.
    EXPECT_NEAR(std::fabs(b), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::fabs(c), std::sqrt(0.5), 1e-12);
    EXPECT_EQ(a, 0);
    tilted.plane(&a, &b, &c, &d);
    EXPECT_NEAR(a * 5 + b * 5 + c * 5 + d, 0, 1e-9); // the centroid lies on it

    GeoPoint3D o, u, v;
    // Fills the origin and the two axes that create2D and create3D below share; going back with
    // another basis would not restore the points.
    ASSERT_TRUE(tilted.create2Dbasis(&o, &u, &v));
    std::unique_ptr<GeoPolygon> flat(tilted.create2D(o, u, v, true));
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->isClosed());
    // The flattened outline keeps its true lengths, so its plane area equals area3D of the tilted
    // one.
    EXPECT_NEAR(flat->area2D(), 100 * std::sqrt(2.0), 1e-9);
    std::unique_ptr<GeoPolygon> back(flat->create3D(o, u, v));
    for (const auto& p : pointsOf(*back))
        EXPECT_NEAR(p[1], p[2], 1e-9); // back on the plane z = y
    // Two points do not span a plane, so there is no basis.
    EXPECT_FALSE(makePolygon({{0, 0}, {1, 1}}, false).create2Dbasis(&o, &u, &v));

    std::unique_ptr<GeoPolygon> raised(closed.createMoved(2));
    // The square lies at Z 0 and moves 2 along its normal, up or down depending on the point
    // order.
    for (const auto& p : pointsOf(*raised))
        EXPECT_EQ(std::fabs(p[2]), 2);
}

TEST(GeoPolygonTest, copiesOwnTheirPoints)
{
    GeoPolygon polygon = square(0, 0, 10);
    polygon.rampHelper.benchHeight = 12;
    GeoPolygon copy(polygon);
    // Changes the copy alone; with shared points the original would change too and the next check
    // would fail.
    copy.setControlPoint(0, 99, 99, 99);
    EXPECT_NE(pointsOf(polygon)[0], pointsOf(copy)[0]);
    EXPECT_TRUE(copy.isClosed());
    EXPECT_EQ(copy.rampHelper.benchHeight, 12);
    GeoPolygon assigned;
    assigned = copy;
    EXPECT_EQ(pointsOf(assigned), pointsOf(copy));
    // A new instance starts empty, whatever the polygon it was asked from holds.
    std::unique_ptr<GeoStream> made(polygon.createInstance());
    EXPECT_EQ(static_cast<GeoPolygon*>(made.get())->getControlPointsCount(), 0);
}

// A closed triangle in the text mode, written from the stream's description:
// the polygon's object part (mode letter, id, type 0, version 0, name), the
// closed and polyline flags, then the point list with its own object part
// (type 10, version 1), count, sorted flag and x, y, z of each point.
constexpr const char* kTriangleText = "B\n*7 0 0 tri\n1 0 B\n*8 10 1 \n3 0 0 0 1 0 4 2 3 0 3 ";
// The same triangle with X and Y exchanged in each point: (0, 4, 2) becomes 4 0 2 and (3, 0, 3)
// becomes 0 3 3.
constexpr const char* kTriangleSwappedText = "B\n*7 0 0 tri\n1 0 B\n*8 10 1 \n3 0 0 0 1 4 0 2 0 3 3 ";

TEST(GeoPolygonTest, textFormMatchesTheHandBuiltTriangleWithAndWithoutSwap)
{
    GeoPolygon polygon;
    // The mode has to be chosen before the text is read.
    polygon.setSerialMode(GEO_SERIAL_TEXT);
    polygon.setStream(kTriangleText);
    EXPECT_TRUE(polygon.isClosed());
    EXPECT_FALSE(polygon.isPolyline());
    EXPECT_STREQ(polygon.getName(), "tri");
    EXPECT_EQ(pointsOf(polygon), (Points{{0, 0, 1}, {0, 4, 2}, {3, 0, 3}}));
    double xmax = 0, zmax = 0;
    // The box is not part of the text, so these limits must come from the points just read.
    polygon.getBox(nullptr, &xmax, nullptr, nullptr, nullptr, &zmax);
    EXPECT_EQ(xmax, 3);
    EXPECT_EQ(zmax, 3);

    EXPECT_EQ(polygon.getStream(), kTriangleText);
    polygon.setSwapXY(true);
    EXPECT_EQ(polygon.getStream(), kTriangleSwappedText);
    // One shot: the next write is plain again, and the points never moved.
    EXPECT_EQ(polygon.getStream(), kTriangleText);

    // Reading with the flag set reads the points as stored and clears it.
    GeoPolygon read;
    read.setSerialMode(GEO_SERIAL_TEXT);
    read.setSwapXY(true);
    read.setStream(kTriangleSwappedText);
    EXPECT_EQ(pointsOf(read), (Points{{0, 0, 1}, {4, 0, 2}, {0, 3, 3}}));
    // Had the flag survived the read, this write would exchange the coordinates again and give the
    // plain text.
    EXPECT_EQ(read.getStream(), kTriangleSwappedText);
}

TEST(GeoPolygonTest, streamRoundTripInEveryMode)
{
    // 1.5 and 3.25 are exact in binary and short in decimal, so the points can be compared for
    // equality even after the text modes.
    GeoPolygon polygon = makePolygon({{0, 0, 1.5}, {0, 4, -99999}, {3.25, 0, 3}});
    polygon.setName("slice");
    GeoPolygon line;
    line.isPolyline(true);
    line.addControlPoint(1, 2, 3);
    // A closed outline and a polyline of one point cover both flags and a list too short for an
    // edge.
    for (GeoPolygon* source : {&polygon, &line}) {
        for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
            SCOPED_TRACE(mode);
            source->setSerialMode(mode);
            std::stringstream stream;
            // The second argument selects the direction: false writes and true reads.
            source->serialize(&stream, false, true);
            GeoPolygon read;
            // The reader must be given the same mode as the writer before it reads.
            read.setSerialMode(mode);
            read.serialize(&stream, true, true);
            EXPECT_FALSE(stream.fail());
            EXPECT_STREQ(read.getName(), source->getName());
            EXPECT_EQ(read.isClosed(), source->isClosed());
            EXPECT_EQ(read.isPolyline(), source->isPolyline());
            EXPECT_EQ(pointsOf(read), pointsOf(*source));
        }
    }
}

TEST(GeoPolygonTest, truncatedOrDamagedStreamIsReportedAndLeavesAConsistentBox)
{
    const std::string text = kTriangleText;
    const auto path = std::filesystem::temp_directory_path() / "quarrix_polygon_read_test.txt";
    // Three kinds of damage: the last point is cut off, the text ends right after the name and
    // before the flags, or a letter stands where the Z of the first point belongs.
    for (const std::string& bad : {text.substr(0, text.size() - 6), text.substr(0, 12),
                                   std::string("B\n*7 0 0 tri\n1 0 B\n*8 10 1 \n3 0 0 0 x 0 4 2 3 0 3 ")}) {
        SCOPED_TRACE(bad);
        {
            // The inner block closes the file, so its content is written out before the polygon
            // loads it. Binary mode keeps the line feeds unchanged.
            std::ofstream out(path, std::ios::binary);
            out << bad;
        }
        GeoPolygon polygon;
        polygon.setSerialMode(GEO_SERIAL_TEXT);
        EXPECT_FALSE(polygon.loadFromFile(path.string().c_str()));
        // How many points survive depends on where the damage lies, so only the upper limit is
        // checked.
        EXPECT_LE(polygon.getControlPointsCount(), 3);
        // The box holds exactly the points that were read.
        double xmin = 0, xmax = 0;
        polygon.getBox(&xmin, &xmax, nullptr, nullptr);
        // With no points the box is inverted, its minimum above its maximum. A single point gives
        // equal limits, hence the check for less or equal below.
        if (polygon.getControlPointsCount() == 0)
            EXPECT_GT(xmin, xmax);
        else
            EXPECT_LE(xmin, xmax);
    }
    std::filesystem::remove(path);
}
