// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapDrawing.h"

#include "PlotDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarrix;
using map_test::drawn;
using map_test::strokes;

// Checks the drawing helpers on their own, without a model or a profile: graduations, clipping,
// polylines, text boxes, plane crossings, the scale ruler and the north arrow. The pure
// calculations are compared with values worked out by hand. The helpers that draw run inside
// drawn(), whose records strokes() reduces to pen positions, where pen 3 is a move and pen 2 a
// draw.
TEST(MapDrawingTest, firstGraduationIsTheLastOneNotAboveTheValue)
{
    EXPECT_DOUBLE_EQ(FirstGraduation(150, 0, 100), 100);
    // The arguments are the value, the origin and the step. Below the origin, a value that is
    // itself a graduation gives the one before it; a value equal to the origin gives the origin,
    // as the next line shows.
    EXPECT_DOUBLE_EQ(FirstGraduation(-100, 0, 100), -200);
    EXPECT_DOUBLE_EQ(FirstGraduation(30, 30, 100), 30);
    EXPECT_DOUBLE_EQ(FirstGraduation(1050, 25, 100), 1025);
}

// The code adds 2 when the start stays and 1 when the end stays, so 3 keeps both and 0 cuts both.
// A code of -1 means that nothing is left to draw.
TEST(MapDrawingTest, clipCodesTellWhichEndsStay)
{
    struct Case {
        PaperPoint s, e;
        int code;
        PaperPoint cs, ce;
    };
    // Map 0..10 x 0..10, slab -5..5.
    const Case cases[] = {
        {{1, 1, 0}, {9, 9, 0}, 3, {1, 1, 0}, {9, 9, 0}},
        {{1, 1, 0}, {20, 1, 0}, 2, {1, 1, 0}, {10, 1, 0}},
        {{-10, 1, 0}, {5, 1, 0}, 1, {0, 1, 0}, {5, 1, 0}},
        {{-10, 5, 0}, {20, 5, 0}, 0, {0, 5, 0}, {10, 5, 0}},
        {{1, 1, 6}, {9, 9, 8}, -1, {}, {}},   // beyond depthMax
        {{0, 1, 0}, {0, 9, 0}, -1, {}, {}},   // on the border
        {{2, 2, -10}, {2, 6, 0}, 1, {2, 4, -5}, {2, 6, 0}}, // start moved to depthMin
        {{2, 2, 0}, {2, 6, 10}, 2, {2, 2, 0}, {2, 4, 5}},   // end moved to depthMax
    };
    for (const Case& c : cases) {
        // Clipping moves the ends in place, so it works on copies of the table's points.
        PaperPoint s = c.s, e = c.e;
        const int code = ClipSegmentToMap(-5, 5, 0, 10, 0, 10, s, e);
        EXPECT_EQ(code, c.code) << c.s.x << "," << c.s.y << "," << c.s.depth;
        // The clipped ends have a meaning only when something is left, so a code of -1 skips the
        // comparison.
        if (code >= 0 && code == c.code) {
            EXPECT_NEAR(s.x, c.cs.x, 1e-9);
            EXPECT_NEAR(s.y, c.cs.y, 1e-9);
            EXPECT_NEAR(e.x, c.ce.x, 1e-9);
            EXPECT_NEAR(e.y, c.ce.y, 1e-9);
        }
    }
}

TEST(MapDrawingTest, polylineLiftsThePenOnlyWhereTheOutlineLeavesTheMap)
{
    // A square partly right of the map: inside, out across the right
    // border, back in, then closed.
    const auto records = drawn([] {
        // The depth range comes first, then the map's width and height. With all the points at
        // depth 0, only the borders can cut the outline.
        MapPolyline line(-100, 100, 10, 10);
        line.Add({1, 1, 0});
        line.Add({5, 1, 0});
        line.Add({5, 1, 0}); // repeated point: skipped
        // The border at x = 10 lies halfway between 5 and 15, so the outline leaves the map at y =
        // 3 and comes back at y = 7. The pen must not draw along the border between the two.
        line.Add({15, 5, 0});
        line.Add({5, 9, 0});
        line.Add({1, 9, 0});
        line.Close();
    });
    const auto s = strokes(records);
    const std::vector<map_test::Stroke> expected = {
        {1, 1, 3}, {5, 1, 2},  // code 3: move, draw, pen stays down
        {10, 3, 2},            // code 2: pen already down, draw to the border; pen up
        {10, 7, 3}, {5, 9, 2}, // code 1: move to the border, draw
        {1, 9, 2},             // code 3 with the pen down
        {1, 1, 2},             // closing segment
    };
    ASSERT_EQ(s.size(), expected.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(s[i].y, expected[i].y, 1e-5) << i;
        EXPECT_EQ(s[i].pen, expected[i].pen) << i;
    }
}

TEST(MapDrawingTest, textBoxNeverReadsRightToLeft)
{
    // The angle is a bearing clockwise from north, so 90 gives level text. The box starts two
    // character sizes from the point, at 1 + 0.2, and is three characters long.
    const TextBox east = TextBoxAtAngle(1, 2, 90, 0.1, "ABC");
    EXPECT_DOUBLE_EQ(east.x0, 1.2);
    EXPECT_DOUBLE_EQ(east.x1, 1.5);
    EXPECT_DOUBLE_EQ(east.angle, 0);
    // Text to the west would read backwards at 90 - 270 = -180. It is turned by another half
    // circle to -360, and its start moves to the far end of the box.
    const TextBox west = TextBoxAtAngle(1, 2, 270, 0.1, "ABC");
    EXPECT_NEAR(west.x0, 1 - 0.2 - 0.3, 1e-9);
    EXPECT_NEAR(west.x1, 1 - 0.2, 1e-9);
    EXPECT_NEAR(west.y0, 2, 1e-9);
    EXPECT_DOUBLE_EQ(west.angle, -360);
    const TextBox north = TextBoxAtAngle(0, 0, 0, 0.1, "AB");
    EXPECT_DOUBLE_EQ(north.angle, 90);
    EXPECT_NEAR(north.x0, 0, 1e-9);
    EXPECT_NEAR(north.y0, 0.2, 1e-9);
}

