// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;

namespace propsheet {

class CPropertyPage;

// Leaving the edit makes the page read its controls, so that a bad entry is
// told at once; not while a message of the page's own holds the focus, which
// would tell the same entry a second time.
void TakeOnLeaving(CPropertyPage* page, QLineEdit* edit);

} // namespace propsheet
