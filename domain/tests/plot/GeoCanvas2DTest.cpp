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

// A canvas that records which setters reach it, as a driver overriding them would.
class SetterSpy : public RecordingCanvas {
public:
    void setPenColor(short r, short g, short b) override
    {
        // The call is noted first and then passed on, so the queue still fills as it does for a
        // plain RecordingCanvas.
        calls.push_back("pen colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
        RecordingCanvas::setPenColor(r, g, b);
    }
    void setBrushStyle(short style) override
    {
        calls.push_back("brush style " + std::to_string(style));
        RecordingCanvas::setBrushStyle(style);
    }
    // Kept in call order, because the reset test compares the sequence as well as the values.
    std::vector<std::string> calls;
};

} // namespace

TEST(GeoCanvas2DTest, stateChangesMergeUntilADrawingAndOnlyAmongTheLastFiveOfALongQueue)
{
    {
        SCOPED_TRACE("a colour set twice after a line keeps the second");
        RecordingCanvas canvas;
        canvas.lineTo(1, 1);
        canvas.setPenColor(9, 9, 9);
        canvas.setPenColor(1, 2, 3);
        // The line and one colour: the second colour overwrote the record of the first in place.
        ASSERT_EQ(canvas.getOperations().size(), 2u);
        EXPECT_EQ(canvas.getOperations()[1].code, C::kPenColor);
        EXPECT_EQ(canvas.getOperations()[1].r, 1);
        EXPECT_EQ(canvas.getOperations()[1].g, 2);
        EXPECT_EQ(canvas.getOperations()[1].b, 3);
    }
    {
        SCOPED_TRACE("a line between two colours keeps both");
        RecordingCanvas canvas;
        canvas.setPenColor(9, 9, 9);
        canvas.lineTo(1, 1);
        // The earlier colour applies to the line already queued, so overwriting it would recolour
        // that line; a new record is needed.
        canvas.setPenColor(1, 2, 3);
        expectOps(canvas, {{C::kPenColor}, {C::kLineTo, 1, 1}, {C::kPenColor}});
    }
    {
        SCOPED_TRACE("consecutive moves collapse into the last");
        RecordingCanvas canvas;
        canvas.moveTo(1, 1);
        // Nothing was drawn from 1, 1, so that move can be dropped without changing the picture.
        canvas.moveTo(2, 2);
        expectOps(canvas, {{C::kMoveTo, 2, 2}});
    }
    struct Long {
        int after;   // entries queued after the first brush style
        bool merged;
    };
    // Five entries, the brush style, then more entries that do not stop the
    // search; below 10 entries the whole queue is searched, from 10 the last
    // five only, so with 12 the style 7 back is out of reach.
    for (const Long c : {Long{3, true}, Long{4, true}, Long{6, false}}) {
        SCOPED_TRACE("entries after the style: " + std::to_string(c.after));
        RecordingCanvas canvas;
        for (int i = 0; i < 5; ++i)
            canvas.clearClippingArea();
        canvas.setBrushStyle(1);
        for (int i = 0; i < c.after; ++i)
            canvas.clearClippingArea();
        // The count is 5 + 1 + after. With 3 it is 9 and the whole queue is searched; with 4 it is
        // 10 and the style at index 5 is just the oldest of the last five; with 6 it is 12 and the
        // search covers indexes 7 to 11 only.
        const std::size_t n = canvas.getOperations().size();
        canvas.setBrushStyle(2);
        EXPECT_EQ(canvas.getOperations().size(), c.merged ? n : n + 1);
        // Five clearing records come first, so index 5 is the first brush style, changed only when
        // the merge took place.
        EXPECT_EQ(canvas.getOperations()[5].param, c.merged ? 2 : 1);
    }
}

