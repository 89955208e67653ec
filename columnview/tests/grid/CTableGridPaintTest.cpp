// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's picture, read by the colours of its pixels.
#include "GridFixtures.h"

#include <gtest/gtest.h>

using namespace grid_test;

namespace {

// Each kind of cell gets a colour of its own, so one pixel tells which default cell painted it.
// The cells cover 250 by 120 of the 300 by 200 widget, which leaves bare background on the right
// and below.
std::unique_ptr<CTableGrid> colouredGrid()
{
    auto grid = makeGrid(6, 5, 1, 1, QSize(300, 200));
    for (int c = 0; c < 5; ++c)
        grid->SetColumnWidth(c, 50);
    for (int r = 0; r < 6; ++r)
        grid->SetRowHeight(r, 20);
    // The first flag stands for a fixed row and the second for a fixed column: (true, true) is the
    // corner, (true, false) the column headings and (false, true) the row headings.
    grid->GetDefaultCell(true, true)->SetBackColor(RGB(10, 10, 10));
    grid->GetDefaultCell(true, false)->SetBackColor(RGB(0, 200, 0));
    grid->GetDefaultCell(false, true)->SetBackColor(RGB(0, 0, 200));
    grid->GetDefaultCell(false, false)->SetBackColor(RGB(250, 250, 200));
    grid->SetGridBackColour(RGB(90, 0, 90));
    grid->SetGridLineColour(RGB(255, 0, 0));
    return grid;
}

} // namespace

TEST(CTableGridPaint, CornerHeadingsAndDataTakeTheirDefaultColours)
{
    auto grid = colouredGrid();
    const QImage image = paint(*grid);
    // The four samples lie in the middle of cells (0, 0), (0, 1), (2, 0) and (2, 1), away from
    // edges and grid lines.
    EXPECT_TRUE(samePixel(qRgb(10, 10, 10), image.pixel(25, 10)));
    EXPECT_TRUE(samePixel(qRgb(0, 200, 0), image.pixel(75, 10)));
    EXPECT_TRUE(samePixel(qRgb(0, 0, 200), image.pixel(25, 50)));
    EXPECT_TRUE(samePixel(qRgb(250, 250, 200), image.pixel(75, 50)));
    // Right of and below the last cell: the grid's background.
    EXPECT_TRUE(samePixel(qRgb(90, 0, 90), image.pixel(280, 50)));
    EXPECT_TRUE(samePixel(qRgb(90, 0, 90), image.pixel(75, 150)));
}

TEST(CTableGridPaint, GridLinesFollowTheirMode)
{
    // The mode works as two bits: 1 draws the horizontal lines, 2 the vertical ones, and 3 is
    // both.
    struct Case {
        int mode;
        bool vertical, horizontal;
    } const cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        auto grid = colouredGrid();
        grid->SetGridLineMode(c.mode);
        const QImage image = paint(*grid);
        // Column 1's right edge is x = 99; row 1's bottom edge y = 39.
        EXPECT_EQ(c.vertical, samePixel(qRgb(255, 0, 0), image.pixel(99, 50))) << c.mode;
        // Each sample sits halfway along its cell's edge, not where two lines cross. At a
        // crossing, a horizontal line could pass for a vertical one.
        EXPECT_EQ(c.horizontal, samePixel(qRgb(255, 0, 0), image.pixel(75, 39))) << c.mode;
    }
}

TEST(CTableGridPaint, FocusFramesItsCellAndPressesItsHeadings)
{
    auto grid = colouredGrid();
    // Black stands out from the pale cell colour and the red lines, so a black pixel at the cell's
    // edge can be taken for the frame.
    grid->GetDefaultCell(false, false)->SetTextColor(RGB(0, 0, 0));
    grid->MoveFocusTo(2, 2);
    const QImage image = paint(*grid);
    // The focus cell (2, 2) spans x 100..149, y 40..59: framed in its text colour.
    EXPECT_TRUE(samePixel(qRgb(0, 0, 0), image.pixel(100, 50)));
    EXPECT_TRUE(samePixel(qRgb(0, 0, 0), image.pixel(120, 40)));
    // Its column heading is drawn pressed: the shadow at its top-left.
    const QRgb shadow = rgbOf(sysColour(SysColour::ButtonShadow));
    const QRgb light = rgbOf(sysColour(SysColour::ButtonHighlight));
    EXPECT_TRUE(samePixel(shadow, image.pixel(120, 0)));
    // Another heading is raised: light at its top.
    EXPECT_TRUE(samePixel(light, image.pixel(170, 0)));
    // The focus stays on (2, 2), but its heading is now drawn raised like the others: the pixel
    // that held the shadow holds the light colour.
    grid->SetTrackFocusHeadings(false);
    const QImage plain = paint(*grid);
    EXPECT_TRUE(samePixel(light, plain.pixel(120, 0)));
}

