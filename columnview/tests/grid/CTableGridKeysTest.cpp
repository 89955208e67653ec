// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <vector>

using namespace grid_test;

namespace {

// Six rows by five columns, one fixed row and column; row 3 and column 2 hidden.
std::unique_ptr<CTableGrid> keyedGrid()
{
    auto grid = makeGrid(6, 5, 1, 1, QSize(400, 300));
    for (int c = 0; c < 5; ++c)
        grid->SetColumnWidth(c, 40);
    for (int r = 0; r < 6; ++r)
        grid->SetRowHeight(r, 20);
    // A size of 0 hides a row or column. This has to follow the loops above, which would open them
    // again.
    grid->SetRowHeight(3, 0);
    grid->SetColumnWidth(2, 0);
    return grid;
}

// A listener whose answers to the two edit notices are set by the test: 0 lets the edit go on and
// -1 refuses it. Every other notice is answered with 0.
class Recorder : public TableGridListener {
public:
    int beginEditAnswer = 0;
    int endEditAnswer = 0;
    std::vector<int> codes;
    int onGridNotify(CTableGrid&, int code, int, int) override
    {
        codes.push_back(code);
        if (code == GRID_BEGIN_EDIT)
            return beginEditAnswer;
        if (code == GRID_END_EDIT)
            return endEditAnswer;
        return 0;
    }
};

} // namespace

