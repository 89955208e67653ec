// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixtures.h"

#include "platform/tables/TableFile.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform::tables;
using table_fixtures::ScratchDir;

TEST(XlsTableFileTest, aBiff8WorkbookReadsByWorksheetAndRange)
{
    ScratchDir dir("xls");
    const auto path = dir.file("holes.XLS"); // the extension's case does not matter
    table_fixtures::writeBiff8Workbook(path, table_fixtures::biff8WorkbookStream());
    auto file = openTableFile(path);
    // The whole list is compared, so the name must carry its $ and nothing else may be listed.
    EXPECT_EQ(file->tableNames(), (std::vector<std::string>{"Holes$"}));
    auto table = file->openTable("Holes$");
    ASSERT_EQ(table->fieldCount(), 4u);
    EXPECT_EQ(table->fieldName(1), "Depth");
    // The worksheet has three rows; the first gives the titles, so two records remain and value(0,
    // 0) is the cell in the second row.
    ASSERT_EQ(table->rowCount(), 2u);
    EXPECT_EQ(table->value(0, 0).text, "DD-01");
    EXPECT_EQ(table->value(0, 1).number, 12.75);
    // The cell is an ordinary number record; only its XF index 1, which leads to format 14, makes
    // it a date.
    EXPECT_EQ(table->value(0, 2).kind, ValueKind::Date);
    EXPECT_EQ(table->value(0, 2).number, 45292.0);
    // Stored as an RK integer: 30 shifted left by two bits with flag 2 gives 122, which must be
    // read back as 30.
    EXPECT_EQ(table->value(1, 1).number, 30.0);
    // No cell was written for this place, and a gap must read as null.
    EXPECT_TRUE(table->value(1, 2).isNull());

    // The range covers the title row and one more, so one record is left.
    EXPECT_EQ(file->openTable("Holes$A1:B2")->rowCount(), 1u);
    try {
        file->openTable("SomeName");
        ADD_FAILURE();
    } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("named ranges"), std::string::npos) << e.what();
    }
    EXPECT_THROW(file->createTable("T", {{"A", ColumnType::Text}}), TableError);
    EXPECT_FALSE(writeRefusal(path).empty());
}

TEST(XlsTableFileTest, truncatedAndDamagedWorkbooksFail)
{
    ScratchDir dir("xls-bad");
    const std::string stream = table_fixtures::biff8WorkbookStream();
    const auto good = dir.file("good.xls");
    table_fixtures::writeBiff8Workbook(good, stream);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The cut at 700 bytes keeps the compound file's 512-byte header and loses most of what it
    // refers to.
    const auto truncated = dir.file("truncated.xls");
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 700);
    EXPECT_THROW(openTableFile(truncated), TableError);

    const auto text = dir.file("text.xls");
    std::ofstream(text) << "Hole\tDepth\n";
    EXPECT_THROW(openTableFile(text), TableError);

    // A workbook stream cut inside its records.
    const auto cut = dir.file("cut.xls");
    // The first four records take 56 bytes, so 60 bytes end right after the header of the second
    // XF record, with its body gone. The container itself is sound here. The check below accepts
    // the error from the opening of either the file or the table.
    table_fixtures::writeBiff8Workbook(cut, stream.substr(0, 60));
    EXPECT_THROW(openTableFile(cut)->openTable("Holes$"), TableError);
}
