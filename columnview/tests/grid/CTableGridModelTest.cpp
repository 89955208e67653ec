// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace grid_test;

// Checks how the grid stores rows, columns and cells: their counts, the fixed ones, default cells,
// cell classes, and cells whose content comes from a listener. The tests change a grid through its
// public calls and read the counts, sizes, states and texts back. OwnerData supplies cell texts on
// request and records the hints sent around painting. CountingCell keeps a shared count of living
// cells, which shows whether shrinking, replacing and destroying a grid free what they should.
TEST(CTableGridModel, InsertRowMakesAColumnAndRefusesFixedOrPastTheEnd)
{
    auto grid = makeGrid(0, 0, 0, 0);
    const QString heading = QStringLiteral("hole DH-7");
    EXPECT_EQ(0, grid->InsertRow(&heading));
    EXPECT_EQ(1, grid->GetColumnCount());
    EXPECT_EQ("hole DH-7", grid->GetCellText(0, 0).toStdString());

    auto fixed = makeGrid(3, 2, 1, 0);
    // Row 0 is fixed, and 3 is one past the last of the rows 0 to 2, so both are refused. Adding
    // at the end is done by leaving the position out, as the last call does.
    EXPECT_EQ(-1, fixed->InsertRow(nullptr, 0));
    EXPECT_EQ(-1, fixed->InsertRow(nullptr, 3));
    EXPECT_EQ(1, fixed->InsertRow(nullptr, 1));
    EXPECT_EQ(4, fixed->GetRowCount());
    EXPECT_EQ(4, fixed->InsertRow(nullptr));
}

TEST(CTableGridModel, RowCountsAndFixedCountsFollowEachOther)
{
    auto grid = makeGrid(5, 3, 3, 1);
    EXPECT_TRUE(grid->SetRowCount(2));
    // Cutting the grid to two rows pulls the fixed count down from 3, as it cannot exceed the row
    // count.
    EXPECT_EQ(2, grid->GetFixedRowCount());
    EXPECT_TRUE(grid->SetFixedRowCount(4));
    // It works the other way too: asking for four fixed rows makes the grid grow from two rows to
    // four.
    EXPECT_EQ(4, grid->GetRowCount());
    // Within the mask 0x70, a cell in a fixed row alone reads 0x30, one in a fixed row and a fixed
    // column 0x70, and an ordinary cell 0.
    EXPECT_EQ(0x30u, grid->GetCellState(3, 2) & 0x70u);
    EXPECT_EQ(0x70u, grid->GetCellState(3, 0) & 0x70u);
    EXPECT_TRUE(grid->SetFixedColumnCount(0));
    EXPECT_EQ(0x30u, grid->GetCellState(3, 0) & 0x70u);
    EXPECT_TRUE(grid->SetFixedRowCount(1));
    EXPECT_EQ(0u, grid->GetCellState(3, 0) & 0x70u);
    EXPECT_TRUE(grid->SetColumnCount(1));
    EXPECT_EQ(nullptr, grid->CellAt(0, 1));
    EXPECT_TRUE(grid->DeleteRow(0));
    // The deleted row was the only fixed one, so the fixed count falls along with the row count.
    EXPECT_EQ(0, grid->GetFixedRowCount());
    EXPECT_EQ(3, grid->GetRowCount());
    EXPECT_FALSE(grid->DeleteRow(3));
}

TEST(CTableGridModel, NewRowsAndColumnsTakeTheirDefaultCellsSizes)
{
    auto grid = makeGrid(2, 2, 1, 1);
    const CellFont large{fontOfHeight(30), 0};
    const CellFont small{fontOfHeight(12), 0};
    grid->GetDefaultCell(false, false)->SetFont(&small);
    grid->GetDefaultCell(false, true)->SetFont(&large);
    grid->GetDefaultCell(true, false)->SetFont(&large);
    // Both heights must differ, or the row checks below would pass whichever default cell had been
    // used.
    ASSERT_NE(grid->GetDefaultCell(false, false)->GetHeight(), grid->GetDefaultCell(true, false)->GetHeight());
    grid->SetColumnCount(3);
    EXPECT_EQ(grid->GetDefaultCell(false, true)->GetWidth(), grid->GetColumnWidth(2));
    grid->SetRowCount(3);
    EXPECT_EQ(grid->GetDefaultCell(false, false)->GetHeight(), grid->GetRowHeight(2));
    const int inserted = grid->InsertRow(nullptr);
    // InsertRow takes the height from another default cell than SetRowCount did above.
    EXPECT_EQ(grid->GetDefaultCell(true, false)->GetHeight(), grid->GetRowHeight(inserted));
}

