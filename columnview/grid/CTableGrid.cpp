// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's model: counts, the cell store, default cells, per-cell access,
// owner-data mode, fonts and colours.
#include "columnview/CTableGrid.h"

#include "columnview/CTableCell.h"

#include <QMessageBox>
#include <QScrollBar>

#include <algorithm>
#include <new>

namespace {

enum DefaultCellIndex { kNormal = 0, kHeadingColumn = 1, kHeadingRow = 2, kCorner = 3 };

void destroyStored(CTableCellBase* cell, bool inBlock)
{
    if (!cell)
        return;
    if (inBlock)
        cell->~CTableCellBase();
    else
        delete cell;
}

} // namespace

bool CTableGrid::Row::inBlock(const CTableCellBase* cell) const
{
    const auto* address = reinterpret_cast<const unsigned char*>(cell);
    for (const auto& [memory, size] : blocks)
        if (address >= memory.get() && address < memory.get() + size)
            return true;
    return false;
}

CTableGrid::CTableGrid(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_cellClass(&CTableCell::kClass)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Borders show their sizing cursor as the mouse passes over them.
    viewport()->setMouseTracking(true);

    m_sysWindowText = sysColour(SysColour::WindowText);
    m_sysWindow = sysColour(SysColour::Window);
    m_sys3DFace = sysColour(SysColour::Face3D);
    m_sys3DShadow = sysColour(SysColour::Shadow3D);

    for (auto& cell : m_defaultCells) {
        cell = std::make_unique<CTableDefaultCell>();
        cell->SetGrid(this);
        cell->SetTextColor(m_sysWindowText);
        cell->SetBackColor(m_sys3DFace);
    }
    m_defaultCells[kNormal]->SetBackColor(m_sysWindow);
    m_gridBackColour = m_sys3DShadow;

    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(true, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(false, action); });

    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CTableGrid::~CTableGrid()
{
    m_listener = nullptr;
    RemoveAllCells();
}

void CTableGrid::reportMemoryError()
{
    QMessageBox::critical(this, QStringLiteral("Column Viewer"), QStringLiteral("Out of memory."));
}

// --- Cells -------------------------------------------------------------------

void CTableGrid::initialiseCell(CTableCellBase* cell, int row, int col)
{
    cell->SetGrid(this);
    cell->SetPosition(row, col);
    std::uint32_t state = cell->GetState();
    if (col < m_fixedCols)
        state |= CELL_FIXED | CELL_FIXED_COLUMN;
    if (row < m_fixedRows)
        state |= CELL_FIXED | CELL_FIXED_ROW;
    cell->SetState(state);
    // The default cell's format is inherited (left unset) rather than
    // copied: a cell then keeps no attributes of its own.
}

CTableCellBase* CTableGrid::MakeCell(int row, int col)
{
    if (!m_cellClass || !m_cellClass->derivesFrom(&CTableCellBase::kClass) || !m_cellClass->create)
        return nullptr;
    CTableCellBase* cell = m_cellClass->create();
    if (!cell)
        return nullptr;
    initialiseCell(cell, row, col);
    return cell;
}

void CTableGrid::growRow(Row& row, int rowIndex, int fromCol, int toCol)
{
    row.cells.resize(static_cast<std::size_t>(toCol), nullptr);
    if (toCol <= fromCol)
        return;
    if (!m_cellClass || !m_cellClass->construct) {
        for (int c = fromCol; c < toCol; ++c)
            row.cells[static_cast<std::size_t>(c)] = MakeCell(rowIndex, c);
        return;
    }
    // One block for the new cells of the row.
    const std::size_t bytes = static_cast<std::size_t>(toCol - fromCol) * kBlockCellSize;
    // new[] of bytes is aligned for any cell (alignof(CTableCell) is at most the new alignment).
    auto memory = std::unique_ptr<unsigned char[]>(new unsigned char[bytes]);
    unsigned char* slot = memory.get();
    for (int c = fromCol; c < toCol; ++c, slot += kBlockCellSize) {
        const CellClass* cellClass = static_cast<std::size_t>(c) < m_columnClasses.size()
                                         && m_columnClasses[static_cast<std::size_t>(c)]
                                         ? m_columnClasses[static_cast<std::size_t>(c)]
                                         : m_cellClass;
        CTableCellBase* cell = cellClass->construct(slot);
        initialiseCell(cell, rowIndex, c);
        row.cells[static_cast<std::size_t>(c)] = cell;
    }
    row.blocks.emplace_back(std::move(memory), bytes);
}

