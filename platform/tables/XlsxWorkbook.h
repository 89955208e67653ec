// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Office Open XML workbooks (.xlsx), read and written (not installed).

#include "SheetTable.h"
#include "platform/tables/ZipPackage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::tables {

// A workbook as a table file. Table names: "Sheet1$" a whole worksheet,
// "Sheet1$A1:C10" a range of it, "A1:C10" a range of the first worksheet,
// "Name" a workbook-level defined name and "Sheet1$Name" a worksheet-level
// one; a created worksheet also answers to its bare name.
//
// Writing keeps every part of the package that the change does not touch
// byte for byte: a created worksheet is a new part, a replaced one gets new
// content in its old place, and only the workbook, its relationships and
// the content types are edited around them.
class XlsxWorkbook : public TableFile {
public:
    XlsxWorkbook(std::filesystem::path path, const OpenOptions& options);

    std::vector<std::string> tableNames() const override;
    std::shared_ptr<Table> openTable(const std::string& name) override;
    void dropTable(const std::string& name) override;
    void createTable(const std::string& name, const std::vector<ColumnDefinition>& columns) override;
    bool modified() const override { return m_modified; }
    void save() override;

    // An empty workbook with one empty worksheet "Sheet1".
    static void writeEmpty(const std::filesystem::path& path);

private:
    struct Sheet {
        std::string name;
        std::string part;     // "xl/worksheets/sheet1.xml"
        std::string relId;
        std::string sheetId;
        std::string element;  // the workbook's <sheet .../> text, kept as it is
        std::shared_ptr<CellGrid> grid;
        std::vector<ColumnDefinition> columns; // of a created worksheet
        bool created = false;
        bool dropped = false;
        bool isNew = false;   // not in the file as read
    };
    struct DefinedName {
        std::string name;
        long localSheet = -1;
        bool hidden = false;
        std::string formula;
        std::string element;
    };

    void readWorkbook();
    void readStrings();
    void readStyles();
    std::shared_ptr<CellGrid> gridOf(Sheet& sheet);
    Sheet* findSheet(const std::string& name);
    std::shared_ptr<Table> rangeTable(Sheet& sheet, const std::string& reference);
    std::shared_ptr<Table> nameTable(const DefinedName& name);
    std::string* findPart(const std::string& name);
    std::string& requirePart(const std::string& name);
    [[noreturn]] void damaged(const std::string& part, const std::string& why) const;

    std::filesystem::path m_path;
    OpenOptions m_options;
    ZipEntries m_entries;
    std::string m_workbookPart;
    std::string m_workbookRels;
    std::vector<Sheet> m_sheets;
    std::vector<DefinedName> m_names;
    bool m_date1904 = false;
    bool m_stringsRead = false;
    std::vector<std::string> m_strings;
    bool m_stylesRead = false;
    std::vector<bool> m_dateStyles;
    bool m_modified = false;

    // Where the workbook text holds its sheet list and defined names, for
    // the edit at saving (positions in the decoded text).
    std::string m_elementPrefix;       // "x:" when the workbook's elements are prefixed
    std::string m_relationshipPrefix;  // prefix bound to the relationships namespace, or ""
    long m_sheetsBegin = -1, m_sheetsEnd = -1;
    long m_namesBegin = -1, m_namesEnd = -1;
};

} // namespace platform::tables
