// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CComboItem.h"

#include "dialogs/CEditList.h"

#include "InPlaceEditKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// Edits one list cell through a drop-down box laid over it as a child of the list's viewport.
// Closing the popup, an ending key or loss of focus all lead to focusOutEvent, which reports to
// the list once and then disposes of the box. If the current text is not among the choices,
// findText gives -1 and the box starts with no selection.
CComboItem::CComboItem(CEditList* list, int row, int column, const std::vector<std::string>& choices,
                       const std::string& current)
    : QComboBox(list->viewport()), m_list(list), m_choices(choices), m_row(row), m_column(column)
{
    setObjectName(QStringLiteral("4661"));
    setMaxVisibleItems(30);
    int widest = 0;
    for (const std::string& choice : m_choices) {
        const QString text = QString::fromStdString(choice);
        addItem(text);
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    }
    setCurrentIndex(findText(QString::fromStdString(current)));
    const int edge = 2;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view()->setMinimumWidth(widest + fontMetrics().averageCharWidth() + 2 * edge + scrollBar);
    view()->installEventFilter(this);
}

bool CComboItem::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is only noted here and still passed on; the edit then ends without a text once the
    // popup has closed.
    if (watched == view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_cancelled = true;
    return QComboBox::eventFilter(watched, event);
}

void CComboItem::keyPressEvent(QKeyEvent* event)
{
    if (dialtrix::endsInPlaceEdit(event, m_cancelled))
        handBack();
    else
        QComboBox::keyPressEvent(event);
}

void CComboItem::hidePopup()
{
    QComboBox::hidePopup();
    // After the choice has been taken: the combo box hides its list first.
    QTimer::singleShot(0, this, [this] { handBack(); });
}

void CComboItem::handBack()
{
    m_list->setFocus();
    // The null event ends the edit even if moving the focus sent no event; m_ended makes a second
    // call harmless.
    focusOutEvent(nullptr);
}

void CComboItem::focusOutEvent(QFocusEvent* event)
{
    if (event) {
        QComboBox::focusOutEvent(event);
        // The drop-down list takes the focus while it is open.
        if (event->reason() == Qt::PopupFocusReason || view()->isVisible())
            return;
    }
    if (m_ended)
        return;
    // Set before the calls below, since the listener or hide() can move the focus and enter here
    // again.
    m_ended = true;
    // With nothing selected the list is not told, and the cell stays as it is.
    if (currentIndex() >= 0)
        m_list->endLabelEdit(m_row, m_column,
                             m_cancelled ? std::nullopt : std::optional<std::string>(currentText().toStdString()));
    hide();
    deleteLater();
}