void CTableGrid::destroyCell(Row& row, int col)
{
    CTableCellBase*& cell = row.cells[static_cast<std::size_t>(col)];
    destroyStored(cell, row.inBlock(cell));
    cell = nullptr;
}


void CTableGrid::DropCell(int row, int col)
{
    if (m_ownerData || !IsValidCell(row, col) || static_cast<std::size_t>(row) >= m_store.size())
        return;
    SetCellState(row, col, 0);
    destroyCell(m_store[static_cast<std::size_t>(row)], col);
}

CTableCellBase* CTableGrid::CellAt(int row, int col) const
{
    if (!IsValidCell(row, col))
        return nullptr;
    if (m_ownerData)
        return ownerDataCell(row, col);
    if (static_cast<std::size_t>(row) >= m_store.size())
        return nullptr;
    const Row& r = m_store[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(col) < r.cells.size() ? r.cells[static_cast<std::size_t>(col)] : nullptr;
}

bool CTableGrid::PutCell(int row, int col, CTableCellBase* cell)
{
    if (m_ownerData || !IsValidCell(row, col) || !cell)
        return false;
    cell->SetPosition(row, col);
    m_store[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)] = cell;
    return true;
}

bool CTableGrid::SetColumnCellClass(int col, const CellClass* cellClass)
{
    if (col < 0 || (cellClass && (!cellClass->derivesFrom(&CTableCellBase::kClass) || !cellClass->construct)))
        return false;
    if (static_cast<std::size_t>(col) >= m_columnClasses.size())
        m_columnClasses.resize(static_cast<std::size_t>(col) + 1, nullptr);
    m_columnClasses[static_cast<std::size_t>(col)] = cellClass;
    return true;
}

bool CTableGrid::ChangeCellClass(int row, int col, const CellClass* cellClass)
{
    if (m_ownerData || !IsValidCell(row, col) || !cellClass || !cellClass->derivesFrom(&CTableCellBase::kClass)
        || !cellClass->create)
        return false;
    Row& r = m_store[static_cast<std::size_t>(row)];
    CTableCellBase*& slot = r.cells[static_cast<std::size_t>(col)];
    CTableCellBase* old = slot;
    if (old && r.inBlock(old) && cellClass->construct) {
        const auto* plain = dynamic_cast<const CTableCell*>(old);
        if (plain && plain->IsDefaultFont() && plain->GetTextUtf8().empty() && plain->GetImage() == -1
            && plain->GetData() == 0 && plain->GetTextColor() == CLR_DEFAULT && plain->GetBackColor() == CLR_DEFAULT
            && plain->GetFormat() == (plain->GetDefaultCell() ? plain->GetDefaultCell()->GetFormat() : 0xFFFFFFFFu)
            && plain->GetMargin() == (plain->GetDefaultCell() ? plain->GetDefaultCell()->GetMargin() : 0u)) {
            // A cell with nothing of its own but its state: made again in its
            // slot with that state, as a copy would give it.
            const std::uint32_t state = old->GetState();
            old->~CTableCellBase();
            slot = cellClass->construct(static_cast<void*>(old));
            initialiseCell(slot, row, col);
            slot->SetState(state);
            return true;
        }
        // Made again in its own slot of the row's block: the old cell's
        // attributes pass through a copy on the stack.
        CTableCell kept;
        kept.CopyFrom(*old);
        old->~CTableCellBase();
        slot = cellClass->construct(static_cast<void*>(old));
        slot->CopyFrom(kept);
        slot->SetPosition(row, col);
        return true;
    }
    CTableCellBase* made = cellClass->create();
    if (!made)
        return false;
    if (old)
        made->CopyFrom(*old);
    else
        initialiseCell(made, row, col);
    made->SetPosition(row, col);
    destroyStored(old, r.inBlock(old));
    slot = made;
    return true;
}