TEST(CTableGridPaint, OwnBackgroundIsFilledWithoutEraseAndLongTextEndsInAnEllipsis)
{
    auto grid = colouredGrid();
    grid->SetGridLineMode(0);
    // Only cell (3, 3) gets a background of its own; (3, 2) keeps the default one and serves as
    // the contrast.
    grid->SetCellBackColour(3, 3, RGB(1, 2, 250));
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Both cells are drawn with the erase argument false, onto separate parts of a white image.
    // (3, 3) still fills its rectangle, while (3, 2) leaves the white showing at (25, 40), the
    // middle of its rectangle.
    grid->CellAt(3, 3)->Draw(&painter, 3, 3, GridRect(0, 0, 49, 19), false);
    grid->CellAt(3, 2)->Draw(&painter, 3, 2, GridRect(0, 30, 49, 49), false);
    painter.end();
    EXPECT_TRUE(samePixel(qRgb(1, 2, 250), image.pixel(25, 10)));
    EXPECT_TRUE(samePixel(qRgb(255, 255, 255), image.pixel(25, 40)));

    // A text too long for its cell ends in an ellipsis: low dots where the
    // clipped capitals would reach the top of the line.
    grid->SetCellText(1, 1, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"));
    grid->CellAt(1, 1)->SetTextColor(RGB(0, 0, 0));
    // Counts the dark pixels in the last 5 columns before the right margin, over the upper half of
    // the capitals. Ellipsis dots sit on the baseline and add nothing there, while a clipped W
    // does.
    auto inkHigh = [&](std::uint32_t format) {
        grid->CellAt(1, 1)->SetFormat(format);
        QImage cell(60, 24, QImage::Format_RGB32);
        cell.fill(Qt::white);
        QPainter p(&cell);
        grid->CellAt(1, 1)->Draw(&p, 1, 1, GridRect(0, 0, 59, 23), true);
        p.end();
        const int right = 60 - static_cast<int>(grid->CellAt(1, 1)->GetMargin());
        const QFontMetrics metrics(*grid->CellAt(1, 1)->GetFontObject());
        // The line is centred in the 24 pixels, then followed down to the baseline and up by the
        // height of a capital. With height 16, ascent 12 and capitals of 9, top is 4 + 12 - 9 = 7
        // and rows 7 to 10 are searched.
        const int top = (24 - metrics.height()) / 2 + metrics.ascent() - metrics.capHeight();
        int ink = 0;
        for (int y = top; y < top + metrics.capHeight() / 2; ++y)
            for (int x = right - 5; x < right; ++x)
                ink += qGray(cell.pixel(x, y)) < 128;
        return ink;
    };
    // The two formats differ in DT_END_ELLIPSIS alone, so the change in ink comes from that flag.
    // The second check also proves that the searched strip is one that clipped text does reach.
    EXPECT_EQ(0, inkHigh(0x8824));
    EXPECT_GT(inkHigh(0x8824 & ~DT_END_ELLIPSIS), 0);
}

TEST(CTableGridPaint, SortMarkNeedsRoomInItsHeading)
{
    auto grid = colouredGrid();
    grid->SetGridLineMode(0);
    grid->SetSortedColumn(2);
    const QRgb shadow = rgbOf(sysColour(SysColour::ButtonShadow));
    // Draws the heading by itself at the image's origin and counts the shadow-coloured pixels over
    // the whole 300 by 20 image, so a mark drawn outside the heading's rectangle would be counted
    // too.
    auto shadowCount = [&](int width) {
        grid->SetColumnWidth(2, width);
        QImage image(300, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        grid->CellAt(0, 2)->Draw(&painter, 0, 2, GridRect(0, 0, width - 1, 19), false);
        painter.end();
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 300; ++x)
                count += samePixel(image.pixel(x, y), shadow);
        return count;
    };
    // A heading of 60 has room for the mark. At 16 the count is exactly zero, which also shows
    // that the raised heading's own edges add no shadow pixels to the count.
    EXPECT_GT(shadowCount(60), 5);
    EXPECT_EQ(0, shadowCount(16));
}

TEST(CTableGridPaint, EmptyGridPaintsOnlyItsBackground)
{
    // With no rows or columns there is nothing to lay out, yet the whole area must be filled. One
    // pixel in every 10 by 10 block is sampled.
    auto grid = makeGrid(0, 0, 0, 0, QSize(100, 60));
    grid->SetGridBackColour(RGB(7, 77, 177));
    const QImage image = paint(*grid);
    for (int y = 0; y < 60; y += 10)
        for (int x = 0; x < 100; x += 10)
            EXPECT_TRUE(samePixel(qRgb(7, 77, 177), image.pixel(x, y)));
}
