// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CPropertyGridInPlaceEdit.h"

#include "scripthost/CColourPopup.h"
#include "scripthost/controls/CPropertyGrid.h"

#include <QKeyEvent>

namespace {
// One report at a time across every edit of the library: the grid's
// answer to a report can move the focus again.
bool reporting = false;
} // namespace

CPropertyGridInPlaceEdit::CPropertyGridInPlaceEdit(CPropertyGrid* grid, const QRect& rect,
                                                   const std::string& initialText)
    : QLineEdit(grid), m_grid(grid), m_initialText(initialText)
{
    setFrame(false);
    setGeometry(rect);
    setFont(grid->font());
    setText(QString::fromStdString(initialText));
    deselect();
    setCursorPosition(static_cast<int>(text().size()));
}

void CPropertyGridInPlaceEdit::SetColours(uint32_t background, uint32_t text)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, CColourPopup::toQColor(background));
    colours.setColor(QPalette::Text, CColourPopup::toQColor(text));
    setPalette(colours);
}

bool CPropertyGridInPlaceEdit::event(QEvent* event)
{
    // Alt combinations stay with the edit while the user types, so that
    // they do not press the dialog's buttons.
    if (event->type() == QEvent::ShortcutOverride
        && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CPropertyGridInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_grid->setFocus(Qt::OtherFocusReason);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (control) {
            m_grid->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A key the line ignores must not reach the grid, which would move
        // its focus to another row under the open edit.
        QLineEdit::keyPressEvent(event);
        event->accept();
        return;
    case Qt::Key_Escape:
        setText(QString::fromStdString(m_initialText));
        m_grid->setFocus(Qt::OtherFocusReason);
        return;
    default:
        if (event->modifiers() & Qt::AltModifier)
            return;
        break;
    }
    QLineEdit::keyPressEvent(event);
}

bool CPropertyGridInPlaceEdit::focusNextPrevChild(bool)
{
    return false;
}

void CPropertyGridInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_reported || reporting)
        return;
    m_reported = true;
    reporting = true;
    const std::string entry = text().toStdString();
    m_grid->OnEditResult(&entry);
    reporting = false;
    // The grid normally closes the edit; one that reported to an item that
    // lost the focus meanwhile closes itself.
    if (isVisible()) {
        hide();
        deleteLater();
    }
}
