// SPDX-License-Identifier: GPL-3.0-or-later
// Hole names longer than the 31 bytes a record holds: cut before a UTF-8
// character that does not fit (by bytes in a Latin-1 file), and two holes
// whose names are cut alike kept apart, the second told and left out with
// its records of every table, never stored on the first.
#include "drillholes/FlatFileLoad.h"
#include "drillholes/HoleTableView.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/RecordBytes.h"

#include "CsvSources.h"
#include "DelimitedExport.h"
#include "MemoryDatabase.h"
#include "ScriptedDialogs.h"
#include "TableFixtures.h"
#include "TableRecords.h"

#include "platform/CodePage1252.h"
#include "platform/Utf8Check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace bindora;
using bindora_test::CsvFiles;
using bindora_test::exportTo;
using bindora_test::fileText;
using bindora_test::MemoryDatabase;
using bindora_test::records;
using bindora_test::RowsReader;
using bindora_test::ScriptedPrompts;
using Table = LoaderGeoDatabase::Table;
using Rows = std::vector<std::vector<std::string>>;

namespace {

bool isUtf8(const std::string& text)
{
    platform::Utf8Check check;
    check.add(text);
    return check.valid();
}

// The rows as delimited lines, under titles when given.
std::string delimited(const Rows& rows, const char* titles = nullptr)
{
    std::string text = titles ? std::string(titles) + "\n" : std::string();
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? "," : "") + row[i];
        text += "\n";
    }
    return text;
}

const char* const kTitles[] = {"Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length",
                               "State,Hole Name,Azimuth,Dip,Depth", "Hole Name,From,To,Au",
                               "Hole Name,From,To,Level,Summary"};
const char* const kFiles[] = {"collars.csv", "surveys.csv", "assays.csv", "lithologies.csv"};
const Table kTables[] = {Table::Collars, Table::Surveys, Table::Assays, Table::Lithologies};

enum class Source { Delimited, FixedWidth, Database };

// Collars, surveys, assays and lithologies loaded from one kind of source,
// every hole chosen: delimited files by their titles, fixed-width files
// without titles, or a Borevault database. adjust: what a test changes in
// the files written (their columns, their bytes) before they are read.
void load(LoaderGeoDatabase& loader, ScriptedPrompts& prompts, Source source, const Rows (&tables)[4],
          const std::function<void(CsvFiles&)>& adjust = {})
{
    loader.setAssaysSchema({"Au"}, {-1}, {0});
    if (source == Source::Database) {
        MemoryDatabase db;
        MemoryDatabase::borevault(db, {"Au"});
        const char* const names[] = {"Collars", "Deviations", "Assays", "Lithology"};
        for (std::size_t t = 0; t < 4; ++t)
            db.tables[names[t]].rows = tables[t];
        EXPECT_TRUE(loader.loadFromBorevault("holes.mdb"));
        return;
    }
    CsvFiles files;
    files.byTitles = source == Source::Delimited;
    for (std::size_t t = 0; t < 4; ++t) {
        if (tables[t].empty())
            continue;
        if (source == Source::Delimited)
            files.write(kFiles[t], delimited(tables[t], kTitles[t]));
        else
            files.writeFixedWidth(kFiles[t], delimited(tables[t]));
    }
    if (adjust)
        adjust(files);
    prompts.flatFiles = [&](FlatFileLoad& flat) {
        for (std::size_t t = 0; t < 4; ++t) {
            if (!tables[t].empty()) {
                EXPECT_EQ(files.import(flat, kTables[t], kFiles[t]), static_cast<long>(tables[t].size()))
                    << kFiles[t];
            }
        }
        EXPECT_TRUE(flat.accept());
    };
    EXPECT_TRUE(loader.loadFromFlatFiles());
}

// The load's closing summary.
std::string summaryOf(const ScriptedPrompts& prompts)
{
    const auto found = std::find_if(prompts.texts.begin(), prompts.texts.end(),
                                    [](const std::string& t) { return t.rfind("A total of ", 0) == 0; });
    return found == prompts.texts.end() ? std::string() : *found;
}

} // namespace

