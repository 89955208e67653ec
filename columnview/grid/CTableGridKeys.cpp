// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard, the wheel and in-place editing: moving the focus and the
// selection, typing into a cell, and storing, pasting and clearing texts.
#include "columnview/CTableGrid.h"

#include "columnview/PlatformKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QWheelEvent>

namespace {

// Turns key presses, wheel turns and clipboard texts into focus moves, selections and cell
// changes. A key press goes to OnKeyDown first and, when that declines it, its first character
// goes to OnChar, which opens an edit. The end of an edit arrives in onInPlaceEditEnd, while
// pasting and clearing store through StoreEditedText without opening an editor. Both ways meet in
// storeChecked, where a refusal puts the old text back. The moving keys start from m_focus, and
// m_selectionStart is the fixed corner of a selection made with Shift.
enum ScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_TOP = 6, SB_BOTTOM = 7 };

} // namespace

int CTableGrid::nextVisibleRow(int from, int step, int limit) const
{
    for (int r = from; step > 0 ? r <= limit : r >= limit; r += step)
        if (m_heights.at(r) > 0)
            return r;
    return -1;
}

int CTableGrid::nextVisibleColumn(int from, int step, int limit) const
{
    for (int c = from; step > 0 ? c <= limit : c >= limit; c += step)
        if (m_widths.at(c) > 0)
            return c;
    return -1;
}

