// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CEditItem.h"

#include "dialogs/CEditList.h"

#include "InPlaceEditKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Accepting one of these keys as a ShortcutOverride makes Qt deliver it as an ordinary key press
// instead of firing a shortcut. Every combination with Ctrl counts.
bool staysWithEditor(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        return key->modifiers().testFlag(Qt::ControlModifier);
    }
}

} // namespace

CEditItem::CEditItem(CEditList* list, int row, int column, const std::string& text)
    : QLineEdit(list->viewport()), m_list(list), m_row(row), m_column(column), m_startText(text)
{
    setObjectName(QStringLiteral("4660"));
    setText(QString::fromStdString(text));
    // setText leaves the cursor at the end; the edit starts at the front instead.
    setCursorPosition(0);
}

bool CEditItem::event(QEvent* event)
{
    // Keys the dialog or its menu would take first.
    if (event->type() == QEvent::ShortcutOverride && staysWithEditor(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CEditItem::keyPressEvent(QKeyEvent* event)
{
    if (dialtrix::endsInPlaceEdit(event, m_cancelled)) {
        m_list->setFocus();
        // The focus may not move (no active window); the edit ends anyway.
        if (!m_ended)
            focusOutEvent(nullptr);
        return;
    }
    QLineEdit::keyPressEvent(event);
    // A key the line edit ignored would otherwise travel on to the list, whose own handler deletes
    // rows on Delete.
    event->accept();
    widenToText();
}

void CEditItem::widenToText()
{
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5;
    const int room = m_list->viewport()->width() - x();
    // The editor only grows, and not past the viewport's right edge: at x 250 in a viewport 320
    // wide, a wanted width of 100 is cut to 70.
    const int width = std::min(wanted, room);
    if (width > this->width())
        resize(width, height());
}

void CEditItem::focusOutEvent(QFocusEvent* event)
{
    if (event) {
        QLineEdit::focusOutEvent(event);
        // A context menu of the editor takes the focus for a moment only.
        if (event->reason() == Qt::PopupFocusReason)
            return;
    }
    if (m_ended)
        return;
    // Set first, because ending the edit and hiding can cause another focus loss.
    m_ended = true;
    if (m_cancelled)
        m_list->endLabelEdit(m_row, m_column, std::nullopt);
    else
        m_list->endLabelEdit(m_row, m_column, text().toStdString());
    hide();
    // Deferred, as this runs inside the editor's own event handling.
    deleteLater();
}
