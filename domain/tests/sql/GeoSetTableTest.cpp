// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoSet.h"

#include "domain/sql/SqlExceptions.h"
#include "domain/sql/Sqlite3Context.h"
#include "flatfile/FlatFilePrompts.h"
#include "sql/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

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
    // A cut or damaged form is refused: the element stays blank and not
    // loaded, so that a save cannot write it over the stored one.
    TestSet loaded;
    loaded.loadFromDB(new Sqlite3Context(path));
    for (std::int32_t i = 0; i < 2; ++i) {
        ASSERT_NE(loaded.box(i), nullptr);
        EXPECT_FALSE(loaded.info(i).loaded);
        EXPECT_EQ(loaded.box(i)->box()[1], 0.0);
        EXPECT_EQ(loaded.getError(),
                  "Failed to read \"" + loaded.getNameByIndex(i) + "\": the stored element is damaged.\n");
    }

    // A row that is gone (or a value that is empty) is an error, never an
    // empty element, and a save then writes nothing over the table.
    db().writeBlob(good.data(), static_cast<long>(good.size()), set.geKeyByIndex(0), KRV_SET_ENVELOPE, "Key", "Value");
    TestSet gone;
    gone.loadFromDB(new Sqlite3Context(path));
    SqlQuery{*gone.getDB()}("DELETE FROM KRV_SET_ENVELOPE WHERE Name = 'Waste';");
    ASSERT_NE(gone.box(1), nullptr);
    EXPECT_FALSE(gone.info(1).loaded);
    EXPECT_EQ(gone.getError(), "Failed to read \"Waste\": the stored element was not found.\n");
    const std::string pit = storedValue(*gone.getDB(), gone.geKeyByIndex(0));
    gone.saveToDB(gone.getDB());
    EXPECT_EQ(gone.getError(), "Failed to store \"Waste\": the element could not be read from the database.\n");
    EXPECT_EQ(storedValue(*gone.getDB(), gone.geKeyByIndex(0)), pit);
    gone.updateDB();
    EXPECT_NE(gone.getError(), "");
    EXPECT_EQ(fetchAll(*gone.getDB(), "SELECT Name FROM KRV_SET_ENVELOPE"), (std::vector<std::string>{"Pit_A"}));
    gone.getDB()->writeBlob("", 0, gone.geKeyByIndex(0), KRV_SET_ENVELOPE, "Key", "Value");
    TestSet empty;
    empty.loadFromDB(new Sqlite3Context(path));
    ASSERT_NE(empty.box(0), nullptr);
    EXPECT_FALSE(empty.info(0).loaded);
    gone.getDB()->writeBlob(pit.data(), static_cast<long>(pit.size()), gone.geKeyByIndex(0), KRV_SET_ENVELOPE, "Key",
                            "Value");

    TestSet again;
    again.loadFromDB(new Sqlite3Context(path));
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
    // The update is one transaction: its writes reach the file at its commit.
    EXPECT_EQ(set.getError(), "An error has occured when processing: COMMIT;\n"
                              "Sqlite3 message: disk I/O error\n");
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

namespace {

// A set of count boxes named after a letter, with long comments so that its
// save takes many pages.
void fill(TestSet& set, char letter, int count)
{
    for (int i = 0; i < count; ++i)
        set.add(new SetBox(i, i + 1, 0, 1, 0, 1), std::string(1, letter) + std::to_string(i)).comment =
            std::string(4000, letter);
}

// What the table holds, as "letter count" when every row and element is of
// one whole set, else "mixed".
std::string storedSet(const std::string& path)
{
    TestSet loaded;
    loaded.loadFromDB(new Sqlite3Context(path));
    if (loaded.size() == 0)
        return "empty";
    const char letter = loaded.getNameByIndex(0)[0];
    for (std::int32_t i = 0; i < loaded.size(); ++i) {
        const std::string name = loaded.getNameByIndex(i);
        const int n = std::stoi(name.substr(1));
        if (name[0] != letter || loaded.info(i).comment != std::string(4000, letter) || !loaded.box(i)
            || loaded.box(i)->box()[0] != n)
            return "mixed";
    }
    return std::string(1, letter) + " " + std::to_string(loaded.size());
}

} // namespace

// A disk that fills in the middle of a save, or at its end: the table keeps
// the whole old set and the failure is reported.
TEST_F(GeoSetTableTest, aSaveThatFailsLeavesTheOldSet)
{
    set.openDB(path);
    fill(set, 'A', 3);
    set.saveToDB(set.getDB());
    ASSERT_EQ(set.getError(), "");
    set.closeDB();
    ASSERT_EQ(storedSet(path), "A 3");
    const auto size = std::filesystem::file_size(path);
    for (const std::uintmax_t extra : {0, 4096, 64 * 1024, 256 * 1024}) {
        SCOPED_TRACE(extra);
        TestSet bigger;
        fill(bigger, 'B', 120);
        bigger.box(0)->setIsModified(true);
        ASSERT_TRUE(bigger.openDB(path));
        {
            tabulix_test::FileSizeLimit limit(size + extra);
            bigger.saveToDB(bigger.getDB());
        }
        EXPECT_NE(bigger.getError(), "");
        EXPECT_TRUE(bigger.box(0)->getIsModified());
        bigger.closeDB();
        EXPECT_EQ(storedSet(path), "A 3");
    }
}

// A process killed while it saves: the database holds the old set or the
// new one, never a mix, and no file is left beside it once it is read.
TEST_F(GeoSetTableTest, aSaveKilledMidwayLeavesOneWholeSet)
{
    fill(set, 'A', 40);
    set.saveToDB(new Sqlite3Context(path));
    set.closeDB();
    std::mt19937 random(42);
    for (int run = 0; run < 12; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                TestSet saving;
                fill(saving, n % 2 ? 'A' : 'B', n % 2 ? 40 : 60);
                saving.saveToDB(new Sqlite3Context(path));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string stored = storedSet(path);
        EXPECT_TRUE(stored == "A 40" || stored == "B 60") << stored;
    }
    // The database's own rollback journal may stay until its next write.
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "set.db" || name == "set.db-journal") << name;
    }
}
