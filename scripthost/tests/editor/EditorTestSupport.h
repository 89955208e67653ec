// SPDX-License-Identifier: GPL-3.0-or-later
// A shown script editor on a configured engine, driven through its menu
// items and keys.
#pragma once

#include "ScriptTestSupport.h"

#include "scripthost/editor/CEditorDlg.h"
#include "scripthost/editor/ScintillaWindow.h"

#include <memory>
#include <string>
#include <vector>

class EditorFixture : public ScriptFixture {
protected:
    void TearDown() override;

    // A shown, active editor on the text.
    scriptel::CEditorDlg& open(const std::string& text);
    scriptel::ScintillaWindow& editor() const { return *dialog->editorWindow(); }
    // The menu item of the command, as a click on it.
    void command(int id);
    // A key pressed in the script window.
    void key(int qtKey);
    // Caret to the start of the 1-based line.
    void caretTo(int line);
    // Selects the first occurrence of the text.
    void select(const std::string& text);
    // The 1-based lines that carry the marker.
    std::vector<int> markedLines() const;
    std::string output() const { return dialog->outputText(); }
    // Types the text into the next prompt (the breakpoint's condition) and
    // presses OK.
    void answerNextPrompt(const std::string& text);

    std::unique_ptr<scriptel::CEditorDlg> dialog;
};
