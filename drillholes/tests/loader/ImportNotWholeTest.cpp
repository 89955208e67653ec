// SPDX-License-Identifier: GPL-3.0-or-later
// A source the load did not read whole is told: an import the user cancelled
// at a question or stopped, or that stopped at an error of its reader (in a
// row, or reading the next one) or at a write its scratch table failed,
// keeps the rows stored before it and says so, with where it stopped, in the
// import's message, the log and the summary; a file whose reader refused it,
// or that could not be opened, is named with why in the log and the summary;
// a load stopped after its reads says so and keeps the holes held before.
#include "drillholes/FlatFileLoad.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/DrillHoleRecords.h"
#include "drillholes/RecordBytes.h"

#include "CsvSources.h"
#include "FileSizeLimit.h"
#include "LineEnds.h"
#include "RecordingPrompts.h"
#include "TableFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <thread>
#include <vector>

using namespace bindora;
using bindora_test::CsvFiles;
using bindora_test::RowsReader;
using bindora_test::ScriptedPrompts;
using Table = LoaderGeoDatabase::Table;
using Answer = LoaderPrompts::Answer;

namespace {

const char* const kCollars = "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
                             ",H1,100,200,50,0,-90,100\n"
                             ",H2,110,200,50,0,-90,100\n"
                             ",H3,120,200,50,0,-90,100\n";

using Stations = std::vector<std::pair<std::string, double>>;

// The measured stations of the final deviation table: hole and depth.
Stations measuredStations(LoaderGeoDatabase& loader)
{
    Stations measured;
    WrapperForTable& stations = loader.finalTable(Table::Surveys);
    EXPECT_TRUE(stations.openRecordFile(true));
    while (const unsigned char* r = stations.readNext())
        if (r[records::survey::interpolated] == 0 && getDouble(r, records::survey::depth) > 0)
            measured.emplace_back(stations.holeName(), getDouble(r, records::survey::depth));
    stations.closeRecordFile();
    return measured;
}

void expectHolds(const std::string& text, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
}

} // namespace

