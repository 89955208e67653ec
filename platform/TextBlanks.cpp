// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextBlanks.h"

#include <cstdint>

namespace platform {

namespace {

bool isBlank(std::uint32_t c)
{
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x0085: // next line
    case 0x00A0: // no-break space
    case 0x1680: // ogham space mark
    case 0x200B: // zero-width space
    case 0x2028: case 0x2029: // line and paragraph separators
    case 0x202F: // narrow no-break space
    case 0x205F: // medium mathematical space
    case 0x2060: // word joiner
    case 0x3000: // ideographic space
    case 0xFEFF: // zero-width no-break space
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A; // en quad to hair space
    }
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The size of the UTF-8 sequence a lead byte opens; 0 for a continuation
// byte and for a lead of four bytes or more (every blank lies below U+10000).
std::size_t sequenceSize(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return 0;
}

// Whether bytes are one whole blank: its lead byte and continuations
// checked, so that a sequence that is not one never reads as a blank.
bool isBlankSequence(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t size = sequenceSize(lead);
    if (size == 0 || bytes.size() != size)
        return false;
    std::uint32_t c = size == 1 ? lead : size == 2 ? lead & 0x1Fu : lead & 0x0Fu;
    for (std::size_t i = 1; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(b))
            return false;
        c = (c << 6) | (b & 0x3Fu);
    }
    // An overlong form ("\xC0\xA0" for a space) is no character.
    if (size > 1 && c < (size == 2 ? 0x80u : 0x800u))
        return false;
    return isBlank(c);
}

// The size of the blank that text begins with, 0 when it begins with none.
std::size_t leadingBlank(std::string_view text)
{
    const std::size_t size = sequenceSize(static_cast<unsigned char>(text[0]));
    return size != 0 && size <= text.size() && isBlankSequence(text.substr(0, size)) ? size : 0;
}

// The size of the blank that text ends with, 0 when it ends with none.
std::size_t trailingBlank(std::string_view text)
{
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 3 && isContinuation(static_cast<unsigned char>(text[start])))
        --start;
    return isBlankSequence(text.substr(start)) ? text.size() - start : 0;
}

} // namespace

std::string_view trimmedView(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t blank = leadingBlank(text);
        if (blank == 0)
            break;
        text.remove_prefix(blank);
    }
    while (!text.empty()) {
        const std::size_t blank = trailingBlank(text);
        if (blank == 0)
            break;
        text.remove_suffix(blank);
    }
    return text;
}

std::string trimmed(std::string_view text)
{
    return std::string(trimmedView(text));
}

} // namespace platform
