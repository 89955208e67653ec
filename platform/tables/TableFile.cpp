// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tables/TableFile.h"

#include "MdbTableFile.h"
#include "XlsTableFile.h"
#include "XlsxWorkbook.h"

#include "platform/AsciiCase.h"
#include "platform/ColumnChoice.h"

#include <cctype>

namespace platform::tables {

std::string TableError::codeMeaning(std::uint32_t code)
{
    switch (code) {
    case kNoObject: return "Invalid pointer";
    case kNoTable: return "The table does not exist";
    case kBadStatement: return "Syntax error in the statement";
    case kReadOnly: return "Permission denied";
    case kTypeMismatch: return "The value does not fit the field";
    case kLimit: return "The data do not fit";
    case kCannotOpen: return "The file cannot be opened";
    default: return "Unspecified error";
    }
}

void Table::appendRow(const std::vector<TableValue>&)
{
    throw TableError(TableError::kReadOnly, "Rows cannot be added to this table.");
}

bool sameTableName(const std::string& a, const std::string& b)
{
    return sameInAnyCase(a, b);
}

namespace {

// A title typed with blanks around it in a workbook's first row (" Au ")
// names the field as the title without them does.
std::string withoutBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

long Table::findField(const std::string& name) const
{
    for (std::size_t i = 0; i < fieldCount(); ++i)
        if (sameTableName(fieldName(i), name))
            return static_cast<long>(i);
    const std::string wanted = withoutBlanks(name);
    for (std::size_t i = 0; i < fieldCount(); ++i)
        if (sameTableName(withoutBlanks(fieldName(i)), wanted))
            return static_cast<long>(i);
    // One of equal titles named by its column; a title that is itself such
    // a name has been found above.
    std::string title;
    std::size_t column = 0;
    if (readColumnChoice(wanted, title, column) && column < fieldCount() &&
        sameTableName(withoutBlanks(fieldName(column)), withoutBlanks(title)))
        return static_cast<long>(column);
    return -1;
}

std::vector<std::size_t> Table::fieldsTitled(const std::string& name) const
{
    std::vector<std::size_t> fields;
    const std::string wanted = withoutBlanks(name);
    for (std::size_t i = 0; i < fieldCount(); ++i)
        if (sameTableName(withoutBlanks(fieldName(i)), wanted))
            fields.push_back(i);
    return fields;
}

void TableFile::dropTable(const std::string&)
{
    throw TableError(TableError::kReadOnly, "The tables of this file can only be read.");
}

void TableFile::createTable(const std::string&, const std::vector<ColumnDefinition>&)
{
    throw TableError(TableError::kReadOnly, "The tables of this file can only be read.");
}

std::string lowerExtension(const std::filesystem::path& path)
{
    std::string ext = path.filename().extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string writeRefusal(const std::filesystem::path& path)
{
    const std::string ext = lowerExtension(path);
    if (ext == ".mdb" || ext == ".accdb")
        return "Access databases can only be read on Linux";
    if (ext == ".xls")
        return "Excel 97-2003 workbooks can only be read on Linux; use .xlsx";
    if (ext == ".xlsx")
        return {};
    return "the file name has none of the extensions .mdb, .accdb, .xls and .xlsx";
}

void writeEmptyWorkbook(const std::filesystem::path& path)
{
    XlsxWorkbook::writeEmpty(path);
}

std::unique_ptr<TableFile> openTableFile(const std::filesystem::path& path, const OpenOptions& options)
{
    const std::string ext = lowerExtension(path);
    if (ext == ".xlsx")
        return std::make_unique<XlsxWorkbook>(path, options);
    if (ext == ".xls")
        return std::make_unique<XlsTableFile>(path, options);
    if (ext == ".mdb" || ext == ".accdb")
        return std::make_unique<MdbTableFile>(path);
    throw TableError(TableError::kCannotOpen, "The file " + path.string()
                                                  + " is not a database or workbook (.mdb, .accdb, .xls or .xlsx).");
}

} // namespace platform::tables
