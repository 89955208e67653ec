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
// Runs the action after the delay, also while a script runs.
void after(int milliseconds, std::function<void()> action);
// Processes events for the given time.
void processEventsFor(int milliseconds);
// Processes events until the condition holds or the limit passes.
bool processEventsUntil(const std::function<bool()>& condition, int limitMs = 3000);
