// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTabBar;
class QWidget;

namespace propsheet {

// Ctrl+Tab and Ctrl+PageDown show the next page of a tabbed window,
// Ctrl+Shift+Tab and Ctrl+PageUp the one before, round at the ends and past
// the tabs that are off, wherever the focus is in the window, as a tabbed
// window of the desktop takes them. A key steps the window's tab bar as a
// click on the tab does, so that whatever a click runs (a page that refuses
// to be left) runs alike.
void TakePageKeys(QWidget* window, QTabBar* bar);

} // namespace propsheet