bool CTableGrid::SetDefaultCellClass(const CellClass* cellClass)
{
    if (!cellClass || !cellClass->derivesFrom(&CTableCellBase::kClass))
        return false;
    m_cellClass = cellClass;
    return true;
}

CTableDefaultCell* CTableGrid::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    if (fixedRow && fixedCol)
        return m_defaultCells[kCorner].get();
    if (fixedRow)
        return m_defaultCells[kHeadingRow].get();
    if (fixedCol)
        return m_defaultCells[kHeadingColumn].get();
    return m_defaultCells[kNormal].get();
}

QString CTableGrid::GetCellText(int row, int col) const
{
    const CTableCellBase* cell = CellAt(row, col);
    return cell ? cell->GetText() : QString();
}

bool CTableGrid::SetCellText(int row, int col, const QString& text)
{
    if (m_ownerData)
        return false;
    CTableCellBase* cell = CellAt(row, col);
    if (!cell)
        return false;
    cell->SetText(text);
    MarkModified(true, row, col);
    return true;
}

bool CTableGrid::SetCellTextUtf8(int row, int col, std::string_view text)
{
    if (m_ownerData)
        return false;
    CTableCellBase* cell = CellAt(row, col);
    if (!cell)
        return false;
    cell->SetTextUtf8(text);
    MarkModified(true, row, col);
    return true;
}

std::uint32_t CTableGrid::GetCellState(int row, int col) const
{
    const CTableCellBase* cell = CellAt(row, col);
    if (!cell)
        return 0;
    // The selected mark is the grid's: a cell carries it only while drawn.
    const std::uint32_t state = cell->GetState() & ~CELL_SELECTED;
    return m_selected.contains(row, col) ? state | CELL_SELECTED : state;
}

bool CTableGrid::SetCellState(int row, int col, std::uint32_t state)
{
    if (!IsValidCell(row, col))
        return false;
    const bool selected = CellIsSelected(row, col);
    if (selected != static_cast<bool>(state & CELL_SELECTED) && (selected || (state & CELL_SELECTED)))
        m_selected.set(CCellArea(row, col, row, col), state & CELL_SELECTED);
    if (!m_ownerData) {
        CTableCellBase* cell = CellAt(row, col);
        if (!cell)
            return false;
        cell->SetState(state & ~CELL_SELECTED);
    }
    return true;
}

bool CTableGrid::ApplyItem(const GRID_ITEM* item)
{
    if (!item || m_ownerData)
        return false;
    CTableCellBase* cell = CellAt(item->row, item->col);
    if (!cell)
        return false;
    MarkModified(true, item->row, item->col);
    if (item->mask & ITEM_TEXT)
        cell->SetText(item->text);
    if (item->mask & ITEM_PARAM)
        cell->SetData(item->param);
    if (item->mask & ITEM_IMAGE)
        cell->SetImage(item->image);
    if (item->mask & ITEM_STATE)
        SetCellState(item->row, item->col, item->state);
    if (item->mask & ITEM_FORMAT)
        cell->SetFormat(item->format);
    if (item->mask & ITEM_BACK_COLOUR)
        cell->SetBackColor(item->backColour);
    if (item->mask & ITEM_TEXT_COLOUR)
        cell->SetTextColor(item->textColour);
    if (item->mask & ITEM_FONT)
        cell->SetFont(&item->font);
    if (item->mask & ITEM_MARGIN)
        cell->SetMargin(item->margin);
    return true;
}

bool CTableGrid::SetCellBackColour(int row, int col, COLORREF colour)
{
    CTableCellBase* cell = m_ownerData ? nullptr : CellAt(row, col);
    if (!cell)
        return false;
    cell->SetBackColor(colour);
    return true;
}

bool CTableGrid::SetCellTextColour(int row, int col, COLORREF colour)
{
    CTableCellBase* cell = m_ownerData ? nullptr : CellAt(row, col);
    if (!cell)
        return false;
    cell->SetTextColor(colour);
    return true;
}

