// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextReading.h"

#include "platform/CodePage1252.h"
#include "platform/Utf8Characters.h"

namespace platform {
namespace {

bool unassignedInCodePage(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// The code point of a well-formed UTF-8 character of two bytes.
char32_t codePoint(std::string_view bytes)
{
    return static_cast<char32_t>(((static_cast<unsigned char>(bytes[0]) & 0x1F) << 6) |
                                 (static_cast<unsigned char>(bytes[1]) & 0x3F));
}

} // namespace

void TextReadingVote::character(std::string_view bytes)
{
    m_characters = true;
    // Only two bytes read as a capital and a symbol of the code page; a
    // longer character (a narrow no-break space, a currency sign) reads as
    // a run of symbols no one types, and stays UTF-8.
    if (bytes.size() == 2 && !codePage1252Holds(codePoint(bytes)))
        m_lacked = true;
    for (const char c : bytes)
        if (unassignedInCodePage(static_cast<unsigned char>(c)))
            m_unassigned = true;
}

void TextReadingVote::stray(unsigned char byte)
{
    m_strays = true;
    if (unassignedInCodePage(byte))
        m_unassigned = true;
}

TextReading TextReadingVote::reading() const
{
    if (m_lacked && !m_unassigned)
        return TextReading::CodePage1252;
    if (!m_strays)
        return TextReading::Utf8;
    if (!m_characters)
        return TextReading::CodePage1252;
    return TextReading::Utf8AndStrays;
}

TextReadingVote textReadingVote(std::string_view text)
{
    TextReadingVote vote;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        const std::size_t bytes = utf8CharacterBytes(text.substr(at));
        if (bytes > 1)
            vote.character(text.substr(at, bytes));
        else
            vote.stray(byte);
        at += bytes;
    }
    return vote;
}

TextReading textReading(std::string_view text)
{
    return isAscii(text) ? TextReading::Utf8 : textReadingVote(text).reading();
}

bool countsCharacters(std::string_view line)
{
    return !isAscii(line) && textReadingVote(line).countsCharacters();
}

TextReadingVote holdCodePageLineAsUtf8(std::string& line)
{
    if (isAscii(line))
        return {};
    const TextReadingVote vote = textReadingVote(line);
    if (vote.reading() == TextReading::CodePage1252 && vote.anyCharacter())
        line = cp1252ToUtf8(line);
    return vote;
}

} // namespace platform
