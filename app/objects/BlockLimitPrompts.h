// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QWidget;

// The questions of the block-limit command: which envelope, which file, and
// the messages. The program's ask with the shell's windows; tests install
// their own answers.
class BlockLimitPrompts {
public:
    virtual ~BlockLimitPrompts() = default;

    // "Select Envelope" over the names, the first selected: the chosen
    // index, -1 on Cancel.
    virtual int SelectEnvelope(const std::vector<std::string>& names);
    // "Save Block Limit File": the chosen path, empty on Cancel.
    virtual std::string SaveFileName();
    virtual void Message(const std::string& text);

    // The installed prompts, else the program's windows (over parent, see
    // SetParent). The caller keeps ownership; nullptr restores the program's.
    static BlockLimitPrompts& Current();
    static void Install(BlockLimitPrompts* prompts);
    static void SetParent(QWidget* parent);
};
