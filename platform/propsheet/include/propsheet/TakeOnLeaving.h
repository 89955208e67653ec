// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QLineEdit;
class QObject;

namespace propsheet {

class CPropertyPage;

// Calls left, while context lives, when the user leaves the edit for
// another control of its window (with the mouse, Tab, a shortcut) or
// presses Return in it, as QLineEdit::editingFinished tells. Not when the
// focus goes to another window, a message box among them: the window
// system tells that when it will, at times after the page's own message
// about the entry has been answered and gone, and the focus comes back to
// the edit with its window. Nor when the program moves the focus: a
// refused field takes it back from the one the user went to, which would
// read the page and tell the same refusal again.
void OnLeaving(QLineEdit* edit, QObject* context, std::function<void()> left);

// Leaving the edit makes the page read its controls (OnLeaving), so that a
// bad entry is told at once; not while a message of the page's own holds
// the focus, which would tell the same entry a second time.
void TakeOnLeaving(CPropertyPage* page, QLineEdit* edit);

} // namespace propsheet
