// SPDX-License-Identifier: GPL-3.0-or-later
// A configured engine per test, message boxes recorded instead of shown,
// and helpers that run a function of a script.
#pragma once

#include "scripthost/ScriptHost.h"
#include "scripthost/ScriptMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

class QDialog;
class QWidget;

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles the script (expects success), prepares the function and runs it
    // through RunScript; returns RunScript's result.
    int run(const std::string& script, const std::string& declaration = "void main()");
    // The value the last run returned.
    std::string returnedString() const;
    double returnedDouble() const;
    int returnedInt() const;

    AngelScript::asIScriptEngine* engine = nullptr;
    AngelScript::asIScriptContext* context = nullptr;
    std::vector<std::pair<std::string, scriptel::MessageIcon>> messages;
    bool questionAnswer = true;
};

// Runs the action on the first modal widget that appears (polled every 10 ms
// by a timer, so that it also fires inside a modal loop).
void onNextModal(std::function<void(QWidget*)> action);
// Answers the next modal dialog with the action and makes sure its modal
// loop ends, so that a test never waits forever: the dialog is found by
// polling the active modal widget every 10 ms (also inside its loop); once
// answered it is told its result again until it is gone (an answer given
// before its loop ran would else leave the loop running), and a dialog the
// action left open past the limit is rejected. Stops when destroyed.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QDialog*)> action, int limitMs = 20000);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    // The action ran on a dialog.
    bool answered() const { return m_answered; }
    // The dialog outlived the limit and was rejected by force.
    bool forced() const { return m_forced; }

private:
    void poll();
    std::function<void(QDialog*)> m_action;
    int m_limitMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<QDialog> m_dialog;
    int m_result = 0;
    bool m_answered = false;
    bool m_forced = false;
};
// Runs the action after the delay, also while a script runs.
void after(int milliseconds, std::function<void()> action);
// Processes events for the given time.
void processEventsFor(int milliseconds);
// Processes events until the condition holds or the limit passes.
bool processEventsUntil(const std::function<bool()>& condition, int limitMs = 3000);
