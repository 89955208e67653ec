// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CellSlots.h"
#include "columnview/CTableCell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int g_alive = 0;

// A cell that counts the cells of its kind alive.
struct CountedCell : CTableCell {
    CountedCell() { ++g_alive; }
    ~CountedCell() override { --g_alive; }
};

} // namespace

TEST(CellSlots, KeepTextsStatesAndObjectsThroughResizesAndMoves)
{
    g_alive = 0;
    const std::string longText(40, 'x');
    {
        CellSlots row;
        row.resize(3);
        EXPECT_EQ(0, row.kind(2));
        row.setCompact(0, 1, CELL_FIXED);
        row.setText(0, "short");
        row.setCompact(1, 2, CELL_READ_ONLY);
        row.setText(1, longText);
        row.setObject(2, new CountedCell);
        EXPECT_EQ(1, g_alive);

        row.resize(6);
        EXPECT_EQ("short", row.text(0));
        EXPECT_EQ(longText, row.text(1));
        EXPECT_EQ(CELL_READ_ONLY, row.state(1));
        EXPECT_EQ(2, row.kind(1));
        EXPECT_NE(nullptr, row.object(2));
        EXPECT_EQ(0, row.kind(5));
        EXPECT_EQ(nullptr, row.object(5));

        CellSlots moved(std::move(row));
        EXPECT_EQ(0, row.count());
        EXPECT_EQ(longText, moved.text(1));
        // A compact cell put in an object's place destroys the object.
        moved.setObject(4, new CountedCell);
        moved.setCompact(4, 1, 0);
        EXPECT_EQ(1, g_alive);
        moved.drop(1);
        EXPECT_EQ(0, moved.kind(1));
        EXPECT_EQ("", moved.text(1));
        // Cutting the row destroys the objects past its end and keeps the
        // cells before it.
        moved.setState(0, CELL_FIXED | CELL_MODIFIED);
        moved.resize(2);
        EXPECT_EQ(0, g_alive);
        EXPECT_EQ("short", moved.text(0));
        EXPECT_EQ(CELL_FIXED | CELL_MODIFIED, moved.state(0));
        EXPECT_EQ(1, moved.kind(0));
        EXPECT_EQ(0, moved.kind(1));
        moved.resize(3);
        EXPECT_EQ("short", moved.text(0));
        EXPECT_EQ(1, moved.kind(0));
        EXPECT_EQ(0, moved.kind(2));
        moved.setObject(1, new CountedCell);
        row = std::move(moved);
        EXPECT_EQ(1, g_alive);
    }
    EXPECT_EQ(0, g_alive);
}
