// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/GeoFlatEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises GeoFlatEditor as a table that is first written and then read: openForWriting, puts
// that fill a row from the left, writeLine to finish it, then openForReading and a readLine before
// the gets. The tests cover growth of the row array, reads past the last column or row, writing a
// second time, and the message for an empty table. The three-column table made here uses type 1
// for text, 2 for long and 3 for double.
GeoFlatEditor makeTable()
{
    static const std::string names[] = {"HOLE", "FROM", "AU"};
    static const long types[] = {1, 2, 3};
    return GeoFlatEditor("Composites", names, types, 3);
}

std::vector<std::string> g_messages;
void record(const char* text)
{
    g_messages.emplace_back(text);
}

} // namespace

TEST(GeoFlatEditor, RowArrayGrowsAtTheNinetiethRow)
{
    static const std::string names[] = {"X"};
    static const long types[] = {3};
    GeoFlatEditor table("t", names, types, 1);
    table.openForWriting();
    for (int r = 0; r < 95; ++r) {
        table.putDouble(r);
        table.writeLine();
        // The line just written is number r + 1, so the capacity is still 100 after 89 rows and
        // already 200 after 90: the array grows before it is full.
        EXPECT_EQ(r + 1 < 90 ? 100 : 200, table.rowCapacity()) << r;
    }
    EXPECT_EQ(95, table.rowCount());
    table.openForReading();
    for (int r = 0; r < 95; ++r) {
        ASSERT_TRUE(table.readLine());
        EXPECT_EQ(r, table.getDouble(-1));
    }
    EXPECT_FALSE(table.readLine());
}

TEST(GeoFlatEditor, ReadsBackWhatWasWrittenAndGuardsItsEnds)
{
    GeoFlatEditor table = makeTable();
    table.openForWriting();
    table.putString("DH-1");
    table.putLong(12);
    table.putDouble(2.75);
    table.putDouble(99.0); // one put too many: dropped
    table.writeLine();
    table.openForReading();
    ASSERT_TRUE(table.readLine());
    EXPECT_EQ(3, table.countColumns());
    // The type queries look at the next unread column without using it up, while a get consumes
    // it: the count falls from 3 to 2 after getString.
    EXPECT_FALSE(table.isLong());
    EXPECT_STREQ("DH-1", table.getString());
    EXPECT_EQ(2, table.countColumns());
    EXPECT_TRUE(table.isLong());
    EXPECT_STREQ("", table.getString()); // a long column has no text
    EXPECT_TRUE(table.isDouble());
    EXPECT_DOUBLE_EQ(2.75, table.getDouble(-999));
    EXPECT_EQ(0, table.countColumns());
    // With no column left, a number get returns the caller's default and getString returns null,
    // not empty text.
    EXPECT_DOUBLE_EQ(-999, table.getDouble(-999));
    EXPECT_EQ(0, table.countColumns());
    EXPECT_EQ(nullptr, table.getString());
    EXPECT_FALSE(table.readLine());
    EXPECT_FALSE(table.readLine());
    EXPECT_EQ(-5, table.getLong(-5));
    EXPECT_FALSE(table.inError());
}

TEST(GeoFlatEditor, WritingAgainStartsAnEmptyTable)
{
    GeoFlatEditor table = makeTable();
    table.openForWriting();
    for (int r = 0; r < 5; ++r) {
        table.putString("a");
        table.writeLine();
    }
    table.openForWriting();
    for (int r = 0; r < 2; ++r) {
        table.putString("b");
        table.putLong(r);
        table.writeLine();
    }
    EXPECT_EQ(2, table.rowCount());
    EXPECT_EQ("b", table.cellText(1, 0));
    EXPECT_EQ("1", table.cellText(1, 1));
    // A number never stored shows 0.
    EXPECT_EQ("0.000000", table.cellText(1, 2));
}

TEST(GeoFlatEditor, EmptyTableIsNotShown)
{
    GeoFlatEditor table = makeTable();
    GeoFlatEditor::setMessageHandler(record);
    g_messages.clear();
    table.openForWriting();
    table.view(4);
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_EQ("No data to display.", g_messages[0]);
    // The handler is static and so shared by all tables; it is reset so that later messages do not
    // land in g_messages.
    GeoFlatEditor::setMessageHandler(nullptr);
}

TEST(GeoFlatEditor, RowsAcrossItsBlocksReadBackAndRowsWithoutPutsHoldNothing)
{
    GeoFlatEditor table = makeTable();
    // Twice written: the second writing starts from an empty table.
    for (int pass = 0; pass < 2; ++pass) {
        table.openForWriting();
        for (int r = 0; r < 9000; ++r) {
            // Rows 4095 and 8192 (4097 + 4095) get no puts but are still written as lines.
            if (r % 4097 != 4095) {
                table.putString(pass ? "B" : "A");
                table.putLong(r + pass);
                table.putDouble(r * 0.5 + pass);
            }
            table.writeLine();
        }
    }
    ASSERT_EQ(9000, table.rowCount());
    table.openForReading();
    for (int r = 0; r < 9000; ++r) {
        ASSERT_TRUE(table.readLine());
        const bool empty = r % 4097 == 4095;
        EXPECT_STREQ(empty ? "" : "B", table.getString()) << r;
        EXPECT_EQ(empty ? 0 : r + 1, table.getLong(-1)) << r;
        EXPECT_EQ(empty ? 0.0 : r * 0.5 + 1, table.getDouble(-1)) << r;
    }
    // 4096 * 0.5 + 1 = 2049, a value of the second pass.
    EXPECT_EQ("2049.000000", table.cellText(4096, 2));
    EXPECT_EQ("0.000000", table.cellText(4095, 2));
    EXPECT_FALSE(table.readLine());
}
