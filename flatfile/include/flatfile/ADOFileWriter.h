// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileWriter.h"

#include <memory>
#include <string>
#include <vector>

class CADODatabase;
class CADORecordset;

// Writes one table of a database or workbook: the table is made anew with
// the given fields (a table of the same name is replaced), then each row is
// put field by field in table order. A failed put or row sets the error.
// The file is written when the writer finishes (or is destroyed), through a
// temporary file renamed over it, and not at all once the writer is in
// error, so a failed export leaves the file as it was.
class ADOFileWriter : public FlatFileWriter {
public:
    ADOFileWriter(const ADOFileWriter&) = delete;
    ADOFileWriter& operator=(const ADOFileWriter&) = delete;
    ~ADOFileWriter() override;

    void writeLine() override;
    void putDouble(double value) override;
    void putLong(long value) override;
    void putString(const char* text) override;

    // Writes the file and closes the connection; false with the error set
    // when the file could not be written (or the writer was in error). A
    // file that the writer made from its template and could not fill is
    // removed again.
    bool finish();
    bool close() override { return finish(); }
    // Closes the connection without writing; a file made from the template
    // for this export is removed again.
    void abandon() override;

    // The statement that makes the table: each field in brackets with its
    // column type; a type outside 1 to 3 takes the type before it, and
    // without types every field is TEXT.
    static std::string schemaStatement(const std::string& table, const std::vector<std::string>& names,
                                       const std::vector<long>& types);

protected:
    ADOFileWriter();
    // The writers' construction: names and types (1 text, 2 integer,
    // 3 double), the file made from its template when new, the table
    // replaced. failurePrefix starts the message when the file cannot be
    // made ("Unable to create Excel file: ").
    void init(const std::string& path, const std::string& table, const std::string* names, const long* types,
              long count, const std::string& failurePrefix);
    bool open(const std::string& path, const std::string& table);
    bool createSchema(const std::string& table);
    bool deleteTable(const std::string& table);

private:
    void failWrite(const std::string& text);
    void putField(bool stored);

    std::unique_ptr<CADODatabase> m_database;
    std::unique_ptr<CADORecordset> m_recordset;
    std::vector<std::string> m_names;
    std::vector<long> m_types;
    int m_cursor = 0;
    int m_count = 0;
    std::string m_path;
    bool m_madeFile = false;
};
