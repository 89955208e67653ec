// SPDX-License-Identifier: GPL-3.0-or-later
// Drives modal windows from a test: the action runs on the first visible
// modal window of the wanted kind, also one opened from inside another.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <typename Window>
void whenModal(std::function<void(Window*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, polls] {
        // Gives up after five seconds, leaving nothing behind for the next test.
        if (++*polls > 500) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start();
}
