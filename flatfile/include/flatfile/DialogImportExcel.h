// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/DialogImportAccess.h"

// The workbook step of an import ("Import  Data from Excel workbooks"): the
// data source as a worksheet, a named range or a cell range, and the field
// that feeds each column.
class DialogImportExcel : public DialogImportAccess {
public:
    DialogImportExcel(std::vector<std::string> names, std::vector<std::string> peers, std::string sourceName,
                      long sourceKind, long readMethod);

    // 0 worksheet, 1 named range, 2 cell range.
    long sourceKind() const { return m_sourceKind; }
    void setSourceKind(long kind) { m_sourceKind = kind; }

private:
    long m_sourceKind = -1;
};
