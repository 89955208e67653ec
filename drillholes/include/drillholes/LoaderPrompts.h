// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message and question of the drill-hole loader goes through the
// installed prompts, titled "Data Importation"; tests install their own.

#include <string>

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

    static LoaderPrompts& current();
    // The caller keeps ownership; nullptr restores the silent default.
    static void install(LoaderPrompts* prompts);
};

// The loader's one message box.
LoaderPrompts::Answer importMessageBox(const std::string& text, LoaderPrompts::Icon icon,
                                       LoaderPrompts::Buttons buttons = LoaderPrompts::Buttons::Ok);

} // namespace bindora
