// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The library's Qt dialogs (not installed).

class FlatFileDialogs;

namespace flatfile_dialogs {

// The dialogs shown with Qt Widgets, or null while the process has no
// QApplication.
FlatFileDialogs* qtDialogs();

} // namespace flatfile_dialogs
