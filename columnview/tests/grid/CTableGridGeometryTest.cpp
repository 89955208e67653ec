// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include <QScrollBar>

#include <gtest/gtest.h>

using namespace grid_test;

namespace {

// Three columns of 50 and rows of 20 without any fixed one.
std::unique_ptr<CTableGrid> plainGrid(int rows, int cols, QSize client)
{
    // Explicit sizes replace those taken from the default cells and their fonts, so the tests can
    // name exact pixels.
    auto grid = makeGrid(rows, cols, 0, 0, client);
    for (int c = 0; c < cols; ++c)
        grid->SetColumnWidth(c, 50);
    for (int r = 0; r < rows; ++r)
        grid->SetRowHeight(r, 20);
    return grid;
}

} // namespace

TEST(CTableGridGeometry, FitColumnsSpreadsTheDifference)
{
    for (const int d : {10, -10}) {
        auto grid = plainGrid(3, 3, QSize(150 + d, 100));
        grid->FitColumnsToGrid();
        // The difference of 10 shared by three columns is 3 each with 1 left over, which the first
        // column takes: 54 + 53 + 53 = 160. Shrinking mirrors it: 46 + 47 + 47 = 140.
        const int each = d > 0 ? 3 : -3;
        const int first = d > 0 ? 4 : -4;
        EXPECT_EQ(50 + first, grid->GetColumnWidth(0)) << d;
        EXPECT_EQ(50 + each, grid->GetColumnWidth(1)) << d;
        EXPECT_EQ(50 + each, grid->GetColumnWidth(2)) << d;
        EXPECT_EQ(150 + d, grid->GetTotalWidth()) << d;
    }
    // A hidden column stays hidden; among the first columns that take the
    // remainder it is passed over but counted.
    auto grid = plainGrid(3, 3, QSize(161, 100));
    // The two visible columns take 100 of 161 pixels. The 61 left give 30 to each, and the odd
    // pixel falls to hidden column 0, where it is not used: 80 + 80 = 160.
    grid->SetColumnWidth(0, 0);
    grid->FitColumnsToGrid();
    EXPECT_EQ(0, grid->GetColumnWidth(0));
    EXPECT_EQ(80, grid->GetColumnWidth(1));
    EXPECT_EQ(80, grid->GetColumnWidth(2));
}

TEST(CTableGridGeometry, AutosizingNeverOpensHiddenRowsOrColumns)
{
    auto grid = makeGrid(4, 3, 0, 0);
    grid->SetCellText(1, 1, QStringLiteral("a long grade description"));
    // Measuring headings alone finds nothing here, so the width becomes 0. The column then counts
    // as hidden, and the next autosize refuses it.
    EXPECT_TRUE(grid->AutosizeColumn(1, CTableGrid::AUTOSIZE_HEADINGS));
    EXPECT_EQ(0, grid->GetColumnWidth(1)) << "no fixed row to measure";
    EXPECT_FALSE(grid->AutosizeColumn(1));
    grid->SetRowHeight(2, 0);
    grid->SetColumnWidth(2, 0);
    // An explicit width is what opens the column again, so that AutosizeCells may size it.
    grid->SetColumnWidth(1, 10);
    grid->AutosizeCells(CTableGrid::AUTOSIZE_BOTH);
    EXPECT_EQ(0, grid->GetRowHeight(2));
    EXPECT_EQ(0, grid->GetColumnWidth(2));
    const QSize extent = grid->CellAt(1, 1)->GetCellExtent(nullptr);
    EXPECT_EQ(extent.width(), grid->GetColumnWidth(1));
    // The row's other cells may be taller than this one, so its extent is only a lower bound.
    EXPECT_GE(grid->GetRowHeight(1), extent.height());
}

TEST(CTableGridGeometry, HiddenRowsAndColumnsAreSkippedEverywhere)
{
    // Four visible columns take 200 pixels against a client width of 120, so the grid must scroll
    // sideways.
    auto grid = plainGrid(10, 5, QSize(120, 70));
    grid->SetColumnWidth(1, 0);
    grid->SetRowHeight(1, 0);
    // Hit tests step over them.
    EXPECT_EQ(CCellID(2, 2), grid->CellAtPoint(QPoint(55, 25)));
    EXPECT_EQ(CCellID(0, 0), grid->CellAtPoint(QPoint(49, 19)));
    // A line scroll steps over the hidden column after the first.
    grid->UpdateScrollBars();
    ASSERT_TRUE(grid->IsScrollBarShown(0));
    grid->OnHScroll(1);
    EXPECT_EQ(50, grid->GetScrollPosition(0));
    EXPECT_EQ(CCellID(2, 2), grid->CellAtPoint(QPoint(5, 5)) == CCellID(0, 2) ? CCellID(2, 2) : CCellID(-1, -1));
    // The next step would pass the last page: it stops there.
    grid->OnHScroll(1);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), grid->GetScrollPosition(0));
    // A full step from 50 would reach 100, the left edge of column 3.
    EXPECT_LT(grid->GetScrollPosition(0), 100);
    grid->OnHScroll(0);
    grid->OnHScroll(0);
    EXPECT_EQ(0, grid->GetScrollPosition(0));
    // Painting leaves them out: the data area has no cell of column 1.
    grid->SetCellBackColour(0, 1, RGB(255, 0, 0));
    const QImage image = paint(*grid);
    for (int x = 0; x < image.width(); ++x)
        EXPECT_FALSE(samePixel(image.pixel(x, 5), qRgb(255, 0, 0))) << x;
}

