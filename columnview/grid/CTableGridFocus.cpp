// SPDX-License-Identifier: GPL-3.0-or-later
// The focus cell, the selected cells, the end of an in-place edit and the
// sort column's mark: what the model, geometry and painting rely on.
#include "columnview/CTableGrid.h"

#include <QApplication>

#include <algorithm>

// Moves the focus and its CELL_FOCUSED bit, and returns the cell that had it before. A target
// among the fixed cells is pushed to the first scrolling one: with 2 fixed rows, row 0 becomes 2.
// Negative values stay, so -1, -1 takes the focus away.
CCellID CTableGrid::MoveFocusTo(CCellID cell)
{
    if (cell == m_focus)
        return m_focus;
    const CCellID previous = m_focus;
    if (cell.row >= 0 && cell.row < m_fixedRows)
        cell.row = m_fixedRows;
    if (cell.col >= 0 && cell.col < m_fixedCols)
        cell.col = m_fixedCols;
    m_focus = cell;
    // The old cell may be no cell at all, or may lie in a row or column that is gone, so it is
    // checked before its state is touched.
    if (IsValidCell(previous)) {
        SetCellState(previous.row, previous.col, GetCellState(previous.row, previous.col) & ~CELL_FOCUSED);
        InvalidateCell(previous.row, previous.col);
        repaintFocusHeadings(previous, m_focus);
    }
    if (IsValidCell(m_focus)) {
        SetCellState(m_focus.row, m_focus.col, GetCellState(m_focus.row, m_focus.col) | CELL_FOCUSED);
        InvalidateCell(m_focus.row, m_focus.col);
        repaintFocusHeadings(m_focus, previous);
    }
    return previous;
}

// Called once for the old cell and once for the new one, and repaints only headings on an axis
// that changed: a move from (3,2) to (3,5) repaints the headings of columns 2 and 5 but none of
// row 3.
void CTableGrid::repaintFocusHeadings(const CCellID& cell, const CCellID& other)
{
    if (!m_trackFocusHeadings)
        return;
    if (cell.col != other.col)
        for (int r = 0; r < m_fixedRows; ++r)
            InvalidateCell(r, cell.col);
    if (cell.row != other.row)
        for (int c = 0; c < m_fixedCols; ++c)
            InvalidateCell(cell.row, c);
}

bool CTableGrid::CellIsSelected(int row, int col) const
{
    return m_selectionEnabled && m_selected.contains(row, col);
}

int CTableGrid::GetSelectedCount() const
{
    // The 64-bit count is capped, not cut off: 50000 by 50000 selected cells would not fit in an
    // int.
    return static_cast<int>(std::min<std::int64_t>(m_selected.count(), INT32_MAX));
}

void CTableGrid::invalidateArea(const CCellArea& area)
{
    if (!m_drawingAllowed || !area.IsValid())
        return;
    // The part of the area in view, fixed cells included, as one rectangle.
    const CCellArea visible = VisibleScrolledArea();
    auto clampTo = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return std::max(lo, std::min(v, hi)); };
    CCellArea part(area.minRow, area.minCol, area.maxRow, area.maxCol);
    // An area that starts among the fixed rows keeps its full row range. Others are cut to the
    // view: with rows 10 to 30 visible, rows 5 to 12 become 10 to 12, and rows 31 to 40 need no
    // repaint.
    if (area.minRow >= m_fixedRows) {
        if (area.maxRow < visible.minRow || area.minRow > visible.maxRow)
            return;
        part.minRow = clampTo(area.minRow, visible.minRow, visible.maxRow);
        part.maxRow = clampTo(area.maxRow, visible.minRow, visible.maxRow);
    }
    if (area.minCol >= m_fixedCols) {
        if (area.maxCol < visible.minCol || area.minCol > visible.maxCol)
            return;
        part.minCol = clampTo(area.minCol, visible.minCol, visible.maxCol);
        part.maxCol = clampTo(area.maxCol, visible.minCol, visible.maxCol);
    }
    if (part.minRow == part.maxRow && part.minCol == part.maxCol) {
        InvalidateCell(part.minRow, part.minCol);
        return;
    }
    GridRect first;
    GridRect last;
    if (!CellRect(part.minRow, part.minCol, &first) || !CellRect(part.maxRow, part.maxCol, &last))
        return;
    invalidate(QRect(QPoint(first.left, first.top), QPoint(last.right + 1, last.bottom + 1)));
}

// With select true the area replaces the selection, joined by the areas in m_previousSelected;
// with false it is only taken out of the selection.
void CTableGrid::SelectArea(CCellArea area, bool, bool select)
{
    if (!m_selectionEnabled)
        return;
    auto raise = [](std::int32_t& v, int fixed) {
        // Negative values are left alone, because a negative minRow below means select nothing.
        if (v >= 0 && v < fixed)
            v = fixed;
    };
    raise(area.minRow, m_fixedRows);
    raise(area.maxRow, m_fixedRows);
    raise(area.minCol, m_fixedCols);
    raise(area.maxCol, m_fixedCols);
    if (select) {
        // Every earlier selected cell is unselected and repainted; cells of
        // rows or columns that are gone are dropped.
        m_selected.clip(m_rows, m_cols);
        for (const CCellArea& old : m_selected.areas())
            invalidateArea(old);
        m_selected.clear();
        if (area.minRow < 0)
            return;
        if (area.minCol >= 0 && area.maxRow >= 0 && area.maxCol >= 0) {
            // The kept areas may date from before rows or columns were removed, so they are
            // clipped before being merged.
            m_previousSelected.clip(m_rows, m_cols);
            m_selected.merge(m_previousSelected);
            for (const CCellArea& kept : m_previousSelected.areas())
                invalidateArea(kept);
        }
    }
    if (IsValidArea(area)) {
        m_selected.set(area, select);
        invalidateArea(area);
    }
}

void CTableGrid::ClearSelection()
{
    // Emptied first, or a later SelectArea would bring the kept areas back.
    m_previousSelected.clear();
    SelectArea(CCellArea(), false, true);
    MoveFocusTo(-1, -1);
}

// Reaches the edit through the focus cell alone, so it must be called before the focus moves
// elsewhere.
void CTableGrid::StopEditing()
{
    if (!IsValidCell(m_focus))
        return;
    // A compact cell is never being edited: it stays compact.
    const Row* r = rowOf(m_focus.row, m_focus.col);
    CTableCellBase* cell = m_ownerData ? CellAt(m_focus.row, m_focus.col) : (r ? r->object(m_focus.col) : nullptr);
    if (cell)
        cell->EndEdit();
}

// Sets only the mark and sorts nothing; -1 means no sorted column. Both the old and the new
// heading in row 0 are repainted.
void CTableGrid::SetSortedColumn(int col)
{
    if (m_sortColumn >= 0)
        InvalidateCell(0, m_sortColumn);
    m_sortColumn = col;
    if (m_sortColumn >= 0)
        InvalidateCell(0, m_sortColumn);
}