TEST(CTableGridKeys, NavigationTable)
{
    // The visible data cells are rows 1, 2, 4 and 5 by columns 1, 3 and 4. Shift+Tab from (4, 1)
    // has no data column to its left, so it goes to the last column of the row before; row 3 is
    // hidden, which makes that (2, 4).
    struct Case {
        CCellID from;
        int key;
        Qt::KeyboardModifiers modifiers;
        CCellID to;
    } const cases[] = {
        {{2, 1}, Qt::Key_Right, {}, {2, 3}},           // over the hidden column
        {{2, 3}, Qt::Key_Left, {}, {2, 1}},
        {{2, 1}, Qt::Key_Left, {}, {2, 1}},            // never into the fixed column
        {{2, 1}, Qt::Key_Down, {}, {4, 1}},            // over the hidden row
        {{1, 1}, Qt::Key_Up, {}, {1, 1}},              // never into the fixed row
        {{2, 4}, Qt::Key_Tab, {}, {4, 1}},             // last column: first of the next visible row
        {{5, 4}, Qt::Key_Tab, {}, {5, 4}},             // last row: stays
        {{4, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {2, 4}},
        {{1, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {1, 1}},
        {{2, 3}, Qt::Key_Home, {}, {2, 1}},
        {{2, 1}, Qt::Key_End, {}, {2, 4}},
        {{2, 3}, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
        {{2, 1}, Qt::Key_End, Qt::ControlModifier, {5, 4}},
        {{2, 1}, Qt::Key_PageDown, {}, {5, 1}},        // nothing to scroll: the last row
    };
    for (const Case& c : cases) {
        // A new grid for each case keeps the focus and selection of one key from reaching the
        // next.
        auto grid = keyedGrid();
        grid->MoveFocusTo(c.from);
        grid->OnKeyDown(c.key, c.modifiers);
        EXPECT_EQ(c.to, grid->GetFocusCell()) << c.key << " from " << c.from.row << "," << c.from.col;
    }
}

TEST(CTableGridKeys, ArrowsSelectTheNewCellAndShiftExtendsFromTheAnchor)
{
    auto grid = keyedGrid();
    grid->MoveFocusTo(1, 1);
    grid->OnKeyDown(Qt::Key_Right, {});
    EXPECT_EQ(1, grid->GetSelectedCount());
    EXPECT_TRUE(grid->CellIsSelected(1, 3));
    // The plain arrow before this made (1, 3) the anchor, so the range runs from there to (2, 3)
    // and leaves out the starting cell (1, 1).
    grid->OnKeyDown(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(CCellArea(1, 3, 2, 3), grid->SelectionBounds());
}

TEST(CTableGridKeys, TypingOpensTheEditorAndEndingWithDownGoesOnBelow)
{
    auto grid = keyedGrid();
    grid->activateWindow();
    grid->MoveFocusTo(1, 1);
    // The typed character opens the editor and is also its first text, as the stored "q" shows
    // below.
    grid->OnChar('q', {});
    ASSERT_TRUE(grid->IsCellBeingEdited(1, 1));
    QWidget* editor = grid->CellAt(1, 1)->GetEditWindow();
    ASSERT_NE(nullptr, editor);
    // Down inside the editor stores the text, moves the focus one row down and opens an editor
    // there.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ("q", grid->GetCellText(1, 1).toStdString());
    EXPECT_EQ(CCellID(2, 1), grid->GetFocusCell());
    EXPECT_TRUE(grid->IsCellBeingEdited(2, 1));
    // The editor opened by Down must be closed first, or the checks for Escape and Tab would find
    // it still open.
    grid->StopEditing();
    // Escape and Tab never open it.
    grid->OnChar(27, {});
    grid->OnChar(9, {});
    EXPECT_FALSE(grid->IsCellBeingEdited(2, 1));
    // Runs the event loop for a moment, so that events still queued are handled while the grid
    // exists.
    QTest::qWait(10);
}

TEST(CTableGridKeys, ParentRefusalsKeepTheCellsAsTheyWere)
{
    auto grid = keyedGrid();
    Recorder parent;
    grid->SetListener(&parent);
    grid->SetCellText(1, 1, QStringLiteral("old"));
    // Setting "old" marked the cell and the grid as modified. The marks are cleared so that the
    // last checks can show that a refused edit leaves none.
    grid->MarkModified(false);
    parent.beginEditAnswer = -1;
    grid->StoreEditedText(1, 1, QStringLiteral("new"));
    EXPECT_EQ("old", grid->GetCellText(1, 1).toStdString());
    // PasteText returns true even though the listener refused the cell, so its result does not
    // tell whether any text was stored.
    EXPECT_TRUE(grid->PasteText(CCellID(1, 1), QStringLiteral("x")));
    EXPECT_EQ("old", grid->GetCellText(1, 1).toStdString());
    parent.beginEditAnswer = 0;
    // The edit may now begin, and the refusal comes only when the new text is to be stored.
    parent.endEditAnswer = -1;
    grid->FinishCellEdit(1, 1, QStringLiteral("new"));
    EXPECT_EQ("old", grid->GetCellText(1, 1).toStdString());
    EXPECT_FALSE(grid->GetCellState(1, 1) & CELL_MODIFIED);
    EXPECT_FALSE(grid->IsModified());
    // The listener is declared after the grid and so destroyed before it; it is detached while
    // both still exist.
    grid->SetListener(nullptr);
}

TEST(CTableGridKeys, PasteFillsFromTheTargetCell)
{
    // Commas and tabs both part fields, and a final line break adds no row. In "a\t\tb" the "b"
    // finds no column left, since the hidden one is skipped and the empty field takes column 3. A
    // tab at the end, as in "a\t", adds no empty field, so column 3 keeps its "x".
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> expected; // rows 1, 2 by columns 1, 3
    } const cases[] = {
        {"1,2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"a\t\tb", {{"a", ""}, {"x", "x"}}}, // the empty field clears the next visible cell
        {"a\t", {{"a", "x"}, {"x", "x"}}},
    };
    for (const Case& c : cases) {
        auto grid = makeGrid(3, 4, 1, 1);
        grid->SetColumnWidth(2, 0); // hidden: passed over
        // The "x" in each data cell tells a cell that was cleared from one that was never touched.
        for (int r = 1; r < 3; ++r)
            for (int col = 1; col < 4; ++col)
                grid->SetCellText(r, col, QStringLiteral("x"));
        ASSERT_TRUE(grid->PasteText(CCellID(1, 1), QString::fromLatin1(c.text))) << c.text;
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(c.expected[r][k], grid->GetCellText(r + 1, k == 0 ? 1 : 3).toStdString())
                    << c.text << " " << r << k;
    }
    // Without a hidden column: the empty field clears the middle cell.
    auto grid = makeGrid(2, 4, 0, 0);
    for (int col = 0; col < 4; ++col)
        grid->SetCellText(0, col, QStringLiteral("x"));
    grid->PasteText(CCellID(0, 0), QStringLiteral("a\t\tb"));
    EXPECT_EQ("a", grid->GetCellText(0, 0).toStdString());
    EXPECT_EQ("", grid->GetCellText(0, 1).toStdString());
    EXPECT_EQ("b", grid->GetCellText(0, 2).toStdString());
    EXPECT_EQ("x", grid->GetCellText(0, 3).toStdString());
    // Fields past the last column are dropped.
    grid->PasteText(CCellID(1, 2), QStringLiteral("p\tq\tr\ts"));
    // The paste starts in column 2, so "p" and "q" fill columns 2 and 3, and "r" and "s" have no
    // place.
    EXPECT_EQ("q", grid->GetCellText(1, 3).toStdString());
}

TEST(CTableGridKeys, WheelNotchScrollsThreeLinesOrAPage)
{
    auto grid = makeGrid(200, 2, 0, 0, QSize(200, 200));
    for (int r = 0; r < 200; ++r)
        grid->SetRowHeight(r, 20);
    grid->UpdateScrollBars();
    grid->OnMouseWheel(-120);
    // One notch is 120 and moves three rows of 20, which is 60 pixels; a negative value scrolls
    // down.
    EXPECT_EQ(60, grid->GetScrollPosition(1));
    grid->OnMouseWheel(120);
    EXPECT_EQ(0, grid->GetScrollPosition(1));
    // A line count of -1 makes a notch scroll by a page, which is the client height.
    grid->SetWheelLines(-1);
    grid->OnMouseWheel(-120);
    EXPECT_EQ(grid->clientSize().height(), grid->GetScrollPosition(1));
}
