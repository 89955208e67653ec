// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/CInPlaceEdit.h"
#include "columnview/CellSelection.h"
#include "columnview/CellSlots.h"
#include "columnview/CTableCellBase.h"
#include "columnview/CTableDefaultCell.h"
#include "columnview/GridTypes.h"

#include <QAbstractScrollArea>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QMimeData;
class QPainter;
class QPrinter;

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
// store of cells, leading fixed rows and columns that act as headings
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
    // Every row from one index to another given the same height at once (an
    // owner of data whose rows measure alike); false for a bad range or size.
    bool SetRowHeights(int from, int to, int height);
    int GetFixedRowsHeight() const;
    int GetFixedColumnsWidth() const;
    std::int64_t GetTotalHeight() const { return m_heights.total(); }
    std::int64_t GetTotalWidth() const { return m_widths.total(); }
    void SetGridLineMode(int mode);
    int GetGridLineMode() const { return m_gridLines; }

    // --- Cells ------------------------------------------------------------------
    // The cell as an object, valid until the cell goes; a cell kept compactly
    // is made an object here and stays one.
    CTableCellBase* CellAt(int row, int col) const;
    bool PutCell(int row, int col, CTableCellBase* cell);
    virtual CTableCellBase* MakeCell(int row, int col);
    virtual void DropCell(int row, int col);
    bool ChangeCellClass(int row, int col, const CellClass* cellClass);
    // The class of the cells made from now on (CTableCell at first).
    bool SetDefaultCellClass(const CellClass* cellClass);
    // The class of the cells made from now on in one column (null: the
    // default class); only classes whose cells the grid keeps compactly. In
    // owner-data mode, the class in which the column's data cells answer.
    bool SetColumnCellClass(int col, const CellClass* cellClass);
    CTableDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;
    QString GetCellText(int row, int col) const;
    bool SetCellText(int row, int col, const QString& text);
    bool SetCellTextUtf8(int row, int col, std::string_view text);
    // A table's fill: the text as SetCellTextUtf8 stores it, with the state
    // marks added to the cell's own (modified among them); the grid's
    // modified mark is left to the caller.
    bool StoreCellTextUtf8(int row, int col, std::string_view text, std::uint32_t marks);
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
    int GetSelectedCount() const;
    virtual void StopEditing();
    void SelectAll();
    virtual void SelectAllCommand();
    // The smallest area holding every selected cell; (rows, cols, -1, -1),
    // not a valid area, when none is selected.
    CCellArea SelectionBounds() const;
    void SetWholeRowMode(bool on);
    bool GetWholeRowMode() const { return m_wholeRow; }
    void SetHeadingClickSelects(bool rows, bool columns)
    {
        m_rowHeadingSelects = rows;
        m_columnHeadingSelects = columns;
    }

    // --- Keys and editing ---------------------------------------------------------
    // The key-down handling (Qt key codes, Qt modifiers); false for a key it
    // leaves to the default handling.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A typed character on the focus cell opens its editor with it.
    void OnChar(int character, Qt::KeyboardModifiers modifiers);
    // The wheel: lines a notch (-1 a page), delta in eighths of a degree.
    void OnMouseWheel(int delta);
    void SetWheelLines(int lines) { m_wheelLines = lines; }
    void SetHandleTab(bool on) { m_handleTab = on; }
    virtual void BeginCellEdit(int row, int col, QPoint point, int key);
    virtual void FinishCellEdit(int row, int col, const QString& text);
    void StoreEditedText(int row, int col, const QString& text);
    virtual bool ValidateCellText(int row, int col, const QString& text);
    virtual void ClearSelectedText();
    // Pastes TAB- or comma-separated text from cell on; false when refused.
    virtual bool PasteText(CCellID cell, const QString& text, bool selectPasted = true);
    virtual void PasteFromClipboard();
    virtual void CutToClipboard();

    // --- Drag and drop ----------------------------------------------------------
    // Drop effects: none, copy (Ctrl held) or move.
    static constexpr int DROPEFFECT_NONE = 0;
    static constexpr int DROPEFFECT_COPY = 1;
    static constexpr int DROPEFFECT_MOVE = 2;
    void SetDragAndDropAllowed(bool on) { m_dragAndDrop = on; }
    bool GetDragAndDropAllowed() const { return m_dragAndDrop; }
    // Drags the selected cells' text (as the clipboard has it) out of the grid.
    virtual void StartDragCopy();
    // The drop target: a text dragged over the grid is dropped into an
    // editable cell as a paste there; Ctrl copies, else the source cells of
    // this grid are cleared (a move).
    virtual int DragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
    virtual int DragOver(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
    virtual void DragLeave();
    virtual bool DropText(const QMimeData* data, int effect, QPoint point);
    CCellID GetLastDropCell() const { return m_lastDropCell; }
    // The focus cell drawn as it looks, with its hot spot (its bottom right);
    // a null picture without a focus cell.
    virtual QPixmap MakeDragImage(QPoint* hotSpot);
    // The platform's modal drag loop: runs the drag of data (owned by the
    // call) from grid with copy and move allowed and answers the effect.
    // Replaceable, so that a test can play the drop.
    static int (*dragLoop)(CTableGrid* grid, std::unique_ptr<QMimeData> data);

    // --- Selecting beyond the window --------------------------------------------
    // While a selection is dragged out of the window the grid scrolls
    // toward the pointer every 25 ms and extends the selection.
    bool IsAutoScrolling() const { return m_autoScrollTimer != 0; }
    void OnAutoScroll();
    // The line that follows the pointer while a row or column is sized, in
    // viewport pixels; empty when none is shown.
    QRect GetSizingLine() const;

    // --- Printing -----------------------------------------------------------------
    // Header, footer and gap in lines of the printer font, left and right
    // margins in its characters; a negative value keeps a setting.
    void SetPrintLayout(int header, int footer, int left, int right, int top, int bottom, int gap);
    void SetPrintPageWidth(bool on) { m_printPageWidth = on; }
    // Prints the grid on printer, or on the printer the print dialog gives
    // (null): 1 printed, 0 cancelled, -1 the printer could not start or a
    // page failed.
    int PrintGrid(QPrinter* printer = nullptr);
    // Why the last print failed (a PDF file is written whole through the
    // safe writer, so a full disk is told with the system's reason).
    const QString& PrintError() const { return m_printError; }
    // The pages a print on a page of paperSize (device pixels) would take.
    int PrintPageCount(QSize paperSize) const;
    static QString PageFooterText(int page, int pages);

    // --- Clipboard and sorting --------------------------------------------------
    // The selected cells as text: TAB between the fields of a row, CR LF
    // between rows; null (empty) when nothing is selected.
    virtual std::optional<std::string> BuildClipboardData();
    virtual void CopyToClipboard();
    using CompareCells = int (*)(const CTableCellBase*, const CTableCellBase*, std::intptr_t);
    void SetRowComparer(CompareCells compare) { m_compare = compare; }
    static int CompareCellText(const CTableCellBase* a, const CTableCellBase* b, std::intptr_t user);
    // The texts read as decimal numbers (fraction and exponent included).
    static int CompareCellNumbers(const CTableCellBase* a, const CTableCellBase* b, std::intptr_t user);
    bool SortByColumn(int col, bool ascending, std::intptr_t user = 0);
    bool SortRows(CompareCells compare, int col, bool ascending, std::intptr_t user, int low, int high);
    void SetSortOnHeadingClick(bool on) { m_sortOnHeadingClick = on; }
    bool GetSortOnHeadingClick() const { return m_sortOnHeadingClick; }
    // A click on a heading cell of a fixed row: sorts when that is on.
    virtual void OnColumnHeadingClick(CCellID cell);
    virtual void OnRowHeadingClick(CCellID cell);
    bool OverColumnDivider(QPoint point) const;
    bool OverRowDivider(QPoint point) const;
    void SetResizable(bool rows, bool columns) { m_rowsResizable = rows; m_columnsResizable = columns; }
    void SetDragToZero(bool on) { m_dragToZero = on; }
    enum MouseState { IDLE, SELECTING_ALL, SELECTING_COLUMNS, SELECTING_ROWS, SELECTING_CELLS, AT_ROW_BORDER,
                      SIZING_ROW, AT_COLUMN_BORDER, SIZING_COLUMN, EDIT_PENDING, DRAG_PENDING, DRAGGING };
    MouseState GetMouseState() const { return m_mouseState; }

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

    void onInPlaceEditEnd(GRID_DISPLAY_REQUEST& request) override;

    static constexpr int AUTOSIZE_HEADINGS = 1;
    static constexpr int AUTOSIZE_DATA = 2;
    static constexpr int AUTOSIZE_BOTH = 3;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int, int) override {}
    void timerEvent(QTimerEvent* event) override;
    // Another window took the input: a selection or a drag dragged out ends.
    void focusOutEvent(QFocusEvent* event) override;

