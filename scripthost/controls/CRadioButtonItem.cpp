// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CRadioButtonItem.h"

#include "CustomItemGeometry.h"
#include "scripthost/CColourPopup.h"
#include "scripthost/controls/CPropertyGrid.h"

#include <QPainter>
#include <QPalette>

namespace {
QColor system(int role, bool disabled = false)
{
    return CColourPopup::toQColor(CPropertyGrid::SystemColour(role, disabled));
}
} // namespace

// Radio items form a group through a shared leader, whose m_members lists them in the order of
// these calls. A leader belongs to its own group only when it is passed to itself here. The list
// holds plain pointers and each call appends, so call this once per item and keep the members
// alive while the group is in use.
void CRadioButtonItem::SetGroup(int position, CRadioButtonItem* leader)
{
    m_position = position;
    m_leader = leader;
    if (leader)
        leader->m_members.push_back(this);
}

// An item without a leader counts as unchecked here, so DrawValue checks it.
bool CRadioButtonItem::noneChecked() const
{
    if (!m_leader)
        return true;
    for (const CRadioButtonItem* member : m_leader->m_members)
        if (member->m_checked)
            return false;
    return true;
}

void CRadioButtonItem::uncheckAll()
{
    if (!m_leader)
        return;
    for (CRadioButtonItem* member : m_leader->m_members)
        member->m_checked = false;
}

bool CRadioButtonItem::checkFirstEnabled()
{
    if (!m_leader)
        return false;
    for (CRadioButtonItem* member : m_leader->m_members) {
        if (member->m_enabled) {
            member->m_checked = true;
            return true;
        }
    }
    return false;
}

// A disabled item passes the check to the first enabled member and keeps it only if there is none.
// The grid is notified in either case.
void CRadioButtonItem::Select()
{
    uncheckAll();
    m_checked = true;
    if (!m_enabled) {
        uncheckAll();
        if (!checkFirstEnabled())
            m_checked = true;
    }
    NotifyGrid();
}

void CRadioButtonItem::SetEnabled(bool enabled)
{
    const bool disabling = m_enabled && !enabled;
    // Stored before the search below, which would otherwise pick this very item again.
    m_enabled = enabled;
    if (disabling && m_checked) {
        uncheckAll();
        if (!checkFirstEnabled())
            m_checked = true;
    }
}

void CRadioButtonItem::DrawValue(QPainter& painter, int left, int top, int, int bottom, bool)
{
    // Painting also repairs the state: a group with no check gets one on its first enabled member.
    // If all are disabled, the first one painted takes it, and the others then find it checked.
    if (noneChecked() && !checkFirstEnabled())
        m_checked = true;
    const QRect square = scriptel::itemSquare(left, top, bottom);
    painter.fillRect(square, system(QPalette::Button));
    // A square of 16 pixels gives a circle 11 wide, and the dot inside it is 5 wide.
    const QRect circle = square.adjusted(2, 2, -3, -3);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(system(QPalette::Text));
    painter.setBrush(m_enabled ? system(QPalette::Base) : system(QPalette::Text, true));
    painter.drawEllipse(circle);
    if (m_checked) {
        painter.setBrush(system(QPalette::Text));
        painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(system(QPalette::Text));
    const int right = square.right();
    painter.drawLine(square.left(), square.top(), square.left(), square.bottom());
    painter.drawLine(right, square.top(), right, square.bottom());
    // Only the ends of the group close the frame, so the squares between them join into one
    // column.
    if (m_position == kFirst)
        painter.drawLine(square.left(), square.top(), right, square.top());
    if (m_position == kLast)
        painter.drawLine(square.left(), square.bottom(), right, square.bottom());
}

bool CRadioButtonItem::OnButtonDown(int left, int top, int right, int bottom, int x, int y)
{
    m_pressed = scriptel::insideSquare(left, top, right, bottom, x, y);
    return m_pressed;
}

void CRadioButtonItem::OnMouseMove(int left, int top, int right, int bottom, int x, int y)
{
    m_pressed = scriptel::insideSquare(left, top, right, bottom, x, y);
}

void CRadioButtonItem::OnButtonUp(int, int, int, int, int, int)
{
    m_pressed = false;
    if (!m_enabled)
        return;
    // Clears this item as well, so its own check has to be set afterwards.
    uncheckAll();
    m_checked = true;
    NotifyGrid();
}
