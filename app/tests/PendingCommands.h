// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of the main window's menus and tool bars that no handler runs
// yet, each with the issue that builds it (0: no open issue names it). An
// issue that registers a command removes its row.
struct PendingCommand {
    int id;
    int issue;
};

inline constexpr PendingCommand kPendingCommands[] = {
    {57606, 0},  // File "P&rint Setup..."
    {57667, 0},  // Help "&Help Topics"
    {57669, 0},  // bar context help
};
