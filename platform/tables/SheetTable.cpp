// SPDX-License-Identifier: GPL-3.0-or-later
#include "SheetTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform::tables {
namespace {

// Presents a block of worksheet cells as a table, and parses the range texts that select such a
// block. locateSheetSource() picks the worksheet and leaves the range text, parseCellRange() turns
// such text into zero-based inclusive bounds, and SheetTable lays fields and records over a shared
// CellGrid. A table built from a range has its record count fixed at construction, while one built
// from column definitions follows the grid as appendRow() adds to it. Cells absent from the grid
// read as this one null value.
const TableValue kNull{};

// Reads letters as a base 26 number with A as 1, then makes it zero-based: "AB" gives 1 * 26 + 2 =
// 28, so column 27. A "$" in front is skipped. On failure pos may already have moved, and column
// is left alone.
bool readLetters(const std::string& text, std::size_t& pos, std::size_t& column)
{
    if (pos < text.size() && text[pos] == '$')
        ++pos;
    const std::size_t start = pos;
    std::size_t value = 0;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])) && pos - start < 3) {
        value = value * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(text[pos])) - 'A' + 1);
        ++pos;
    }
    if (pos == start || value > kMaxSheetColumns)
        return false;
    column = value - 1;
    return true;
}

// Turns a row number counted from 1 into an index, so "12" gives 11 and "0" is refused. The limit
// of eight digits keeps value far from overflow before the range test.
bool readDigits(const std::string& text, std::size_t& pos, std::size_t& row)
{
    if (pos < text.size() && text[pos] == '$')
        ++pos;
    const std::size_t start = pos;
    std::size_t value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && pos - start < 8) {
        value = value * 10 + static_cast<std::size_t>(text[pos] - '0');
        ++pos;
    }
    if (pos == start || value < 1 || value > kMaxSheetRows)
        return false;
    row = value - 1;
    return true;
}

// One end of a range: a cell, a column or a row. Kind 0 cell, 1 column, 2 row.
bool readEnd(const std::string& text, std::size_t& pos, std::size_t& row, std::size_t& column, int& kind)
{
    std::size_t save = pos;
    if (readLetters(text, pos, column)) {
        if (readDigits(text, pos, row)) {
            kind = 0;
            return true;
        }
        kind = 1;
        return true;
    }
    // readLetters() may have passed a "$" before it failed. For "$5" the position must go back so
    // that readDigits() starts from the same place.
    pos = save;
    if (readDigits(text, pos, row)) {
        kind = 2;
        return true;
    }
    return false;
}

// Only null counts as blank; the text itself is not looked at.
bool isBlankText(const TableValue& v)
{
    return v.isNull();
}

} // namespace

// Rows may differ in length and the grid may end early, so both indexes are checked and a gap
// reads as null.
const TableValue& CellGrid::at(std::size_t row, std::size_t column) const
{
    if (row >= rows.size() || column >= rows[row].size())
        return kNull;
    return rows[row][column];
}

// Grows the grid just far enough for the cell. Rows and cells skipped on the way are default
// values, and other rows keep their length.
void CellGrid::set(std::size_t row, std::size_t column, TableValue value)
{
    if (rows.size() <= row)
        rows.resize(row + 1);
    auto& cells = rows[row];
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = std::move(value);
}

// Accepts a single cell, or two ends of the same kind joined by ":"; a lone column or row is
// refused. The range is written only on success.
bool parseCellRange(const std::string& text, CellRange& range)
{
    std::size_t pos = 0;
    std::size_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    int k1 = 0, k2 = 0;
    if (!readEnd(text, pos, r1, c1, k1))
        return false;
    if (pos == text.size()) {
        if (k1 != 0)
            return false;
        range = {r1, c1, r1, c1};
        return true;
    }
    if (text[pos] != ':')
        return false;
    ++pos;
    if (!readEnd(text, pos, r2, c2, k2) || pos != text.size() || k1 != k2)
        return false;
    // The ends may come in either order: "B3:A1" gives rows 0 to 2 and columns 0 to 1. Whole
    // columns such as "B:D" start at row 0 and leave the last row open, whole rows leave the last
    // column open, and SheetTable closes them later.
    if (k1 == 0)
        range = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    else if (k1 == 1)
        range = {0, std::min(c1, c2), CellRange::kOpen, std::max(c1, c2)};
    else
        range = {std::min(r1, r2), 0, std::max(r1, r2), CellRange::kOpen};
    return true;
}