// Returns true when the key is used up; false lets keyPressEvent try it as a character. The new
// position is collected in next, and selection, focus and scrolling follow once at the end, if it
// differs from m_focus.
bool CTableGrid::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!IsValidCell(m_focus))
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl) {
        if (key == Qt::Key_Insert || key == Qt::Key_C)
            CopyToClipboard();
        else if (key == Qt::Key_A)
            SelectAllCommand();
        else if (key == Qt::Key_V)
            PasteFromClipboard();
        else if (key == Qt::Key_X)
            CutToClipboard();
    }
    if (shift && key == Qt::Key_Insert) {
        PasteFromClipboard();
        return true;
    }
    CCellID next = m_focus;
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, so both count as going back.
    const bool backTab = key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift);
    const int lastRow = m_rows - 1;
    const int lastCol = m_cols - 1;
    switch (key) {
    case Qt::Key_Delete:
        ClearSelectedText();
        break;
    case Qt::Key_Down: {
        const int r = nextVisibleRow(m_focus.row + 1, 1, lastRow);
        if (r >= 0)
            next.row = r;
        break;
    }
    case Qt::Key_Up: {
        const int r = nextVisibleRow(m_focus.row - 1, -1, m_fixedRows);
        if (r >= 0)
            next.row = r;
        break;
    }
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!backTab) {
            int col = m_focus.col + 1;
            // Tab in the last column wraps to the first scrolled column of the next visible row.
            // With 5 columns, one of them fixed, Tab in column 4 goes on at column 1 one row down.
            // In the last row it is declined instead.
            if (tab && m_focus.col >= lastCol) {
                if (m_focus.row >= lastRow)
                    return false;
                const int r = nextVisibleRow(m_focus.row + 1, 1, lastRow);
                next.row = r >= 0 ? r : lastRow;
                col = m_fixedCols;
            }
            const int c = col <= lastCol ? nextVisibleColumn(col, 1, lastCol) : -1;
            if (c >= 0)
                next.col = c;
            break;
        }
        [[fallthrough]];
    case Qt::Key_Left: {
        int col = m_focus.col - 1;
        // The mirror of the wrap above: from the first scrolled column back to the last column of
        // the visible row before. Plain Left has backTab false, so it stays in its row.
        if (backTab && m_focus.col <= m_fixedCols) {
            if (m_focus.row <= m_fixedRows)
                return false;
            const int r = nextVisibleRow(m_focus.row - 1, -1, m_fixedRows);
            next.row = r >= 0 ? r : m_fixedRows;
            col = lastCol;
        }
        const int c = col >= m_fixedCols ? nextVisibleColumn(col, -1, m_fixedCols) : -1;
        if (c >= 0)
            next.col = c;
        break;
    }
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const bool down = key == Qt::Key_PageDown;
        // The focus moves by as many rows as the view did, which keeps its place on the screen: if
        // the first scrolled row goes from 5 to 25, a focus in row 12 goes to 32. When the view
        // could not scroll, the focus jumps to the last or first scrolled row.
        const CCellID before = FirstScrolledCell();
        OnVScroll(down ? SB_PAGEDOWN : SB_PAGEUP);
        const CCellID after = FirstScrolledCell(true);
        if (after.row == before.row)
            next.row = down ? lastRow : m_fixedRows;
        else
            next.row = std::clamp(m_focus.row + after.row - before.row, m_fixedRows, lastRow);
        break;
    }
    case Qt::Key_Home: {
        OnHScroll(SB_TOP);
        if (ctrl) {
            OnVScroll(SB_TOP);
            next.row = m_fixedRows;
        }
        const int c = nextVisibleColumn(m_fixedCols, 1, lastCol);
        next.col = c >= 0 ? c : m_fixedCols;
        // Searches downwards from the row chosen so far, which is the focus row or, with Ctrl, the
        // first scrolled row, so that the focus does not land on a hidden one.
        const int r = nextVisibleRow(next.row, 1, lastRow);
        if (r >= 0)
            next.row = r;
        break;
    }
    case Qt::Key_End: {
        OnHScroll(SB_BOTTOM);
        if (ctrl) {
            OnVScroll(SB_BOTTOM);
            next.row = lastRow;
        }
        next.col = lastCol;
        while (next.col > m_fixedCols + 1 && m_widths.at(next.col) == 0)
            --next.col;
        while (next.row > m_fixedRows + 1 && m_heights.at(next.row) == 0)
            --next.row;
        break;
    }
    case Qt::Key_F2:
        BeginCellEdit(m_focus.row, m_focus.col, QPoint(-1, -1), 1);
        break;
    default:
        // Other keys held with Ctrl count as handled, so they neither start an edit nor reach the
        // base class.
        if (!ctrl)
            return false;
        break;
    }
    if (next != m_focus) {
        // Keys pressed while the mouse selects (the auto-scroll's) only move
        // the focus: the mouse extends the selection.
        if (m_mouseState == IDLE) {
            // Without Shift the anchor follows the focus and one cell gets selected. With Shift it
            // stays, so further moves grow or shrink the same area; Tab moves the anchor even with
            // Shift, since there Shift means direction.
            if (!shift || tab)
                m_selectionStart = next;
            notify(next.row, next.col, GRID_SELECTION_CHANGING);
            m_previousSelected.clear();
            if (m_selectionEnabled) {
                // The anchor may lie on either side of the focus, hence the min and max: anchor
                // (3,4) and next (5,2) give rows 3 to 5 and columns 2 to 4. Without a valid anchor
                // the area is the new cell alone.
                const CCellID start = IsValidCell(m_selectionStart) ? m_selectionStart : next;
                if (m_wholeRow)
                    SelectArea(
                        CCellArea(std::min(start.row, next.row), m_fixedCols, std::max(start.row, next.row), lastCol));
                else
                    SelectArea(CCellArea(std::min(start.row, next.row), std::min(start.col, next.col),
                                         std::max(start.row, next.row), std::max(start.col, next.col)));
            }
            notify(next.row, next.col, GRID_SELECTION_CHANGED);
        }
        MoveFocusTo(next);
        ScrollCellIntoView(next.row, next.col);
    }
    return true;
}

void CTableGrid::OnChar(int character, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier)
        return;
    // Control characters below 32, such as Enter, Escape and Tab, do not open an edit; from 32 on,
    // the character is handed to the cell as the key that started it.
    if (character == 27 || (character == 9 && m_handleTab) || character < 32)
        return;
    BeginCellEdit(m_focus.row, m_focus.col, QPoint(-1, -1), character);
}

