// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

// The platform's codes of the keys that end an in-place edit, which the
// edit reports and the grid answers: Tab 9, Enter 13, Escape 27, Page Up 33,
// Page Down 34, End 35, Home 36 and the arrows 37 to 40.
namespace platformkeys {

inline int fromQt(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        return 0;
    }
}

inline int toQt(int code)
{
    for (int key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,
                    Qt::Key_Home, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        if (fromQt(key) == code)
            return key;
    return 0;
}

} // namespace platformkeys