// A name longer than its 31 bytes is cut before the UTF-8 character that
// does not fit whole, so that the stored name and its export are UTF-8; a
// Latin-1 name (no UTF-8) is read in UTF-8 and cut so; a name of 31 bytes
// or fewer is stored whole, and exported in UTF-8. The hole
// keeps its survey and its assay, from delimited and fixed-width files alike.
TEST(HoleNameCut, ALongNameIsCutBeforeTheCharacterThatDoesNotFit)
{
    const std::string a30(30, 'A');
    const struct {
        const char* what;
        std::string name; // as the files hold it
        std::string stored;
    } cases[] = {
        {"31 characters ending in \xC3\x91", a30 + "\xC3\x91", a30},
        {"a euro sign over the 31st byte", std::string(29, 'A') + "\xE2\x82\xAC" "B", std::string(29, 'A')},
        {"Latin-1, 35 bytes", a30 + "\xB0" "ABCD", a30},
        {"31 bytes", a30 + "A", a30 + "A"},
        {"UTF-8, 31 bytes", std::string(29, 'A') + "\xC3\x91", std::string(29, 'A') + "\xC3\x91"},
    };
    for (const auto& c : cases) {
        const bool cut = c.stored != c.name;
        for (const Source source : {Source::Delimited, Source::FixedWidth}) {
            SCOPED_TRACE(std::string(c.what) + (source == Source::Delimited ? ", delimited" : ", fixed-width"));
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            const Rows tables[4] = {{{"", c.name, "1000", "2000", "300", "0", "-90", "50"}},
                                    {{"A", c.name, "0", "-90", "25"}},
                                    {{c.name, "0", "10", "1.5"}},
                                    {}};
            load(loader, prompts, source, tables);
            ASSERT_EQ(loader.holeNames(), std::vector<std::string>{c.stored});
            // The name as read: in UTF-8, whichever encoding the file has.
            std::string storage;
            const std::string read(platform::utf8Text(c.name, storage));
            EXPECT_EQ(loader.getNbAssays(), 1 + 1);
            const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
            for (const char* table : {"Collars", "Deviations", "Assays"}) {
                const std::string told = "Warning, the hole name \"" + read + "\" of the " + table +
                                         " table is longer than the 31 bytes it is stored in and was cut to \"" +
                                         c.stored + "\" (line ";
                EXPECT_EQ(log.find(told) != std::string::npos, cut) << told << log;
            }
            if (!cut) {
                // A UTF-8 fixed-width file says which line it read as UTF-8
                // that code page 1252 would cut otherwise; nothing more.
                std::string others;
                std::istringstream lines(log);
                for (std::string line; std::getline(lines, line);)
                    if (line.find("as UTF-8 and as code page 1252 alike") == std::string::npos)
                        others += line + "\n";
                EXPECT_EQ(others, "");
            }

            // The export writes the name as stored, in UTF-8.
            tabulix_test::ScriptedDialogs dialogs;
            bindora_test::ScratchFolder folder;
            const auto path = folder.path() / "collars.csv";
            exportTo(dialogs, path.string());
            loader.viewExportHoleData(loader.holeNames(), HoleTableView::Collars, true);
            const std::string written = fileText(path);
            EXPECT_NE(written.find("\n" + c.stored + ","), std::string::npos) << written;
            EXPECT_TRUE(isUtf8(written));
        }
    }
}

