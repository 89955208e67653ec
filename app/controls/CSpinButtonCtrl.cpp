// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CSpinButtonCtrl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

// Steps the whole number in an edit, with both ways in, an arrow click and a key caught by
// eventFilter, meeting in Step. Step takes its start from the edit's text, or from m_position if
// that is no number, and SetPos clamps the result, stores it and writes it back. Listeners hear of
// it through stepped, which SetPos alone does not emit.
CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, steps] : {std::tuple{&m_up, Qt::UpArrow, 1}, std::tuple{&m_down, Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        // A held arrow keeps emitting clicked, and each repeat is one more Step.
        b->setAutoRepeat(true);
        // A click leaves the focus where it was, so typing in the edit can go on.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(16);
        connect(b, &QToolButton::clicked, this, [this, s = steps] { Step(s); });
        layout->addWidget(b);
        *button = b;
    }
}

void CSpinButtonCtrl::SetBuddy(QLineEdit* buddy)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (m_buddy)
        m_buddy->installEventFilter(this);
}

void CSpinButtonCtrl::SetRange(int low, int high)
{
    m_low = std::min(low, high);
    m_high = std::max(low, high);
    // Only the stored position moves into the new range; the buddy's text stays until the next
    // SetPos.
    m_position = std::clamp(m_position, m_low, m_high);
}

void CSpinButtonCtrl::SetPos(int position)
{
    m_position = std::clamp(position, m_low, m_high);
    if (m_buddy)
        m_buddy->setText(QString::number(m_position));
}

void CSpinButtonCtrl::Step(int steps)
{
    if (!isEnabled())
        return;
    int from = m_position;
    if (m_buddy) {
        bool ok = false;
        const int typed = m_buddy->text().trimmed().toInt(&ok);
        if (ok)
            from = typed;
    }
    // Summed in 64 bits, since a typed 2147483647 plus 1 overflows an int; in the range 0 to 100
    // it becomes 100.
    const long long wanted = static_cast<long long>(from) + steps;
    SetPos(static_cast<int>(std::clamp<long long>(wanted, m_low, m_high)));
    emit stepped(m_position);
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // The key ends here, so the edit does not act on it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