TEST(CTableGridModel, SystemColourChangeMovesOnlyDefaultsStillEqualToTheOldOnes)
{
    auto grid = makeGrid(2, 2, 1, 1);
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette saved = QApplication::palette();
    CTableDefaultCell* normal = grid->GetDefaultCell(false, false);
    CTableDefaultCell* heading = grid->GetDefaultCell(true, false);
    const COLORREF headingBack = heading->GetBackColor();
    // This text colour no longer equals the system's, so the change below must leave it alone.
    grid->GetDefaultCell(false, true)->SetTextColor(RGB(9, 9, 9));
    QPalette changed = saved;
    changed.setColor(QPalette::Text, QColor(10, 20, 30));
    changed.setColor(QPalette::Base, QColor(250, 240, 230));
    changed.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    grid->OnSysColorChange();
    EXPECT_EQ(RGB(10, 20, 30), normal->GetTextColor());
    EXPECT_EQ(RGB(250, 240, 230), normal->GetBackColor());
    EXPECT_EQ(RGB(10, 20, 30), heading->GetTextColor());
    // The button colour changed as well, but the heading's background does not follow it.
    EXPECT_EQ(headingBack, heading->GetBackColor());
    EXPECT_EQ(RGB(9, 9, 9), grid->GetDefaultCell(false, true)->GetTextColor());
    QApplication::setPalette(saved);
}

TEST(CTableGridModel, SettersRefuseInvalidCellsAndMarkModified)
{
    auto grid = makeGrid(3, 3, 1, 1);
    EXPECT_FALSE(grid->SetCellText(3, 0, QStringLiteral("x")));
    EXPECT_FALSE(grid->SetCellText(-1, 0, QStringLiteral("x")));
    // Reading outside the grid is allowed and gives an empty text, or -1 for a height.
    EXPECT_EQ("", grid->GetCellText(9, 9).toStdString());
    EXPECT_EQ(-1, grid->GetRowHeight(3));
    EXPECT_FALSE(grid->SetColumnWidth(1, -4));
    grid->MarkModified(false);
    EXPECT_TRUE(grid->SetCellText(1, 1, QStringLiteral("x")));
    EXPECT_TRUE(grid->IsModified());
    EXPECT_TRUE(grid->GetCellState(1, 1) & CELL_MODIFIED);
    grid->MarkModified(false);
    EXPECT_FALSE(grid->GetCellState(1, 1) & CELL_MODIFIED);
    GRID_ITEM item;
    item.row = 2;
    item.col = 2;
    // The mask names the fields of the item that are to be applied.
    item.mask = ITEM_TEXT | ITEM_BACK_COLOUR | ITEM_STATE;
    item.text = QStringLiteral("Ag");
    item.backColour = RGB(1, 1, 1);
    item.state = CELL_SELECTED;
    EXPECT_TRUE(grid->ApplyItem(&item));
    EXPECT_EQ("Ag", grid->GetCellText(2, 2).toStdString());
    EXPECT_EQ(RGB(1, 1, 1), grid->CellAt(2, 2)->GetBackColor());
    // A selection set through an item's state counts like any other.
    EXPECT_EQ(1, grid->GetSelectedCount());
    EXPECT_FALSE(grid->ApplyItem(nullptr));
    grid->ClearSelection();
    EXPECT_EQ(0, grid->GetSelectedCount());
}

TEST(CTableGridModel, ChangedCellClassKeepsTheText)
{
    auto grid = makeGrid(3, 3, 1, 1);
    grid->SetCellText(1, 1, QStringLiteral("2.5"));
    EXPECT_TRUE(grid->ChangeCellClass(1, 1, CellClass::byName("CTableCellFloat")));
    EXPECT_STREQ("CTableCellFloat", grid->CellAt(1, 1)->GetRuntimeClass()->name);
    grid->SetCellText(1, 1, QStringLiteral("2.5"));
    // The new class formats what is set through it: 2.5 becomes 2.50, padded on the left.
    EXPECT_EQ("           2.50", grid->GetCellText(1, 1).toStdString());
    EXPECT_FALSE(grid->ChangeCellClass(1, 1, nullptr));
}

namespace {

// Plays the owner of the data: it makes each text from the requested row and column, so a wrong
// cell shows in the text, and keeps the cache hints in the order they came.
class OwnerData : public TableGridListener {
public:
    std::vector<CCellArea> hints;
    int requests = 0;
    int onGridNotify(CTableGrid&, int, int, int) override { return 0; }
    int onGridDisplayRequest(CTableGrid&, GRID_DISPLAY_REQUEST& request) override
    {
        ++requests;
        request.item.text = QStringLiteral("r%1c%2").arg(request.item.row).arg(request.item.col);
        return 0;
    }
    int onGridCacheHint(CTableGrid&, const CCellArea& area) override
    {
        hints.push_back(area);
        return 0;
    }
};

} // namespace

