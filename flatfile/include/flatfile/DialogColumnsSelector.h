// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class GeoUserFlatFile;

// The column step of an export ("Select columns to export"): which columns
// become fields, in which order, with their width, start and decimals, and
// the delimiter of a delimited file or the table of a database or workbook.
class DialogColumnsSelector {
public:
    struct Column {
        std::string name;
        long perm = -1;
        long type = 3;
        long decimals = 0;
        long width = 0;
        long start = 1;
    };
    struct Values {
        std::string title;
        long fileType = 1;
        char delimiter = ',';
        std::string tableName;
        long separators = 0;
        GeoUserFlatFile* file = nullptr; // for "View Format"
        std::vector<Column> columns;
    };
    explicit DialogColumnsSelector(Values values);

    // Fills the two lists from the permutation and shows the edits of the
    // file type.
    void onInitDialog();
    const std::string& title() const { return m_values.title; }
    long fileType() const { return m_values.fileType; }
    bool showsPositions() const { return m_values.fileType == 1; }
    bool showsDelimiter() const { return m_values.fileType == 2; }
    bool showsDecimals() const { return m_values.fileType == 1 || m_values.fileType == 2; }
    bool showsTableName() const { return m_values.fileType >= 3; }

    // The lists hold column indices: the columns not exported sorted by
    // name, the exported ones in field order.
    const std::vector<int>& notExported() const { return m_notExported; }
    const std::vector<int>& exported() const { return m_exported; }
    const Column& column(int index) const { return m_values.columns[static_cast<std::size_t>(index)]; }
    const std::vector<Column>& columns() const { return m_values.columns; }

    // Row of the exported list, -1 for none.
    void selectExported(int row);
    int exportedSelection() const { return m_exportedSelection; }
    // Rows of the not-exported list.
    void selectNotExported(std::vector<int> rows);
    const std::vector<int>& notExportedSelection() const { return m_notExportedSelection; }

    bool canMoveRight() const { return !m_notExportedSelection.empty(); }
    bool canMoveLeft() const { return m_exportedSelection >= 0; }
    bool canMoveUp() const { return m_exportedSelection > 0; }
    bool canMoveDown() const
    {
        return m_exportedSelection >= 0 && m_exportedSelection + 1 < static_cast<int>(m_exported.size());
    }
    // The start, width and decimals edits with their labels.
    bool editsEnabled() const { return m_exportedSelection >= 0; }
    bool decimalsEnabled() const;
    long decimalsValue() const { return m_decimals; }
    long widthValue() const { return m_width; }
    long startValue() const { return m_start; }

    void moveRight(); // ">>>"
    void moveLeft();  // "<<<"
    void moveUp();    // "+"
    void moveDown();  // "-"
    void setDecimals(long decimals);
    void setWidth(long width);
    void setStart(long start);

    const std::string& delimiterText() const { return m_delimiterText; }
    void setDelimiterText(const std::string& text);
    // An emptied table name takes back the name before it.
    const std::string& tableNameText() const { return m_tableNameText; }
    void setTableNameText(const std::string& text);

    // False while the dialog stays open: with the warning for invalid
    // starts (the columns at fault go back to the other list), or silently
    // with nothing exported.
    bool onOk(std::string& warning);
    char delimiter() const { return m_values.delimiter; }
    const std::string& tableName() const { return m_values.tableName; }

    // "View Format": the description of the user flat file as tagged text
    // with its style sheet, and the same table as a page, written to a new
    // private temporary folder. Answers the page to open, or empty with the
    // reason.
    std::string viewFormat(std::string& error) const;

private:
    void sortNotExported();
    void sortExportedByStart(int keepColumn);
    void recomputeStarts();
    void showSelected();
    void resetEdits();

    Values m_values;
    std::vector<int> m_notExported;
    std::vector<int> m_exported;
    int m_exportedSelection = -1;
    std::vector<int> m_notExportedSelection;
    std::string m_delimiterText;
    std::string m_tableNameText;
    long m_decimals = 0;
    long m_width = 0;
    long m_start = 1;
};
