// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/options/OptionPagePrompts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Answers what the option pages ask, as a test scripts it, and notes what
// they asked and showed. Installed while it lives.
class ScriptedPagePrompts : public OptionPagePrompts {
public:
    // Registers this object's own address, so it has to be alive before the page under test asks
    // anything.
    ScriptedPagePrompts() { OptionPagePrompts::Install(this); }
    // Leaves no prompts installed instead of bringing back an earlier instance, so two of these
    // should not overlap in lifetime.
    ~ScriptedPagePrompts() override { OptionPagePrompts::Install(nullptr); }
    // A copy would not be the registered object, yet its destructor would uninstall the prompts.
    ScriptedPagePrompts(const ScriptedPagePrompts&) = delete;
    ScriptedPagePrompts& operator=(const ScriptedPagePrompts&) = delete;

    bool AskYesNo(QWidget*, const std::string& text) override
    {
        questions.push_back(text);
        return yes;
    }
    void Message(QWidget*, const std::string& text, bool information) override
    {
        // Text and icon flag are pushed together, so entry i of messages belongs to entry i of
        // informationIcons.
        messages.push_back(text);
        informationIcons.push_back(information);
    }
    bool ChooseColour(QWidget*, std::uint32_t& c) override
    {
        // An unset answer plays the user cancelling: the result is false and the caller's colour
        // stays as it was.
        if (!colour)
            return false;
        c = *colour;
        return true;
    }
    bool EnterName(QWidget*, std::string& name, const std::string& prompt,
                   const std::vector<std::string>& inUse) override
    {
        // The name is both input and output, so the proposed value is noted before the scripted
        // one replaces it.
        shownName = name;
        namePrompt = prompt;
        namesInUse = inUse;
        if (!newName)
            return false;
        name = *newName;
        return true;
    }
    bool Retag(QWidget*, const std::string& source, std::string& target,
               const std::vector<std::string>& names) override
    {
        retagSource = source;
        // Keeps the target the page preselected, which is lost once the scripted one is written
        // below.
        retagPreset = target;
        retagNames = names;
        if (!retagTarget)
            return false;
        target = *retagTarget;
        return true;
    }

    // Answers.
    bool yes = true;
    // Unset by default, so these three prompts are cancelled until a test scripts them, whereas
    // yes/no questions are agreed to.
    std::optional<std::uint32_t> colour;
    std::optional<std::string> newName;
    std::optional<std::string> retagTarget;

    // What was asked and shown.
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    std::vector<bool> informationIcons;
    // These hold the latest call alone, unlike the growing lists above.
    std::string shownName, namePrompt;
    std::vector<std::string> namesInUse;
    std::string retagSource, retagPreset;
    std::vector<std::string> retagNames;
};
