// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CADORecordset.h"

#include "flatfile/CADODatabase.h"

#include "platform/tables/TableFile.h"
#include "platform/tables/TableStatement.h"

#include "TableFailures.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <exception>

using platform::tables::Table;
using platform::tables::TableError;
using platform::tables::TableValue;
using platform::tables::ValueKind;

// Reads and appends the rows of one table in a file database. The recordset takes its connection
// from a CADODatabase, and openSource binds it to a whole table. moveFirst, moveNext and atEnd
// then walk m_row through the rows, while fieldText turns a value of the current row into text. A
// new row is begun by addRow, filled by the setField family in m_pending and appended in one step
// by commitRow.
CADORecordset::CADORecordset() = default;

// The connection is fetched at construction and openSource does not ask the database again. A null
// database leaves none, which openSource reports as kNoObject.
CADORecordset::CADORecordset(CADODatabase* database)
{
    if (database)
        m_connection = database->connection();
}

// Leaves the copying to operator=, so a new member has to be added there only.
CADORecordset::CADORecordset(const CADORecordset& other)
{
    *this = other;
}

// The copy takes over the row position and the pending values as well, then moves and edits on its
// own. A row the target had begun is overwritten without being committed.
CADORecordset& CADORecordset::operator=(const CADORecordset& other)
{
    if (this != &other) {
        m_connection = other.m_connection;
        m_table = other.m_table;
        m_row = other.m_row;
        m_pending = other.m_pending;
        m_editMode = other.m_editMode;
        m_source = other.m_source;
        m_lastError = other.m_lastError;
        m_lastDescription = other.m_lastDescription;
        m_lastCode = other.m_lastCode;
    }
    return *this;
}

CADORecordset::~CADORecordset()
{
    closeRecordset();
}

void CADORecordset::recordError(const TableError& error)
{
    m_lastDescription = error.what();
    m_lastError = "Query = " + m_source + "\n" + CADODatabase::errorText("CADORecordset", error);
    m_lastCode = error.code();
}

// Opens a whole table by name; an empty source opens the last one again. A kind outside 0 to 3
// gives false with no error recorded, while kind 3, or a "select " source with kind 0, is refused
// with kBadStatement.
bool CADORecordset::openSource(const std::string& source, int openKind, bool recordErrors)
{
    return flatfile_detail::failuresAsFalse(
        recordErrors,
        [&] {
            // Closing comes first, so a failed open leaves no old table behind and drops an
            // uncommitted row.
            closeRecordset();
            if (!source.empty())
                m_source = source;
            const std::size_t start = m_source.find_first_not_of(' ');
            m_source = start == std::string::npos ? std::string() : m_source.substr(start);
            // Seven characters are just enough for "select " with its blank, so a table called
            // "selection" is not taken for a query. Only this copy is lowered; m_source keeps its
            // case.
            std::string head = m_source.substr(0, 7);
            for (char& c : head)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool selection = head == "select " && openKind == 0;
            if (openKind < 0 || openKind > 3)
                return false;
            if (!m_connection)
                throw TableError(TableError::kNoObject, "The recordset has no connection.");
            if (selection || openKind == 3)
                throw TableError(TableError::kBadStatement, "Only whole tables can be opened in a file database.");
            m_table = m_connection->openTable(platform::tables::unbracketName(m_source));
            m_row = 0;
            return true;
        },
        [this](const TableError& e) { recordError(e); });
}

bool CADORecordset::isRecordsetOpen() const
{
    return m_connection && m_table;
}

// Discards a row that was begun but not committed. m_source stays, which lets openSource with an
// empty source find the table again.
void CADORecordset::closeRecordset()
{
    if (!isRecordsetOpen())
        return;
    if (m_editMode)
        cancelRow();
    m_table.reset();
}

// Turns a missing table into an exception. fieldCount, atEnd and the moves pass it on to their
// caller, while fieldText catches and records it.
const Table& CADORecordset::table() const
{
    if (!m_table)
        throw TableError(TableError::kNoObject, "No table is open.");
    return *m_table;
}

bool CADORecordset::atEnd() const
{
    // An empty table is at its end from the start. With 3 rows the valid positions are 0 to 2, and
    // 3 is the end.
    return m_row >= table().rowCount();
}

void CADORecordset::moveFirst()
{
    // Called for its check alone: it throws when no table is open.
    table();
    m_row = 0;
}

// May step just past the last row but no further: with 2 rows the first two calls reach 1 and 2,
// the third throws.
void CADORecordset::moveNext()
{
    if (atEnd())
        throw TableError(TableError::kFailed, "The current row is past the last one.");
    ++m_row;
}

int CADORecordset::fieldCount() const
{
    return static_cast<int>(table().fieldCount());
}

bool CADORecordset::hasField(const std::string& name) const
{
    return m_table && m_table->findField(name) >= 0;
}

std::vector<std::size_t> CADORecordset::fieldsTitled(const std::string& name) const
{
    return m_table ? m_table->fieldsTitled(name) : std::vector<std::size_t>();
}

