// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

// Whether a text read piece by piece is well-formed UTF-8 (no overlong form,
// no surrogate, nothing past U+10FFFF); a character may be split between two
// pieces. ASCII passes eight bytes at a time.
class Utf8Check {
public:
    void add(std::string_view bytes);
    // Every piece so far was well-formed and no character is left open.
    bool valid() const { return m_valid && m_need == 0; }

    // The file from its start to its end, read at the side of its reader:
    // the file is left at the position it had. False also when it cannot be
    // read whole.
    static bool file(std::FILE* file);

    // A byte that begins a character of more than one byte: how many
    // continuation bytes follow it, and the range of the first of them (the
    // others are 0x80 to 0xBF). False for ASCII and for a byte that begins
    // no character.
    static bool lead(unsigned char byte, int& following, unsigned char& low, unsigned char& high);

private:
    bool m_valid = true;
    int m_need = 0;             // continuation bytes still owed
    unsigned char m_low = 0x80; // the range of the next one
    unsigned char m_high = 0xBF;
};

} // namespace platform
