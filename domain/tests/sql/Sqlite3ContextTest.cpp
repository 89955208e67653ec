// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/Sqlite3Context.h"

#include "domain/framework/GeoValue.h"
#include "domain/sql/SqlExceptions.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/SqlResult.h"
#include "sql/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using sql_test::fetchAll;
using tabulix_test::TempFolder;

namespace {

// Exercises the SQLite connection: opening, escaping, running command text, binding values, moving
// blobs and refusing work once closed. Statements go through SqlQuery and report failure by
// exception, while the blob calls return a result code, with 0 for success. messageOf turns a
// failed command into its message text, or "no exception", so that whole messages can be compared.
// Tests that need a database create it in a temporary folder, and most read the outcome back with
// fetchAll.
std::string messageOf(SqlDatabase& db, const std::string& sql)
{
    // Just the bad-statement exception is turned into text; an exception of an unrelated type
    // passes through and fails the calling test.
    try {
        SqlQuery{db}(sql);
    } catch (const SqlDatabaseBadStatementException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(Sqlite3ContextTest, escapesApostrophesAndNamesTheLibrary)
{
    Sqlite3Context db;
    EXPECT_EQ(db.escapeString("O'Brien"), "O''Brien");
    EXPECT_EQ(db.escapeString("''"), "''''");
    // rfind with position 0 can match at the start alone, which makes this a prefix test that
    // doesn't depend on the library's minor version.
    EXPECT_EQ(db.version().rfind("SQLite 3.", 0), 0u) << db.version();
    EXPECT_TRUE(db.close()); // nothing was open
}

TEST(Sqlite3ContextTest, openFailureThrowsWithTheDatabaseMessage)
{
    TempFolder dir;
    try {
        // SQLite creates a missing file but not a missing folder, so the constructor itself throws
        // and db never comes to exist.
        Sqlite3Context db(dir.file("missing-folder/x.db"));
        FAIL() << "opened";
    } catch (const SqlDatabaseOpenException& e) {
        EXPECT_STREQ(e.what(), "Failed to open database: unable to open database file");
    }
    EXPECT_STREQ(SqlDatabaseOpenException().what(), "Failed to open database");
    EXPECT_STREQ(SqlDatabaseBadStatementException().what(), "Bad SQL statement");
    EXPECT_STREQ(SqlDatabaseIncompleteSqlException().what(), "Incomplete SQL statement");
    EXPECT_STREQ(SqlDatabaseUnknownException().what(), "Unknown error");
}

TEST(Sqlite3ContextTest, commandTextRunsEveryStatementInOrder)
{
    TempFolder dir;
    Sqlite3Context db(dir.file("a.db"));
    // The blank after the last semicolon must not count as one more statement.
    EXPECT_TRUE(SqlQuery{db}("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES(1); INSERT INTO t VALUES(2); "));
    // In the other order the values would be 20 and 30.
    SqlQuery{db}("UPDATE t SET a = a * 10;UPDATE t SET a = a + 1;");
    EXPECT_EQ(fetchAll(db, "SELECT a FROM t ORDER BY a"), (std::vector<std::string>{"11", "21"}));
}

TEST(Sqlite3ContextTest, failingStatementsThrowMessagesNamingTheRemainingText)
{
    TempFolder dir;
    Sqlite3Context db(dir.file("a.db"));
    struct Case {
        const char* sql;
        const char* message;
    };
    // A message quotes the text from the failing statement onward, including the blank after the
    // previous semicolon: "CREATE TABLE u (a); SELEC 1;" is reported as " SELEC 1;". In the
    // record-set case SQLite itself has not failed, which is why its text there is "not an error".
    const Case cases[] = {
        {"SELEC 1;", "Bad SQL statement: SELEC 1;\nSqlite3 message: near \"SELEC\": syntax error"},
        {"CREATE TABLE u (a); SELEC 1;",
         "Bad SQL statement:  SELEC 1;\nSqlite3 message: near \"SELEC\": syntax error"},
        {"SELECT 1; CREATE TABLE v (a);",
         "A record set is returned by: SELECT 1; CREATE TABLE v (a);\nCall query( sql, result ).not an error"},
        {"COMMIT;",
         "An error has occured when processing: COMMIT;\nSqlite3 message: cannot commit - no transaction is active"},
        {"CREATE TABLE w (a); COMMIT;",
         "An error has occured when processing:  COMMIT;\nSqlite3 message: cannot commit - no transaction is active"},
    };
    // The cases share one database on purpose, so the tables they leave behind show how far each
    // text got: u and w exist, v does not.
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(db, c.sql), c.message) << c.sql;
    // The statements before the failing one ran; the record-set text stopped
    // before its second statement.
    EXPECT_EQ(fetchAll(db, "SELECT name FROM sqlite_master ORDER BY name"),
              (std::vector<std::string>{"u", "w"}));

    SqlResult result;
    try {
        SqlQuery{db}("SELECT x FROM nowhere", &result);
        FAIL() << "prepared";
    } catch (const SqlDatabaseBadStatementException& e) {
        EXPECT_STREQ(e.what(), "Bad SQL statement: SELECT x FROM nowhere\nSqlite3 message: no such table: nowhere");
    }
    // A statement that can't be prepared leaves the result as it was built, with no columns.
    EXPECT_EQ(result.columns(), 0);
}

TEST(Sqlite3ContextTest, boundCommandsStoreValuesAsTheyAre)
{
    TempFolder dir;
    Sqlite3Context db(dir.file("a.db"));
    SqlQuery{db}("CREATE TABLE t (a, b, c, d, e);");
    // The text would close the literal and drop the table if it were pasted into the SQL. As a
    // bound value it is not parsed and comes back unchanged.
    const std::string hostile = "x'); DROP TABLE t; --";
    SqlQuery{db}("INSERT INTO t VALUES(?,?,?,?,?);",
                 std::vector<GeoValue>{GeoValue(hostile), GeoValue(std::int32_t{-7}), GeoValue(2.5), GeoValue(true),
                                       GeoValue()});
    // The columns have no declared type, so SQLite keeps each value as it was bound. true is
    // stored as 1, and a default GeoValue as NULL, which typeof makes visible.
    EXPECT_EQ(fetchAll(db, "SELECT a, b, c, d, typeof(e) FROM t"),
              (std::vector<std::string>{hostile, "-7", "2.5", "1", "null"}));
    try {
        // The command form has nowhere to put a row, so a statement that yields one is refused
        // even though its parameter is bound.
        SqlQuery{db}("SELECT ?;", std::vector<GeoValue>{GeoValue(std::int32_t{1})});
        FAIL() << "a row was taken for a command";
    } catch (const SqlDatabaseBadStatementException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("A record set is returned by: SELECT ?;", 0), 0u) << e.what();
    }
}

TEST(Sqlite3ContextTest, blobsMoveByTextKeyOrNumber)
{
    TempFolder dir;
    Sqlite3Context db(dir.file("a.db"));
    // The doubled apostrophe is SQL spelling; the stored key is O'Brien, and the blob calls below
    // take it in that plain form. Key O'Brien and Id 7 lead to the same row.
    SqlQuery{db}("CREATE TABLE t (Key TEXT PRIMARY KEY, Id INTEGER, Value BLOB);"
                 "INSERT INTO t VALUES('O''Brien', 7, NULL);");
    // The length is given because the data contains a zero byte: a, b, 0, c, d, 0xFF make 6, while
    // the literal without a length would stop after 2.
    const std::string bytes("ab\0cd\xff", 6);

    std::stringstream input(bytes);
    EXPECT_EQ(db.stdWriteBlob(input, std::string("O'Brien"), "t", "Key", "Value"), 0);
    // ios::ate puts the write position at the end; without it the blob would overwrite "prefix"
    // instead of following it.
    std::ostringstream output("prefix", std::ios::ate);
    EXPECT_EQ(db.stdReadBlob(&output, std::string("O'Brien"), "t", "Key", "Value"), 0);
    EXPECT_EQ(output.str(), "prefix" + bytes); // appended

    // By number, from the bytes of a buffer.
    EXPECT_EQ(db.writeBlob("123456789", 9, 7L, "t", "Id", "Value"), 0);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The size limits the copy: of the nine stored bytes the first four arrive, and the '#' after
    // them shows that no terminator is added.
    EXPECT_EQ(db.readBlob(buffer, 4, 7L, "t", "Id", "Value"), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "1234####");
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(db.readBlob(buffer, 4, std::string("O'Brien"), "t", "Key", "Value"), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "1234####");

    // No row: nothing written, nothing changed, result 0.
    std::ostringstream none;
    EXPECT_EQ(db.stdReadBlob(&none, std::string("missing"), "t", "Key", "Value"), 0);
    EXPECT_TRUE(none.str().empty());
    std::stringstream other("zz");
    // Writing under an unknown key updates nothing and inserts nothing, hence the count of 1
    // below. Code 0 alone therefore doesn't prove that a blob was stored.
    EXPECT_EQ(db.stdWriteBlob(other, std::string("missing"), "t", "Key", "Value"), 0);
    EXPECT_EQ(fetchAll(db, "SELECT count(*) FROM t"), (std::vector<std::string>{"1"}));

    // A missing table shows in the result code.
    EXPECT_NE(db.stdReadBlob(&none, std::string("x"), "nowhere", "Key", "Value"), 0);
    EXPECT_NE(db.stdWriteBlob(other, std::string("x"), "nowhere", "Key", "Value"), 0);
}

TEST(Sqlite3ContextTest, blobWriteBeyondTheFileLimitReportsItsCode)
{
    TempFolder dir;
    Sqlite3Context db(dir.file("a.db"));
    SqlQuery{db}("CREATE TABLE t (Key TEXT PRIMARY KEY, Value BLOB); INSERT INTO t VALUES('k', NULL);");
    std::stringstream big(std::string(200000, 'x'));
    int result = 0;
    {
        // The limit lives just for this block. 64 * 1024 = 65536 bytes is too little for the
        // 200000-byte blob, and the checks below run after the limit object is gone.
        tabulix_test::FileSizeLimit limit(64 * 1024);
        result = db.stdWriteBlob(big, std::string("k"), "t", "Key", "Value");
    }
    EXPECT_NE(result, 0);
    EXPECT_FALSE(db.errorText(result).empty());
    // The failed write must leave the old NULL in place, not part of the blob.
    EXPECT_EQ(fetchAll(db, "SELECT typeof(Value) FROM t"), (std::vector<std::string>{"null"}));
}

TEST(Sqlite3ContextTest, closedConnectionRefusesStatements)
{
    TempFolder dir;
    Sqlite3Context db(dir.file("a.db"));
    EXPECT_TRUE(db.close());
    // After close() a statement still fails with the usual exception and message form, with a
    // reason that names the closed connection.
    EXPECT_EQ(messageOf(db, "CREATE TABLE t (a);"),
              "Bad SQL statement: CREATE TABLE t (a);\nSqlite3 message: no database is open");
    std::ostringstream none;
    // The blob call keeps to its own convention and returns a nonzero code here instead of
    // throwing.
    EXPECT_NE(db.stdReadBlob(&none, std::string("k"), "t", "Key", "Value"), 0);
}
