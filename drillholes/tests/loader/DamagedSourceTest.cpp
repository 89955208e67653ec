// SPDX-License-Identifier: GPL-3.0-or-later
// Flat files with one damaged value in each numeric column, read through
// Tabulix's import as a user would: what is told, and which holes are stored.
#include "drillholes/FlatFileLoad.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/DrillHoleRecords.h"
#include "drillholes/RecordBytes.h"

#include "CsvSources.h"
#include "LineEnds.h"
#include "TableFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace bindora;
using bindora_test::CsvFiles;
using bindora_test::ScriptedPrompts;
using Table = LoaderGeoDatabase::Table;
using Row = std::vector<std::string>;

namespace {

// A row cut before the field.
const std::string kCut = "<cut>";

// One hole of the fixture: a collar, one survey at 15 and one assay 0-10,
// with at most one field changed, or the row cut before it. {record} and {line} in the expected log
// line stand for the damaged row's record number and its file line.
struct Case {
    std::string hole;
    Table table;    // the damaged row's table (Collars for whole-hole cases)
    std::size_t field;
    std::string value;
    bool stored;
    std::string logLine; // empty: no line of this hole
    std::string surveyAzimuth = "45", surveyDip = "-60";
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"C_E_TEXT", Table::Collars, 2, "abc", false,
         "Error in the collars table at hole C_E_TEXT (record {record}, line {line} of collars.csv) in the field "
         "\"Easting\": "
         "\"abc\" is not a number.\n"},
        // Beyond the range a reader takes: not "not a number".
        {"C_E_RANGE", Table::Collars, 2, "1e300", false,
         "Error in the collars table at hole C_E_RANGE (record {record}, line {line} of collars.csv) in the field "
         "\"Easting\": "
         "\"1e300\" is beyond the range of the numbers read (-1e51 to 1e51).\n"},
        {"C_E_BLANK", Table::Collars, 2, "", false,
         "Error in the collars table at hole C_E_BLANK (record {record}, line {line} of collars.csv) in the field "
         "\"Easting\": it is "
         "empty.\n"},
        // A blank hole name, empty or of blanks: no nameless hole.
        {"C_NAME_EMPTY", Table::Collars, 1, "", false,
         "Error in the collars table (record {record}, line {line} of collars.csv): the hole name is blank. This "
         "collar is "
         "SKIPPED.\n"},
        {"C_NAME_BLANKS", Table::Collars, 1, "  ", false,
         "Error in the collars table (record {record}, line {line} of collars.csv): the hole name is blank. This "
         "collar is "
         "SKIPPED.\n"},
        {"C_N_TEXT", Table::Collars, 3, "x1", false, "in the field \"Northing\": \"x1\" is not a number.\n"},
        {"C_N_BLANK", Table::Collars, 3, "", false, "in the field \"Northing\": it is empty.\n"},
        {"C_Z_TEXT", Table::Collars, 4, "sea", false, "in the field \"Elevation\": \"sea\" is not a number.\n"},
        {"C_Z_BLANK", Table::Collars, 4, "", false, "in the field \"Elevation\": it is empty.\n"},
        {"C_AZ_TEXT", Table::Collars, 5, "nne", false, "in the field \"Azimuth\": \"nne\" is not a number.\n"},
        // A blank azimuth or dip is missing: the survey's is used.
        {"C_AZ_BLANK", Table::Collars, 5, "", true,
         "Warning, hole C_AZ_BLANK has no collar azimuth; the azimuth 45.00 at 15.00 is used.\n"},
        // A field of blanks is blank too, as a fixed-width column of blanks is.
        {"C_AZ_BLANKS", Table::Collars, 5, "   ", true,
         "Warning, hole C_AZ_BLANKS has no collar azimuth; the azimuth 45.00 at 15.00 is used.\n"},
        // And two quotes around blanks, as an export that quotes every field
        // writes a blank.
        {"C_AZ_QUOTED_BLANKS", Table::Collars, 5, "\"  \"", true,
         "Warning, hole C_AZ_QUOTED_BLANKS has no collar azimuth; the azimuth 45.00 at 15.00 is used.\n"},
        {"C_DIP_TEXT", Table::Collars, 6, "down", false, "in the field \"Dip\": \"down\" is not a number.\n"},
        {"C_DIP_BLANK", Table::Collars, 6, "", true,
         "Warning, hole C_DIP_BLANK has no collar dip; the dip -60.00 at 15.00 is used.\n"},
        {"C_LEN_TEXT", Table::Collars, 7, "long", false, "in the field \"Length\": \"long\" is not a number.\n"},
        {"C_LEN_BLANK", Table::Collars, 7, "", false, "in the field \"Length\": it is empty.\n"},
        {"C_LEN_ZERO", Table::Collars, 7, "0", false,
         "Warning, hole C_LEN_ZERO has the length 0.00, not above 0. This hole is SKIPPED.\n"},
        {"C_LEN_NEGATIVE", Table::Collars, 7, "-12", false,
         "Warning, hole C_LEN_NEGATIVE has the length -12.00, not above 0. This hole is SKIPPED.\n"},
        {"C_LEN_HUGE", Table::Collars, 7, "5e6", false,
         "Warning, hole C_LEN_HUGE has the length 5e+06, which is no finite number or is beyond 100 km. This "
         "hole is SKIPPED.\n"},
        // Straight down, no azimuth anywhere: traced with the azimuth 0.
        {"VERTICAL", Table::Collars, 5, "", true,
         "Warning, hole VERTICAL has no azimuth; it is vertical and is traced with the azimuth 0.\n", "", "-90"},
        {"NOT_VERTICAL", Table::Collars, 5, "", false,
         "Warning, hole NOT_VERTICAL has no known azimuth. This hole is SKIPPED.\n", ""},
        {"S_AZ_TEXT", Table::Surveys, 2, "nne", true,
         "Warning in the deviations table at hole S_AZ_TEXT (record {record}, line {line} of surveys.csv) in the field "
         "\"Azimuth\": \"nne\" is not a number. The azimuth is missing.\n"},
        {"S_AZ_RANGE", Table::Surveys, 2, "1e60", true,
         "Warning in the deviations table at hole S_AZ_RANGE (record {record}, line {line} of surveys.csv) in the "
         "field "
         "\"Azimuth\": \"1e60\" is beyond the range of the numbers read (-1e51 to 1e51). The azimuth is missing.\n"},
        {"S_AZ_BLANK", Table::Surveys, 2, "", true, ""},
        {"S_DIP_TEXT", Table::Surveys, 3, "steep", true,
         "Error in the deviations table at hole S_DIP_TEXT (record {record}, line {line} of surveys.csv) in the field "
         "\"Dip\": "
         "\"steep\" is not a number.\n"},
        // Refused at the trace: told with the record and line read at first.
        {"S_DIP_RANGE", Table::Surveys, 3, "-1e60", true,
         "Error in the deviations table at hole S_DIP_RANGE (record {record}, line {line} of surveys.csv) in the "
         "field \"Dip\": "
         "\"-1e60\" is beyond the range of the numbers read (-1e51 to 1e51).\n"},
        {"S_DIP_BLANK", Table::Surveys, 3, "", true,
         "Warning, hole S_DIP_BLANK has no dip at the depth 15.00 (record {record}, line {line} of surveys.csv). This "
         "deviation is SKIPPED.\n"},
        {"S_DEPTH_TEXT", Table::Surveys, 4, "deep", true,
         "Error in the deviations table at hole S_DEPTH_TEXT (record {record}, line {line} of surveys.csv) in the "
         "field "
         "\"Depth\": \"deep\" is not a number.\n"},
        {"S_DEPTH_NEGATIVE", Table::Surveys, 4, "-10", true,
         "Warning, hole S_DEPTH_NEGATIVE has a deviation at the depth -10.00 (record {record}, line {line} of "
         "surveys.csv), above its collar. This deviation is SKIPPED.\n"},
        {"S_DEPTH_DEEP", Table::Surveys, 4, "40", true,
         "Error in the deviations table at hole S_DEPTH_DEEP (record {record}, line {line} of surveys.csv) Survey "
         "Depth >  Hole Depth.\n"},
        // A blank depth is 0, a survey the trace leaves out.
        {"S_DEPTH_BLANK", Table::Surveys, 4, "", true, ""},
        {"A_FROM_TEXT", Table::Assays, 1, "top", true,
         "Error in the Assays table at hole A_FROM_TEXT (record {record}, line {line} of assays.csv) in the field "
         "\"From\": \"top\" is not a number. "
         "This row is dropped.\n"},
        {"A_FROM_RANGE", Table::Assays, 1, "1e99", true,
         "Error in the Assays table at hole A_FROM_RANGE (record {record}, line {line} of assays.csv) in the field "
         "\"From\": "
         "\"1e99\" is beyond the range of the numbers read (-1e51 to 1e51). This row is dropped.\n"},
        {"A_FROM_BLANK", Table::Assays, 1, "", true,
         "Error in the Assays table at hole A_FROM_BLANK (record {record}, line {line} of assays.csv) in the field "
         "\"From\": it is empty. This row "
         "is dropped.\n"},
        {"A_TO_TEXT", Table::Assays, 2, "end", true, "in the field \"To\": \"end\" is not a number. This row is "
                                                     "dropped.\n"},
        {"A_TO_BLANK", Table::Assays, 2, "", true, "in the field \"To\": it is empty. This row is dropped.\n"},
        {"A_FROM_AFTER_TO", Table::Assays, 1, "15", true,
         "Warning in hole \"A_FROM_AFTER_TO\" the assay record 15.00-10.00 (record {record}, line {line} of "
         "assays.csv), \"From\" greater than \"To\". This assay record is SKIPPED.\n"},
        {"A_TO_PAST", Table::Assays, 2, "40", true,
         "Warning in hole \"A_TO_PAST\" the assay record 0.00-40.00 (record {record}, line {line} of assays.csv) "
         "goes past the end of hole (30.00). This assay record is ADJUSTED.\n"},
        {"A_AU_TEXT", Table::Assays, 3, "n/a", true,
         "Warning in the Assays table at hole A_AU_TEXT (record {record}, line {line} of assays.csv) in the field "
         "\"Au\": \"n/a\" is "
         "not a number. The column's default -1 is stored.\n"},
        {"A_AU_RANGE", Table::Assays, 3, "1e999", true,
         "Warning in the Assays table at hole A_AU_RANGE (record {record}, line {line} of assays.csv) in the field "
         "\"Au\": "
         "\"1e999\" is beyond the range of the numbers read (-1e51 to 1e51). The column's default -1 is stored.\n"},
        {"A_AU_BLANK", Table::Assays, 3, "", true, ""},
        {"A_AU_BLANKS", Table::Assays, 3, "  ", true, ""},
        {"A_AU_QUOTED_BLANKS", Table::Assays, 3, "\" \"", true, ""},
        // Rows with fewer fields than the title line: told, left out.
        {"C_CUT", Table::Collars, 7, kCut, false,
         "Error in the Collars table at hole C_CUT (record {record}, line {line} of collars.csv): the row is cut "
         "short, it lacks "
         "fields. This row is dropped.\n"},
        {"S_CUT", Table::Surveys, 4, kCut, true,
         "Error in the Deviations table at hole S_CUT (record {record}, line {line} of surveys.csv): the row is cut "
         "short"},
        {"A_CUT", Table::Assays, 3, kCut, true,
         "Error in the Assays table at hole A_CUT (record {record}, line {line} of assays.csv): the row is cut short"},
        {"GOOD", Table::Collars, 0, "", true, ""},
    };
    return all;
}

