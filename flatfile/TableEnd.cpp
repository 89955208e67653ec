// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/TableEnd.h"

#include "flatfile/FlatFileReader.h"

#include <utility>

// Tells that a table stopped at a blank line and how many lines were left behind it. after() takes
// a reader whose rows have run out and reads it on to its end just to count them, so the reader
// has no rows left afterwards.
TableEnd::TableEnd(long line, long notRead, std::string source)
    : m_line(line), m_notRead(notRead), m_source(std::move(source))
{
}

TableEnd TableEnd::after(FlatFileReader& reader, std::string source)
{
    if (!reader.endedAtEmptyLine() || reader.inError())
        return TableEnd();
    // The line number is taken before countRows moves the reader on.
    const long line = reader.lineOfRow();
    return TableEnd(line, countRows(reader), std::move(source));
}

long TableEnd::countRows(FlatFileReader& reader)
{
    long rows = 0;
    // Each further blank line ends the inner loop without being counted: three rows, a blank line
    // and two rows give 5.
    do {
        while (reader.readLine())
            ++rows;
    } while (reader.endedAtEmptyLine() && !reader.inError());
    return rows;
}

std::string TableEnd::blankLine() const
{
    return "the blank line " + std::to_string(m_line) + (m_source.empty() ? "" : " of " + m_source);
}

std::string TableEnd::linesNotRead() const
{
    return "the " + std::to_string(m_notRead) + (m_notRead == 1 ? " line after it was" : " lines after it were") +
           " not read";
}

std::string TableEnd::text() const
{
    return "The table ends at " + blankLine() + ": " + linesNotRead() + ".";
}
