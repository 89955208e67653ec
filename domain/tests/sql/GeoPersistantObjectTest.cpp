// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoPersistantObject.h"

#include "domain/framework/GeoValue.h"
#include "domain/sql/Sqlite3Context.h"
#include "sql/SqlTestSupport.h"

#include <gtest/gtest.h>

using sql_test::fetchAll;
using tabulix_test::TempFolder;

namespace {

// Exercises the connection, transaction and record calls of GeoPersistantObject through a stub
// whose save and load overrides do nothing. Each test opens a database in a temporary folder of
// its own. Failing calls return false and leave a text in getError(), which the tests compare. The
// using declarations let the tests call getDB and the record helpers directly on the object.
class Persistent : public GeoPersistantObject {
public:
    GeoStream* createInstance() const override { return new Persistent; }
    void saveToDB(SqlDatabase*) override {}
    void loadFromDB(SqlDatabase*) override {}
    void loadAll() override {}
    bool updateDB() override { return true; }

    using GeoPersistantObject::addRecord;
    using GeoPersistantObject::clearTable;
    using GeoPersistantObject::getDB;
    using GeoPersistantObject::updateRecord;
};

} // namespace

TEST(GeoPersistantObjectTest, failuresEndAsErrorTexts)
{
    TempFolder dir;
    Persistent object;
    EXPECT_FALSE(object.begin());
    EXPECT_EQ(object.getError(), "Database not open.");

    // SQLite creates a missing file but not a missing folder, so this open fails. Afterwards the
    // object must look as if nothing had been opened: a null connection, and the same begin()
    // error as before.
    EXPECT_FALSE(object.openDB(dir.file("no-such-folder/x.db")));
    EXPECT_EQ(object.getError(), "Failed to open database: unable to open database file\n");
    EXPECT_EQ(object.getDB(), nullptr);
    EXPECT_FALSE(object.begin());
    EXPECT_EQ(object.getError(), "Database not open.");

    ASSERT_TRUE(object.openDB(dir.file("x.db")));
    // SQLite refuses a COMMIT outside a transaction, which gives a failure on a healthy
    // connection. The text names the statement first and the engine's message after it.
    EXPECT_FALSE(object.commit());
    EXPECT_EQ(object.getError(), "An error has occured when processing: COMMIT;\n"
                                 "Sqlite3 message: cannot commit - no transaction is active\n");
    EXPECT_TRUE(object.begin());
    EXPECT_EQ(object.getError(), ""); // a success empties it
    EXPECT_TRUE(object.commit());
}

TEST(GeoPersistantObjectTest, rowsAreWrittenWithBoundValues)
{
    TempFolder dir;
    Persistent object;
    ASSERT_TRUE(object.openDB(dir.file("x.db")));
    SqlQuery{*object.getDB()}("CREATE TABLE t (Key TEXT PRIMARY KEY, n INTEGER, d Real, v BLOB);");

    // The apostrophe would end a quoted SQL literal, so this name only survives if it is bound to
    // a placeholder and not pasted into the statement.
    const std::string name = "O'Brien's pit";
    EXPECT_TRUE(object.addRecord("t", {GeoValue(name), GeoValue(std::int32_t{3}), GeoValue(2.7), GeoValue()}));
    EXPECT_TRUE(object.addRecord("t", {GeoValue("b"), GeoValue(std::int32_t{4}), GeoValue(1.0), GeoValue()}));
    // Key "b" already exists, so the primary key refuses the row. The four values show up as four
    // placeholders in the reported statement.
    EXPECT_FALSE(object.addRecord("t", {GeoValue("b"), GeoValue(std::int32_t{5}), GeoValue(1.0), GeoValue()}));
    EXPECT_EQ(object.getError().rfind("An error has occured when processing: INSERT INTO t VALUES( ?,?,?,? );", 0), 0u)
        << object.getError();

    // New values pair with the column names by position, and the last two arguments select the
    // row. Here n goes from 3 to 9 and d from 2.7 to 0.5, while v stays NULL.
    EXPECT_TRUE(object.updateRecord("t", {"n", "d"}, {GeoValue(std::int32_t{9}), GeoValue(0.5)}, "Key", GeoValue(name)));
    EXPECT_EQ(fetchAll(*object.getDB(), "SELECT Key, n, d, typeof(v) FROM t ORDER BY n"),
              (std::vector<std::string>{"b", "4", "1.0", "null", name, "9", "0.5", "null"}));
    EXPECT_FALSE(object.updateRecord("t", {"missing"}, {GeoValue(std::int32_t{1})}, "Key", GeoValue(name)));
    EXPECT_NE(object.getError().find("no such column: missing"), std::string::npos) << object.getError();

    EXPECT_TRUE(object.clearTable("t"));
    EXPECT_EQ(fetchAll(*object.getDB(), "SELECT count(*) FROM t"), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(object.clearTable("nowhere"));
}

TEST(GeoPersistantObjectTest, transactionEndsAtCommitAndFailsBeyondTheFileLimit)
{
    TempFolder dir;
    const std::string path = dir.file("x.db");
    Persistent object;
    ASSERT_TRUE(object.openDB(path));
    SqlQuery{*object.getDB()}("CREATE TABLE t (v BLOB);");

    ASSERT_TRUE(object.begin());
    ASSERT_TRUE(object.addRecord("t", {GeoValue(std::string(1000, 'x'))}));
    {
        // A second connection sees only committed rows, so it counts 0 although the insert has
        // succeeded. The scope closes it again before the commit.
        Sqlite3Context other(path);
        EXPECT_EQ(fetchAll(other, "SELECT count(*) FROM t"), (std::vector<std::string>{"0"}));
    }
    ASSERT_TRUE(object.commit());

    // The writes of a transaction reach the file at its end.
    ASSERT_TRUE(object.begin());
    bool added = false;
    bool committed = true;
    {
        // The file may grow by 4096 bytes while the row needs 100000. The failure may surface at
        // the insert or at the commit, so the check below accepts either.
        tabulix_test::FileSizeLimit limit(std::filesystem::file_size(path) + 4096);
        added = object.addRecord("t", {GeoValue(std::string(100000, 'y'))});
        committed = added && object.commit();
    }
    EXPECT_FALSE(added && committed);
    EXPECT_FALSE(object.getError().empty());
    object.closeDB();
    // A fresh connection shows what the file really holds: the row committed first, and nothing of
    // the failed transaction.
    Sqlite3Context reopened(path);
    EXPECT_EQ(fetchAll(reopened, "SELECT count(*) FROM t"), (std::vector<std::string>{"1"}));
}

TEST(GeoPersistantObjectTest, releasedConnectionStaysOpenForItsKeeper)
{
    TempFolder dir;
    SqlDatabase* kept = nullptr;
    {
        Persistent object;
        ASSERT_TRUE(object.openDB(dir.file("x.db")));
        kept = object.getDB();
        // After the release the object acts as if it had no connection, and its destructor leaves
        // the database open. The keeper must delete it, as the end of this test does.
        object.releaseDB();
        EXPECT_FALSE(object.begin());
        EXPECT_EQ(object.getError(), "Database not open.");
    }
    EXPECT_TRUE(SqlQuery{*kept}("CREATE TABLE t (a);"));
    delete kept;
}