std::string csvLine(const Row& row)
{
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
        line += (i ? "," : "") + row[i];
    return line + "\n";
}

std::string replaced(std::string text, const std::string& from, long number)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), std::to_string(number));
}

// The assay value of each hole with an assay in the final table.
std::map<std::string, double> storedAssays(LoaderGeoDatabase& loader)
{
    std::map<std::string, double> values;
    WrapperForTable& assays = loader.finalTable(Table::Assays);
    EXPECT_TRUE(assays.openRecordFile(true));
    assays.readNext(); // the placeholder
    while (const unsigned char* r = assays.readNext())
        values[assays.holeName()] = getDouble(r, 120);
    assays.closeRecordFile();
    return values;
}

struct Import {
    Table table;
    const char* file;
    long count; // the records it is to read
};

// The files imported table by table, then accepted with every hole chosen;
// the final log, "" when there is none.
std::string loadFiles(CsvFiles& files, ScriptedPrompts& prompts, LoaderGeoDatabase& loader,
                      const std::vector<Import>& imports)
{
    loader.setAssaysSchema({"Au"}, {-1}, {0});
    prompts.flatFiles = [&](FlatFileLoad& load) {
        for (const Import& i : imports)
            EXPECT_EQ(files.import(load, i.table, i.file), i.count) << i.file;
        EXPECT_TRUE(load.accept());
    };
    EXPECT_TRUE(loader.loadFromFlatFiles());
    return prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
}

