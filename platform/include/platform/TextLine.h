// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>

namespace platform {

// The line reading of every text reader: a line ends at a line feed, at a
// carriage return alone (a classic Macintosh save), at CR LF, and at CR CR
// LF as some converters write it, so that a file reads the same from every
// system (the flat files' own reader keeps the same rule). A file that ends
// in a carriage return ends its last line there.
//
// One line without its line end, of which at most `keep` bytes are kept
// (the rest of a longer line is read and dropped). False at the end of the
// input when nothing was left to read, and after a read error (the caller
// tells it from the stream). ended, when given, tells whether a line end
// closed the line: false for a last line that simply stops.
bool readTextLine(std::streambuf& in, std::string& line, bool* ended = nullptr,
                  std::size_t keep = std::numeric_limits<std::size_t>::max());
// The same from a file, which only this thread reads.
bool readTextLine(std::FILE* file, std::string& line, bool* ended = nullptr,
                  std::size_t keep = std::numeric_limits<std::size_t>::max());
// The same from text in memory, from the offset at, which moves past the
// line's end; line views the text.
bool readTextLine(std::string_view text, std::size_t& at, std::string_view& line, bool* ended = nullptr);
// std::getline with these line ends: eofbit when the input ends inside the
// line (a last line without its line end), failbit when nothing was left.
std::istream& getTextLine(std::istream& in, std::string& line);

} // namespace platform
