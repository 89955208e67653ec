// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's geometry: where cells lie, what is in view, the scroll bars and
// their messages, painting, and sizing rows and columns to their contents or
// to the window.
#include "columnview/CTableGrid.h"

#include "columnview/CTableCell.h"
#include "columnview/CTableCellFloat.h"
#include "cells/TextDrawing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// The scroll commands that onScroll understands. scrollBarAction translates Qt's slider actions
// into them and ScrollCellIntoView sends the line steps itself. The two thumb codes are handled
// alike.
enum ScrollCode {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
};

// Callers pass intersections with the clip, which often come out empty; those are skipped here so
// that callers need no test of their own.
void fillArea(QPainter& dc, const QRect& area, COLORREF colour)
{
    if (area.isValid() && !area.isEmpty())
        dc.fillRect(area, toQColor(colour));
}

} // namespace

// This is the viewport, so it shrinks by the width of a bar that is shown. UpdateScrollBars has to
// add the bars back before it decides which are needed.
QSize CTableGrid::clientSize() const
{
    return viewport()->size();
}

// --- Layout queries ------------------------------------------------------------

CCellID CTableGrid::FirstScrolledCell(bool recompute) const
{
    // The result is cached until someone sets m_firstScrolled to (-1, -1). Code that moves a bar
    // or changes the layout has to do that, or hit tests and painting go on using the old cell.
    if (!recompute && m_firstScrolled.row >= 0 && m_firstScrolled.col >= 0)
        return m_firstScrolled;
    // Finds the first cell whose leading edge is at or past the scroll position, so a cell that is
    // partly scrolled away counts as gone. With one fixed column and widths of 50, position 50
    // looks up offset 49, finds column 1 and gives 2; position 51 finds column 2 and gives 3. The
    // result stops at the last cell.
    auto first = [](const SizeSums& sizes, int fixed, int count, int position) {
        // When every row or column is fixed this returns count, which is no valid index. Callers
        // have to cope with that, as CellAtPoint does with IsValidCell.
        if (position <= 0 || fixed >= count)
            return fixed;
        const int j = sizes.indexAt(fixed, static_cast<std::int64_t>(position) - 1);
        return std::min(j + 1, count - 1);
    };
    m_firstScrolled = CCellID(first(m_heights, m_fixedRows, m_rows, GetScrollPosition(1)),
                              first(m_widths, m_fixedCols, m_cols, GetScrollPosition(0)));
    return m_firstScrolled;
}

// Adds up sizes from the first scrolled cell until the client edge is reached, so a last cell that
// is cut off still counts as visible. With 20 of fixed height, rows of 30 and a client height of
// 100, the sums are 50, 80 and 110: three rows, and the bottom is cut to 100.
CCellArea CTableGrid::VisibleScrolledArea(GridRect* rect, bool recompute) const
{
    const QSize client = clientSize();
    const CCellID first = FirstScrolledCell(recompute);
    int bottom = GetFixedRowsHeight();
    int maxRow = first.row;
    for (int r = first.row; r < m_rows && bottom < client.height(); ++r) {
        bottom += m_heights.at(r);
        maxRow = r;
    }
    bottom = std::min(bottom, client.height());
    int right = GetFixedColumnsWidth();
    int maxCol = first.col;
    for (int c = first.col; c < m_cols && right < client.width(); ++c) {
        right += m_widths.at(c);
        maxCol = c;
    }
    right = std::min(right, client.width());
    // Right and bottom here are one past the last pixel, unlike those of CellRect, which are the
    // last pixel itself.
    if (rect)
        *rect = GridRect(0, 0, right, bottom);
    // If there are no scrolled rows, first.row equals m_rows and the maximum comes out one below
    // the minimum, so loops from minimum to maximum do nothing. Columns behave the same way.
    return CCellArea(first.row, first.col, std::min(maxRow, m_rows - 1), std::min(maxCol, m_cols - 1));
}

// Fails for a cell that is invalid or scrolled off before the first scrolled cell. A cell beyond
// the right or bottom edge still gets an origin, so success doesn't mean the cell is in view;
// CellIsVisible adds that test.
bool CTableGrid::CellOrigin(int row, int col, QPoint* origin) const
{
    if (!IsValidCell(row, col))
        return false;
    const CCellID first = FirstScrolledCell();
    if ((row >= m_fixedRows && row < first.row) || (col >= m_fixedCols && col < first.col))
        return false;
    // Scrolled cells are placed from the first scrolled cell's edge and not from the raw scroll
    // position, so that cell starts flush against the fixed ones. With a fixed width of 40, 240
    // before this column and 140 before the first scrolled one, x is 40 + 240 - 140 = 140.
    const std::int64_t x = col < m_fixedCols ? m_widths.before(col)
                                             : GetFixedColumnsWidth() + m_widths.before(col) - m_widths.before(first.col);
    const std::int64_t y = row < m_fixedRows ? m_heights.before(row)
                                             : GetFixedRowsHeight() + m_heights.before(row) - m_heights.before(first.row);
    // The sums are 64 bits wide and can exceed an int in a very long grid, so they are capped
    // before the conversion.
    if (origin)
        *origin = QPoint(static_cast<int>(std::min<std::int64_t>(x, INT32_MAX)),
                         static_cast<int>(std::min<std::int64_t>(y, INT32_MAX)));
    return true;
}

bool CTableGrid::CellRect(int row, int col, GridRect* rect) const
{
    QPoint origin;
    if (!CellOrigin(row, col, &origin))
        return false;
    // Right and bottom are inclusive: a cell at x 140 that is 50 wide ends at 189, and a hidden
    // cell has its right one below its left.
    if (rect)
        *rect = GridRect(origin.x(), origin.y(), origin.x() + m_widths.at(col) - 1, origin.y() + m_heights.at(row) - 1);
    return true;
}

