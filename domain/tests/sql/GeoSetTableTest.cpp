// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoSet.h"

#include "domain/sql/SqlExceptions.h"
#include "domain/sql/Sqlite3Context.h"
#include "flatfile/FlatFilePrompts.h"
#include "sql/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using sql_test::fetchAll;
using sql_test::SetBox;
using tabulix_test::TempFolder;
using sql_test::TestSet;

namespace {

// The element's framed text form, as the table keeps it.
std::string textForm(GeoElement& element)
{
    element.setSerialMode(GEO_SERIAL_TEXT);
    std::stringstream stream;
    element.serialize(&stream, false, true);
    return stream.str();
}

std::string storedValue(SqlDatabase& db, const std::string& key)
{
    std::ostringstream value;
    db.stdReadBlob(&value, key, KRV_SET_ENVELOPE, "Key", "Value");
    return value.str();
}

class RecordingPrompts : public FlatFilePrompts {
public:
    RecordingPrompts() { install(this); }
    ~RecordingPrompts() override { install(nullptr); }
    void showError(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
};

class GeoSetTableTest : public ::testing::Test {
protected:
    // Two boxes saved into a new database.
    void saveTwo()
    {
        set.add(new SetBox(0, 1, 0, 2, 0, 3), "Pit A").comment = "main";
        set.add(new SetBox(5, 6, 5, 6, 5, 6), "Waste");
        set.saveToDB(new Sqlite3Context(path));
    }
    SqlDatabase& db() { return *set.getDB(); }
    std::vector<std::string> rows() { return fetchAll(db(), "SELECT Name, Comment FROM KRV_SET_ENVELOPE ORDER BY Name"); }

