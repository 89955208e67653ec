// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// How the bytes of a line beyond ASCII are read. A line is read in one
// encoding, so that its columns count alike and its names read as written:
// - Utf8: the line is UTF-8 (ASCII included);
// - CodePage1252: every byte is a character of code page 1252;
// - Utf8AndStrays: its UTF-8 characters are kept and each byte that is part
//   of none is read as code page 1252 has it (a no-break space typed into a
//   UTF-8 file by a code-page editor).
enum class TextReading { Utf8, CodePage1252, Utf8AndStrays };

// Decides a line's reading from its bytes beyond ASCII, given one unit at a
// time by a walk over the line, so that a reader that walks its lines
// decides without walking them again.
//
// The project holds names in code page 1252. An accented capital of that
// code page followed by a symbol or a no-break space ("É–", C9 96) is also
// a UTF-8 character ("ɖ"): of the two readings, one that gives a character
// the code page cannot hold, where the other gives only characters it does
// hold, is the unlikely one. So:
// 1. a line with a UTF-8 character of two bytes the code page lacks reads
//    as code page 1252 whole, unless that reading holds a byte the code
//    page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D), when it lacks
//    characters too and the rules below hold (a character of three or four
//    bytes reads in the code page as a run of symbols, which no name holds,
//    so it stays UTF-8);
// 2. a line that is UTF-8 throughout reads as UTF-8;
// 3. a line with no UTF-8 character of more than one byte reads as code
//    page 1252;
// 4. any other line (UTF-8 characters the code page holds beside bytes
//    that are part of none) keeps its characters, its other bytes read as
//    code page 1252 (Utf8AndStrays).
// A line read as code page 1252 by rule 1 that is UTF-8 throughout reads
// two ways (twoWays): its reader tells it.
class TextReadingVote {
public:
    // A well-formed UTF-8 character of more than one byte, its bytes.
    void character(std::string_view bytes);
    // A byte above 0x7F that is part of no UTF-8 character.
    void stray(unsigned char byte);

    TextReading reading() const;
    // A UTF-8 character of more than one byte, whatever the reading.
    bool anyCharacter() const { return m_characters; }
    bool twoWays() const { return reading() == TextReading::CodePage1252 && m_characters && !m_strays; }
    // Whether the line holds a UTF-8 character of more than one byte that
    // its reading keeps: its columns count characters, not bytes.
    bool countsCharacters() const { return m_characters && reading() != TextReading::CodePage1252; }

private:
    bool m_characters = false; // a UTF-8 character of more than one byte
    bool m_strays = false;     // a byte that is part of none
    bool m_lacked = false;     // a two-byte UTF-8 character code page 1252 lacks
    bool m_unassigned = false; // a byte code page 1252 leaves unassigned
};

// The vote over a whole text.
TextReadingVote textReadingVote(std::string_view text);
TextReading textReading(std::string_view text);

// Whether a line's columns count characters (a line that holds a UTF-8
// character of more than one byte its reading keeps) or bytes (ASCII, and
// a line read as code page 1252), as every fixed-column reader counts them.
bool countsCharacters(std::string_view line);

// For a reader that counts a line's columns as characters where it is not
// ASCII and converts its texts one by one: a line read as code page 1252
// that holds UTF-8 characters of more than one byte is converted to UTF-8
// in place, so that each of its bytes is one character and each text cut
// from it reads as the line does. The vote over the line as read, or over
// nothing for an ASCII line.
TextReadingVote holdCodePageLineAsUtf8(std::string& line);

} // namespace platform