TEST(CTableGridModel, OwnerDataModeAsksForEveryCellAndBracketsPainting)
{
    auto grid = makeGrid(0, 0, 0, 0);
    OwnerData owner;
    grid->SetListener(&owner);
    grid->SetOwnerDataMode(true);
    EXPECT_FALSE(grid->IsEditable());
    grid->SetRowCount(50);
    grid->SetColumnCount(4);
    grid->SetFixedRowCount(1);
    CTableCellBase* a = grid->CellAt(3, 2);
    EXPECT_EQ("r3c2", a->GetText().toStdString());
    CTableCellBase* b = grid->CellAt(4, 1);
    // Both calls return the same cell object, filled anew each time. What a caller reads through
    // the pointer holds only until the next CellAt, which is why the text of (3, 2) is checked
    // before (4, 1) is fetched.
    EXPECT_EQ(a, b);
    EXPECT_EQ("r4c1", b->GetText().toStdString());
    // Text, colours and whole cells belong to the owner, so setting them fails. The state is kept
    // by the grid and can still be set.
    EXPECT_FALSE(grid->SetCellText(4, 1, QStringLiteral("x")));
    EXPECT_FALSE(grid->SetCellBackColour(4, 1, 0));
    EXPECT_FALSE(grid->PutCell(4, 1, nullptr));
    EXPECT_TRUE(grid->SetCellState(4, 1, CELL_SELECTED));
    EXPECT_TRUE(grid->CellIsSelected(4, 1));
    EXPECT_TRUE(grid->CellAt(4, 1)->IsSelected());

    // Drops the hints received so far, so that only those from painting are counted.
    owner.hints.clear();
    paint(*grid);
    ASSERT_EQ(2u, owner.hints.size());
    EXPECT_TRUE(owner.hints[0].IsValid());
    // The first hint names the area about to be painted, and an empty area afterwards marks the
    // end.
    EXPECT_EQ(CCellArea(), owner.hints[1]);
    EXPECT_GT(owner.requests, 4);
    grid->SetListener(nullptr);
}

namespace {

int g_liveCells = 0;

// An ordinary cell that counts itself, made on the heap (no block slot).
class CountingCell : public CTableCell {
public:
    CountingCell() { ++g_liveCells; }
    ~CountingCell() override { --g_liveCells; }
    static const CellClass kClass;
    const CellClass* GetRuntimeClass() const override { return &kClass; }
};
// The grid makes cells through this record alone: it holds the name, the base class and the
// function that creates a cell.
const CellClass CountingCell::kClass = {"CountingCell", &CTableCell::kClass, [] { return static_cast<CTableCellBase*>(new CountingCell); },
                                        nullptr};

} // namespace

TEST(CTableGridModel, CellsThatGoAreDestroyedAndTheWindowStays)
{
    g_liveCells = 0;
    {
        auto grid = makeGrid(0, 0, 0, 0);
        // The class must be set before any rows or columns exist, so that each new cell is a
        // counted one.
        grid->SetDefaultCellClass(&CountingCell::kClass);
        grid->SetRowCount(4);
        grid->SetColumnCount(3);
        // The count follows rows times columns: 4 x 3 = 12, then 2 x 3 = 6, 2 x 2 = 4 and 1 x 2 =
        // 2.
        EXPECT_EQ(12, g_liveCells);
        grid->SetRowCount(2);
        EXPECT_EQ(6, g_liveCells);
        grid->SetColumnCount(2);
        EXPECT_EQ(4, g_liveCells);
        grid->DeleteRow(0);
        EXPECT_EQ(2, g_liveCells);
        EXPECT_TRUE(grid->ChangeCellClass(0, 0, &CountingCell::kClass));
        // The old cell is destroyed as its replacement is made, so the count stays the same.
        EXPECT_EQ(2, g_liveCells);
        EXPECT_TRUE(grid->isVisible());
        EXPECT_TRUE(grid->viewport()->isVisible());
        // Cells made side by side in a row's block go too (and the block with them).
        grid->SetDefaultCellClass(&CTableCell::kClass);
        grid->SetColumnCount(40);
        grid->SetColumnCount(2);
        // The 38 columns added and removed held plain cells, which are not counted; the two
        // counted cells in columns 0 and 1 stay.
        EXPECT_EQ(2, g_liveCells);
    }
    // The grid went out of scope at the brace above and took its last two cells with it.
    EXPECT_EQ(0, g_liveCells);
}
