// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QWidget;

// The questions and messages of the cone commands and the cone generation
// dialog: the program's message boxes, or answers a test installs.
class ConePrompts {
public:
    virtual ~ConePrompts() = default;

    // Yes and No with the question icon; true for Yes.
    virtual bool AskYesNo(const std::string& text);
    // A message with the information icon and an OK button.
    virtual void Message(const std::string& text);
    // "Save Cone Report": the chosen path, empty on Cancel.
    virtual std::string ReportFileName();

    // The installed prompts, else the program's windows (over parent, see
    // SetParent). The caller keeps ownership; nullptr restores the program's.
    static ConePrompts& Current();
    static void Install(ConePrompts* prompts);
    static void SetParent(QWidget* parent);
};
