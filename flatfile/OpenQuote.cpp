// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/OpenQuote.h"

#include <utility>

// Words the complaint about a quote left open on its line: what() tells the field and the lines
// its text would take in, and text() puts the line and source before it.
OpenQuote::OpenQuote(long line, int field, std::string text, long lastLine, bool closed)
    : m_line(line), m_field(field), m_text(std::move(text)), m_lastLine(lastLine), m_closed(closed)
{
}

std::string OpenQuote::what() const
{
    const long first = m_line + 1;
    const std::string lines = m_lastLine > first
        ? "lines " + std::to_string(first) + " to " + std::to_string(m_lastLine)
        : "line " + std::to_string(first);
    return "field " + std::to_string(m_field) + " opens a quote that its line does not close (\"" + m_text +
           "): read on, it would take in " + lines +
           (m_closed ? " as its text" : ", to the end of the file, where no quote closes it");
}

std::string OpenQuote::text(const std::string& source) const
{
    return "Line " + std::to_string(m_line) + (source.empty() ? "" : " of " + source) + ": " + what() + ".";
}
