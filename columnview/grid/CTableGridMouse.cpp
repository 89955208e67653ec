// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse over the grid: selecting cells, rows and columns, starting an
// edit on the focus cell's text, and sizing rows and columns at their borders.
#include "columnview/CTableGrid.h"

#include <QMouseEvent>

namespace {
// Runs the mouse as a state machine kept in m_mouseState. Moving without a button finds the
// borders, a press chooses between selecting, sizing and a possible edit, moves with the button
// down carry that on, and the release finishes it and returns to IDLE. The press leaves its cell
// in m_clickDown and the selection's anchor in m_selectionStart for the later events. Sizing
// changes nothing until the release, and a press on the focus cell's text becomes an edit or a
// drag depending on whether the mouse moves first.
constexpr int kCaptureRange = 3;
} // namespace

// Selects from the anchor to the given cell in the way m_mouseState says, so the state must be set
// before the call. In the other states nothing is selected.
void CTableGrid::ExtendSelection(CCellID cell)
{
    if (!m_selectionEnabled || !IsValidCell(cell))
        return;
    const CCellID start = IsValidCell(m_selectionStart) ? m_selectionStart : cell;
    switch (m_mouseState) {
    case SELECTING_ALL:
        SelectAll();
        break;
    case SELECTING_COLUMNS:
        // The row of the cell does not matter here, so the mouse may wander off the heading; only
        // fixed columns are ignored. The rows mode below does the same with the axes swapped.
        if (cell.col >= m_fixedCols)
            SelectArea(CCellArea(m_fixedRows, std::min(start.col, cell.col), m_rows - 1, std::max(start.col, cell.col)));
        break;
    case SELECTING_ROWS:
        if (cell.row >= m_fixedRows)
            SelectArea(CCellArea(std::min(start.row, cell.row), m_fixedCols, std::max(start.row, cell.row), m_cols - 1));
        break;
    case SELECTING_CELLS:
        // Both corners are sorted, so dragging up or left works too: anchor (4,5) and cell (2,7)
        // give rows 2 to 4 and columns 5 to 7.
        if (cell.row >= m_fixedRows && cell.col >= m_fixedCols)
            SelectArea(CCellArea(std::min(start.row, cell.row), std::min(start.col, cell.col),
                                 std::max(start.row, cell.row), std::max(start.col, cell.col)));
        break;
    default:
        break;
    }
}

// Tests both edges of the heading cell under the point. For a column starting at x 100 with width
// 80, the points 100 to 102 and 178 to 179 count. Column 0 has no start edge to grab, since no
// column lies before it.
bool CTableGrid::OverColumnDivider(QPoint point) const
{
    if (point.y() >= GetFixedRowsHeight())
        return false;
    const CCellID cell = CellAtPoint(point);
    QPoint origin;
    if (!IsValidCell(cell) || !CellOrigin(cell.row, cell.col, &origin))
        return false;
    return (point.x() - origin.x() < kCaptureRange && cell.col != 0)
           || (origin.x() + GetColumnWidth(cell.col) - point.x() < kCaptureRange);
}

bool CTableGrid::OverRowDivider(QPoint point) const
{
    if (point.x() >= GetFixedColumnsWidth())
        return false;
    const CCellID cell = CellAtPoint(point);
    QPoint origin;
    if (!IsValidCell(cell) || !CellOrigin(cell.row, cell.col, &origin))
        return false;
    return (point.y() - origin.y() < kCaptureRange && cell.row != 0)
           || (origin.y() + GetRowHeight(cell.row) - point.y() < kCaptureRange);
}

