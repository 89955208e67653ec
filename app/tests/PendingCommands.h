// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// The commands of the main window's menus and tool bars that no handler runs
// yet, each with the issue that builds it (0: no open issue names it). An
// issue that registers a command removes its row.
struct PendingCommand {
    int id;
    int issue;
};

// Every command has its handler now; a new menu command without one is
// listed here (with the array size) until it is built.
inline constexpr std::array<PendingCommand, 0> kPendingCommands{};
