// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/ColFileWriter.h"

#include "TextOutput.h"

#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

ColFileWriter::ColFileWriter(const char* path, const long* positions, const long* widths, const long* decimals, long count)
    : m_positioned(true)
{
    if (count > 0) {
        m_count = count;
        m_positions.assign(count, 1);
        m_widths.assign(count, 0);
        m_decimals.assign(count, 0);
        if (positions)
            std::copy(positions, positions + count, m_positions.begin());
        if (widths)
            std::copy(widths, widths + count, m_widths.begin());
        if (decimals)
            std::copy(decimals, decimals + count, m_decimals.begin());
    }
    open(path);
}

ColFileWriter::ColFileWriter(const char* path, const long* widths, const long* decimals, long count)
{
    if (count > 0) {
        m_count = count;
        m_widths.assign(count, 0);
        m_decimals.assign(count, 0);
        if (widths)
            std::copy(widths, widths + count, m_widths.begin());
        if (decimals)
            std::copy(decimals, decimals + count, m_decimals.begin());
    }
    open(path);
}

ColFileWriter::~ColFileWriter()
{
    // A writer in error (a value refused) never replaces the target.
    if (m_error && m_output)
        m_output->abandon();
}

void ColFileWriter::open(const char* path)
{
    // A damaged description must not make rows of a hundred megabytes.
    if (!fitsRow()) {
        m_output = std::make_unique<flatfile_detail::TextOutput>();
        setError("Error : a column ends past the " + std::to_string(kMaxRowLength) + " characters of a row.");
        return;
    }
    m_output = std::make_unique<flatfile_detail::TextOutput>(path ? path : "");
    if (!m_output->isOpen())
        setError(flatfile_detail::withReason("Error : unable to create this file.", m_output->error()));
}

bool ColFileWriter::fitsRow() const
{
    // Where each column ends as the puts place it (see beginColumn).
    long column = 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(m_count); ++i) {
        if (m_positioned)
            column = std::max(column, m_positions[i]);
        column += std::max(0L, m_widths[i]);
        if (column - 1 > kMaxRowLength)
            return false;
    }
    return true;
}

bool ColFileWriter::beginColumn(long& width, long& decimals)
{
    if (!m_output->isOpen() || m_error)
        return false;
    if (m_cursor >= m_count) {
        // More puts than columns: nothing is written past the last column.
        if (!m_error)
            setError("Error : more values than columns in a row.");
        return false;
    }
    const std::size_t i = static_cast<std::size_t>(m_cursor);
    if (m_positioned && m_lineColumn < m_positions[i])
        fill(m_positions[i] - m_lineColumn);
    width = std::max(0L, m_widths[i]);
    decimals = m_decimals[i];
    return true;
}

void ColFileWriter::endColumn(long width)
{
    m_lineColumn += width;
    ++m_cursor;
}

void ColFileWriter::refuse(const std::string& text)
{
    setError(text);
    m_output->abandon();
}

void ColFileWriter::putNumber(std::string_view text, long width)
{
    // Right-aligned. A number longer than its width would push the columns
    // after it out of their places, or be read cut: refused.
    if (static_cast<long>(text.size()) > width || text.empty()) {
        refuse(flatfile_detail::tooWideRefusal(text, flatfile_detail::fieldWords(m_names, m_cursor), m_row, width));
        return;
    }
    m_output->blanks(static_cast<std::size_t>(width) - text.size());
    m_output->write(text);
    endColumn(width);
}

void ColFileWriter::putDouble(double value)
{
    long width = 0;
    long decimals = 0;
    char buffer[512];
    if (!beginColumn(width, decimals))
        return;
    if (!std::isfinite(value)) {
        refuse(flatfile_detail::noNumberRefusal(value, flatfile_detail::fieldWords(m_names, m_cursor), m_row));
        return;
    }
    putNumber(flatfile_detail::formatFixed(buffer, sizeof buffer, value, decimals), width);
}

void ColFileWriter::putLong(long value)
{
    long width = 0;
    long decimals = 0;
    char buffer[32];
    if (beginColumn(width, decimals))
        putNumber(flatfile_detail::formatLong(buffer, sizeof buffer, value), width);
}

void ColFileWriter::putString(const char* text)
{
    long width = 0;
    long decimals = 0;
    if (!beginColumn(width, decimals))
        return;
    const bool empty = !text || !*text;
    std::string_view given = empty ? std::string_view("-") : std::string_view(text);
    // One encoding a file: a code-page-1252 text beside UTF-8 ones would make
    // the reader count bytes, and the UTF-8 rows read shifted.
    std::string converted;
    if (!flatfile_detail::rowText(given, converted)) {
        refuse(flatfile_detail::lineEndRefusal(flatfile_detail::fieldWords(m_names, m_cursor), m_row));
        return;
    }
    std::string_view value = given;
    // A column holds `width` UTF-8 characters, as the reader counts them in
    // a UTF-8 file, and a character is never split.
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t characters = value.size();
    if (!platform::isAscii(value)) {
        value = value.substr(0, platform::utf8Offset(value, w));
        characters = platform::utf8Characters(value);
    } else if (characters > w) {
        value = value.substr(0, w);
        characters = w;
    }
    if (value.size() < given.size() && !empty)
        noteCut(given, value);
    m_output->write(value);
    m_output->blanks(w - characters);
    endColumn(width);
}

void ColFileWriter::noteCut(std::string_view text, std::string_view written)
{
    // Two texts cut on one row count one row.
    if (m_cutRows == 0) {
        m_firstCutRow = m_row;
        m_firstCutField = flatfile_detail::fieldWords(m_names, m_cursor);
        m_firstCutText = text;
        m_firstCutWritten = written;
    }
    if (m_cutRows == 0 || m_lastCutRow != m_row)
        ++m_cutRows;
    m_lastCutRow = m_row;
}

std::string ColFileWriter::notice() const
{
    if (m_cutRows == 0)
        return {};
    return "Texts of " + std::to_string(m_cutRows) + (m_cutRows == 1 ? " row were" : " rows were")
           + " cut to their columns: the first, \"" + m_firstCutText + "\" of " + m_firstCutField + " at row "
           + std::to_string(m_firstCutRow) + ", was written \"" + m_firstCutWritten + "\".";
}

void ColFileWriter::fill(long count)
{
    if (count <= 0 || !m_output->isOpen() || m_error)
        return;
    m_output->blanks(static_cast<std::size_t>(count));
    m_lineColumn += count;
}

void ColFileWriter::writeLine()
{
    if (m_output->isOpen() && !m_error)
        m_output->put('\n');
    ++m_row;
    // The rows are written in blocks: a failed block shows at the row end.
    if (m_output->failed() && !m_error)
        setError(flatfile_detail::withReason("Error : unable to write this file.", m_output->error()));
    m_lineColumn = 1;
    m_cursor = 0;
}

bool ColFileWriter::close()
{
    // A writer in error never replaces the target.
    if (m_error)
        m_output->abandon();
    if (m_output->isOpen() && !m_output->finish() && !m_error)
        setError(flatfile_detail::withReason("Error : unable to write this file.", m_output->error()));
    return !m_error;
}

void ColFileWriter::abandon()
{
    m_output->abandon();
    // Nothing was written: a later close must not say otherwise.
    if (!m_error)
        setError("Error : the file was not written.");
}
