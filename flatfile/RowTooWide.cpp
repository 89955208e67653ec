// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/RowTooWide.h"

#include <utility>

// Words the complaint about a row with too many fields: what() names the limit and the field
// beyond it, and text() adds the line and source.
RowTooWide::RowTooWide(long line, int fields, bool titles, int field, std::string text)
    : m_line(line), m_fields(fields), m_titles(titles), m_field(field), m_text(std::move(text))
{
}

// Only the copy gets the new line number; this object keeps its own.
RowTooWide RowTooWide::onLine(long line) const
{
    RowTooWide moved = *this;
    moved.m_line = line;
    return moved;
}

std::string RowTooWide::what() const
{
    // A limit of 1 gives "its 1 title" or "the 1 read from each row".
    const std::string room = m_titles ? "its " + std::to_string(m_fields) + (m_fields == 1 ? " title" : " titles")
                                      : "the " + std::to_string(m_fields) + " read from each row";
    return "more fields than " + room + ": field " + std::to_string(m_field) + " holds \"" + m_text + "\"";
}

std::string RowTooWide::text(const std::string& source) const
{
    return "Line " + std::to_string(m_line) + (source.empty() ? "" : " of " + source) + " holds " + what() + ".";
}
