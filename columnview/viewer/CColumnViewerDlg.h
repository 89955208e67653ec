// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CTableCellFloat.h"
#include "columnview/CTableGrid.h"

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class GeoFlatEditor;
class QAction;
class QPrinter;
class QPushButton;
class QSizeGrip;
class QToolBar;

// The modal window in which a column table is shown: a grid with a header
// row of column names, a header column of row numbers and read-only data
// cells typed by their columns, with menus and a tool bar for printing,
// copying, grid lines, sizing, font and sorting. Nothing done here reaches
// the table.
class CColumnViewerDlg : public QDialog, public TableGridListener {
public:
    explicit CColumnViewerDlg(bool viewOnly, QWidget* parent = nullptr);
    ~CColumnViewerDlg() override;

    // The table shown by the next exec (null: none).
    void setTable(const GeoFlatEditor* table) { m_table = table; }

    CTableGrid* grid() const { return m_grid; }
    QAction* action(int command) const;
    // Menu states brought up to date, as the window does before a menu opens.
    void updateCommandStates();

    // The menu and tool-bar commands.
    static constexpr int kPrint = 1000;
    static constexpr int kExit = 57665;
    static constexpr int kCut = 57635;
    static constexpr int kCopy = 57634;
    static constexpr int kPaste = 57637;
    static constexpr int kSelectAll = 32771;
    static constexpr int kHorizontalLines = 33014;
    static constexpr int kVerticalLines = 33013;
    static constexpr int kAutosize = 33030;
    static constexpr int kFit = 33029;
    static constexpr int kChangeFont = 1002;
    static constexpr int kSortOnHeaderClick = 33019;
    static constexpr int kInsertRowAtCursor = 33024;
    static constexpr int kInsertRowAtEnd = 33063;
    static constexpr int kDeleteRow = 33025;

    // The printer Print uses; null asks the print dialog (tests give a PDF).
    static QPrinter* printer;
    // The font dialog's answer, replaceable by tests; false for Cancel.
    static bool (*chooseFont)(QWidget* parent, QFont& font);
    void changeFont();
    void toggleItalicHeaders();
    bool italicHeaders() const { return m_italicHeaders; }

    int onGridNotify(CTableGrid& grid, int code, int row, int col) override;
    // The viewer shows its table through the grid's owner-data mode: a cell
    // is asked for when it is drawn, copied or measured.
    int onGridDisplayRequest(CTableGrid& grid, GRID_DISPLAY_REQUEST& request) override;
    int onGridCacheHint(CTableGrid& grid, const CCellArea& area) override;
    bool onGridSortRows(CTableGrid& grid, int col, bool ascending, int low, int high,
                        std::vector<int>& order) override;
    // Sizes the cells to their texts, as Autosize does.
    void autosizeCells();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Lays the controls out unless the client is 1 pixel wide or 100 high or less.
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void fillGrid();
    void fillStoredCells();
    // The cell's text as the table hands it over: the row number, the column
    // name or the table's text of the row shown there.
    std::string rawText(int row, int col) const;
    int tableRow(int gridRow) const { return m_order[static_cast<std::size_t>(gridRow - 1)]; }
    void applyGridLines();

    bool m_viewOnly = true;
    const GeoFlatEditor* m_table = nullptr;
    CTableGrid* m_grid = nullptr;
    QToolBar* m_toolBar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_rowsLabel = nullptr;
    QWidget* m_rowsEdit = nullptr;
    QSizeGrip* m_grip = nullptr;
    QWidget* m_page = nullptr;
    std::map<int, QAction*> m_actions;
    bool m_horizontalLines = true;
    bool m_verticalLines = true;
    bool m_italicHeaders = false;
    bool m_fitUsesFixed = true;
    QSize m_lastClient;
    // The table row shown in each grid row below the headings: sorting
    // reorders this, never the table.
    std::vector<int> m_order;
    // The texts of the rows last hinted at, when they were few: the rows
    // shown, the rows copied.
    int m_cacheFirst = 0;
    int m_cacheLast = -1;
    std::vector<std::string> m_cache;
};
