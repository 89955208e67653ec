// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CInPlaceEdit.h"
#include "columnview/CTableCellBase.h"
#include "columnview/CTableDefaultCell.h"
#include "columnview/GridTypes.h"

#include <QAbstractScrollArea>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;

// Row heights or column widths with running sums, so that the offset of a
// row, the row at an offset and a change of one size never walk every row.
class SizeSums {
public:
    std::int32_t count() const { return static_cast<std::int32_t>(m_sizes.size()); }
    std::int32_t at(std::int32_t i) const { return static_cast<std::int32_t>(m_sizes[static_cast<std::size_t>(i)]); }
    void set(std::int32_t i, std::uint32_t size);
    void resize(std::int32_t n, std::uint32_t size);
    void assign(std::vector<std::uint32_t> sizes);
    void insert(std::int32_t i, std::uint32_t size);
    void erase(std::int32_t i);
    void clear();
    // Sum of the sizes before index i.
    std::int64_t before(std::int32_t i) const;
    std::int64_t total() const { return m_total; }
    // The first index at or after from whose running sum (from 'from' on)
    // exceeds offset, or count() when none does.
    std::int32_t indexAt(std::int32_t from, std::int64_t offset) const;

private:
    void rebuild();
    std::vector<std::uint32_t> m_sizes;
    std::vector<std::int64_t> m_tree; // Fenwick tree over m_sizes
    std::int64_t m_total = 0;
};

// The spreadsheet-like grid on which the column viewer shows a table: a
// store of cell objects, leading fixed rows and columns that act as headings
// and stay in place, pixel scrolling, painting and sizing. Operations report
// success as non-zero and failure as 0 (-1 for indices, null for objects);
// invalid rows and columns never throw.
class CTableGrid : public QAbstractScrollArea, public InPlaceEditOwner {
public:
    explicit CTableGrid(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
    ~CTableGrid() override;

    // --- Counts and sizes ------------------------------------------------------
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int fixedRows);
    bool SetFixedColumnCount(int fixedCols);
    int InsertRow(const QString* heading, int row = -1);
    bool DeleteRow(int row);
    bool RemoveAllCells();
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    int GetFixedRowsHeight() const;
    int GetFixedColumnsWidth() const;
    std::int64_t GetTotalHeight() const { return m_heights.total(); }
    std::int64_t GetTotalWidth() const { return m_widths.total(); }
    void SetGridLineMode(int mode);
    int GetGridLineMode() const { return m_gridLines; }

