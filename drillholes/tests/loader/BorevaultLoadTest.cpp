// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LoaderGeoDatabase.h"

#include "drillholes/RecordBytes.h"
#include "MemoryDatabase.h"
#include "TableFixtures.h"
#include "TableRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace bindora;
using bindora_test::MemoryDatabase;
using bindora_test::ScriptedPrompts;
using bindora_test::records;

namespace {
// Three vertical holes in two zones, each with one assay of two values.
void addHoles(MemoryDatabase& db)
{
    db.tables["Zone"].rows = {{"North"}, {"South"}};
    // Lower case here only: the deviations and assays name the hole DH1. The tests that use these
    // holes thus also rely on names being joined without regard to case.
    db.tables["Collars"].rows = {{"North", "dh1", "100", "200", "50", "0", "-90", "20"},
                                 {"South", "DH2", "110", "200", "50", "0", "-90", "20"},
                                 {"North", "DH3", "120", "200", "50", "0", "-90", "20"}};
    db.tables["Deviations"].rows = {{"A", "DH1", "0", "-90", "10"}, {"A", "DH2", "0", "-90", "10"},
                                    {"A", "DH3", "0", "-90", "10"}};
    // Hole, From, To, then a value for the first and second assay fields. A test that gives the
    // database more captions has to add cells to these rows.
    for (const char* hole : {"DH1", "DH2", "DH3"})
        db.tables["Assays"].rows.push_back({hole, "5", "10", "1.5", "7.25"});
}

LoaderGeoDatabase& schema(LoaderGeoDatabase& loader, const std::vector<std::string>& names)
{
    // Name i gets slot i. In the final assay records slot 0 is read at byte 120 and slot 1 at byte
    // 128, as each value is an 8-byte double.
    std::vector<int32_t> slots;
    for (std::size_t i = 0; i < names.size(); ++i)
        slots.push_back(static_cast<int32_t>(i));
    // Each assay gets the default -1, a value that no row of these tables holds.
    loader.setAssaysSchema(names, std::vector<double>(names.size(), -1), slots);
    return loader;
}
} // namespace

