// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/SqlResult.h"

#include "domain/sql/SqlExceptions.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/SqlRow.h"
#include "domain/sql/Sqlite3Context.h"
#include "envelopes/EnvelopesSetSupport.h"
#include "sql/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using sql_test::fetchAll;
using tabulix_test::TempFolder;

namespace {

// Reads query results value by value from SQLite and checks that a failure midway is reported
// instead of passing for the end of the data. The fixture gives each of its tests a fresh four-row
// table; a test runs SqlQuery into a SqlResult and then pulls values with the fetch calls until
// empty() holds. The file-based tests at the end build larger databases, cut or overwrite copies
// of them, and expect an exception where rows are lost.
class SqlResultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The third row is NULL in both columns and sits before 'c' in rowid order, so a test can
        // meet it in the middle of a result or filter it out with k IS NOT NULL.
        SqlQuery{db}("CREATE TABLE t (k TEXT, v REAL);"
                     "INSERT INTO t VALUES('a', 1.5);"
                     "INSERT INTO t VALUES('b', NULL);"
                     "INSERT INTO t VALUES(NULL, NULL);"
                     "INSERT INTO t VALUES('c', -2);");
    }

    TempFolder dir;
    // dir must stay declared before db: members are built in declaration order, and this
    // initializer calls dir.file(). Destruction runs in reverse, so the connection goes before the
    // folder.
    Sqlite3Context db{dir.file("r.db")};
};

} // namespace

TEST_F(SqlResultTest, valuesComeRowAfterRowColumnAfterColumn)
{
    SqlResult result;
    EXPECT_EQ(result.columns(), 0);
    // The filter and the order give three rows, read as six values: a, 1.5, b, NULL, c, -2.
    SqlQuery{db}("SELECT k, v FROM t WHERE k IS NOT NULL ORDER BY k", &result);
    EXPECT_EQ(result.columns(), 2);
    EXPECT_EQ(result.fetchString(), "a");
    EXPECT_DOUBLE_EQ(result.fetchDouble(), 1.5);
    EXPECT_EQ(result.fetch(), "b");
    // A NULL column reads as the text "<NULL>", which keeps it apart from the "" that fetch()
    // returns once nothing is left.
    EXPECT_EQ(result.fetch(), "<NULL>");
    EXPECT_EQ(result.fetch(), "c");
    EXPECT_EQ(result.fetchLong(), -2);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(result.fetch(), "");

    SqlResult none;
    SqlQuery{db}("SELECT k FROM t WHERE k = 'zz'", &none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.fetch(), "");

    SqlResult unfilled;
    EXPECT_TRUE(unfilled.empty());
    EXPECT_EQ(unfilled.fetch(), "");
}

TEST_F(SqlResultTest, rowOfNullsEndsAReadLoopButNotTheResult)
{
    SqlResult result;
    SqlQuery{db}("SELECT k, v FROM t ORDER BY rowid", &result);
    std::vector<std::string> seen;
    // The row of two NULLs makes empty() answer true although 'c' has not been read, so the loop
    // stops after four values. A caller whose table can hold such rows can't take this loop for a
    // full read.
    while (!result.empty())
        seen.push_back(result.fetch());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "1.5", "b", "<NULL>"}));
    // The statement is still live: the rows after the NULL row follow.
    EXPECT_EQ(result.fetch(), "c");
    EXPECT_EQ(result.fetchInteger(), -2);
}

TEST_F(SqlResultTest, skipDiscardsValuesAndRows)
{
    struct Case {
        int count;
        const char* next;
    };
    // From the values a, 1.5, b, NULL, c, -2, a skip of 3 crosses a row boundary: it drops a, 1.5
    // and b, and the NULL comes next. A negative count drops one value, just as 1 does, while 0
    // drops none.
    for (const Case& c : {Case{-5, "1.5"}, Case{0, "a"}, Case{1, "1.5"}, Case{3, "<NULL>"}}) {
        SqlResult result;
        SqlQuery{db}("SELECT k, v FROM t WHERE k IS NOT NULL ORDER BY k", &result);
        result.skip(c.count);
        EXPECT_EQ(result.fetch(), c.next) << c.count;
    }

    SqlResult result;
    SqlQuery{db}("SELECT k, v FROM t WHERE k IS NOT NULL ORDER BY k", &result);
    result.skipRow(); // nothing buffered: the whole first row
    EXPECT_EQ(result.fetch(), "b");
    result.skipRow(); // the rest of the current row
    EXPECT_EQ(result.fetch(), "c");
}

TEST(SqlRowTest, valuesLeaveFromTheFront)
{
    SqlRow row(2);
    EXPECT_EQ(row.columns(), 2);
    EXPECT_TRUE(row.empty());
    row.add("x");
    row.add("y");
    // The copy is taken before the first fetch and holds its own values, so draining row leaves
    // "x" at the front of copy.
    SqlRow copy(row);
    EXPECT_EQ(row.fetch(), "x");
    EXPECT_EQ(row.fetch(), "y");
    EXPECT_EQ(row.fetch(), "");
    EXPECT_EQ(copy.fetch(), "x");
}

