// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Characters.h"

#include "platform/Utf8Check.h"

#include <cstdint>
#include <cstring>

namespace platform {

// Measures and cuts text by UTF-8 characters, counting each byte that opens no whole, valid
// character as one character. utf8CharacterBytes decides the size, utf8Characters and utf8Offset
// step by it, and columnText cuts with the offsets. isAscii ORs the bytes together eight at a time
// and tests the top bits once at the end.
bool isAscii(std::string_view text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    std::uint64_t high = 0;
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; left > 0; ++p, --left)
        high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

std::size_t utf8CharacterBytes(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    int following = 0;
    unsigned char low = 0, high = 0;
    if (!Utf8Check::lead(p[0], following, low, high))
        return 1;
    const auto need = static_cast<std::size_t>(following);
    // A character cut off by the end of the text counts as a single byte.
    if (text.size() <= need)
        return 1;
    for (std::size_t k = 1; k <= need; ++k) {
        if (p[k] < low || p[k] > high)
            return 1;
        // The lead byte narrows the range of the second byte alone; later ones take any
        // continuation byte.
        low = 0x80;
        high = 0xBF;
    }
    return need + 1;
}

std::size_t utf8Characters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += static_cast<unsigned char>(text[at]) < 0x80 ? 1 : utf8CharacterBytes(text.substr(at));
    return count;
}

std::size_t utf8Offset(std::string_view text, std::size_t characters)
{
    std::size_t at = 0;
    for (; characters > 0 && at < text.size(); --characters)
        at += static_cast<unsigned char>(text[at]) < 0x80 ? 1 : utf8CharacterBytes(text.substr(at));
    return at;
}

std::string_view columnText(std::string_view line, std::size_t first, std::size_t count, bool characters)
{
    if (!characters) {
        // substr throws when it starts past the end; utf8Offset below needs no such guard, as it
        // stops at the text's size.
        if (first >= line.size())
            return {};
        return line.substr(first, count);
    }
    const std::string_view from = line.substr(utf8Offset(line, first));
    return from.substr(0, utf8Offset(from, count));
}

} // namespace platform
