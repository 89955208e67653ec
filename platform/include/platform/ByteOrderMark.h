// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <istream>
#include <string>
#include <string_view>

namespace platform {

// Reads past the UTF-8 byte-order mark that editors and spreadsheet programs
// put before text, when the file just opened begins with one, so that the
// first line's columns count from after it. Without a mark the file is left
// at its start. True when a mark was read.
bool skipByteOrderMark(std::FILE* file);
// The same for a stream at the start of its text. A read error stays on the
// stream for its reader to tell.
bool skipByteOrderMark(std::istream& in);
// The same for text in memory that begins a file (its first line, or the
// whole file): the mark is dropped from the text's start.
bool skipByteOrderMark(std::string& text);
bool skipByteOrderMark(std::string_view& text);

} // namespace platform
