// SPDX-License-Identifier: GPL-3.0-or-later
// The folder browser of the property grid's folder items: a folder dialog
// owned by a window, starting at the given path, titled with a
// process-wide text ("Choose a directory" until a caller sets another).
#pragma once

#include <string>

class QWidget;

namespace scriptel {

// On a choice stores the folder's full path and answers true; after a
// cancel (or an empty choice) leaves the path as it was and answers false.
bool BrowseForDirectory(std::string& path, QWidget* owner);

void SetBrowseForDirectoryTitle(const std::string& title);
const std::string& BrowseForDirectoryTitle();

} // namespace scriptel
