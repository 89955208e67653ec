// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message and question of the drill-hole loader goes through the
// installed prompts, titled "Data Importation"; tests install their own.

#include <string>
#include <vector>

namespace bindora {

class LoaderPrompts {
public:
    enum class Icon { None, Warning, Error, Information, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { None, Ok, Yes, No, Cancel };

    virtual ~LoaderPrompts() = default;

    // Shows text with the caption "Data Importation"; the silent default
    // answers Ok, and No to questions (a load goes on without asking).
    virtual Answer message(const std::string& text, Icon icon, Buttons buttons);

    // The holes to load among those offered, in the order offered; empty
    // when the user cancels. The default takes them all.
    virtual std::vector<std::string> selectHoles(const std::vector<std::string>& offered) { return offered; }

    // The one-line progress of a load (title and text, each at most 99
    // characters); true when the user asked to stop.
    virtual bool progress(const std::string& title, const std::string& text)
    {
        (void)title, (void)text;
        return false;
    }

    static LoaderPrompts& current();
    // The caller keeps ownership; nullptr restores the silent default.
    static void install(LoaderPrompts* prompts);
};

// The loader's one message box.
LoaderPrompts::Answer importMessageBox(const std::string& text, LoaderPrompts::Icon icon,
                                       LoaderPrompts::Buttons buttons = LoaderPrompts::Buttons::Ok);

} // namespace bindora