// Two holes whose names are cut to the same stored name are two holes: the
// first collar keeps the name, the second is told and left out with its
// survey, assay and lithology, each told and counted, never stored on the
// first hole's trace (an assay at Easting 1100 placed at 1000). The first
// keeps its own rows. In delimited and fixed-width files and from a
// database.
TEST(HoleNameCut, RowsOfAHoleCutToAnotherHolesNameAreToldAndLeftOut)
{
    const std::string a30(30, 'A'), a31(31, 'A');
    const struct {
        const char* what;
        std::string first, second, stored;
    } cases[] = {
        {"equal in their first 31 bytes", "EXPLORATION-HOLE-2023-NORTH-ZONE-001", "EXPLORATION-HOLE-2023-NORTH-ZONE-002",
         "EXPLORATION-HOLE-2023-NORTH-ZON"},
        {"a UTF-8 character over the cut", a30 + "\xC3\x91", a30 + "\xC3\x93", a30},
        {"the first of 31 bytes", a31, a31 + "-B", a31},
        {"the second of 31 bytes", a31 + "-B", a31, a31},
    };
    for (const auto& c : cases) {
        for (const Source source : {Source::Delimited, Source::FixedWidth, Source::Database}) {
            const char* const kinds[] = {"delimited", "fixed-width", "database"};
            SCOPED_TRACE(std::string(c.what) + ", " + kinds[static_cast<int>(source)]);
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            // The second hole's rows come first in each table.
            const Rows tables[4] = {{{"", c.first, "1000", "2000", "300", "0", "-90", "50"},
                                     {"", c.second, "1100", "2000", "300", "0", "-90", "50"}},
                                    {{"A", c.second, "0", "-90", "25"}, {"A", c.first, "0", "-90", "25"}},
                                    {{c.second, "0", "10", "9"}, {c.first, "0", "10", "1"}},
                                    {{c.second, "0", "10", "2", "clay"}, {c.first, "0", "10", "1", "sand"}}};
            load(loader, prompts, source, tables);
            ASSERT_EQ(loader.holeNames(), std::vector<std::string>{c.stored});

            // The first hole's assay alone, at its own collar.
            EXPECT_EQ(loader.getNbAssays(), 1 + 1);
            const auto assays = records(loader.finalTable(Table::Assays));
            ASSERT_EQ(assays.size(), 2u);
            EXPECT_EQ(getDouble(assays[1].data(), 120), 1.0);
            EXPECT_EQ(getDouble(assays[1].data(), 32), 1000.0); // start easting
            const auto lithologies = records(loader.finalTable(Table::Lithologies));
            ASSERT_EQ(lithologies.size(), 2u);
            EXPECT_EQ(getText(lithologies[1].data(), 116, 256), "sand");

            const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
            const std::string both = "Warning, hole " + c.second + " and hole " + c.first + " are both stored as " +
                                     c.stored;
            const std::string collar = both + " (a hole name holds at most 31 bytes). Hole " + c.first +
                                       " is kept: this collar of hole " + c.second +
                                       " is SKIPPED, and so are its records of the other tables.\n";
            EXPECT_NE(log.find(collar), std::string::npos) << collar << log;
            EXPECT_NE(std::find(prompts.texts.begin(), prompts.texts.end(),
                                collar + "Press cancel for not prompt in the future."),
                      prompts.texts.end());
            const std::string line = source == Source::Delimited ? "2" : "1";
            const std::string file = source == Source::Database ? "" : " of ";
            const char* const names[] = {"Deviations", "Assays", "Lithology"};
            for (std::size_t t = 0; t < 3; ++t) {
                const std::string told = both + ": the record of hole " + c.second + " in the " + names[t] +
                                         " table is SKIPPED, not stored on hole " + c.first + " (record 1, line " +
                                         line + (file.empty() ? "" : file + kFiles[t + 1]) + ").\n";
                EXPECT_NE(log.find(told), std::string::npos) << told << log;
            }
            const std::string summary = summaryOf(prompts);
            for (const char* count :
                 {"\nCollars whose hole name is stored as that of another hole (names cut to 31 bytes): 1.",
                  "\nRecords of the Deviations table whose hole name is stored as that of another hole (names cut "
                  "to 31 bytes): 1.",
                  "\nRecords of the Assays table whose hole name is stored as that of another hole (names cut to 31 "
                  "bytes): 1.",
                  "\nRecords of the Lithology table whose hole name is stored as that of another hole (names cut to "
                  "31 bytes): 1."})
                EXPECT_NE(summary.find(count), std::string::npos) << count << "\n" << summary;
        }
    }
}

