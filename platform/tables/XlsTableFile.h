// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Excel 97-2003 workbooks (.xls), read through freexl (not installed).

#include "SheetTable.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::tables {

// Worksheets and cell ranges of a BIFF workbook, as XlsxWorkbook names
// them; freexl does not read defined names, so named ranges cannot be
// opened. Read only.
class XlsTableFile : public TableFile {
public:
    XlsTableFile(const std::filesystem::path& path, const OpenOptions& options);
    ~XlsTableFile() override;

    std::vector<std::string> tableNames() const override;
    std::shared_ptr<Table> openTable(const std::string& name) override;

private:
    std::shared_ptr<CellGrid> gridOf(std::size_t sheet);

    std::filesystem::path m_path;
    OpenOptions m_options;
    const void* m_handle = nullptr;
    std::vector<std::string> m_sheetNames;
    std::vector<std::shared_ptr<CellGrid>> m_grids;
};

} // namespace platform::tables
