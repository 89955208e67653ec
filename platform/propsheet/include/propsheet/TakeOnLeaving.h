// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;

namespace propsheet {

class CPropertyPage;

// Leaving the edit for another control makes the page read its controls, so
// that a bad entry is told at once; not while a message of the page's own
// holds the focus, nor when the focus goes to another window (that message
// among them, whenever the window system says so), which would tell the
// same entry a second time.
void TakeOnLeaving(CPropertyPage* page, QLineEdit* edit);

} // namespace propsheet
