// SPDX-License-Identifier: GPL-3.0-or-later
// The grid keeps ordinary cells compactly until one is asked for as an
// object: every answer must be the one a grid of cell objects gives.
#include "GridFixtures.h"

#include "columnview/CTableCellFloat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace grid_test;

namespace {

constexpr int kRows = 7;
constexpr int kCols = 5;

// Refuses the edits whose text starts with "no".
class Refuser : public TableGridListener {
public:
    // The edited text is read back from the grid, so it is already in the cell when GRID_END_EDIT
    // arrives. Returning -1 refuses it; 0 lets this and every other notification pass.
    int onGridNotify(CTableGrid& grid, int code, int row, int col) override
    {
        if (code == GRID_END_EDIT && grid.GetCellText(row, col).startsWith(QStringLiteral("no")))
            return -1;
        return 0;
    }
};

// A viewer-shaped grid: a heading row and column, a column of floats and
// one of whole numbers, made as the column viewer makes its cells.
std::unique_ptr<CTableGrid> shapedGrid(bool objects, Refuser& listener)
{
    // The order matters. Row 0 is made before the column classes are set, so it takes no number
    // class, while rows 1 to 6 are made under them. Setting the classes back to null afterwards
    // leaves the cells already made as they are.
    auto grid = makeGrid(0, 0, 0, 0);
    grid->SetListener(&listener);
    grid->SetColumnCount(kCols);
    grid->SetRowCount(1);
    grid->SetColumnCellClass(2, &CTableCellFloat::kClass);
    grid->SetColumnCellClass(3, &CTableCellNumeric::kClass);
    grid->SetRowCount(kRows);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetColumnCellClass(2, nullptr);
    grid->SetColumnCellClass(3, nullptr);
    // The texts tell the cells apart: row * 10 + column, with a fraction in the last column, so
    // (3, 2) gets "32" and (3, 4) gets "34.25".
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            grid->SetCellTextUtf8(r, c, std::to_string(r * 10 + c) + (c == 4 ? ".25" : ""));
    // Asking for a cell turns it into an object, so the returned pointers can be ignored. This is
    // the one difference between the two grids that are compared.
    if (objects)
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid->CellAt(r, c);
    return grid;
}

// One set of changes, run alike on the compact grid and on the grid of objects.
struct Case {
    const char* name;
    std::function<void(CTableGrid&)> run;
};

// Everything a caller can see of the grid, as text.
std::string answers(CTableGrid& grid)
{
    // Asks by row and column and never through CellAt, so compact cells stay compact while they
    // are questioned. The same "Wq" is measured in each cell, so a different width points to a
    // different font or margin, not to the text.
    std::string seen;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            seen += grid.GetCellText(r, c).toStdString() + "|" + std::to_string(grid.GetCellState(r, c)) + "|"
                    + std::to_string(grid.CanEditCell(r, c)) + "|" + std::to_string(grid.IsCellBeingEdited(r, c))
                    + "|" + std::to_string(grid.MeasureCellText(r, c, QStringLiteral("Wq")).width()) + ";";
        }
    seen += "\nselected " + std::to_string(grid.GetSelectedCount()) + " modified " + std::to_string(grid.IsModified());
    if (const auto copied = grid.BuildClipboardData())
        seen += "\ncopied " + *copied;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        seen += " h" + std::to_string(grid.GetRowHeight(r));
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        seen += " w" + std::to_string(grid.GetColumnWidth(c));
    return seen;
}

// The cells themselves, asked for as objects (which makes every cell one).
std::string objectAnswers(CTableGrid& grid)
{
    // Run this last on a grid: after it no cell is compact, and the other questions would no
    // longer test compact cells.
    std::string seen;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            const CTableCellBase* cell = grid.CellAt(r, c);
            // A place without a cell is written down as such, so a cell missing from one grid only
            // shows up as a difference.
            if (!cell) {
                seen += "none;";
                continue;
            }
            seen += std::string(cell->GetRuntimeClass()->name) + "|" + std::to_string(cell->GetBackColor()) + "|"
                    + std::to_string(cell->GetTextColor()) + "|" + std::to_string(cell->GetFormat()) + "|"
                    + std::to_string(cell->IsDefaultFont()) + "|" + std::to_string(cell->GetState()) + ";";
        }
    return seen;
}

} // namespace