// The Au and Cu of each hole's assays stored, the last of a hole's.
using Grades = std::map<std::string, std::pair<double, double>>;
Grades storedGrades(LoaderGeoDatabase& loader)
{
    Grades grades;
    WrapperForTable& assays = loader.finalTable(Table::Assays);
    EXPECT_TRUE(assays.openRecordFile(true));
    assays.readNext(); // the placeholder
    while (const unsigned char* r = assays.readNext())
        grades[assays.holeName()] = {getDouble(r, 120), getDouble(r, 128)};
    assays.closeRecordFile();
    return grades;
}

// The load's closing summary.
std::string summaryOf(const ScriptedPrompts& prompts)
{
    const auto found = std::find_if(prompts.texts.begin(), prompts.texts.end(),
                                    [](const std::string& t) { return t.rfind("A total of ", 0) == 0; });
    return found == prompts.texts.end() ? std::string() : *found;
}

} // namespace

TEST(DamagedSource, EachDamagedValueIsToldAndItsRowOrHoleLeftOut)
{
    CsvFiles files;
    files.byTitles = true;
    std::string collars = "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n";
    std::string surveys = "State,Hole Name,Azimuth,Dip,Depth\n";
    std::string assays = "Hole Name,From,To,Au\n";
    std::map<std::string, std::string> expected; // hole to its log line
    std::vector<std::string> stored;
    long row = 0;
    for (const Case& c : cases()) {
        Row collar{"", c.hole, std::to_string(1000 + 10 * row), "2000", "300", "45", c.surveyDip, "30"};
        Row survey{"A", c.hole, c.surveyAzimuth, c.surveyDip, "15"};
        Row assay{c.hole, "0", "10", "1.5"};
        Row& damaged = c.table == Table::Collars ? collar : c.table == Table::Surveys ? survey : assay;
        if (c.value == kCut)
            damaged.resize(c.field);
        else if (c.hole != "GOOD")
            damaged[c.field] = c.value;
        collars += csvLine(collar);
        surveys += csvLine(survey);
        assays += csvLine(assay);
        ++row;
        // Every row counts as a record; the title line comes first.
        expected[c.hole] = replaced(replaced(c.logLine, "{record}", row), "{line}", row + 1);
        if (c.stored)
            stored.push_back(c.hole);
    }
    files.write("collars.csv", collars);
    files.write("surveys.csv", surveys);
    files.write("assays.csv", assays);

    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au"}, {-1}, {0});
    loader.setMissingValue(-5);
    prompts.flatFiles = [&](FlatFileLoad& load) {
        EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 34);
        EXPECT_EQ(files.import(load, Table::Surveys, "surveys.csv"), 44);
        EXPECT_EQ(files.import(load, Table::Assays, "assays.csv"), 42);
        EXPECT_TRUE(load.accept());
    };
    ASSERT_TRUE(loader.loadFromFlatFiles());
    ASSERT_EQ(prompts.finalLogs.size(), 1u);
    const std::string& log = prompts.finalLogs[0];
    for (const auto& [hole, line] : expected) {
        SCOPED_TRACE(hole);
        if (line.empty())
            EXPECT_EQ(log.find(hole + " "), std::string::npos) << log;
        else
            EXPECT_NE(log.find(line), std::string::npos) << log;
    }

    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(loader.holeNames(), stored);
    // The assays of rows whose depths were numbers, each value as told.
    const std::map<std::string, double> values = storedAssays(loader);
    for (const std::string& hole : stored) {
        const bool dropped = hole.rfind("A_FROM", 0) == 0 || hole == "A_TO_TEXT" || hole == "A_TO_BLANK" ||
                             hole == "A_CUT";
        EXPECT_EQ(values.count(hole), dropped ? 0u : 1u) << hole;
    }
    // A grade that is no number is stored as a blank is: the column's
    // default, never the missing value, which may read as a grade.
    EXPECT_EQ(values.at("A_AU_TEXT"), -1);
    EXPECT_EQ(values.at("A_AU_RANGE"), -1);
    EXPECT_EQ(values.at("A_AU_BLANK"), -1);
    EXPECT_EQ(values.at("A_AU_BLANKS"), -1);
    EXPECT_EQ(values.at("A_AU_QUOTED_BLANKS"), -1);
    EXPECT_EQ(values.at("GOOD"), 1.5);

    // The vertical hole runs straight down on the azimuth 0.
    const auto verticalRow = std::find_if(cases().begin(), cases().end(),
                                          [](const Case& c) { return c.hole == "VERTICAL"; }) - cases().begin();
    WrapperForTable& stations = loader.finalTable(Table::Surveys);
    ASSERT_TRUE(stations.openRecordFile(true));
    int vertical = 0;
    while (const unsigned char* r = stations.readNext())
        if (stations.holeName() == "VERTICAL") {
            ++vertical;
            EXPECT_EQ(getDouble(r, records::survey::azimuth), 0);
            EXPECT_EQ(getDouble(r, records::survey::x), 1000 + 10 * verticalRow);
        }
    stations.closeRecordFile();
    EXPECT_EQ(vertical, 3);

    // The summary counts what was left out, and why.
    const std::string summary = summaryOf(prompts);
    for (const char* line : {"A total of 30 holes are loaded.\n", "\nLeft out (the log names each):",
                             "\nCollars with a field that is not a number: 10.",
                             "\nCollars with a field beyond the range of the numbers read: 1.", "\nCollars without a "
                                                                                                "hole name: "
                                                                                                "2.", "\nHoles of "
                                                                                                      "length 0 or "
                                                                                                      "less: 2.",
                             "\nHoles whose length is no finite number or is beyond 100 km: 1.",
                             "\nHoles without azimuth that are not vertical: 1.",
                             "\nDeviations left out (deeper than their hole, above their collar, without dip or at no "
                             "finite depth): 3.",
                             "\nDeviations with a dip or depth that is not a number: 2.",
                             "\nDeviations with a dip or depth beyond the range of the numbers read: 1.",
                             "\nDeviations whose azimuth is not a number (kept as missing): 1.",
                             "\nDeviations whose azimuth is beyond the range of the numbers read (kept as missing): 1.",
                             "\nRows of the Assays table with a depth that is not a number: 4.",
                             "\nRows of the Assays table with a depth beyond the range of the numbers read: 1.",
                             "\nValues of the Assays table that are not a number (the column's default stored): 1.",
                             "\nValues of the Assays table beyond the range of the numbers read (the column's default "
                             "stored): 1.",
                             "\nRows of the Collars table cut short: 1.", "\nRows of the Deviations table cut short: "
                                                                          "1.",
                             "\nRows of the Assays table cut short: 1."})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
}