bool CTableGrid::SetCellFont(int row, int col, const CellFont* font)
{
    CTableCellBase* cell = m_ownerData ? nullptr : CellAt(row, col);
    if (!cell)
        return false;
    cell->SetFont(font);
    return true;
}

bool CTableGrid::IsCellBeingEdited(int row, int col) const
{
    const CTableCellBase* cell = CellAt(row, col);
    return cell && cell->IsEditing();
}

QSize CTableGrid::MeasureCellText(int row, int col, const QString& text) const
{
    const CTableCellBase* cell = CellAt(row, col);
    return cell ? cell->GetTextExtent(&text, nullptr) : QSize(0, 0);
}

bool CTableGrid::IsValidArea(const CCellArea& area) const
{
    return area.IsValid() && area.maxRow < m_rows && area.maxCol < m_cols;
}

bool CTableGrid::CanEditCell(int row, int col) const
{
    return m_editable && IsValidCell(row, col) && !(GetCellState(row, col) & CELL_READ_ONLY);
}

void CTableGrid::MarkModified(bool on, int row, int col)
{
    if (col < 0 || col == m_sortColumn)
        m_sortColumn = -1;
    if (IsValidCell(row, col) && CellAt(row, col) && !m_ownerData) {
        CTableCellBase* cell = CellAt(row, col);
        if (on) {
            cell->SetState(cell->GetState() | CELL_MODIFIED);
            m_modified = true;
        } else {
            cell->SetState(cell->GetState() & ~CELL_MODIFIED);
        }
    } else {
        m_modified = on;
    }
    if (!m_modified && !m_ownerData) {
        for (Row& r : m_store)
            for (CTableCellBase* cell : r.cells)
                if (cell)
                    cell->SetState(cell->GetState() & ~CELL_MODIFIED);
    }
}

// --- Counts ------------------------------------------------------------------

bool CTableGrid::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    if (rows == m_rows)
        return true;
    m_firstScrolled = CCellID(-1, -1);
    if (rows < m_fixedRows)
        m_fixedRows = rows;
    if (m_focus.row >= rows)
        MoveFocusTo(-1, -1);
    bool ok = true;
    if (rows < m_rows) {
        m_selected.clip(rows, m_cols);
        m_previousSelected.clip(rows, m_cols);
        if (!m_ownerData) {
            for (int r = rows; r < m_rows; ++r) {
                Row& row = m_store[static_cast<std::size_t>(r)];
                for (int c = 0; c < static_cast<int>(row.cells.size()); ++c)
                    destroyCell(row, c);
            }
            m_store.resize(static_cast<std::size_t>(rows));
        }
        m_rows = rows;
        m_heights.resize(rows, 0);
    } else {
        const std::uint32_t height = static_cast<std::uint32_t>(m_defaultCells[kNormal]->GetHeight());
        if (m_ownerData) {
            m_heights.resize(rows, height);
            m_rows = rows;
        } else {
            try {
                m_store.reserve(static_cast<std::size_t>(rows));
                std::vector<std::uint32_t> heights;
                heights.reserve(static_cast<std::size_t>(rows));
                for (int r = 0; r < m_rows; ++r)
                    heights.push_back(static_cast<std::uint32_t>(m_heights.at(r)));
                while (m_rows < rows) {
                    m_store.emplace_back();
                    growRow(m_store.back(), m_rows, 0, m_cols);
                    heights.push_back(height);
                    ++m_rows;
                }
                m_heights.assign(std::move(heights));
            } catch (const std::bad_alloc&) {
                // Only completed rows count.
                if (m_store.size() > static_cast<std::size_t>(m_rows))
                    m_store.resize(static_cast<std::size_t>(m_rows));
                m_heights.resize(m_rows, height);
                reportMemoryError();
                ok = false;
            }
        }
    }
    MarkModified(true);
    UpdateScrollBars();
    RedrawAll();
    return ok;
}