// The same long name twice is one hole: its second collar, of other values,
// is told by the whole name and left out, and every row of that name stays
// with the hole, which is told, since the rows cannot be told apart.
TEST(HoleNameCut, ALongNameTwiceIsOneHoleWithAllItsRows)
{
    const std::string name = "EXPLORATION-HOLE-2023-NORTH-ZONE-001";
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au"}, {-1}, {0});
    RowsReader collars({{"", name, "1000", "2000", "300", "0", "-90", "50"},
                        {"", name, "1100", "2000", "300", "0", "-90", "50"}});
    RowsReader surveys({{"A", name, "0", "-90", "25"}});
    RowsReader assays({{name, "0", "10", "1"}, {name, "10", "20", "2"}});
    ASSERT_TRUE(loader.loadFromReaders({&collars, &surveys, &assays, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr}));
    EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"EXPLORATION-HOLE-2023-NORTH-ZON"});
    EXPECT_EQ(loader.getNbAssays(), 1 + 2);
    EXPECT_NE(loader.getLog().find("Warning, hole " + name + " has two collars of other values (record 1, line 1; "
                                   "record 2, line 2): the first is kept and this one is SKIPPED, but the records of "
                                   "hole " + name + " in the other tables cannot be told apart by its name and are "
                                   "all stored on the first.\n"),
              std::string::npos)
        << loader.getLog();
    EXPECT_EQ(loader.getLog().find("both stored as"), std::string::npos);
    EXPECT_EQ(loader.getLog().find("Duplicate is ignored"), std::string::npos);
    EXPECT_NE(summaryOf(prompts).find("\nCollars of a hole name that an earlier collar of other values has: 1."),
              std::string::npos);
}

