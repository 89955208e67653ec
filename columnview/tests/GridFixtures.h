// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CTableGrid.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <memory>

namespace grid_test {

// A grid of a fixed client size on the offscreen display.
inline std::unique_ptr<CTableGrid> makeGrid(int rows, int cols, int fixedRows, int fixedCols, QSize client = QSize(400, 300))
{
    auto grid = std::make_unique<CTableGrid>(rows, cols, fixedRows, fixedCols);
    grid->setFrameStyle(QFrame::NoFrame);
    grid->resize(client);
    grid->show();
    grid->UpdateScrollBars();
    return grid;
}

// A grid whose columns all have one width and whose rows one height, with
// one fixed row and column.
inline std::unique_ptr<CTableGrid> evenGrid(int rows, int cols, int width, int height, QSize client)
{
    auto grid = makeGrid(rows, cols, 1, 1, client);
    for (int c = 0; c < cols; ++c)
        grid->SetColumnWidth(c, width);
    for (int r = 0; r < rows; ++r)
        grid->SetRowHeight(r, height);
    grid->UpdateScrollBars();
    return grid;
}

// The grid's painting into an image of its client size.
inline QImage paint(CTableGrid& grid)
{
    QImage image(grid.clientSize(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    grid.PaintGrid(&painter, image.rect());
    return image;
}

inline QRgb rgbOf(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

inline bool samePixel(QRgb a, QRgb b)
{
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

// A font whose line height is the given number of pixels, when one exists.
inline QFont fontOfHeight(int height)
{
    QFont font = QApplication::font();
    for (int pixels = 4; pixels < 60; ++pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() == height)
            return font;
    }
    return font;
}

} // namespace grid_test
