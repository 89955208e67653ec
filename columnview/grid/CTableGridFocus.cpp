// SPDX-License-Identifier: GPL-3.0-or-later
// The focus cell, the selected cells, the end of an in-place edit and the
// sort column's mark: what the model, geometry and painting rely on.
#include "columnview/CTableGrid.h"

#include <QApplication>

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
    if (!m_selectionEnabled)
        return false;
    if (m_ownerData)
        return m_selected.count(selectionKey(row, col)) != 0;
    return GetCellState(row, col) & CELL_SELECTED;
}

void CTableGrid::SelectArea(CCellArea area, bool, bool select)
{
    if (!m_selectionEnabled)
        return;
    auto raise = [](std::int32_t& v, int fixed) {
        if (v >= 0 && v < fixed)
            v = fixed;
    };
    raise(area.minRow, m_fixedRows);
    raise(area.maxRow, m_fixedRows);
    raise(area.minCol, m_fixedCols);
    raise(area.maxCol, m_fixedCols);
    if (select) {
        const auto entries = m_selected;
        for (const auto& [key, cell] : entries) {
            if (!IsValidCell(cell)) {
                m_selected.erase(key);
                continue;
            }
            SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) & ~CELL_SELECTED);
            if (!area.InRange(cell))
                InvalidateCell(cell.row, cell.col);
        }
        if (area.minRow < 0)
            return;
        if (area.minCol >= 0 && area.maxRow >= 0 && area.maxCol >= 0)
            for (const auto& [key, cell] : m_previousSelected)
                if (IsValidCell(cell)) {
                    SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | CELL_SELECTED);
                    InvalidateCell(cell.row, cell.col);
                }
    }
    if (IsValidArea(area)) {
        for (int r = area.minRow; r <= area.maxRow; ++r)
            for (int c = area.minCol; c <= area.maxCol; ++c)
                if (CellIsSelected(r, c) != select) {
                    const std::uint32_t state = GetCellState(r, c);
                    SetCellState(r, c, select ? state | CELL_SELECTED : state & ~CELL_SELECTED);
                    InvalidateCell(r, c);
                }
    }
}

void CTableGrid::ClearSelection()
{
    m_previousSelected.clear();
    SelectArea(CCellArea(), false, true);
    MoveFocusTo(-1, -1);
}

void CTableGrid::StopEditing()
{
    if (CTableCellBase* cell = IsValidCell(m_focus) ? CellAt(m_focus.row, m_focus.col) : nullptr)
        cell->EndEdit();
}

void CTableGrid::onInPlaceEditEnd(GRID_DISPLAY_REQUEST& request)
{
    const int row = request.item.row;
    const int col = request.item.col;
    CTableCellBase* cell = CellAt(row, col);
    if (!cell)
        return;
    if (cell->GetText() != request.item.text && cell->ValidateEdit(request.item.text)) {
        const QString before = cell->GetText();
        SetCellText(row, col, request.item.text);
        if (m_listener && m_listener->onGridDisplayRequest(*this, request) < 0)
            SetCellText(row, col, before);
    }
    cell->OnEndEdit();
    InvalidateCell(row, col);
}

void CTableGrid::SetSortedColumn(int col)
{
    if (m_sortColumn >= 0)
        InvalidateCell(0, m_sortColumn);
    m_sortColumn = col;
    if (m_sortColumn >= 0)
        InvalidateCell(0, m_sortColumn);
}
