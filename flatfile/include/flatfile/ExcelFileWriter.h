// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/ADOFileWriter.h"

#include <string>

// Writes a worksheet of an .xlsx workbook, named without "$"; a new
// workbook is a copy of the template "template.xlsx". Excel 97-2003
// workbooks (.xls) can only be read: such a writer is in error from the
// start.
class ExcelFileWriter : public ADOFileWriter {
public:
    ExcelFileWriter(const std::string& path, const std::string& sheet, const std::string* names, const long* types,
                    long count);
    ~ExcelFileWriter() override;
};
