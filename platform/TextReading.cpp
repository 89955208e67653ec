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

TwoByteKind twoByteKind(char32_t cp)
{
    if (cp < 0xA0)
        return TwoByteKind::NoName; // C1 control characters
    if (cp <= 0xFF)
        return TwoByteKind::Latin1;
    if (cp <= 0x17F)
        return TwoByteKind::Name; // Latin Extended-A
    if (cp <= 0x1FF)
        return TwoByteKind::Name; // Latin Extended-B: African, Croatian, Pinyin, Vietnamese, Sami
    if (cp >= 0x218 && cp <= 0x21B)
        return TwoByteKind::Name; // Romanian: Ș ș Ț ț
    if (cp < 0x2B0)
        return TwoByteKind::NoName; // rare Latin Extended-B, IPA ("ɖ", "ɠ")
    if (cp < 0x300) {
        // Spacing modifiers; the apostrophes of Ukrainian and Hawaiian names
        // and the primes of transliterations are letters, and the code
        // page's own circumflex and tilde read back as held.
        if (cp == 0x2B9 || cp == 0x2BA || cp == 0x2BB || cp == 0x2BC || codePage1252Holds(cp))
            return TwoByteKind::Name;
        return TwoByteKind::NoName;
    }
    if (cp < 0x370)
        return TwoByteKind::Name; // combining accents of decomposed letters
    if (cp < 0x590)
        return TwoByteKind::Name; // Greek and Coptic, Cyrillic, Armenian
    if (cp < 0x5D0)
        return TwoByteKind::NoName; // Hebrew points and cantillation
    if (cp < 0x700)
        return TwoByteKind::Name; // Hebrew letters, Arabic
    return TwoByteKind::NoName;   // Syriac, Thaana, N'Ko
}

void TextReadingVote::character(std::string_view bytes)
{
    m_characters = true;
    if (bytes.size() == 2) {
        // A lead byte is never one the code page leaves unassigned (all are
        // below 0xC0).
        if (unassignedInCodePage(static_cast<unsigned char>(bytes[1])))
            m_unassigned = true;
        const char32_t cp = codePoint(bytes);
        switch (twoByteKind(cp)) {
        case TwoByteKind::Latin1:
            break;
        case TwoByteKind::Name:
            m_name = true;
            break;
        case TwoByteKind::NoName:
            if (!m_noName)
                m_firstNoName = cp;
            m_noName = true;
            break;
        }
        return;
    }
    // In the code page a run of symbols after a small letter, which no name
    // holds.
    m_long = true;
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
    if (!m_characters)
        return m_strays ? TextReading::CodePage1252 : TextReading::Utf8;
    if (m_strays)
        return m_noName && !m_unassigned ? TextReading::CodePage1252 : TextReading::Utf8AndStrays;
    if (m_unassigned || m_long)
        return TextReading::Utf8;
    return m_noName ? TextReading::CodePage1252 : TextReading::Utf8;
}

TextReadingVote textReadingVote(std::string_view text)
{
    TextReadingVote vote;
    walkBeyondAscii(
        text, [&](std::size_t at, std::size_t length) { vote.character(text.substr(at, length)); },
        [&](std::size_t at) { vote.stray(static_cast<unsigned char>(text[at])); });
    return vote;
}

TextReading textReading(std::string_view text)
{
    return isAscii(text) ? TextReading::Utf8 : textReadingVote(text).reading();
}

TextReading TextReadingFile::read(const TextReadingVote& vote)
{
    m_guessedUtf8 = false;
    m_byOtherLines = false;
    TextReading reading = vote.reading();
    if (vote.twoWays()) {
        if (m_marked) {
            // A file that begins with the mark is UTF-8, unless its lines
            // before showed code page text: then a line holding a character
            // no name holds keeps its own reading.
            if (!(reading == TextReading::CodePage1252 && m_seenCodePage))
                reading = TextReading::Utf8;
        } else if (reading == TextReading::Utf8 && vote.latin1Only() && m_seenCodePage && !m_seenUtf8) {
            reading = TextReading::CodePage1252;
            m_byOtherLines = true;
        }
        m_guessedUtf8 = reading == TextReading::Utf8 && !m_marked && !m_seenOnlyUtf8;
    }
    // What the line shows of the file, for the lines after it.
    if (vote.certainUtf8()) {
        m_seenOnlyUtf8 = true;
        m_seenUtf8 = true;
    } else if (vote.onlyCodePage() || (vote.noNameCharacter() && reading == TextReading::CodePage1252)) {
        m_seenCodePage = true;
    } else if (vote.twoWays() && reading == TextReading::Utf8 && !vote.latin1Only()) {
        m_seenUtf8 = true;
    }
    m_countsCharacters = vote.anyCharacter() && reading != TextReading::CodePage1252;
    return reading;
}

TextReading TextReadingFile::read(std::string_view line)
{
    if (isAscii(line)) {
        m_guessedUtf8 = m_byOtherLines = m_countsCharacters = false;
        return TextReading::Utf8;
    }
    return read(textReadingVote(line));
}

bool countsCharacters(std::string_view line)
{
    return !isAscii(line) && textReadingVote(line).countsCharacters();
}

bool countsCharacters(std::string_view line, TextReadingFile& file)
{
    file.read(line);
    return file.countsCharacters();
}

TextReading holdLineAsUtf8(std::string& line, TextReadingFile& file, TextReadingVote* vote)
{
    if (isAscii(line)) {
        file.read(std::string_view());
        if (vote)
            *vote = {};
        return TextReading::Utf8;
    }
    const TextReadingVote voted = textReadingVote(line);
    const TextReading reading = file.read(voted);
    holdAsUtf8(line, reading);
    if (vote)
        *vote = voted;
    return reading;
}

} // namespace platform
