// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Characters of UTF-8 text, as a fixed column counts them: each well-formed
// sequence is one character and each byte of an ill-formed one another, so
// that text which is not UTF-8 after all still counts every byte once.

// True when no byte is above 0x7F: then bytes and characters are one.
bool isAscii(std::string_view text);
// The byte length of the character at the text's start (0 for no text).
std::size_t utf8CharacterBytes(std::string_view text);
std::size_t utf8Characters(std::string_view text);
// The byte offset at which the character numbered `characters` (from 0)
// begins; the text's size when it has no more.
std::size_t utf8Offset(std::string_view text, std::size_t characters);
// The `count` columns from column `first` (from 0) of a line: characters
// when `characters`, else bytes; fewer past the line's end.
std::string_view columnText(std::string_view line, std::size_t first, std::size_t count, bool characters);

} // namespace platform
