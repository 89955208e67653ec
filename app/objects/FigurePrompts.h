// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QWidget;

// The questions and messages of the figure commands: the program's message
// boxes, or answers a test installs.
class FigurePrompts {
public:
    virtual ~FigurePrompts() = default;

    // Yes and No with the question icon; true for Yes.
    virtual bool AskYesNo(const std::string& text);
    // One question of a run over many figures: Yes, Yes to All (no more
    // questions), No (this one not) or Cancel (stop here).
    enum class Answer { Yes, YesToAll, No, Cancel };
    virtual Answer AskYesAllNoCancel(const std::string& text);
    // A message with an OK button.
    virtual void Message(const std::string& text);
    // "Save Figure Report": the chosen path, empty on Cancel.
    virtual std::string ReportFileName();
    // "Save Figure Blend Output": the chosen path, empty on Cancel.
    virtual std::string BlendFileName();
    // "Enter Figure Group Name" over the groups offered; false on Cancel.
    virtual bool BlendGroupName(const std::vector<std::string>& groups, std::string& name);

    // The installed prompts, else the program's windows (over parent, see
    // SetParent). The caller keeps ownership; nullptr restores the program's.
    static FigurePrompts& Current();
    static void Install(FigurePrompts* prompts);
    static void SetParent(QWidget* parent);
};
