// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Check.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

// Checks UTF-8 handed over in pieces of any size. The bytes still needed and the range allowed for
// the next one are kept between calls, so a character may be split across two pieces. lead sets
// that state from a character's first byte, and the first wrong byte ends the check for good. file
// feeds a whole C file through it.
void Utf8Check::add(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (m_valid && p < end) {
        if (m_need == 0) {
            // ASCII, eight bytes at a time.
            while (end - p >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ULL)
                    break;
                p += 8;
            }
            if (p == end)
                break;
            const unsigned char b = *p++;
            if (b >= 0x80 && !lead(b, m_need, m_low, m_high))
                m_valid = false;
            continue;
        }
        const unsigned char b = *p++;
        if (b < m_low || b > m_high) {
            m_valid = false;
            break;
        }
        m_low = 0x80;
        m_high = 0xBF;
        --m_need;
    }
}

// Refuses 0x80 to 0xC1 and 0xF5 upwards, and ASCII too, so callers deal with ASCII first. low and
// high bound the second byte: after 0xE0 it must lie in 0xA0 to 0xBF.
bool Utf8Check::lead(unsigned char byte, int& following, unsigned char& low, unsigned char& high)
{
    low = 0x80;
    high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        following = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        following = 2;
        if (byte == 0xE0)
            low = 0xA0; // no overlong form
        else if (byte == 0xED)
            high = 0x9F; // no surrogate
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        following = 3;
        if (byte == 0xF0)
            low = 0x90;
        else if (byte == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        following = 0;
        return false;
    }
    return true;
}

bool Utf8Check::file(std::FILE* file)
{
    const long at = std::ftell(file);
    // A stream that cannot seek, such as a pipe, is refused before anything is read.
    if (at < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    Utf8Check check;
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        check.add(std::string_view(buffer.data(), got));
        if (got < buffer.size() || !check.m_valid)
            break;
    }
    // The error must be read before clearerr wipes it; the caller then gets the file back at its
    // old position.
    const bool whole = !std::ferror(file);
    std::clearerr(file);
    std::fseek(file, at, SEEK_SET);
    return whole && check.valid();
}

} // namespace platform
