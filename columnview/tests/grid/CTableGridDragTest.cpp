// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <functional>

using namespace grid_test;

namespace {

// Columns of 50 and rows of 20, one fixed row and column; row 1 holds a b c.
std::unique_ptr<CTableGrid> dragGrid()
{
    auto grid = evenGrid(6, 5, 50, 20, QSize(400, 300));
    grid->SetCellText(1, 1, QStringLiteral("a"));
    grid->SetCellText(1, 2, QStringLiteral("b"));
    grid->SetCellText(1, 3, QStringLiteral("c"));
    grid->SetDragAndDropAllowed(true);
    return grid;
}

QPoint centre(int row, int col)
{
    return QPoint(col * 50 + 25, row * 20 + 10);
}

// What the grid was told, by code.
struct Notices : TableGridListener {
    std::vector<std::tuple<int, int, int>> seen;
    int onGridNotify(CTableGrid&, int code, int row, int col) override
    {
        seen.emplace_back(code, row, col);
        return 0;
    }
};

// The drag loop played by the test: the pointer enters the grid at one
// cell, passes over another and drops there, with the keys given.
struct PlayedDrop {
    static inline QPoint over;
    static inline QPoint at;
    static inline Qt::KeyboardModifiers keys;
    static inline QByteArray carried;
    static inline int calls = 0;
    static int run(CTableGrid* grid, std::unique_ptr<QMimeData> data)
    {
        ++calls;
        carried = data->data(QStringLiteral("text/plain"));
        QWidget* v = grid->viewport();
        QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(v, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(v, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(v, &leave);
            return CTableGrid::DROPEFFECT_NONE;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(v, &drop);
        return drop.isAccepted() ? (keys & Qt::ControlModifier ? CTableGrid::DROPEFFECT_COPY : CTableGrid::DROPEFFECT_MOVE)
                                 : CTableGrid::DROPEFFECT_NONE;
    }
};

struct DragLoopSwap {
    decltype(CTableGrid::dragLoop) saved = CTableGrid::dragLoop;
    DragLoopSwap()
    {
        CTableGrid::dragLoop = PlayedDrop::run;
        PlayedDrop::calls = 0;
    }
    ~DragLoopSwap() { CTableGrid::dragLoop = saved; }
};

} // namespace

// Cells a and b dragged by the mouse onto row 3: Ctrl copies, a plain drag
// moves; read-only, fixed and absent targets refuse the drop and change
// nothing; with drag and drop off no drag starts.
TEST(CTableGridDrag, SelectedTextDraggedOntoCells)
{
    DragLoopSwap swap;
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        QPoint target;
        std::function<void(CTableGrid&)> prepare;
        bool dragged;
        QString row1[3];
        QString row3[3];
    } const cases[] = {
        {"Ctrl copies", Qt::ControlModifier, centre(3, 2), nullptr, true, {"a", "b", "c"}, {"", "a", "b"}},
        {"a plain drag moves", Qt::NoModifier, centre(3, 2), nullptr, true, {"", "", "c"}, {"", "a", "b"}},
        {"a read-only cell refuses", Qt::NoModifier, centre(3, 2),
         [](CTableGrid& g) { g.SetCellState(3, 2, g.GetCellState(3, 2) | CELL_READ_ONLY); }, true, {"a", "b", "c"},
         {"", "", ""}},
        {"a heading refuses", Qt::NoModifier, QPoint(25, 70), nullptr, true, {"a", "b", "c"}, {"", "", ""}},
        {"past the cells refuses", Qt::NoModifier, QPoint(380, 280), nullptr, true, {"a", "b", "c"}, {"", "", ""}},
        {"drag and drop off", Qt::NoModifier, centre(3, 2), [](CTableGrid& g) { g.SetDragAndDropAllowed(false); },
         false, {"a", "b", "c"}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = dragGrid();
        Notices notices;
        grid->SetListener(&notices);
        if (c.prepare)
            c.prepare(*grid);
        QWidget* v = grid->viewport();
        QTest::mouseClick(v, Qt::LeftButton, {}, centre(1, 1));
        QTest::mouseClick(v, Qt::LeftButton, Qt::ShiftModifier, centre(1, 2));
        ASSERT_EQ(2, grid->GetSelectedCount());
        PlayedDrop::calls = 0;
        PlayedDrop::over = centre(4, 4);
        PlayedDrop::at = c.target;
        PlayedDrop::keys = c.keys;
        notices.seen.clear();
        // A press on a selected cell, then a move, starts the drag.
        QTest::mousePress(v, Qt::LeftButton, {}, centre(1, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(centre(1, 2) + QPoint(5, 0)), QPointF(), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &move);
        QTest::mouseRelease(v, Qt::LeftButton, {}, centre(1, 2) + QPoint(5, 0));
        EXPECT_EQ(c.dragged ? 1 : 0, PlayedDrop::calls);
        if (c.dragged) {
            EXPECT_EQ(QByteArray("a\tb"), PlayedDrop::carried);
            ASSERT_FALSE(notices.seen.empty());
            EXPECT_EQ(std::make_tuple(GRID_BEGIN_DRAG, 1, 1), notices.seen.front());
        }
        EXPECT_EQ(CTableGrid::IDLE, grid->GetMouseState());
        for (int col = 1; col <= 3; ++col) {
            EXPECT_EQ(c.row1[col - 1], grid->GetCellText(1, col)) << col;
            EXPECT_EQ(c.row3[col - 1], grid->GetCellText(3, col)) << col;
        }
        for (int r = 1; r < 6; ++r)
            for (int col = 1; col < 5; ++col)
                EXPECT_FALSE(grid->GetCellState(r, col) & CELL_DROP_TARGET) << r << "," << col;
        grid->SetListener(nullptr);
    }
}

// The drop mark follows the pointer over editable cells, stays put over a
// read-only one and goes when the drag leaves.
TEST(CTableGridDrag, TheDropMarkFollowsThePointer)
{
    auto grid = dragGrid();
    grid->SetCellState(2, 3, grid->GetCellState(2, 3) | CELL_READ_ONLY);
    QMimeData text;
    text.setText(QStringLiteral("x"));
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("png"));
    EXPECT_EQ(CTableGrid::DROPEFFECT_NONE, grid->DragEnter(&picture, {}, centre(2, 2)));
    EXPECT_EQ(CTableGrid::DROPEFFECT_MOVE, grid->DragEnter(&text, {}, centre(2, 2)));
    EXPECT_TRUE(grid->GetCellState(2, 2) & CELL_DROP_TARGET);
    EXPECT_EQ(CTableGrid::DROPEFFECT_COPY, grid->DragOver(&text, Qt::ControlModifier, centre(2, 1)));
    EXPECT_FALSE(grid->GetCellState(2, 2) & CELL_DROP_TARGET);
    EXPECT_TRUE(grid->GetCellState(2, 1) & CELL_DROP_TARGET);
    EXPECT_EQ(CTableGrid::DROPEFFECT_NONE, grid->DragOver(&text, {}, centre(2, 3)));
    EXPECT_TRUE(grid->GetCellState(2, 1) & CELL_DROP_TARGET) << "the mark stays over a read-only cell";
    grid->DragLeave();
    EXPECT_FALSE(grid->GetCellState(2, 1) & CELL_DROP_TARGET);
    EXPECT_EQ(CCellID(2, 1), grid->GetLastDropCell());

    QPoint hot;
    grid->MoveFocusTo(1, 1);
    const QPixmap image = grid->MakeDragImage(&hot);
    EXPECT_EQ(QSize(49, 19), image.size());
    EXPECT_EQ(QPoint(49, 19), hot);
}

// A selection dragged below the window scrolls a row at a time and takes
// the rows in; the timer runs from the press to the release.
TEST(CTableGridDrag, SelectingBeyondTheWindowScrolls)
{
    auto grid = evenGrid(100, 4, 40, 20, QSize(200, 200));
    QWidget* v = grid->viewport();
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_TRUE(grid->IsAutoScrolling());
    const CCellID first = grid->FirstScrolledCell();
    // The pointer below the window, the button held.
    QMouseEvent below(QEvent::MouseMove, QPointF(60, 260), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &below);
    for (int tick = 0; tick < 20; ++tick)
        grid->OnAutoScroll();
    const CCellID scrolled = grid->FirstScrolledCell();
    EXPECT_GT(scrolled.row, first.row + 10);
    const CCellArea bounds = grid->SelectionBounds();
    EXPECT_EQ(1, bounds.minRow);
    EXPECT_EQ(1, bounds.minCol);
    EXPECT_EQ(1, bounds.maxCol);
    EXPECT_GE(bounds.maxRow, scrolled.row + 5) << "the selection reaches the window's bottom";
    EXPECT_TRUE(grid->CellIsVisible(bounds.maxRow, 1));
    // Back above the data rows: the view scrolls up again.
    QMouseEvent above(QEvent::MouseMove, QPointF(60, -30), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &above);
    for (int tick = 0; tick < 20; ++tick)
        grid->OnAutoScroll();
    EXPECT_LT(grid->FirstScrolledCell().row, scrolled.row - 5);
    EXPECT_EQ(grid->FirstScrolledCell().row, grid->SelectionBounds().minRow) << "from the top row in view";
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(60, 190));
    EXPECT_FALSE(grid->IsAutoScrolling());
    // Input taken by another window ends it too.
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_TRUE(grid->IsAutoScrolling());
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(grid.get(), &out);
    EXPECT_FALSE(grid->IsAutoScrolling());
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(100, 50));
}

