// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Stored records hold single-byte Windows-1252 text; the program works in UTF-8.
// A character that the code page cannot hold becomes '?' and is counted in
// lostCharacters, so that callers can tell the user.
std::string utf8ToCp1252(std::string_view utf8, std::size_t* lostCharacters = nullptr);
std::string cp1252ToUtf8(std::string_view cp1252);
// A text the program holds, in UTF-8 for a file that is to hold one
// encoding: the text itself when it is UTF-8 (ASCII included), else, in
// storage, its UTF-8 characters as they are and every other byte read as
// code page 1252 has it (as a name read from such a file is held): a text
// of code page 1252 bytes whole, and a UTF-8 name with a stray byte keeps
// its own characters, one each as a fixed column counts them.
std::string_view utf8Text(std::string_view text, std::string& storage);
// The same in place, for a text read from a file: the program holds it in
// UTF-8 whichever of the two the file was written in.
void holdAsUtf8(std::string& text);
// Wide (UTF-16) text, as some stored strings hold it, narrowed to the code page.
std::string utf16ToCp1252(std::u16string_view utf16, std::size_t* lostCharacters = nullptr);

} // namespace platform
