// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/StrayBytes.h"

#include "platform/Utf8Characters.h"

#include <cstdio>

void StrayBytes::look(std::string_view line, long lineNumber)
{
    for (std::size_t at = 0; at < line.size() && !mixed();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        const std::size_t bytes = platform::utf8CharacterBytes(line.substr(at));
        if (bytes > 1)
            noteUtf8();
        else
            noteStray(lineNumber, at + 1, byte);
        at += bytes;
    }
}

void StrayBytes::merge(const StrayBytes& later, long linesBefore)
{
    m_utf8 = m_utf8 || later.m_utf8;
    if (m_line == 0 && later.m_line > 0) {
        m_line = later.m_line + linesBefore;
        m_byte = later.m_byte;
        m_value = later.m_value;
    }
}

std::string StrayBytes::text(const std::string& file) const
{
    if (!mixed())
        return {};
    char value[8];
    std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>(m_value));
    return (file.empty() ? std::string("The file") : file) +
           " holds UTF-8 text and a byte that is not UTF-8, the first " + value + " at line " +
           std::to_string(m_line) + ", byte " + std::to_string(m_byte) +
           ": its columns were counted with a UTF-8 character as one character and every other byte as one. "
           "Where the file is not UTF-8, check the values of its lines with accents, or save it as UTF-8 and "
           "load it again.";
}
