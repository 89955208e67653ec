// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/GeoCanvas2D.h"

#include "plot/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using plot_test::expectOps;
using plot_test::Op;
using plot_test::RecordingCanvas;
using C = GeoCanvas2D;

// Checks how texts turn into queue records. Ordinary text becomes one text record at its anchor,
// whereas the legacy font turns each character into moves and lines and then brings the pen back.
// Spanned texts are only collected at first; processWriting() lays them out later, so it has to
// run after the texts are queued and any group is ended. Glyph widths and number formatting are
// checked directly, without going through a complete text.
TEST(GeoCanvas2DTextTest, textIsQueuedAtTheAnchorWithTheOriginAndTheVerticalMove)
{
    RecordingCanvas canvas;
    canvas.setOrigin(10, 0);
    canvas.write(1, 1, "A", 0, 1);
    canvas.resetOrigin();
    canvas.setTextSize(0.2);
    // Vertical code 5 lowers the anchor by half the text size, 0.1. Code 6 below lowers it by the
    // full 0.2, and since that move turns with the text, at 90 degrees it goes to +x.
    canvas.write(0, 0, "B", 0, 5);
    canvas.write(0, 0, "C", 90, 6);
    expectOps(canvas, {{C::kText, 11, 1}, {C::kText, 0, -0.1}, {C::kText, 0.2, 0}});
    EXPECT_EQ(canvas.getOperations()[0].text, "A");
    EXPECT_EQ(canvas.getOperations()[2].value[2], 90);
}

TEST(GeoCanvas2DTextTest, theLegacyFontDrawsStrokesAndReturnsThePen)
{
    RecordingCanvas canvas;
    canvas.useLegacyFont(true);
    canvas.setTextSize(1);
    // "L" advances by 0.85, but the move there is overwritten at once by the move back to 0, 0, so
    // it does not show in the queue.
    canvas.write(0, 0, "L", 0, 1);
    // The first move and the advance merge into their neighbours.
    expectOps(canvas, {{C::kMoveTo, 0.65, 0}, {C::kLineTo, 0, 0}, {C::kLineTo, 0, 1}, {C::kMoveTo, 0, 0}});

    RecordingCanvas centred;
    centred.useLegacyFont(true);
    centred.setTextFormat(1, 2, "Arial");
    centred.write(0, 0, "-", 0, 1);
    // "-" is 0.85 long (65 plus 20 hundredths); centred it starts at -0.425.
    expectOps(centred, {{C::kTextFormat}, {C::kMoveTo, -0.425, 0.5}, {C::kLineTo, 0.225, 0.5}, {C::kMoveTo, 0, 0}});

    RecordingCanvas shifted;
    shifted.useLegacyFont(true);
    shifted.setTextSize(1);
    shifted.setOrigin(5, 0);
    // Queued at 6, 1 with the origin, then overwritten by the first stroke's move; the same point
    // returns as the last record.
    shifted.moveTo(1, 1);
    shifted.write(0, 0, ".", 0, 1);
    // The strokes carry the origin once; the pen comes back to 1, 1 plus it.
    expectOps(shifted, {{C::kMoveTo, 5.35, 0}, {C::kLineTo, 5.35, 0.15}, {C::kMoveTo, 6, 1}});
}

TEST(GeoCanvas2DTextTest, charactersAdvanceByTheirWidthAndUnknownCodesAreSkipped)
{
    struct Case {
        short code;
        bool drawn;
        double advance;
    };
    const Case cases[] = {
        {' ', true, 0.9},   // "U 70 0": 70 + 20
        {'\t', true, 0.9},  // below 32: drawn as the space
        {200, false, 0},    // beyond the font
        {127, false, 0},    // no glyph
        {'1', true, 0.7},   // widest x 50
        {'L', true, 0.85},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        double x = 0, y = 0;
        EXPECT_EQ(canvas.writecar(&x, &y, c.code, 1, 0, false), c.drawn) << c.code;
        // The advance is the widest x of the glyph plus 20 hundredths, times the size: "1" reaches
        // 50 and gives 0.7. A skipped code leaves the position where it was.
        EXPECT_NEAR(x, c.advance, 1e-12) << c.code;
        EXPECT_EQ(y, 0);
    }
    RecordingCanvas turned;
    double x = 0, y = 0;
    // The advance follows the text angle: 0.9 times size 2 is 1.8, all of it along y at 90
    // degrees.
    turned.writecar(&x, &y, ' ', 2, 90, false);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 1.8, 1e-6);
}

TEST(GeoCanvas2DTextTest, glyphsGivenInFullAreDrawnAsGiven)
{
    RecordingCanvas canvas;
    canvas.useLegacyFont(true);
    canvas.setTextSize(1);
    canvas.write(0, 0, "A", 0, 1);
    // "A" begins with a drawn point: it draws from the character's origin.
    expectOps(canvas, {{C::kMoveTo, 0, 0},
                       {C::kLineTo, 0, 0.35},
                       {C::kLineTo, 0.35, 1},
                       {C::kLineTo, 0.65, 0.35},
                       {C::kLineTo, 0.65, 0},
                       {C::kMoveTo, 0.65, 0.35},
                       {C::kLineTo, 0, 0.35},
                       {C::kMoveTo, 0, 0}});

    RecordingCanvas one;
    one.useLegacyFont(true);
    one.setTextSize(1);
    // Unlike "A", this glyph begins with a pen-up move, so the base stroke starts at 0.15 and not
    // at the character's origin.
    one.write(0, 0, "1", 0, 1);
    expectOps(one, {{C::kMoveTo, 0.15, 0},
                    {C::kLineTo, 0.5, 0},
                    {C::kMoveTo, 0.35, 0},
                    {C::kLineTo, 0.35, 1},
                    {C::kLineTo, 0.15, 0.85},
                    {C::kMoveTo, 0, 0}});
}

