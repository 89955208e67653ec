// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

class QWidget;

// The questions and messages of digitizing and vertex editing: the
// program's windows, or answers a test installs.
class DigitizePrompts {
public:
    virtual ~DigitizePrompts() = default;

    // A message box with an OK button.
    virtual void Message(const std::string& text);
    // "Create Figure" opened with the name and group given; false on
    // Cancel, else the entries and the type (0 normal, 1 zone).
    virtual bool CreateFigure(std::string& name, std::string& group, std::int32_t& type);

    // The installed prompts, else the program's windows (over parent, see
    // SetParent). The caller keeps ownership; nullptr restores the program's.
    static DigitizePrompts& Current();
    static void Install(DigitizePrompts* prompts);
    static void SetParent(QWidget* parent);
};