bool CTableGrid::viewportMousePress(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        const CCellID cell = CellAtPoint(point);
        StopEditing();
        if (IsValidCell(cell)) {
            MoveFocusTo(-1, -1);
            // A heading cell cannot take the focus, so the nearest scrolled cell gets it, while
            // the notification names the cell really clicked: with one fixed row, a right click on
            // (0,3) focuses (1,3).
            MoveFocusTo(std::max(cell.row, m_fixedRows), std::max(cell.col, m_fixedCols));
            notify(cell.row, cell.col, NM_RCLICK);
        } else {
            notify(-1, -1, NM_RCLICK);
        }
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return true;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    setFocus(Qt::MouseFocusReason);
    m_clickDownPoint = point;
    m_leftDown = true;
    m_clickDown = CellAtPoint(point);
    if (!IsValidCell(m_clickDown))
        return true;
    // A plain press sets a new anchor; Shift keeps the old one, or takes the focus cell if there
    // is none. This must come before MoveFocusTo below, while m_focus is still the former cell.
    if (!shift)
        m_selectionStart = m_clickDown;
    else if (!IsValidCell(m_selectionStart))
        m_selectionStart = m_focus;
    StopEditing();
    CTableCellBase* cell = CellAt(m_clickDown.row, m_clickDown.col);
    GridRect rect;
    bool inText = false;
    if (cell && CellRect(m_clickDown.row, m_clickDown.col, &rect)) {
        cell->OnButtonDown(PointInCell(m_clickDown.row, m_clickDown.col, point));
        // GetTextRect replaces the cell's rectangle by that of its text, so a press beside the
        // text selects and does not edit.
        cell->GetTextRect(rect);
        inText = point.x() >= rect.left && point.x() <= rect.right && point.y() >= rect.top && point.y() <= rect.bottom;
    }
    // The first click gives a cell the focus, and a later one on its text may edit it. Whether it
    // does is settled by the next event: a release opens the editor, a move turns it into a drag.
    if (m_clickDown == m_focus && !ctrl && inText && CanEditCell(m_clickDown.row, m_clickDown.col)) {
        m_mouseState = EDIT_PENDING;
        return true;
    }
    if (CellIsSelected(m_clickDown.row, m_clickDown.col)) {
        MoveFocusTo(m_clickDown);
        // Ctrl on a selected cell treats that cell, or with Shift the area from the anchor, and
        // ends here without entering a selecting state. Without Ctrl the press goes on and starts
        // a new selection.
        if (ctrl) {
            const CCellID start = shift ? m_selectionStart : m_clickDown;
            SelectArea(CCellArea(std::min(start.row, m_clickDown.row), std::min(start.col, m_clickDown.col),
                                 std::max(start.row, m_clickDown.row), std::max(start.col, m_clickDown.col)),
                       true, false);
            m_lastMouse = point;
            return true;
        }
    } else if (m_mouseState != AT_COLUMN_BORDER && m_mouseState != AT_ROW_BORDER) {
        // A press on a heading takes the focus away from the cells. At a border the focus stays,
        // since the press is going to size something.
        MoveFocusTo(m_clickDown.row >= m_fixedRows && m_clickDown.col >= m_fixedCols ? m_clickDown : CCellID(-1, -1));
    }
    // Covers a press that no move announced, where the border has not yet been noticed.
    if (m_mouseState == IDLE) {
        if (m_columnsResizable && OverColumnDivider(point))
            m_mouseState = AT_COLUMN_BORDER;
        else if (m_rowsResizable && OverRowDivider(point))
            m_mouseState = AT_ROW_BORDER;
    }
    if (m_mouseState == AT_COLUMN_BORDER || m_mouseState == AT_ROW_BORDER) {
        const bool columns = m_mouseState == AT_COLUMN_BORDER;
        int index = columns ? m_clickDown.col : m_clickDown.row;
        QPoint origin;
        if (!CellOrigin(columns ? 0 : index, columns ? index : 0, &origin)) {
            m_mouseState = IDLE;
            return true;
        }
        // With column 4 starting at x 300 and 80 wide, a press at 301 has offset 1 and sizes
        // column 3, while one at 378 has offset 78 and sizes column 4.
        const int offset = columns ? point.x() - origin.x() : point.y() - origin.y();
        // At the start edge of a cell the one before it is sized.
        if (offset < kCaptureRange && index > 0)
            --index;
        m_resizing = index;
        m_mouseState = columns ? SIZING_COLUMN : SIZING_ROW;
        showSizingLine(point);
        m_lastMouse = point;
        return true;
    }
    notify(m_clickDown.row, m_clickDown.col, GRID_SELECTION_CHANGING);
    m_previousSelected.clear();
    // With Ctrl the present selection is put aside before the new area is selected; without it the
    // set stays empty.
    if (ctrl)
        m_previousSelected = m_selected;
    // The row is tested first, so a corner cell that is both a row and a column heading counts as
    // a column heading.
    if (m_clickDown.row < m_fixedRows)
        OnColumnHeadingClick(m_clickDown);
    else if (m_clickDown.col < m_fixedCols)
        OnRowHeadingClick(m_clickDown);
    else {
        m_mouseState = m_wholeRow ? SELECTING_ROWS : SELECTING_CELLS;
        ExtendSelection(m_clickDown);
        m_lastCursor = point;
        startAutoScroll();
    }
    m_lastMouse = point;
    return true;
}

void CTableGrid::viewportMouseMove(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const bool down = event->buttons() & Qt::LeftButton;
    m_lastCursor = point;
    if (!viewport()->rect().contains(point) && m_mouseState != DRAGGING)
        return;
    // With the button up, a state left from an earlier press also ends here, as IDLE or as one of
    // the border states.
    if (!down || m_mouseState == IDLE || m_mouseState == AT_COLUMN_BORDER || m_mouseState == AT_ROW_BORDER) {
        if (m_columnsResizable && OverColumnDivider(point)) {
            m_mouseState = AT_COLUMN_BORDER;
            viewport()->setCursor(Qt::SizeHorCursor);
        } else if (m_rowsResizable && OverRowDivider(point)) {
            m_mouseState = AT_ROW_BORDER;
            viewport()->setCursor(Qt::SizeVerCursor);
        } else if (m_mouseState != IDLE) {
            m_mouseState = IDLE;
            viewport()->setCursor(Qt::ArrowCursor);
        }
        m_lastMouse = point;
        return;
    }
    if (!IsValidCell(m_clickDown))
        return;
    switch (m_mouseState) {
    case SELECTING_COLUMNS:
    case SELECTING_ROWS:
    case SELECTING_CELLS: {
        const CCellID cell = CellAtPoint(point);
        if (!IsValidCell(cell))
            return;
        // Moves inside the focus cell are skipped, so the selection is worked out anew only when
        // the mouse enters another cell. While selecting cells a heading does not get the focus;
        // in the row and column modes it may.
        if (cell != m_focus) {
            ExtendSelection(cell);
            if ((cell.row >= m_fixedRows && cell.col >= m_fixedCols) || m_mouseState != SELECTING_CELLS)
                MoveFocusTo(cell);
        }
        break;
    }
    case SIZING_COLUMN:
    case SIZING_ROW:
        showSizingLine(point);
        break;
    case EDIT_PENDING:
    case DRAG_PENDING:
        m_mouseState = DRAG_PENDING;
        StartDragCopy();
        break;
    default:
        break;
    }
    m_lastMouse = point;
}

