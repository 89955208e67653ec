// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/GeoCanvas2D.h"

#include "domain/geometry/GeoPolyLine.h"
#include "plot/CanvasTestSupport.h"

#include <gtest/gtest.h>

using plot_test::expectOps;
using plot_test::Op;
using plot_test::RecordingCanvas;
using C = GeoCanvas2D;

namespace {

// A vertical section of azimuth 0 through (1000, 2000, 300): u = x, v = z,
// w = -y; a window of 100 by 50 and a corridor of 10 either side, at 1:1000
// in metres (0.03937 inches a metre).
void northSection(GeoCanvas2D& canvas)
{
    canvas.setSectionView(0, 0, 100, 50, 1000, 2000, 300, 10, 10);
    canvas.setPlotScale(1000, 1, true);
}

// Paper inches for one metre at 1:1000. Expected points are written as metres from the window's
// lower left corner, x 950 and z 275, times this value: x 1010 is 60 * kInch and z 310 is 35 *
// kInch.
constexpr double kInch = 100 / 2.54 / 1000;

} // namespace

TEST(GeoCanvas2DSectionTest, theSectionViewMapsWorldToPaperWithItsSheetAndCorridor)
{
    RecordingCanvas canvas;
    northSection(canvas);
    double px = 0, py = 0, depth = 0;
    // The section point is the centre of the window, so it lands at 50 and 25 metres from the
    // corner, half the paper width and height.
    canvas.worldToPaper(1000, 2000, 300, &px, &py, &depth);
    EXPECT_NEAR(px, 1.9685, 1e-4);
    EXPECT_NEAR(py, 0.98425, 1e-5);
    double width = 0, height = 0;
    canvas.getPaperView(&width, &height);
    EXPECT_NEAR(width, 3.937, 1e-3);
    EXPECT_NEAR(height, 1.9685, 1e-4);
    double x = 0, y = 0, z = 0;
    // Paper x and y alone do not fix a world point; the depth from worldToPaper() has to come back
    // in to recover y 2000.
    canvas.paperToWorld(px, py, depth, &x, &y, &z);
    EXPECT_NEAR(x, 1000, 1e-6);
    EXPECT_NEAR(y, 2000, 1e-6);
    EXPECT_NEAR(z, 300, 1e-6);

    // Only y strictly between 1990 and 2010 lies in the corridor.
    for (const auto& [worldY, inside] : {std::pair{1989.9, false}, {1990.0, false}, {1990.1, true}, {2000.0, true},
                                         {2009.9, true}, {2010.0, false}}) {
        canvas.worldToPaper(1000, worldY, 300, &px, &py, &depth);
        EXPECT_EQ(canvas.pointIsInside(px, py, depth), inside) << worldY;
    }

    RecordingCanvas open;
    // With both corridor widths 0 the depth is bounded only by a far limit, which lies between the
    // two offsets tried below.
    open.setSectionView(0, 0, 100, 50, 1000, 2000, 300, 0, 0);
    open.setPlotScale(1000, 1, true);
    open.worldToPaper(1000, 2000, 300, &px, &py, &depth);
    EXPECT_TRUE(open.pointIsInside(px, py, depth + 99999999));
    EXPECT_FALSE(open.pointIsInside(px, py, depth + 100000001));
}

TEST(GeoCanvas2DSectionTest, planViewsAndScalesFollowTheRotationAndUnits)
{
    RecordingCanvas plan;
    plan.setPlotScale(12, 2, false); // 1 inch a foot up, exaggerated twice
    // Here the scale is set before the view, the reverse of northSection(); the mapping must come
    // out right in either order.
    plan.setSectionView(0, -90, 10, 10, 0, 0, 0, 0, 0);
    double sx = 0, sy = 0;
    plan.getPlotScale(&sx, &sy);
    EXPECT_DOUBLE_EQ(sx, 1);
    EXPECT_DOUBLE_EQ(sy, 2);
    double px = 0, py = 0, depth = 0;
    // The window is 10 by 10 around the origin, so its corner is at -5, -5. That gives px = 2 + 5
    // = 7 and py = (3 + 5) * 2 = 16 with the exaggeration; looking straight down, the depth is z
    // itself.
    plan.worldToPaper(2, 3, 7, &px, &py, &depth);
    EXPECT_NEAR(px, 7, 1e-6);
    EXPECT_NEAR(py, 16, 1e-6);
    EXPECT_NEAR(depth, 7, 1e-6);

    // The window that holds a world box.
    RecordingCanvas boxed;
    boxed.setPlotScale(1, 1);
    // The box spans 0 to 10 in x, 5 to 6 in y and 0 to 4 in z. At azimuth 0 its x range becomes
    // the width 10 and its z range the height 4; the y range runs along the depth and does not
    // count.
    boxed.setSectionView(0, 0, 0, 10, 5, 6, 0, 4, 5, 5, 2, 1, 1);
    double width = 0, height = 0;
    boxed.getPaperView(&width, &height);
    EXPECT_NEAR(width, 10, 1e-6);
    EXPECT_NEAR(height, 4, 1e-6);
}

