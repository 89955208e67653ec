// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixtures.h"

#include "platform/tables/TableFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace platform::tables;

// No free tool writes an Access database, so these cases run on a database
// the tester names in QUARRIX_TEST_MDB: its first user table is read whole.
TEST(MdbTableFileTest, aGivenDatabaseReadsItsTables)
{
    const char* given = std::getenv("QUARRIX_TEST_MDB");
    if (!given || !*given)
        GTEST_SKIP() << "Set QUARRIX_TEST_MDB to an Access database to run the Access reading cases.";
    auto file = openTableFile(given);
    const auto names = file->tableNames();
    ASSERT_FALSE(names.empty());
    auto table = file->openTable(names.front());
    EXPECT_GT(table->fieldCount(), 0u);
    for (std::size_t r = 0; r < table->rowCount(); ++r)
        for (std::size_t f = 0; f < table->fieldCount(); ++f)
            (void)table->value(r, f);
    EXPECT_THROW(file->openTable("no such table here"), TableError);
    EXPECT_THROW(file->dropTable(names.front()), TableError);
}

TEST(MdbTableFileTest, whatIsNotAnAccessDatabaseFailsToOpen)
{
    table_fixtures::ScratchDir dir("mdb");
    const auto text = dir.file("notes.mdb");
    std::ofstream(text) << "not a database";
    EXPECT_THROW(openTableFile(text), TableError);
    EXPECT_THROW(openTableFile(dir.file("absent.accdb")), TableError);
    EXPECT_EQ(writeRefusal(dir.file("x.ACCDB")), "Access databases can only be read on Linux");
}
