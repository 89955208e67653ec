// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoSet.h"

#include "domain/sql/Sqlite3Context.h"
#include "sql/SqlTestSupport.h"

#include <gtest/gtest.h>

using sql_test::fetchAll;
using sql_test::SetBox;
using tabulix_test::TempFolder;
using sql_test::TestSet;

namespace {

// Checks how GeoSet treats its records in memory: normalised names, unique keys, lookups, time
// stamps, renaming, removal and the density handed to elements. The tests add boxes to a TestSet
// and then reach the same records by index, name or key; only the removal test needs a database.
// Keys spell out local time, so this helper builds its times with mktime, and the expected texts
// hold in any time zone. The -1 in tm_isdst lets mktime work out daylight saving itself.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

} // namespace

TEST(GeoSetTest, normStringReplacesEveryOtherCharacterByOneUnderscore)
{
    struct Case {
        const char* text;
        bool keepSlashes;
        const char* expected;
    };
    // Letters and digits pass, and a slash passes only when the flag is set. A multi-byte
    // character must give one underscore, not one per byte: the three bytes e2 82 ac become a
    // single "_".
    const Case cases[] = {
        {"a b/c", true, "a_b/c"},
        {"a b/c", false, "a_b_c"},
        {"Pit A.1-x", true, "Pit_A_1_x"},
        {"Gr\xc3\xbcn\xe2\x82\xac/9", true, "Gr_n_/9"}, // two- and three-byte characters
        {"\xff", false, "_"},                           // a byte that is no character
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeoSet::normString(c.text, c.keepSlashes), c.expected) << c.text;
}

TEST(GeoSetTest, keysHoldNameSizeAndLocalTimeAndAreUnique)
{
    TestSet set;
    GeoEnvelopesSetInfo record;
    record.name = "Pit A.1";
    record.size = 1234;
    const std::time_t when = localTime(2009, 3, 5, 7, 8, 9);
    // The key is made of the normalised name, the size, then day, month, year, hour, minute and
    // second, with the date and time fields padded to two digits.
    EXPECT_EQ(set.makekey(record, when), "Pit_A_1_1234_05_03_2009_07_08_09");
    record.size = -5;
    record.name = "a/b";
    // The minus sign turns into an underscore too, so size -5 after the separator reads "__5". The
    // slash is replaced as well, since keys do not keep slashes.
    EXPECT_EQ(set.makekey(record, localTime(2021, 12, 31, 23, 59, 58)), "a_b__5_31_12_2021_23_59_58");

    // Same name and size in the same second, or names that normalise alike.
    const std::time_t now = std::time(nullptr);
    // One fixed time is passed to all three calls, so the clock cannot make the keys differ. Each
    // name becomes "zone_a" within the key, and the clashes are settled by the suffixes "_1" and
    // "_2".
    const std::string first = set.add(new SetBox(0, 1, 0, 1, 0, 1), "zone/a", now).key;
    const std::string second = set.add(new SetBox(0, 1, 0, 1, 0, 1), "zone_a", now).key;
    const std::string third = set.add(new SetBox(0, 1, 0, 1, 0, 1), "zone a", now).key;
    EXPECT_EQ(second, first + "_1");
    EXPECT_EQ(third, first + "_2");
    EXPECT_EQ(first.find('/'), std::string::npos);
    // A record of the set keeps its own key when the key is made again.
    EXPECT_EQ(set.makekey(set.info(0), now), first);
}

TEST(GeoSetTest, lookupsByNameKeyAndIndex)
{
    TestSet set;
    set.add(new SetBox(), "Pit_A_1");
    set.add(new SetBox(), "Waste");
    const std::string key = set.geKeyByIndex(1);

    EXPECT_EQ(set.size(), 2);
    // Names match without regard to case but only as a whole: the prefix "Pit_A_" finds nothing.
    EXPECT_EQ(set.findName("PIT_a_1"), 0);
    EXPECT_EQ(set.findName("Pit_A_"), -1);
    EXPECT_EQ(set.findKey(key), 1);
    EXPECT_EQ(set.findKey(key.substr(1)), -1);
    EXPECT_EQ(set.getNameByKey(key), "Waste");
    EXPECT_EQ(set.getNameByKey("nokey"), "");
    EXPECT_EQ(set.getKeyByName("waste"), key);
    EXPECT_EQ(set.getKeyByName("none"), "");
    // These are the nearest invalid indexes on either side, -1 and 2. Lookups answer them with an
    // empty text, -1 or a null pointer instead of failing.
    for (std::int32_t outside : {-1, set.size()}) {
        EXPECT_EQ(set.getNameByIndex(outside), "");
        EXPECT_EQ(set.geKeyByIndex(outside), "");
        EXPECT_EQ(set.getTimeStamp(outside), -1);
        EXPECT_EQ(set.getElement(outside), nullptr);
    }
    EXPECT_EQ(set.getTimeStamp("none"), -1);
    EXPECT_EQ(set.getElement("none"), nullptr);
    EXPECT_EQ(set.getElement("WASTE"), set.getElement(1));

    EXPECT_TRUE(set.setComment("waste", "low grade"));
    EXPECT_EQ(set.info(1).comment, "low grade");
    EXPECT_FALSE(set.setComment("none", "x"));

    TestSet emptySet;
    EXPECT_EQ(emptySet.size(), 0);
}

