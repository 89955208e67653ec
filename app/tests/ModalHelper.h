// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

// Answers the modal windows that code under test opens: each one that comes
// up is handed to the action (or, for a message box, its text and caption
// are noted and it is accepted), until the helper goes out of scope.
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
    QStringList captions;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            captions << box->windowTitle();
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

// Answers the message box that comes up while it lives with the given
// button, noting its text, its buttons and its default button.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || seen)
                return;
            seen = true;
            text = box->text();
            buttons = box->standardButtons();
            defaultButton = box->standardButton(box->defaultButton());
            box->button(answer)->click();
        });
        m_timer.start(10);
    }

    bool seen = false;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

private:
    QTimer m_timer;
};

// Answers every message box that comes up while it lives: one whose text is
// listed with its button, any other by accepting it; notes the texts.
class BoxAnswers {
public:
    explicit BoxAnswers(std::map<QString, QMessageBox::StandardButton> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            messages << box->text();
            const auto found = m_answers.find(box->text());
            if (found != m_answers.end() && box->button(found->second))
                box->button(found->second)->click();
            else
                box->accept();
        });
        m_timer.start(10);
    }

    QStringList messages;

private:
    std::map<QString, QMessageBox::StandardButton> m_answers;
    QPointer<QMessageBox> m_last;
    QTimer m_timer;
};