    // --- Cells ------------------------------------------------------------------
    CTableCellBase* CellAt(int row, int col) const;
    bool PutCell(int row, int col, CTableCellBase* cell);
    virtual CTableCellBase* MakeCell(int row, int col);
    virtual void DropCell(int row, int col);
    bool ChangeCellClass(int row, int col, const CellClass* cellClass);
    // The class of the cells made from now on (CTableCell at first).
    bool SetDefaultCellClass(const CellClass* cellClass);
    CTableDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;
    QString GetCellText(int row, int col) const;
    bool SetCellText(int row, int col, const QString& text);
    bool SetCellTextUtf8(int row, int col, std::string_view text);
    std::uint32_t GetCellState(int row, int col) const;
    bool SetCellState(int row, int col, std::uint32_t state);
    bool ApplyItem(const GRID_ITEM* item);
    bool SetCellBackColour(int row, int col, COLORREF colour);
    bool SetCellTextColour(int row, int col, COLORREF colour);
    bool SetCellFont(int row, int col, const CellFont* font);
    bool IsCellBeingEdited(int row, int col) const;
    QSize MeasureCellText(int row, int col, const QString& text) const;
    bool IsValidCell(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    bool IsValidCell(const CCellID& cell) const { return IsValidCell(cell.row, cell.col); }
    bool IsValidArea(const CCellArea& area) const;
    bool CanEditCell(int row, int col) const;
    void MarkModified(bool on, int row = -1, int col = -1);
    bool IsModified() const { return m_modified; }
    void SetOwnerDataMode(bool on);
    bool GetOwnerDataMode() const { return m_ownerData; }
    // Owner-data mode: the callback that fills a cell (else the listener is asked).
    using DisplayCallback = void (*)(GRID_DISPLAY_REQUEST*, void*);
    void SetDisplayCallback(DisplayCallback callback, void* argument);
    // The grid's font for the four default cells (the set-font message).
    void SetGridFont(const CellFont& font);
    // The system colours changed: default colours still equal to the old ones follow.
    void OnSysColorChange();

    // --- Settings ----------------------------------------------------------------
    void SetListener(TableGridListener* listener) { m_listener = listener; }
    void SetControlId(int id) { m_controlId = id; }
    int GetControlId() const { return m_controlId; }
    void SetEditable(bool on) { m_editable = on; }
    bool IsEditable() const { return m_editable; }
    void SetDrawingAllowed(bool on) { m_drawingAllowed = on; }
    bool IsDrawingAllowed() const { return m_drawingAllowed; }
    void SetDoubleBuffering(bool on) { m_doubleBuffer = on; }
    bool GetDoubleBuffering() const { return m_doubleBuffer; }
    void SetSelectionEnabled(bool on) { m_selectionEnabled = on; }
    bool IsSelectionEnabled() const { return m_selectionEnabled; }
    void SetTrackFocusHeadings(bool on) { m_trackFocusHeadings = on; }
    bool GetTrackFocusHeadings() const { return m_trackFocusHeadings; }
    void SetFrameFocusCell(bool on) { m_frameFocus = on; }
    bool GetFrameFocusCell() const { return m_frameFocus; }
    void SetPrintColour(bool on) { m_printColour = on; }
    bool GetPrintColour() const { return m_printColour; }
    void SetAutosizeScope(int scope) { m_autosizeScope = scope; }
    int GetAutosizeScope() const { return m_autosizeScope; }
    void SetImageList(const std::vector<QPixmap>* images) { m_images = images; }
    const std::vector<QPixmap>* GetImageList() const { return m_images; }
    COLORREF GetGridLineColour() const { return m_gridLineColour; }
    void SetGridLineColour(COLORREF colour) { m_gridLineColour = colour; }
    COLORREF GetGridBackColour() const { return m_gridBackColour; }
    void SetGridBackColour(COLORREF colour) { m_gridBackColour = colour; }
    int GetSortColumn() const { return m_sortColumn; }
    bool GetSortAscending() const { return m_sortAscending; }
    void SetSortAscending(bool ascending) { m_sortAscending = ascending; }
    void SetSortedColumn(int col);

    // --- Focus and selection ------------------------------------------------------
    CCellID GetFocusCell() const { return m_focus; }
    CCellID MoveFocusTo(CCellID cell);
    CCellID MoveFocusTo(int row, int col) { return MoveFocusTo(CCellID(row, col)); }
    void SelectArea(CCellArea area, bool repaintNow = false, bool select = true);
    void ClearSelection();
    bool CellIsSelected(int row, int col) const;
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
    virtual void StopEditing();

    // --- Geometry, scrolling and painting ------------------------------------------
    CCellID FirstScrolledCell(bool recompute = false) const;
    CCellArea VisibleScrolledArea(GridRect* rect = nullptr, bool recompute = false) const;
    bool CellOrigin(int row, int col, QPoint* origin) const;
    bool CellRect(int row, int col, GridRect* rect) const;
    CCellID CellAtPoint(QPoint point, bool allowFixed = true) const;
    QPoint PointInCell(int row, int col, QPoint point) const;
    bool CellIsVisible(int row, int col) const;
    void ScrollCellIntoView(int row, int col);
    void UpdateScrollBars();
    // bar: 0 horizontal, 1 vertical, 3 both.
    void SetScrollBarShown(int bar, bool shown);
    bool IsScrollBarShown(int bar) const;
    int GetScrollPosition(int bar, bool track = false) const;
    bool SetScrollPosition(int bar, int position, bool redraw = true);
    int GetScrollMaximum(int bar) const { return bar == 0 ? m_hMax : m_vMax; }
    // The scroll messages: SB_LINEUP 0 (line left), SB_LINEDOWN 1 (line
    // right), SB_PAGEUP 2, SB_PAGEDOWN 3, SB_THUMBPOSITION 4, SB_THUMBTRACK 5,
    // SB_TOP 6 (left end), SB_BOTTOM 7 (right end), SB_ENDSCROLL 8.
    void OnHScroll(int code, int thumb = 0);
    void OnVScroll(int code, int thumb = 0);

    virtual void PaintGrid(QPainter* dc, const QRect& clip);
    void PaintBackground(QPainter* dc, const QRect& clip);
    bool PaintCellNow(int row, int col, QPainter* dc = nullptr);
    bool InvalidateCell(int row, int col);
    void RedrawAll();
    bool AutosizeColumn(int col, int scope = 0, bool updateScrollBars = true);
    bool AutosizeRow(int row, bool updateScrollBars = true);
    void AutosizeColumns(int scope = 0);
    void AutosizeCells(int scope = 0);
    void FitColumnsToGrid(bool includeFixed = true);
    void FitRowsToGrid(bool includeFixed = true);
    void FitCellsToGrid(bool includeFixed = true);
    void StretchLastColumn();
    bool FillWindowWithCells();
    // The client area (the viewport) in pixels.
    QSize clientSize() const;
    // How many times the whole surface or a part of it was asked to repaint.
    int invalidationCount() const { return m_invalidations; }

    // A shared painter for measuring when none is given; null when the
    // grid cannot draw.
    QPainter* measuringPainter() const;

    void onInPlaceEditEnd(GRID_DISPLAY_REQUEST& request) override;

    static constexpr int AUTOSIZE_HEADINGS = 1;
    static constexpr int AUTOSIZE_DATA = 2;
    static constexpr int AUTOSIZE_BOTH = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    struct Row {
        std::vector<CTableCellBase*> cells;
        // Blocks of cells made side by side (with their byte sizes); a cell in
        // one is destroyed in place and its memory goes with the block.
        std::vector<std::pair<std::unique_ptr<unsigned char[]>, std::size_t>> blocks;
        bool inBlock(const CTableCellBase* cell) const;
    };

    void growRow(Row& row, int rowIndex, int fromCol, int toCol);
    void initialiseCell(CTableCellBase* cell, int row, int col);
    void reportMemoryError();
    void destroyCell(Row& row, int col);
    std::uint32_t displayState(int row, int col) const;
    CTableCellBase* ownerDataCell(int row, int col) const;
    int notify(int row, int col, int code) const;
    void sendCacheHint(const CCellArea& area) const;
    void invalidateScrolled(bool horizontal);
    void invalidate(const QRect& rect);
    void paintCell(QPainter* dc, int row, int col, const GridRect& rect, bool erase);
    void scrollBarAction(bool horizontal, int action);
    void onScroll(bool horizontal, int code, int thumb);
    void repaintFocusHeadings(const CCellID& cell, const CCellID& other);

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    SizeSums m_heights;
    SizeSums m_widths;
    std::vector<Row> m_store;
    const CellClass* m_cellClass = nullptr;
    std::unique_ptr<CTableDefaultCell> m_defaultCells[4];

    COLORREF m_gridLineColour = RGB(192, 192, 192);
    COLORREF m_gridBackColour = 0;
    COLORREF m_sysWindowText = 0;
    COLORREF m_sysWindow = 0;
    COLORREF m_sys3DFace = 0;
    COLORREF m_sys3DShadow = 0;
    int m_gridLines = 3;

    int m_vMax = 0;
    int m_hMax = 0;
    int m_barsShown = 0;
    mutable CCellID m_firstScrolled{-1, -1};

    bool m_editable = true;
    bool m_drawingAllowed = true;
    bool m_doubleBuffer = true;
    bool m_selectionEnabled = true;
    bool m_trackFocusHeadings = true;
    bool m_frameFocus = true;
    bool m_printColour = true;
    bool m_modified = false;
    bool m_ownerData = false;
    int m_autosizeScope = AUTOSIZE_BOTH;
    int m_wheelLines = 3;
    int m_sortColumn = -1;
    bool m_sortAscending = true;

    DisplayCallback m_displayCallback = nullptr;
    void* m_displayArgument = nullptr;
    mutable std::unique_ptr<CTableCell> m_ownerDataCell;
    const std::vector<QPixmap>* m_images = nullptr;
    TableGridListener* m_listener = nullptr;
    int m_controlId = 0;

    CCellID m_focus{-1, -1};
    // Selected cells by (column, row); a 16-bit row as the original keyed them
    // would mix up rows 65,536 apart.
    std::unordered_map<std::uint64_t, CCellID> m_selected;
    std::unordered_map<std::uint64_t, CCellID> m_previousSelected;
    static std::uint64_t selectionKey(int row, int col)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) | static_cast<std::uint32_t>(row);
    }
    int m_invalidations = 0;
    bool m_inScrollUpdate = false;
};
