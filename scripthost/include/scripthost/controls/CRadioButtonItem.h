// SPDX-License-Identifier: GPL-3.0-or-later
// A radio button in a property-grid row. Buttons form a group around a
// leader, which keeps the member list; one member of a group is checked.
// Consecutive rows of one group draw one bracket around their buttons.
#pragma once

#include "scripthost/controls/ICustomItem.h"

#include <vector>

class CRadioButtonItem : public ICustomItem {
public:
    // Position in the group's frame.
    enum { kFirst = 0, kMiddle = 1, kLast = 2 };

    // Records the position and the leader, and joins the leader's group.
    void SetGroup(int position, CRadioButtonItem* leader);
    bool GetCheck() const { return m_checked; }
    // Checks this button (or, when it is disabled, the first enabled
    // member) and unchecks the others; tells the grid.
    void Select();
    CRadioButtonItem* GetLeader() const { return m_leader; }
    int GetPosition() const { return m_position; }
    bool IsPressed() const { return m_pressed; }

    void DrawValue(QPainter& painter, int left, int top, int right, int bottom, bool focused) override;
    bool OnButtonDown(int left, int top, int right, int bottom, int x, int y) override;
    void OnMouseMove(int left, int top, int right, int bottom, int x, int y) override;
    void OnButtonUp(int left, int top, int right, int bottom, int x, int y) override;
    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override;

private:
    bool noneChecked() const;
    void uncheckAll();
    bool checkFirstEnabled();

    std::vector<CRadioButtonItem*> m_members; // the leader's only
    CRadioButtonItem* m_leader = nullptr;
    int m_position = kMiddle;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_pressed = false;
};