bool CTableGrid::SetColumnCount(int cols)
{
    if (cols < 0)
        return false;
    if (cols == m_cols)
        return true;
    m_firstScrolled = CCellID(-1, -1);
    if (cols < m_fixedCols)
        m_fixedCols = cols;
    if (m_focus.col >= cols)
        MoveFocusTo(-1, -1);
    bool ok = true;
    const int old = m_cols;
    if (cols < old) {
        m_selected.clip(m_rows, cols);
        m_previousSelected.clip(m_rows, cols);
    }
    if (!m_ownerData && cols < old) {
        for (int r = 0; r < static_cast<int>(m_store.size()); ++r)
            for (int c = cols; c < old; ++c)
                destroyCell(m_store[static_cast<std::size_t>(r)], c);
    }
    const std::uint32_t width = static_cast<std::uint32_t>(m_defaultCells[kHeadingColumn]->GetWidth());
    int completed = old;
    try {
        if (!m_ownerData) {
            // The new columns go in every row; cols counts them only when
            // every row has them.
            m_cols = cols;
            for (int r = 0; r < static_cast<int>(m_store.size()); ++r) {
                Row& row = m_store[static_cast<std::size_t>(r)];
                if (cols < old)
                    row.cells.resize(static_cast<std::size_t>(cols));
                else
                    growRow(row, r, old, cols);
            }
        }
        completed = cols;
        m_widths.resize(cols, width);
    } catch (const std::bad_alloc&) {
        // Consistent again: every row cut back to the columns all rows have.
        for (int r = 0; r < static_cast<int>(m_store.size()); ++r) {
            Row& row = m_store[static_cast<std::size_t>(r)];
            for (int c = old; c < static_cast<int>(row.cells.size()); ++c)
                destroyCell(row, c);
            row.cells.resize(static_cast<std::size_t>(old));
        }
        completed = old;
        m_widths.resize(old, width);
        reportMemoryError();
        ok = false;
    }
    m_cols = completed;
    MarkModified(true);
    UpdateScrollBars();
    RedrawAll();
    return ok;
}

bool CTableGrid::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    if (fixedRows == m_fixedRows)
        return true;
    ClearSelection();
    m_firstScrolled = CCellID(-1, -1);
    if (fixedRows > m_rows && !SetRowCount(fixedRows))
        return false;
    if (m_focus.row < fixedRows)
        MoveFocusTo(-1, -1);
    if (!m_ownerData) {
        if (fixedRows > m_fixedRows) {
            for (int r = m_fixedRows; r < fixedRows; ++r)
                for (int c = 0; c < m_cols; ++c)
                    if (CTableCellBase* cell = CellAt(r, c)) {
                        cell->SetState(cell->GetState() | CELL_FIXED | CELL_FIXED_ROW);
                        cell->SetBackColor(CLR_DEFAULT);
                        cell->SetTextColor(CLR_DEFAULT);
                    }
        } else {
            for (int r = fixedRows; r < m_fixedRows; ++r)
                for (int c = 0; c < m_cols; ++c)
                    if (CTableCellBase* cell = CellAt(r, c)) {
                        if (c < m_fixedCols) {
                            cell->SetState(cell->GetState() & ~CELL_FIXED_ROW);
                        } else {
                            cell->SetState(cell->GetState() & ~(CELL_FIXED | CELL_FIXED_ROW));
                            cell->SetBackColor(CLR_DEFAULT);
                            cell->SetTextColor(CLR_DEFAULT);
                        }
                    }
        }
    }
    m_fixedRows = fixedRows;
    RedrawAll();
    return true;
}

bool CTableGrid::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0)
        return false;
    if (fixedCols == m_fixedCols)
        return true;
    if (fixedCols > m_cols && !SetColumnCount(fixedCols))
        return false;
    if (m_focus.col < fixedCols)
        MoveFocusTo(-1, -1);
    ClearSelection();
    m_firstScrolled = CCellID(-1, -1);
    if (!m_ownerData) {
        if (fixedCols > m_fixedCols) {
            for (int r = 0; r < m_rows; ++r)
                for (int c = m_fixedCols; c < fixedCols; ++c)
                    if (CTableCellBase* cell = CellAt(r, c)) {
                        cell->SetState(cell->GetState() | CELL_FIXED | CELL_FIXED_COLUMN);
                        cell->SetBackColor(CLR_DEFAULT);
                        cell->SetTextColor(CLR_DEFAULT);
                    }
        } else {
            for (int r = 0; r < m_rows; ++r)
                for (int c = fixedCols; c < m_fixedCols; ++c)
                    if (CTableCellBase* cell = CellAt(r, c)) {
                        if (r < m_fixedRows) {
                            cell->SetState(cell->GetState() & ~CELL_FIXED_COLUMN);
                        } else {
                            cell->SetState(cell->GetState() & ~(CELL_FIXED | CELL_FIXED_COLUMN));
                            cell->SetBackColor(CLR_DEFAULT);
                            cell->SetTextColor(CLR_DEFAULT);
                        }
                    }
        }
    }
    m_fixedCols = fixedCols;
    RedrawAll();
    return true;
}