// Cancel at the question of a damaged collar or deviation keeps the rows
// stored before it, as the import's message says with the line it stopped
// at: H2's station at 50, read from a line that a quote left open on an
// earlier line would take in, is kept and told as such a row, as at the end
// of a whole read; the inactive deviations read before it are told. The
// log and the summary say where the import stopped and how many rows it
// stored. In every line dialect.
TEST(ImportNotWhole, ACancelledImportKeepsAndTellsTheRowsStoredBeforeIt)
{
    const std::string surveysTitles = "State,Hole Name,Azimuth,Dip,Depth\n";
    const struct {
        const char* what;
        Table table;
        std::string collars;
        std::string surveys; // none: no deviation is imported
        long read;
        std::string message;
        std::vector<std::string> log;
        std::vector<std::string> summary;
        std::vector<std::string> holes;
        Stations measured;
    } cases[] = {
        {"deviations, a quote left open before the Cancel", Table::Surveys, kCollars,
         surveysTitles + "A,H1,0,-90,10\n"
                         "\"A,H2,0,-90,20\n"
                         "A,H2,0,-90,50\n"
                         "I,H2,0,-90,55\n"
                         "A,H2,0,steep,60\n"
                         "A,H3,0,-90,10\n",
         2,
         "2 deviations loaded. The import was cancelled at line 6 of surveys.csv: the rows stored before it are "
         "kept, and the lines after it were not read.",
         {"Error in the Deviations table at hole H2 (record 2, line 3 of surveys.csv): field 1 opens a quote that its "
          "line does "
          "not close",
          "Warning in the Deviations table: the row at hole H2 (record 3, line 4 of surveys.csv) is read from a line "
          "that the "
          "quote left open on line 3 of surveys.csv would take in, and stored as a row of its own.\n",
          "Error in the deviations table at hole H2 (record 4, line 6 of surveys.csv) in the field \"Dip\": \"steep\" "
          "is not a "
          "number.\n",
          "Warning, the import of the Deviations table was cancelled at line 6 of surveys.csv: 2 rows were stored "
          "before it, and the lines after it were not read.\n"},
         {"\nRows of the Deviations table with a quote left open on their line: 1.",
          "\nThe import of the Deviations table was cancelled at line 6 of surveys.csv: 2 rows were stored before "
          "it, and the lines after it were not read.",
          "\nLoaded as read, though not as meant (the log names each):\nRows of the Deviations table read from "
          "lines that a quote left open on an earlier line would take in (stored as rows of their own): 1."},
         {"H1", "H2", "H3"},
         {{"H1", 10}, {"H2", 50}}},
        {"deviations, the first row", Table::Surveys, kCollars,
         surveysTitles + "A,H1,0,flat,10\n"
                         "A,H2,0,-90,50\n",
         0,
         "0 deviations loaded. The import was cancelled at line 2 of surveys.csv, and the lines after it were not "
         "read.",
         {"Warning, the import of the Deviations table was cancelled at line 2 of surveys.csv: no row was stored "
          "before it, and the lines after it were not read.\n"},
         {"\nThe import of the Deviations table was cancelled at line 2 of surveys.csv: no row was stored before "
          "it, and the lines after it were not read."},
         {"H1", "H2", "H3"},
         {}},
        {"collars, a quote left open before the Cancel", Table::Collars,
         "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
         ",H1,100,200,50,0,-90,100\n"
         ",H2,110,\"200,50,0,-90,100\n"
         ",H3,120,200,50,0,-90,100\n"
         ",H4,east,200,50,0,-90,100\n"
         ",H5,140,200,50,0,-90,100\n",
         "", 2,
         "2 collars loaded. The import was cancelled at line 5 of collars.csv: the rows stored before it are kept, "
         "and the lines after it were not read.",
         {"Warning in the Collars table: the row at hole H3 (record 3, line 4 of collars.csv) is read from a line "
          "that the quote "
          "left open on line 3 of collars.csv would take in, and stored as a row of its own.\n",
          "Error in the collars table at hole H4 (record 4, line 5 of collars.csv) in the field \"Easting\": \"east\" "
          "is not a "
          "number.\n",
          "Warning, the import of the Collars table was cancelled at line 5 of collars.csv: 2 rows were stored "
          "before it, and the lines after it were not read.\n"},
         {"\nThe import of the Collars table was cancelled at line 5 of collars.csv: 2 rows were stored before it, "
          "and the lines after it were not read.",
          "\nRows of the Collars table read from lines that a quote left open on an earlier line would take in "
          "(stored as rows of their own): 1."},
         {"H1", "H3"},
         {}},
    };
    for (const auto& c : cases)
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialect.name);
            CsvFiles files;
            files.byTitles = true;
            files.write("collars.csv", quarrix_test::inDialect(c.collars, dialect));
            files.write("surveys.csv", quarrix_test::inDialect(c.surveys, dialect));
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            loader.setAssaysSchema({"Au"}, {-1}, {0});
            prompts.flatFiles = [&](FlatFileLoad& load) {
                // The damaged row's question answered Cancel.
                if (c.table == Table::Collars)
                    prompts.answers = {Answer::Cancel};
                EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), c.table == Table::Collars ? c.read : 3);
                if (c.table == Table::Surveys) {
                    prompts.answers = {Answer::Cancel};
                    const std::size_t before = prompts.texts.size();
                    EXPECT_EQ(files.import(load, Table::Surveys, "surveys.csv"), c.read);
                    const std::vector<std::string> shown(prompts.texts.begin() + static_cast<long>(before),
                                                         prompts.texts.end());
                    // The inactive deviation read before the Cancel is told.
                    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Warning, 1 inactive deviations."),
                              c.surveys.find("\nI,") != std::string::npos ? 1 : 0);
                }
                EXPECT_TRUE(prompts.answers.empty());
                EXPECT_EQ(prompts.texts.back(), c.message);
                EXPECT_EQ(load.count(c.table), c.read);
                if (c.table == Table::Surveys) {
                    // A later import that reads nothing does not say it stopped.
                    files.next.clear();
                    EXPECT_EQ(load.importTable(Table::Surveys), 0);
                    EXPECT_EQ(prompts.texts.back(), "0 deviations loaded.");
                }
                EXPECT_TRUE(load.accept());
            };
            ASSERT_TRUE(loader.loadFromFlatFiles());
            ASSERT_EQ(prompts.finalLogs.size(), 1u);
            expectHolds(prompts.finalLogs[0], c.log);
            expectHolds(prompts.summary(), c.summary);
            EXPECT_EQ(loader.holeNames(), c.holes);
            EXPECT_EQ(measuredStations(loader), c.measured);
        }
}