// A cut name is told once in each table that carries it, once the table is
// read, with the number of its rows and the line of the first: never once a
// row. A hole whose rows are split by another hole's rows is still told
// once, and every row stays with its own hole; of two holes cut alike, the
// second's rows are left out however they mix with the first's. From
// delimited files under titles, fixed-width files and a database.
TEST(HoleNameCut, ACutNameIsToldOnceInEachTableWithItsRowsAndItsFirstLine)
{
    const std::string a = "DH-0001-EXPLORATION-2023-NORTHERN-ZONE-W1";
    const std::string aStored = a.substr(0, 31);
    const std::string a2 = aStored + "-W2"; // cut as a is
    // UTF-8, its 31st byte inside the U with an acute accent.
    const std::string b = "DH-00002-\xC3\x89TUDE-MINI\xC3\x88RE-\xC3\x91" "AND\xC3\x9A-2023";
    const std::string bStored = b.substr(0, 30);
    auto collar = [](const std::string& name, const char* east) {
        return std::vector<std::string>{"", name, east, "2000", "300", "0", "-90", "50"};
    };
    auto assay = [](const std::string& name, const char* from, const char* to, const char* grade) {
        return std::vector<std::string>{name, from, to, grade};
    };
    struct Told {
        std::size_t table; // into kTables
        std::string whole, stored;
        long rows;
        long firstRow; // its place among the table's rows, from 0
    };
    const struct {
        const char* what;
        Rows tables[4];
        std::vector<Told> told;
        long assays;    // loaded
        double grades;  // their sum
    } cases[] = {
        {"collars alone, a short name among them",
         {{collar("DH3", "900"), collar(a, "1000"), collar(b, "1100")}, {}, {}, {}},
         {{0, a, aStored, 1, 1}, {0, b, bStored, 1, 2}},
         0,
         0},
        {"an interval table",
         {{collar(a, "1000")}, {}, {assay(a, "0", "10", "1"), assay(a, "10", "20", "2"), assay(a, "20", "30", "4")}, {}},
         {{0, a, aStored, 1, 0}, {2, a, aStored, 3, 0}},
         3,
         7},
        {"a hole's rows split by another hole's rows",
         {{collar(a, "1000"), collar(b, "1100")},
          {},
          {assay("DH3", "0", "10", "64"), assay(a, "0", "10", "1"), assay(b, "0", "10", "8"),
           assay(a, "10", "20", "2"), assay(b, "10", "20", "16"), assay(a, "20", "30", "4")},
          {}},
         {{0, a, aStored, 1, 0}, {0, b, bStored, 1, 1}, {2, a, aStored, 3, 1}, {2, b, bStored, 2, 2}},
         5,
         31},
        {"the same name in four tables",
         {{collar(a, "1000")},
          {{"A", a, "0", "-90", "20"}, {"A", a, "0", "-90", "40"}},
          {assay(a, "0", "10", "1"), assay(a, "10", "20", "2")},
          {{a, "0", "10", "1", "clay"}}},
         {{0, a, aStored, 1, 0}, {1, a, aStored, 2, 0}, {2, a, aStored, 2, 0}, {3, a, aStored, 1, 0}},
         2,
         3},
        {"two holes cut alike, their rows mixed",
         {{collar(a, "1000"), collar(a2, "1100")},
          {},
          {assay(a2, "0", "10", "8"), assay(a, "0", "10", "1"), assay(a2, "10", "20", "16"), assay(a, "10", "20", "2")},
          {}},
         {{0, a, aStored, 1, 0}, {0, a2, aStored, 1, 1}, {2, a2, aStored, 2, 0}, {2, a, aStored, 2, 1}},
         2,
         3},
    };
    const char* const names[] = {"Collars", "Deviations", "Assays", "Lithology"};
    for (const auto& c : cases) {
        for (const Source source : {Source::Delimited, Source::FixedWidth, Source::Database}) {
            const char* const kinds[] = {"delimited", "fixed-width", "database"};
            SCOPED_TRACE(std::string(c.what) + ", " + kinds[static_cast<int>(source)]);
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            load(loader, prompts, source, c.tables);
            EXPECT_EQ(loader.getNbAssays(), 1 + c.assays);
            double grades = 0;
            const auto assays = records(loader.finalTable(Table::Assays));
            for (std::size_t i = 1; i < assays.size(); ++i)
                grades += getDouble(assays[i].data(), 120);
            EXPECT_EQ(grades, c.grades);

            const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
            std::size_t toldLines = 0;
            for (std::size_t at = log.find("Warning, the hole name "); at != std::string::npos;
                 at = log.find("Warning, the hole name ", at + 1))
                ++toldLines;
            EXPECT_EQ(toldLines, c.told.size()) << log;
            for (const Told& t : c.told) {
                const std::string head = "Warning, the hole name \"" + t.whole + "\" of the " + names[t.table] + " table";
                const std::size_t at = log.find(head);
                ASSERT_NE(at, std::string::npos) << head << "\n" << log;
                EXPECT_EQ(log.find(head, at + 1), std::string::npos) << head << "\n" << log;
                const long line = t.firstRow + (source == Source::Delimited ? 2 : 1);
                const std::string file = source == Source::Database ? "" : std::string(" of ") + kFiles[t.table];
                const std::string rows = t.rows == 1 ? " (" : " in its " + std::to_string(t.rows) + " rows (the first at ";
                const std::string expected = head + " is longer than the 31 bytes it is stored in and was cut to \"" +
                                             t.stored + "\"" + rows + "line " + std::to_string(line) + file + ").\n";
                EXPECT_EQ(log.substr(at, expected.size()), expected);
            }
        }
    }
}

