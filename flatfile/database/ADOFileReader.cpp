// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/ADOFileReader.h"

#include "flatfile/CADODatabase.h"
#include "flatfile/CADORecordset.h"

#include "../NumberText.h"

#include "platform/tables/TableStatement.h"

#include <algorithm>
#include <exception>

namespace {

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const std::size_t b = text.find_first_not_of(blanks);
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(blanks) - b + 1);
}

// A field that failed to read gives this from the number gets.
constexpr long kFailedNumber = 999999999;

} // namespace

ADOFileReader::ADOFileReader()
    : m_database(std::make_unique<CADODatabase>()), m_recordset(std::make_unique<CADORecordset>())
{
}

ADOFileReader::~ADOFileReader()
{
    m_recordset.reset();
    m_database.reset();
}

void ADOFileReader::open(const std::string& path, const std::string& table)
{
    const std::string source = platform::tables::bracketName(table);
    bool connected = false;
    try {
        connected = m_database->openConnection(CADODatabase::connectionStringFor(path, false), "", "", true);
        if (!connected) {
            setError("Unable to open file: \"" + path + "\"");
        } else {
            *m_recordset = CADORecordset(m_database.get());
            if (!m_recordset->openSource(source, 2, true))
                setError("Unable to open table: \"" + table + "\"");
        }
    } catch (...) {
        setError(connected ? "Unable to open table: \"" + table + "\"" : "Unable to open file: \"" + path + "\"");
    }
    m_firstRowPending = true;
    m_byNames = false;
    try {
        if (m_recordset->isRecordsetOpen())
            m_recordset->moveFirst();
    } catch (...) {
    }
}

void ADOFileReader::init(const std::string& path, const std::string& table, const std::string* names, int count)
{
    m_error = false;
    m_count = count;
    m_names.assign(names, names + (count > 0 ? count : 0));
    open(path, table);
    m_byNames = true;
    // A wanted field the table lacks would read nothing but defaults.
    if (!m_error)
        for (const std::string& name : m_names)
            if (!m_recordset->hasField(name)) {
                setError("Unable to read field: \"" + name + "\".");
                break;
            }
    if (!m_error)
        noteRepeatedTitles();
}

void ADOFileReader::noteRepeatedTitles()
{
    // The first of equal titles is read, as the table has always given it
    // by name: a stored description reads what it read.
    for (const std::string& name : m_names) {
        const std::vector<std::size_t> fields = m_recordset->fieldsTitled(name);
        if (fields.size() < 2)
            continue;
        std::vector<int> columns;
        for (const std::size_t field : fields)
            columns.push_back(static_cast<int>(field) + 1);
        if (std::none_of(m_repeatedTitles.begin(), m_repeatedTitles.end(),
                         [&columns](const RepeatedTitle& told) { return told.columns == columns; }))
            m_repeatedTitles.push_back(
                {trimmed(name), std::move(columns), static_cast<int>(m_recordset->fieldIndex(name)) + 1});
    }
}

bool ADOFileReader::readLine()
{
    m_cursor = 0;
    if (m_error)
        return false;
    try {
        if (m_firstRowPending) {
            m_firstRowPending = false;
            return !m_recordset->atEnd();
        }
        if (m_recordset->atEnd())
            return false;
        m_recordset->moveNext();
        return !m_recordset->atEnd();
    } catch (...) {
        setError("Unable to read line.");
        return false;
    }
}

void ADOFileReader::failField()
{
    if (m_byNames && m_cursor >= 0 && static_cast<std::size_t>(m_cursor) < m_names.size())
        setError("Unable to read field: \"" + m_names[static_cast<std::size_t>(m_cursor)] + "\".");
    else
        setError("Unable to read field.");
    ++m_cursor;
}

bool ADOFileReader::readField(std::string& text)
{
    // A field of a type that has no text reads empty, never as the text
    // of the field read before it.
    text.clear();
    try {
        const bool inRange = m_byNames ? m_cursor >= 0 && static_cast<std::size_t>(m_cursor) < m_names.size()
                                       : m_cursor >= 0 && m_cursor < m_recordset->fieldCount();
        const bool exists = inRange && (!m_byNames || m_recordset->hasField(m_names[static_cast<std::size_t>(m_cursor)]));
        if (!exists || m_recordset->atEnd()) {
            failField();
            return false;
        }
        const bool read = m_byNames ? m_recordset->fieldText(m_names[static_cast<std::size_t>(m_cursor)], text, "")
                                    : m_recordset->fieldText(m_cursor, text, "");
        if (!read)
            text.clear();
        return true;
    } catch (...) {
        failField();
        return false;
    }
}

const char* ADOFileReader::getString()
{
    m_value.clear();
    if (m_error)
        return m_value.c_str();
    if (!readField(m_value))
        return m_value.c_str();
    ++m_cursor;
    m_value = trimmed(m_value);
    return m_value.c_str();
}

namespace {

// A cell's text as one number: it passes the character test and reads
// whole, not as its leading part ("1e+", "1.2.3" and "1-2" are no number).
template <typename T>
flatfile_detail::Reading cellNumber(const std::string& text, T& value)
{
    if (!FlatFileReader::strIsDouble(trimmed(text)))
        return flatfile_detail::Reading::NotNumber;
    return flatfile_detail::readNumber(text, value, flatfile_detail::Rest::Blanks);
}

} // namespace

// The number tests look at the text getDouble and getLong read: without the
// blanks around it, as a text cell may hold them. A blank passes, as an
// empty cell does.
bool ADOFileReader::isDouble()
{
    if (m_error)
        return false;
    std::string text;
    if (!readField(text))
        return false;
    double value = 0;
    return flatfile_detail::isBlankField(text) || cellNumber(text, value) == flatfile_detail::Reading::Number;
}

bool ADOFileReader::isLong()
{
    if (m_error)
        return false;
    std::string text;
    if (!readField(text))
        return false;
    // A whole number within 32 bits, "5." too: getLong tells a fraction as
    // no number and a larger one as beyond the range.
    long value = 0;
    return flatfile_detail::isBlankField(text) || cellNumber(text, value) == flatfile_detail::Reading::Number;
}

template <typename T>
T ADOFileReader::takeNumber(T defaultValue)
{
    if (m_error)
        return 0;
    const std::string text = getString();
    if (m_error)
        return static_cast<T>(kFailedNumber);
    if (flatfile_detail::isBlankField(text)) {
        noteNumberField(NumberField::Empty);
        return defaultValue;
    }
    T value = 0;
    // A text that is no number reads as 0, and is told; so is one beyond
    // the range of the type (a cell of 3000000000 read as an integer).
    const flatfile_detail::Reading read = cellNumber(text, value);
    if (read != flatfile_detail::Reading::Number) {
        noteNotNumber(text, read == flatfile_detail::Reading::BeyondRange);
        return 0;
    }
    noteNumberField(NumberField::Number);
    return value;
}

double ADOFileReader::getDouble(double defaultValue)
{
    return takeNumber<double>(defaultValue);
}

long ADOFileReader::getLong(long defaultValue)
{
    return takeNumber<long>(defaultValue);
}

int ADOFileReader::countColumns()
{
    if (m_count == -1 || !m_byNames)
        return m_recordset->fieldCount();
    return m_count - m_cursor;
}
