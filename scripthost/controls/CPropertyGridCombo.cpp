// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CPropertyGridCombo.h"

#include "scripthost/CColourPopup.h"
#include "scripthost/controls/CPropertyGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

// Shows a popup list of text lines over the grid and hands the index of the chosen one back to it.
// The owner adds lines, sets the current one and then calls Open, which sizes the window from the
// lines present at that moment. Mouse and keys move m_current, which may run outside the list;
// clamped brings it into range where it is drawn or reported. The object frees itself once hidden,
// so a pointer to it must not be kept beyond that.
CPropertyGridCombo::CPropertyGridCombo(CPropertyGrid* grid, const QRect& rect)
    : QWidget(grid, Qt::Popup | Qt::FramelessWindowHint),
      m_grid(grid),
      m_background(CPropertyGrid::SystemColour(QPalette::Base)),
      m_text(CPropertyGrid::SystemColour(QPalette::Text)),
      m_highlight(CPropertyGrid::SystemColour(QPalette::Highlight)),
      m_highlightText(CPropertyGrid::SystemColour(QPalette::HighlightedText))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(grid->font());
    // A popup is a window of its own and is placed in screen coordinates, so the grid's rectangle
    // has to be mapped first.
    setGeometry(QRect(grid->mapToGlobal(rect.topLeft()), rect.size()));
}

void CPropertyGridCombo::SetColours(uint32_t background, uint32_t text, uint32_t highlight, uint32_t highlightText)
{
    m_background = background;
    m_text = text;
    m_highlight = highlight;
    m_highlightText = highlightText;
    update();
}

void CPropertyGridCombo::AddLine(const std::string& text)
{
    m_lines.push_back(text);
}

void CPropertyGridCombo::SetCurrentLine(int line)
{
    m_current = line;
    update();
}

void CPropertyGridCombo::Open()
{
    // With a text height of 13 a line takes 17 pixels, and five lines need 5 * 17 + 2 = 87; the 2
    // is the border above and below.
    m_lineHeight = fontMetrics().boundingRect(QStringLiteral("Gg")).height() + 4;
    resize(width(), static_cast<int>(m_lines.size()) * m_lineHeight + 2);
    show();
    setFocus(Qt::PopupFocusReason);
}

// With four lines, 9 becomes 3 and -2 becomes 0. An empty list gives -1, which report takes as no
// choice.
int CPropertyGridCombo::clamped(int line) const
{
    if (m_lines.empty())
        return -1;
    return std::clamp(line, 0, static_cast<int>(m_lines.size()) - 1);
}

void CPropertyGridCombo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(CColourPopup::toQColor(m_text));
    painter.setBrush(CColourPopup::toQColor(m_background));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int current = clamped(m_current);
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const QRect line(1, 1 + i * m_lineHeight, width() - 2, m_lineHeight);
        if (i == current) {
            // Inset by a pixel so that the focus frame around the line stays visible.
            painter.fillRect(line.adjusted(1, 1, -1, -1), CColourPopup::toQColor(m_highlight));
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = line;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
            painter.setPen(CColourPopup::toQColor(m_highlightText));
        } else {
            painter.setPen(CColourPopup::toQColor(m_text));
        }
        painter.drawText(line.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         QString::fromStdString(m_lines[static_cast<size_t>(i)]));
    }
}

void CPropertyGridCombo::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint())) {
        close(); // a click elsewhere
        return;
    }
    m_tracking = true;
    m_current = m_lineHeight > 0 ? static_cast<int>(event->position().y()) / m_lineHeight : 0;
    update();
}

void CPropertyGridCombo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking || m_lineHeight <= 0)
        return;
    // May pass either end while dragging; it is stored as it is.
    m_current = static_cast<int>(event->position().y()) / m_lineHeight;
    update();
}

void CPropertyGridCombo::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    report();
}

void CPropertyGridCombo::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Execute:
        report();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Clamped before the step, so after a drag far below the end the first Up already moves
        // the highlight.
        m_current = std::max(clamped(m_current) - 1, 0);
        update();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        m_current = clamped(m_current + 1);
        update();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CPropertyGridCombo::hideEvent(QHideEvent* event)
{
    // Hidden by the system when the user clicks elsewhere: no result.
    QWidget::hideEvent(event);
    // Hiding alone does not trigger WA_DeleteOnClose. The deletion is deferred because a handler
    // of this object may still be running.
    deleteLater();
}

void CPropertyGridCombo::report()
{
    const int line = clamped(m_current);
    if (line < 0) {
        close();
        return;
    }
    m_grid->OnComboResult(line);
    close();
}
