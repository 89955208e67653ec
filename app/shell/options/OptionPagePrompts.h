// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// What the object and tag option pages ask the user: the program's message
// boxes and dialogs, or answers a test installs.
class OptionPagePrompts {
public:
    virtual ~OptionPagePrompts() = default;

    // Yes and No with the question icon; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const std::string& text);
    // A message with an OK button, with the information icon or none.
    virtual void Message(QWidget* parent, const std::string& text, bool information);
    // The colour dialog, starting from black; false on Cancel. Colours are
    // RGB values with red in the low byte.
    virtual bool ChooseColour(QWidget* parent, std::uint32_t& colour);
    // The name entry dialog with a prompt (empty: its own) and the names it
    // refuses; false on Cancel.
    virtual bool EnterName(QWidget* parent, std::string& name, const std::string& prompt,
                           const std::vector<std::string>& namesInUse);
    // "Retag Composites" from the source tag to a target chosen among the
    // names (preset in target); false on Cancel.
    virtual bool Retag(QWidget* parent, const std::string& source, std::string& target,
                       const std::vector<std::string>& names);

    // The installed prompts, else the program's windows. The caller keeps
    // ownership; nullptr restores the program's.
    static OptionPagePrompts& Current();
    static void Install(OptionPagePrompts* prompts);
};
