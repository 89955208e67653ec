// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CellSelection.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

using Cells = std::set<std::pair<int, int>>;

// Both ends of the area are included. Adding a cell twice or erasing one that is absent changes
// nothing, just as for the selection. The casts to void give both branches of the conditional one
// type.
void apply(Cells& cells, const CCellArea& area, bool select)
{
    for (int r = area.minRow; r <= area.maxRow; ++r)
        for (int c = area.minCol; c <= area.maxCol; ++c)
            select ? (void)cells.emplace(r, c) : (void)cells.erase({r, c});
}

// Everything the selection answers, against a set of single cells.
void expectSame(const CellSelection& selection, const Cells& cells, int rows, int cols, int step)
{
    // A failed ASSERT leaves this helper but not the test that called it, so later steps still
    // run. The step number in the message tells them apart.
    ASSERT_EQ(static_cast<std::int64_t>(cells.size()), selection.count()) << "step " << step;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            ASSERT_EQ(cells.count({r, c}) != 0, selection.contains(r, c)) << "step " << step << " " << r << "," << c;
    std::vector<CCellID> listed = selection.cells();
    ASSERT_EQ(cells.size(), listed.size());
    // The set is ordered by row and then by column, so walking both together requires cells() to
    // list its cells in that order, each of them once.
    auto it = cells.begin();
    for (const CCellID& cell : listed) {
        ASSERT_EQ(it->first, cell.row);
        ASSERT_EQ(it->second, cell.col);
        ++it;
    }
    const CCellArea bounds = selection.bounds();
    if (cells.empty()) {
        EXPECT_FALSE(bounds.IsValid());
        return;
    }
    // Starts inside out, so the first cell sets all four sides. Cells (2, 5) and (4, 1) give rows
    // 2..4 and columns 1..5.
    CCellArea expected(INT32_MAX, INT32_MAX, -1, -1);
    for (const auto& [r, c] : cells) {
        expected.minRow = std::min(expected.minRow, r);
        expected.minCol = std::min(expected.minCol, c);
        expected.maxRow = std::max(expected.maxRow, r);
        expected.maxCol = std::max(expected.maxCol, c);
    }
    EXPECT_EQ(expected, bounds) << "step " << step;
}

} // namespace

// Areas added and taken out at random answer as a map of cells would.
TEST(CellSelection, AnswersAsAMapOfCells)
{
    constexpr int kRows = 14;
    constexpr int kCols = 9;
    // A fixed seed makes every run produce the same areas, so a failure comes back at the same
    // step.
    std::mt19937 random(5);
    CellSelection selection;
    Cells cells;
    for (int step = 0; step < 400; ++step) {
        const int r0 = static_cast<int>(random() % kRows);
        const int c0 = static_cast<int>(random() % kCols);
        // Mostly single cells and small blocks, as clicks and drags make them.
        const int r1 = std::min(kRows - 1, r0 + static_cast<int>(random() % (step % 3 ? 2 : kRows)));
        // Every third step may reach across the whole table; the others add at most one column.
        // The minimum keeps the area inside: from column 7, a reach of 5 stops at 8.
        const int c1 = std::min(kCols - 1, c0 + static_cast<int>(random() % (step % 3 ? 2 : kCols)));
        // About two steps in three add, so the selection fills up faster than it is emptied and
        // removals find cells to split.
        const bool select = random() % 3 != 0;
        selection.set(CCellArea(r0, c0, r1, c1), select);
        apply(cells, CCellArea(r0, c0, r1, c1), select);
        expectSame(selection, cells, kRows, kCols, step);
        if (step % 50 == 49) {
            // Cut back to fewer rows and columns, then cleared now and then.
            selection.clip(kRows - 2, kCols - 1);
            // The model drops the same cells: rows 0..11 and columns 0..7 stay. The loop moves on
            // with the iterator erase returns, since the erased one is no longer valid.
            for (auto it = cells.begin(); it != cells.end();)
                it = it->first >= kRows - 2 || it->second >= kCols - 1 ? cells.erase(it) : std::next(it);
            expectSame(selection, cells, kRows, kCols, step);
        }
        if (step % 100 == 99) {
            selection.clear();
            cells.clear();
        }
    }
}

TEST(CellSelection, AWholeTableIsOneAreaAndMergesKeepEveryCell)
{
    CellSelection all;
    all.add(CCellArea(1, 1, 1000000, 20));
    // 1,000,000 rows by 20 columns, held as a single area and not as twenty million cells.
    EXPECT_EQ(20000000, all.count());
    EXPECT_EQ(1u, all.areas().size());
    EXPECT_TRUE(all.contains(65537, 20));
    EXPECT_FALSE(all.contains(0, 1));
    // One cell out splits the area; the count follows.
    all.remove(CCellArea(500000, 10, 500000, 10));
    EXPECT_EQ(19999999, all.count());
    EXPECT_FALSE(all.contains(500000, 10));
    // Taking a cell out of a rectangle leaves at most four rectangles: above, below, left and
    // right of it.
    EXPECT_LE(all.areas().size(), 4u);

    // One cell lies outside the table's area and the other is the one just removed, so the merge
    // adds two: 19,999,999 + 2 = 20,000,001. The first also moves the bounds to (0, 0).
    CellSelection earlier;
    earlier.add(CCellArea(0, 0, 0, 0));
    earlier.add(CCellArea(500000, 10, 500000, 10));
    all.merge(earlier);
    EXPECT_EQ(20000001, all.count());
    EXPECT_EQ(CCellArea(0, 0, 1000000, 20), all.bounds());
    // Cells added one after another in a row grow one area.
    CellSelection line;
    // Each new cell touches the right edge of the area so far, so it widens that area instead of
    // starting another.
    for (int c = 0; c < 100; ++c)
        line.add(CCellArea(3, c, 3, c));
    EXPECT_EQ(1u, line.areas().size());
}