// A collar or deviation read that fails the reader itself stops the import
// there: the rows stored before it are kept and the load goes on with them,
// and the log and the summary say where it stopped.
TEST(ImportNotWhole, AnImportStoppedAtAnErrorOfItsReaderTellsWhereItStopped)
{
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> collars;
        std::vector<std::vector<std::string>> surveys;
        std::string error;
        std::string told;
        std::vector<std::string> holes;
        Stations measured;
    } cases[] = {
        {"collars",
         {{"", "H1", "100", "200", "50", "0", "-90", "100"},
          {"", "H2", "!", "200", "50", "0", "-90", "100"},
          {"", "H3", "120", "200", "50", "0", "-90", "100"}},
         {},
         "Error in the collars table at hole H2 (record 2) in the field \"Easting\".\n",
         "he import of the Collars table stopped at an error of its reader at row 2: 1 row was stored before it, "
         "and the rows after it were not read.",
         {"H1"},
         {}},
        {"deviations",
         {{"", "H1", "100", "200", "50", "0", "-90", "100"}},
         {{"A", "H1", "0", "-90", "10"}, {"A", "H1", "0", "-90", "20"}, {"A", "H1", "0", "!", "30"},
          {"A", "H1", "0", "-90", "40"}},
         "Error in the deviations table at hole H1 (record 3) in the \"Dip\" or \"Depth\" field.\n",
         "he import of the Deviations table stopped at an error of its reader at row 3: 2 rows were stored before "
         "it, and the rows after it were not read.",
         {"H1"},
         {{"H1", 10}, {"H1", 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        RowsReader collars(c.collars);
        RowsReader surveys(c.surveys);
        ASSERT_TRUE(loader.loadFromReaders(
            {&collars, &surveys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
        // The reader's error is shown, and no question asked.
        EXPECT_NE(std::find(prompts.texts.begin(), prompts.texts.end(), c.error), prompts.texts.end());
        EXPECT_TRUE(std::none_of(prompts.texts.begin(), prompts.texts.end(), [](const std::string& text) {
            return text.find("Ignore for all?") != std::string::npos;
        }));
        expectHolds(loader.getLog(), {c.error + "Warning, t" + c.told + "\n"});
        expectHolds(prompts.summary(), {"\nT" + c.told});
        EXPECT_EQ(loader.holeNames(), c.holes);
        EXPECT_EQ(measuredStations(loader), c.measured);
    }
}

// A file whose title line opens a quote it never closes (or closes on a
// later line) is refused by its reader, which shows why; the log and the
// summary then name the file and its table with the reader's words, and a
// file imported after it into the same table is read. In every line
// dialect.
TEST(ImportNotWhole, AFileItsReaderRefusedIsNamedInTheLogAndTheSummary)
{
    const struct {
        const char* what;
        Table table;
        const char* file;
        std::string text;
        std::string good; // the same table's file imported next
        long read;        // the records the good file reads
        std::string error; // the reader's
        std::string told;
        const char* loaded;
    } cases[] = {
        {"an assay title whose quote never closes", Table::Assays, "assays.csv",
         "BHID,FROM,TO,CU,\"NI,S,FE\nH1,0,10,1.5,0.2,0.1,3\nH2,0,10,2.5,0.2,0.1,3\n",
         "Hole Name,From,To,Au\nH1,0,10,1.5\nH2,0,10,2.5\n", 2,
         "Line 1 of assays.csv: field 5 opens a quote that its line does not close (\"NI,S,FE): read on, it would "
         "take in lines 2 to 3, to the end of the file, where no quote closes it.",
         "he file assays.csv of the Assays table was not read: ", "2 assays are loaded."},
        {"a lithology title whose quote closes on a later line", Table::Lithologies, "lithology.csv",
         "Hole Name,From,To,Level,\"Summary\nH1,0,10,1,GRANITE\nH2,0,10,2,\"SCHIST\"\n",
         "Hole Name,From,To,Level,Summary\nH1,0,10,1,GRANITE\n", 1,
         "Line 1 of lithology.csv: field 5 opens a quote that its line does not close (\"Summary): read on, it "
         "would take in lines 2 to 3 as its text.",
         "he file lithology.csv of the Lithology table was not read: ", "1 lithologies are loaded."},
    };
    for (const auto& c : cases)
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialect.name);
            CsvFiles files;
            files.byTitles = true;
            files.write("collars.csv", quarrix_test::inDialect(kCollars, dialect));
            files.write(c.file, quarrix_test::inDialect(c.text, dialect));
            files.write("good.csv", quarrix_test::inDialect(c.good, dialect));
            ScriptedPrompts prompts;
            tabulix_test::RecordingPrompts readerPrompts;
            LoaderGeoDatabase loader;
            loader.setAssaysSchema({"Au"}, {-1}, {0});
            prompts.flatFiles = [&](FlatFileLoad& load) {
                EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 3);
                EXPECT_EQ(files.import(load, c.table, c.file), 0);
                EXPECT_EQ(readerPrompts.errors, std::vector<std::string>{c.error});
                EXPECT_EQ(prompts.texts.back(), FlatFileLoad::loadedText(c.table, 0));
                EXPECT_EQ(files.import(load, c.table, "good.csv"), c.read);
                EXPECT_TRUE(load.accept());
            };
            ASSERT_TRUE(loader.loadFromFlatFiles());
            ASSERT_EQ(prompts.finalLogs.size(), 1u);
            EXPECT_EQ(prompts.finalLogs[0], "Warning, t" + c.told + c.error + "\n");
            const std::string summary = prompts.summary();
            expectHolds(summary, {"\nT" + c.told + c.error, c.loaded});
            EXPECT_EQ(summary.find("Left out"), std::string::npos) << summary;
        }
}

namespace {

// Rows of hole H1 for an interval or structure table, one every 10 m from 0:
// the hole name, the depths, then the table's other fields.
std::vector<std::vector<std::string>> intervalRows(Table table, int count)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i) {
        const std::string from = std::to_string(10 * i), to = std::to_string(10 * i + 10);
        switch (table) {
        case Table::Assays:
            rows.push_back({"H1", from, to, "1.5"});
            break;
        case Table::Lithologies:
            rows.push_back({"H1", from, to, "1", "GRANITE"});
            break;
        case Table::Rqds:
            rows.push_back({"H1", from, to, "80"});
            break;
        case Table::Geochems:
            rows.push_back({"H1", from, to, "S" + std::to_string(i)});
            break;
        case Table::Structures:
            rows.push_back({"H1", from, "30", "JOINT"});
            break;
        default:
            rows.push_back({"H1", from, to, "SILICA"});
            break;
        }
    }
    return rows;
}

// "2 assays are loaded.": the summary's count of a table's records.
std::string loadedLine(Table table, long count)
{
    static const char* const words[] = {"holes",       "deviations",      "assays",
                                        "lithologies", "rqds",            "geochemistries",
                                        "alterations", "mineralizations", "structures"};
    return std::to_string(count) + " " + words[table] + " are loaded.";
}

} // namespace

