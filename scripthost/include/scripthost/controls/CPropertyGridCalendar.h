// SPDX-License-Identifier: GPL-3.0-or-later
// The property grid's month calendar for date items: a popup below the
// row. A clicked day or Enter reports the selected date to the grid; the
// month arrows keep it open; Escape or a click elsewhere closes it without
// a result.
#pragma once

#include <QDate>
#include <QWidget>

class CPropertyGrid;
class QCalendarWidget;

class CPropertyGridCalendar : public QWidget {
    Q_OBJECT

public:
    explicit CPropertyGridCalendar(CPropertyGrid* grid);

    // An invalid date selects today.
    void SetDate(const QDate& date);
    QDate GetDate() const;
    QCalendarWidget* GetCalendar() const { return m_calendar; }
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void report();

    CPropertyGrid* m_grid;
    QCalendarWidget* m_calendar;
    bool m_reported = false;
};