// Reverses readLetters(). There is no zero digit, hence the n - 1 in both steps: column 27 starts
// with n = 28, gives "B", goes on with n = 1 and gives "A", so "AB". Column 25 stops after "Z".
std::string columnLetters(std::size_t column)
{
    std::string out;
    std::size_t n = column + 1;
    while (n > 0) {
        const std::size_t rem = (n - 1) % 26;
        out.insert(out.begin(), static_cast<char>('A' + rem));
        n = (n - 1) / 26;
    }
    return out;
}

// Finds the smallest block around all cells that are not null. With no such cell it returns false
// and leaves range untouched.
bool usedRange(const CellGrid& grid, CellRange& range)
{
    bool any = false;
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        const auto& cells = grid.rows[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (isBlankText(cells[c]))
                continue;
            if (!any) {
                range = {r, c, r, c};
                any = true;
            }
            range.firstColumn = std::min(range.firstColumn, c);
            range.lastColumn = std::max(range.lastColumn, c);
            // Rows are visited in ascending order, so the latest hit is the last row and firstRow
            // needs no update after the first hit.
            range.lastRow = r;
        }
    }
    return any;
}

SheetSource locateSheetSource(const std::vector<std::string>& sheetNames, const std::string& source)
{
    SheetSource out;
    CellRange range;
    // A bare range is tried first and belongs to the first worksheet with a name. Unnamed entries
    // are passed over but still count in the index, which refers to the full list.
    if (parseCellRange(source, range)) {
        for (std::size_t i = 0; i < sheetNames.size(); ++i)
            if (!sheetNames[i].empty()) {
                out = {true, i, source};
                return out;
            }
        return out;
    }
    // A worksheet name may itself hold a "$": the last one that leaves a
    // known worksheet before it wins.
    for (std::size_t p = source.rfind('$'); p != std::string::npos && p > 0; p = source.rfind('$', p - 1)) {
        const std::string sheet = source.substr(0, p);
        for (std::size_t i = 0; i < sheetNames.size(); ++i)
            if (!sheetNames[i].empty() && sameTableName(sheetNames[i], sheet)) {
                // The rest is passed on unparsed, and is empty for "Data$".
                out = {true, i, source.substr(p + 1)};
                return out;
            }
    }
    return out;
}

// Open ends are closed first, because the field count and the record scan both need real bounds.
SheetTable::SheetTable(std::shared_ptr<CellGrid> grid, CellRange range, bool header)
    : m_grid(std::move(grid)), m_range(range)
{
    CellRange used;
    const bool any = usedRange(*m_grid, used);
    // The maximum keeps the last column from falling before the first when the used cells end
    // further left; otherwise the unsigned subtraction for fields would wrap.
    if (m_range.lastColumn == CellRange::kOpen)
        m_range.lastColumn = any ? std::max(used.lastColumn, m_range.firstColumn) : m_range.firstColumn;
    if (m_range.lastRow == CellRange::kOpen)
        m_range.lastRow = any ? std::max(used.lastRow, m_range.firstRow) : m_range.firstRow;

    const std::size_t fields = m_range.lastColumn - m_range.firstColumn + 1;
    for (std::size_t f = 0; f < fields; ++f) {
        std::string name;
        if (header) {
            const TableValue& title = m_grid->at(m_range.firstRow, m_range.firstColumn + f);
            if (title.kind == ValueKind::Text)
                name = title.text;
            else if (title.kind == ValueKind::Double)
                name = numberText(title.number);
        }
        // An empty title, or one that is neither text nor a double, becomes "F" and the position
        // from 1: the third field is "F3".
        m_names.push_back(name.empty() ? "F" + std::to_string(f + 1) : name);
    }
    m_firstRecord = m_range.firstRow + (header ? 1 : 0);
    // Rows after the last one with a value in the range are not records.
    std::size_t last = m_firstRecord;
    const std::size_t end = std::min(m_range.lastRow + 1, m_grid->rows.size());
    for (std::size_t r = m_firstRecord; r < end; ++r)
        for (std::size_t c = m_range.firstColumn; c <= m_range.lastColumn; ++c)
            if (!m_grid->at(r, c).isNull()) {
                // Blank rows between filled ones remain records. With titles in row 0 and values
                // in rows 1 and 3 only, last ends at 4 and there are three records.
                last = r + 1;
                break;
            }
    m_records = last > m_firstRecord ? last - m_firstRecord : 0;
}