TEST(GeoCanvas2DTest, originsAccumulateAndThePositionIsKeptWithoutThem)
{
    RecordingCanvas canvas;
    canvas.setOrigin(10, 0);
    canvas.setOrigin(10, 0);
    // The two origins add up to 20, so the queued x is 21, while getPosition() below still answers
    // the caller's own 1, 1.
    canvas.lineTo(1, 1);
    expectOps(canvas, {{C::kLineTo, 21, 1}});
    double x = 0, y = 0;
    canvas.getPosition(&x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    canvas.setClippingArea(0, 1, 2, 3);
    double x1, x2, y1, y2;
    // The clipping area is held with the origin applied: x 0 to 1 is read back as 20 to 21, and y
    // is unchanged because the origin's y is 0.
    canvas.getClippingArea(&x1, &x2, &y1, &y2);
    EXPECT_EQ(x1, 20);
    EXPECT_EQ(x2, 21);
    EXPECT_EQ(y1, 2);
    EXPECT_EQ(y2, 3);
    canvas.resetOrigin();
    canvas.moveTo(1, 1);
    EXPECT_EQ(canvas.getOperations().back().value[0], 1);
}

TEST(GeoCanvas2DTest, resetSendsTheDefaultsThroughTheSettersAndEmptiesTheQueue)
{
    SetterSpy canvas;
    canvas.setOrigin(3, 4);
    canvas.lineTo(1, 1);
    canvas.reset();
    // The base setters queue records of their own, so the queue must be empty after the defaults
    // have gone through them, not just before.
    EXPECT_TRUE(canvas.getOperations().empty());
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"brush style 0", "pen colour 0 0 0"}));
    // The origin 3, 4 has to be gone too, or this line would be queued at 4, 5.
    canvas.lineTo(1, 1);
    expectOps(canvas, {{C::kLineTo, 1, 1}});
}

