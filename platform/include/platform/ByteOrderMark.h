// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

namespace platform {

// Reads past the UTF-8 byte-order mark that editors and spreadsheet programs
// put before text, when the file just opened begins with one, so that the
// first line's columns count from after it. Without a mark the file is left
// at its start. True when a mark was read.
bool skipByteOrderMark(std::FILE* file);

} // namespace platform