// A read that its reader fails stops there in every table: at a field of a
// row (the hole name of an interval or structure row, a depth, a text),
// thrown as a user flat file throws it or only set as the Access reader
// sets it, or at the next row (an I/O error ends the reader's rows). The
// row it stopped at is not stored; the rows stored before it are kept and
// go on to the final tables; the log and the summary say where the import
// stopped and what it kept, as at a Cancel. A field that cannot be read,
// the reader not in error, stops an interval read too, told as such.
TEST(ImportNotWhole, AReadItsReaderFailsKeepsAndTellsTheRowsStoredBeforeIt)
{
    using Rows = std::vector<std::vector<std::string>>;
    const std::string readFails = RowsReader::kReadFails;
    const std::vector<std::string> collar{"", "H1", "100", "200", "50", "0", "-90", "100"};
    // Row k (from 0) of the table's rows with field f replaced by text.
    const auto with = [](Rows rows, std::size_t k, std::size_t f, const std::string& text) {
        rows[k][f] = text;
        return rows;
    };
    const auto readFailsAfter = [&readFails](Rows rows, std::size_t k) {
        rows.insert(rows.begin() + static_cast<long>(k), {readFails});
        return rows;
    };
    const std::string gone = "The table is gone.";
    struct Case {
        std::string what;
        Table table;
        Rows rows;
        long kept;
        std::string error; // the row's line in the log
        std::string told;  // after "the import of the ... table "
    };
    std::vector<Case> cases;
    const std::pair<Table, const char*> intervals[] = {
        {Table::Assays, "Assays"},           {Table::Lithologies, "Lithology"},
        {Table::Rqds, "Rqd's"},              {Table::Geochems, "Geochemistry"},
        {Table::Alterations, "Alterations"}, {Table::Mineralizations, "Mineralizations"},
        {Table::Structures, "Structures"}};
    for (const auto& [table, name] : intervals) {
        cases.push_back({std::string(name) + ", a hole name its reader fails", table,
                         with(intervalRows(table, 4), 2, 0, "!"), 2,
                         "Error in the " + std::string(name) +
                             " table (record 3, line 3) in the field \"Hole Name\": " + gone + "\n",
                         "stopped at an error of its reader at row 3: 2 rows were stored before it"});
        cases.push_back({std::string(name) + ", the next row its reader fails", table,
                         readFailsAfter(intervalRows(table, 4), 3), 3,
                         "Error in the " + std::string(name) + " table: its reader failed at row 4: " + gone + "\n",
                         "stopped at an error of its reader at row 4: 3 rows were stored before it"});
    }
    cases.push_back({"lithology, a summary its reader fails", Table::Lithologies,
                     with(intervalRows(Table::Lithologies, 3), 1, 4, "!"), 1,
                     "Error in the Lithology table at hole H1 (record 2, line 2) in the field \"Summary\": " + gone +
                         "\n",
                     "stopped at an error of its reader at row 2: 1 row was stored before it"});
    cases.push_back({"structures, a type that cannot be read", Table::Structures,
                     with(intervalRows(Table::Structures, 3), 1, 3, "?"), 1,
                     "Error in the Structures table at hole H1 (record 2, line 2) in the field \"Type\": it cannot be "
                     "read.\n",
                     "stopped at a field that could not be read at row 2: 1 row was stored before it"});
    cases.push_back({"assays, the first hole name cannot be read", Table::Assays,
                     with(intervalRows(Table::Assays, 3), 0, 0, "?"), 0,
                     "Error in the Assays table (record 1, line 1) in the field \"Hole Name\": it cannot be read.\n",
                     "stopped at a field that could not be read at row 1: no row was stored before it"});
    cases.push_back({"assays, a depth its reader fails without throwing", Table::Assays,
                     with(intervalRows(Table::Assays, 4), 2, 1, "~"), 2,
                     "Error in the Assays table at hole H1 (record 3, line 3): " + gone + "\n",
                     "stopped at an error of its reader at row 3: 2 rows were stored before it"});
    cases.push_back({"geochemistry, a sample number its reader fails without throwing", Table::Geochems,
                     with(intervalRows(Table::Geochems, 2), 1, 3, "~"), 1,
                     "Error in the Geochemistry table at hole H1 (record 2, line 2): " + gone + "\n",
                     "stopped at an error of its reader at row 2: 1 row was stored before it"});
    cases.push_back({"collars, the next row its reader fails", Table::Collars,
                     {collar, {"", "H2", "110", "200", "50", "0", "-90", "100"}, {readFails}, collar}, 2,
                     "Error in the Collars table: its reader failed at row 3: " + gone + "\n",
                     "stopped at an error of its reader at row 3: 2 rows were stored before it"});
    cases.push_back({"collars, a zone its reader fails without throwing", Table::Collars,
                     {collar, {"~", "H2", "110", "200", "50", "0", "-90", "100"}}, 1,
                     "Error in the collars table at hole H2 (record 2, line 2): " + gone + "\n",
                     "stopped at an error of its reader at row 2: 1 row was stored before it"});
    cases.push_back({"deviations, the next row its reader fails", Table::Surveys,
                     {{"A", "H1", "0", "-90", "10"}, {readFails}, {"A", "H1", "0", "-90", "30"}}, 1,
                     "Error in the Deviations table: its reader failed at row 2: " + gone + "\n",
                     "stopped at an error of its reader at row 2: 1 row was stored before it"});
    cases.push_back({"deviations, a state its reader fails without throwing", Table::Surveys,
                     {{"A", "H1", "0", "-90", "10"}, {"~", "H1", "0", "-90", "20"}, {"A", "H1", "0", "-90", "30"}}, 1,
                     "Error in the deviations table at hole H1 (record 2, line 2): " + gone + "\n",
                     "stopped at an error of its reader at row 2: 1 row was stored before it"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        std::array<std::unique_ptr<RowsReader>, LoaderGeoDatabase::kTables> readers;
        readers[Table::Collars] = std::make_unique<RowsReader>(Rows{collar});
        readers[c.table] = std::make_unique<RowsReader>(c.rows);
        std::array<FlatFileReader*, LoaderGeoDatabase::kTables> given{};
        for (std::size_t t = 0; t < readers.size(); ++t)
            given[t] = readers[t].get();
        ASSERT_TRUE(loader.loadFromReaders(given));
        const std::string name = loader.finalTable(c.table).displayName();
        const std::string told = "he import of the " + name + " table " + c.told + ", and the rows after it were "
                                 "not read.";
        expectHolds(loader.getLog(), {c.error, "Warning, t" + told + "\n"});
        EXPECT_EQ(loader.getLog().find(c.error), loader.getLog().rfind(c.error)) << "told once";
        expectHolds(prompts.summary(), {"\nT" + told});
        // What was kept, and nothing of the row it stopped at.
        if (c.table == Table::Collars)
            EXPECT_EQ(loader.getNbHoles(), c.kept);
        else if (c.table == Table::Surveys)
            EXPECT_EQ(measuredStations(loader).size(), static_cast<std::size_t>(c.kept));
        else
            expectHolds(prompts.summary(), {loadedLine(c.table, c.kept)});
        EXPECT_TRUE(std::none_of(prompts.texts.begin(), prompts.texts.end(), [](const std::string& text) {
            return text.find("Ignore for all?") != std::string::npos;
        }));
    }
}

// A file whose reading fails (an I/O error: this process's memory read as
// a file fails at its first byte) is not taken for an empty file: the
// import's message, the log and the summary say where its import stopped,
// delimited or fixed-width, and the load goes on.
TEST(ImportNotWhole, AFileWhoseReadFailsIsToldWhereItsImportStopped)
{
    const char* const failing = "/proc/self/mem";
    if (std::FILE* probe = std::fopen(failing, "rb")) {
        char byte = 0;
        const bool fails = std::fread(&byte, 1, 1, probe) == 0 && std::ferror(probe);
        std::fclose(probe);
        if (!fails)
            GTEST_SKIP() << "Reading " << failing << " does not fail here.";
    } else {
        GTEST_SKIP() << failing << " cannot be opened here.";
    }
    const struct {
        const char* what;
        Table table;
        const char* file;
        bool fixedWidth;
        std::string message;
        std::string told;
    } cases[] = {
        {"delimited assays", Table::Assays, "assays.csv", false,
         "0 assays loaded. The import stopped at an error of its reader at line 1 of assays.csv, and the lines "
         "after it were not read.",
         "he import of the Assays table stopped at an error of its reader at line 1 of assays.csv: no row was stored "
         "before it, and the lines after it were not read."},
        {"fixed-width structures", Table::Structures, "structures.txt", true,
         "0 structures loaded. The import stopped at an error of its reader at line 1 of structures.txt, and the "
         "lines after it were not read.",
         "he import of the Structures table stopped at an error of its reader at line 1 of structures.txt: no row was "
         "stored before it, and the lines after it were not read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        files.write("collars.csv", ",H1,100,200,50,0,-90,100\n");
        std::filesystem::create_symlink(failing, files.folder.path() / c.file);
        if (c.fixedWidth)
            files.columns[c.file] = {{1, 5, 9, 13}, {3, 3, 3, 3}};
        ScriptedPrompts prompts;
        tabulix_test::RecordingPrompts readerPrompts;
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 1);
            EXPECT_EQ(files.import(load, c.table, c.file), 0);
            EXPECT_EQ(prompts.texts.back(), c.message);
            EXPECT_TRUE(load.accept());
        };
        ASSERT_TRUE(loader.loadFromFlatFiles());
        EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"H1"});
        ASSERT_EQ(prompts.finalLogs.size(), 1u);
        expectHolds(prompts.finalLogs[0], {"Warning, t" + c.told + "\n"});
        expectHolds(prompts.summary(), {"\nT" + c.told});
    }
}

