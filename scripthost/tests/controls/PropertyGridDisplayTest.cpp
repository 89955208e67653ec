// SPDX-License-Identifier: GPL-3.0-or-later
// The property grid on a display: what reaches the screen has the red and
// yellow rows of items in error and in warning, the shaded section row and
// margin, a colour swatch and the bracket of a radio group.
#include "scripthost/CColourPopup.h"
#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/controls/CRadioButtonItem.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The share of the area's pixels that have the colour.
double share(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return static_cast<double>(n) / (area.width() * area.height());
}

TEST(PropertyGridDisplay, markedRowsSectionsSwatchAndBracketReachTheScreen)
{
    CPropertyGrid grid;
    grid.SetShadeColor(0x00808080);
    const int section = grid.AddSection("Pit");
    const int error = grid.AddStringItem(section, "Error", "");
    const int warning = grid.AddStringItem(section, "Warning", "");
    const int plain = grid.AddStringItem(section, "Plain", "");
    const int colour = grid.AddColorItem(section, "Colour", 0x00FF0000); // blue
    CRadioButtonItem first;
    CRadioButtonItem last;
    first.SetGroup(CRadioButtonItem::kFirst, &first);
    last.SetGroup(CRadioButtonItem::kLast, &first);
    const int a = grid.AddCustomItem(section, "A", &first);
    const int b = grid.AddCustomItem(section, "B", &last);
    grid.SetItemError(error, true);
    grid.SetItemWarning(warning, true);
    grid.setGeometry(40, 40, 360, 260);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTest::qWait(100);
    const QImage screen = grid.screen()->grabWindow(grid.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), grid.size());

    const int h = grid.GetRowHeight();
    // A row's area right of the 14-pixel margin, its grid line left out.
    auto rowArea = [&](int id) {
        const QRect value = grid.GetValueCell(id);
        return QRect(14, value.top() + 1, grid.width() / 3, h - 3);
    };
    // Names are drawn over the marks: most of the row keeps its colour.
    EXPECT_GT(share(screen, rowArea(error), qRgb(200, 0, 0)), 0.8);
    EXPECT_GT(share(screen, rowArea(warning), qRgb(200, 200, 0)), 0.8);
    EXPECT_EQ(share(screen, rowArea(plain), qRgb(200, 0, 0)), 0.0);
    EXPECT_EQ(share(screen, rowArea(plain), qRgb(200, 200, 0)), 0.0);
    // The section row is shaded across, and so is every item's margin.
    EXPECT_GT(share(screen, QRect(grid.GetSplitter() + 2, 1, grid.width() / 4, h - 2), qRgb(128, 128, 128)), 0.9);
    EXPECT_EQ(share(screen, QRect(0, grid.GetValueCell(plain).top(), 12, h - 1), qRgb(128, 128, 128)), 1.0);
    // The swatch of the colour item.
    const QRect swatch = grid.GetValueCell(colour);
    EXPECT_GT(share(screen, QRect(swatch.left() + 6, swatch.top() + 5, h - 6, h - 10), qRgb(0, 0, 255)), 0.5);
    // The bracket: the left edge of both squares, the top of the first and
    // the bottom of the last, in the text colour.
    const QRgb text = CColourPopup::toQColor(CPropertyGrid::SystemColour(QPalette::Text)).rgb();
    const QRect top = grid.GetValueCell(a);
    const QRect bottom = grid.GetValueCell(b);
    EXPECT_EQ(share(screen, QRect(top.left(), top.top(), 1, 2 * h), text), 1.0);
    EXPECT_GE(share(screen, QRect(top.left(), top.top(), h, 1), text), (h - 1.0) / h);
    EXPECT_GE(share(screen, QRect(bottom.left(), bottom.bottom(), h, 1), text), (h - 1.0) / h);
}

} // namespace
