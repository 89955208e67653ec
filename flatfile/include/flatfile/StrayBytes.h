// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
class TextReadingVote;
}

// What the lines of a fixed-width file held of text beyond ASCII: whether
// one held a UTF-8 character, and the first byte that is part of none (its
// line, its place in the line, its value). A column counts each as one
// character, which reads a UTF-8 file with a stray byte (a no-break space
// typed in a code-page editor) and a Latin-1 file alike; a file that holds
// both may hold a line whose bytes only happen to form UTF-8, so it is told.
// A line whose bytes read whole as UTF-8 and as code page 1252, read as the
// code page (platform::TextReadingVote), is told too: its number and what
// it was read as, once, with the count of such lines.
class StrayBytes {
public:
    // A line that is not ASCII, the number of its line in the file, for
    // readers that do not walk their lines themselves.
    void look(std::string_view line, long lineNumber);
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
    // A line that is not ASCII, walked by its reader: the vote over it,
    // and its first byte that is part of no UTF-8 character (its place in
    // the line from 1, 0 for none, and its value).
    void noteLine(std::string_view line, long lineNumber, const platform::TextReadingVote& vote, std::size_t strayByte,
                  unsigned char strayValue);
    // A line read as code page 1252 whose bytes read whole as UTF-8 too.
    void noteTwoWays(std::string_view line, long lineNumber);
    // What a later part of the same file held, its lines counted after
    // linesBefore lines of the file.
    void merge(const StrayBytes& later, long linesBefore);
    bool mixed() const { return m_utf8 && m_line > 0; }
    // Whether text() tells anything: a file that holds both, or a line
    // that reads two ways.
    bool tells() const { return mixed() || m_twoWays > 0; }
    // "assays.dat holds UTF-8 text and a byte that is not UTF-8, 0xA0 at
    // line 7, byte 23: ...", then the lines read two ways; empty when
    // there is nothing to tell.
    std::string text(const std::string& file) const;

private:
    bool m_utf8 = false;
    long m_line = 0; // 0: no stray byte
    std::size_t m_byte = 0;
    unsigned char m_value = 0;
    long m_twoWays = 0; // lines that read two ways
    long m_twoWaysLine = 0;
    std::string m_twoWaysRead;  // the first such line as read, in UTF-8
    std::string m_twoWaysOther; // and as UTF-8 would have read it
};