// A scratch disk that fills while a table is read (a file-size limit stands
// for it) stops the read where the write failed, whether it shows part way
// (the stream's buffer full) or only as the table closes: the table keeps its
// whole records and no part of the next, which the import's message, the log
// and the summary tell with the line of the first row lost. An import after
// it appends whole records, all of them read back with their hole.
TEST(ImportNotWhole, AFullScratchDiskLeavesTheTableAtItsLastWholeRecord)
{
    const std::size_t record = 368; // an assay record
    const struct {
        const char* what;
        int rows; // of H1, one a metre, one a line from line 1
        long kept;
    } cases[] = {
        {"the failure shows as the table closes", 5, 2},
        {"the failure shows part way, the stream's buffer full", 1000, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        files.write("collars.csv", ",H1,100,200,50,0,-90,2000\n,H2,110,200,50,0,-90,2000\n");
        std::string assays;
        for (int i = 0; i < c.rows; ++i)
            assays += "H1," + std::to_string(i) + "," + std::to_string(i + 1) + ",1.5\n";
        files.write("assays.csv", assays);
        files.write("more.csv", "H2,0,1,2.5\nH2,1,2,2.5\nH2,2,3,2.5\n");
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        const std::string stop = "stopped at a failed write of its temporary file at line " +
                                 std::to_string(c.kept + 1) + " of assays.csv";
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 2);
            {
                // Whole records and a part of the next.
                quarrix_test::FileSizeLimit full(static_cast<rlim_t>(c.kept * record + 208));
                EXPECT_EQ(files.import(load, Table::Assays, "assays.csv"), c.kept);
            }
            EXPECT_EQ(prompts.texts.back(), std::to_string(c.kept) + " assays loaded. The import " + stop +
                                                ": the rows stored before it are kept, and the lines after it "
                                                "were not read.");
            const std::string& failure = prompts.texts.at(prompts.texts.size() - 2);
            EXPECT_EQ(failure.rfind("Unable to write the temporary file ", 0), 0u) << failure;
            EXPECT_NE(failure.find(": File too large."), std::string::npos) << failure;
            EXPECT_EQ(files.import(load, Table::Assays, "more.csv"), 3);
            EXPECT_TRUE(load.accept());
        };
        ASSERT_TRUE(loader.loadFromFlatFiles());
        ASSERT_EQ(prompts.finalLogs.size(), 1u);
        const std::string told = "he import of the Assays table " + stop + ": " + std::to_string(c.kept) +
                                 " rows were stored before it, and the lines after it were not read.";
        expectHolds(prompts.finalLogs[0], {"Warning, t" + told + "\n"});
        EXPECT_EQ(prompts.finalLogs[0].find("without a hole name"), std::string::npos) << prompts.finalLogs[0];
        expectHolds(prompts.summary(), {"\nT" + told, "\n" + std::to_string(c.kept + 3) + " assays are loaded.\n"});
    }
}