TEST(GeoCanvas2DTextTest, everyPrintableCharacterHasAGlyph)
{
    RecordingCanvas canvas;
    for (short code = 32; code < 127; ++code) {
        double x = 0, y = 0;
        EXPECT_TRUE(canvas.writecar(&x, &y, code, 1, 0, true)) << code;
        // 0.2 is the gap added after a glyph, so even a glyph of no width has to advance by that
        // much.
        EXPECT_GE(x, 0.2) << code;
    }
}

TEST(GeoCanvas2DTextTest, numbersAreFixedTextInTheCLocale)
{
    EXPECT_EQ(GeoCanvas2D::toString(3.14159, 2), "3.14");
    // As a short this is the most negative value, not a usable count of decimals; the number is
    // then written with 15 decimals.
    EXPECT_EQ(GeoCanvas2D::toString(3.14159, static_cast<short>(0x8000)), "3.141590000000000");
    // -2.5 is exactly halfway and is rounded to the even neighbour, so the result is -2 and not
    // -3.
    EXPECT_EQ(GeoCanvas2D::toString(-2.5, 0), "-2");
    RecordingCanvas canvas;
    canvas.write(1, 2, 1234.5678, 1, 0, 1);
    EXPECT_EQ(canvas.getOperations().back().text, "1234.6");
}

TEST(GeoCanvas2DTextTest, textAlongADirectionSetsTheAlignmentAndMovesToItsAnchor)
{
    RecordingCanvas canvas;
    // (0, -1) is 90 degrees from the X axis: the text angle is 0 and the
    // text runs along X, here 2 before the point.
    canvas.write(5, 5, 0, -1, 2, true, "N", 1);
    expectOps(canvas, {{C::kTextFormat}, {C::kText, 3, 5}, {C::kMoveTo, 3, 5}});
    // No text format was set by the test, so the alignment 3 comes from the call itself, and its
    // record must stand before the text it applies to.
    EXPECT_EQ(canvas.getOperations()[0].param, 3);
    EXPECT_EQ(canvas.getOperations()[1].value[2], 0);
}

TEST(GeoCanvas2DTextTest, spannedTextsCloseTogetherAreLaidOutAsOneRun)
{
    RecordingCanvas canvas;
    canvas.setTextFormat(0.1, 1, "Arial");
    canvas.spannedTextGroupBegin();
    canvas.writeSpannedText(0, 0, 1, 0, 0, false, "a", 1);    // text angle 90
    canvas.writeSpannedText(0.05, 0, 0, 1, 0, false, "b", 1); // text angle 0
    canvas.spannedTextGroupEnd();
    // The two need 1.2 * 0.1 = 0.12 between anchors but are only 0.05 apart. Centred on that span,
    // the run starts at (0.05 - 0.12) / 2 = -0.035 and its second text stands at 0.085. The angles
    // 90 and 0 average to 45.
    canvas.processWriting();
    // One run: the common angle is the average, the anchors 1.2 sizes apart
    // along the middle text's direction (0, 1), centred on their span.
    expectOps(canvas, {{C::kTextFormat},
                       {C::kSpannedGroupBegin},
                       {C::kText, 0, -0.035},
                       {C::kMoveTo, 0, -0.035},
                       {C::kText, 0, 0.085},
                       {C::kMoveTo, 0, 0.085},
                       {C::kSpannedGroupEnd}});
    EXPECT_NEAR(canvas.getOperations()[2].value[2], 45, 1e-9);
    EXPECT_NEAR(canvas.getOperations()[4].value[2], 45, 1e-9);
}

TEST(GeoCanvas2DTextTest, aRunThatFitsItsSpanKeepsItsFirstAnchor)
{
    RecordingCanvas canvas;
    canvas.setTextFormat(0.1, 1, "Arial");
    canvas.spannedTextGroupBegin();
    canvas.writeSpannedText(0, 0, 0, 1, 0, false, "a", 1);
    // The span 0.125 is just more than the 0.12 needed, so the run is not centred: the first text
    // stays at 0 and the second is drawn in to 0.12.
    canvas.writeSpannedText(0, 0.125, 0, 1, 0, false, "b", 1);
    canvas.spannedTextGroupEnd();
    canvas.processWriting();
    expectOps(canvas, {{C::kTextFormat},
                       {C::kSpannedGroupBegin},
                       {C::kText, 0, 0},
                       {C::kMoveTo, 0, 0},
                       {C::kText, 0, 0.12},
                       {C::kMoveTo, 0, 0.12},
                       {C::kSpannedGroupEnd}});
}

TEST(GeoCanvas2DTextTest, spannedTextsWithTheLegacyFontBecomeStrokesAfterTheirRecord)
{
    RecordingCanvas canvas;
    canvas.useLegacyFont(true);
    canvas.setTextFormat(1, 1, "Arial");
    canvas.setOrigin(10, 0);
    canvas.writeSpannedText(0, 0, 0, -1, 0, false, ".", 1);
    // The stroke of "." stands at 0.35, so its advance is 0.55. Here the move to 10.55 stays as a
    // record of its own before the pen returns to 10, 0, whereas write() merges the two.
    canvas.processWriting();
    // The record stays (drivers skip it); the strokes carry the origin once.
    expectOps(canvas, {{C::kTextFormat},
                       {C::kSpannedText, 0, 0},
                       {C::kMoveTo, 10.35, 0},
                       {C::kLineTo, 10.35, 0.15},
                       {C::kMoveTo, 10.55, 0},
                       {C::kMoveTo, 10, 0}});
}