int CTableGrid::InsertRow(const QString* heading, int row)
{
    if (row >= 0 && (row < m_fixedRows || row >= m_rows))
        return -1;
    const int index = row < 0 ? m_rows : row;
    m_firstScrolled = CCellID(-1, -1);
    ClearSelection();
    if (m_cols == 0)
        SetColumnCount(1);
    try {
        m_heights.insert(index, 0);
        if (!m_ownerData)
            m_store.emplace(m_store.begin() + index);
    } catch (const std::bad_alloc&) {
        reportMemoryError();
        return -1;
    }
    ++m_rows;
    if (!m_ownerData) {
        growRow(m_store[static_cast<std::size_t>(index)], index, 0, m_cols);
        // The rows after it move down one.
        for (int r = index + 1; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                if (CTableCellBase* cell = CellAt(r, c))
                    cell->SetPosition(r, c);
    }
    const QString text = heading ? *heading : QString();
    SetCellText(index, 0, text);
    const int height = !text.isEmpty() ? MeasureCellText(index, 0, text).height()
                                       : m_defaultCells[kHeadingRow]->GetHeight();
    m_heights.set(index, static_cast<std::uint32_t>(std::max(0, height)));
    UpdateScrollBars();
    MarkModified(true);
    return index;
}

bool CTableGrid::DeleteRow(int row)
{
    if (row < 0 || row >= m_rows)
        return false;
    ClearSelection();
    if (!m_ownerData) {
        if (static_cast<std::size_t>(row) >= m_store.size())
            return false;
        Row& r = m_store[static_cast<std::size_t>(row)];
        for (int c = 0; c < static_cast<int>(r.cells.size()); ++c)
            DropCell(row, c);
        m_store.erase(m_store.begin() + row);
    }
    m_heights.erase(row);
    --m_rows;
    if (row < m_fixedRows)
        --m_fixedRows;
    m_firstScrolled = CCellID(-1, -1);
    UpdateScrollBars();
    MarkModified(true);
    return true;
}

bool CTableGrid::RemoveAllCells()
{
    ClearSelection();
    m_heights.clear();
    m_widths.clear();
    for (int r = 0; r < static_cast<int>(m_store.size()); ++r) {
        Row& row = m_store[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.cells.size()); ++c)
            destroyCell(row, c);
    }
    m_store.clear();
    m_selected.clear();
    m_previousSelected.clear();
    m_focus = CCellID(-1, -1);
    m_rows = m_cols = m_fixedRows = m_fixedCols = 0;
    m_firstScrolled = CCellID(-1, -1);
    UpdateScrollBars();
    MarkModified(true);
    return true;
}

int CTableGrid::GetRowHeight(int row) const
{
    return row >= 0 && row < m_heights.count() ? m_heights.at(row) : -1;
}

int CTableGrid::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_widths.count() ? m_widths.at(col) : -1;
}

bool CTableGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows || height < 0)
        return false;
    m_heights.set(row, static_cast<std::uint32_t>(height));
    UpdateScrollBars();
    return true;
}

bool CTableGrid::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_cols || width < 0)
        return false;
    m_widths.set(col, static_cast<std::uint32_t>(width));
    UpdateScrollBars();
    return true;
}

int CTableGrid::GetFixedRowsHeight() const
{
    return static_cast<int>(m_heights.before(m_fixedRows));
}

int CTableGrid::GetFixedColumnsWidth() const
{
    return static_cast<int>(m_widths.before(m_fixedCols));
}