// Looks up row and column independently, so the result can have one index at -1 and the other
// valid. Callers should test both.
CCellID CTableGrid::CellAtPoint(QPoint point, bool allowFixed) const
{
    const CCellID first = FirstScrolledCell();
    if (!allowFixed && !IsValidCell(first))
        return CCellID(-1, -1);
    // Below fixedSize the search runs over the fixed cells from 0; beyond it the offset is counted
    // from the first scrolled cell. With 40 of fixed width, column 3 first and widths of 50, x =
    // 100 is offset 60 and falls in column 4. Past the last cell the answer is -1.
    auto locate = [&](const SizeSums& sizes, int fixed, int count, int fixedSize, int firstScrolled, int at) {
        if (at < 0)
            return -1;
        if (at < fixedSize) {
            if (!allowFixed)
                return -1;
            const int index = sizes.indexAt(0, at);
            return index < fixed ? index : fixed;
        }
        const int index = sizes.indexAt(firstScrolled, static_cast<std::int64_t>(at) - fixedSize);
        return index < count ? index : -1;
    };
    const int col = locate(m_widths, m_fixedCols, m_cols, GetFixedColumnsWidth(), first.col, point.x());
    const int row = locate(m_heights, m_fixedRows, m_rows, GetFixedRowsHeight(), first.row, point.y());
    return CCellID(row, col);
}

// A cell without an origin gives (0, 0), which can't be told apart from a hit on the cell's own
// corner.
QPoint CTableGrid::PointInCell(int row, int col, QPoint point) const
{
    QPoint origin;
    if (!CellOrigin(row, col, &origin))
        return QPoint(0, 0);
    return point - origin;
}

// One pixel of the origin inside the client is enough, so cut-off cells count as visible. Cells
// scrolled off to the left or top were already refused by CellOrigin.
bool CTableGrid::CellIsVisible(int row, int col) const
{
    QPoint origin;
    if (!CellOrigin(row, col, &origin))
        return false;
    const QSize client = clientSize();
    return origin.x() < client.width() && origin.y() < client.height();
}

// Works in two stages: first one line step for each cell between the visible area and the target,
// then further steps while the target is still cut off at the right or bottom.
void CTableGrid::ScrollCellIntoView(int row, int col)
{
    if (!m_drawingAllowed || !IsValidCell(row, col))
        return;
    QWidget* focused = QApplication::focusWidget();
    // Taken once, before any scrolling. The four loops below count cells from this starting area
    // and don't measure it again as they go.
    const CCellArea area = VisibleScrolledArea();
    // Hidden columns get no step because a line step already passes over them; a step for each
    // would scroll too far.
    for (int c = area.maxCol + 1; c <= col; ++c)
        if (m_widths.at(c) > 0)
            OnHScroll(SB_LINEDOWN);
    // Stops at the fixed columns, which don't scroll.
    for (int c = area.minCol - 1; c >= col && c >= m_fixedCols; --c)
        if (m_widths.at(c) > 0)
            OnHScroll(SB_LINEUP);
    for (int r = area.maxRow + 1; r <= row; ++r)
        if (m_heights.at(r) > 0)
            OnVScroll(SB_LINEDOWN);
    for (int r = area.minRow - 1; r >= row && r >= m_fixedRows; --r)
        if (m_heights.at(r) > 0)
            OnVScroll(SB_LINEUP);
    const QSize client = clientSize();
    GridRect rect;
    // Ends when the cell fits, or when its left edge has reached the fixed columns, since a cell
    // wider than the window can't be shown whole and further steps would push its start out of
    // view.
    while (CellRect(row, col, &rect) && rect.right > client.width() && rect.left > GetFixedColumnsWidth()
           && IsScrollBarShown(0)) {
        const int before = GetScrollPosition(0);
        OnHScroll(SB_LINEDOWN);
        // At the end of the range a step changes nothing, and without this exit the loop would not
        // end.
        if (GetScrollPosition(0) == before)
            break;
    }
    while (CellRect(row, col, &rect) && rect.bottom > client.height() && rect.top > GetFixedRowsHeight()
           && IsScrollBarShown(1)) {
        const int before = GetScrollPosition(1);
        OnVScroll(SB_LINEDOWN);
        if (GetScrollPosition(1) == before)
            break;
    }
    // Each scroll step calls StopEditing, so the focus may have moved by now; it goes back to the
    // widget that had it at the start.
    if (focused && focused != QApplication::focusWidget())
        focused->setFocus();
}

// --- Scroll bars ---------------------------------------------------------------

bool CTableGrid::IsScrollBarShown(int bar) const
{
    // m_barsShown holds bit 1 for the horizontal bar and bit 2 for the vertical one.
    return bar == 0 ? (m_barsShown & 1) != 0 : (m_barsShown & 2) != 0;
}

// Bar 0 is horizontal and 1 vertical; another value, such as the 3 that UpdateScrollBars passes,
// means both. An unchanged state returns early and leaves the policies alone.
void CTableGrid::SetScrollBarShown(int bar, bool shown)
{
    const int bits = bar == 0 ? 1 : bar == 1 ? 2 : 3;
    const int wanted = shown ? (m_barsShown | bits) : (m_barsShown & ~bits);
    if (wanted == m_barsShown)
        return;
    m_barsShown = wanted;
    // Changing a policy can resize the viewport, and resizeEvent would then end editing and call
    // UpdateScrollBars from inside this change. The flag stops that. The old value is restored,
    // not cleared, because UpdateScrollBars calls this with the flag already set.
    const bool wasUpdating = m_inScrollUpdate;
    m_inScrollUpdate = true;
    if (bits & 1)
        setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (bits & 2)
        setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_inScrollUpdate = wasUpdating;
}