    TempFolder dir;
    std::string path = dir.file("set.db");
    TestSet set;
};

} // namespace

TEST_F(GeoSetTableTest, savingWritesTheTableWithOneRowPerElement)
{
    saveTwo();
    EXPECT_EQ(fetchAll(db(), "SELECT sql FROM sqlite_master WHERE name = 'KRV_SET_ENVELOPE'"),
              (std::vector<std::string>{
                  "CREATE TABLE KRV_SET_ENVELOPE (Extension TEXT , Path TEXT , Filename TEXT , R INTEGER , "
                  "G INTEGER , B INTEGER , Display INTEGER , Rendering INTEGER , Transparency INTEGER , "
                  "Name TEXT , Comment TEXT , Key TEXT PRIMARY KEY , Type INTEGER , Size INTEGER , "
                  "Timestamp INTEGER , Density Real , Value BLOB)"}));
    const auto values = fetchAll(db(), "SELECT R, Name, Comment, Key, Type, Density FROM KRV_SET_ENVELOPE ORDER BY Name");
    EXPECT_EQ(values, (std::vector<std::string>{"100", "Pit_A", "main", set.geKeyByIndex(0), "100", "2.7", "100",
                                                "Waste", "", set.geKeyByIndex(1), "100", "2.7"}));
    // The frame line holds the length of the object part; the box follows.
    const std::string objectPart = "B\n*" + std::to_string(set.box(0)->getId()) + " 100 0 \n";
    std::string frame = std::to_string(11 + objectPart.size());
    frame.resize(10, ' ');
    EXPECT_EQ(storedValue(db(), set.geKeyByIndex(0)), frame + "\n" + objectPart + "0 1 0 2 0 3 ");
    EXPECT_EQ(storedValue(db(), set.geKeyByIndex(1)), textForm(*set.box(1)));

    // Read back: the records at once, each element when first fetched.
    TestSet loaded;
    loaded.loadFromDB(new Sqlite3Context(path));
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_FALSE(loaded.info(0).loaded);
    EXPECT_EQ(loaded.info(0).comment, "main");
    EXPECT_EQ(loaded.info(1).timeStamp, set.info(1).timeStamp);
    SetBox* box = loaded.box(0);
    EXPECT_TRUE(loaded.info(0).loaded);
    EXPECT_EQ(box->box()[3], 2.0);
    EXPECT_EQ(box->getSerialMode(), GEO_SERIAL_TEXT);
    EXPECT_FALSE(box->getIsModified());
}

TEST_F(GeoSetTableTest, elementIsReadFromItsRowOnlyOnce)
{
    saveTwo();
    TestSet loaded;
    loaded.loadFromDB(new Sqlite3Context(path));
    EXPECT_EQ(loaded.box(1)->box()[0], 5.0);
    // Another content in the row: the element in memory is not read again.
    SetBox other(7, 8, 7, 8, 7, 8);
    std::stringstream text(textForm(other));
    loaded.getDB()->stdWriteBlob(text, loaded.geKeyByIndex(1), KRV_SET_ENVELOPE, "Key", "Value");
    EXPECT_EQ(loaded.box(1)->box()[0], 5.0);
    EXPECT_EQ(loaded.box(0)->box()[0], 0.0);
}

TEST_F(GeoSetTableTest, damagedMissingOrUnreadableValues)
{
    saveTwo();
    const std::string good = storedValue(db(), set.geKeyByIndex(0));
    db().writeBlob(good.data(), static_cast<long>(good.size() / 2), set.geKeyByIndex(0), KRV_SET_ENVELOPE, "Key",
                   "Value");
    db().writeBlob("\x01garbage", 8, set.geKeyByIndex(1), KRV_SET_ENVELOPE, "Key", "Value");
    TestSet loaded;
    loaded.loadFromDB(new Sqlite3Context(path));
    for (std::int32_t i = 0; i < 2; ++i) {
        ASSERT_NE(loaded.box(i), nullptr);
        EXPECT_TRUE(loaded.info(i).loaded);
    }

    // A row that is gone reads as an empty element.
    TestSet again;
    again.loadFromDB(new Sqlite3Context(path));
    SqlQuery{*again.getDB()}("DELETE FROM KRV_SET_ENVELOPE WHERE Name = 'Waste';");
    ASSERT_NE(again.box(1), nullptr);
    EXPECT_TRUE(again.info(1).loaded);
    EXPECT_EQ(again.box(1)->box()[0], 0.0);

    // A table that cannot be read leaves the element to be read later.
    SqlQuery{*again.getDB()}("ALTER TABLE KRV_SET_ENVELOPE RENAME TO elsewhere;");
    ASSERT_NE(again.box(0), nullptr);
    EXPECT_FALSE(again.info(0).loaded);
    EXPECT_EQ(again.getError(), "Failed to read \"Pit_A\": no such table: KRV_SET_ENVELOPE\n");
}

TEST_F(GeoSetTableTest, savingAnEmptySetTouchesNoTable)
{
    saveTwo();
    TestSet empty;
    empty.saveToDB(new Sqlite3Context(path));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pit_A", "main", "Waste", ""}));
    EXPECT_EQ(fetchAll(*empty.getDB(), "SELECT count(*) FROM KRV_SET_ENVELOPE"), (std::vector<std::string>{"2"}));
}

TEST_F(GeoSetTableTest, updateFollowsRemovalsAdditionsAndChanges)
{
    saveTwo();
    set.remove("Waste");
    set.add(new SetBox(9, 10, 9, 10, 9, 10), "Fresh");
    EXPECT_TRUE(set.setComment("pit_a", "changed"));
    set.box(0)->setBox(0, 4, 0, 4, 0, 4);
    set.box(0)->setIsModified(true);
    EXPECT_TRUE(set.updateDB());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Fresh", "", "Pit_A", "changed"}));
    EXPECT_EQ(storedValue(db(), set.geKeyByIndex(0)), textForm(*set.box(0)));
    EXPECT_EQ(storedValue(db(), set.geKeyByIndex(1)), textForm(*set.box(1)));
    EXPECT_FALSE(set.box(1)->getIsModified());

    TestSet unsaved;
    EXPECT_FALSE(unsaved.updateDB());
    EXPECT_EQ(unsaved.getError(), "Database not open.");
}

TEST_F(GeoSetTableTest, updateWritesTheWholeTableWhereThereIsNone)
{
    set.add(new SetBox(), "Pit A");
    set.add(new SetBox(), "Waste");
    ASSERT_TRUE(set.openDB(path));
    EXPECT_TRUE(set.updateDB());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pit_A", "", "Waste", ""}));
}

TEST_F(GeoSetTableTest, updateRewritesATableThatNoLongerTakesTheRows)
{
    saveTwo();
    SqlQuery{db()}("CREATE TABLE old AS SELECT Name, Key, Value FROM KRV_SET_ENVELOPE;"
                   "DROP TABLE KRV_SET_ENVELOPE; ALTER TABLE old RENAME TO KRV_SET_ENVELOPE;");
    set.setComment("waste", "kept");
    EXPECT_TRUE(set.updateDB());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pit_A", "main", "Waste", "kept"}));
    EXPECT_EQ(storedValue(db(), set.geKeyByIndex(1)), textForm(*set.box(1)));
}

TEST_F(GeoSetTableTest, namesWithApostrophesAreStoredAndFound)
{
    set.add(new SetBox(1, 2, 1, 2, 1, 2), "O'Brien");
    EXPECT_EQ(set.getNameByIndex(0), "O_Brien"); // names are normalised when added
    set.info(0).name = "O'Brien";                 // a record may still carry one
    set.info(0).comment = "it's; DROP TABLE KRV_SET_ENVELOPE; --";
    set.saveToDB(new Sqlite3Context(path));
    set.info(0).comment = "Tom's";
    EXPECT_TRUE(set.updateDB());

    TestSet loaded;
    loaded.loadFromDB(new Sqlite3Context(path));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.getNameByIndex(0), "O'Brien");
    EXPECT_EQ(loaded.info(0).comment, "Tom's");
    EXPECT_EQ(loaded.getElement("o'brien"), loaded.getElement(0));
    EXPECT_EQ(loaded.box(0)->box()[0], 1.0);
}

