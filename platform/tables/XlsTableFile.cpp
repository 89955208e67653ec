// SPDX-License-Identifier: GPL-3.0-or-later
#include "XlsTableFile.h"

#include <freexl.h>

namespace platform::tables {
namespace {

std::string freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "the file does not exist";
    case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory";
    case FREEXL_BIFF_OBFUSCATED: return "the workbook is protected by a password";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE: return "not an Excel 97-2003 workbook";
    case FREEXL_CRAFTED_FILE: return "the file is severely damaged";
    default: return "the file is truncated or damaged (code " + std::to_string(code) + ")";
    }
}

} // namespace

XlsTableFile::XlsTableFile(const std::filesystem::path& path, const OpenOptions& options)
    : m_path(path), m_options(options)
{
    const int result = freexl_open(path.c_str(), &m_handle);
    if (result != FREEXL_OK) {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        throw TableError(TableError::kCannotOpen, "Cannot read " + path.string() + ": " + freexlReason(result) + ".");
    }
    unsigned int password = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw TableError(TableError::kCannotOpen, "Cannot read " + path.string() + ": " + freexlReason(FREEXL_BIFF_OBFUSCATED) + ".");
    }
    unsigned int count = 0;
    freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name);
        m_sheetNames.push_back(name ? name : "");
    }
    m_grids.resize(m_sheetNames.size());
}

XlsTableFile::~XlsTableFile()
{
    if (m_handle)
        freexl_close(m_handle);
}

std::vector<std::string> XlsTableFile::tableNames() const
{
    std::vector<std::string> out;
    for (const std::string& name : m_sheetNames)
        out.push_back(name + "$");
    return out;
}

std::shared_ptr<CellGrid> XlsTableFile::gridOf(std::size_t sheet)
{
    if (m_grids[sheet])
        return m_grids[sheet];
    auto damaged = [&](int code) {
        return TableError(TableError::kCannotOpen, "Cannot read the worksheet \"" + m_sheetNames[sheet] + "\" of "
                                                       + m_path.string() + ": " + freexlReason(code) + ".");
    };
    int result = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (result == FREEXL_OK)
        result = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (result != FREEXL_OK)
        throw damaged(result);
    auto grid = std::make_shared<CellGrid>();
    for (unsigned int r = 0; r < rows && r < kMaxSheetRows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            result = freexl_get_cell_value(m_handle, r, c, &cell);
            if (result != FREEXL_OK)
                throw damaged(result);
            TableValue value;
            switch (cell.type) {
            case FREEXL_CELL_INT: value = TableValue::ofDouble(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: value = TableValue::ofDouble(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: value = TableValue::ofText(cell.value.text_value ? cell.value.text_value : ""); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                double days = 0;
                const std::string text = cell.value.text_value ? cell.value.text_value : "";
                value = parseDateText(text, days) ? TableValue::ofDate(days) : TableValue::ofText(text);
                break;
            }
            default: continue;
            }
            grid->set(r, c, std::move(value));
        }
    m_grids[sheet] = grid;
    return grid;
}

std::shared_ptr<Table> XlsTableFile::openTable(const std::string& source)
{
    const SheetSource located = locateSheetSource(m_sheetNames, source);
    CellRange range;
    if (located.found && located.rest.empty()) {
        auto grid = gridOf(located.sheet);
        if (!usedRange(*grid, range))
            range = CellRange{0, 0, 0, 0};
        range.lastRow = CellRange::kOpen;
        return std::make_shared<SheetTable>(grid, range, m_options.header);
    }
    if (located.found && parseCellRange(located.rest, range))
        return std::make_shared<SheetTable>(gridOf(located.sheet), range, m_options.header);
    throw TableError(TableError::kNoTable,
                     "The workbook " + m_path.filename().string() + " has no worksheet or cell range \"" + source
                         + "\" (named ranges of Excel 97-2003 workbooks cannot be opened; use the worksheet or the "
                           "cell range).");
}

} // namespace platform::tables