private:
    using Row = CellSlots;

    void growRow(Row& row, int rowIndex, int fromCol, int toCol);
    void initialiseCell(CTableCellBase* cell, int row, int col);
    void reportMemoryError();
    void destroyCell(Row& row, int col);
    // The row's slots of a stored cell; null for an invalid cell or in
    // owner-data mode.
    Row* rowOf(int row, int col) const;
    // The class number a compact cell of cellClass gets, 0 when cells of it
    // are kept as objects.
    std::uint8_t compactKind(const CellClass* cellClass);
    // The cell for reading, drawing and measuring: its object, or for a
    // compact cell one of two cells of its class standing in for it (which
    // picks the one) until the next call with the same which.
    CTableCellBase* cellView(int row, int col, int which = 0) const;
    // A compact cell made an object (what CellAt hands out).
    CTableCellBase* makeObject(Row& row, int rowIndex, int col);
    // The cell's state as it stores it (no selected mark of the grid's).
    std::uint32_t storedState(const Row& row, int col) const;
    void setStoredState(Row& row, int rowIndex, int col, std::uint32_t state);
    // Stores text in a compact cell as a cell of its class would keep it;
    // utf8 says whether the text came as UTF-8 or as a QString.
    void setCompactText(Row& row, int col, std::string_view utf8, const QString* text);
    // Sets and clears fixed marks of a cell as its row or column becomes
    // fixed or not, and gives it back the default colours when asked.
    void changeFixedMarks(int row, int col, std::uint32_t set, std::uint32_t clear, bool defaultColours);
    // The extent GetCellExtent gives a cell, measured for a compact cell
    // from its text and its default cell; none without a cell.
    struct CompactMeasures;
    std::optional<QSize> cellExtent(int row, int col, CompactMeasures& measures) const;
    std::uint32_t displayState(int row, int col) const;
    CTableCellBase* ownerDataCell(int row, int col) const;
    int notify(int row, int col, int code) const;
    void sendCacheHint(const CCellArea& area) const;
    void invalidateScrolled(bool horizontal);
    void invalidate(const QRect& rect);
    void paintCell(QPainter* dc, int row, int col, const GridRect& rect, bool erase);
    void scrollBarAction(bool horizontal, int action);
    // The mouse over the cells: selecting, editing, sizing rows and columns.
    bool viewportMousePress(QMouseEvent* event);
    void viewportMouseMove(QMouseEvent* event);
    void viewportMouseRelease(QMouseEvent* event);
    void viewportDoubleClick(QMouseEvent* event);
    void onScroll(bool horizontal, int code, int thumb);
    void repaintFocusHeadings(const CCellID& cell, const CCellID& other);

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    SizeSums m_heights;
    SizeSums m_widths;
    std::vector<Row> m_store;
    // The classes of compact cells: class number k is m_compactClasses[k - 1],
    // and m_standIns[w][k - 1] the two cells that stand in for them.
    std::vector<const CellClass*> m_compactClasses;
    std::vector<std::unique_ptr<CTableCell>> m_standIns[2];
    const CellClass* m_cellClass = nullptr;
    std::vector<const CellClass*> m_columnClasses;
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
    // The answer cells of owner-data requests, one of each class asked for.
    mutable std::vector<std::pair<const CellClass*, std::unique_ptr<CTableCellBase>>> m_ownerDataCells;
    CTableCellBase& ownerAnswerCell(int row, int col) const;
    const std::vector<QPixmap>* m_images = nullptr;
    TableGridListener* m_listener = nullptr;
    int m_controlId = 0;

    CCellID m_focus{-1, -1};
    // Selected cells by whole row and column, kept as areas: a 16-bit row
    // as the original keyed them would mix up rows 65,536 apart, and a map
    // of single cells would take gigabytes for a table selected whole.
    CellSelection m_selected;
    CellSelection m_previousSelected;
    // Repaints the cells of the area that are in view.
    void invalidateArea(const CCellArea& area);
    // Draws a cell with the selected mark the grid keeps for it.
    bool drawCell(CTableCellBase* cell, QPainter* dc, int row, int col, const GridRect& rect, bool erase);
    int m_invalidations = 0;
    bool m_wholeRow = false;
    bool m_rowHeadingSelects = true;
    bool m_columnHeadingSelects = true;
    bool m_sortOnHeadingClick = false;
    bool m_handleTab = true;
    MouseState m_mouseState = IDLE;
    CCellID m_clickDown{-1, -1};
    QPoint m_clickDownPoint;
    QPoint m_lastMouse;
    bool m_leftDown = false;
    bool m_rowsResizable = true;
    bool m_columnsResizable = true;
    bool m_dragToZero = true;
    int m_resizing = -1; // the row or column being sized
    void ExtendSelection(CCellID cell);
    // Stores an edited text, validated and offered to the parent; a refusal
    // puts the text and the modified marks back.
    void storeChecked(CTableCellBase& cell, int row, int col, const QString& text);
    struct PrintJob;
    struct PrintSettings {
        int header = 2, footer = 2, left = 4, right = 4, top = 1, bottom = 1, gap = 1;
    } m_print;
    bool m_printPageWidth = false;
    QString m_printError;
    PrintJob beginPrinting(QSize paper, QSize screenDpi, QSize printerDpi) const;
    void printPage(QPainter& dc, const PrintJob& job, int page) const;
    CCellID m_selectionStart{-1, -1};
    // Rows and columns with a size from index on, in a direction; the last
    // index passed when none is found.
    int nextVisibleRow(int from, int step, int limit) const;
    int nextVisibleColumn(int from, int step, int limit) const;
    int notifyParent(int row, int col, int code) const { return notify(row, col, code); }
    CompareCells m_compare = nullptr;
    bool m_inScrollUpdate = false;
    // Drag and drop.
    bool m_dragAndDrop = false;
    bool m_dropRegistered = false;
    CCellID m_lastDropCell{-1, -1};
    void markDropCell(const CCellID& cell, bool on);
    bool dragDropEvent(QEvent* event);
    // Auto-scroll while selecting, and the sizing line.
    int m_autoScrollTimer = 0;
    QPoint m_lastCursor; // the pointer in viewport pixels, outside too
    void startAutoScroll();
    void stopAutoScroll();
    QWidget* m_sizingLine = nullptr;
    void showSizingLine(QPoint point);
    void hideSizingLine();
};
