// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextReading.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Stored records hold single-byte Windows-1252 text; the program works in UTF-8.
// A character that the code page cannot hold becomes '?' and is counted in
// lostCharacters, so that callers can tell the user.
std::string utf8ToCp1252(std::string_view utf8, std::size_t* lostCharacters = nullptr);
std::string cp1252ToUtf8(std::string_view cp1252);
// Whether the code page has a character for cp (the five bytes it leaves
// unassigned have none).
bool codePage1252Holds(char32_t cp);
// A character's UTF-8 bytes, after out's.
void appendUtf8(std::string& out, char32_t cp);
// A text the program holds, in UTF-8 for a file that is to hold one
// encoding: the text itself when it is UTF-8 (ASCII included), as the
// program holds its texts; else, in storage, converted as TextReading
// decides for its bytes (code page 1252 whole, or a UTF-8 name's own
// characters kept beside a stray byte, one each as a column counts them).
std::string_view utf8Text(std::string_view text, std::string& storage);
// A text read from a file, read as its line is (reading: the line's), so
// that a column or a field reads as the rest of its line; a part of a line
// read as UTF-8 is UTF-8 (cut between its characters), and is kept as it
// is.
std::string_view utf8Text(std::string_view text, TextReading reading, std::string& storage);
// The same in place: the program holds a text in UTF-8 whichever of the
// two the file was written in.
void holdAsUtf8(std::string& text);
void holdAsUtf8(std::string& text, TextReading lineReading);
// Wide (UTF-16) text, as some stored strings hold it, narrowed to the code page.
std::string utf16ToCp1252(std::u16string_view utf16, std::size_t* lostCharacters = nullptr);

} // namespace platform