void CTableGrid::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown(event->key(), event->modifiers()))
        return;
    if (!event->text().isEmpty() && IsValidCell(m_focus)) {
        // One UTF-16 unit of the text is passed on. The event ends here even if OnChar turns the
        // character down.
        OnChar(event->text().at(0).unicode(), event->modifiers());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Qt asks this before it delivers Tab as a key press. False means the focus does not leave the
// widget, and the key then reaches keyPressEvent and OnKeyDown.
bool CTableGrid::focusNextPrevChild(bool next)
{
    // Tab moves between cells while the grid handles it.
    if (m_handleTab && IsValidCell(m_focus))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void CTableGrid::OnMouseWheel(int delta)
{
    // With -1 the wheel scrolls whole pages, one for each full 120 of delta; a smaller delta
    // divides to 0 and does nothing.
    if (m_wheelLines == -1) {
        const int pages = delta / 120;
        for (int k = 0; k < std::abs(pages); ++k)
            OnVScroll(pages > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        return;
    }
    // Multiplying before dividing keeps part turns: with 3 lines, a delta of 40 still gives 1 line
    // and 240 gives 6. A positive delta scrolls up.
    const int lines = m_wheelLines * delta / 120;
    for (int k = 0; k < std::abs(lines); ++k)
        OnVScroll(lines > 0 ? SB_LINEUP : SB_LINEDOWN);
}

void CTableGrid::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

// --- Editing -----------------------------------------------------------------------

void CTableGrid::BeginCellEdit(int row, int col, QPoint point, int key)
{
    if (!IsValidCell(row, col) || !CanEditCell(row, col))
        return;
    // Scrolling comes before the rectangle is taken, because the editor is placed at the cell's
    // position after the scroll. A cell that still is not visible is not edited.
    ScrollCellIntoView(row, col);
    GridRect rect;
    if (!CellIsVisible(row, col) || !CellRect(row, col, &rect))
        return;
    // A negative answer from the handler forbids the edit. The cell is looked up after this call,
    // so a change made by the handler is seen.
    if (notify(row, col, GRID_BEGIN_EDIT) < 0)
        return;
    if (CTableCellBase* cell = CellAt(row, col))
        cell->Edit(row, col, GridRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), point, 8, key);
}

bool CTableGrid::ValidateCellText(int row, int col, const QString& text)
{
    CTableCellBase* cell = CellAt(row, col);
    return !cell || cell->ValidateEdit(text);
}

// The new text is put into the cell before it is checked, so ValidateEdit and the GRID_END_EDIT
// handler find it there. An unchanged text returns early, with no check, notification or modified
// mark.
void CTableGrid::storeChecked(CTableCellBase& cell, int row, int col, const QString& text)
{
    if (cell.GetText() == text)
        return;
    const QString before = cell.GetText();
    const std::uint32_t state = cell.GetState();
    const bool modified = m_modified;
    cell.SetText(text);
    // A text that fails validation is not notified, because the second test is then skipped.
    if (ValidateCellText(row, col, text) && notify(row, col, GRID_END_EDIT) >= 0) {
        MarkModified(true, row, col);
        InvalidateCell(row, col);
    } else {
        // Refused: the text and the modified marks as they were.
        cell.SetText(before);
        cell.SetState(state);
        m_modified = modified;
    }
}

void CTableGrid::FinishCellEdit(int row, int col, const QString& text)
{
    CTableCellBase* cell = CellAt(row, col);
    if (!cell)
        return;
    // OnEndEdit and the redraw follow whether the text was stored, unchanged or refused, so the
    // cell can finish its edit in each case.
    storeChecked(*cell, row, col, text);
    cell->OnEndEdit();
    InvalidateCell(row, col);
}

// Asks the same permissions as an opened edit, so a handler can protect single cells from pasting
// and clearing too.
void CTableGrid::StoreEditedText(int row, int col, const QString& text)
{
    if (!CanEditCell(row, col) || notify(row, col, GRID_BEGIN_EDIT) < 0)
        return;
    if (CTableCellBase* cell = CellAt(row, col))
        storeChecked(*cell, row, col, text);
}

void CTableGrid::onInPlaceEditEnd(GRID_DISPLAY_REQUEST& request)
{
    const int row = request.item.row;
    const int col = request.item.col;
    // The text is stored before the focus moves; request.item names the edited cell, and m_focus
    // names the next one only after OnKeyDown.
    FinishCellEdit(row, col, request.item.text);
    // Keys that move on go on editing in the next cell (not Enter or Escape).
    const int code = static_cast<int>(request.item.param);
    const int key = code == 9 || (code >= 33 && code <= 40) ? platformkeys::toQt(code) : 0;
    if (key) {
        OnKeyDown(key, Qt::NoModifier);
        // If OnKeyDown found nowhere to go, m_focus is unchanged and the same cell is edited
        // again.
        BeginCellEdit(m_focus.row, m_focus.col, QPoint(-1, -1), code);
    }
}

void CTableGrid::ClearSelectedText()
{
    if (!m_editable)
        return;
    for (const CCellID& cell : m_selected.cells())
        StoreEditedText(cell.row, cell.col, QString());
}

// Lines go to rows, and fields split at tabs or commas go to columns, from the given cell on.
// "a,b", a line feed and "c" pasted at (2,1) fill (2,1), (2,2) and (3,1). True means that the
// paste was carried out, not that each text was accepted.
bool CTableGrid::PasteText(CCellID cell, const QString& text, bool selectPasted)
{
    if (!IsValidCell(cell) || !CanEditCell(cell.row, cell.col))
        return false;
    QString rest = text;
    const int nul = rest.indexOf(QChar(0));
    if (nul >= 0)
        rest.truncate(nul);
    // The maxima stay at -1 until a field meets a valid cell, which is how a paste that hit
    // nothing is told apart below.
    CCellArea pasted(cell.row, cell.col, -1, -1);
    int i = 0;
    bool more = true;
    while (more) {
        const int lf = rest.indexOf(QLatin1Char('\n'));
        const QString line = lf >= 0 ? rest.left(lf) : rest;
        more = lf >= 0;
        rest = more ? rest.mid(lf + 1) : QString();
        int row = cell.row + i;
        // Hidden rows use up no line. Raising i together with row keeps the following lines below
        // this one: in the example above, with row 3 hidden, "c" lands in row 4.
        while (row < m_rows && m_heights.at(row) == 0) {
            ++i;
            ++row;
        }
        // An empty line stores nothing but still moves on one row, so gaps in the pasted text stay
        // gaps.
        if (!line.isEmpty()) {
            int j = 0;
            QString fields = line;
            // An empty field between two separators is stored and empties its cell, while a
            // separator at the end of the line adds no further field.
            while (!fields.isEmpty()) {
                int cut = -1;
                for (int k = 0; k < fields.size(); ++k)
                    if (fields[k] == QLatin1Char('\t') || fields[k] == QLatin1Char(',')) {
                        cut = k;
                        break;
                    }
                const QString field = cut >= 0 ? fields.left(cut) : fields;
                fields = cut >= 0 ? fields.mid(cut + 1) : QString();
                int col = cell.col + j;
                while (col < m_cols && m_widths.at(col) == 0) {
                    ++j;
                    ++col;
                }
                // Fields beyond the last row or column are dropped. Trimming also removes the
                // carriage return that a line ending in CR LF leaves on its last field.
                if (IsValidCell(row, col)) {
                    StoreEditedText(row, col, field.trimmed());
                    SetCellState(row, col, GetCellState(row, col) & ~CELL_SELECTED);
                    pasted.maxRow = std::max(pasted.maxRow, row);
                    pasted.maxCol = std::max(pasted.maxCol, col);
                }
                ++j;
            }
        }
        ++i;
    }
    if (selectPasted && pasted.IsValid())
        SelectArea(pasted, true, true);
    else {
        ClearSelection();
        RedrawAll();
    }
    return true;
}

void CTableGrid::PasteFromClipboard()
{
    if (!m_editable)
        return;
    // The top left corner of the selection comes first, then the focus cell, then the first
    // scrolled cell.
    CCellID target(-1, -1);
    const CCellArea bounds = SelectionBounds();
    if (bounds.IsValid())
        target = CCellID(bounds.minRow, bounds.minCol);
    else if (IsValidCell(m_focus))
        target = m_focus;
    else if (IsValidCell(FirstScrolledCell()))
        target = FirstScrolledCell();
    if (!IsValidCell(target))
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    PasteText(target, data->text());
}

void CTableGrid::CutToClipboard()
{
    if (!m_editable)
        return;
    // Nothing is cleared when there is nothing to copy, and copying goes first because clearing
    // empties the same cells.
    if (BuildClipboardData()) {
        CopyToClipboard();
        ClearSelectedText();
    }
}
