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

// Whether the bytes that begin a file are UTF-16, as a spreadsheet saves
// "Unicode Text": a UTF-16 byte-order mark, or, without one, characters of
// one byte each beside a zero byte. No reader of ours reads such a file as
// text: it is told as UTF-16, not as fields or numbers that do not read.
bool beginsUtf16(std::string_view head);
// The same for a file or a stream at its start, left there.
bool beginsUtf16(std::FILE* file);
bool beginsUtf16(std::istream& in);
// What a reader tells of such a file, after its own words ("Error : ",
// "Line 1: "): "the file is in UTF-16 ...: save it as UTF-8 or as ANSI text".
extern const char* const kUtf16Told;

} // namespace platform