// A file chosen for a table that cannot be opened (a folder, a link to a
// file that is gone, a file the user may not read) is not taken for a file
// without a row: the import shows why, and the log and the summary name the
// file with it, as they name a file whose reader refused its title line. A
// file imported after it is read.
TEST(ImportNotWhole, AFileThatCannotBeOpenedIsToldWithWhy)
{
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    } cases[] = {
        {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
         "it is a folder, not a file"},
        {"a link to a file that is gone",
         [](const std::filesystem::path& path) { std::filesystem::create_symlink(path.string() + ".gone", path); },
         "No such file or directory"},
        {"a file without the right to read it",
         [](const std::filesystem::path& path) {
             std::ofstream(path) << "H1,0,10,1.5\n";
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        files.write("collars.csv", kCollars);
        files.byTitles = true;
        files.write("good.csv", "Hole Name,From,To,Au\nH1,0,10,1.5\n");
        const std::filesystem::path path = files.folder.path() / "assays.csv";
        c.make(path);
        if (std::FILE* opened = std::fopen(path.c_str(), "rb")) {
            std::fclose(opened);
            if (!std::filesystem::is_directory(path))
                continue; // the super-user reads every file
        }
        const std::string refusal = "Unable to open the file " + path.string() + ": " + c.why + ".";
        ScriptedPrompts prompts;
        tabulix_test::RecordingPrompts readerPrompts;
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 3);
            EXPECT_EQ(files.import(load, Table::Assays, "assays.csv"), 0);
            EXPECT_EQ(readerPrompts.errors, std::vector<std::string>{refusal});
            EXPECT_EQ(prompts.texts.back(), "0 assays loaded.");
            EXPECT_EQ(files.import(load, Table::Assays, "good.csv"), 1);
            EXPECT_TRUE(load.accept());
        };
        ASSERT_TRUE(loader.loadFromFlatFiles());
        const std::string told = "he file assays.csv of the Assays table was not read: " + refusal;
        ASSERT_EQ(prompts.finalLogs.size(), 1u);
        EXPECT_EQ(prompts.finalLogs[0], "Warning, t" + told + "\n");
        expectHolds(prompts.summary(), {"\nT" + told, "\n1 assays are loaded.\n"});
    }
}

