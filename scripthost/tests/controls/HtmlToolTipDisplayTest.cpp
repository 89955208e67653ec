// SPDX-License-Identifier: GPL-3.0-or-later
// The balloon tip on a display: over a white window, its composed picture
// shows the tip's background in the anchor, a soft shadow over the white
// to the lower right, the text, and the white itself outside the shape.
#include "scripthost/controls/CHtmlToolTip.h"
#include "scripthost/controls/SystemColours.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using scriptel::CHtmlToolTip;

int grey(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

TEST(HtmlToolTipDisplay, anchorShadowAndTextOverTheScreenBeneath)
{
    QWidget white;
    white.setAutoFillBackground(true);
    QPalette palette = white.palette();
    palette.setColor(QPalette::Window, Qt::white);
    white.setPalette(palette);
    white.setGeometry(0, 0, 600, 400);
    white.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&white));
    QTest::qWait(100);

    CHtmlToolTip tip;
    tip.Create(&white, true);
    tip.ShowHelpText(white.mapToGlobal(QPoint(200, 250)), "<b>Density</b> of the rock in t/m3");
    ASSERT_TRUE(tip.isVisible());
    QTest::qWait(50);
    const QImage frame = tip.Frame();
    ASSERT_FALSE(frame.isNull());
    const CHtmlToolTip::Placement& p = tip.CurrentPlacement();
    ASSERT_EQ(p.direction, 16);

    // The anchor just above its apex has the tip's background.
    const uint32_t back = scriptel::SystemColours::Colour(scriptel::SystemColours::InfoBackground);
    const QRgb anchor = frame.pixel(p.tip.x() + 2, p.body.bottom() + 5);
    EXPECT_NEAR(qRed(anchor), static_cast<int>(back & 0xFF), 12);
    EXPECT_NEAR(qGreen(anchor), static_cast<int>((back >> 8) & 0xFF), 12);
    EXPECT_NEAR(qBlue(anchor), static_cast<int>((back >> 16) & 0xFF), 12);

    // Right of the body, within the shadow offset: the white dimmed, and
    // softly (the shade fades toward its edge).
    const int y = p.body.center().y();
    const int inner = grey(frame.pixel(p.body.right() + 2, y));
    const int outer = grey(frame.pixel(p.body.right() + 6, y));
    EXPECT_LT(inner, 235);
    EXPECT_GT(inner, 60);
    EXPECT_GT(outer, inner);

    // Outside the rounded corner the screen beneath shows.
    EXPECT_GT(grey(frame.pixel(0, 0)), 245);

    // The text: dark pixels in the text rectangle.
    int dark = 0;
    for (int yy = p.text.top(); yy <= p.text.bottom(); ++yy)
        for (int xx = p.text.left(); xx <= p.text.right(); ++xx)
            if (grey(frame.pixel(xx, yy)) < 100)
                ++dark;
    EXPECT_GT(dark, 40);
    tip.PopTip();
}

} // namespace