TEST(DamagedSource, AnUnmappedLengthOrStateIsAskedOnce)
{
    CsvFiles files;
    files.byTitles = true;
    files.write("collars.csv", "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
                               ",DH1,100,200,50,45,-60,30\n,DH2,110,200,50,45,-60,30\n");
    files.write("surveys.csv", "State,Hole Name,Azimuth,Dip,Depth\nA,DH1,45,-60,15\n");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au"}, {-1}, {0});
    prompts.flatFiles = [&](FlatFileLoad& load) {
        files.unmapped = {"Length"};
        prompts.answers = {LoaderPrompts::Answer::No};
        EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 0);
        EXPECT_EQ(prompts.texts[prompts.texts.size() - 2],
                  "The column \"Length\" is not mapped: every hole will have length 0. Go on?");
        // Yes reads them; every hole then has length 0 and is left out.
        prompts.answers = {LoaderPrompts::Answer::Yes};
        EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 2);

        files.unmapped = {"State"};
        prompts.answers = {LoaderPrompts::Answer::No};
        EXPECT_EQ(files.import(load, Table::Surveys, "surveys.csv"), 0);
        EXPECT_EQ(prompts.texts[prompts.texts.size() - 2],
                  "The column \"State\" is not mapped: every deviation will be inactive. Go on?");
        const std::size_t asked = prompts.texts.size();
        files.unmapped.clear();
        EXPECT_EQ(files.import(load, Table::Surveys, "surveys.csv"), 1);
        EXPECT_EQ(prompts.texts.size(), asked + 1); // the count alone, no question

        EXPECT_FALSE(load.accept());
        EXPECT_EQ(prompts.texts.back(), "The selected file don't contains a drill hole.");
    };
    // Nothing was accepted: the dialog ends as a cancel does, and the log is still shown.
    EXPECT_FALSE(loader.loadFromFlatFiles());
    EXPECT_EQ(loader.getNbHoles(), 0);
    ASSERT_EQ(prompts.finalLogs.size(), 1u);
    EXPECT_NE(prompts.finalLogs[0].find("Warning, hole DH1 has the length 0.00, not above 0."), std::string::npos);
}

// A row's line is the file's, as an editor counts it: a title line, and a
// text whose quote its line does not close (told on its own line, the line
// after it read as a row of its own), do not shift it.
TEST(DamagedSource, ARowIsToldByTheLineItBeginsOn)
{
    CsvFiles files;
    files.byTitles = true;
    files.write("collars.csv", "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
                               ",DH1,100,200,50,0,-90,30\n");
    files.write("lithologies.csv", "Hole Name,From,To,Level,Summary\n"
                                   "DH1,0,10,1,\"sandstone,\ngrey\"\n"
                                   "DH1,10,top,2,shale\n");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    const std::string log = loadFiles(files, prompts, loader,
                                      {{Table::Collars, "collars.csv", 1}, {Table::Lithologies, "lithologies.csv", 0}});
    EXPECT_EQ(log, "Error in the Lithology table at hole DH1 (record 1, line 2 of lithologies.csv): field 5 opens a "
                   "quote that its line "
                   "does not close (\"sandstone,): read on, it would take in line 3 as its text. This row is "
                   "dropped.\n"
                   "Error in the Lithology table at hole GREY (record 2, line 3 of lithologies.csv): the row is cut "
                   "short, it lacks "
                   "fields. This row is dropped.\n"
                   "Error in the Lithology table at hole DH1 (record 3, line 4 of lithologies.csv) in the field "
                   "\"To\": \"top\" is not "
                   "a number. This row is dropped.\n");
}

// A blank line ends a delimited table, as it always has; what it leaves
// unread is told with the file and the line. Blank lines that only end the
// file leave nothing unread and are not told.
TEST(DamagedSource, ABlankLineThatEndsATableIsTold)
{
    CsvFiles files;
    files.byTitles = true;
    files.write("collars.csv", "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
                               ",DH1,100,200,50,0,-90,30\n,DH2,110,200,50,0,-90,30\n\n\n");
    files.write("assays.csv", "Hole Name,From,To,Au\n"
                              "DH1,0,5,1\nDH1,5,10,2\nDH2,0,5,3\n"
                              "\n"
                              "DH2,5,10,4\nDH2,10,15,5\n\nDH2,15,20,6\nDH2,20,25,7\n\n\n");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    EXPECT_EQ(loadFiles(files, prompts, loader, {{Table::Collars, "collars.csv", 2}, {Table::Assays, "assays.csv", 3}}),
              "Warning, the Assays table ends at the blank line 5 of assays.csv: the 4 lines after it were not "
              "read.\n");
    const std::string summary = summaryOf(prompts);
    EXPECT_NE(summary.find("3 assays are loaded."), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nLines of the Assays table not read after the blank line 5 of assays.csv: 4."),
              std::string::npos)
        << summary;
}

// Read in column order, without a title line, a row is cut short when a
// field it is asked for is not there; a row ending with the delimiter has
// its last field, blank.
TEST(DamagedSource, ARowCutShortIsToldInColumnOrderToo)
{
    CsvFiles files;
    files.write("collars.csv", ",DH1,100,200,50,45,-60,30\n,DH2,110,200,50,45,-60\n,DH3,120,200,50,45,-60,30\n");
    files.write("surveys.csv", "A,DH1,45,-60,15\nA,DH1,45,-60\nA,DH3,45,-60,\n");
    files.write("assays.csv", "DH1,0,10,1.5\nDH1,10\nDH3,0,10,\n");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    const std::string log = loadFiles(
        files, prompts, loader,
        {{Table::Collars, "collars.csv", 2}, {Table::Surveys, "surveys.csv", 2}, {Table::Assays, "assays.csv", 2}});
    for (const char* line :
         {"Error in the Collars table at hole DH2 (record 2, line 2 of collars.csv): the row is cut short, it lacks "
          "fields.",
          "Error in the Deviations table at hole DH1 (record 2, line 2 of surveys.csv): the row is cut short, it "
          "lacks fields.",
          "Error in the Assays table at hole DH1 (record 2, line 2 of assays.csv): the row is cut short, it lacks "
          "fields."})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(loader.holeNames(), (std::vector<std::string>{"DH1", "DH3"}));
    EXPECT_EQ(loader.getNbAssays(), 1 + 2);
}