// With track the result is where the slider stands, which can differ from the settled value while
// an action or drag is under way.
int CTableGrid::GetScrollPosition(int bar, bool track) const
{
    const QScrollBar* scroll = bar == 0 ? horizontalScrollBar() : verticalScrollBar();
    return track ? scroll->sliderPosition() : scroll->value();
}

bool CTableGrid::SetScrollPosition(int bar, int position, bool)
{
    QScrollBar* scroll = bar == 0 ? horizontalScrollBar() : verticalScrollBar();
    // With signals blocked the scroll area isn't told of the new value and doesn't react to it, so
    // the caller has to invalidate what moved.
    const QSignalBlocker block(scroll);
    scroll->setValue(position);
    // The cached first cell belongs to the old position.
    m_firstScrolled = CCellID(-1, -1);
    return true;
}

// Decides from the total sizes which bars are needed, shows or hides them, and sets their ranges.
// Has to run after a change to sizes, counts or the window, and does nothing while drawing is off
// or a bar change is in progress.
void CTableGrid::UpdateScrollBars()
{
    if (!m_drawingAllowed || m_inScrollUpdate)
        return;
    m_firstScrolled = CCellID(-1, -1);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize client = clientSize();
    if (client.isEmpty())
        return;
    // Puts back the space taken by bars now shown, so that the decision starts from the window
    // without bars and doesn't depend on the previous state.
    if (IsScrollBarShown(1))
        client.rwidth() += verticalScrollBar()->sizeHint().width() > 0 ? verticalScrollBar()->width() : barWidth;
    if (IsScrollBarShown(0))
        client.rheight() += horizontalScrollBar()->sizeHint().height() > 0 ? horizontalScrollBar()->height() : barWidth;
    std::int64_t visibleWidth = client.width() - GetFixedColumnsWidth();
    std::int64_t visibleHeight = client.height() - GetFixedRowsHeight();
    // The fixed cells alone fill the window, so nothing is left to scroll.
    if (visibleWidth <= 0 || visibleHeight <= 0) {
        SetScrollBarShown(3, false);
        m_hMax = m_vMax = 0;
        return;
    }
    const std::int64_t virtualHeight = GetTotalHeight() - GetFixedRowsHeight();
    const std::int64_t virtualWidth = GetTotalWidth() - GetFixedColumnsWidth();
    // One bar takes space that can make the other necessary. In a 200 by 200 window with 16 for a
    // bar and cells 190 wide and 300 high, the vertical bar leaves 184 for 190, so the horizontal
    // one is needed too. That is why the final decision comes after both subtractions.
    if (visibleHeight < virtualHeight)
        visibleWidth -= barWidth;
    if (visibleWidth < virtualWidth)
        visibleHeight -= barWidth;
    const bool vertical = visibleHeight < virtualHeight;
    const bool horizontal = visibleWidth < virtualWidth;
    m_vMax = vertical ? static_cast<int>(std::min<std::int64_t>(virtualHeight - 1, INT32_MAX)) : 0;
    m_hMax = horizontal ? static_cast<int>(std::min<std::int64_t>(virtualWidth - 1, INT32_MAX)) : 0;
    m_inScrollUpdate = true;
    SetScrollBarShown(1, vertical);
    SetScrollBarShown(0, horizontal);
    {
        // A new range can force the value to change; blocking keeps that from reaching the scroll
        // area in the middle of the update.
        const QSignalBlocker blockH(horizontalScrollBar());
        const QSignalBlocker blockV(verticalScrollBar());
        // The page keeps the last cells reachable: the bar's range ends where
        // the last page begins.
        const int hPage = m_hMax ? static_cast<int>(std::max<std::int64_t>(visibleWidth, 1)) : 0;
        const int vPage = m_vMax ? static_cast<int>(std::max<std::int64_t>(visibleHeight, 1)) : 0;
        // The last position is the scrollable size less one page. For a size of 1000 and a page of
        // 200 the maximum is 999 - 199 = 800.
        horizontalScrollBar()->setRange(0, std::max(0, m_hMax - std::max(hPage - 1, 0)));
        horizontalScrollBar()->setPageStep(hPage);
        verticalScrollBar()->setRange(0, std::max(0, m_vMax - std::max(vPage - 1, 0)));
        verticalScrollBar()->setPageStep(vPage);
    }
    m_inScrollUpdate = false;
    // The new range may have moved the value, so the first scrolled cell has to be worked out
    // again.
    m_firstScrolled = CCellID(-1, -1);
}

// Replaces Qt's own step sizes with the grid's, which follow cell edges. The slider action becomes
// a scroll code, and onScroll computes the new position.
void CTableGrid::scrollBarAction(bool horizontal, int action)
{
    QScrollBar* scroll = horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // Read before the slider is put back, because for a drag this is where the user wants to go.
    const int thumb = scroll->sliderPosition();
    // The slider moved itself by its own step: start from where it was.
    scroll->setSliderPosition(scroll->value());
    onScroll(horizontal, code, thumb);
    // After an action QAbstractSlider takes its value from the slider position, so the slider has
    // to stand at the position onScroll chose or Qt would overwrite it.
    scroll->setSliderPosition(scroll->value());
}

