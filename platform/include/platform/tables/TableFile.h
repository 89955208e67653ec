// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tables/TableValue.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::tables {

// A failure of a table back-end, with the result code a database provider
// would give for it.
class TableError : public std::runtime_error {
public:
    static constexpr std::uint32_t kFailed = 0x80004005;         // unspecified error
    static constexpr std::uint32_t kNoObject = 0x80004003;       // invalid pointer: nothing open
    static constexpr std::uint32_t kNoTable = 0x80040E37;        // no such table
    static constexpr std::uint32_t kBadStatement = 0x80040E14;   // statement not understood
    static constexpr std::uint32_t kReadOnly = 0x80040E09;       // permission denied
    static constexpr std::uint32_t kTypeMismatch = 0x80040E07;   // value does not fit the field
    static constexpr std::uint32_t kLimit = 0x80040E57;          // data overflow
    static constexpr std::uint32_t kCannotOpen = 0x80004004;     // file cannot be opened

    TableError(std::uint32_t code, const std::string& description)
        : std::runtime_error(description), m_code(code) {}

    std::uint32_t code() const { return m_code; }
    // What the code means, as the system's message for it would say.
    static std::string codeMeaning(std::uint32_t code);

private:
    std::uint32_t m_code;
};

enum class ColumnType { Text, Integer, Double };

struct ColumnDefinition {
    std::string name;
    ColumnType type = ColumnType::Text;
};

// An open table: named fields and rows of cells.
class Table {
public:
    virtual ~Table() = default;
    virtual std::size_t fieldCount() const = 0;
    virtual const std::string& fieldName(std::size_t field) const = 0;
    virtual std::size_t rowCount() const = 0;
    // A field past the row's last cell reads as null.
    virtual const TableValue& value(std::size_t row, std::size_t field) const = 0;
    // Appends a row, converting each value to its field's type. Throws
    // TableError when the table cannot take rows or a value does not fit.
    virtual void appendRow(const std::vector<TableValue>& values);
    // The field of that name, letter case ignored, then blanks around
    // either name ignored too; the first of such equal titles. Else, for a
    // name that names a field by its column ("XCOLLAR (column 3)", see
    // platform/ColumnChoice.h), that field when its title is the one named.
    // -1 when there is none.
    long findField(const std::string& name) const;
    // The fields (0-based, in order) whose titles equal the name, letter
    // case and blanks around ignored: more than one for a title held twice.
    std::vector<std::size_t> fieldsTitled(const std::string& name) const;
};

// One database or workbook file with its tables. Changes stay in memory
// until save(), which replaces the file as a whole.
class TableFile {
public:
    virtual ~TableFile() = default;
    virtual std::vector<std::string> tableNames() const = 0;
    // The table of that source name (see the back-end for its forms);
    // throws TableError when there is none.
    virtual std::shared_ptr<Table> openTable(const std::string& name) = 0;
    // Both throw TableError with kReadOnly unless the back-end writes.
    virtual void dropTable(const std::string& name);
    virtual void createTable(const std::string& name, const std::vector<ColumnDefinition>& columns);
    // Whether there are changes that save() would write.
    virtual bool modified() const { return false; }
    // Writes the changes through a temporary file renamed over the file;
    // throws TableError on failure, leaving the file as it was.
    virtual void save() {}
};

struct OpenOptions {
    // The first row of a worksheet range holds the field names; without it
    // the fields are named F1, F2 ...
    bool header = true;
};

// The back-end follows the file name's extension, letter case ignored:
// ".mdb" and ".accdb" through mdbtools, ".xls" through freexl (both read
// only), ".xlsx" through our own workbook code. Throws TableError.
std::unique_ptr<TableFile> openTableFile(const std::filesystem::path& path, const OpenOptions& options = {});

// Writes an empty .xlsx workbook with one empty worksheet "Sheet1", the
// template of new workbooks. Throws TableError.
void writeEmptyWorkbook(const std::filesystem::path& path);

// Empty when tables of that file can be written here; otherwise why not.
std::string writeRefusal(const std::filesystem::path& path);

// Table, field and worksheet names compare without regard to letter case.
bool sameTableName(const std::string& a, const std::string& b);

// The extension of the file name in lower case, dot included ("" without).
std::string lowerExtension(const std::filesystem::path& path);

} // namespace platform::tables