TEST(BorevaultLoad, CaptionsMatchWithoutCaseAndEndBlanks)
{
    MemoryDatabase db;
    // One caption ends in a blank and the other differs in case from the wanted name, so each of
    // the two rules is needed for a match.
    MemoryDatabase::borevault(db, {"Au ", "CU"});
    addHoles(db);
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    schema(loader, {"cu", "AU"}); // slot 0 takes CU (Assay2), slot 1 Au (Assay1)
    ASSERT_TRUE(loader.loadFromBorevault("holes.mdb"));
    EXPECT_EQ(prompts.offeredZones, (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(loader.getNbHoles(), 3);
    EXPECT_EQ(loader.getNbAssays(), 4); // the placeholder and one a hole
    const auto assays = records(loader.finalTable(LoaderGeoDatabase::Assays));
    ASSERT_EQ(assays.size(), 4u);
    // Record 0 is the placeholder, so the first hole's assay is record 1. The values come out
    // swapped against the row, 7.25 before 1.5, because the slots follow the schema and not the
    // database fields.
    EXPECT_EQ(getDouble(assays[1].data(), 120), 7.25);
    EXPECT_EQ(getDouble(assays[1].data(), 128), 1.5);
    EXPECT_EQ(prompts.texts.back().rfind("A total of 3 holes are loaded.\n", 0), 0u);
    // With nothing to warn about, the log window is not opened at all.
    EXPECT_TRUE(prompts.finalLogs.empty());
}

// A database table whose fields hold a title twice: the first is read, and
// the log tells the title once with both columns and the one read.
TEST(BorevaultLoad, ATitleHeldTwiceIsToldWithTheColumnRead)
{
    MemoryDatabase db;
    MemoryDatabase::borevault(db, {"Au"});
    addHoles(db);
    // Becomes the ninth field, after the eight of the table. Each row gets a matching cell, and
    // its 9999 would show up if the wrong column were read.
    db.tables["Collars"].fields.push_back("Easting");
    for (auto& row : db.tables["Collars"].rows)
        row.push_back("9999");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    schema(loader, {"Au"});
    ASSERT_TRUE(loader.loadFromBorevault("holes.mdb"));
    // Columns are counted from 1: Easting comes third, after Zone and Hole Name.
    EXPECT_EQ(loader.getLog(), "Warning, the title \"Easting\" is held by columns 3 and 9 of the table Collars of "
                               "holes.mdb, read for the Collars table: column 3 is read.\n");
    // The first Easting is read: 100, 110 and 120.
    const auto collars = records(loader.finalTable(LoaderGeoDatabase::Collars));
    // Without this an empty table would pass, as the loop would check nothing.
    ASSERT_FALSE(collars.empty());
    // Any bound between 120 and 9999 separates the two columns; 200 is such a one.
    for (const auto& collar : collars)
        EXPECT_LT(getDouble(collar.data(), 32), 200); // the Easting
}

// Two assay fields of the database with the same caption (letter case and
// end blanks ignored): the wanted assay reads the later, and the log tells
// the caption once with both fields and the one read.
TEST(BorevaultLoad, ACaptionHeldTwiceIsToldWithTheFieldRead)
{
    MemoryDatabase db;
    MemoryDatabase::borevault(db, {"Au", "Cu", "au "});
    addHoles(db);
    // The cell for Assay3, which differs from the 1.5 in Assay1, so the stored value tells which
    // field was read.
    for (auto& row : db.tables["Assays"].rows)
        row.push_back("3.5");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    // "AU" and "au" both match the doubled caption, yet the exact log expected below holds a
    // single warning, for the first of them.
    schema(loader, {"AU", "Cu", "au"});
    ASSERT_TRUE(loader.loadFromBorevault("holes.mdb"));
    EXPECT_EQ(loader.getLog(), "Warning, the caption \"Au\" is held by the fields Assay1 and Assay3 of the table "
                               "Assays of holes.mdb, read for the assay \"AU\": Assay3 is read.\n");
    const auto assays = records(loader.finalTable(LoaderGeoDatabase::Assays));
    ASSERT_EQ(assays.size(), 4u);
    // Slot 0 holds the 3.5 of Assay3; reading Assay1 would have given 1.5. Cu has one field only
    // and keeps its 7.25.
    EXPECT_EQ(getDouble(assays[1].data(), 120), 3.5);
    EXPECT_EQ(getDouble(assays[1].data(), 128), 7.25);
}

TEST(BorevaultLoad, DialogChoicesReachTheLoad)
{
    MemoryDatabase db;
    MemoryDatabase::borevault(db, {"AU"});
    addHoles(db);
    // Replaces the shared assays by a single one, from 4 to 6 in DH1, so that there are gaps on
    // both sides of it to fill.
    db.tables["Assays"].rows = {{"DH1", "4", "6", "2"}};
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    schema(loader, {"AU"});
    // Stands for the options dialog: the changes go back through the two references, and true
    // means OK.
    prompts.options = [](ImportOptions& options, std::vector<std::string>& zones) {
        // What the dialog would open with, checked before it is changed: no gap filling and an
        // interval of 1.
        EXPECT_FALSE(options.fillGaps);
        EXPECT_EQ(options.interval, 1.0);
        options.fillGaps = true;
        options.interval = 2.5;
        zones = {"North"};
        return true;
    };
    ASSERT_TRUE(loader.loadFromBorevault("holes.mdb"));
    ASSERT_EQ(prompts.offered.size(), 1u);
    // Only the holes of North are offered, and the collar's "dh1" appears as DH1.
    EXPECT_EQ(prompts.offered[0], (std::vector<std::string>{"DH1", "DH3"}));
    EXPECT_TRUE(loader.usesDilution());
    EXPECT_EQ(loader.assaysIncrement(), 2.5);

    // DH1: gaps of 2.5 from the collar to 4, the assay, gaps of 2.5 to 20.
    std::vector<std::pair<double, double>> spans;
    // The hole name fills the first 32 bytes; From is read at 80 and To at 88.
    for (const auto& r : records(loader.finalTable(LoaderGeoDatabase::Assays)))
        if (getText(r.data(), 0, 32) == "DH1")
            spans.emplace_back(getDouble(r.data(), 80), getDouble(r.data(), 88));
    ASSERT_GE(spans.size(), 4u);
    EXPECT_EQ(spans[0], std::make_pair(0.0, 2.5));
    // A full step would end at 5, but the assay starts at 4, so this gap is cut to 1.5.
    EXPECT_EQ(spans[1], std::make_pair(2.5, 4.0));
    EXPECT_EQ(spans[2], std::make_pair(4.0, 6.0));
    // Steps restart at the end of the assay: 6 + 2.5 = 8.5, not the 7.5 that counting on from the
    // collar would give.
    EXPECT_EQ(spans[3], std::make_pair(6.0, 8.5));
    // From 6 the steps reach 18.5, and the last gap is cut to end at the hole's length of 20.
    EXPECT_EQ(spans.back().second, 20.0);
}

TEST(BorevaultLoad, OnlyDescribedFieldsAreOffered)
{
    MemoryDatabase db;
    MemoryDatabase::borevault(db, {});
    addHoles(db);
    // The Lithology row comes first with a count of its own, so the count for the assays has to be
    // found by table name.
    db.tables["TablesProperties"] = {{"Table Name", "NumberOfPersoFields"}, {{"Lithology", "2"}, {"Assays", "4"}}};
    // Assay2 is described for Lithology only, so its Cu must not be offered. Assay1 and Assay3
    // are, although the field between them has no description for the assays.
    db.tables["FieldsProperties"].rows = {{"Assays", "Assay1", "Au"}, {"Assays", "Assay3", "Ag"},
                                          {"Lithology", "Assay2", "Cu"}};
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    // Zn matches neither caption, which forces the window that lists the fields offered.
    schema(loader, {"Zn"});
    EXPECT_FALSE(loader.loadFromBorevault("holes.mdb"));
    ASSERT_EQ(prompts.noMatch.size(), 3u);
    EXPECT_EQ(prompts.noMatch[0], (std::vector<std::string>{"Au", "Ag"}));
    EXPECT_EQ(prompts.noMatch[2], (std::vector<std::string>{"Zn"}));
}

TEST(BorevaultLoad, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        // The unit stored in the database: 1 for metric, 0 for imperial.
        int units;
        // The loader's own unit; a load is refused when it differs from that of the database.
        bool metric;
        std::vector<std::string> wanted;
        bool zoneTable;
        // Empty marks the case that is refused through the list of unmatched fields and not
        // through a message.
        std::string message;
    };
    const Case cases[] = {
        {"no schema", 1, true, {}, true, "You must define assay variables before."},
        {"metric database", 1, false, {"AU"}, true, "Error, the database use metric units."},
        {"imperial database", 0, true, {"AU"}, true, "Error, the database use imperial units."},
        {"no zone table", 1, true, {"AU"}, false, "Unable to open table: \"Zone\""},
        {"AG unmatched", 1, true, {"AU", "AG"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDatabase db;
        MemoryDatabase::borevault(db, {"AU"}, c.units);
        addHoles(db);
        if (!c.zoneTable)
            db.tables.erase("Zone");
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        schema(loader, c.wanted);
        loader.useMetricUnit(c.metric);
        EXPECT_FALSE(loader.loadFromBorevault("holes.mdb"));
        if (!c.message.empty()) {
            ASSERT_FALSE(prompts.texts.empty());
            EXPECT_EQ(prompts.texts.back(), c.message);
            // A refusal by message must come before the matching of fields, so the list of
            // unmatched fields stays closed.
            EXPECT_TRUE(prompts.noMatch.empty());
        } else {
            ASSERT_EQ(prompts.noMatch.size(), 3u);
            EXPECT_EQ(prompts.noMatch[2], (std::vector<std::string>{"AG"}));
        }
        // Nothing was written: the loader's folder holds only the empty
        // folder of its final tables.
        EXPECT_TRUE(std::filesystem::is_empty(loader.tablesFolder()));
        for (const auto& entry : std::filesystem::directory_iterator(loader.folder()))
            EXPECT_EQ(entry.path(), loader.tablesFolder());
        EXPECT_EQ(loader.getNbHoles(), 0);
    }
}

TEST(BorevaultLoad, AFailingIntervalTableIsNamedAndTheLoadGoesOn)
{
    MemoryDatabase db;
    MemoryDatabase::borevault(db, {"AU"});
    addHoles(db);
    db.tables["Lithology"] = {{"Hole Name", "From", "To", "Level"}, {}}; // no "Summary"
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    schema(loader, {"AU"});
    ASSERT_TRUE(loader.loadFromBorevault("holes.mdb"));
    // The placeholder and one assay for each of the three holes: the failed table took nothing
    // away from the others.
    EXPECT_EQ(loader.getNbAssays(), 4);
    EXPECT_NE(loader.getLog().find("Warning, the Lithology table could not be loaded: Unable to read field: "
                                   "\"Summary\"."),
              std::string::npos)
        << loader.getLog();
    EXPECT_NE(prompts.texts.back().find("\nThe Lithology table could not be loaded."), std::string::npos);
    ASSERT_EQ(prompts.finalLogs.size(), 1u);
    // The window receives the same text that getLog() returns.
    EXPECT_EQ(prompts.finalLogs[0], loader.getLog());

    // Escape while the RQD's load: they and the tables after them are named.
    prompts.stopAt = "Loading RQD's.";
    // The same loader loads a second time, so its log and counts must start over.
    ASSERT_TRUE(loader.loadFromBorevault("holes.mdb"));
    // Still 4: the assays of the second load replace those of the first. They are read before the
    // stop, so the Escape does not touch them.
    EXPECT_EQ(loader.getNbAssays(), 4);
    for (const char* name : {"Rqd's", "Geochemistry", "Alterations", "Mineralizations", "Structures"}) {
        EXPECT_NE(loader.getLog().find(std::string("Warning, the ") + name + " table could not be loaded: "),
                  std::string::npos)
            << name;
        EXPECT_NE(prompts.texts.back().find(std::string("\nThe ") + name + " table could not be loaded."),
                  std::string::npos)
            << name;
    }
}

// A table that the Access reader fails part way, at a field of a row or at
// the next row, keeps the rows read before it and not the row it failed
// at; the log and the summary say where its import stopped, and the load
// goes on with what was kept.
TEST(BorevaultLoad, ATableItsReaderFailsPartWayKeepsTheRowsReadBefore)
{
    const struct {
        const char* what;
        // Applied after the tables are filled, so it can spoil one cell or set the row at which
        // the reader fails.
        std::function<void(MemoryDatabase&)> damage;
        std::string error;
        // Without its first letter, because the log goes on in lower case after "Warning, " while
        // the summary starts a sentence with a capital T.
        std::string told;
        std::vector<std::string> holes;
        long assays; // with the placeholder record
    } cases[] = {
        {"an assay depth", [](MemoryDatabase& db) { db.tables["Assays"].rows[1][1] = "!"; },
         "Error in the Assays table at hole DH2 (record 2, line 2): Unable to read field: \"From\".\n",
         "he import of the Assays table stopped at an error of its reader at row 2: 1 row was stored before it, "
         "and the rows after it were not read.",
         {"DH1", "DH2", "DH3"}, 2},
        {"the third collar", [](MemoryDatabase& db) { db.tables["Collars"].readFailsAt = 2; },
         "Error in the Collars table: its reader failed at row 3: Unable to read line.\n",
         "he import of the Collars table stopped at an error of its reader at row 3: 2 rows were stored before "
         "it, and the rows after it were not read.",
         {"DH1", "DH2"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDatabase db;
        MemoryDatabase::borevault(db, {"AU"});
        addHoles(db);
        c.damage(db);
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        schema(loader, {"AU"});
        ASSERT_TRUE(loader.loadFromBorevault("holes.mdb"));
        EXPECT_EQ(loader.holeNames(), c.holes);
        // A bad From in the second assay leaves the placeholder and DH1's row, 2 records. A
        // failure at the third collar drops DH3 with its assay, which leaves 3.
        EXPECT_EQ(loader.getNbAssays(), c.assays);
        const std::string& log = loader.getLog();
        // The two texts are searched as one string, so the warning must directly follow the error
        // it belongs to.
        EXPECT_NE(log.find(c.error + "Warning, t" + c.told + "\n"), std::string::npos) << log;
        // A table kept in part must not also be reported as one that failed as a whole.
        EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;
        EXPECT_NE(prompts.texts.back().find("\nT" + c.told), std::string::npos) << prompts.texts.back();
    }
}

TEST(BorevaultLoad, CancelledChoiceGivesTheZeroSummary)
{
    MemoryDatabase db;
    MemoryDatabase::borevault(db, {"AU"});
    addHoles(db);
    ScriptedPrompts prompts;
    // An empty choice is what the hole dialog yields both on a cancel and when nothing is
    // selected.
    prompts.choose = [](const std::vector<std::string>&) { return std::vector<std::string>{}; };
    LoaderGeoDatabase loader;
    schema(loader, {"AU"});
    EXPECT_FALSE(loader.loadFromBorevault("holes.mdb"));
    // The load returns false, yet the summary is still shown, with zero counts.
    EXPECT_EQ(prompts.texts.back().rfind("A total of 0 holes are loaded.\n0 deviations", 0), 0u);
    EXPECT_EQ(loader.getNbHoles(), 0);
    // The scratch tables are gone.
    for (const auto& entry : std::filesystem::directory_iterator(loader.folder()))
        EXPECT_EQ(entry.path().filename().string().find("Unsorted"), std::string::npos);
}

// No free tool writes an Access database: a real one is read only when the
// tester names it.
TEST(BorevaultLoad, AGivenDatabaseLoads)
{
    // Unset and empty are treated alike: the test is skipped, not failed.
    const char* given = std::getenv("QUARRIX_TEST_MDB");
    if (!given || !*given)
        GTEST_SKIP() << "Set QUARRIX_TEST_MDB to a Borevault database to load it.";
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    schema(loader, {"AU"});
    // Takes the unit from the database itself, so the load cannot be refused for a difference in
    // units.
    loader.useMetricUnit(loader.dataBaseIsMetric(given));
    const bool loaded = loader.loadFromBorevault(given);
    // The contents are not known in advance, so only agreement is checked: the load reports
    // success exactly when it holds at least one hole. The last message is printed on a mismatch.
    EXPECT_EQ(loaded, loader.getNbHoles() > 0) << (prompts.texts.empty() ? "" : prompts.texts.back());
}
