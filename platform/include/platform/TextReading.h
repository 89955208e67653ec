// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Utf8Characters.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// How the bytes of a line beyond ASCII are read. A line is read in one
// encoding, so that its columns count alike and its names read as written:
// - Utf8: the line is UTF-8 (ASCII included);
// - CodePage1252: every byte is a character of code page 1252;
// - Utf8AndStrays: its UTF-8 characters are kept and each byte that is part
//   of none is read as code page 1252 has it (a no-break space typed into a
//   UTF-8 file by a code-page editor).
enum class TextReading { Utf8, CodePage1252, Utf8AndStrays };

// What a two-byte UTF-8 character (U+0080 to U+07FF) is to a reader that
// must judge whether a line's bytes are UTF-8 or code page 1252:
// - Latin1: a character of U+00A0 to U+00FF (in code page 1252 "Â" or "Ã"
//   before a symbol);
// - Name: a letter a real name holds beyond that: Latin Extended-A, the
//   letters of Latin Extended-B living languages write (Croatian digraphs,
//   Pinyin, Vietnamese, Sami, Romanian "ș" and "ț"), the modifier letters
//   some write as apostrophes ("ʼ", "ʻ"), combining accents, Greek and
//   Coptic, Cyrillic, Armenian, Hebrew and Arabic letters (in code page 1252
//   an accented capital before a symbol);
// - NoName: what no name holds: C1 control characters, IPA letters ("ɖ",
//   "ɠ", the UTF-8 reading of code page 1252's "É–" and "É" before a
//   no-break space), spacing modifiers, the rarely written letters of Latin
//   Extended-B, Hebrew points, Syriac, Thaana and N'Ko.
// A character code page 1252 holds is never NoName, so that a text the
// program holds reads back as it is held.
enum class TwoByteKind { Latin1, Name, NoName };
TwoByteKind twoByteKind(char32_t codePoint);

// Decides a line's reading from its bytes beyond ASCII, given one unit at a
// time by a walk over the line, so that a reader that walks its lines
// decides without walking them again.
//
// A line of code page 1252 text can be well-formed UTF-8 too: an accented
// capital followed by a symbol or a no-break space ("É–", C9 96) is the
// UTF-8 "ɖ". Where a line's bytes read both ways, what real names hold
// judges:
// 1. a line that is UTF-8 throughout reads as UTF-8 when it holds a byte
//    code page 1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D: "Ł",
//    "č", "ď", "Н", "с", "ρ" hold one) or a character of three or four
//    bytes (in the code page a run of symbols no one types): only UTF-8
//    reads it (certainUtf8);
// 2. any other line that is UTF-8 throughout reads both ways (twoWays): as
//    code page 1252 when one of its UTF-8 characters is one no name holds
//    (TwoByteKind::NoName), else as UTF-8, its letters a name's (Polish,
//    Czech, Turkish, Romanian, Hungarian, Baltic, Greek, Cyrillic and
//    Western European letters alike);
// 3. a line with no UTF-8 character of more than one byte reads as code
//    page 1252;
// 4. any other line (UTF-8 characters beside bytes that are part of none)
//    reads as code page 1252 when one of its characters is one no name
//    holds and no byte is unassigned in the code page, else keeps its
//    characters and reads its other bytes as code page 1252
//    (Utf8AndStrays).
// A file's other lines are evidence too (TextReadingFile).
class TextReadingVote {
public:
    // A well-formed UTF-8 character of more than one byte, its bytes.
    void character(std::string_view bytes);
    // A byte above 0x7F that is part of no UTF-8 character.
    void stray(unsigned char byte);

    // The line's reading by its own bytes.
    TextReading reading() const;
    // A UTF-8 character of more than one byte, whatever the reading.
    bool anyCharacter() const { return m_characters; }
    // The line is UTF-8 throughout and only UTF-8 reads it (rule 1).
    bool certainUtf8() const { return m_characters && !m_strays && (m_unassigned || m_long); }
    // The line's bytes read whole as UTF-8 and as code page 1252 (rule 2).
    bool twoWays() const { return m_characters && !m_strays && !m_unassigned && !m_long; }
    // Of such a line: its UTF-8 characters are all of U+00A0 to U+00FF,
    // the pairs "Ã" or "Â" and a symbol in the code page, a reading the
    // file's other lines may overrule.
    bool latin1Only() const { return m_characters && !m_name && !m_noName && !m_long; }
    // A UTF-8 character no name holds, the first one's code point.
    bool noNameCharacter() const { return m_noName; }
    char32_t firstNoName() const { return m_firstNoName; }
    // Only code page 1252 reads the line: bytes that are part of no UTF-8
    // character, and no UTF-8 character beside them.
    bool onlyCodePage() const { return m_strays && !m_characters; }
    // Whether the line holds a UTF-8 character of more than one byte that
    // its own reading keeps: its columns count characters, not bytes.
    bool countsCharacters() const { return m_characters && reading() != TextReading::CodePage1252; }

private:
    bool m_characters = false; // a UTF-8 character of more than one byte
    bool m_strays = false;     // a byte that is part of none
    bool m_long = false;       // a UTF-8 character of three or four bytes
    bool m_name = false;       // a two-byte letter of a name beyond Latin-1
    bool m_noName = false;     // a two-byte character no name holds
    bool m_unassigned = false; // a byte code page 1252 leaves unassigned
    char32_t m_firstNoName = 0;
};

