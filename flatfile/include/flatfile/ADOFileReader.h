// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileReader.h"

#include <memory>
#include <string>
#include <vector>

class CADODatabase;
class CADORecordset;

// Reads one table of a database or workbook row by row: either every field
// in table order, or the fields named by the caller in the caller's order.
// Numbers, booleans ("T", "F") and dates ("%Y-%m-%d %H:%M:%S") read as
// text; a field whose type has no text reads empty.
class ADOFileReader : public FlatFileReader {
public:
    ADOFileReader(const ADOFileReader&) = delete;
    ADOFileReader& operator=(const ADOFileReader&) = delete;
    ~ADOFileReader() override;

    bool readLine() override;
    // The field under the cursor passes the number test; the cursor stays.
    bool isDouble() override;
    // An empty field gives defaultValue.
    double getDouble(double defaultValue) override;
    bool isLong() override;
    long getLong(long defaultValue) override;
    // The field's text, trimmed.
    const char* getString() override;
    // Reading every field: the table's field count. Reading by names: the
    // names not yet read on this row.
    int countColumns() override;

protected:
    ADOFileReader();
    // Opens the table (the name is put in brackets here) and stands on its
    // first row; every field by index.
    void open(const std::string& path, const std::string& table);
    // As open, reading the named fields; a name the table lacks is an error.
    void init(const std::string& path, const std::string& table, const std::string* names, int count);

private:
    // The field under the cursor as text; false with the error set when it
    // cannot be read.
    bool readField(std::string& text);
    void failField();
    // The wanted names that fall on a title the table holds in several
    // fields, each noted once (repeatedTitles).
    void noteRepeatedTitles();
    template <typename T>
    T takeNumber(T defaultValue);

    std::unique_ptr<CADODatabase> m_database;
    std::unique_ptr<CADORecordset> m_recordset;
    std::vector<std::string> m_names;
    std::string m_value;
    bool m_byNames = false;
    int m_cursor = 0;
    int m_count = -1;
    bool m_firstRowPending = false;
};
