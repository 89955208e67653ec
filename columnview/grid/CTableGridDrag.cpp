// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the selected cells' text out of the grid and dropping text into
// its cells; scrolling toward the pointer while a selection is dragged
// beyond the window; the line that follows the pointer while a row or
// column is sized.
#include "columnview/CTableGrid.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace {

// Milliseconds between scroll steps, so at most 40 steps a second.
constexpr int kAutoScrollInterval = 25;

// Blocks until the drag ends, then reports the action taken. QDrag owns its mime data, hence the
// release, and Qt deletes the drag object itself once the drag is over.
int runDrag(CTableGrid* grid, std::unique_ptr<QMimeData> data)
{
    auto* drag = new QDrag(grid);
    drag->setMimeData(data.release());
    switch (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)) {
    case Qt::CopyAction:
        return CTableGrid::DROPEFFECT_COPY;
    case Qt::MoveAction:
        return CTableGrid::DROPEFFECT_MOVE;
    default:
        return CTableGrid::DROPEFFECT_NONE;
    }
}

// Control means copy; with any other keys, or none, the drag is a move.
int effectOf(Qt::KeyboardModifiers keys)
{
    return keys & Qt::ControlModifier ? CTableGrid::DROPEFFECT_COPY : CTableGrid::DROPEFFECT_MOVE;
}

} // namespace

// StartDragCopy calls the drag loop through this pointer, so another function can take its place.
// A replacement owns the data passed to it and must return only when the drag is over, because the
// mouse state goes back to IDLE right after the call.
int (*CTableGrid::dragLoop)(CTableGrid*, std::unique_ptr<QMimeData>) = runDrag;

// --- Drag source -------------------------------------------------------------------

void CTableGrid::StartDragCopy()
{
    if (!m_dragAndDrop)
        return;
    // The text is taken before GRID_BEGIN_DRAG is sent, so a listener that changes the selection
    // or the cells does not alter what is dragged.
    const std::optional<std::string> text = BuildClipboardData();
    if (!text)
        return;
    const CCellArea bounds = SelectionBounds();
    notify(bounds.minRow, bounds.minCol, GRID_BEGIN_DRAG);
    m_mouseState = DRAGGING;
    m_leftDown = false;
    // The drag loop takes the pointer: no more selecting or scrolling here.
    stopAutoScroll();
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(*text));
    // Only the grid that takes the drop changes cells, so the answer is not used.
    dragLoop(this, std::move(data));
    m_mouseState = IDLE;
}

// Pictures the focus cell alone, not the whole selection, and puts the hot spot at its lower right
// corner. Returns a null pixmap when there is no focus cell or it has no visible rectangle.
QPixmap CTableGrid::MakeDragImage(QPoint* hotSpot)
{
    GridRect rect;
    CTableCellBase* cell = IsValidCell(m_focus) ? CellAt(m_focus.row, m_focus.col) : nullptr;
    if (!cell || !CellRect(m_focus.row, m_focus.col, &rect) || rect.width() <= 0 || rect.height() <= 0)
        return QPixmap();
    QPixmap image(rect.width(), rect.height());
    image.fill(toQColor(m_defaultCells[0]->GetBackColor()));
    {
        // The inner block ends the painter before the pixmap is returned.
        QPainter painter(&image);
        // drawCell works in window coordinates: a cell at left 120, top 40 is shifted to land at
        // 0, 0 of the image.
        painter.translate(-rect.left, -rect.top);
        drawCell(cell, &painter, m_focus.row, m_focus.col, rect, false);
    }
    if (hotSpot)
        *hotSpot = QPoint(rect.width(), rect.height());
    return image;
}

// --- Drop target -------------------------------------------------------------------

void CTableGrid::markDropCell(const CCellID& cell, bool on)
{
    if (!IsValidCell(cell))
        return;
    const std::uint32_t state = GetCellState(cell.row, cell.col);
    SetCellState(cell.row, cell.col, on ? state | CELL_DROP_TARGET : state & ~CELL_DROP_TARGET);
    PaintCellNow(cell.row, cell.col);
}

int CTableGrid::DragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point)
{
    if (!m_dragAndDrop || !data || !data->hasText())
        return DROPEFFECT_NONE;
    // The cell is remembered even when the drop is refused; DragOver compares against it and
    // DropText reads it.
    m_lastDropCell = CellAtPoint(point, false);
    if (!IsValidCell(m_lastDropCell) || !CanEditCell(m_lastDropCell.row, m_lastDropCell.col))
        return DROPEFFECT_NONE;
    markDropCell(m_lastDropCell, true);
    return effectOf(keys);
}

int CTableGrid::DragOver(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point)
{
    if (!m_dragAndDrop || !m_editable || !data || !data->hasText())
        return DROPEFFECT_NONE;
    const CCellID cell = CellAtPoint(point, false);
    if (!IsValidCell(cell)) {
        // The mark has to go first: DragLeave finds the marked cell through m_lastDropCell, which
        // the next line resets.
        DragLeave();
        m_lastDropCell = CCellID(-1, -1);
        return DROPEFFECT_NONE;
    }
    // Over a read-only cell the mark stays where it was.
    if (!CanEditCell(cell.row, cell.col))
        return DROPEFFECT_NONE;
    // The mark is moved only when the pointer reaches another cell, which avoids repainting on
    // every mouse move.
    if (cell != m_lastDropCell) {
        markDropCell(m_lastDropCell, false);
        markDropCell(cell, true);
        m_lastDropCell = cell;
    }
    return effectOf(keys);
}

// Removes the mark but keeps m_lastDropCell, which DropText still needs after calling this.
void CTableGrid::DragLeave()
{
    markDropCell(m_lastDropCell, false);
}