// Surveys and intervals of a hole that has no collar are told a hole at a
// time, with where the first of them was read, and counted; those of a hole
// the user did not choose are not.
TEST(DamagedSource, RecordsOfAHoleWithoutACollarAreTold)
{
    CsvFiles files;
    files.byTitles = true;
    files.write("collars.csv", "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
                               ",DH1,100,200,50,0,-90,30\n,DH2,110,200,50,0,-90,30\n");
    files.write("surveys.csv", "State,Hole Name,Azimuth,Dip,Depth\n"
                               "A,DH1,0,-90,15\nA,DH9,0,-90,10\nA,DH2,0,-90,15\nA,DH9,0,-90,5\nA,AA,0,-90,5\n");
    files.write("assays.csv", "Hole Name,From,To,Au\n"
                              "DH1,0,10,1\nDH2,0,10,2\nDH8,0,5,3\nDH1,10,20,4\n");
    files.write("lithologies.csv", "Hole Name,From,To,Level,Summary\n"
                                   "DH1,0,10,1,sand\nZZ,0,10,1,clay\nZZ,10,20,2,clay\n");
    ScriptedPrompts prompts;
    prompts.choose = [](const std::vector<std::string>&) { return std::vector<std::string>{"DH1"}; };
    LoaderGeoDatabase loader;
    const std::string log = loadFiles(files, prompts, loader,
                                      {{Table::Collars, "collars.csv", 2},
                                       {Table::Surveys, "surveys.csv", 5},
                                       {Table::Assays, "assays.csv", 4},
                                       {Table::Lithologies, "lithologies.csv", 3}});
    EXPECT_EQ(log, "Warning, hole AA has no collar: its record of the Deviations table is SKIPPED (record 5, line 6 "
                   "of surveys.csv).\n"
                   "Warning, hole DH9 has no collar: its 2 records of the Deviations table are SKIPPED (the first "
                   "at record 2, line 3 of surveys.csv).\n"
                   "Warning, hole DH8 has no collar: its record of the Assays table is SKIPPED (record 3, line 4 of "
                   "assays.csv).\n"
                   "Warning, hole ZZ has no collar: its 2 records of the Lithology table are SKIPPED (the first at "
                   "record 2, line 3 of lithologies.csv).\n");
    EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"DH1"});
    EXPECT_EQ(loader.getNbAssays(), 1 + 2);
    const std::string summary = summaryOf(prompts);
    for (const char* line : {"\nRecords of the Deviations table whose hole has no collar: 3.",
                             "\nRecords of the Assays table whose hole has no collar: 1.",
                             "\nRecords of the Lithology table whose hole has no collar: 2."})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
}

// A lithology level is a 32-bit integer: one beyond that range is told as
// such with its record and line, the missing value stored and the value
// counted under its own reason, and a text that is no one whole number
// ("1e+" is not 1, "2.5" not 2, "0    1" not 0, "1.5D+02" not 1) as not a
// whole number; never stored as 0 or as a cut value. A whole level written
// with a dot ("5.", "12.000") is that level. The same in a delimited file,
// by its titles or in column order, and in a fixed-width one.
TEST(DamagedSource, ALevelThatIsNotOneWholeNumberIsToldInEveryFileKind)
{
    const struct {
        const char* level;
        int32_t stored;     // -5: the missing value
        const char* why;    // the log's reason, "" when stored as read
    } rows[] = {
        {"3000000000", -5, "\"3000000000\" is beyond the range of the whole numbers read (-2147483648 to 2147483647)"},
        {"1e+10", -5, "\"1e+10\" is beyond the range of the whole numbers read (-2147483648 to 2147483647)"},
        {"-2147483649", -5, "\"-2147483649\" is beyond the range of the whole numbers read (-2147483648 to "
                            "2147483647)"},
        {"99999999999999999999", -5,
         "\"99999999999999999999\" is beyond the range of the whole numbers read (-2147483648 to 2147483647)"},
        {"abc", -5, "\"abc\" is not a whole number"},
        {"1e+", -5, "\"1e+\" is not a whole number"},
        {"2.5", -5, "\"2.5\" is not a whole number"},
        {".5", -5, "\".5\" is not a whole number"},
        {"0001.5", -5, "\"0001.5\" is not a whole number"},
        {"0    1", -5, "\"0    1\" is not a whole number"},
        {"1.5D+02", -5, "\"1.5D+02\" is not a whole number"},
        {"2147483647", 2147483647, ""},
        {"-2147483648", -2147483647 - 1, ""},
        {"1e+03", 1000, ""},
        {"5.", 5, ""},
        {"12.000", 12, ""},
        {"1.2e+01", 12, ""},
    };
    std::string lithologies;
    for (std::size_t r = 0; r < std::size(rows); ++r)
        lithologies += "DH1," + std::to_string(r) + "," + std::to_string(r + 1) + "," + rows[r].level + ",sand\n";
    const std::string collars = ",DH1,100,200,50,0,-90,30\n";
    enum Kind { ByTitles, InOrder, FixedWidth };
    for (const Kind kind : {ByTitles, InOrder, FixedWidth}) {
        SCOPED_TRACE(kind == ByTitles ? "by titles" : kind == InOrder ? "in order" : "fixed-width");
        CsvFiles files;
        files.byTitles = kind == ByTitles;
        const std::string titles = kind == ByTitles ? "Hole Name,From,To,Level,Summary\n" : "";
        files.write("collars.csv",
                    (kind == ByTitles ? "Zone,Hole "
                                        "Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n" : "") + collars);
        const char* name = kind == FixedWidth ? "lithologies.dat" : "lithologies.csv";
        if (kind == FixedWidth)
            files.writeFixedWidth(name, lithologies);
        else
            files.write(name, titles + lithologies);
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        loader.setMissingValue(-5);
        const std::string log =
            loadFiles(files, prompts, loader,
                      {{Table::Collars, "collars.csv", 1}, {Table::Lithologies, name, static_cast<long>(std::size(rows))}});
        long told = 0;
        for (std::size_t r = 0; r < std::size(rows); ++r) {
            if (!*rows[r].why)
                continue;
            ++told;
            const std::string line = "Warning in the Lithology table at hole DH1 (record " + std::to_string(r + 1) +
                                     ", line " + std::to_string(r + (kind == ByTitles ? 2 : 1)) + " of " +
                                     name + ") in the field \"Level\": " + rows[r].why + ". The missing value is "
                                                                                         "stored.\n";
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), told) << log;
        const std::string summary = summaryOf(prompts);
        for (const char* line :
             {"\nValues of the Lithology table beyond the range of the numbers read (the missing value stored): 4.",
              "\nValues of the Lithology table that are not a whole number (the missing value stored): 7."})
            EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;

        // The levels stored, in the file's order.
        std::vector<int32_t> levels, expected;
        for (const auto& row : rows)
            expected.push_back(row.stored);
        WrapperForTable& table = loader.finalTable(Table::Lithologies);
        ASSERT_TRUE(table.openRecordFile(true));
        table.readNext(); // the placeholder
        while (const unsigned char* r = table.readNext())
            levels.push_back(getInt32(r, 372));
        table.closeRecordFile();
        EXPECT_EQ(levels, expected);
    }
}