// Hole names that run on past their fixed-width column ("NORTH-0011" and
// "NORTH-0012" in a column 8 wide) are two holes, as two cut to the
// record's bytes are: the first collar keeps the name the column held, the
// second is told and left out with its rows of every table, never stored
// down the first hole. The names cut are told once a table, counted. The
// same names read whole from a wider column are two holes of their own. A
// text that runs on past its column is told too.
TEST(HoleNameCut, NamesCutAlikeByTheirColumnAreTwoHoles)
{
    const Rows tables[4] = {{{"", "NORTH-0011", "1000", "2000", "300", "0", "-90", "50"},
                             {"", "NORTH-0012", "1100", "2000", "300", "0", "-90", "50"}},
                            {{"A", "NORTH-0012", "0", "-90", "25"}, {"A", "NORTH-0011", "0", "-90", "25"}},
                            {{"NORTH-0012", "0", "10", "9"}, {"NORTH-0011", "0", "10", "1"}},
                            {{"NORTH-0011", "0", "10", "1", "sandstone"}}};
    // The hole name's column in each file cut to 8 characters, the
    // lithology's summary to 4.
    const std::size_t nameColumn[] = {1, 1, 0, 0};
    const auto narrow = [&](CsvFiles& files) {
        for (std::size_t t = 0; t < 4; ++t)
            files.columns.at(kFiles[t]).second[nameColumn[t]] = 8;
        files.columns.at(kFiles[3]).second[4] = 4;
    };
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    load(loader, prompts, Source::FixedWidth, tables, narrow);
    ASSERT_EQ(loader.holeNames(), std::vector<std::string>{"NORTH-00"});
    EXPECT_EQ(loader.getNbAssays(), 1 + 1);
    const auto assays = records(loader.finalTable(Table::Assays));
    ASSERT_EQ(assays.size(), 2u);
    EXPECT_EQ(getDouble(assays[1].data(), 120), 1.0);
    EXPECT_EQ(getDouble(assays[1].data(), 32), 1000.0); // start easting

    const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
    const std::string both = "Warning, hole NORTH-0012 and hole NORTH-0011 are both stored as NORTH-00";
    for (const std::string& told :
         {both + " (the hole name column of the file cut it). Hole NORTH-0011 is kept: this collar of hole "
                 "NORTH-0012 is SKIPPED, and so are its records of the other tables.\n",
          both + ": the record of hole NORTH-0012 in the Assays table is SKIPPED, not stored on hole NORTH-0011 "
                 "(record 1, line 1 of assays.csv).\n",
          both + ": the record of hole NORTH-0012 in the Deviations table is SKIPPED, not stored on hole "
                 "NORTH-0011 (record 1, line 1 of surveys.csv).\n",
          std::string("Warning, 2 hole names of the Collars table ran on past their column in the file and were "
                      "read cut to it; the first, \"NORTH-0011\" read as \"NORTH-00\" (line 1 of collars.csv).\n"),
          std::string("Warning, 2 hole names of the Assays table ran on past their column in the file and were "
                      "read cut to it; the first, \"NORTH-0012\" read as \"NORTH-00\" (line 1 of assays.csv).\n"),
          std::string("Warning, a hole name of the Lithology table ran on past its column in the file and was read "
                      "cut to it: \"NORTH-0011\" read as \"NORTH-00\" (line 1 of lithologies.csv).\n"),
          std::string("Warning, a text of the Lithology table ran on past its column in the file and was read cut "
                      "to it: \"sandstone\" read as \"sand\" (line 1 of lithologies.csv).\n")})
        EXPECT_NE(log.find(told), std::string::npos) << told << log;
    EXPECT_EQ(log.find("Duplicate is ignored"), std::string::npos) << log;
    const std::string summary = summaryOf(prompts);
    for (const char* count :
         {"\nCollars whose hole name is stored as that of another hole (names cut by their column in the file): 1.",
          "\nRecords of the Assays table whose hole name is stored as that of another hole (names cut by their "
          "column in the file): 1."})
        EXPECT_NE(summary.find(count), std::string::npos) << count << "\n" << summary;

    // Read whole, the names are two holes, nothing told.
    ScriptedPrompts wide;
    LoaderGeoDatabase whole;
    load(whole, wide, Source::FixedWidth, tables);
    EXPECT_EQ(whole.holeNames(), (std::vector<std::string>{"NORTH-0011", "NORTH-0012"}));
    EXPECT_EQ(whole.getNbAssays(), 1 + 2);
    EXPECT_EQ(wide.finalLogs.empty() ? std::string() : wide.finalLogs[0], "");
}

