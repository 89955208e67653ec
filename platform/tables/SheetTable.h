// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Worksheet cells and the tables cut from them (not installed).

#include "platform/tables/TableFile.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform::tables {

// The cells of one worksheet: rows from the first, each row from column A;
// a row holds cells up to its last non-empty one.
struct CellGrid {
    std::vector<std::vector<TableValue>> rows;

    const TableValue& at(std::size_t row, std::size_t column) const;
    void set(std::size_t row, std::size_t column, TableValue value);
};

// A block of cells, 0-based and inclusive; kOpen as the last row or column
// runs to the end of the used cells.
struct CellRange {
    static constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
    std::size_t firstRow = 0;
    std::size_t firstColumn = 0;
    std::size_t lastRow = kOpen;
    std::size_t lastColumn = kOpen;
};

// The largest worksheet of the workbook formats.
inline constexpr std::size_t kMaxSheetRows = 1048576;
inline constexpr std::size_t kMaxSheetColumns = 16384;
inline constexpr std::size_t kMaxCellText = 32767;

// "A1", "$B$12", "A1:C10", "A:C" and "3:5" to a range; false otherwise.
bool parseCellRange(const std::string& text, CellRange& range);
// "A" for 0, "AB" for 27.
std::string columnLetters(std::size_t column);
// The used cells of a grid: the rows and columns that hold a value. False
// for a grid without any value.
bool usedRange(const CellGrid& grid, CellRange& range);

// Where a table source of a workbook lies: a range of the first worksheet
// ("A1:C10"), a worksheet with what follows its "$" ("Sheet1$",
// "Sheet1$A1:C10", "Sheet1$Name"), or neither. Names compare without
// regard to letter case; dropped worksheets are passed as empty names.
struct SheetSource {
    bool found = false;
    std::size_t sheet = 0;
    std::string rest; // empty: the whole worksheet; else a range or a name
};
SheetSource locateSheetSource(const std::vector<std::string>& sheetNames, const std::string& source);

// Reads a range of a worksheet as a table: the first row of the range holds
// the field names (a blank title is named F and the column's number), the
// rows after it are the records; rows after the last one with a value are
// left out.
class SheetTable : public Table {
public:
    SheetTable(std::shared_ptr<CellGrid> grid, CellRange range, bool header);
    // A table created in this session: field names and types in the first
    // row of the sheet; rows are appended below it.
    SheetTable(std::shared_ptr<CellGrid> grid, std::vector<ColumnDefinition> columns);

    std::size_t fieldCount() const override { return m_names.size(); }
    const std::string& fieldName(std::size_t field) const override { return m_names[field]; }
    std::size_t rowCount() const override;
    const TableValue& value(std::size_t row, std::size_t field) const override;
    void appendRow(const std::vector<TableValue>& values) override;

    // The text a number takes in a text field, and the number a text takes
    // in a number field.
    static std::string numberText(double value);

private:
    TableValue convert(const TableValue& value, std::size_t field) const;

    std::shared_ptr<CellGrid> m_grid;
    CellRange m_range;
    std::size_t m_firstRecord = 0; // grid row of the first record
    std::size_t m_records = 0;
    std::vector<std::string> m_names;
    std::vector<ColumnType> m_types; // only for a created table
    bool m_created = false;
};

} // namespace platform::tables