TEST(GeoCanvas2DTest, clippingRewritesMovesAndLinesByWhatOfEachSegmentIsVisible)
{
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        std::vector<Op> expected;
        // The extent starts at 0 and grows only by ends that were visible as given. In "end cut"
        // ymax is 0.25, from the start point, and not the 1 at which the line is cut.
        double extent[4]; // xmin, xmax, ymin, ymax
    };
    // A cut start is replaced by a move to the point of entry. A cut end becomes a line to the
    // border followed by a move to the original end, so that the next segment still starts from
    // the right point. With nothing visible the line turns into a plain move.
    const Case cases[] = {
        {"both ends cut", -1, 0.5, 2, 0.5,
         {{C::kClippingArea, 0, 0}, {C::kMoveTo, 0, 0.5}, {C::kLineTo, 1, 0.5}, {C::kMoveTo, 2, 0.5}},
         {0, 0, 0, 0}},
        {"start cut", -1, 0.5, 0.5, 0.5, {{C::kClippingArea, 0, 0}, {C::kMoveTo, 0, 0.5}, {C::kLineTo, 0.5, 0.5}},
         {0, 0.5, 0, 0.5}},
        {"end cut", 0.5, 0.25, 0.5, 3,
         {{C::kClippingArea, 0, 0}, {C::kMoveTo, 0.5, 0.25}, {C::kLineTo, 0.5, 1}, {C::kMoveTo, 0.5, 3}},
         {0, 0.5, 0, 0.25}},
        {"nothing visible", 2, 2, 3, 3, {{C::kClippingArea, 0, 0}, {C::kMoveTo, 2, 2}, {C::kMoveTo, 3, 3}},
         {0, 0, 0, 0}},
        {"all visible", 0.25, 0.25, 0.75, 0.5,
         {{C::kClippingArea, 0, 0}, {C::kMoveTo, 0.25, 0.25}, {C::kLineTo, 0.75, 0.5}}, {0, 0.75, 0, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        canvas.setClippingArea(0, 1, 0, 1);
        canvas.moveTo(c.x0, c.y0);
        canvas.lineTo(c.x1, c.y1);
        double e[4];
        // Clipping works on the finished queue and rewrites it in place; the clipping record
        // itself stays at the front.
        canvas.processClipping(&e[0], &e[1], &e[2], &e[3]);
        expectOps(canvas, c.expected);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(e[i], c.extent[i], 1e-9) << i;
    }
}

TEST(GeoCanvas2DTest, clipLineAnswersWhichEndsItKept)
{
    struct Case {
        double x0, y0, x1, y1;
        int code;
        double cx0, cy0, cx1, cy1;
    };
    // The code adds 2 when the start is kept and 1 when the end is kept: 3 for both, 0 when both
    // are cut but a middle part remains. -1 means nothing is visible, and the coordinates are then
    // left untouched.
    const Case cases[] = {
        {0.2, 0.2, 0.8, 0.8, 3, 0.2, 0.2, 0.8, 0.8},
        {0.5, 0.5, 1.5, 0.5, 2, 0.5, 0.5, 1, 0.5},
        {-0.5, 0.5, 0.5, 0.5, 1, 0, 0.5, 0.5, 0.5},
        {0.5, -1, 0.5, 2, 0, 0.5, 0, 0.5, 1},
        {2, 2, 3, 2, -1, 2, 2, 3, 2},
        {0, 0, 1, 1, 3, 0, 0, 1, 1}, // on the border counts as inside
    };
    RecordingCanvas canvas;
    for (const Case& c : cases) {
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        // 99 is not a possible answer, so a call that leaves the code unset fails the comparison.
        int code = 99;
        canvas.clipLine(&x0, &y0, &x1, &y1, 0, 1, 0, 1, &code);
        EXPECT_EQ(code, c.code) << c.x0 << "," << c.y0;
        EXPECT_NEAR(x0, c.cx0, 1e-12);
        EXPECT_NEAR(y0, c.cy0, 1e-12);
        EXPECT_NEAR(x1, c.cx1, 1e-12);
        EXPECT_NEAR(y1, c.cy1, 1e-12);
    }
}

TEST(GeoCanvas2DTest, textsOutsideTheClippingAreaAreRemovedAndNegativeDrawingsShifted)
{
    RecordingCanvas canvas;
    canvas.moveTo(-5, -3);
    canvas.lineTo(-2, -1);
    canvas.setClippingArea(-10, 0, -10, 0);
    canvas.write(-1, -1, "in", 0, 1);
    // x 1 is beyond the area's upper limit 0, so this text is removed; the same position is kept
    // below once the clipping has been cleared.
    canvas.write(1, -1, "out", 0, 1);
    canvas.clearClippingArea();
    canvas.write(1, -1, "free", 0, 1);
    double xmin, xmax, ymin, ymax;
    canvas.processClipping(&xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ(xmin, -5);
    // The line ends at x -2 and the free text is at x 1, yet xmax stays 0: texts do not widen the
    // extent.
    EXPECT_EQ(xmax, 0);
    EXPECT_EQ(ymin, -3);
    EXPECT_EQ(ymax, 0);
    // Subtracting the minima adds 5 to each x and 3 to each y, in clipping areas and texts as well
    // as in lines. The text at -1, -1 goes to 4, 2 and the area's lower corner -10, -10 to -5, -7.
    canvas.processMoving(xmin, ymin);
    expectOps(canvas, {{C::kMoveTo, 0, 0},
                       {C::kLineTo, 3, 2},
                       {C::kClippingArea, -5, -7},
                       {C::kText, 4, 2},
                       {C::kClearClipping},
                       {C::kText, 6, 2}});
    EXPECT_EQ(canvas.getOperations()[3].text, "in");
    // A clipping record holds the lower corner in value[0] and value[1] and the upper corner here,
    // so 0, 0 becomes 5, 3.
    EXPECT_EQ(canvas.getOperations()[2].value[2], 5);
    EXPECT_EQ(canvas.getOperations()[2].value[3], 3);
}

TEST(GeoCanvas2DTest, draw2DMovesOnNegativeTagsAndColoursByTag)
{
    GeoPolyLine line;
    line.addPoint(0, 0, 0, -1);
    line.addPoint(1, 0, 0, 255);
    // This point has the same colour as the one before it, so no second colour record is expected;
    // the later green one needs its own.
    line.addPoint(1, 1, 0, 255);
    line.addPoint(2, 2, 0, -1);
    line.addPoint(3, 2, 0, 0x00FF00);
    RecordingCanvas canvas;
    canvas.draw2D(line, true);
    // The starting move carries no colour: the pen is not turned white.
    expectOps(canvas, {{C::kMoveTo, 0, 0},
                       {C::kPenColor},
                       {C::kLineTo, 1, 0},
                       {C::kLineTo, 1, 1},
                       {C::kMoveTo, 2, 2},
                       {C::kPenColor},
                       {C::kLineTo, 3, 2}});
    EXPECT_EQ(canvas.getOperations()[1].r, 255);
    EXPECT_EQ(canvas.getOperations()[5].g, 255);
    EXPECT_EQ(canvas.getOperations()[5].r, 0);

    RecordingCanvas plain;
    plain.draw2D(line, false);
    // Five points give five moves and lines, with no colour records when the flag is false.
    EXPECT_EQ(plain.getOperations().size(), 5u);
}

TEST(GeoCanvas2DTest, rectangleIsAClosedOutlineFromItsCorner)
{
    RecordingCanvas canvas;
    // The last two arguments are width and height, so the opposite corner is 1 + 3, 2 + 4. The
    // fifth point repeats the first to close the outline.
    canvas.rectangle(1, 2, 3, 4);
    expectOps(canvas,
              {{C::kMoveTo, 1, 2}, {C::kLineTo, 4, 2}, {C::kLineTo, 4, 6}, {C::kLineTo, 1, 6}, {C::kLineTo, 1, 2}});
}
