// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The main menu (menu 129) and the tool bars of the main frame, as data:
// the frame turns them into actions, menus and bars.
struct MenuEntry {
    enum Kind { Command, Separator, Popup, RecentFiles };
    Kind kind = Command;
    int id = 0;            // command id
    const char* text = ""; // menu text with its key hint after a tab
    std::vector<MenuEntry> children;
};

struct ToolBarDef {
    int resourceId;        // tool bar resource
    int barId;             // bar id of the frame
    const char* title;
    std::vector<int> buttons; // 0 = separator
};

namespace MainMenu {

// The pop-ups of the main menu, in order.
const std::vector<MenuEntry>& entries();
// Tool bars 128, 200, 204 and 225.
const ToolBarDef& standardBar();
const ToolBarDef& digitizeBar();
const ToolBarDef& modifyBar();
const ToolBarDef& viewSettingsBar();
// Text of a command that only a tool bar offers ("status line\ntool tip"
// or just a tool tip); null when the command has a menu text.
const char* toolTip(int id);
// The status-line prompt of a menu command ("status line\ntool tip", or
// just the status line); null when it has none.
const char* menuPrompt(int id);
// Name of a tool-bar command's picture (":/icons/<name>.svg"); null for a
// command that no tool bar holds.
const char* iconName(int id);
// Menu text of a command, searched through all pop-ups; null when none.
const char* menuText(int id);
// The key a menu text shows after its tab, without the brackets some
// texts put round it ("&Zoom\t(Z)" gives "Z"); empty when it shows none.
std::string shownKey(const char* text);

} // namespace MainMenu