TEST(GeoSetTest, timeStampsReadBackAsUnsigned32BitNumbers)
{
    TestSet set;
    // This time lies past January 2038, where a signed 32-bit number of seconds ends. Read back as
    // signed, it would come out negative.
    const std::time_t in2040 = localTime(2040, 6, 1, 12, 0, 0);
    set.add(new SetBox(), "late", in2040);
    set.add(new SetBox(), "early", 1236236889);
    EXPECT_EQ(set.getTimeStamp("late"), static_cast<std::int64_t>(in2040));
    EXPECT_EQ(set.getTimeStamp(std::int32_t{1}), 1236236889);
    // The stored number is 4294967301; dropping everything above the low 32 bits leaves 5.
    set.info(1).timeStamp = (std::int64_t{1} << 32) + 5; // only the low 32 bits count
    EXPECT_EQ(set.getTimeStamp("early"), 5);
}

TEST(GeoSetTest, renameNormalisesAndRefusesClashes)
{
    struct Case {
        const char* from;
        const char* to;
        bool result;
        const char* name; // the new name as the caller sees it afterwards
        const char* error;
    };
    // Each case starts from a fresh set holding "Pit" and "Waste". The new name is normalised in
    // place, so "a b/c" comes back as "a_b/c" with its slash kept. Clashes ignore case, hence
    // "Pit" cannot even become "PIT", as it meets its own record.
    const Case cases[] = {
        {"Pit", "a b/c", true, "a_b/c", ""},
        {"x", "x", true, "x", ""}, // not looked up
        {"Pit", "", false, "", "The name can't be empty."},
        {"Nope", "y", false, "y", "Unknow name \"Nope\"."},
        {"Pit", "PIT", false, "PIT", "The envelope \"PIT\" already exists."},
        {"Pit", "waste", false, "waste", "The envelope \"waste\" already exists."},
        {"Pit", "new.pit", true, "new_pit", ""},
    };
    for (const Case& c : cases) {
        TestSet set;
        set.add(new SetBox(), "Pit");
        set.add(new SetBox(), "Waste");
        std::string name = c.to;
        std::string error;
        EXPECT_EQ(set.rename(c.from, &name, &error), c.result) << c.from << " -> " << c.to;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(error, c.error);
    }
    TestSet set;
    set.add(new SetBox(), "Pit");
    std::string name = "other";
    // The error pointer may be null, and the old name is found whatever its case. A null new name,
    // tried last, is refused.
    EXPECT_TRUE(set.rename("pit", &name, nullptr));
    EXPECT_EQ(set.getNameByIndex(0), "other");
    EXPECT_STREQ(set.box(0)->getName(), ""); // the object's own name stays
    EXPECT_FALSE(set.rename("other", nullptr, nullptr));
}

TEST(GeoSetTest, removingTheLastElementDropsItsKindsTable)
{
    TempFolder dir;
    for (std::int32_t type : {GEO_TYPE_FACES_ENVELOPE, GEO_TYPE_POLY_FACES_ENVELOPE}) {
        SCOPED_TRACE(type);
        TestSet set;
        set.add(new SetBox(), "a");
        set.add(new SetBox(), "b");
        // The type is changed on the elements themselves before the save, so that both the save
        // and the later removals work with it.
        set.held(0)->setType(type);
        set.held(1)->setType(type);
        // The set goes on using this connection after the save, which is how remove() can reach
        // the table. The raw pointer stays usable for the queries below.
        auto* db = new Sqlite3Context(dir.file(std::to_string(type) + ".db"));
        set.saveToDB(db);
        EXPECT_FALSE(set.remove("none"));
        EXPECT_TRUE(set.remove("A"));
        EXPECT_EQ(set.size(), 1);
        EXPECT_EQ(set.getNameByIndex(0), "b");
        // One element is left, so the table must still be there. Only the removal of "b" empties
        // the set and may drop it.
        EXPECT_EQ(fetchAll(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), (std::vector<std::string>{"1"}));
        EXPECT_TRUE(set.remove("b"));
        EXPECT_EQ(set.size(), 0);
        // Type 105 is no kind of the envelope table: the table stays.
        EXPECT_EQ(fetchAll(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"),
                  (std::vector<std::string>{type == GEO_TYPE_POLY_FACES_ENVELOPE ? "1" : "0"}));
    }
}

TEST(GeoSetTest, elementsGetTheirRecordsDensityOnEveryFetch)
{
    TestSet set;
    // The density is set on the record, not on the box. Fetching through box() copies it to the
    // element, so a later change to the record shows at the next fetch.
    set.add(new SetBox(), "ore").density = 3.1;
    EXPECT_DOUBLE_EQ(set.box(0)->getRelativeDensity(), 3.1);
    set.info(0).density = 2.2;
    EXPECT_DOUBLE_EQ(set.box(0)->getRelativeDensity(), 2.2);

    // Only envelope types take it.
    set.info(0).type = GEO_TYPE_POLY_FACES_ENVELOPE;
    // The record's type no longer counts as an envelope, so 9.0 is not passed on and the element
    // keeps the 2.2 from the fetch before.
    set.info(0).density = 9.0;
    EXPECT_DOUBLE_EQ(set.box(0)->getRelativeDensity(), 2.2);
}
