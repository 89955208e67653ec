// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The XML of workbook parts: cells, shared strings and escaping (not
// installed).

#include "SheetTable.h"

#include <QString>

#include <string>
#include <vector>

namespace platform::tables {

// Text for XML content and attributes: markup characters as entities,
// characters XML cannot hold as the workbook's _xHHHH_ escapes, and bytes
// that are not UTF-8 read as code page 1252.
std::string xmlEscape(const std::string& text);
// Undoes the _xHHHH_ escapes of workbook text.
std::string decodeEscapes(const std::string& text);

// The workbook part as text; a byte-order mark is dropped. Throws
// TableError for a part that is not UTF-8.
QString workbookText(const std::string& bytes);

// The texts of the shared-string part; false with the reason when damaged.
bool readSharedStrings(const std::string& bytes, std::vector<std::string>& strings, std::string& why);

struct SheetReadContext {
    const std::vector<std::string>* strings;
    const std::vector<bool>* dateStyles; // per cell format: shows a date
    bool date1904;
};

// The cells of a worksheet part; false with the reason when damaged.
bool readSheetCells(const std::string& bytes, const SheetReadContext& context, CellGrid& grid, std::string& why);

// A worksheet part holding the cells: texts inline, numbers, booleans.
std::string writeSheetCells(const CellGrid& grid);

} // namespace platform::tables
