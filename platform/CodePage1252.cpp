// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodePage1252.h"

#include "platform/Utf8Characters.h"
#include "platform/Utf8Check.h"

#include <array>
#include <cstdint>
#include <utility>

namespace platform {
namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes, which
// MultiByteToWideChar maps to the same C1 control code points.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t toCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighTable[byte - 0x80];
    return byte;
}

int fromCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Decodes one UTF-8 sequence at text[i]; a malformed sequence yields
// U+FFFD and consumes one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
    else { ++i; return 0xFFFD; }
    if (i + extra >= text.size()) { ++i; return 0xFFFD; }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Appends the code-page byte of cp, or '?' counted as lost.
void appendNarrow(std::string& out, char32_t cp, std::size_t& lost)
{
    const int byte = fromCodePoint(cp);
    if (byte < 0) {
        out.push_back('?');
        ++lost;
    } else {
        out.push_back(static_cast<char>(byte));
    }
}

} // namespace

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf8ToCp1252(std::string_view utf8, std::size_t* lostCharacters)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t lost = 0;
    for (std::size_t i = 0; i < utf8.size();)
        appendNarrow(out, decodeUtf8(utf8, i), lost);
    if (lostCharacters)
        *lostCharacters += lost;
    return out;
}

std::string utf16ToCp1252(std::u16string_view utf16, std::size_t* lostCharacters)
{
    std::string out;
    out.reserve(utf16.size());
    std::size_t lost = 0;
    // Surrogate halves have no code-page byte and come out as '?'.
    for (const char16_t unit : utf16)
        appendNarrow(out, unit, lost);
    if (lostCharacters)
        *lostCharacters += lost;
    return out;
}

std::string cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out.push_back(c);
        else
            appendUtf8(out, toCodePoint(byte));
    }
    return out;
}

bool codePage1252Holds(char32_t cp)
{
    const int byte = fromCodePoint(cp);
    return byte >= 0 && !(cp >= 0x80 && cp <= 0x9F);
}

std::string_view utf8Text(std::string_view text, std::string& storage)
{
    if (isAscii(text))
        return text;
    Utf8Check check;
    check.add(text);
    if (check.valid())
        return text;
    return utf8Text(text, textReading(text), storage);
}

std::string_view utf8Text(std::string_view text, TextReading reading, std::string& storage)
{
    if (isAscii(text))
        return text;
    if (reading == TextReading::CodePage1252) {
        storage = cp1252ToUtf8(text);
        return storage;
    }
    // A line read as UTF-8 is UTF-8 throughout (TextReadingVote), and so is
    // every part of it cut between its characters.
    if (reading == TextReading::Utf8)
        return text;
    Utf8Check check;
    check.add(text);
    if (check.valid())
        return text;
    // Each byte that is part of no UTF-8 character is read as code page 1252
    // has it, and only that byte: a stray byte beside UTF-8 text (a no-break
    // space typed in a code-page editor) leaves the text's own characters
    // as they are, as a fixed column counts them.
    storage.clear();
    storage.reserve(text.size() + text.size() / 2);
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        const std::size_t bytes = byte < 0x80 ? 1 : utf8CharacterBytes(text);
        if (bytes == 1 && byte >= 0x80)
            appendUtf8(storage, toCodePoint(byte));
        else
            storage.append(text.substr(0, bytes));
        text.remove_prefix(bytes);
    }
    return storage;
}

void holdAsUtf8(std::string& text)
{
    std::string storage;
    if (utf8Text(text, storage).data() != text.data())
        text = std::move(storage);
}

void holdAsUtf8(std::string& text, TextReading lineReading)
{
    std::string storage;
    if (utf8Text(text, lineReading, storage).data() != text.data())
        text = std::move(storage);
}

} // namespace platform
