// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Screenshots and answers to modal windows for the dialog tests.

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace tabulix_test {

// Saves a picture of the window under "screenshots" in the working folder,
// for a person to look at.
inline bool screenshot(QWidget* window, const QString& name)
{
    window->show();
    window->adjustSize();
    QApplication::processEvents();
    QDir().mkpath("screenshots");
    return window->grab().save("screenshots/" + name + ".png");
}

// Hands every modal window that comes up to the action; a message box has
// its text noted and is closed.
class ModalAnswerer {
public:
    using Action = std::function<void(QWidget*)>;
    explicit ModalAnswerer(Action action = {}) : m_action(std::move(action))
    {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(10);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { poll(); });
        m_timer->start();
    }
    QStringList messages;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            box->accept();
            return;
        }
        if (m_action)
            m_action(modal);
    }
    Action m_action;
    std::unique_ptr<QTimer> m_timer;
    QPointer<QWidget> m_last;
};

} // namespace tabulix_test