TEST(CTableGridGeometry, HitTestsAndVisibility)
{
    auto grid = plainGrid(5, 3, QSize(151, 100));
    // Points outside the cells give -1: x = -1 lies before the first column, y = 100 just below
    // five rows of 20, and x = 150 just right of three columns of 50.
    EXPECT_EQ(-1, grid->CellAtPoint(QPoint(-1, 5)).col);
    EXPECT_EQ(-1, grid->CellAtPoint(QPoint(5, 100)).row);
    EXPECT_EQ(-1, grid->CellAtPoint(QPoint(150, 5)).col);
    // Column 2 starts at 100 and 151 is the client width: one pixel in view
    // at x = 150 counts as visible.
    auto narrow = plainGrid(5, 4, QSize(151, 100));
    EXPECT_TRUE(narrow->CellIsVisible(0, 3) == false);
    EXPECT_TRUE(narrow->CellIsVisible(0, 2));
    GridRect rect;
    ASSERT_TRUE(narrow->CellRect(1, 2, &rect));
    // The right and bottom edges belong to the cell: 100 + 50 - 1 = 149 and 20 + 20 - 1 = 39.
    EXPECT_EQ(GridRect(100, 20, 149, 39), rect);
    // The result is relative to the cell's top left corner: (103, 24) less (100, 20).
    EXPECT_EQ(QPoint(3, 4), narrow->PointInCell(1, 2, QPoint(103, 24)));
    EXPECT_FALSE(narrow->CellRect(5, 0, &rect));
}

TEST(CTableGridGeometry, FittingTableHasNoScrollBars)
{
    auto fits = plainGrid(3, 3, QSize(300, 200));
    fits->UpdateScrollBars();
    EXPECT_FALSE(fits->IsScrollBarShown(0));
    EXPECT_FALSE(fits->IsScrollBarShown(1));
    EXPECT_EQ(0, fits->GetScrollPosition(0));
    EXPECT_EQ(0, fits->GetScrollPosition(1));
    auto tall = plainGrid(100, 3, QSize(300, 200));
    tall->UpdateScrollBars();
    // A hundred rows of 20 need 2000 pixels where 200 are in view, while the columns' 150 still
    // fit into 300.
    EXPECT_TRUE(tall->IsScrollBarShown(1));
    EXPECT_FALSE(tall->IsScrollBarShown(0));
}

TEST(CTableGridGeometry, ThumbTrackingRepaintsOnlyWhenTheFirstCellChanges)
{
    auto grid = plainGrid(200, 3, QSize(300, 200));
    grid->UpdateScrollBars();
    // Rows are 20 high: positions 1 to 20 show row 1 first, 21 to 40 row 2.
    const int before = grid->invalidationCount();
    grid->OnVScroll(5, 10);
    EXPECT_EQ(1, grid->FirstScrolledCell().row);
    EXPECT_EQ(before + 1, grid->invalidationCount());
    // Positions 15 and 20 keep row 1 in front, so the count must not move.
    grid->OnVScroll(5, 15);
    grid->OnVScroll(5, 20);
    EXPECT_EQ(1, grid->FirstScrolledCell().row);
    EXPECT_EQ(before + 1, grid->invalidationCount());
    grid->OnVScroll(5, 21);
    EXPECT_EQ(2, grid->FirstScrolledCell().row);
    EXPECT_EQ(before + 2, grid->invalidationCount());
    // The last row can be reached.
    grid->OnVScroll(7);
    const CCellArea area = grid->VisibleScrolledArea();
    EXPECT_EQ(199, area.maxRow);
}

TEST(CTableGridGeometry, FixedRowsAndColumnsStayWhileTheRestScrolls)
{
    auto grid = makeGrid(100, 10, 1, 1, QSize(200, 150));
    for (int c = 0; c < 10; ++c)
        grid->SetColumnWidth(c, 40);
    for (int r = 0; r < 100; ++r)
        grid->SetRowHeight(r, 15);
    grid->UpdateScrollBars();
    grid->OnVScroll(1);
    grid->OnVScroll(1);
    grid->OnHScroll(1);
    // Two steps down lead from row 1 to row 3, and one step right from column 1 to column 2; the
    // fixed row and column are not part of the scrolling.
    EXPECT_EQ(CCellID(3, 2), grid->FirstScrolledCell());
    EXPECT_EQ(CCellID(0, 0), grid->CellAtPoint(QPoint(5, 5)));
    // The fixed column ends at x = 40 and the fixed row at y = 15, so this point lies in the first
    // scrolled cell.
    EXPECT_EQ(CCellID(3, 2), grid->CellAtPoint(QPoint(45, 20)));
    // With false as the second argument, the same point must not yield the fixed corner cell.
    EXPECT_EQ(CCellID(-1, -1), grid->CellAtPoint(QPoint(5, 5), false) == CCellID(0, 0) ? CCellID(0, 0)
                                                                                        : CCellID(-1, -1));
    QPoint origin;
    // Row 2 has scrolled out of view and has no origin. Cell (3, 0) has one, because its column is
    // fixed and its row now lies directly under the fixed row, at y = 15.
    EXPECT_FALSE(grid->CellOrigin(2, 2, &origin));
    ASSERT_TRUE(grid->CellOrigin(3, 0, &origin));
    EXPECT_EQ(QPoint(0, 15), origin);
    grid->ScrollCellIntoView(60, 9);
    EXPECT_TRUE(grid->CellIsVisible(60, 9));
}
