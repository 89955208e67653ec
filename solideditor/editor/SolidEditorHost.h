// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSize>
#include <Qt>

#include <string>

// What the solid editor needs of the window that shows it: the client area
// and its resolution, a place to show the finished picture, the cursor and
// the user's messages. The dialog is one; tests give their own.
class SolidEditorHost {
public:
    virtual ~SolidEditorHost() = default;

    virtual QSize clientSize() const = 0;
    // Horizontal dots per inch of the screen the window is on.
    virtual double dotsPerInch() const = 0;
    virtual QColor background() const { return QColor(240, 240, 240); }
    // The off-screen picture was drawn again: show it.
    virtual void frameReady() = 0;
    virtual void setCursorShape(Qt::CursorShape shape) = 0;
    virtual void showMessage(const std::string& text) = 0;
    // A line of state under the picture; empty clears it.
    virtual void showStatus(const std::string& text) { (void)text; }
};
