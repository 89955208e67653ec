// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFilePrompts.h"

// The program's answer to the flat-file library's prompts: message boxes
// captioned like the program's own, the desktop's viewer for a finished
// export (and an error box with its path when the desktop could not show it)
// and the wait cursor. Nested waits are counted: only the outermost
// sets and clears the cursor, so a wait held from a table's open to its close
// makes the waits of its rows free.
class CFlatFilePrompts : public FlatFilePrompts {
public:
    void showError(const std::string& text) override;
    bool askYesNo(const std::string& text, const std::string& caption, Icon icon) override;
    void openDocument(const std::string& path) override;
    void beginWait() override;
    void endWait() override;

private:
    int m_waits = 0;
};
