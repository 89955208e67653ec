// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CsvFileWriter.h"

#include "TextOutput.h"

#include <cmath>
#include <string>
#include <string_view>

CsvFileWriter::CsvFileWriter(const char* path, const long* decimals, char delimiter, long count)
    : m_delimiter(delimiter)
{
    if (decimals && count > 0) {
        m_decimals.assign(decimals, decimals + count);
        m_count = count;
    }
    open(path);
}

CsvFileWriter::CsvFileWriter(const char* path, char delimiter) : m_delimiter(delimiter)
{
    open(path);
}

CsvFileWriter::~CsvFileWriter()
{
    // A writer in error (a value refused) never replaces the target.
    if (m_error && m_output)
        m_output->abandon();
}

void CsvFileWriter::open(const char* path)
{
    m_output = std::make_unique<flatfile_detail::TextOutput>(path ? path : "");
    if (!m_output->isOpen())
        setError(flatfile_detail::withReason("Error : unable to create this file.", m_output->error()));
}

void CsvFileWriter::beginColumn()
{
    if (!m_firstField)
        m_output->put(m_delimiter);
}

void CsvFileWriter::endColumn()
{
    ++m_cursor;
    m_firstField = false;
}

void CsvFileWriter::putDouble(double value)
{
    if (!m_output->isOpen() || m_error)
        return;
    if (!std::isfinite(value)) {
        setError(flatfile_detail::noNumberRefusal(value, flatfile_detail::fieldWords(m_names, m_cursor), m_row));
        m_output->abandon();
        return;
    }
    beginColumn();
    // A column without given decimals (none given, or past the count) gets 15.
    long decimals = 15;
    if (m_cursor >= 0 && static_cast<std::size_t>(m_cursor) < m_decimals.size())
        decimals = m_decimals[static_cast<std::size_t>(m_cursor)];
    char buffer[512];
    m_output->write(flatfile_detail::formatFixed(buffer, sizeof buffer, value, decimals));
    endColumn();
}

void CsvFileWriter::putLong(long value)
{
    if (!m_output->isOpen() || m_error)
        return;
    beginColumn();
    char buffer[32];
    m_output->write(flatfile_detail::formatLong(buffer, sizeof buffer, value));
    endColumn();
}

void CsvFileWriter::putString(const char* text)
{
    if (!m_output->isOpen() || m_error)
        return;
    std::string_view value = text ? std::string_view(text) : std::string_view();
    // One encoding a file; the loaders read a row on its line, so a line
    // end, even quoted, would not read back inside its row.
    std::string converted;
    if (!flatfile_detail::rowText(value, converted)) {
        setError(flatfile_detail::lineEndRefusal(flatfile_detail::fieldWords(m_names, m_cursor), m_row));
        m_output->abandon();
        return;
    }
    beginColumn();
    if (value.empty()) {
        m_output->put('-');
    } else {
        // A blank, tab or apostrophe at either end would be trimmed by a
        // reader of the file.
        const auto trimmedAway = [](char c) { return c == ' ' || c == '\t' || c == '\''; };
        const bool hasQuote = value.find('"') != std::string_view::npos;
        if (hasQuote || value.find(m_delimiter) != std::string_view::npos || trimmedAway(value.front())
            || trimmedAway(value.back())) {
            std::string quoted;
            quoted.reserve(value.size() + 4);
            quoted.push_back('"');
            for (char c : value) {
                quoted.push_back(c);
                if (c == '"')
                    quoted.push_back('"');
            }
            quoted.push_back('"');
            m_output->write(quoted);
        } else {
            m_output->write(value);
        }
    }
    endColumn();
}

void CsvFileWriter::writeTitles(const std::vector<std::string>& names)
{
    m_names = names;
    for (const std::string& name : names)
        if (!name.empty())
            putString(name.c_str());
    writeLine();
    m_row = 1;
}

void CsvFileWriter::writeLine()
{
    if (m_output->isOpen() && !m_error)
        m_output->put('\n');
    ++m_row;
    // The rows are written in blocks: a failed block shows at the row end.
    if (m_output->failed() && !m_error)
        setError(flatfile_detail::withReason("Error : unable to write this file.", m_output->error()));
    m_cursor = 0;
    m_firstField = true;
}

bool CsvFileWriter::close()
{
    // A writer in error never replaces the target.
    if (m_error)
        m_output->abandon();
    if (m_output->isOpen() && !m_output->finish() && !m_error)
        setError(flatfile_detail::withReason("Error : unable to write this file.", m_output->error()));
    return !m_error;
}

void CsvFileWriter::abandon()
{
    m_output->abandon();
    // Nothing was written: a later close must not say otherwise.
    if (!m_error)
        setError("Error : the file was not written.");
}
