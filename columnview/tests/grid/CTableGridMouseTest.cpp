// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace grid_test;

namespace {

// Columns of 50 and rows of 20, one fixed row and column.
std::unique_ptr<CTableGrid> mouseGrid()
{
    // Six rows and five columns cover x 0..249 and y 0..119, well inside the 400 by 300 widget, so
    // a cell can be clicked at its unscrolled position.
    auto grid = evenGrid(6, 5, 50, 20, QSize(400, 300));
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 5; ++c)
            grid->SetCellText(r, c, QStringLiteral("v"));
    return grid;
}

// Valid only while the sizes stay 50 by 20 and nothing is scrolled: centre(2, 3) is x = 3 * 50 +
// 25 = 175, y = 2 * 20 + 10 = 50.
QPoint centre(int row, int col)
{
    return QPoint(col * 50 + 25, row * 20 + 10);
}

} // namespace

TEST(CTableGridMouse, ClickOnTheFocusTextEditsOnRelease)
{
    auto grid = mouseGrid();
    QWidget* v = grid->viewport();
    QTest::mouseClick(v, Qt::LeftButton, {}, centre(2, 2));
    // The first click only moves the focus. A press on the cell that already has it makes the edit
    // pending, and the release then opens it.
    EXPECT_EQ(CCellID(2, 2), grid->GetFocusCell());
    EXPECT_FALSE(grid->IsCellBeingEdited(2, 2));
    QTest::mousePress(v, Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(CTableGrid::EDIT_PENDING, grid->GetMouseState());
    QTest::mouseRelease(v, Qt::LeftButton, {}, centre(2, 2));
    EXPECT_TRUE(grid->IsCellBeingEdited(2, 2));
    // Ends the edit so that the next press again meets a focus cell that is not being edited.
    grid->StopEditing();

    // Moving first (drag and drop off) clears the selection and the focus.
    QTest::mousePress(v, Qt::LeftButton, {}, centre(2, 2));
    // Built by hand so that the move carries the left button as held down, which marks it as part
    // of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre(2, 2) + QPoint(3, 0)), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, {}, centre(2, 2) + QPoint(3, 0));
    EXPECT_FALSE(grid->IsCellBeingEdited(2, 2));
    EXPECT_EQ(CCellID(-1, -1), grid->GetFocusCell());
    EXPECT_EQ(0, grid->GetSelectedCount());
    QTest::qWait(10);
}

TEST(CTableGridMouse, CtrlAndShiftClicksBuildTheSelection)
{
    auto grid = mouseGrid();
    QWidget* v = grid->viewport();
    QTest::mouseClick(v, Qt::LeftButton, {}, centre(1, 1));
    QTest::mouseClick(v, Qt::LeftButton, Qt::ShiftModifier, centre(2, 3));
    // The shift-click stretches the selection from the clicked (1, 1) to (2, 3): 2 rows by 3
    // columns, 6 cells.
    EXPECT_EQ(CCellArea(1, 1, 2, 3), grid->SelectionBounds());
    EXPECT_EQ(6, grid->GetSelectedCount());
    // Ctrl+click on a selected cell takes it alone out.
    QTest::mouseClick(v, Qt::LeftButton, Qt::ControlModifier, centre(2, 2));
    EXPECT_EQ(5, grid->GetSelectedCount());
    EXPECT_FALSE(grid->CellIsSelected(2, 2));
    // Ctrl+click elsewhere adds to what is selected.
    QTest::mouseClick(v, Qt::LeftButton, Qt::ControlModifier, centre(4, 4));
    EXPECT_EQ(6, grid->GetSelectedCount());
    EXPECT_TRUE(grid->CellIsSelected(4, 4));
    EXPECT_TRUE(grid->CellIsSelected(1, 1));
}

TEST(CTableGridMouse, BorderDraggedPastTheOriginGivesZeroOrOne)
{
    for (const bool toZero : {true, false}) {
        auto grid = mouseGrid();
        grid->SetDragToZero(toZero);
        QWidget* v = grid->viewport();
        // The right border of column 2 in the heading row, dragged left past its origin.
        const QPoint border(149, 10);
        // Column 2 spans x 100..149, so x = 149 is its last pixel. The hover has to reach
        // AT_COLUMN_BORDER first, because the press starts the sizing from there.
        QTest::mouseMove(v, border);
        QMouseEvent hover(QEvent::MouseMove, QPointF(border), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v, &hover);
        ASSERT_TRUE(grid->OverColumnDivider(border));
        ASSERT_EQ(CTableGrid::AT_COLUMN_BORDER, grid->GetMouseState());
        QTest::mousePress(v, Qt::LeftButton, {}, border);
        EXPECT_EQ(CTableGrid::SIZING_COLUMN, grid->GetMouseState());
        // No move comes between press and release, so the release position alone sets the width.
        // It would be 60 - 100 = -40, which ends as 0 when dragging to zero is allowed and as 1
        // otherwise.
        QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(60, 10));
        EXPECT_EQ(toZero ? 0 : 1, grid->GetColumnWidth(2)) << toZero;
    }
}