// A fixed-width column that holds two numbers (an Easting whose digits are
// grouped by blanks, a grade "1.5 2.5") or a Fortran exponent (a dip of
// "-8.5D+01") is told as not a number, its collar left out or its grade the
// column's default, never read as its leading part (an Easting of 2, a dip
// of -8.5).
TEST(DamagedSource, AFixedWidthFieldHoldingTwoNumbersIsTold)
{
    CsvFiles files;
    files.writeFixedWidth("collars.dat", ",DH1,100,200,50,0,-90,30\n"
                                         ",DH2,2 296 021.09,200,50,0,-90,30\n"
                                         ",DH3,120,200,50,0,-8.5D+01,30\n");
    files.writeFixedWidth("assays.dat", "DH1,0,10,1.5 2.5\n");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    const std::string log = loadFiles(files, prompts, loader,
                                      {{Table::Collars, "collars.dat", 1}, {Table::Assays, "assays.dat", 1}});
    for (const char* line :
         {"Error in the collars table at hole DH2 (record 2, line 2 of collars.dat) in the field \"Easting\": \"2 296 "
          "021.09\" is not "
          "a number.\n",
          "Error in the collars table at hole DH3 (record 3, line 3 of collars.dat) in the field \"Dip\": "
          "\"-8.5D+01\" is not a "
          "number.\n",
          "Warning in the Assays table at hole DH1 (record 1, line 1 of assays.dat) in the field \"Au\": \"1.5 2.5\" "
          "is not a "
          "number. The column's default -1 is stored.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(loader.holeNames(), std::vector<std::string>{"DH1"});
    EXPECT_EQ(storedAssays(loader), (std::map<std::string, double>{{"DH1", -1}}));
}

// The last row of a file cut inside it, a fixed-width line that ends inside
// its number columns (a grade of 1.25 cut to 1.2, or the grades lost to the
// column defaults) or a delimited one inside a quoted field, is told with
// its record and line, dropped and counted as a row cut short, as a row
// that lacks fields is; the same line whole, only without its line end, is
// stored, also where it stops short as the file's other lines do (left-
// aligned grades whose blanks an editor trimmed, a last column described
// wider than the lines). Collars, deviations and intervals alike, in every
// line dialect.
TEST(DamagedSource, ALastRowCutInsideItIsToldAndDropped)
{
    const char* const kNames[3] = {"collars", "surveys", "assays"};
    const std::string kTitles[3] = {"Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n",
                                    "State,Hole Name,Azimuth,Dip,Depth\n", "Hole Name,From,To,Au,Cu\n"};
    const std::string kRows[3] = {",DH1,100,200,50,0,-90,30\n,DH2,110,200,50,0,-90,30\n",
                                  "A,DH1,0,-90,15\nA,DH2,0,-90,15\n", "DH1,0,10,1.5,0.3\nDH2,0,10,2,1.25\n"};
    // Fixed-width: padded, or each line's trailing blanks trimmed, or the
    // last column described 10 wider than the lines.
    enum Form { Fixed, FixedTrimmed, FixedWider, QuotedByTitles, QuotedInOrder };
    const struct {
        const char* what;
        Form form;
        int table;          // the file cut: 0 collars, 1 surveys, 2 assays
        std::size_t dropped; // characters taken from its end
        const char* told;    // "" when every row is stored
    } cases[] = {
        // Ten-wide columns: the last grade from column 41 to 49.
        {"fixed-width, cut inside the last grade", Fixed, 2, 8,
         "Error in the Assays table at hole DH2 (record 2, line 2 of assays.dat): the row is cut short. Line 2 of "
         "assays.dat ends "
         "after column 43, before column 49 where its fields end: the file is cut short. This row is dropped.\n"},
        {"fixed-width, cut before the grades", Fixed, 2, 29,
         "Error in the Assays table at hole DH2 (record 2, line 2 of assays.dat): the row is cut short. Line 2 of "
         "assays.dat ends "
         "after column 22, before column 49 where its fields end: the file is cut short. This row is dropped.\n"},
        {"fixed-width, whole without its last line end", Fixed, 2, 1, ""},
        {"fixed-width, a collar cut inside its length", Fixed, 0, 10,
         "Error in the Collars table at hole DH2 (record 2, line 2 of collars.dat): the row is cut short. Line 2 of "
         "collars.dat ends "
         "after column 71, before column 79 where its fields end: the file is cut short. This row is dropped.\n"},
        {"quoted, by titles, cut inside the last grade", QuotedByTitles, 2, 3,
         "Error in the Assays table at hole DH2 (record 2, line 3 of assays.csv): the row is cut short. Line 3 of "
         "assays.csv ends "
         "inside a quoted field: the file is cut short. This row is dropped.\n"},
        {"quoted, in order, cut inside the last grade", QuotedInOrder, 2, 3,
         "Error in the Assays table at hole DH2 (record 2, line 2 of assays.csv): the row is cut short. Line 2 of "
         "assays.csv ends "
         "inside a quoted field: the file is cut short. This row is dropped.\n"},
        {"quoted, by titles, a deviation cut inside its depth", QuotedByTitles, 1, 3,
         "Error in the Deviations table at hole DH2 (record 2, line 3 of surveys.csv): the row is cut short. Line 3 "
         "of surveys.csv "
         "ends inside a quoted field: the file is cut short. This row is dropped.\n"},
        {"quoted, by titles, whole without its last line end", QuotedByTitles, 2, 1, ""},
        {"fixed-width, trimmed, whole without its last line end", FixedTrimmed, 2, 1, ""},
        {"fixed-width, the last column described wider, whole without its last line end", FixedWider, 2, 1, ""},
        {"fixed-width, trimmed, cut before the last grade", FixedTrimmed, 2, 14,
         "Error in the Assays table at hole DH2 (record 2, line 2 of assays.dat): the row is cut short. Line 2 of "
         "assays.dat ends "
         "after column 31, before column 49 where its fields end: the file is cut short. This row is dropped.\n"},
        // The other line padded to column 50: the last one, shorter, is cut.
        {"fixed-width, the last column described wider, the last grade cut", FixedWider, 2, 8,
         "Error in the Assays table at hole DH2 (record 2, line 2 of assays.dat): the row is cut short. Line 2 of "
         "assays.dat ends "
         "after column 43, before column 59 where its fields end: the file is cut short. This row is dropped.\n"},
    };
    const char* const kSummary[3] = {"\nRows of the Collars table cut short: 1.",
                                     "\nRows of the Deviations table cut short: 1.",
                                     "\nRows of the Assays table cut short: 1."};
    for (const auto& c : cases)
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialect.name);
            CsvFiles files;
            files.byTitles = c.form == QuotedByTitles;
            std::string names[3];
            for (int t = 0; t < 3; ++t) {
                const std::string text = (files.byTitles ? kTitles[t] : "") + kRows[t];
                const bool fixed = c.form == Fixed || c.form == FixedTrimmed || c.form == FixedWider;
                names[t] = std::string(kNames[t]) + (fixed && t == c.table ? ".dat" : ".csv");
                if (t != c.table) {
                    files.write(names[t], quarrix_test::inDialect(text, dialect));
                    continue;
                }
                std::string written;
                if (fixed) {
                    files.writeFixedWidth(names[t], text, std::vector<long>(8, 9));
                    written = bindora_test::fileText(files.folder.path() / names[t]);
                    if (c.form == FixedTrimmed) {
                        std::string trimmed;
                        std::size_t from = 0;
                        for (std::size_t end; (end = written.find('\n', from)) != std::string::npos; from = end + 1) {
                            const std::string line = written.substr(from, end - from);
                            trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
                        }
                        written = trimmed;
                    } else if (c.form == FixedWider) {
                        files.columns[names[t]].second[4] += 10; // the last column read, Cu
                    }
                } else {
                    // Every field quoted.
                    for (const char ch : text)
                        written += ch == ','    ? std::string("\",\"")
                                   : ch == '\n' ? std::string("\"\n\"")
                                                : std::string(1, ch);
                    written = "\"" + written.substr(0, written.size() - 1); // no quote opens after the last line
                }
                // Cut as an LF file, then written in the dialect.
                files.write(names[t], quarrix_test::inDialect(written.substr(0, written.size() - c.dropped), dialect));
            }
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            loader.setAssaysSchema({"Au", "Cu"}, {-99, -1}, {0, 1});
            const bool cut = *c.told != '\0';
            prompts.flatFiles = [&](FlatFileLoad& load) {
                const Table tables[3] = {Table::Collars, Table::Surveys, Table::Assays};
                for (int t = 0; t < 3; ++t)
                    EXPECT_EQ(files.import(load, tables[t], names[t]), cut && t == c.table ? 1 : 2) << names[t];
                EXPECT_TRUE(load.accept());
            };
            ASSERT_TRUE(loader.loadFromFlatFiles());
            const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
            const std::string summary = summaryOf(prompts);
            if (!cut) {
                EXPECT_EQ(log, "");
                EXPECT_EQ(summary.find("cut short"), std::string::npos) << summary;
            } else {
                EXPECT_EQ(log.rfind(c.told, 0), 0u) << log; // the first line of the log
                EXPECT_NE(summary.find(kSummary[c.table]), std::string::npos) << summary;
            }
            // The grades stored, never a cut one or the column defaults.
            Grades expected{{"DH1", {1.5, 0.3}}};
            if (!cut || c.table == 1)
                expected["DH2"] = {2, 1.25};
            EXPECT_EQ(storedGrades(loader), expected);
            EXPECT_EQ(loader.holeNames(), cut && c.table == 0 ? std::vector<std::string>{"DH1"}
                                                              : (std::vector<std::string>{"DH1", "DH2"}));
        }
}