TEST(GeoCanvas2DSectionTest, linesAreClippedToTheCorridorAndTheSheet)
{
    {
        SCOPED_TRACE("both ends behind the corridor");
        RecordingCanvas canvas;
        northSection(canvas);
        canvas.moveTo(990, 2020, 300);
        canvas.lineTo(1010, 2030, 300);
        // A move may stay in the queue because the start is on the sheet in x and z, but no line
        // may follow it.
        EXPECT_TRUE(canvas.getOperations().empty() || canvas.getOperations().back().code == C::kMoveTo);
        EXPECT_FALSE(canvas.lineIsInside(990, 2020, 300, 1010, 2030, 300));
        for (const auto& op : canvas.getOperations())
            EXPECT_NE(op.code, C::kLineTo);
    }
    {
        SCOPED_TRACE("crossing the back plane");
        RecordingCanvas canvas;
        northSection(canvas);
        canvas.moveTo(990, 2020, 300);
        // While y falls from 2020 to 2000, x rises from 990 to 1010, so the corridor edge at y
        // 2010 is met halfway, at x 1000, which is 50 metres from the left.
        canvas.lineTo(1010, 2000, 300);
        // The start lies on the sheet, so its move is queued and then
        // replaced by the move to the crossing at y = 2010.
        expectOps(canvas, {{C::kMoveTo, 50 * kInch, 25 * kInch}, {C::kLineTo, 60 * kInch, 25 * kInch}});
    }
    {
        SCOPED_TRACE("leaving the sheet");
        RecordingCanvas canvas;
        northSection(canvas);
        canvas.moveTo(1000, 2000, 300);
        canvas.lineTo(1100, 2000, 300);
        // The sheet ends at x 1050, so this line lies wholly off it and queues nothing, yet it
        // still moves the current position.
        canvas.lineTo(1100, 2000, 310);
        expectOps(canvas, {{C::kMoveTo, 50 * kInch, 25 * kInch}, {C::kLineTo, 100 * kInch, 25 * kInch}});
        double x = 0, y = 0;
        // The position is the unclipped end, 150 and 35 metres from the corner, so that a later
        // line starts from the true point and not from the sheet's edge.
        canvas.getPosition(&x, &y);
        EXPECT_NEAR(x, 150 * kInch, 1e-9);
        EXPECT_NEAR(y, 35 * kInch, 1e-9);
    }
}

TEST(GeoCanvas2DSectionTest, trianglesDrawTheirTraceOnThePlaneOnly)
{
    {
        SCOPED_TRACE("touching at a vertex");
        RecordingCanvas canvas;
        northSection(canvas);
        // One vertex is on the plane y 2000 and the other two are on the same side at 2050, so the
        // intersection is a single point and gives no line.
        canvas.triangleTo(1000, 2000, 300, 1010, 2050, 300, 990, 2050, 310);
        EXPECT_TRUE(canvas.getOperations().empty());
    }
    {
        SCOPED_TRACE("crossing the plane");
        RecordingCanvas canvas;
        northSection(canvas);
        canvas.moveTo(1000, 2000, 290);
        // Two vertices are at y 1990 and one at 2010, so both slanted edges cross the plane at
        // their midpoints, x 1005 and 995. The move queued for z 290 is replaced by the move to
        // the trace and then repeated after it, which restores the pen.
        canvas.triangleTo(990, 1990, 300, 1010, 1990, 300, 1000, 2010, 300);
        // The trace from x 1005 to 995 at z 300, then back to the kept point.
        expectOps(canvas, {{C::kMoveTo, 55 * kInch, 25 * kInch},
                           {C::kLineTo, 45 * kInch, 25 * kInch},
                           {C::kMoveTo, 50 * kInch, 15 * kInch}});
    }
}

TEST(GeoCanvas2DSectionTest, draw3DAnswersWhetherAnythingWasVisibleAndReportsItsPositions)
{
    RecordingCanvas canvas;
    northSection(canvas);
    GeoPolyLine out;
    // A marker point: a drawing with nothing visible must leave the output line as it was, and a
    // visible one must replace its content.
    out.addPoint(7, 7, 7, 7);
    GeoPolyLine off;
    off.addPoint(2000, 2000, 300, -1);
    off.addPoint(2100, 2000, 300, 5);
    EXPECT_FALSE(canvas.draw3D(off, true, &out));
    EXPECT_EQ(out.size(), 1);
    EXPECT_TRUE(canvas.getOperations().empty());

    GeoPolyLine line;
    line.addPoint(1000, 2000, 300, -1);
    // The tag doubles as the colour. Both lines carry 255, so a single pen colour record is
    // expected for the two.
    line.addPoint(1010, 2000, 300, 255);
    line.addPoint(1010, 2000, 310, 255);
    EXPECT_TRUE(canvas.draw3D(line, true, &out));
    expectOps(canvas, {{C::kMoveTo, 50 * kInch, 25 * kInch},
                       {C::kPenColor},
                       {C::kLineTo, 60 * kInch, 25 * kInch},
                       {C::kLineTo, 60 * kInch, 35 * kInch}});
    ASSERT_EQ(out.size(), 3);
    double x = 0, y = 0, z = 0;
    long tag = 0;
    // The reported points are paper positions, hence z 0, while the tag of the source point is
    // carried over.
    out.getPoint(2L, &x, &y, &z, &tag);
    EXPECT_NEAR(x, 60 * kInch, 1e-9);
    EXPECT_NEAR(y, 35 * kInch, 1e-9);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(tag, 255);
}

TEST(GeoCanvas2DSectionTest, threeDimensionalCallsBeforeASectionViewQueueNothing)
{
    RecordingCanvas canvas;
    GeoPolyLine line;
    line.addPoint(0, 0, 0, -1);
    line.addPoint(1, 1, 1, 0);
    // Without a section view there is no mapping to paper, so world coordinates must not slip into
    // the queue as if they were paper points.
    canvas.moveTo(0.0, 0.0, 0.0);
    canvas.lineTo(1.0, 1.0, 1.0);
    canvas.triangleTo(0, 0, -1, 1, 0, 1, 0, 1, 1);
    EXPECT_FALSE(canvas.draw3D(line, false));
    EXPECT_FALSE(canvas.lineIsInside(0, 0, 0, 1, 1, 1));
    EXPECT_TRUE(canvas.getOperations().empty());
}
