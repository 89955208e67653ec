// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextReading.h"

#include <cstddef>
#include <string>
#include <string_view>

// What the lines of a file held of text beyond ASCII, for the words a load
// ends with:
// - whether one held a UTF-8 character, and the first byte that is part of
//   none (its line, its place in the line, its value). A column counts each
//   as one character, which reads a UTF-8 file with a stray byte (a no-break
//   space typed in a code-page editor) and a Latin-1 file alike; a file that
//   holds both may hold a line whose bytes only happen to form UTF-8, so it
//   is told;
// - a line whose bytes read whole as UTF-8 and as code page 1252, read as
//   the code page (platform::TextReadingVote, platform::TextReadingFile):
//   its number and what it was read as, once, with the count of such lines;
// - a line whose bytes read both ways, read as UTF-8 as a guess (nothing in
//   the file settled it), whose columns or numbers code page 1252 would
//   have read otherwise: its number and what each reading gave, once, with
//   the count of such lines.
class StrayBytes {
public:
    // A line that is not ASCII, the number of its line in the file, for
    // readers that do not walk their lines themselves: the line is read as
    // the next line of its file, walked once. The reading.
    platform::TextReading look(std::string_view line, long lineNumber, platform::TextReadingFile& file);
    // What the reader's walk over a line found: a UTF-8 character of more
    // than one byte, or a byte that is part of none (its line, its place
    // in the line from 1, its value); only the first such byte is kept.
    void noteUtf8() { m_utf8 = true; }
    void noteStray(long lineNumber, std::size_t byte, unsigned char value)
    {
        if (m_line != 0)
            return;
        m_line = lineNumber;
        m_byte = byte;
        m_value = value;
    }
    // A line that is not ASCII, walked by its reader: the vote over it, the
    // reading its file gave it (file: the file's state after the line), and
    // its first byte that is part of no UTF-8 character (its place in the
    // line from 1, 0 for none, and its value).
    void noteLine(std::string_view line, long lineNumber, const platform::TextReadingVote& vote,
                  const platform::TextReadingFile& file, platform::TextReading reading, std::size_t strayByte,
                  unsigned char strayValue);
    // A line read as code page 1252 whose bytes read whole as UTF-8 too,
    // and why: the character no name holds its UTF-8 reading gave (0: the
    // file's lines before it were code page 1252).
    void noteTwoWays(std::string_view line, long lineNumber, char32_t noName);
    // A line read as UTF-8 as a guess whose columns code page 1252 would cut
    // otherwise: what its columns read, and what they would have read.
    void noteGuessed(long lineNumber, std::string read, std::string other);
    // What a later part of the same file held, its lines counted after
    // linesBefore lines of the file.
    void merge(const StrayBytes& later, long linesBefore);
    bool mixed() const { return m_utf8 && m_line > 0; }
    // Whether text() tells anything: a file that holds both, or a line
    // that reads two ways.
    bool tells() const { return mixed() || m_twoWays > 0 || m_guessed > 0; }
    long linesReadTwoWays() const { return m_twoWays; }
    long linesGuessed() const { return m_guessed; }
    // "assays.dat holds UTF-8 text and a byte that is not UTF-8, 0xA0 at
    // line 7, byte 23: ...", then the lines read two ways; empty when
    // there is nothing to tell.
    std::string text(const std::string& file) const;

    // A line as the words show it: blanks at its end dropped, and no more
    // than a line of the words.
    static std::string shown(std::string_view text);

private:
    bool m_utf8 = false;
    long m_line = 0; // 0: no stray byte
    std::size_t m_byte = 0;
    unsigned char m_value = 0;
    long m_twoWays = 0; // lines read as code page 1252 that read as UTF-8 too
    long m_twoWaysLine = 0;
    char32_t m_twoWaysNoName = 0;
    std::string m_twoWaysRead;  // the first such line as read, in UTF-8
    std::string m_twoWaysOther; // and as UTF-8 would have read it
    long m_guessed = 0;         // lines read as UTF-8 as a guess, their columns cut otherwise in the code page
    long m_guessedLine = 0;
    std::string m_guessedRead;
    std::string m_guessedOther;
};
