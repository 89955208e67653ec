// SPDX-License-Identifier: GPL-3.0-or-later
// A property-grid item that draws and edits itself. Coordinates are grid
// client pixels; the rectangle handed over is the item's value cell, with
// right and bottom just outside it. The grid does not own its custom items.
#pragma once

#include <string>

class CPropertyGrid;
class QPainter;

class ICustomItem {
public:
    virtual ~ICustomItem() = default;

    // 0 none, 1 in-place edit, 2 drop-down, 3 a "..." button.
    virtual int GetEditorKind() { return 0; }
    virtual void DrawValue(QPainter& painter, int left, int top, int right, int bottom, bool focused) = 0;
    virtual void OnAdded() {}
    // True when the item takes the mouse.
    virtual bool OnButtonDown(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, int /*x*/, int /*y*/)
    {
        return false;
    }
    virtual void OnMouseMove(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, int /*x*/, int /*y*/) {}
    // Also called when the user activates the item from the keyboard.
    virtual void OnButtonUp(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, int /*x*/, int /*y*/) {}
    virtual std::string GetValueText() { return std::string(); }
    virtual bool SetValueText(const std::string& /*text*/) { return false; }
    virtual void OpenDropDown(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
    // True when the value changed.
    virtual bool OnButton() { return false; }
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // Set by CPropertyGrid::AddCustomItem.
    CPropertyGrid* m_grid = nullptr;

protected:
    // Tells the grid that the item changed (the grid passes it on to its
    // owner when the item has the focus).
    void NotifyGrid();
};