// A name read whole beside another cut to it by the column is never taken
// for the cut one, whichever comes first: "NORTH-00" and "NORTH-0011" cut to
// it are two holes; the second collar is told and left out with its rows.
TEST(HoleNameCut, ANameReadWholeIsNotTheOneCutToIt)
{
    for (const bool wholeFirst : {true, false}) {
        SCOPED_TRACE(wholeFirst ? "the whole name first" : "the cut name first");
        const std::string first = wholeFirst ? "NORTH-00" : "NORTH-0011";
        const std::string second = wholeFirst ? "NORTH-0011" : "NORTH-00";
        const Rows tables[4] = {{{"", first, "1000", "2000", "300", "0", "-90", "50"},
                                 {"", second, "1100", "2000", "300", "0", "-90", "50"}},
                                {{"A", second, "0", "-90", "25"}, {"A", first, "0", "-90", "25"}},
                                {{second, "0", "10", "9"}, {first, "0", "10", "1"}},
                                {}};
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        load(loader, prompts, Source::FixedWidth, tables, [](CsvFiles& files) {
            files.columns.at(kFiles[0]).second[1] = 8;
            files.columns.at(kFiles[1]).second[1] = 8;
            files.columns.at(kFiles[2]).second[0] = 8;
        });
        ASSERT_EQ(loader.holeNames(), std::vector<std::string>{"NORTH-00"});
        EXPECT_EQ(loader.getNbAssays(), 1 + 1);
        const auto assays = records(loader.finalTable(Table::Assays));
        ASSERT_EQ(assays.size(), 2u);
        EXPECT_EQ(getDouble(assays[1].data(), 120), 1.0);
        const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
        EXPECT_NE(log.find("Warning, hole " + second + " and hole " + first + " are both stored as NORTH-00 (the "
                           "hole name column of the file cut it)."),
                  std::string::npos)
            << log;
    }
}

// One collar given twice is one hole, its duplicate ignored. Two collars
// of one name with other values (two holes whose names an export cut
// alike, read back) cannot be told apart by their rows: the second is left
// out, and the log says that every row of that name is stored on the
// first, not that they are ignored.
TEST(HoleNameCut, ACollarOfOtherValuesUnderOneNameIsToldWithWhereItsRowsGo)
{
    const struct {
        const char* what;
        const char* secondEasting;
        std::string told;
    } cases[] = {
        {"the same collar twice", "1000", "Warning, hole NORTH-00 already exist in collars table. Duplicate is ignored.\n"},
        {"another collar", "1100",
         "Warning, hole NORTH-00 has two collars of other values (record 1, line 1 of collars.csv; record 2, line 2 "
         "of collars.csv): the first is kept and this one is SKIPPED, but the records of hole NORTH-00 in the other "
         "tables cannot be told apart by its name and are all stored on the first.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Rows tables[4] = {{{"", "NORTH-00", "1000", "2000", "300", "0", "-90", "50"},
                                 {"", "NORTH-00", c.secondEasting, "2000", "300", "0", "-90", "50"}},
                                {{"A", "NORTH-00", "0", "-90", "25"}},
                                {{"NORTH-00", "0", "10", "9"}, {"NORTH-00", "0", "10", "1"}},
                                {}};
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        load(loader, prompts, Source::FixedWidth, tables);
        ASSERT_EQ(loader.holeNames(), std::vector<std::string>{"NORTH-00"});
        const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
        EXPECT_NE(log.find(c.told), std::string::npos) << log;
        EXPECT_EQ(log.find("Duplicate is ignored") != std::string::npos, c.told.find("Duplicate") != std::string::npos);
    }
}

