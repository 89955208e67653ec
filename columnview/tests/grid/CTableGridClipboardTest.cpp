// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace grid_test;

namespace {

// Checks the text that selected cells put on the clipboard, and the order that a sort gives to
// rows. Each test builds its own small grid, so no selection or sort order carries over. The
// clipboard tests mark cells by setting CELL_SELECTED in their state before they ask for the text.
// The sort tests install a row comparer first, then sort through a heading click or a direct call
// and read the order back from the cells.
std::unique_ptr<CTableGrid> lettered()
{
    auto grid = makeGrid(3, 4, 1, 1);
    const char* texts[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
    // The + 1 steps over the fixed row and column, so "a" goes to cell (1, 1) and "f" to (2, 3).
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid->SetCellText(r + 1, c + 1, QString::fromLatin1(texts[r][c]));
    return grid;
}

} // namespace

TEST(CTableGridClipboard, SelectedCellsAsTabsAndLineBreaks)
{
    struct Case {
        const char* name;
        std::vector<CCellArea> areas;
        std::function<void(CTableGrid&)> prepare;
        std::string text;
    } const cases[] = {
        {"a block", {CCellArea(1, 1, 2, 3)}, nullptr, "a\tb\tc\r\nd\te\tf"},
        {"two apart give an empty middle field", {CCellArea(1, 1, 1, 1), CCellArea(1, 3, 1, 3)}, nullptr, "a\t\tc"},
        {"a hidden column leaves no field", {CCellArea(1, 1, 2, 3)},
         [](CTableGrid& g) { g.SetColumnWidth(2, 0); }, "a\tc\r\nd\tf"},
        {"a hidden last row leaves its line break", {CCellArea(1, 1, 2, 3)},
         [](CTableGrid& g) { g.SetRowHeight(2, 0); }, "a\tb\tc\r\n"},
    };
    for (const Case& c : cases) {
        auto grid = lettered();
        // An empty std::function throws when called, so cases without a preparation are passed
        // over.
        if (c.prepare)
            c.prepare(*grid);
        for (const CCellArea& area : c.areas) {
            // CELL_SELECTED is added to the state already there, so the cell's other bits survive.
            for (int r = area.minRow; r <= area.maxRow; ++r)
                for (int col = area.minCol; col <= area.maxCol; ++col)
                    grid->SetCellState(r, col, grid->GetCellState(r, col) | CELL_SELECTED);
        }
        const auto text = grid->BuildClipboardData();
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(c.text, *text) << c.name;
    }
    // With nothing selected there is no text at all, which differs from an empty string.
    auto none = lettered();
    EXPECT_FALSE(none->BuildClipboardData().has_value());
}

// Row 65536 has only zeros in its low 16 bits. A row number cut to 16 bits would fall on row 0,
// and the two cells would count as one.
TEST(CTableGridClipboard, RowsFarApartAreTwoSelectedCells)
{
    auto grid = makeGrid(70000, 2, 0, 0);
    grid->SetCellText(0, 1, QStringLiteral("top"));
    grid->SetCellText(65536, 1, QStringLiteral("far"));
    grid->SetCellState(0, 1, CELL_SELECTED);
    grid->SetCellState(65536, 1, CELL_SELECTED);
    EXPECT_EQ(2, grid->GetSelectedCount());
    EXPECT_EQ(CCellArea(0, 1, 65536, 1), grid->SelectionBounds());
    const auto text = grid->BuildClipboardData();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(0u, text->find("top\r\n"));
    // "far" takes the last three characters, so no line break follows the last row.
    EXPECT_EQ(text->size() - 3, text->rfind("far"));
}

TEST(CTableGridSort, HeadingClicksSortAscendingThenDescending)
{
    auto grid = makeGrid(5, 2, 1, 1);
    const char* values[] = {"10", "-1", "9", "word"};
    for (int r = 0; r < 4; ++r)
        grid->SetCellText(r + 1, 1, QString::fromLatin1(values[r]));
    grid->SetRowComparer(CTableGrid::CompareCellNumbers);
    grid->SetSortOnHeadingClick(true);
    auto column = [&] {
        std::vector<std::string> out;
        for (int r = 1; r < 5; ++r)
            out.push_back(grid->GetCellText(r, 1).toStdString());
        return out;
    };
    grid->OnColumnHeadingClick(CCellID(0, 1));
    // "word" is no number and takes its place as zero would, between -1 and 9.
    EXPECT_EQ((std::vector<std::string>{"-1", "word", "9", "10"}), column());
    EXPECT_TRUE(grid->GetSortAscending());
    EXPECT_EQ(1, grid->GetSortColumn());
    grid->OnColumnHeadingClick(CCellID(0, 1));
    EXPECT_EQ((std::vector<std::string>{"10", "9", "word", "-1"}), column());
    EXPECT_FALSE(grid->GetSortAscending());
}

// 2.7 and 2.1 share the whole part 2, so only a comparison with fractions parts them; 1e1 is read
// as 10 and comes last.
TEST(CTableGridSort, NumbersCompareWithTheirFractions)
{
    auto grid = makeGrid(4, 1, 0, 0);
    const char* values[] = {"2.7", "2.1", "1e1", "-0.5"};
    for (int r = 0; r < 4; ++r)
        grid->SetCellText(r, 0, QString::fromLatin1(values[r]));
    grid->SetRowComparer(CTableGrid::CompareCellNumbers);
    ASSERT_TRUE(grid->SortByColumn(0, true));
    std::vector<std::string> sorted;
    for (int r = 0; r < 4; ++r)
        sorted.push_back(grid->GetCellText(r, 0).toStdString());
    EXPECT_EQ((std::vector<std::string>{"-0.5", "2.1", "2.7", "1e1"}), sorted);
    // A missing cell on either side compares as equal.
    EXPECT_EQ(0, CTableGrid::CompareCellNumbers(nullptr, grid->CellAt(0, 0), 0));
    EXPECT_EQ(0, CTableGrid::CompareCellText(grid->CellAt(0, 0), nullptr, 0));
}
