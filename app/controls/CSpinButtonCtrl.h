// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An up-down control beside an edit (its buddy): the arrows, and the Up and
// Down keys in the edit, step the whole number the edit holds by one within
// the control's range and show it there. A text that is no number steps
// from the control's own position. The edit stays the one place the dialog
// reads the value from.
class CSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddy() const { return m_buddy; }
    // The lowest and highest position, in either order as given.
    void SetRange(int low, int high);
    int Lower() const { return m_low; }
    int Upper() const { return m_high; }
    // The position, clamped into the range and shown in the buddy.
    void SetPos(int position);
    int GetPos() const { return m_position; }

    // One step as a click on an arrow gives it: +1 up, -1 down.
    void Step(int steps);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    // After a step changed the buddy's number.
    void stepped(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
};