// While a border is dragged a line follows the pointer; it goes with the release.
TEST(CTableGridDrag, ASizedBorderShowsALine)
{
    auto grid = dragGrid();
    QWidget* v = grid->viewport();
    struct Case {
        QPoint border;
        QPoint moved;
        QRect line;
    } const cases[] = {
        {QPoint(149, 10), QPoint(120, 10), QRect(120, 0, 2, 300)}, // the right border of column 2
        {QPoint(25, 59), QPoint(25, 75), QRect(0, 75, 400, 2)},    // the bottom border of row 2
    };
    for (const Case& c : cases) {
        QMouseEvent hover(QEvent::MouseMove, QPointF(c.border), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v, &hover);
        QTest::mousePress(v, Qt::LeftButton, {}, c.border);
        ASSERT_FALSE(grid->GetSizingLine().isEmpty());
        QMouseEvent drag(QEvent::MouseMove, QPointF(c.moved), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &drag);
        EXPECT_EQ(c.line, grid->GetSizingLine());
        QTest::mouseRelease(v, Qt::LeftButton, {}, c.moved);
        EXPECT_TRUE(grid->GetSizingLine().isEmpty());
    }
    EXPECT_EQ(20, grid->GetColumnWidth(2));
    EXPECT_EQ(35, grid->GetRowHeight(2));
}
