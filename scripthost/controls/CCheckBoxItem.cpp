// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CCheckBoxItem.h"

#include "CustomItemGeometry.h"
#include "scripthost/CColourPopup.h"
#include "scripthost/controls/CPropertyGrid.h"

#include <QPainter>
#include <QPalette>

// Draws a check box as a square with a cross in a property grid row and flips its state with the
// mouse. The grid is notified after m_checked has changed, both by SetCheck and by a release.
void CCheckBoxItem::SetCheck(bool checked)
{
    m_checked = checked;
    NotifyGrid();
}

void CCheckBoxItem::DrawValue(QPainter& painter, int left, int top, int, int bottom, bool)
{
    const QRect box = scriptel::itemSquare(left, top, bottom).adjusted(2, 2, -2, -2);
    const QColor colour = CColourPopup::toQColor(CPropertyGrid::SystemColour(QPalette::Text, !m_enabled));
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a pen covers one pixel more than its width and height, hence the box
    // smaller by one.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (m_checked) {
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
    }
}

bool CCheckBoxItem::OnButtonDown(int left, int top, int right, int bottom, int x, int y)
{
    m_pressed = scriptel::insideSquare(left, top, right, bottom, x, y);
    return m_pressed;
}

void CCheckBoxItem::OnMouseMove(int left, int top, int right, int bottom, int x, int y)
{
    m_pressed = scriptel::insideSquare(left, top, right, bottom, x, y);
}

void CCheckBoxItem::OnButtonUp(int, int, int, int, int, int)
{
    // The release acts wherever the pointer went meanwhile.
    m_pressed = false;
    // A disabled item still drops its pressed state, but keeps its check and sends no notice.
    if (!m_enabled)
        return;
    m_checked = !m_checked;
    NotifyGrid();
}
