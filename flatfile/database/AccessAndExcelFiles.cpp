// SPDX-License-Identifier: GPL-3.0-or-later
// The four table classes differ only in how they name their table.
#include "flatfile/AccessFileReader.h"
#include "flatfile/AccessFileWriter.h"
#include "flatfile/ExcelFileReader.h"
#include "flatfile/ExcelFileWriter.h"

#include "platform/tables/TableStatement.h"

// These constructors tie a table reader or writer to its file and table as soon as it is built, by
// handing their arguments to open or init. A reader given only a path and a table goes through
// open, one given field names goes through init. Both writers go through init and add the words
// their error messages begin with.
AccessFileReader::AccessFileReader(const std::string& path, const std::string& table)
{
    open(path, table);
}

AccessFileReader::AccessFileReader(const std::string& path, const std::string& table, const std::string* names, int count)
{
    init(path, table, names, count);
}

AccessFileReader::~AccessFileReader() = default;

// The worksheet in its own brackets, inside the pair that open adds.
ExcelFileReader::ExcelFileReader(const std::string& path, const std::string& sheet)
{
    open(path, platform::tables::bracketName(sheet));
}

ExcelFileReader::ExcelFileReader(const std::string& path, const std::string& sheet, const std::string* names, int count)
{
    // Brackets the sheet as the two-argument constructor does, so both look for the same name.
    init(path, platform::tables::bracketName(sheet), names, count);
}

ExcelFileReader::~ExcelFileReader() = default;

AccessFileWriter::AccessFileWriter(const std::string& path, const std::string& table, const std::string* names,
                                   const long* types, long count)
{
    init(path, table, names, types, count, "Unable to create Access database: ");
}

AccessFileWriter::~AccessFileWriter() = default;

ExcelFileWriter::ExcelFileWriter(const std::string& path, const std::string& sheet, const std::string* names,
                                 const long* types, long count)
{
    // The sheet name goes on as given, with no brackets added here.
    init(path, sheet, names, types, count, "Unable to create Excel file: ");
}

ExcelFileWriter::~ExcelFileWriter() = default;