// A second collar file replaces the first only once it is read: one that
// cannot be opened, or a file dialog cancelled, keeps the collars the first
// gave, with their count, and says so; the load then takes those holes.
TEST(ImportNotWhole, ASecondCollarFileThatIsNotReadKeepsTheCollarsOfTheFirst)
{
    const struct {
        const char* what;
        const char* file; // empty: the file dialog is cancelled
        bool refused;
    } cases[] = {{"a folder", "folder.csv", true}, {"a file that is not there", "gone.csv", true},
                 {"the file dialog cancelled", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        files.byTitles = true;
        files.write("collars.csv", kCollars);
        std::filesystem::create_directory(files.folder.path() / "folder.csv");
        ScriptedPrompts prompts;
        tabulix_test::RecordingPrompts readerPrompts;
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 3);
            EXPECT_EQ(files.import(load, Table::Collars, c.file), 0);
            EXPECT_EQ(readerPrompts.errors.size(), c.refused ? 1u : 0u);
            EXPECT_EQ(prompts.texts.back(), "0 collars loaded. The 3 collars loaded before are kept.");
            EXPECT_EQ(load.count(Table::Collars), 3);
            EXPECT_TRUE(load.accept());
        };
        ASSERT_TRUE(loader.loadFromFlatFiles());
        EXPECT_EQ(loader.holeNames(), (std::vector<std::string>{"H1", "H2", "H3"}));
        if (c.refused)
            expectHolds(prompts.summary(), {"\nThe file " + std::string(c.file) + " of the Collars table was not read: "});
    }
}

namespace {

// Prompts whose progress window lets each line through (the 20 ms between
// two lines shown pass in it) and whose Stop is pressed at the given call of
// a line's text, counted from 1.
class StoppingPrompts : public ScriptedPrompts {
public:
    bool progress(const std::string& title, const std::string& text) override
    {
        ScriptedPrompts::progress(title, text);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return text == stopText && ++calls == stopAtCall;
    }
    std::string stopText;
    int stopAtCall = 0;
    int calls = 0;
};

} // namespace

// The progress window's Stop while a table is read stops the read at the
// row it is at, as a Cancel does: the rows stored before it are kept, and
// the import's message, the log and the summary say where it stopped. A
// Stop as the import begins stops it at its first row. In every table's
// read.
TEST(ImportNotWhole, AStopWhileATableIsReadStopsItThere)
{
    const struct {
        const char* what;
        Table table;
        const char* file;
        std::string text;
        int stopAtCall; // 1: as the import begins, then one call a row
        long kept;
        long line;
    } cases[] = {
        {"assays, part way", Table::Assays, "assays.csv",
         "Hole Name,From,To,Au\nH1,0,10,1\nH1,10,20,2\nH1,20,30,3\nH1,30,40,4\n", 4, 2, 4},
        {"assays, as the import begins", Table::Assays, "assays.csv", "Hole Name,From,To,Au\nH1,0,10,1\n", 1, 0, 2},
        {"deviations, part way", Table::Surveys, "surveys.csv",
         "State,Hole Name,Azimuth,Dip,Depth\nA,H1,0,-90,10\nA,H1,0,-90,20\nA,H1,0,-90,30\n", 3, 1, 3},
        {"collars, part way", Table::Collars, "more.csv",
         "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n,H4,100,200,50,0,-90,100\n"
         ",H5,110,200,50,0,-90,100\n",
         3, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        files.byTitles = true;
        files.write("collars.csv", kCollars);
        files.write(c.file, c.text);
        StoppingPrompts prompts;
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        const std::string word = c.table == Table::Collars ? "collars" : c.table == Table::Surveys ? "deviations"
                                                                                                    : "assays";
        const std::string display = c.table == Table::Collars ? "Collars" : c.table == Table::Surveys ? "Deviations"
                                                                                                      : "Assays";
        const std::string place = "was stopped at line " + std::to_string(c.line) + " of " + c.file;
        prompts.flatFiles = [&](FlatFileLoad& load) {
            if (c.table != Table::Collars) {
                EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 3);
            }
            prompts.stopText = "Loading " + word + " from flat file.";
            prompts.stopAtCall = c.stopAtCall;
            EXPECT_EQ(files.import(load, c.table, c.file), c.kept);
            EXPECT_EQ(prompts.texts.back(),
                      std::to_string(c.kept) + " " + word + " loaded. The import " + place +
                          (c.kept > 0 ? ": the rows stored before it are kept, and the " : ", and the ") +
                          "lines after it were not read.");
            prompts.stopText.clear();
            EXPECT_TRUE(load.accept());
        };
        ASSERT_EQ(loader.loadFromFlatFiles(), c.kept > 0 || c.table != Table::Collars);
        ASSERT_EQ(prompts.finalLogs.size(), 1u);
        const std::string told = "he import of the " + display + " table " + place + ": " +
                                 (c.kept == 0 ? std::string("no row was") : c.kept == 1 ? "1 row was"
                                                                            : std::to_string(c.kept) + " rows were") +
                                 " stored before it, and the lines after it were not read.";
        expectHolds(prompts.finalLogs[0], {"Warning, t" + told + "\n"});
        expectHolds(prompts.summary(), {"\nT" + told});
        if (c.table == Table::Assays)
            expectHolds(prompts.summary(), {"\n" + std::to_string(c.kept) + " assays are loaded.\n"});
        else if (c.table == Table::Surveys)
            EXPECT_EQ(measuredStations(loader).size(), static_cast<std::size_t>(c.kept));
        else
            EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"H4"});
    }
}

