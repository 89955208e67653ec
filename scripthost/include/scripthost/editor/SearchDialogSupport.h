// SPDX-License-Identifier: GPL-3.0-or-later
// What the find and the replace dialog share: their options as the editor's
// search flags and their history lists, newest first.
#pragma once

#include <string>
#include <vector>

class QComboBox;

namespace scriptel {

int searchFlagsFor(bool wholeWord, bool matchCase, bool regularExpression);

// Fills the combo's list with the history, newest entry first.
void fillNewestFirst(QComboBox* combo, const std::vector<std::string>& history);

// A text that has no line end becomes the combo's text.
void takeOneLineSelection(QComboBox* combo, const std::string& selection);

} // namespace scriptel