TEST(CompactCells, AnswerAsCellObjectsDo)
{
    // The cases capture this font by reference and pass on its address, so it has to outlive them.
    CellFont bold{QApplication::font(), 0};
    bold.font.setBold(true);
    const std::vector<Case> cases = {
        {"texts", [](CTableGrid& g) {
             // Texts that are hard to store or to read as numbers: letters outside ASCII, an
             // exponent, spaces before and letters after the digits, a value above the 32-bit
             // limit of 2147483647, and an empty string.
             g.SetCellText(2, 1, QStringLiteral("Größe über fünfzehn Zeichen"));
             g.SetCellText(3, 2, QStringLiteral("12.345"));
             g.SetCellTextUtf8(4, 2, "-7e2");
             g.SetCellText(3, 3, QStringLiteral("  42abc"));
             g.SetCellTextUtf8(4, 3, "99999999999");
             g.SetCellText(5, 4, QString());
         }},
        {"states", [](CTableGrid& g) {
             g.SetCellState(2, 2, CELL_READ_ONLY | CELL_MODIFIED);
             // Mixes a named mark with the extra bit 0x100, and the last call of this case takes
             // the fixed marks off a heading cell. Compact cells must keep such states just as
             // objects do.
             g.SetCellState(3, 1, 0x100u | CELL_READ_ONLY);
             g.SetCellState(4, 4, CELL_SELECTED);
             g.SetCellState(0, 2, 0);
         }},
        {"colours and fonts", [&bold](CTableGrid& g) {
             g.SetCellBackColour(2, 3, RGB(200, 0, 0));
             g.SetCellTextColour(3, 4, RGB(0, 0, 200));
             g.SetCellFont(4, 1, &bold);
             g.SetCellBackColour(5, 2, CLR_DEFAULT);
         }},
        {"items", [](CTableGrid& g) {
             GRID_ITEM text;
             text.row = 2;
             text.col = 4;
             text.mask = ITEM_TEXT | ITEM_STATE;
             text.text = QStringLiteral("item");
             text.state = CELL_READ_ONLY;
             g.ApplyItem(&text);
             // The copy still holds CELL_READ_ONLY as its state, but its mask leaves out
             // ITEM_STATE and asks for the format and the text.
             GRID_ITEM format = text;
             format.row = 3;
             format.mask = ITEM_FORMAT | ITEM_TEXT;
             format.format = DT_LEFT | DT_SINGLELINE;
             g.ApplyItem(&format);
         }},
        {"edits", [](CTableGrid& g) {
             g.StoreEditedText(2, 1, QStringLiteral("edited"));
             // This text starts with "no", so the listener refuses it and both grids have to deal
             // with the refusal in the same way.
             g.StoreEditedText(3, 1, QStringLiteral("no thanks"));
             g.StoreEditedText(4, 2, QStringLiteral("3.75"));
             // Tabs part columns and line ends part rows, so from (5, 1) this covers rows 5 and 6
             // and columns 1 to 3. The empty field between the two tabs falls on the float cell
             // (6, 2).
             g.PasteText(CCellID(5, 1), QStringLiteral("a\t1.5\t8\r\nb\t\t9"));
             g.SelectArea(CCellArea(2, 3, 3, 4));
             g.ClearSelectedText();
         }},
        {"selection", [](CTableGrid& g) {
             g.SelectArea(CCellArea(1, 1, 3, 2));
             g.SelectArea(CCellArea(5, 3, 6, 4));
             // Takes one cell out of the selection through its state, not through the selection's
             // own calls, so the two views of what is selected have to agree.
             g.SetCellState(2, 2, g.GetCellState(2, 2) & ~CELL_SELECTED);
         }},
        {"fixed rows and columns", [](CTableGrid& g) {
             // Row 1 becomes fixed and then ordinary again, column 0 loses its fixed mark and gets
             // it back, and column 1 ends up fixed. The marks have to follow each change.
             g.SetFixedRowCount(2);
             g.SetFixedColumnCount(0);
             g.SetFixedRowCount(1);
             g.SetFixedColumnCount(2);
         }},
        {"rows, columns and classes", [](CTableGrid& g) {
             const QString heading = QStringLiteral("new");
             // One row in and one out leaves seven again, with the cells between them moved. The
             // text at (2, 6) then goes when the columns are cut from seven to six.
             g.InsertRow(&heading, 3);
             g.DeleteRow(5);
             g.SetColumnCount(7);
             g.SetCellText(2, 6, QStringLiteral("far"));
             g.SetColumnCount(6);
             g.ChangeCellClass(2, 1, &CTableCellFloat::kClass);
             // Column 5 was added by the resizing above, so this changes the class of a cell that
             // was never given a text.
             g.ChangeCellClass(2, 5, &CTableCellNumeric::kClass);
             g.DropCell(4, 4);
         }},
        {"modified marks", [](CTableGrid& g) {
             g.SetCellText(2, 2, QStringLiteral("1"));
             // The mark is cleared first on one cell and then on the whole grid, which are two
             // forms of the same call.
             g.MarkModified(false, 2, 2);
             g.MarkModified(false);
         }},
        {"sorting and sizing", [](CTableGrid& g) {
             // Row 2 now breaks the rising order 12, 22, 32 of this column, so sorting has rows to
             // move. Compact cells and objects must travel with their rows, and the sizing
             // afterwards measures them in their new places.
             g.SetCellText(2, 2, QStringLiteral("1000"));
             g.SortByColumn(2, false);
             g.SortRows(CTableGrid::CompareCellText, 4, true, 0, 1, -1);
             g.AutosizeCells();
             g.AutosizeColumn(1);
             g.AutosizeRow(3);
         }},
    };
    // Each case gets a fresh pair of grids, so changes from one case cannot hide or cause a
    // difference in the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Refuser listener;
        auto compact = shapedGrid(false, listener);
        auto objects = shapedGrid(true, listener);
        test.run(*compact);
        test.run(*objects);
        // With everything selected, the clipboard text in the answers takes in the whole grid.
        compact->SelectAll();
        objects->SelectAll();
        EXPECT_EQ(answers(*objects), answers(*compact));
        EXPECT_TRUE(paint(*objects) == paint(*compact));
        // Compared after the answers and the picture, because it turns the compact cells into
        // objects.
        EXPECT_EQ(objectAnswers(*objects), objectAnswers(*compact));
        compact->SetListener(nullptr);
        objects->SetListener(nullptr);
    }
}

