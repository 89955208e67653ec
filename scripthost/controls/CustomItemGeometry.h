// SPDX-License-Identifier: GPL-3.0-or-later
// The square of a check box or radio button: as high as the row, at the
// left of the value cell.
#pragma once

#include <QRect>

namespace scriptel {

inline QRect itemSquare(int left, int top, int bottom)
{
    return QRect(left, top, bottom - top, bottom - top);
}

// The press test of both items: inside the value cell, and no further right
// than the square's right edge.
inline bool insideSquare(int left, int top, int right, int bottom, int x, int y)
{
    return x >= left && x < right && y >= top && y < bottom && x <= left + (bottom - top);
}

} // namespace scriptel