void CTableGrid::viewportMouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_leftDown = false;
    stopAutoScroll();
    hideSizingLine();
    // Still needs the state the press and the moves left, which is why it is reset only at the
    // end.
    switch (m_mouseState) {
    case EDIT_PENDING:
        BeginCellEdit(m_focus.row, m_focus.col, PointInCell(m_focus.row, m_focus.col, point), 1);
        break;
    // The mouse moved, but the state did not get past pending, so the release counts as a click
    // and clears the selection.
    case DRAG_PENDING:
        if (CTableCellBase* cell = CellAt(m_focus.row, m_focus.col))
            cell->OnClick(PointInCell(m_focus.row, m_focus.col, point));
        notify(m_clickDown.row, m_clickDown.col, NM_CLICK);
        notify(m_clickDown.row, m_clickDown.col, GRID_SELECTION_CHANGING);
        ClearSelection();
        notify(m_focus.row, m_focus.col, GRID_SELECTION_CHANGED);
        break;
    case SIZING_COLUMN:
    case SIZING_ROW: {
        const bool columns = m_mouseState == SIZING_COLUMN;
        QPoint origin;
        // A release at the point of the press leaves the size alone, so a mere click on a border
        // changes nothing.
        if (point != m_clickDownPoint && point != QPoint(0, 0)
            && CellOrigin(columns ? 0 : m_resizing, columns ? m_resizing : 0, &origin)) {
            // The new size is the distance from the cell's start: origin 200 and release at 260
            // give 60. Dragged back to 150 it would be -50, which becomes 1, or 0 and thus hidden
            // if m_dragToZero is set.
            const int size = std::max(columns ? point.x() - origin.x() : point.y() - origin.y(), m_dragToZero ? 0 : 1);
            if (columns)
                SetColumnWidth(m_resizing, size);
            else
                SetRowHeight(m_resizing, size);
            UpdateScrollBars();
            RedrawAll();
        }
        break;
    }
    default:
        // Closes the GRID_SELECTION_CHANGING sent by the press; the cell's own click and NM_CLICK
        // come after it, so their handlers find the selection complete.
        notify(m_focus.row, m_focus.col, GRID_SELECTION_CHANGED);
        if (CTableCellBase* cell = CellAt(m_focus.row, m_focus.col))
            cell->OnClick(PointInCell(m_focus.row, m_focus.col, point));
        notify(m_clickDown.row, m_clickDown.col, NM_CLICK);
        break;
    }
    m_mouseState = IDLE;
    viewport()->setCursor(Qt::ArrowCursor);
}

void CTableGrid::viewportDoubleClick(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const CCellID cell = CellAtPoint(point);
    if (!IsValidCell(cell))
        return;
    if (m_mouseState == AT_COLUMN_BORDER || m_mouseState == AT_ROW_BORDER) {
        const bool columns = m_mouseState == AT_COLUMN_BORDER;
        int index = columns ? cell.col : cell.row;
        QPoint origin;
        if (!CellOrigin(columns ? 0 : index, columns ? index : 0, &origin))
            return;
        if ((columns ? point.x() - origin.x() : point.y() - origin.y()) < kCaptureRange && index > 0)
            --index;
        // Hidden columns or rows before the border are passed over, so the one seen next to it is
        // fitted: with columns 2 and 3 at width 0, the start edge of column 4 fits column 1.
        while (index > 0 && (columns ? GetColumnWidth(index) : GetRowHeight(index)) == 0)
            --index;
        if (columns)
            AutosizeColumn(index);
        else
            AutosizeRow(index);
        RedrawAll();
        return;
    }
    const QPoint inCell = PointInCell(cell.row, cell.col, point);
    // Headings are not edited, but they still get OnDoubleClick and the notification below.
    if (cell.row >= m_fixedRows && cell.col >= m_fixedCols && IsValidCell(m_clickDown))
        BeginCellEdit(cell.row, cell.col, inCell, 1);
    if (CTableCellBase* target = CellAt(cell.row, cell.col))
        target->OnDoubleClick(inCell);
    notify(cell.row, cell.col, NM_DBLCLK);
}
