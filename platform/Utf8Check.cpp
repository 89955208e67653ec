// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Check.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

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
            if (b < 0x80)
                continue;
            m_low = 0x80;
            m_high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                m_need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_need = 2;
                if (b == 0xE0)
                    m_low = 0xA0; // no overlong form
                else if (b == 0xED)
                    m_high = 0x9F; // no surrogate
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_need = 3;
                if (b == 0xF0)
                    m_low = 0x90;
                else if (b == 0xF4)
                    m_high = 0x8F; // nothing past U+10FFFF
            } else {
                m_valid = false;
            }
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

bool Utf8Check::file(std::FILE* file)
{
    const long at = std::ftell(file);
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
    const bool whole = !std::ferror(file);
    std::clearerr(file);
    std::fseek(file, at, SEEK_SET);
    return whole && check.valid();
}

} // namespace platform