// A damaged or cut database file must not read as a shorter table.
TEST(SqlResultFileTest, truncatedAndDamagedFilesFailInsteadOfEndingEarly)
{
    TempFolder dir;
    const std::string path = dir.file("big.db");
    {
        Sqlite3Context db(path);
        // BEGIN leaves the transaction open on the connection, so the 400 separate inserts below
        // belong to it until COMMIT. Without it SQLite would commit after every insert.
        SqlQuery{db}("CREATE TABLE t (k TEXT, v TEXT); BEGIN;");
        for (int i = 0; i < 400; ++i)
            SqlQuery{db}("INSERT INTO t VALUES(?, ?);",
                         std::vector<GeoValue>{GeoValue("k" + std::to_string(i)), GeoValue(std::string(300, 'v'))});
        SqlQuery{db}("COMMIT;");
    }
    const auto size = std::filesystem::file_size(path);
    // 400 rows with 300 bytes of v make at least 120000 bytes. The file must span many pages, or
    // halving it might not remove any rows.
    ASSERT_GT(size, 100000u);

    auto readAll = [](const std::string& file) {
        Sqlite3Context db(file);
        return fetchAll(db, "SELECT k, v FROM t").size();
    };
    // The intact file is the baseline: 400 rows of two columns give 800 values.
    EXPECT_EQ(readAll(path), 800u);

    const std::string cut = dir.file("cut.db");
    std::filesystem::copy_file(path, cut);
    std::filesystem::resize_file(cut, size / 2);
    // readAll both runs the query and fetches the rows, so the exception may come from either
    // step.
    EXPECT_THROW(readAll(cut), SqlDatabaseBadStatementException);

    const std::string damaged = dir.file("damaged.db");
    std::filesystem::copy_file(path, damaged);
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // Starting at 4096 spares the first page, which holds the SQLite header and the schema, so
        // the file can still be recognized as a database. After that the start of every seventh
        // page is overwritten.
        for (std::uintmax_t page = 4096; page < size; page += 4096 * 7) {
            file.seekp(static_cast<std::streamoff>(page));
            file.write("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 10);
        }
    }
    EXPECT_THROW(readAll(damaged), SqlDatabaseBadStatementException);
}

// A table whose rows fail part-way (a damaged page among the leaves): the
// read that fails leaves the result without the row it freed, and the
// envelope set reading the table refuses it with the database's reason.
TEST(SqlResultFileTest, aDamagedPageAmongTheRowsFailsTheReadOnce)
{
    TempFolder dir;
    const std::string path = dir.file("set.db");
    {
        envelopes_test::ExposedSet set;
        GeoEnvelopesSet::getMaster(&set);
        for (int i = 0; i < 120; ++i) {
            const std::string name = envelopes_test::addPlain(set, "e" + std::to_string(i));
            set.setComment(name, std::string(1000, 'c'));
        }
        set.saveToDB(new Sqlite3Context(path));
    }
    // Pages are 4096 bytes; a page type byte of 0xFF is no page at all.
    const auto size = std::filesystem::file_size(path);
    // The comments alone take 120 * 1000 = 120000 bytes, just under the 122880 asked for here;
    // names and the other columns make up the rest.
    ASSERT_GT(size, 30u * 4096u);
    const std::string damaged = dir.file("damaged.db");
    std::filesystem::copy_file(path, damaged);
    {
        // Opening with in and out together keeps the contents; out alone would truncate the file.
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // The integer divisions round down to a page start near the middle: 41 pages give 41 / 2 =
        // 20, so offset 81920.
        file.seekp(static_cast<std::streamoff>(size / 4096 / 2 * 4096));
        file.put('\xff');
    }

    {
        Sqlite3Context db(damaged);
        SqlResult result;
        SqlQuery{db}("SELECT Name, Comment FROM " + std::string(KRV_SET_ENVELOPE), &result);
        std::size_t values = 0;
        EXPECT_THROW(
            while (!result.empty()) {
                result.fetch();
                ++values;
            },
            SqlDatabaseBadStatementException);
        // A full read would give 120 * 2 = 240 values. The two bounds show that the failure came
        // after some rows had been delivered and before the end.
        EXPECT_GT(values, 10u);
        EXPECT_LT(values, 240u);
        // The statement ended with the failure: nothing more is read.
        EXPECT_TRUE(result.empty());
        EXPECT_EQ(result.fetch(), "");
    }

    // The set read from it is refused whole: the live set keeps what it held.
    envelopes_test::ExposedSet loaded;
    envelopes_test::addPlain(loaded, "before");
    // Unlike a plain query, loadFromDB lets no exception out here: the reason is left in
    // getError(), and the envelope added before is still the one element.
    loaded.loadFromDB(new Sqlite3Context(damaged));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_NE(loaded.getError().find("malformed"), std::string::npos) << loaded.getError();
}
