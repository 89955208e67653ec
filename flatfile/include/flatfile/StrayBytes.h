// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the lines of a fixed-width file held of text beyond ASCII: whether
// one held a UTF-8 character, and the first byte that is part of none (its
// line, its place in the line, its value). A column counts each as one
// character, which reads a UTF-8 file with a stray byte (a no-break space
// typed in a code-page editor) and a Latin-1 file alike; a file that holds
// both may hold a line whose bytes only happen to form UTF-8, so it is told.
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
    // What a later part of the same file held, its lines counted after
    // linesBefore lines of the file.
    void merge(const StrayBytes& later, long linesBefore);
    bool mixed() const { return m_utf8 && m_line > 0; }
    // "assays.dat holds UTF-8 text and a byte that is not UTF-8, 0xA0 at
    // line 7, byte 23: ..."; empty unless the file holds both.
    std::string text(const std::string& file) const;

private:
    bool m_utf8 = false;
    long m_line = 0; // 0: no stray byte
    std::size_t m_byte = 0;
    unsigned char m_value = 0;
};