// A row with text beyond its titles (read in column order without titles:
// beyond the fields read) is told with its record, line and field, dropped
// and counted, as the other damaged rows are: an assay row's Cu of 1,25
// would have put 1 in Cu and 25 beyond it. Collars, deviations and
// intervals alike, in every line dialect; an empty field after the last
// title holds nothing, and the other rows are stored.
TEST(DamagedSource, ARowWiderThanItsTitlesIsToldAndDropped)
{
    const char* const kNames[3] = {"collars.csv", "surveys.csv", "assays.csv"};
    const std::string kTitles[3] = {"Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n",
                                    "State,Hole Name,Azimuth,Dip,Depth\n", "Hole Name,From,To,Au,Cu\n"};
    const std::string kRows[3] = {",DH1,100,200,50,0,-90,30\n,DH2,110,200,50,0,-90,30\n,DH3,120,200,50,0,-90,30,5\n",
                                  "A,DH1,0,-90,15\nA,DH2,0,-90,15\nA,DH2,0,-90,20,1\n",
                                  "DH1,0,10,1.5,0.3,\nDH2,0,10,2,1,25\n"};
    for (const bool byTitles : {true, false})
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(byTitles ? "by titles, " : "in column order, ") + dialect.name);
            CsvFiles files;
            files.byTitles = byTitles;
            for (int t = 0; t < 3; ++t)
                files.write(kNames[t], quarrix_test::inDialect((byTitles ? kTitles[t] : "") + kRows[t], dialect));
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            loader.setAssaysSchema({"Au", "Cu"}, {-99, -1}, {0, 1});
            prompts.flatFiles = [&](FlatFileLoad& load) {
                EXPECT_EQ(files.import(load, Table::Collars, kNames[0]), 2);
                EXPECT_EQ(files.import(load, Table::Surveys, kNames[1]), 2);
                EXPECT_EQ(files.import(load, Table::Assays, kNames[2]), 1);
                EXPECT_TRUE(load.accept());
            };
            ASSERT_TRUE(loader.loadFromFlatFiles());
            const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
            const int title = byTitles ? 1 : 0;
            const auto room = [byTitles](int fields) {
                return byTitles ? "its " + std::to_string(fields) + " titles"
                                : "the " + std::to_string(fields) + " read from each row";
            };
            for (const std::string& line :
                 {"Error in the Collars table at hole DH3 (record 3, line " + std::to_string(3 + title) + " of " +
                      kNames[0] + "): the row holds more fields than " + room(8) + ": field 9 holds \"5\". This row "
                                                                                   "is dropped.\n",
                  "Error in the Deviations table at hole DH2 (record 3, line " + std::to_string(3 + title) + " of " +
                      kNames[1] + "): the row holds more fields than " + room(5) + ": field 6 holds \"1\". This row "
                                                                                   "is dropped.\n",
                  "Error in the Assays table at hole DH2 (record 2, line " + std::to_string(2 + title) + " of " +
                      kNames[2] + "): the row holds more fields than " + room(5) + ": field 6 holds \"25\". This row "
                                                                                   "is dropped.\n"})
                EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
            const std::string summary = summaryOf(prompts);
            const std::string counted = byTitles ? " table with more fields than their titles: 1."
                                                 : " table with more fields than are read from each row: 1.";
            for (const char* table : {"Collars", "Deviations", "Assays"})
                EXPECT_NE(summary.find("\nRows of the " + std::string(table) + counted), std::string::npos)
                    << table << "\n" << summary;
            EXPECT_EQ(storedGrades(loader), (Grades{{"DH1", {1.5, 0.3}}}));
            EXPECT_EQ(loader.holeNames(), (std::vector<std::string>{"DH1", "DH2"}));
        }
}

