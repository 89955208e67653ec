// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CHtmlMessageArea.h"

#include <QMouseEvent>
#include <QPainter>

namespace scriptel {

// Shows marked-up text inside a QLabel: the label holds the plain text, while m_drawer measures,
// paints and hit-tests the markup. Measure has to follow SetTexts and come before painting,
// because paintEvent draws into the size it stored. Mouse tracking delivers moves with no button
// pressed, so links can react to hovering.
CHtmlMessageArea::CHtmlMessageArea(QWidget* parent, int marginX, int marginY)
    : QLabel(parent), m_marginX(marginX), m_marginY(marginY)
{
    // The label keeps the text for reading; the drawer paints it.
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    m_drawer.SetHoverNotify([this](int) { update(); });
}

void CHtmlMessageArea::SetTexts(const std::string& text, const std::string& markup)
{
    setText(QString::fromStdString(text));
    m_markup = markup;
}

QSize CHtmlMessageArea::Measure(QPainter& painter)
{
    m_textSize = m_drawer.Measure(painter, m_markup);
    return m_textSize;
}

void CHtmlMessageArea::paintEvent(QPaintEvent*)
{
    if (m_markup.empty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    // The margins move only the origin; the size is the last one measured, so new texts need a new
    // Measure.
    m_drawer.Draw(painter, QRect(QPoint(m_marginX, m_marginY), m_textSize));
}

void CHtmlMessageArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drawer.ClickAt(event->position().toPoint());
    QLabel::mousePressEvent(event);
}

void CHtmlMessageArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drawer.HitTestCursor(event->position().toPoint()))
        setCursor(CHtmlDrawer::HandCursor());
    else
        unsetCursor();
    QLabel::mouseMoveEvent(event);
}

} // namespace scriptel
