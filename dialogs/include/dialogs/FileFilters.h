// SPDX-License-Identifier: GPL-3.0-or-later
// File-dialog filters as the original writes them, turned into the name
// filters of Qt's file dialogs.
#pragma once

#include <string>
#include <vector>

namespace dialtrix {

// One entry: the text as it stands when its own parentheses hold the
// patterns as Qt reads them, else the text before its parentheses followed
// by the patterns (";" and "," become blanks; none gives "*").
std::string nameFilter(const std::string& text, const std::string& patterns);

// "Text|pattern|Text|pattern|...||": one name filter per pair, in order. A
// text left without its pattern (a stray last entry) still counts.
std::vector<std::string> nameFilters(const std::string& filter);

} // namespace dialtrix