// The target is the cell recorded by DragEnter or DragOver, not the point passed in.
bool CTableGrid::DropText(const QMimeData* data, int effect, QPoint)
{
    m_mouseState = IDLE;
    if (!m_dragAndDrop || !data || !IsValidCell(m_lastDropCell)
        || !CanEditCell(m_lastDropCell.row, m_lastDropCell.col))
        return false;
    // A move takes the text out of this grid's selected cells: within one
    // grid those are the dragged ones.
    if (effect == DROPEFFECT_MOVE)
        ClearSelectedText();
    DragLeave();
    // The paste comes after the clearing: if the target lies within the selection, the opposite
    // order would wipe out the text just dropped.
    return PasteText(m_lastDropCell, data->text(), false);
}

// Returns true for the four drag and drop events, whether accepted or ignored, and false for any
// other event, which is left to the caller.
bool CTableGrid::dragDropEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const int effect = DragEnter(enter->mimeData(), enter->modifiers(), enter->position().toPoint());
        // Text that may be dropped further on keeps the drag coming here.
        if (m_dragAndDrop && enter->mimeData() && enter->mimeData()->hasText()) {
            enter->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
            enter->accept();
            if (effect == DROPEFFECT_NONE)
                enter->setDropAction(Qt::IgnoreAction);
        } else {
            enter->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        const int effect = DragOver(move->mimeData(), move->modifiers(), move->position().toPoint());
        if (effect == DROPEFFECT_NONE) {
            move->ignore();
        } else {
            move->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
            move->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        DragLeave();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The effect is worked out anew from the keys held at the drop, so pressing Control late
        // still turns a move into a copy.
        const int effect = effectOf(drop->modifiers());
        if (DropText(drop->mimeData(), effect, drop->position().toPoint())) {
            drop->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

// --- Auto-scroll ---------------------------------------------------------------------

void CTableGrid::startAutoScroll()
{
    // Zero stands for no timer. Without this test a second call would overwrite the id of a
    // running timer, which could then no longer be stopped.
    if (!m_autoScrollTimer)
        m_autoScrollTimer = startTimer(kAutoScrollInterval);
}

void CTableGrid::stopAutoScroll()
{
    if (m_autoScrollTimer)
        killTimer(m_autoScrollTimer);
    m_autoScrollTimer = 0;
}

void CTableGrid::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class and must be passed on.
    if (event->timerId() == m_autoScrollTimer)
        OnAutoScroll();
    else
        QAbstractScrollArea::timerEvent(event);
}

void CTableGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The timer would otherwise go on moving the selection after the grid has lost the keyboard.
    stopAutoScroll();
    if (m_mouseState == DRAGGING)
        m_mouseState = IDLE;
}

// Runs on each timer tick and works from the last known pointer position, since a pointer held
// still sends no mouse events. The two axes are handled separately, so a pointer beyond a corner
// scrolls both ways.
void CTableGrid::OnAutoScroll()
{
    const QSize client = clientSize();
    if (client.isEmpty())
        return;
    const QPoint at = m_lastCursor;
    const int fixedHeight = GetFixedRowsHeight();
    const int fixedWidth = GetFixedColumnsWidth();
    // Keeps the other axis inside the window: x 350 in a window 300 wide becomes 299. The check
    // for an empty window above also ensures that clamp gets an upper bound of at least 0.
    const int x = std::clamp(at.x(), 0, client.width() - 1);
    const int y = std::clamp(at.y(), 0, client.height() - 1);
    // A step toward the pointer, then the selection out to the window's edge.
    if (at.y() >= client.height()) {
        OnKeyDown(Qt::Key_Down, Qt::NoModifier);
        ExtendSelection(CellAtPoint(QPoint(x, client.height() - 1)));
    } else if (at.y() < fixedHeight) {
        OnKeyDown(Qt::Key_Up, Qt::NoModifier);
        ExtendSelection(CellAtPoint(QPoint(x, fixedHeight + 1)));
    }
    if (at.x() >= client.width()) {
        OnKeyDown(Qt::Key_Right, Qt::NoModifier);
        ExtendSelection(CellAtPoint(QPoint(client.width() - 1, y)));
    } else if (at.x() < fixedWidth) {
        OnKeyDown(Qt::Key_Left, Qt::NoModifier);
        ExtendSelection(CellAtPoint(QPoint(fixedWidth + 1, y)));
    }
}

// --- Sizing line ------------------------------------------------------------------------

void CTableGrid::showSizingLine(QPoint point)
{
    // Created on first use and reused afterwards; the viewport is its parent and deletes it.
    if (!m_sizingLine) {
        m_sizingLine = new QWidget(viewport());
        // The line lies under the pointer, so without this it would take the mouse events that are
        // meant for the grid.
        m_sizingLine->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_sizingLine->setAutoFillBackground(true);
        QPalette palette = m_sizingLine->palette();
        palette.setColor(QPalette::Window, toQColor(m_sysWindowText));
        m_sizingLine->setPalette(palette);
    }
    const QSize client = clientSize();
    const bool columns = m_mouseState == SIZING_COLUMN;
    // A strip two pixels thick: upright at the pointer's x for a column, and level at its y in any
    // other mouse state.
    m_sizingLine->setGeometry(columns ? QRect(point.x(), 0, 2, client.height()) : QRect(0, point.y(), client.width(), 2));
    m_sizingLine->show();
    m_sizingLine->raise();
}

void CTableGrid::hideSizingLine()
{
    if (m_sizingLine)
        m_sizingLine->hide();
}

QRect CTableGrid::GetSizingLine() const
{
    // isHidden tells only whether the line itself was hidden, so its geometry is reported even
    // while the grid is not on screen.
    return m_sizingLine && !m_sizingLine->isHidden() ? m_sizingLine->geometry() : QRect();
}
