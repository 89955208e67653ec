// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/ADOFileReader.h"

#include <string>

// A worksheet ("Sheet1$"), a named range or a cell range of an Excel
// workbook (.xls, .xlsx); its first row holds the field names.
class ExcelFileReader : public ADOFileReader {
public:
    ExcelFileReader(const std::string& path, const std::string& sheet);
    ExcelFileReader(const std::string& path, const std::string& sheet, const std::string* names, int count);
    ~ExcelFileReader() override;
};