void CTableGrid::OnHScroll(int code, int thumb)
{
    onScroll(true, code, thumb);
}

void CTableGrid::OnVScroll(int code, int thumb)
{
    onScroll(false, code, thumb);
}

// The one place where scroll commands are carried out, for both directions. It works out a
// position, sets it through moveTo and invalidates the part that moved.
void CTableGrid::onScroll(bool horizontal, int code, int thumb)
{
    // Done before the position changes, while the edited cell is still where it was.
    StopEditing();
    const int bar = horizontal ? 0 : 1;
    QScrollBar* scroll = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const SizeSums& sizes = horizontal ? m_widths : m_heights;
    const int fixed = horizontal ? m_fixedCols : m_fixedRows;
    const int count = horizontal ? m_cols : m_rows;
    const int maximum = scroll->maximum();
    const int p = GetScrollPosition(bar);
    const QSize client = clientSize();
    const int visible = horizontal ? client.width() - GetFixedColumnsWidth() : client.height() - GetFixedRowsHeight();
    // Keeps a position within the bar's range, so the cases below may overshoot.
    auto moveTo = [&](int position) {
        SetScrollPosition(bar, std::clamp(position, 0, maximum));
    };
    switch (code) {
    case SB_LINEDOWN:
        if (p < maximum) {
            const CCellID first = FirstScrolledCell();
            int index = horizontal ? first.col : first.row;
            // Hidden cells have no size to step by, so the step uses the next cell that has one.
            while (index < count - 1 && sizes.at(index) == 0)
                ++index;
            // Moves by the size of the first scrolled cell, which brings the next one to the edge:
            // at position 50 with a first column 80 wide, the new position is 130.
            moveTo(p + sizes.at(index));
            // If the cells left to step over are hidden, the step is 0 and there is nothing to
            // repaint.
            if (GetScrollPosition(bar) != p)
                invalidateScrolled(horizontal);
        }
        break;
    case SB_LINEUP: {
        const CCellID first = FirstScrolledCell();
        int index = horizontal ? first.col : first.row;
        if (p > 0 && index > fixed) {
            // Goes back by the size of the nearest cell before the first one that isn't hidden,
            // but not past the first cell after the fixed ones.
            --index;
            while (index > fixed && sizes.at(index) == 0)
                --index;
            moveTo(std::max(0, p - sizes.at(index)));
            invalidateScrolled(horizontal);
        }
        break;
    }
    case SB_PAGEDOWN:
        if (p < maximum) {
            // A page is the client extent without the fixed cells.
            moveTo(std::min(maximum, p + visible));
            invalidateScrolled(horizontal);
        }
        break;
    case SB_PAGEUP:
        if (p > 0) {
            moveTo(std::max(0, p - visible));
            invalidateScrolled(horizontal);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        const CCellID before = FirstScrolledCell();
        moveTo(thumb);
        m_firstScrolled = CCellID(-1, -1);
        // Many thumb positions lead to the same first cell and so to the same picture. Repainting
        // just when that cell changes saves work during a drag.
        if (FirstScrolledCell() != before)
            invalidateScrolled(horizontal);
        break;
    }
    case SB_TOP:
        if (p > 0) {
            moveTo(0);
            RedrawAll();
        }
        break;
    case SB_BOTTOM:
        if (p < maximum) {
            moveTo(maximum);
            RedrawAll();
        }
        break;
    default:
        break;
    }
}

// Scrolling sideways leaves the fixed columns where they are, but the headings above the scrolled
// columns move along, so the area starts at the top. Vertical scrolling is the mirror of this.
void CTableGrid::invalidateScrolled(bool horizontal)
{
    const QSize client = clientSize();
    if (horizontal)
        invalidate(QRect(GetFixedColumnsWidth(), 0, client.width(), client.height()));
    else
        invalidate(QRect(0, GetFixedRowsHeight(), client.width(), client.height()));
}

// update() queues a paint event and several requests may be merged into one, so m_invalidations
// counts requests, not paints.
void CTableGrid::invalidate(const QRect& rect)
{
    ++m_invalidations;
    viewport()->update(rect);
}

// --- Painting ------------------------------------------------------------------

