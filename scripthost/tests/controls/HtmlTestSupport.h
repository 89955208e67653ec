// SPDX-License-Identifier: GPL-3.0-or-later
// Offscreen canvases for the HTML drawer's tests: a white 32-bit image at
// 96 dots per inch with a painter on it, and pixel counts.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <memory>

namespace htmltest {

struct Canvas {
    QImage image;
    std::unique_ptr<QPainter> painter;

    explicit Canvas(int width = 400, int height = 200)
        : image(width, height, QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
    }
    // Ends painting so that the pixels can be read.
    const QImage& Done()
    {
        if (painter)
            painter->end();
        return image;
    }
};

inline QColor at(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Pixels of the rectangle for which the predicate holds.
inline int count(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& predicate)
{
    int n = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (predicate(QColor(image.pixel(x, y))))
                ++n;
    return n;
}

inline bool reddish(QColor c) { return c.red() > 180 && c.green() < 100 && c.blue() < 100; }
inline bool greenish(QColor c) { return c.green() > 180 && c.red() < 100 && c.blue() < 100; }
inline bool bluish(QColor c) { return c.blue() > 180 && c.red() < 100 && c.green() < 100; }
inline bool white(QColor c) { return c.red() == 255 && c.green() == 255 && c.blue() == 255; }
inline bool inked(QColor c) { return !white(c); }

constexpr uint32_t rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

} // namespace htmltest