void CTableGrid::SetGridLineMode(int mode)
{
    m_gridLines = mode;
    RedrawAll();
}

// --- Owner data --------------------------------------------------------------

void CTableGrid::SetOwnerDataMode(bool on)
{
    RemoveAllCells();
    m_ownerData = on;
    if (on) {
        m_editable = false;
        m_autosizeScope = AUTOSIZE_HEADINGS;
    }
}

void CTableGrid::SetDisplayCallback(DisplayCallback callback, void* argument)
{
    m_displayCallback = callback;
    m_displayArgument = argument;
}

std::uint32_t CTableGrid::displayState(int row, int col) const
{
    std::uint32_t state = 0;
    if (m_selectionEnabled && m_selected.contains(row, col))
        state |= CELL_SELECTED;
    if (row < m_fixedRows)
        state |= CELL_FIXED | CELL_FIXED_ROW;
    if (col < m_fixedCols)
        state |= CELL_FIXED | CELL_FIXED_COLUMN;
    if (m_focus == CCellID(row, col))
        state |= CELL_FOCUSED;
    return state;
}

CTableCellBase* CTableGrid::ownerDataCell(int row, int col) const
{
    // One request record and one answer cell per grid: a caller uses the cell
    // before asking for the next.
    const CTableDefaultCell* def = GetDefaultCell(row < m_fixedRows, col < m_fixedCols);
    GRID_DISPLAY_REQUEST request;
    request.code = GRID_GET_DISPLAY_INFO;
    request.controlId = m_controlId;
    GRID_ITEM& item = request.item;
    item.row = row;
    item.col = col;
    item.mask = 0xFFFFFFFFu;
    item.format = def->GetFormat();
    item.image = def->GetImage();
    item.backColour = def->GetBackColor();
    item.textColour = def->GetTextColor();
    item.param = def->GetData();
    if (def->GetFont())
        item.font = *def->GetFont();
    item.margin = def->GetMargin();
    item.state = displayState(row, col);
    if (m_displayCallback)
        m_displayCallback(&request, m_displayArgument);
    else if (m_listener)
        m_listener->onGridDisplayRequest(const_cast<CTableGrid&>(*this), request);
    if (!m_ownerDataCell)
        m_ownerDataCell = std::make_unique<CTableCell>();
    CTableCell& cell = *m_ownerDataCell;
    cell.SetGrid(const_cast<CTableGrid*>(this));
    cell.SetState(item.state);
    cell.SetFormat(item.format);
    cell.SetImage(item.image);
    cell.SetBackColor(item.backColour);
    cell.SetTextColor(item.textColour);
    cell.SetData(item.param);
    cell.SetFont(&item.font);
    cell.SetMargin(item.margin);
    cell.SetText(item.text);
    return &cell;
}

int CTableGrid::notify(int row, int col, int code) const
{
    return m_listener ? m_listener->onGridNotify(const_cast<CTableGrid&>(*this), code, row, col) : 0;
}

void CTableGrid::sendCacheHint(const CCellArea& area) const
{
    if (m_listener)
        m_listener->onGridCacheHint(const_cast<CTableGrid&>(*this), area);
}

// --- Fonts and colours -------------------------------------------------------

void CTableGrid::SetGridFont(const CellFont& font)
{
    setFont(font.font);
    for (auto& cell : m_defaultCells)
        cell->SetFont(&font);
    RedrawAll();
}

void CTableGrid::OnSysColorChange()
{
    const COLORREF windowText = sysColour(SysColour::WindowText);
    const COLORREF window = sysColour(SysColour::Window);
    const COLORREF shadow = sysColour(SysColour::Shadow3D);
    for (auto& cell : m_defaultCells) {
        if (cell->GetTextColor() == m_sysWindowText)
            cell->SetTextColor(windowText);
        if (cell->GetBackColor() == m_sysWindow)
            cell->SetBackColor(window);
    }
    if (m_gridBackColour == m_sys3DShadow)
        m_gridBackColour = shadow;
    m_sysWindowText = windowText;
    m_sysWindow = window;
    m_sys3DFace = sysColour(SysColour::Face3D);
    m_sys3DShadow = shadow;
}