// Row 0 of the grid is taken as the title row. It must be there before the first appendRow(), or
// that record would land in its place.
SheetTable::SheetTable(std::shared_ptr<CellGrid> grid, std::vector<ColumnDefinition> columns)
    : m_grid(std::move(grid)), m_created(true)
{
    for (const ColumnDefinition& c : columns) {
        m_names.push_back(c.name);
        m_types.push_back(c.type);
    }
    // The test for an empty list keeps size() - 1 from wrapping.
    m_range = {0, 0, CellRange::kOpen, columns.empty() ? 0 : columns.size() - 1};
    m_firstRecord = 1;
}

// A created table counts the grid's rows on each call, less the title row, so appended rows show
// at once.
std::size_t SheetTable::rowCount() const
{
    if (m_created)
        return m_grid->rows.size() > 1 ? m_grid->rows.size() - 1 : 0;
    return m_records;
}

const TableValue& SheetTable::value(std::size_t row, std::size_t field) const
{
    if (field >= m_names.size())
        return kNull;
    return m_grid->at(m_firstRecord + row, m_range.firstColumn + field);
}

// Gives the shortest text that reads back as the same double, whatever the locale: 5.0 becomes "5"
// and 0.1 becomes "0.1".
std::string SheetTable::numberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Fits a value to the field's type: text for a text field, a double for all others, and null for
// null in either case. It needs m_types, which only the constructor with column definitions fills.
TableValue SheetTable::convert(const TableValue& value, std::size_t field) const
{
    if (value.isNull())
        return TableValue::null();
    const ColumnType type = m_types[field];
    if (type == ColumnType::Text) {
        std::string text;
        switch (value.kind) {
        case ValueKind::Text: text = value.text; break;
        case ValueKind::Double:
        case ValueKind::Float:
        case ValueKind::Date: text = numberText(value.number); break;
        case ValueKind::Boolean: text = value.integer ? "TRUE" : "FALSE"; break;
        default: text = std::to_string(value.integer); break;
        }
        if (text.size() > kMaxCellText)
            throw TableError(TableError::kLimit, "A cell holds at most 32767 characters; the text of the field \""
                                                     + m_names[field] + "\" has " + std::to_string(text.size()) + ".");
        return TableValue::ofText(std::move(text));
    }
    double number = 0;
    switch (value.kind) {
    case ValueKind::Text: {
        const char* b = value.text.data();
        const char* e = b + value.text.size();
        // Spaces in front are skipped, but the number must reach the end of the text: " 12"
        // passes, while "12 " and an empty text throw.
        while (b < e && *b == ' ')
            ++b;
        const auto result = std::from_chars(b, e, number);
        if (result.ec != std::errc() || result.ptr != e)
            throw TableError(TableError::kTypeMismatch,
                             "The text \"" + value.text + "\" is not a number (field \"" + m_names[field] + "\").");
        break;
    }
    case ValueKind::Double:
    case ValueKind::Float:
    case ValueKind::Date: number = value.number; break;
    default: number = static_cast<double>(value.integer); break;
    }
    // from_chars also accepts words such as "inf" and "nan", so parsed text needs this test as
    // well.
    if (!std::isfinite(number))
        throw TableError(TableError::kLimit, "The field \"" + m_names[field] + "\" cannot hold an infinite number.");
    if (type == ColumnType::Integer) {
        // Rounding comes before the limits are tested, so 2147483647.4 still fits. In the default
        // rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        number = std::nearbyint(number);
        if (number < INT32_MIN || number > INT32_MAX)
            throw TableError(TableError::kLimit, "The integer field \"" + m_names[field] + "\" cannot hold "
                                                     + numberText(number) + ".");
    }
    return TableValue::ofDouble(number);
}

void SheetTable::appendRow(const std::vector<TableValue>& values)
{
    if (!m_created)
        Table::appendRow(values);
    // The title row counts towards the limit too.
    if (m_grid->rows.size() >= kMaxSheetRows)
        throw TableError(TableError::kLimit, "A worksheet holds at most 1048576 rows.");
    std::vector<TableValue> cells;
    cells.reserve(m_names.size());
    // Missing values become null and surplus ones are ignored. The row is built apart from the
    // grid, so an exception from convert() leaves the grid as it was.
    for (std::size_t f = 0; f < m_names.size(); ++f)
        cells.push_back(convert(f < values.size() ? values[f] : TableValue::null(), f));
    // Trailing nulls need no storage, as CellGrid::at() returns null past the end of a row. A
    // record of nulls alone is still added as an empty row and counted.
    while (!cells.empty() && cells.back().isNull())
        cells.pop_back();
    m_grid->rows.push_back(std::move(cells));
}

} // namespace platform::tables