TEST(CompactCells, NumberColumnsFormatAndTheFixedCellsKeepTheirMarks)
{
    Refuser listener;
    auto grid = shapedGrid(false, listener);
    // Set through a static method, so the number of decimals belongs to the cell class and not to
    // this grid.
    std::int32_t decimals = 2;
    CTableCellFloat::Decimals(decimals, true);
    // The comma stores the text first and then reads it back. The result is padded on the left to
    // 15 characters, with the two decimals set above.
    EXPECT_EQ("           2.50", (grid->SetCellText(3, 2, QStringLiteral("2.5")), grid->GetCellText(3, 2).toStdString()));
    // The fraction is cut off, not rounded: 42.9 becomes 42. The padding is again to 15
    // characters.
    EXPECT_EQ("             42", (grid->SetCellTextUtf8(3, 3, "42.9"), grid->GetCellText(3, 3).toStdString()));
    // A heading carries CELL_FIXED together with the mark of its row or column, and the corner
    // carries both of those. CELL_MODIFIED comes from the texts stored when the grid was filled.
    EXPECT_EQ(CELL_FIXED | CELL_FIXED_ROW | CELL_MODIFIED, grid->GetCellState(0, 2));
    EXPECT_EQ(CELL_FIXED | CELL_FIXED_COLUMN | CELL_FIXED_ROW | CELL_MODIFIED, grid->GetCellState(0, 0));
    EXPECT_EQ(CELL_MODIFIED, grid->GetCellState(3, 2));
    // A state past the marks is kept whole.
    EXPECT_TRUE(grid->SetCellState(4, 4, 0x12345u));
    EXPECT_EQ(0x12345u, grid->GetCellState(4, 4));
    // The cell keeps the class its column had when it was made, although the column's class has
    // since been reset and the cell was compact until now.
    EXPECT_STREQ("CTableCellNumeric", grid->CellAt(5, 3)->GetRuntimeClass()->name);
    // Row indexes end at kRows - 1, so this is the first one past the grid and gives null instead
    // of a cell.
    EXPECT_EQ(nullptr, grid->CellAt(kRows, 0));
    grid->SetListener(nullptr);
}

TEST(CompactCells, TheViewerFillStoresTextsWithTheirMarks)
{
    auto grid = makeGrid(3, 3, 1, 1);
    // CELL_SELECTED is passed in but must not be stored: the state read back holds the other two
    // marks alone.
    EXPECT_TRUE(grid->StoreCellTextUtf8(1, 1, "Cu", CELL_READ_ONLY | CELL_MODIFIED | CELL_SELECTED));
    EXPECT_EQ(CELL_READ_ONLY | CELL_MODIFIED, grid->GetCellState(1, 1));
    EXPECT_EQ("Cu", grid->GetCellText(1, 1).toStdString());
    EXPECT_FALSE(grid->CanEditCell(1, 1));
    // The grid has rows 0 to 2, so row 3 is refused with false and the grid is not extended.
    EXPECT_FALSE(grid->StoreCellTextUtf8(3, 1, "past", 0));
    // CellAt makes this cell an object first, so the call after it has to store its text and mark
    // in an existing object and not in a compact cell.
    grid->CellAt(2, 2)->SetText(QStringLiteral("object"));
    EXPECT_TRUE(grid->StoreCellTextUtf8(2, 2, "Au", CELL_READ_ONLY));
    EXPECT_EQ("Au", grid->GetCellText(2, 2).toStdString());
    EXPECT_TRUE(grid->CellAt(2, 2)->IsReadOnly());
}