// Twin holes "NORTHPIT A" and "NORTHPIT B" with equal collars, their hole
// name column ending at the blank between the words or on it: both are read
// as hole NORTHPIT, and that is told in every table with the names read
// alike; the second collar is no duplicate ignored but a collar told as
// SKIPPED, with where the other tables' records of that name go.
TEST(HoleNameCut, TwinHolesReadAlikeAtTheirBlankAreToldNotIgnored)
{
    const Rows tables[4] = {{{"", "NORTHPIT A", "1000", "2000", "300", "0", "-90", "50"},
                             {"", "NORTHPIT B", "1000", "2000", "300", "0", "-90", "50"}},
                            {},
                            {{"NORTHPIT A", "0", "10", "1"}, {"NORTHPIT B", "0", "10", "9"}},
                            {}};
    for (const long width : {8L, 9L}) {
        SCOPED_TRACE("a hole name column " + std::to_string(width) + " wide");
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        load(loader, prompts, Source::FixedWidth, tables, [width](CsvFiles& files) {
            files.columns.at(kFiles[0]).second[1] = width;
            files.columns.at(kFiles[2]).second[0] = width;
        });
        ASSERT_EQ(loader.holeNames(), std::vector<std::string>{"NORTHPIT"});
        const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
        for (const std::string& told :
             {std::string("Warning, hole NORTHPIT is read from two collars whose lines go on past the hole name "
                          "column as \"NORTHPIT A\" and \"NORTHPIT B\" (record 1, line 1 of collars.csv; record 2, "
                          "line 2 of collars.csv): the first is kept and this one is SKIPPED, but the records of "
                          "hole NORTHPIT in the other tables cannot be told apart by its name and are all stored on "
                          "the first.\n"),
              std::string("Warning, 2 hole names of the Collars table fill their column in the file and their lines "
                          "go on past a blank with text that was not read; the first, \"NORTHPIT A\" read as "
                          "\"NORTHPIT\" (line 1 of collars.csv).\nWarning, a hole name of the Collars table may be "
                          "another's cut alike: \"NORTHPIT A\" and \"NORTHPIT B\" were both read as hole NORTHPIT "
                          "(lines 1 and 2 of collars.csv).\nWhere that text is part of the hole names, widen the "
                          "hole name column and load the file again.\n"),
              std::string("Warning, 2 hole names of the Assays table fill their column in the file and their lines "
                          "go on past a blank with text that was not read; the first, \"NORTHPIT A\" read as "
                          "\"NORTHPIT\" (line 1 of assays.csv).\nWarning, a hole name of the Assays table may be "
                          "another's cut alike: \"NORTHPIT A\" and \"NORTHPIT B\" were both read as hole NORTHPIT "
                          "(lines 1 and 2 of assays.csv).\n")})
            EXPECT_NE(log.find(told), std::string::npos) << told << log;
        EXPECT_EQ(log.find("Duplicate is ignored"), std::string::npos) << log;
    }
}

// A hole name ending in a no-break space (0xA0 in a spreadsheet's code page
// save, U+00A0 in UTF-8) is the hole of its name, as every name of the
// program is: the assays written without it are its own, none skipped as
// of a hole without collar.
TEST(HoleNameCut, ANoBreakSpaceAtAHoleNamesEndIsNoPartOfIt)
{
    for (const Source source : {Source::Delimited, Source::FixedWidth})
        for (const char* space : {"\xA0", "\xC2\xA0"}) {
            SCOPED_TRACE(std::string(source == Source::Delimited ? "delimited" : "fixed-width") +
                         (space[1] ? ", UTF-8" : ", code page 1252"));
            const std::string collar = std::string("DH1") + space;
            const Rows tables[4] = {{{"", collar, "1000", "2000", "300", "0", "-90", "50"}},
                                    {},
                                    {{"DH1", "0", "10", "1"}, {"DH1", "10", "20", "2"}},
                                    {}};
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            load(loader, prompts, source, tables);
            EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"DH1"});
            // The table's first record, then the hole's two assays.
            ASSERT_EQ(loader.getNbAssays(), 1 + 2);
            const auto assays = records(loader.finalTable(Table::Assays));
            ASSERT_EQ(assays.size(), 3u);
            EXPECT_EQ(getDouble(assays[1].data(), 120), 1.0);
            EXPECT_EQ(getDouble(assays[2].data(), 120), 2.0);
            const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
            EXPECT_EQ(log.find("has no collar"), std::string::npos) << log;
        }
}
