// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The length of a file's last line, counted from the position start (after a
// byte-order mark), when no line end (LF or CR) closes it and it holds more
// than blanks: a file cut inside that line, which a reader must not take for
// a shorter line. -1 when a line end closes the file, nothing but blanks
// follows the last one, or the file cannot seek. The file is left at start.
// text, when given, receives the line's bytes.
long unendedLastLine(std::FILE* file, long start, std::string* text = nullptr);

} // namespace platform
