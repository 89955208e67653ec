// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/StrayBytes.h"

#include "platform/CodePage1252.h"
#include "platform/TextReading.h"
#include "platform/Utf8Characters.h"

#include <cstdio>

namespace {

// A line as the notice shows it: blanks at its end dropped, and no more
// than a line of the notice.
std::string shown(std::string_view text)
{
    constexpr std::size_t kShown = 80;
    const std::size_t last = text.find_last_not_of(" \t");
    text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
    const std::size_t cut = platform::utf8Offset(text, kShown);
    return std::string(text.substr(0, cut)) + (cut < text.size() ? "..." : "");
}

} // namespace

void StrayBytes::look(std::string_view line, long lineNumber)
{
    platform::TextReadingVote vote;
    std::size_t strayByte = 0;
    unsigned char strayValue = 0;
    for (std::size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        const std::size_t bytes = platform::utf8CharacterBytes(line.substr(at));
        if (bytes > 1) {
            vote.character(line.substr(at, bytes));
        } else {
            vote.stray(byte);
            if (strayByte == 0) {
                strayByte = at + 1;
                strayValue = byte;
            }
        }
        at += bytes;
    }
    noteLine(line, lineNumber, vote, strayByte, strayValue);
}

void StrayBytes::noteLine(std::string_view line, long lineNumber, const platform::TextReadingVote& vote,
                          std::size_t strayByte, unsigned char strayValue)
{
    // A line read as code page 1252 holds no UTF-8 text, whatever its bytes
    // would form.
    if (vote.countsCharacters())
        noteUtf8();
    if (strayByte > 0)
        noteStray(lineNumber, strayByte, strayValue);
    if (vote.twoWays())
        noteTwoWays(line, lineNumber);
}

void StrayBytes::noteTwoWays(std::string_view line, long lineNumber)
{
    if (m_twoWays++ > 0)
        return;
    m_twoWaysLine = lineNumber;
    m_twoWaysRead = shown(platform::cp1252ToUtf8(line));
    m_twoWaysOther = shown(line);
}

void StrayBytes::merge(const StrayBytes& later, long linesBefore)
{
    m_utf8 = m_utf8 || later.m_utf8;
    if (m_line == 0 && later.m_line > 0) {
        m_line = later.m_line + linesBefore;
        m_byte = later.m_byte;
        m_value = later.m_value;
    }
    if (m_twoWays == 0 && later.m_twoWays > 0) {
        m_twoWaysLine = later.m_twoWaysLine + linesBefore;
        m_twoWaysRead = later.m_twoWaysRead;
        m_twoWaysOther = later.m_twoWaysOther;
    }
    m_twoWays += later.m_twoWays;
}

std::string StrayBytes::text(const std::string& file) const
{
    const std::string name = file.empty() ? std::string("The file") : file;
    std::string text;
    if (mixed()) {
        char value[8];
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
        text += (text.empty() ? "" : "\n") + name +
                (m_twoWays == 1 ? " holds a line whose bytes read as code page 1252 and as UTF-8 alike"
                                : " holds " + std::to_string(m_twoWays) +
                                      " lines whose bytes read as code page 1252 and as UTF-8 alike") +
                ": read in code page 1252, in which the project holds its names, since UTF-8 would give a "
                "character it lacks; " +
                (m_twoWays == 1 ? line : "the first, " + line) +
                ". Where the file is UTF-8, check the names of such lines.";
    }
    return text;
}