// The walk over a line's bytes beyond ASCII that every vote takes: each
// well-formed UTF-8 character of more than one byte is given as
// character(at, length), each byte that is part of none as stray(at).
// ASCII, the most of a line, is passed over eight bytes at a time, and a
// character of two bytes, the most of those beyond ASCII, taken at once.
template <typename Character, typename Stray>
void walkBeyondAscii(std::string_view text, Character&& character, Stray&& stray)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        std::uint64_t word = 0;
        while (at + 8 <= size) {
            std::memcpy(&word, bytes + at, 8);
            if (word & 0x8080808080808080ULL)
                break;
            at += 8;
        }
        while (at < size && bytes[at] < 0x80)
            ++at;
        if (at == size)
            break;
        std::size_t length = 2;
        if (!(bytes[at] >= 0xC2 && bytes[at] <= 0xDF && at + 1 < size && (bytes[at + 1] & 0xC0) == 0x80))
            length = utf8CharacterBytes(text.substr(at));
        if (length > 1)
            character(at, length);
        else
            stray(at);
        at += length;
    }
}

// The vote over a whole text.
TextReadingVote textReadingVote(std::string_view text);
// The reading of a text alone, by its own bytes.
TextReading textReading(std::string_view text);

// A line's reading in its file: its own vote, and what the file has shown
// before it, read once from its start by one reader:
// - a file that begins with a UTF-8 byte-order mark is UTF-8: each of its
//   lines that is UTF-8 throughout reads as UTF-8 (a line that is not keeps
//   its own vote, and is told as a stray byte is), but for a line holding a
//   character no name holds after lines only the code page reads (a code
//   page file a tool put a mark before: "CAFÉ" and a no-break space stays
//   itself);
// - a line whose UTF-8 characters are of Latin-1 alone (latin1Only, as
//   "IRMÃ–1" of code page 1252 reads as "IRMÖ1") reads as code page 1252
//   where the lines before it showed code page 1252 text (a line only the
//   code page reads, or one holding a character no name holds) and none
//   showed UTF-8 (a line only UTF-8 reads, or one holding a name's letter
//   beyond Latin-1). A letter of Polish or Greek is never overruled so: a
//   stray byte elsewhere does not move a UTF-8 line's columns.
// What the reader tells of a line read two ways:
// - read as code page 1252, always (a UTF-8 reading would give another
//   name);
// - read as UTF-8 as a guess (guessedUtf8: no mark and no line before it
//   that only UTF-8 reads), where the code page reading would cut its
//   columns or numbers otherwise.
class TextReadingFile {
public:
    TextReadingFile() = default;
    explicit TextReadingFile(bool marked) : m_marked(marked) {}
    // The file began with a UTF-8 byte-order mark.
    void markUtf8() { m_marked = true; }
    bool marked() const { return m_marked; }

    // The reading of the next line of the file, by its vote; notes what the
    // line shows of the file for the lines after it.
    TextReading read(const TextReadingVote& vote);
    // The same, voting over the line's bytes.
    TextReading read(std::string_view line);

    // Of the line read last: it reads two ways and was read as UTF-8 with
    // nothing but its own letters to settle it.
    bool guessedUtf8() const { return m_guessedUtf8; }
    // Of the line read last: it reads two ways and was read as code page
    // 1252 because the lines before it did (its own letters would have
    // read as UTF-8).
    bool codePageByOtherLines() const { return m_byOtherLines; }
    // Of the line read last: it holds a UTF-8 character of more than one
    // byte that its reading keeps (its columns count characters).
    bool countsCharacters() const { return m_countsCharacters; }

private:
    bool m_marked = false;
    bool m_seenOnlyUtf8 = false; // a line only UTF-8 reads
    bool m_seenUtf8 = false;     // that, or one holding a name's letter beyond Latin-1, read as UTF-8
    bool m_seenCodePage = false; // a line only the code page reads, or one with a character no name holds
    bool m_guessedUtf8 = false;
    bool m_byOtherLines = false;
    bool m_countsCharacters = false;
};

// Whether a line's columns count characters (a line that holds a UTF-8
// character of more than one byte its reading keeps) or bytes (ASCII, and
// a line read as code page 1252), as every fixed-column reader counts them;
// the line read alone, or as the next line of its file.
bool countsCharacters(std::string_view line);
bool countsCharacters(std::string_view line, TextReadingFile& file);

// For a reader that holds each line whole in UTF-8 before it cuts its
// columns: the next line of the file converted as its reading in the file
// says (code page 1252 whole, or each byte of no UTF-8 character as the
// code page has it), so that each character of the line as held is one
// column of the line as read and every text cut from it is UTF-8. The
// reading, and in vote the line's vote (over nothing for an ASCII line).
TextReading holdLineAsUtf8(std::string& line, TextReadingFile& file, TextReadingVote* vote = nullptr);

} // namespace platform
