// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/StrayBytes.h"

#include "platform/CodePage1252.h"
#include "platform/TextReading.h"
#include "platform/Utf8Characters.h"

#include <cstdio>

namespace {

// A line read as UTF-8 whose bytes read as code page 1252 too: whether a
// column after its first character beyond ASCII would fall elsewhere in the
// code page, for a reader that knows no columns of its own: after that
// character, a number after a blank, or any text after two blanks or more
// (a field after a padded name), where each byte of the character would be
// a column of its own. A name's own words after a single blank ("Río
// Tinto") are no other column.
bool textAfterFirstCharacter(std::string_view line)
{
    // In a line of ASCII alone this runs to the end, the search below finds no blank and the
    // answer is false.
    std::size_t at = 0;
    while (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80)
        ++at;
    // Each turn judges one run of blanks and the first character after it.
    for (std::size_t blank = line.find_first_of(" \t", at); blank != std::string_view::npos;
         blank = line.find_first_of(" \t", blank)) {
        // Blanks that run to the end of the line have no text after them to be a column.
        const std::size_t text = line.find_first_not_of(" \t", blank);
        if (text == std::string_view::npos)
            return false;
        const char c = line[text];
        // After an accented word, two blanks and "x" answer true, as do one blank and "-5"; one
        // blank and "x" goes on to the next run.
        if (text - blank >= 2 || (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')
            return true;
        // The search resumes at the word just passed, so the next blank found is the first of its
        // run and text - blank measures the whole run.
        blank = text;
    }
    return false;
}

// A character as the words name it: itself and its code point.
std::string named(char32_t cp)
{
    std::string utf8;
    platform::appendUtf8(utf8, cp);
    char code[16];
    // The buffer has room for "U+", the eight hex digits a 32-bit value can need, and the closing
    // null.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    // A control character is shown by its code point alone.
    return cp < 0xA0 ? std::string(code) : "\"" + utf8 + "\", " + code;
}

} // namespace

std::string StrayBytes::shown(std::string_view text)
{
    constexpr std::size_t kShown = 80;
    // A text of blanks alone has no last character and becomes empty.
    const std::size_t last = text.find_last_not_of(" \t");
    text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
    // The dots depend on the text left after trimming, so dropped trailing blanks alone add none.
    const std::size_t cut = platform::utf8Offset(text, kShown);
    return std::string(text.substr(0, cut)) + (cut < text.size() ? "..." : "");
}

// Walks the bytes beyond ASCII once to fill a vote, lets the file decide the reading from it, and
// notes what text() will have to tell. The caller gets the reading back for this line.
platform::TextReading StrayBytes::look(std::string_view line, long lineNumber, platform::TextReadingFile& file)
{
    platform::TextReadingVote vote;
    std::size_t strayByte = 0;
    unsigned char strayValue = 0;
    platform::walkBeyondAscii(
        line, [&](std::size_t at, std::size_t length) { vote.character(line.substr(at, length)); },
        [&](std::size_t at) {
            const auto byte = static_cast<unsigned char>(line[at]);
            vote.stray(byte);
            // The position is kept from 1, so 0 can mean that no stray byte was found: one at
            // index 0 is stored as 1. Later stray bytes still go into the vote, but only the first
            // is remembered for the message.
            if (strayByte == 0) {
                strayByte = at + 1;
                strayValue = byte;
            }
        });
    // The vote must be complete before the file reads it, and noteLine needs the reading that
    // comes out.
    const platform::TextReading reading = file.read(vote);
    noteLine(line, lineNumber, vote, file, reading, strayByte, strayValue);
    // A guess is noted only where the choice could move a column; the line is shown as it stands,
    // then as code page 1252 would give it.
    if (file.guessedUtf8() && textAfterFirstCharacter(line))
        noteGuessed(lineNumber, "\"" + shown(line) + "\"", "\"" + shown(platform::cp1252ToUtf8(line)) + "\"");
    return reading;
}

void StrayBytes::noteLine(std::string_view line, long lineNumber, const platform::TextReadingVote& vote,
                          const platform::TextReadingFile& file, platform::TextReading reading, std::size_t strayByte,
                          unsigned char strayValue)
{
    // A line read as code page 1252 holds no UTF-8 text, whatever its bytes
    // would form.
    if (vote.anyCharacter() && reading != platform::TextReading::CodePage1252)
        noteUtf8();
    if (strayByte > 0)
        noteStray(lineNumber, strayByte, strayValue);
    // A character of 0 tells text() that the file's other lines settled the reading; otherwise the
    // character that spoke against UTF-8 is kept as the reason.
    if (vote.twoWays() && reading == platform::TextReading::CodePage1252)
        noteTwoWays(line, lineNumber, file.codePageByOtherLines() ? 0 : vote.firstNoName());
}

// Counts the line, but keeps the number, reason and two readings of the first one only, as the
// message quotes just that line.
void StrayBytes::noteTwoWays(std::string_view line, long lineNumber, char32_t noName)
{
    // The old count is tested: the first call sees 0 and stores its details, the later ones only
    // count.
    if (m_twoWays++ > 0)
        return;
    m_twoWaysLine = lineNumber;
    m_twoWaysNoName = noName;
    m_twoWaysRead = shown(platform::cp1252ToUtf8(line));
    m_twoWaysOther = shown(line);
}

// Takes both readings ready to print, with their quotes, since text() puts none around them;
// noteTwoWays stores its readings bare and text() adds the quotes.
void StrayBytes::noteGuessed(long lineNumber, std::string read, std::string other)
{
    if (m_guessed++ > 0)
        return;
    m_guessedLine = lineNumber;
    m_guessedRead = std::move(read);
    m_guessedOther = std::move(other);
}

void StrayBytes::merge(const StrayBytes& later, long linesBefore)
{
    m_utf8 = m_utf8 || later.m_utf8;
    // Line, byte and value describe one stray byte and must be taken together; a line of 0 means
    // none was noted.
    if (m_line == 0 && later.m_line > 0) {
        m_line = later.m_line + linesBefore;
        m_byte = later.m_byte;
        m_value = later.m_value;
    }
    if (m_twoWays == 0 && later.m_twoWays > 0) {
        m_twoWaysLine = later.m_twoWaysLine + linesBefore;
        m_twoWaysNoName = later.m_twoWaysNoName;
        m_twoWaysRead = later.m_twoWaysRead;
        m_twoWaysOther = later.m_twoWaysOther;
    }
    m_twoWays += later.m_twoWays;
    // The same order holds for the guessed lines: details first, count after.
    if (m_guessed == 0 && later.m_guessed > 0) {
        m_guessedLine = later.m_guessedLine + linesBefore;
        m_guessedRead = later.m_guessedRead;
        m_guessedOther = later.m_guessedOther;
    }
    m_guessed += later.m_guessed;
}

// Gives up to three notes, each on a line of its own, and an empty text when there is nothing to
// tell.
std::string StrayBytes::text(const std::string& file) const
{
    const std::string name = file.empty() ? std::string("The file") : file;
    std::string text;
    if (mixed()) {
        char value[8];
        // Two hex digits hold any byte, so "0xE9" and its null fit the buffer.
        std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(m_value));
        text = name + " holds UTF-8 text and a byte that is not UTF-8, the first " + value + " at line " +
               std::to_string(m_line) + ", byte " + std::to_string(m_byte) +
               ": its columns were counted with a UTF-8 character as one character and every other byte as one. "
               "Where the file is not UTF-8, check the values of its lines with accents, or save it as UTF-8 and "
               "load it again.";
    }
    if (m_twoWays > 0) {
        const std::string line = "line " + std::to_string(m_twoWaysLine) + " was read \"" + m_twoWaysRead +
                                 "\", not \"" + m_twoWaysOther + "\" as in UTF-8";
        // The stored character chooses the reason: 0 stands for the earlier lines, anything else
        // is named in the message.
        const std::string why = m_twoWaysNoName != 0
                                    ? "since UTF-8 would give a character no name holds (" + named(m_twoWaysNoName) + ")"
                                    : "as the file's lines before it are code page 1252 text";
        // The line break is added only after an earlier note. A count of 1 speaks of "a line"; a
        // count of 3 says "3 lines" and introduces the stored one as "the first".
        text += (text.empty() ? "" : "\n") + name +
                (m_twoWays == 1 ? " holds a line whose bytes read as code page 1252 and as UTF-8 alike"
                                : " holds " + std::to_string(m_twoWays) +
                                      " lines whose bytes read as code page 1252 and as UTF-8 alike") +
                ": read in code page 1252, " + why + "; " + (m_twoWays == 1 ? line : "the first, " + line) +
                ". Where the file is UTF-8, check the names of such lines.";
    }
    if (m_guessed > 0) {
        const std::string line = "line " + std::to_string(m_guessedLine) + " read " + m_guessedRead +
                                 ", where code page 1252 would read " + m_guessedOther;
        text += (text.empty() ? "" : "\n") + name +
                (m_guessed == 1 ? " holds a line whose bytes read as UTF-8 and as code page 1252 alike"
                                : " holds " + std::to_string(m_guessed) +
                                      " lines whose bytes read as UTF-8 and as code page 1252 alike") +
                ", their columns falling elsewhere in each: read in UTF-8, as their letters are those of names; " +
                (m_guessed == 1 ? line : "the first, " + line) +
                ". Where the file is code page 1252, check the values of such lines; a file saved as UTF-8 with a "
                "byte-order mark is read as UTF-8 without this word.";
    }
    return text;
}