bool CTableGrid::viewportEvent(QEvent* event)
{
    // The paint event is handled in full here and isn't passed to the base class. Its bounding
    // rectangle becomes the clip that PaintGrid uses to skip cells.
    if (event->type() == QEvent::Paint) {
        QPainter painter(viewport());
        PaintGrid(&painter, static_cast<QPaintEvent*>(event)->rect());
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return viewportMousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        viewportMouseMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        viewportMouseRelease(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        viewportDoubleClick(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return dragDropEvent(event);
    // Auto-scrolling is stopped when the viewport is hidden; the event then still goes on to the
    // base class.
    case QEvent::Hide:
        stopAutoScroll();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CTableGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The first size makes the grid a drop target.
    if (!m_dropRegistered) {
        viewport()->setAcceptDrops(true);
        m_dropRegistered = true;
    }
    // This resize comes from a bar being shown or hidden by SetScrollBarShown; answering it would
    // start a second update inside the first.
    if (m_inScrollUpdate)
        return;
    StopEditing();
    UpdateScrollBars();
}

void CTableGrid::paintCell(QPainter* dc, int row, int col, const GridRect& rect, bool erase)
{
    // A position without a cell keeps the background already painted there.
    if (CTableCellBase* cell = cellView(row, col))
        drawCell(cell, dc, row, col, rect, erase);
}

// The grid keeps the selection in m_selected, not in the cells. A cell whose own flag disagrees
// gets the right one for the length of the drawing and then its old state back, so painting leaves
// no trace in the cell.
bool CTableGrid::drawCell(CTableCellBase* cell, QPainter* dc, int row, int col, const GridRect& rect, bool erase)
{
    if (m_ownerData)
        return cell->Draw(dc, row, col, rect, erase); // its state came with it
    const std::uint32_t own = cell->GetState();
    const bool selected = m_selected.contains(row, col);
    if (selected == static_cast<bool>(own & CELL_SELECTED))
        return cell->Draw(dc, row, col, rect, erase);
    cell->SetState(selected ? own | CELL_SELECTED : own & ~CELL_SELECTED);
    const bool drawn = cell->Draw(dc, row, col, rect, erase);
    cell->SetState(own);
    return drawn;
}

// Fills the four kinds of cell area with the colours of their default cells, and what lies right
// of and below the last cells with the grid's background colour.
void CTableGrid::PaintBackground(QPainter* dc, const QRect& clip)
{
    GridRect visible;
    VisibleScrolledArea(&visible);
    const int w = GetFixedColumnsWidth();
    const int h = GetFixedRowsHeight();
    const QRect client(QPoint(0, 0), clientSize());
    // Takes right and bottom as one past the end and turns them into QRect's inclusive corners:
    // part(0, 0, 40, 20) covers x 0 to 39 and y 0 to 19, before cutting to the clip and the
    // client.
    auto part = [&](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & clip & client;
    };
    fillArea(*dc, part(0, 0, w, h), m_defaultCells[3]->GetBackColor());
    fillArea(*dc, part(0, h, w, visible.bottom), m_defaultCells[1]->GetBackColor());
    fillArea(*dc, part(std::max(0, w - 1), 0, visible.right, h), m_defaultCells[2]->GetBackColor());
    fillArea(*dc, part(w, h, visible.right, visible.bottom), m_defaultCells[0]->GetBackColor());
    fillArea(*dc, part(visible.right, 0, client.width(), client.height()), m_gridBackColour);
    // Ends at visible.right because the strip to the right has just been filled down to the
    // bottom.
    fillArea(*dc, part(0, visible.bottom, visible.right, client.height()), m_gridBackColour);
}

// Paints in layers: background, corner, fixed columns, fixed rows, scrolled cells, then the grid
// lines. Later layers lie over earlier ones, so the order matters.
void CTableGrid::PaintGrid(QPainter* dc, const QRect& clip)
{
    if (!m_drawingAllowed || clip.isEmpty())
        return;
    PaintBackground(dc, clip);
    if (m_rows == 0 || m_cols == 0)
        return;
    const int fixedHeight = GetFixedRowsHeight();
    const int fixedWidth = GetFixedColumnsWidth();
    GridRect visibleRect;
    const CCellArea visible = VisibleScrolledArea(&visibleRect);
    // In owner-data mode the visible area is announced before its cells are asked for, and an
    // empty area at the end closes it. The early returns come before this point, so the two calls
    // stay paired.
    if (m_ownerData)
        sendCacheHint(visible);

    // The corner.
    int y = 0;
    for (int r = 0; r < m_fixedRows; ++r) {
        const int height = m_heights.at(r);
        // Hidden rows and columns take no space and are not drawn.
        if (height == 0)
            continue;
        int x = 0;
        for (int c = 0; c < m_fixedCols; ++c) {
            const int width = m_widths.at(c);
            if (width == 0)
                continue;
            paintCell(dc, r, c, GridRect(x, y, x + width - 1, y + height - 1), false);
            x += width;
        }
        y += height;
    }
    // Rows walk down from top, columns across from left, each clipped.
    auto paintBlock = [&](int rowFrom, int rowTo, int top, int colFrom, int colTo, int left) {
        // Rows above the clip still move y0 on, while the first row below it ends the walk. With
        // top 20, rows of 20 and a clip from 50 to 70, the row at 20 is skipped, those at 40 and
        // 60 are painted and the one at 80 ends the loop.
        int y0 = top;
        for (int r = rowFrom; r <= rowTo; ++r) {
            const int height = m_heights.at(r);
            if (height == 0)
                continue;
            if (y0 > clip.bottom())
                break;
            if (y0 + height - 1 < clip.top()) {
                y0 += height;
                continue;
            }
            int x0 = left;
            for (int c = colFrom; c <= colTo; ++c) {
                const int width = m_widths.at(c);
                if (width == 0)
                    continue;
                if (x0 > clip.right())
                    break;
                if (x0 + width - 1 >= clip.left())
                    paintCell(dc, r, c, GridRect(x0, y0, x0 + width - 1, y0 + height - 1), false);
                x0 += width;
            }
            y0 += height;
        }
    };
    // Fixed columns scroll vertically with the rows, so they use the visible rows with columns
    // from 0; the fixed rows below do the reverse.
    if (visible.minRow >= 0)
        paintBlock(visible.minRow, visible.maxRow, fixedHeight, 0, m_fixedCols - 1, 0);
    if (visible.minCol >= 0)
        paintBlock(0, m_fixedRows - 1, 0, visible.minCol, visible.maxCol, fixedWidth);
    if (visible.minRow >= 0 && visible.minCol >= 0 && visible.minRow >= m_fixedRows && visible.minCol >= m_fixedCols)
        paintBlock(visible.minRow, visible.maxRow, fixedHeight, visible.minCol, visible.maxCol, fixedWidth);

    // Grid lines over the scrolled cells.
    QPen pen(toQColor(m_gridLineColour));
    // A pen of width 0 is cosmetic: one pixel wide whatever the painter's scaling.
    pen.setWidth(0);
    dc->setPen(pen);
    // m_gridLines is 1 for horizontal lines, 2 for vertical ones and 3 for both.
    if ((m_gridLines == 2 || m_gridLines == 3) && visible.minCol >= m_fixedCols) {
        int x = fixedWidth;
        for (int c = visible.minCol; c <= visible.maxCol; ++c) {
            const int width = m_widths.at(c);
            if (width == 0)
                continue;
            x += width;
            // The line runs over the last pixel column of the cell: after 40 of fixed width, a
            // column 50 wide ends at x = 90 and its line is at 89.
            dc->drawLine(x - 1, fixedHeight, x - 1, visibleRect.bottom);
        }
    }
    if ((m_gridLines == 1 || m_gridLines == 3) && visible.minRow >= m_fixedRows) {
        int y1 = fixedHeight;
        for (int r = visible.minRow; r <= visible.maxRow; ++r) {
            const int height = m_heights.at(r);
            if (height == 0)
                continue;
            y1 += height;
            dc->drawLine(fixedWidth, y1 - 1, visibleRect.right, y1 - 1);
        }
    }
    dc->setPen(Qt::NoPen);
    if (m_ownerData)
        sendCacheHint(CCellArea());
}

// Without a painter the cell is repainted through a paint event before this returns, and the
// result is true. With one, the cell and its grid lines are drawn directly, and the result tells
// whether the cell drew itself.
bool CTableGrid::PaintCellNow(int row, int col, QPainter* dc)
{
    GridRect rect;
    if (!m_drawingAllowed || !CellIsVisible(row, col) || !CellRect(row, col, &rect))
        return false;
    if (!dc) {
        // Painting happens in the paint event here: repaint the cell at once.
        ++m_invalidations;
        // repaint() paints at once, where update() would wait for the event loop.
        viewport()->repaint(QRect(rect.left, rect.top, rect.width() + 2, rect.height() + 2));
        return true;
    }
    CTableCellBase* cell = cellView(row, col);
    const bool drawn = cell && drawCell(cell, dc, row, col, rect, true);
    // As in PaintGrid, fixed cells get no grid lines from here, and the lines come after the cell
    // so that they lie over it.
    if (row >= m_fixedRows && col >= m_fixedCols) {
        QPen pen(toQColor(m_gridLineColour));
        pen.setWidth(0);
        dc->setPen(pen);
        if (m_gridLines == 1 || m_gridLines == 3)
            dc->drawLine(rect.left, rect.bottom, rect.right + 1, rect.bottom);
        if (m_gridLines == 2 || m_gridLines == 3)
            dc->drawLine(rect.right, rect.top, rect.right, rect.bottom + 1);
    }
    return drawn;
}

// Queues a repaint of one cell. False means nothing was queued, because drawing is off or the cell
// is invalid or out of view.
bool CTableGrid::InvalidateCell(int row, int col)
{
    GridRect rect;
    if (!m_drawingAllowed || !IsValidCell(row, col) || !CellIsVisible(row, col) || !CellRect(row, col, &rect))
        return false;
    invalidate(QRect(rect.left, rect.top, rect.width() + 2, rect.height() + 2));
    return true;
}

void CTableGrid::RedrawAll()
{
    if (m_drawingAllowed)
        invalidate(QRect(QPoint(0, 0), clientSize()));
}

// --- Sizing ----------------------------------------------------------------------

// What a compact cell takes from its default cell to be measured, found once
// an autosize for each of the four default cells.
struct CTableGrid::CompactMeasures {
    struct Rule {
        // Set at first use, also when the default cell turns out not to allow the short way, so
        // that this is worked out once.
        bool known = false;
        bool plainLine = false; // one line in a font: the width is a sum of advances
        // Indexed by character code; cellExtent reads it for codes 32 to 126.
        const int* advances = nullptr;
        int height = 0;
        int margin = 0;
    };
    Rule rules[4]; // by fixed row (2) and fixed column (1)
};

// Measures a compact cell from its stored text where it can, without asking for a cell object, and
// otherwise asks the cell itself. Both ways have to agree, so a change to how CTableCell measures
// must be repeated here.
std::optional<QSize> CTableGrid::cellExtent(int row, int col, CompactMeasures& measures) const
{
    const Row* r = m_ownerData ? nullptr : rowOf(row, col);
    // A kind of 0 means the entry isn't compact; other kinds are one more than their index in
    // m_compactClasses. Owner-data grids and columns holding a cell object go the long way.
    const std::uint8_t kind = r && !r->object(col) ? r->kind(col) : 0;
    const CellClass* cellClass = kind ? m_compactClasses[kind - 1u] : nullptr;
    // The classes measured as CTableCell::GetCellExtent measures a cell with
    // no attributes of its own; any other text or class goes the long way.
    if (cellClass == &CTableCell::kClass || cellClass == &CTableCellFloat::kClass
        || cellClass == &CTableCellNumeric::kClass) {
        const std::uint8_t state = r->state(col);
        const bool fixedRow = state & CELL_FIXED_ROW;
        const bool fixedCol = state & CELL_FIXED_COLUMN;
        CompactMeasures::Rule& rule = measures.rules[(fixedRow ? 2 : 0) | (fixedCol ? 1 : 0)];
        if (!rule.known) {
            rule.known = true;
            const CTableDefaultCell* def = GetDefaultCell(fixedRow, fixedCol);
            const std::uint32_t format = def->GetFormat();
            const CellFont* font = def->GetFont();
            const QFont* fontObject = def->GetFontObject();
            // The width is a plain sum when the text can't wrap, either because word breaking is
            // off or because a single line is forced, and when the font's escapement is not 900 or
            // -900.
            rule.plainLine = fontObject && (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
                             && !(font && (font->escapement == 900 || font->escapement == -900));
            if (rule.plainLine) {
                rule.advances = gridtext::asciiAdvances(*fontObject);
                rule.height = gridtext::lineHeight(*fontObject);
                rule.margin = static_cast<int>(def->GetMargin());
            }
        }
        if (rule.plainLine) {
            int width = 0;
            bool ascii = true;
            for (const char c : r->text(col)) {
                const auto code = static_cast<unsigned char>(c);
                // Control characters, line breaks among them, and bytes outside ASCII have no
                // usable entry in the table. One of them drops the sum and sends the cell the long
                // way.
                if (code < 32 || code >= 127) {
                    ascii = false;
                    break;
                }
                width += rule.advances[code];
            }
            if (ascii) {
                const int fixed = (state & CELL_FIXED) ? 1 : 0;
                // With advances of 30, a line height of 15 and a margin of 3, the result is 37 by
                // 22, or 38 by 23 for a fixed cell.
                return QSize(width + 2 * rule.margin + 1 + fixed,
                             std::max(rule.height + 2 * rule.margin, 0) + 1 + fixed);
            }
        }
    }
    const CTableCellBase* cell = cellView(row, col);
    // No value is different from a size of 0: the autosizing methods leave such a position out.
    if (!cell)
        return std::nullopt;
    return cell->GetCellExtent(nullptr);
}

namespace {

// First and last row of an autosize scope.
std::pair<int, int> scopeRows(int scope, int fixedRows, int rows)
{
    // With 1 fixed row of 10, headings give 0 to 0, data 1 to 9 and both 0 to 9. With neither flag
    // the last row comes before the first and loops do nothing.
    const int from = (scope & CTableGrid::AUTOSIZE_HEADINGS) ? 0 : fixedRows;
    const int to = (scope & CTableGrid::AUTOSIZE_DATA) ? rows - 1 : fixedRows - 1;
    return {from, to};
}

} // namespace

// Sets the column to its widest cell in the scope, where scope 0 means the grid's own setting. A
// hidden column is refused and stays hidden. Nothing is redrawn here, so that is left to the
// caller.
bool CTableGrid::AutosizeColumn(int col, int scope, bool updateScrollBars)
{
    if (col < 0 || col >= m_cols || m_widths.at(col) <= 0)
        return false;
    const auto [from, to] = scopeRows(scope ? scope : m_autosizeScope, m_fixedRows, m_rows);
    if (m_ownerData && from <= to)
        sendCacheHint(CCellArea(from, col, to, col));
    int width = 0;
    CompactMeasures measures;
    for (int r = from; r <= to; ++r)
        if (const std::optional<QSize> extent = cellExtent(r, col, measures))
            width = std::max(width, extent->width());
    if (m_ownerData && from <= to)
        sendCacheHint(CCellArea());
    m_widths.set(col, static_cast<std::uint32_t>(width));
    // Callers that size many columns pass false and update the bars once at the end.
    if (updateScrollBars)
        UpdateScrollBars();
    return true;
}

// The counterpart of AutosizeColumn, across the whole row: fixed columns are measured too, and
// there is no scope.
bool CTableGrid::AutosizeRow(int row, bool updateScrollBars)
{
    if (row < 0 || row >= m_rows || m_heights.at(row) <= 0)
        return false;
    if (m_ownerData)
        sendCacheHint(CCellArea(row, 0, row, m_cols));
    int height = 0;
    CompactMeasures measures;
    for (int c = 0; c < m_cols; ++c)
        if (const std::optional<QSize> extent = cellExtent(row, c, measures))
            height = std::max(height, extent->height());
    if (m_ownerData)
        sendCacheHint(CCellArea());
    m_heights.set(row, static_cast<std::uint32_t>(height));
    if (updateScrollBars)
        UpdateScrollBars();
    return true;
}

void CTableGrid::AutosizeColumns(int scope)
{
    for (int c = 0; c < m_cols; ++c)
        if (m_widths.at(c) > 0)
            AutosizeColumn(c, scope, false);
    UpdateScrollBars();
}

// Sizes rows and columns in one pass, measuring a cell once for both. It works on copies of the
// sizes and hands them back together, so the grid keeps its old layout while cells are measured.
void CTableGrid::AutosizeCells(int scope)
{
    const auto [from, to] = scopeRows(scope ? scope : m_autosizeScope, m_fixedRows, m_rows);
    std::vector<std::uint32_t> heights(static_cast<std::size_t>(m_rows));
    std::vector<std::uint32_t> widths(static_cast<std::size_t>(m_cols));
    for (int r = 0; r < m_rows; ++r)
        heights[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(m_heights.at(r));
    for (int c = 0; c < m_cols; ++c)
        widths[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(m_widths.at(c));
    // Visible rows in the scope start from 1, not 0, so that a row with nothing to measure doesn't
    // become hidden. Rows outside the scope keep their height.
    for (int r = from; r <= to; ++r)
        if (heights[static_cast<std::size_t>(r)] > 0)
            heights[static_cast<std::size_t>(r)] = 1;
    // Visible columns start from 0, which elsewhere means hidden, so hidden columns need a mark of
    // their own until the pass is over.
    for (int c = 0; c < m_cols; ++c)
        if (widths[static_cast<std::size_t>(c)] > 0)
            widths[static_cast<std::size_t>(c)] = 0;
        else
            widths[static_cast<std::size_t>(c)] = 0xFFFFFFFFu; // hidden: kept hidden
    if (m_ownerData && from <= to)
        sendCacheHint(CCellArea(from, 0, to, m_cols - 1));
    CompactMeasures measures;
    for (int r = from; r <= to; ++r) {
        std::uint32_t& height = heights[static_cast<std::size_t>(r)];
        // Cells in hidden rows aren't measured and so don't widen a column here, whereas
        // AutosizeColumn does count them.
        if (height == 0)
            continue;
        for (int c = 0; c < m_cols; ++c) {
            std::uint32_t& width = widths[static_cast<std::size_t>(c)];
            if (width == 0xFFFFFFFFu)
                continue;
            const std::optional<QSize> measured = cellExtent(r, c, measures);
            if (!measured)
                continue;
            const QSize extent = *measured;
            // A negative extent is raised to 0 first, as it would become a huge number when made
            // unsigned.
            width = std::max(width, static_cast<std::uint32_t>(std::max(0, extent.width())));
            height = std::max(height, static_cast<std::uint32_t>(std::max(0, extent.height())));
        }
    }
    if (m_ownerData && from <= to)
        sendCacheHint(CCellArea());
    // The mark for hidden columns becomes 0 again before the sizes are stored.
    for (std::uint32_t& width : widths)
        if (width == 0xFFFFFFFFu)
            width = 0;
    m_heights.assign(std::move(heights));
    m_widths.assign(std::move(widths));
    UpdateScrollBars();
    RedrawAll();
}

namespace {

// Spreads the difference between the client extent and the sizes' total
// over the sizes from start on that are not 0: each takes its share, the
// first ones (hidden ones passed over but counted) one more each.
void fitSizes(SizeSums& sizes, int start, int count, int client)
{
    int counted = 0;
    for (int i = start; i < count; ++i)
        if (sizes.at(i) > 0)
            ++counted;
    if (counted == 0)
        return;
    // The total includes the sizes before start, so fixed cells keep theirs and the others absorb
    // the difference, which is negative when they have to shrink.
    const std::int64_t d = client - sizes.total();
    const std::int64_t each = d / counted;
    for (int i = start; i < count; ++i)
        if (sizes.at(i) > 0)
            sizes.set(i, static_cast<std::uint32_t>(std::max<std::int64_t>(0, sizes.at(i) + each)));
    // Division drops the fraction, and this hands it out. Three sizes of 100 in 310 differ by 10:
    // 103 each, then the first becomes 104. In 290 they go to 97 and the first to 96.
    const std::int64_t remainder = (d < 0 ? -d : d) % counted;
    for (int i = start; i < start + remainder && i < count; ++i)
        if (sizes.at(i) > 0)
            sizes.set(i, static_cast<std::uint32_t>(std::max(0, sizes.at(i) + (d > 0 ? 1 : -1))));
}

} // namespace

// Makes the columns share the client width. Hidden ones stay hidden, and without includeFixed the
// fixed ones keep their width.
void CTableGrid::FitColumnsToGrid(bool includeFixed)
{
    if (m_cols == 0 || (!includeFixed && m_fixedCols >= m_cols))
        return;
    SetScrollBarShown(0, false);
    fitSizes(m_widths, includeFixed ? 0 : m_fixedCols, m_cols, clientSize().width());
    RedrawAll();
    // The bar was switched off for the fit; this decides afresh whether it is needed.
    UpdateScrollBars();
}

void CTableGrid::FitRowsToGrid(bool includeFixed)
{
    if (m_rows == 0 || (!includeFixed && m_fixedRows >= m_rows))
        return;
    // Hiding the vertical bar also widens the viewport, which FitCellsToGrid has to allow for.
    SetScrollBarShown(1, false);
    fitSizes(m_heights, includeFixed ? 0 : m_fixedRows, m_rows, clientSize().height());
    RedrawAll();
    UpdateScrollBars();
}

void CTableGrid::FitCellsToGrid(bool includeFixed)
{
    FitColumnsToGrid(includeFixed);
    FitRowsToGrid(includeFixed);
    // Fitting the rows may have removed the vertical bar and left more width than the first pass
    // saw, so the columns are fitted again.
    FitColumnsToGrid(includeFixed);
    RedrawAll();
}

// Gives the last visible column the width left over at the right. It only widens: with a client of
// 500 and a total of 420, a last column of 60 becomes 140; without spare width nothing changes.
void CTableGrid::StretchLastColumn()
{
    int last = -1;
    for (int c = m_cols - 1; c >= 0; --c)
        if (m_widths.at(c) > 0) {
            last = c;
            break;
        }
    // Nothing is stretched if no column is visible or the only visible one is column 0.
    if (last <= 0)
        return;
    SetScrollBarShown(0, false);
    const std::int64_t extra = clientSize().width() - GetTotalWidth();
    if (extra > 0) {
        m_widths.set(last, static_cast<std::uint32_t>(m_widths.at(last) + extra));
        RedrawAll();
    }
    UpdateScrollBars();
}

bool CTableGrid::FillWindowWithCells()
{
    const QSize client = clientSize();
    const CTableDefaultCell* def = GetDefaultCell(false, false);
    // Both sizes are divisors below, so a size of 0 has to be refused.
    if (def->GetWidth() <= 0 || def->GetHeight() <= 0)
        return false;
    // One more than fits whole, so that the window is covered, and the fit at the end then shrinks
    // them. A client 250 wide with a default width of 60 gets 4 + 1 = 5 columns, 50 each after
    // fitting.
    SetColumnCount(client.width() / def->GetWidth() + 1);
    SetRowCount(client.height() / def->GetHeight() + 1);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    FitCellsToGrid(true);
    return true;
}