// An edge that ends on the plane reports nothing and the edge that starts there reports the point.
// A line running through the vertex is therefore counted once and not twice.
TEST(MapDrawingTest, aVertexOnThePlaneIsReportedByTheEdgeStartingThere)
{
    const double plane[4] = {0, 0, 1, -5}; // z = 5
    // Relative to the plane at z = 5, a and d lie below, b on it and c above. From a to c the
    // crossing is halfway, at (1, 0, 5).
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 5}, c[3] = {2, 0, 10}, d[3] = {0, 0, 2};
    double x[3] = {-1, -1, -1};
    EXPECT_EQ(SegmentPlaneCrossing(a, b, plane, x), 0); // touches at its second vertex
    EXPECT_EQ(SegmentPlaneCrossing(b, c, plane, x), 1);
    EXPECT_DOUBLE_EQ(x[0], 1);
    EXPECT_EQ(SegmentPlaneCrossing(a, d, plane, x), 0); // both below
    EXPECT_EQ(SegmentPlaneCrossing(a, c, plane, x), 1);
    EXPECT_DOUBLE_EQ(x[0], 1);
    EXPECT_DOUBLE_EQ(x[2], 5);
}

TEST(MapDrawingTest, scaleRulerLabelsInBothUnitSystems)
{
    // The numbers run from left to right with one cell to the left of zero, hence 100, 0, 100,
    // 200. The unit follows the last number at a distance of 5 character widths in feet and 4 in
    // metres.
    struct Case {
        bool metric;
        double outlineLeft, outlineRight;
        std::vector<double> numbers, numberX;
        std::string unit;
        double unitX;
    };
    // 1:1200 in feet: f = 100; 1:1000 in metres: m = 10.
    const Case cases[] = {
        {false, 0, 3, {100, 0, 100, 200}, {-0.2, 1.0, 2.0 - 5 * 0.04, 3.25 - 7 * 0.08}, "ft", 3.25 - 7 * 0.08 + 5 * 0.08},
        {true, 0.4, 2.76, {20, 0, 20, 40}, {0.2, 1.2, 2.0 - 4 * 0.04, 2.76 - 4 * 0.04}, "m", 2.76 - 4 * 0.04 + 4 * 0.08},
    };
    for (const Case& c : cases) {
        const auto records = drawn([&] { DrawScaleRuler(0, 0, c.metric, c.metric ? 1000 : 1200); });
        const auto s = strokes(records);
        // Five strokes make up the closed outline and come first, so this guards the three lookups
        // below.
        ASSERT_GE(s.size(), 5u);
        EXPECT_NEAR(s[0].x, c.outlineLeft, 1e-6);
        EXPECT_NEAR(s[1].x, c.outlineRight, 1e-6);
        EXPECT_NEAR(s[2].y, 0.2, 1e-6);
        std::vector<double> values, xs;
        std::string unit;
        double unitX = 0;
        // Code -8 is a number, with its value in reals[4], and code -9 is the unit's text. Both
        // hold their position in the first two reals.
        for (const auto& r : records) {
            if (r.code == -8) {
                values.push_back(r.reals[4]);
                xs.push_back(r.reals[0]);
                EXPECT_NEAR(r.reals[1], 0.25, 1e-6);
                EXPECT_NEAR(r.reals[2], 0.08, 1e-6);
            } else if (r.code == -9) {
                unit = r.text;
                unitX = r.reals[0];
            }
        }
        EXPECT_EQ(values, c.numbers);
        ASSERT_EQ(xs.size(), c.numberX.size());
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.numberX[i], 1e-6) << c.metric << " " << i;
        EXPECT_EQ(unit, c.unit);
        EXPECT_NEAR(unitX, c.unitX, 1e-6);
        // Twelve hatch lines per cell half: 6 x (4 + 3) or 6 x (3 + 3).
        EXPECT_EQ(s.size(), 5u + 2u * 6u * (c.metric ? 6u : 7u));
    }
}

TEST(MapDrawingTest, northArrowPointsAlongItsBearing)
{
    // Here the bearing is counted on paper, anticlockwise from the right: 0 points along x and 90
    // up the page.
    for (const double bearing : {0.0, 90.0}) {
        const auto s = strokes(drawn([&] { DrawNorthArrow(5, 5, bearing); }));
        ASSERT_EQ(s.size(), 10u);
        // The shaft runs from point 1 to the tip, point 2.
        const double dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
        EXPECT_NEAR(std::atan2(dy, dx) * 180 / M_PI, bearing, 1e-4);
        EXPECT_NEAR(std::hypot(dx, dy), 0.95, 1e-5);
        // The arrow is drawn in pieces, and these strokes are the moves that begin them. Without
        // the lifts the pen would leave lines between the pieces.
        EXPECT_EQ(s[0].pen, 3);
        EXPECT_EQ(s[4].pen, 3);
        EXPECT_EQ(s[6].pen, 3);
    }
}