TEST_F(GeoSetTableTest, verifyIntegrityAddsTheFieldsAnOlderTableLacks)
{
    Sqlite3Context* db = new Sqlite3Context(path);
    SqlQuery{*db}("CREATE TABLE KRV_SET_ENVELOPE (Extension TEXT , Path TEXT , Filename TEXT , R INTEGER , "
                  "G INTEGER , B INTEGER , Display INTEGER , Rendering INTEGER , Transparency INTEGER , "
                  "Name TEXT , Comment TEXT , Key TEXT PRIMARY KEY , Type INTEGER , Size INTEGER , "
                  "Timestamp INTEGER , Value BLOB);"
                  "INSERT INTO KRV_SET_ENVELOPE VALUES('', '', '', 1, 2, 3, 0, 0, 0, 'a', '', 'ka', 100, 10, 5, NULL);"
                  "INSERT INTO KRV_SET_ENVELOPE VALUES('', '', '', 1, 2, 3, 0, 0, 0, 'b', '', 'kb', 100, 10, 5, NULL);");
    GeoEnvelopesSetInfo blank;
    std::vector<std::string> names;
    std::vector<GeoValue> defaults;
    blank.getNames(&names);
    blank.getValues(&defaults);
    set.loadFromDB(db); // verifies first
    EXPECT_EQ(fetchAll(*db, "SELECT Name, Density FROM KRV_SET_ENVELOPE ORDER BY Name"),
              (std::vector<std::string>{"a", "2.7", "b", "2.7"}));
    EXPECT_DOUBLE_EQ(set.info(1).density, 2.7);
    set.verifyIntegrity(names, defaults, KRV_SET_ENVELOPE); // nothing left to add
    SqlResult all;
    SqlQuery{*db}("SELECT * FROM KRV_SET_ENVELOPE", &all);
    EXPECT_EQ(all.columns(), 17);

    // A table that cannot be read is left alone; a column that cannot be
    // added leaves with the SQL layer's exception.
    set.verifyIntegrity(names, defaults, "nowhere");
    names.push_back("Name"); // already there
    defaults.emplace_back(std::int32_t{1});
    EXPECT_THROW(set.verifyIntegrity(names, defaults, KRV_SET_ENVELOPE), SqlDatabaseBadStatementException);
}

TEST_F(GeoSetTableTest, failingCreateIsShownAndTheFailedInsertsReported)
{
    RecordingPrompts prompts;
    set.add(new SetBox(), "Pit");
    auto* db = new Sqlite3Context(path);
    SqlQuery{*db}("CREATE VIEW KRV_SET_ENVELOPE AS SELECT 1;"); // a name the table cannot take
    set.saveToDB(db);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].rfind("Bad SQL statement: CREATE TABLE KRV_SET_ENVELOPE (", 0), 0u) << prompts.errors[0];
    EXPECT_EQ(set.getError(), "Bad SQL statement: INSERT INTO KRV_SET_ENVELOPE VALUES( "
                              "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,? );\n"
                              "Sqlite3 message: cannot modify KRV_SET_ENVELOPE because it is a view\n");
}

// Every writer fails cleanly at write and at the end of a transaction.
TEST_F(GeoSetTableTest, writesBeyondTheFileLimitAreReported)
{
    saveTwo();
    set.box(0)->setName(std::string(200000, 'n'));
    set.box(0)->setIsModified(true);
    {
        tabulix_test::FileSizeLimit limit(std::filesystem::file_size(path) + 8192);
        EXPECT_FALSE(set.updateDB());
    }
    EXPECT_EQ(set.getError(), "Failed to store \"Pit_A\": disk I/O error\n");
    EXPECT_LT(storedValue(db(), set.geKeyByIndex(0)).size(), 1000u);

    // In one transaction the writes reach the file at its commit.
    set.box(0)->setName("");
    set.box(0)->setIsModified(false);
    set.add(new SetBox(), "Fresh").comment = std::string(200000, 'c');
    ASSERT_TRUE(set.begin());
    {
        tabulix_test::FileSizeLimit limit(std::filesystem::file_size(path) + 8192);
        EXPECT_FALSE(set.updateDB());
    }
    EXPECT_EQ(set.getError(), "An error has occured when processing: COMMIT;\n"
                              "Sqlite3 message: disk I/O error\n");
}
