// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML drawer in a window on a display: a property's error text and a
// table with a gradient background, painted through an image as the tool
// tip and the message box paint, then read back from the screen.
#include "scripthost/controls/CHtmlDrawer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

using scriptel::CHtmlDrawer;

class HtmlWindow : public QWidget {
public:
    explicit HtmlWindow(std::string text)
        : m_text(std::move(text))
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        QPainter painter(&probe);
        m_size = m_drawer.Measure(painter, m_text);
        resize(m_size + QSize(20, 20));
    }
    QSize measured() const { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            m_drawer.Measure(painter, m_text);
            m_drawer.Draw(painter, QRect(QPoint(10, 10), m_size));
        }
        QPainter(this).drawImage(0, 0, image);
    }

private:
    CHtmlDrawer m_drawer;
    std::string m_text;
    QSize m_size;
};

struct Statistics {
    int dark = 0;
    int red = 0;
    int blue = 0;
    int purple = 0;
};

Statistics statistics(const QImage& image, const QRect& rect)
{
    Statistics s;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80)
                ++s.dark;
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++s.red;
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++s.blue;
            if (c.red() > 90 && c.blue() > 90 && c.green() < 40)
                ++s.purple;
        }
    }
    return s;
}

TEST(HtmlDrawerDisplay, ErrorTextAndGradientTableOnScreen)
{
    const std::string errorText = "<b>There are errors</b><br>1) The value must be positive<br>"
                                  "2) The value must be below 100<br>";
    const std::string table = "<table cellpadding=4 border=1><tr><td width=200 height=30 bgeffect=hgradient "
                              "bgcolor=#ff0000 bgendcolor=#0000ff><font color=white>Grade</font></td></tr></table>";
    HtmlWindow window(errorText + table);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());

    // Three lines of text over the table: measured height holds them all.
    const QSize size = window.measured();
    EXPECT_GT(size.height(), 3 * 12 + 30);
    EXPECT_GE(size.width(), 200);

    // The table begins at the first row with gradient colours.
    int tableTop = -1;
    for (int y = 10; y < 10 + size.height() && tableTop < 0; ++y)
        if (statistics(shown, QRect(10, y, size.width(), 1)).purple > 0)
            tableTop = y;
    ASSERT_GT(tableTop, 10 + 3 * 10);

    // The text block is mostly white paper with dark ink, one ink row per line.
    const Statistics text = statistics(shown, QRect(10, 10, size.width(), tableTop - 12));
    const int area = size.width() * (tableTop - 12);
    EXPECT_GT(text.dark, area / 60);
    EXPECT_LT(text.dark, area / 3);
    EXPECT_EQ(text.red + text.blue, 0);
    int inkBands = 0;
    bool inInk = false;
    for (int y = 10; y < tableTop - 2; ++y) {
        const bool ink = statistics(shown, QRect(10, y, size.width(), 1)).dark > 0;
        if (ink && !inInk)
            ++inkBands;
        inInk = ink;
    }
    EXPECT_EQ(inkBands, 3);

    // The gradient: red at its left, blue at its right, a mix between.
    const QRect band(10, tableTop, size.width(), 30);
    const Statistics gradient = statistics(shown, band);
    EXPECT_GT(gradient.red, 100);
    EXPECT_GT(gradient.blue, 100);
    EXPECT_GT(gradient.purple, 500);
    const Statistics left = statistics(shown, QRect(14, band.top(), 20, band.height()));
    const Statistics right = statistics(shown, QRect(10 + 200 - 20, band.top(), 18, band.height()));
    EXPECT_GT(left.red, right.red);
    EXPECT_GT(right.blue, left.blue);
}

} // namespace
