// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CADODatabase;

namespace platform::tables {
class Table;
class TableError;
class TableFile;
struct TableValue;
} // namespace platform::tables

// One table open on a database connection: read forward with an end test,
// fields as text by name or index, and rows added field by field. A
// failure is false plus the error record.
class CADORecordset {
public:
    CADORecordset();
    explicit CADORecordset(CADODatabase* database);
    // A copy works on the same connection and open table as its source.
    CADORecordset(const CADORecordset& other);
    CADORecordset& operator=(const CADORecordset& other);
    virtual ~CADORecordset();

    // Opens a table: openKind 2 a table by its name in brackets; 0 and 1 a
    // name as well. Selections ("select ...") and stored procedures (3)
    // are not supported by the file back-ends and fail.
    bool openSource(const std::string& source, int openKind, bool recordErrors);
    bool isRecordsetOpen() const;
    void closeRecordset();

    // These throw platform::tables::TableError when nothing is open.
    bool atEnd() const;
    void moveFirst();
    void moveNext();
    int fieldCount() const;

    // The field of the current row as text (see valueText); false when the
    // field does not exist or its type has no text, leaving text as it was.
    bool fieldText(const std::string& name, std::string& text, const std::string& dateFormat);
    bool fieldText(int index, std::string& text, const std::string& dateFormat);
    bool hasField(const std::string& name) const;
    // The fields (0-based) of the open table whose titles equal the name as
    // fieldText matches it, letter case and blanks around ignored: more than
    // one for a title held twice, of which fieldIndex gives the one read.
    // Nothing, and -1, when no table is open.
    std::vector<std::size_t> fieldsTitled(const std::string& name) const;
    long fieldIndex(const std::string& name) const;

    bool addRow();
    // Only between addRow and commitRow; an empty text stores a null.
    bool setFieldText(int index, const std::string& text);
    bool setFieldLong(int index, long value);
    bool setFieldDouble(int index, double value);
    // Writes the pending row; a failure cancels it. True when nothing is
    // pending.
    bool commitRow();
    void cancelRow();

    std::string sourceText() const { return m_source; }
    const std::string& lastError() const { return m_lastError; }
    std::uint32_t lastErrorCode() const { return m_lastCode; }
    // The description of the last failure, without the record's framing.
    const std::string& lastErrorDescription() const { return m_lastDescription; }

    // A cell as text: empty and null as "", integers in decimal, numbers as
    // the shortest text that reads back to the same value, dates with
    // dateFormat (strftime; "%Y-%m-%d %H:%M:%S" when empty), booleans as
    // "T" or "F". Currency, 64-bit integers, errors and binary data have no
    // text: false.
    static bool valueText(const platform::tables::TableValue& value, const std::string& dateFormat, std::string& text);

private:
    const platform::tables::Table& table() const;
    bool setField(int index, platform::tables::TableValue value);
    void recordError(const platform::tables::TableError& error);

    std::shared_ptr<platform::tables::TableFile> m_connection;
    std::shared_ptr<platform::tables::Table> m_table;
    std::size_t m_row = 0;
    std::vector<platform::tables::TableValue> m_pending;
    bool m_editMode = false;
    std::string m_source;
    std::string m_lastError;
    std::string m_lastDescription;
    std::uint32_t m_lastCode = 0;
};
