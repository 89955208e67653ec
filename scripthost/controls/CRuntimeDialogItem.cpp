// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CRuntimeDialogItem.h"

#include <array>

namespace scriptel {

namespace {

// Translates between window class names and item kinds, and picks the form in which an item's
// value is exchanged. Both lookups use a name's index as its offset from KindButton, so the table
// must keep the order of the kind constants.
constexpr std::array<const char*, 19> kClassNames = {
    "BUTTON",           "EDIT",           "STATIC",          "LISTBOX",       "SCROLLBAR",
    "COMBOBOX",         "msctls_updown32", "msctls_progress32", "msctls_trackbar32", "msctls_hotkey32",
    "SysListView32",    "SysTreeView32",  "SysTabControl32", "SysAnimate32",  "RICHEDIT",
    "SysDateTimePick32", "SysMonthCal32", "SysIPAddress32",  "ComboBoxEx32",
};

} // namespace

int CRuntimeDialogItem::KindOfClass(const std::string& className)
{
    for (size_t i = 0; i < kClassNames.size(); ++i) {
        const std::string name = kClassNames[i];
        // Compares the beginning alone, so "RICHEDIT20W" is found as "RICHEDIT". Case matters, and
        // an empty name matches nothing.
        if (className.compare(0, name.size(), name) == 0)
            return KindButton + static_cast<int>(i);
    }
    return KindUnknown;
}

std::string CRuntimeDialogItem::ClassOfKind(int kind)
{
    if (kind < KindButton || kind > KindComboBoxEx)
        return std::string();
    return kClassNames[static_cast<size_t>(kind - KindButton)];
}

CRuntimeDialogItem::Exchange CRuntimeDialogItem::exchange() const
{
    switch (kind) {
    case KindButton:
        // Both masks need all their bits set. Style 11 passes both tests, so the radio test has to
        // come first.
        if ((style & 9) == 9)
            return Exchange::RadioIndex;
        if ((style & 3) == 3)
            return Exchange::CheckState;
        return Exchange::Control;
    case KindEdit:
    case KindStatic: return Exchange::Text;
    case KindScrollBar:
    case KindTrackBar: return Exchange::Position;
    case KindDateTimePick:
    case KindMonthCalendar: return Exchange::DateTime;
    default: return Exchange::Control;
    }
}

} // namespace scriptel
