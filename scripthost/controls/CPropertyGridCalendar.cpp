// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CPropertyGridCalendar.h"

#include "scripthost/controls/CPropertyGrid.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QVBoxLayout>

CPropertyGridCalendar::CPropertyGridCalendar(CPropertyGrid* grid)
    : QWidget(grid, Qt::Popup | Qt::FramelessWindowHint), m_grid(grid), m_calendar(new QCalendarWidget(this))
{
    setFont(grid->font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    // The grid sizes it to its minimum.
    resize(sizeHint());
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { report(); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { report(); });
    m_calendar->installEventFilter(this);
}

void CPropertyGridCalendar::SetDate(const QDate& date)
{
    m_calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
}

QDate CPropertyGridCalendar::GetDate() const
{
    return m_calendar->selectedDate();
}

void CPropertyGridCalendar::Open()
{
    show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

bool CPropertyGridCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Closed without an answer (Escape, or a click elsewhere closing the
// popup): the grid lets it go at once rather than at its next click.
void CPropertyGridCalendar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_reported)
        m_grid->OnEditorClosed(this);
}

// The grid closes (and frees) the calendar in its answer.
void CPropertyGridCalendar::report()
{
    if (m_reported)
        return;
    m_reported = true;
    m_grid->OnCalendarResult(m_calendar->selectedDate());
}
