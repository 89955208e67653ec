// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's picture, read by the colours of its pixels.
#include "SolidFixtures.h"
#include "TestHost.h"

#include "editor/GeoSolidEditor.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace solid_test;

namespace {

// Counts exact matches of red, green and blue, leaving alpha out; a pixel blended with its
// neighbour's colour does not count. The area must lie inside the image.
int countColour(const QImage& image, QRgb colour, QRect area = QRect())
{
    // A default QRect is null and stands for the whole image.
    if (area.isNull())
        area = image.rect();
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=: a width of 140
    // from x = 0 covers 0 to 139.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++count;
    return count;
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kFrameBlue = qRgb(0, 0, 100);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGrey = qRgb(200, 200, 200);

// Takes an index into the planes shown, not a plane number, and gives plane coordinates with
// fractions cut off. Callers map the result to pixels before reading the image; at() throws if no
// such plane is shown.
QPoint vertexOf(const GeoSolidEditor& editor, int display, long vertex)
{
    double x = 0, y = 0, z = 0;
    editor.displayed().at(static_cast<std::size_t>(display))->getControlPoint(vertex, &x, &y, &z);
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

} // namespace

TEST(SolidEditorDrawing, EmptyViewIsTheFramedSquare)
{
    GeoSolid solid;
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    editor.paint();
    const QImage& image = editor.frame();
    ASSERT_EQ(host.size, image.size());
    // The square from -1000 to 1000 with its margin fills the square client.
    EXPECT_GT(countColour(image, kWhite), 400 * 400 * 9 / 10);
    EXPECT_GT(countColour(image, kFrameBlue), 100);
    EXPECT_EQ(0, countColour(image, kGreen));
    EXPECT_EQ(0, countColour(image, kBlue));
    EXPECT_EQ("", editor.displayLabel());

    // A wide client keeps the square whole and centred, with the window's
    // background beside it.
    host.size = QSize(600, 300);
    // The editor asks the host for its size, so changing host.size and painting again is all a
    // resize takes here.
    editor.paint();
    const QImage& wide = editor.frame();
    // In a 600 x 300 client the centred square is 300 wide and spans x = 150 to 449. This strip
    // stops at 139, ten pixels short of it.
    EXPECT_EQ(0, countColour(wide, kWhite, QRect(0, 0, 140, 300)));
    // The area lies ten pixels inside the square and holds 280 * 280 = 78400 pixels; asking for
    // more than 72900 leaves room for the frame and other marks.
    EXPECT_GT(countColour(wide, kWhite, QRect(160, 10, 280, 280)), 270 * 270);
    EXPECT_GT(countColour(wide, kFrameBlue, QRect(150, 0, 300, 300)), 50);
}

TEST(SolidEditorDrawing, TiesAreGreenAndUntiedVerticesBlue)
{
    GeoSolid solid;
    // Only vertex 0 carries a tag, the same 10 in both planes, so there is one tie. The half sides
    // differ so that its ends lie apart and its line has a length to look at.
    solid.add3Dpolygon(square(0.0, 10.0, false, "A").get(), {10, 0, 0, 0});
    solid.add3Dpolygon(square(10.0, 6.0, false, "B").get(), {10, 0, 0, 0});
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    editor.paint();
    const QImage& image = editor.frame();
    EXPECT_EQ("A----B", editor.displayLabel());
    const SolidViewMapping mapping = editor.setupMapping();
    for (int display = 0; display < 2; ++display) {
        for (long v = 0; v < 4; ++v) {
            // The pixel at the vertex itself is read, so the expected colour must cover the middle
            // of the mark.
            const QPoint at = mapping.toWindow(vertexOf(editor, display, v));
            const QRgb expected = v == 0 ? kGreen : kBlue;
            EXPECT_EQ(expected & 0xFFFFFF, image.pixel(at) & 0xFFFFFF) << display << " " << v;
        }
    }
    // The tie's line runs half way between its two ends.
    const QPoint middle =
        (mapping.toWindow(vertexOf(editor, 0, 0)) + mapping.toWindow(vertexOf(editor, 1, 0))) / 2;
    // The 5 x 5 box reaches two pixels to each side of the middle, which absorbs the rounding of
    // both ends and of the halving; one green pixel is enough.
    EXPECT_GT(countColour(image, kGreen, QRect(middle - QPoint(2, 2), QSize(5, 5))), 0);
    // Outlines in grey; the label in black at the top left.
    EXPECT_GT(countColour(image, kGrey), 200);
    EXPECT_GT(countColour(image, qRgb(0, 0, 0), QRect(0, 0, 120, 30)), 10);

    GeoSolid single;
    single.add3Dpolygon(square(0.0, 10.0, false, "A").get(), {});
    GeoSolidEditor alone(&host, &single);
    // A single plane gives its bare name without dashes. This editor is not painted by the test,
    // so the label does not depend on a call to paint().
    EXPECT_EQ("A", alone.displayLabel());
}

TEST(SolidEditorDrawing, FirstEndOfATieIsRedWithItsRubberBand)
{
    GeoSolid solid;
    solid.add3Dpolygon(square(0.0, 10.0, false, "A").get(), {});
    solid.add3Dpolygon(square(10.0, 6.0, false, "B").get(), {});
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    const QPoint first = vertexOf(editor, 0, 0);
    editor.mouseMoveAt(first);
    // The button is pressed and not released, and no second vertex is picked, so the tie stays
    // half made while the mouse moves on.
    editor.lButtonDownAt(first);
    editor.mouseMoveAt(QPoint(0, 0));
    editor.mouseMoveAt(QPoint(100, 50));
    // The test does not call paint() here: the mouse calls above must have brought the frame up to
    // date themselves.
    const QImage& image = editor.frame();
    const SolidViewMapping mapping = editor.setupMapping();
    EXPECT_EQ(kRed & 0xFFFFFF, image.pixel(mapping.toWindow(first)) & 0xFFFFFF);
    // The rubber band runs from the first vertex to the last mouse position, (100, 50), so its
    // middle is looked for between those two and not near the earlier (0, 0).
    const QPoint middle = (mapping.toWindow(first) + mapping.toWindow(QPoint(100, 50))) / 2;
    EXPECT_GT(countColour(image, kRed, QRect(middle - QPoint(2, 2), QSize(5, 5))), 0);
}

TEST(SolidEditorDrawing, ResizedWindowKeepsTheWholeViewWithEqualScales)
{
    GeoSolid solid;
    solid.add3Dpolygon(square(0.0, 30.0, false, "A").get(), {});
    TestHost host;
    GeoSolidEditor editor(&host, &solid);
    // A square, a wide and a tall client: height limits the scale at 800 x 200 and width at 150 x
    // 600, so both ways of fitting are tried.
    for (const QSize size : {QSize(400, 400), QSize(800, 200), QSize(150, 600)}) {
        host.size = size;
        const SolidViewMapping mapping = editor.setupMapping();
        const tagRECT& view = mapping.view();
        for (const QPoint corner : {QPoint(view.left, view.top), QPoint(view.right, view.bottom)}) {
            // Two opposite corners are enough, since the mapping neither turns nor skews the view.
            // They are mapped as QPointF to keep fractions, and half a pixel of overshoot is
            // allowed.
            const QPointF at = mapping.transform().map(QPointF(corner));
            EXPECT_GE(at.x(), -0.5) << size.width();
            EXPECT_LE(at.x(), size.width() + 0.5) << size.width();
            EXPECT_GE(at.y(), -0.5) << size.width();
            EXPECT_LE(at.y(), size.height() + 0.5) << size.width();
        }
        // Comparing the signed factors also rules out a mirrored axis, which would make one of
        // them negative.
        EXPECT_DOUBLE_EQ(mapping.transform().m11(), mapping.transform().m22());
        // Plane y grows downwards, and 1 mm of the screen is the handle.
        EXPECT_LT(mapping.toWindow(QPoint(0, view.bottom)).y(), mapping.toWindow(QPoint(0, view.top)).y());
        // 96 / 25.4 is about 3.78 pixels to the millimetre; dividing by the scale turns that into
        // plane units, cut to a whole number. A scale of 0.2 would give 18.
        EXPECT_EQ(static_cast<int>(96.0 / 25.4 / mapping.scale()), mapping.handleSize());
    }
}