// A row whose field goes on after its closing quote is told with its
// record, line and field, dropped and counted on its own: a lithology row
// whose Level lost its closing quote ("2,"SCHIST") was told as cut short,
// one field fewer than its titles, and counted so; a collar's Easting with
// text after its quote was told as no number. Collars, deviations,
// assays and lithologies, fully quoted or not, by titles or in column
// order, in every line dialect; blanks after a closing quote are none, and
// the other rows are stored.
TEST(DamagedSource, ARowWithTextAfterAClosingQuoteIsToldAndCountedOnItsOwn)
{
    const char* const kNames[4] = {"collars.csv", "surveys.csv", "assays.csv", "lithology.csv"};
    const std::string kTitles[4] = {"Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n",
                                    "\"State\",\"Hole Name\",\"Azimuth\",\"Dip\",\"Depth\"\n",
                                    "Hole Name,From,To,Au,Cu\n",
                                    "\"Hole Name\",\"From\",\"To\",\"Level\",\"Summary\"\n"};
    const std::string kRows[4] = {
        ",DH1,100,200,50,0,-90,30\n,DH2,\"110\" ,200,50,0,-90,30\n,DH3,\"120\"x,200,50,0,-90,30\n",
        "\"A\",\"DH1\",\"0\",\"-90\",\"15\"\n\"A\",\"DH2,\"0\",\"-90\",\"20\"\n",
        "DH1,0,10,1.5,0.3\nDH2,0,10,\"2\"1,1\n",
        "\"DH1\",\"0\",\"30\",\"1\",\"GRANITE\"\n\"DH2\",\"0\",\"30\",\"2,\"SCHIST\"\n"};
    const struct {
        const char* table;
        int line; // after the titles
        int record;
        const char* hole;
        int field;
        const char* text;
    } told[] = {
        {"Collars", 3, 3, "DH3", 3, "\"120\"x"},
        {"Deviations", 2, 2, "DH2,0\"", 2, "\"DH2,\"0\""},
        {"Assays", 2, 2, "DH2", 4, "\"2\"1"},
        {"Lithology", 2, 2, "DH2", 4, "\"2,\"SCHIST\""},
    };
    for (const bool byTitles : {true, false})
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(byTitles ? "by titles, " : "in column order, ") + dialect.name);
            CsvFiles files;
            files.byTitles = byTitles;
            for (int t = 0; t < 4; ++t)
                files.write(kNames[t], quarrix_test::inDialect((byTitles ? kTitles[t] : "") + kRows[t], dialect));
            ScriptedPrompts prompts;
            LoaderGeoDatabase loader;
            loader.setAssaysSchema({"Au", "Cu"}, {-99, -1}, {0, 1});
            prompts.flatFiles = [&](FlatFileLoad& load) {
                EXPECT_EQ(files.import(load, Table::Collars, kNames[0]), 2);
                EXPECT_EQ(files.import(load, Table::Surveys, kNames[1]), 1);
                EXPECT_EQ(files.import(load, Table::Assays, kNames[2]), 1);
                EXPECT_EQ(files.import(load, Table::Lithologies, kNames[3]), 1);
                EXPECT_TRUE(load.accept());
            };
            ASSERT_TRUE(loader.loadFromFlatFiles());
            const std::string log = prompts.finalLogs.empty() ? std::string() : prompts.finalLogs[0];
            const std::string summary = summaryOf(prompts);
            for (const auto& t : told) {
                const std::string line = "Error in the " + std::string(t.table) + " table at hole " + t.hole
                    + " (record " + std::to_string(t.record) + ", line " + std::to_string(t.line + (byTitles ? 1 : 0))
                    + " of " + kNames[&t - told] + "): field " + std::to_string(t.field) + " holds text after its "
                                                                                           "closing quote (" + t.text
                    + "). This row is dropped.\n";
                EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
                EXPECT_NE(summary.find("\nRows of the " + std::string(t.table)
                                       + " table with text after a closing quote: 1."),
                          std::string::npos)
                    << t.table << "\n" << summary;
            }
            for (const char* wrong : {"cut short", "is not a number", "lacks fields"})
                EXPECT_EQ(log.find(wrong), std::string::npos) << wrong << "\n" << log;
            EXPECT_EQ(storedGrades(loader), (Grades{{"DH1", {1.5, 0.3}}}));
            EXPECT_EQ(loader.holeNames(), (std::vector<std::string>{"DH1", "DH2"}));
        }
}
