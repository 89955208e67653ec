// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CInPlaceEdit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QIntValidator>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

// Only one end of an edit runs at a time.
bool g_ending = false;

// Turns Qt keys into the numbers the owner receives in item.param. They are the same numbers the
// constructor tests in firstChar for these keys.
int platformKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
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
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        return qtKey;
    }
}

} // namespace

// Opens the edit over its cell, already shown and focused. firstChar is the key or character that
// opened it and decides how the text starts: cursor at the end, last character removed, everything
// selected, or replaced by the character typed. With 1 the arrow and page keys later move within
// the text instead of leaving the cell.
CInPlaceEdit::CInPlaceEdit(QWidget* parent, InPlaceEditOwner* owner, GridRect rect, Qt::Alignment alignment,
                           bool digitsOnly, int controlId, int row, int col, const QString& initialText, int firstChar)
    : QLineEdit(parent)
    , m_owner(owner)
    , m_controlId(controlId)
    , m_row(row)
    , m_col(col)
    , m_initialText(initialText)
    , m_exitOnArrows(firstChar != 1)
    , m_rect(rect)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrame(true);
    setAlignment(alignment | Qt::AlignVCenter);
    if (digitsOnly)
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    if (parent)
        setFont(parent->font());
    setGeometry(rect.left, rect.top, rect.width(), rect.height());
    setText(initialText);
    show();
    setFocus(Qt::OtherFocusReason);

    switch (firstChar) {
    case 1:
    case 13:
        end(false);
        break;
    case 8:
        end(false);
        backspace();
        break;
    case 9:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
        selectAll();
        break;
    default:
        // The new character replaces the selected text: 53 turns "120" into "5". Zero or a
        // negative value only selects.
        selectAll();
        if (firstChar > 0)
            insert(QString(QChar(firstChar)));
        break;
    }
}

CInPlaceEdit::~CInPlaceEdit() = default;

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Ctrl leaves the cell even when plain arrows are kept for moving the cursor.
        if (m_exitOnArrows || (event->modifiers() & Qt::ControlModifier)) {
            finishWith(platformKey(key));
            return;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishWith(platformKey(key));
        return;
    case Qt::Key_Escape:
        // Restored before finishing, because endEdit() sends whatever text the field holds. A
        // cancelled edit is thus still reported, with its old text and key 27.
        setText(m_initialText);
        finishWith(27);
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
    growToText();
}

bool CInPlaceEdit::event(QEvent* event)
{
    // Tab would otherwise move the focus before the edit sees it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

// Widens the field to the right when the text plus two spaces no longer fits, and never narrows
// it. With left 10, a text width of 120 and a parent 100 wide, the right edge goes to 130 and is
// cut back to 100.
void CInPlaceEdit::growToText()
{
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= m_rect.width())
        return;
    int right = m_rect.left + width;
    if (parentWidget() && right > parentWidget()->width())
        right = parentWidget()->width();
    m_rect.right = std::max(m_rect.right, right);
    setGeometry(m_rect.left, m_rect.top, m_rect.width(), m_rect.height());
}

void CInPlaceEdit::finishWith(int key)
{
    // Stored before the focus moves, since losing the focus runs endEdit() at once and that reads
    // the key.
    m_lastKey = key;
    // The focus goes back to the grid, which ends the edit.
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    // Does nothing if the focus change has already ended the edit; it is needed when there is no
    // parent or the field did not have the focus.
    endEdit();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    endEdit();
}

// Reports the result to the owner once, whether a key or a loss of focus came first. m_ended stops
// a second report from this edit, and g_ending stops one from any edit while an owner is still
// handling its own.
void CInPlaceEdit::endEdit()
{
    if (m_ended || g_ending)
        return;
    g_ending = true;
    m_ended = true;
    GRID_DISPLAY_REQUEST request;
    request.code = -106;
    request.controlId = m_controlId;
    request.item.row = m_row;
    request.item.col = m_col;
    request.item.mask = ITEM_TEXT | ITEM_PARAM;
    request.item.text = text();
    request.item.param = m_lastKey;
    if (m_owner)
        m_owner->onInPlaceEditEnd(request);
    g_ending = false;
    // Hiding can take the focus away and call endEdit() again, which m_ended turns into a no-op.
    // The object itself lasts until close(), which deletes it through WA_DeleteOnClose.
    hide();
    // Closed once the current event is done with it.
    QTimer::singleShot(0, this, [this] { close(); });
}