// The progress window's Stop while the holes chosen are traced or merged
// ends the load with nothing loaded, and says so and where, in a message
// and the log: the holes loaded before stay as they were.
TEST(ImportNotWhole, AStoppedLoadSaysWhereAndKeepsTheTablesHeldBefore)
{
    const struct {
        const char* step;
        bool closes; // the dialog closes after it
    } cases[] = {
        {"Processing hole H2", false},
        {"Sorting Assays.", true},
        {"Loading hole H2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        CsvFiles files;
        files.write("h1.csv", ",H1,100,200,50,0,-90,100\n");
        files.write("h1-assays.csv", "H1,0,10,1.5\n");
        files.write("collars.csv", kCollars);
        files.write("assays.csv", "H1,0,10,2.5\nH2,0,10,2.5\nH3,0,10,2.5\n");
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {-1}, {0});
        {
            ScriptedPrompts first;
            first.flatFiles = [&](FlatFileLoad& load) {
                files.import(load, Table::Collars, "h1.csv");
                files.import(load, Table::Assays, "h1-assays.csv");
                EXPECT_TRUE(load.accept());
            };
            ASSERT_TRUE(loader.loadFromFlatFiles());
        }
        StoppingPrompts prompts;
        prompts.stopText = c.step;
        prompts.stopAtCall = 1;
        prompts.flatFiles = [&](FlatFileLoad& load) {
            load.options.overwrite = true;
            load.options.append = true;
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 3);
            EXPECT_EQ(files.import(load, Table::Assays, "assays.csv"), 3);
            EXPECT_EQ(load.accept(), c.closes);
        };
        EXPECT_FALSE(loader.loadFromFlatFiles());
        const std::string told = "he load was stopped at \"" + std::string(c.step) +
                                 "\": no hole was loaded, and the tables held before are kept as they were.";
        EXPECT_EQ(std::count(prompts.texts.begin(), prompts.texts.end(), "T" + told), 1);
        EXPECT_EQ(prompts.summary(), "");
        ASSERT_EQ(prompts.finalLogs.size(), 1u);
        expectHolds(prompts.finalLogs[0], {"Warning, t" + told + "\n"});
        EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"H1"});
        EXPECT_EQ(loader.getNbAssays(), 2); // the placeholder, and H1's
    }
}

namespace {

// Rows on lines of their own; after them, the reader fails reading on past
// the line of the row after them (as a delimited reader fails telling what an
// open quote would take in), that row not given.
class FailsPastItsLine : public RowsReader {
public:
    FailsPastItsLine(std::vector<std::vector<std::string>> rows, std::vector<long> lines)
        : RowsReader(std::move(rows)), m_lines(std::move(lines))
    {
    }
    bool readLine() override
    {
        if (++m_index + 1 < static_cast<long>(m_lines.size()))
            return RowsReader::readLine();
        setError("Error : unable to read this file.");
        m_failedRowLine = m_lines.back();
        return false;
    }
    long lineOfRow() override { return m_lines.at(static_cast<std::size_t>(m_index)); }

private:
    std::vector<long> m_lines;
    long m_index = -1;
};

} // namespace

// A read whose reader fails reading on past a row's line stops at that row,
// not at the line after it: the log and the summary name its line.
TEST(ImportNotWhole, AReadThatFailsPastARowsLineStopsAtThatRow)
{
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au"}, {-1}, {0});
    RowsReader collars({{"", "H1", "100", "200", "50", "0", "-90", "100"}});
    FailsPastItsLine assays({{"H1", "0", "10", "1.5"}, {"H1", "10", "20", "2.5"}}, {2, 3, 5});
    ASSERT_TRUE(loader.loadFromReaders({&collars, nullptr, &assays, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr}));
    const std::string told = "he import of the Assays table stopped at an error of its reader at row 5: 2 rows were "
                             "stored before it, and the rows after it were not read.";
    expectHolds(loader.getLog(), {"Error in the Assays table: its reader failed at row 5: Error : unable to read "
                                  "this file.\n",
                                  "Warning, t" + told + "\n"});
    expectHolds(prompts.summary(), {"\nT" + told, "\n2 assays are loaded.\n"});
}