// Like the other lookups by name, answers without an open table instead of throwing, here with -1.
long CADORecordset::fieldIndex(const std::string& name) const
{
    return m_table ? m_table->findField(name) : -1;
}

// Gives false and leaves text untouched for a kind not listed. Null and Empty both become empty
// text.
bool CADORecordset::valueText(const TableValue& value, const std::string& dateFormat, std::string& text)
{
    char buffer[64];
    switch (value.kind) {
    case ValueKind::Empty:
    case ValueKind::Null: text.clear(); return true;
    case ValueKind::Int16:
    case ValueKind::Byte:
    case ValueKind::Int32:
    case ValueKind::UInt32:
    case ValueKind::MachineInt: text = std::to_string(value.integer); return true;
    case ValueKind::Float: {
        // to_chars writes the shortest text that reads back as the same value. Narrowing to float
        // first gives 0.1 for a stored 0.1f, where the double would show 0.10000000149011612.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value.number));
        text.assign(buffer, r.ptr);
        return true;
    }
    case ValueKind::Double:
    case ValueKind::Decimal: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value.number);
        text.assign(buffer, r.ptr);
        return true;
    }
    case ValueKind::Date: {
        const auto civil = platform::tables::civilFromDate(value.number);
        // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
        std::tm tm{};
        tm.tm_year = civil.year - 1900;
        tm.tm_mon = civil.month - 1;
        tm.tm_mday = civil.day;
        tm.tm_hour = civil.hour;
        tm.tm_min = civil.minute;
        tm.tm_sec = civil.second;
        char out[256];
        // strftime returns 0 when the result does not fit into out, which gives an empty text.
        const std::size_t n = std::strftime(out, sizeof out, dateFormat.empty() ? "%Y-%m-%d %H:%M:%S" : dateFormat.c_str(), &tm);
        text.assign(out, n);
        return true;
    }
    case ValueKind::Text: text = value.text; return true;
    case ValueKind::Boolean: text = value.integer ? "T" : "F"; return true;
    default: return false;
    }
}

// The field is looked up before the row, so an unknown name is reported even for an empty table. A
// false from valueText is passed on without an error recorded.
bool CADORecordset::fieldText(const std::string& name, std::string& text, const std::string& dateFormat)
{
    try {
        const long field = table().findField(name);
        if (field < 0)
            throw TableError(TableError::kFailed, "The table has no field \"" + name + "\".");
        if (atEnd())
            throw TableError(TableError::kFailed, "There is no current row.");
        return valueText(m_table->value(m_row, static_cast<std::size_t>(field)), dateFormat, text);
    } catch (const TableError& e) {
        recordError(e);
    }
    return false;
}

bool CADORecordset::fieldText(int index, std::string& text, const std::string& dateFormat)
{
    try {
        if (index < 0 || static_cast<std::size_t>(index) >= table().fieldCount())
            throw TableError(TableError::kFailed, "The table has no field " + std::to_string(index) + ".");
        if (atEnd())
            throw TableError(TableError::kFailed, "There is no current row.");
        return valueText(m_table->value(m_row, static_cast<std::size_t>(index)), dateFormat, text);
    } catch (const TableError& e) {
        recordError(e);
    }
    return false;
}

// Fields not set before the commit are stored as null. A row already begun is discarded, not
// committed.
bool CADORecordset::addRow()
{
    m_editMode = false;
    if (!m_table)
        return false;
    m_pending.assign(m_table->fieldCount(), TableValue::null());
    m_editMode = true;
    return true;
}

// Outside an edit this gives false without recording anything; a wrong index during one is
// recorded and the row stays open.
bool CADORecordset::setField(int index, TableValue value)
{
    if (!m_editMode)
        return false;
    if (index < 0 || static_cast<std::size_t>(index) >= m_pending.size()) {
        recordError(TableError(TableError::kFailed, "The table has no field " + std::to_string(index) + "."));
        return false;
    }
    m_pending[static_cast<std::size_t>(index)] = std::move(value);
    return true;
}

bool CADORecordset::setFieldText(int index, const std::string& text)
{
    return setField(index, text.empty() ? TableValue::null() : TableValue::ofText(text));
}

bool CADORecordset::setFieldLong(int index, long value)
{
    return setField(index, TableValue::ofInteger(ValueKind::Int32, value));
}

bool CADORecordset::setFieldDouble(int index, double value)
{
    return setField(index, TableValue::ofDouble(value));
}

// With no row begun there is nothing to do and the answer is true.
bool CADORecordset::commitRow()
{
    if (!m_editMode)
        return true;
    const bool ok = flatfile_detail::failuresAsFalse(
        true,
        [this] {
            m_table->appendRow(m_pending);
            return true;
        },
        [this](const TableError& e) { recordError(e); });
    // The row is let go after a failure too, so another try starts again with addRow.
    cancelRow();
    return ok;
}

void CADORecordset::cancelRow()
{
    m_pending.clear();
    m_editMode = false;
}
