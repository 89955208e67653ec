// SPDX-License-Identifier: GPL-3.0-or-later
// A check box in a property-grid row: a square at the left of the value
// cell that toggles when the mouse button is released over the row.
#pragma once

#include "scripthost/controls/ICustomItem.h"

class CCheckBoxItem : public ICustomItem {
public:
    bool GetCheck() const { return m_checked; }
    // Sets the state and tells the grid.
    void SetCheck(bool checked);
    bool IsPressed() const { return m_pressed; }

    void DrawValue(QPainter& painter, int left, int top, int right, int bottom, bool focused) override;
    bool OnButtonDown(int left, int top, int right, int bottom, int x, int y) override;
    void OnMouseMove(int left, int top, int right, int bottom, int x, int y) override;
    void OnButtonUp(int left, int top, int right, int bottom, int x, int y) override;
    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }

private:
    bool m_checked = true;
    bool m_enabled = true;
    bool m_pressed = false;
};
