// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// QApplication switches LC_NUMERIC to the user's locale; number text in
// files is always written and read in the C locale, so the program puts it
// back right after the application object is made.
void useClassicNumericLocale();

} // namespace platform
