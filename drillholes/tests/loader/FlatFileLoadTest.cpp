// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/FlatFileLoad.h"

#include "drillholes/HoleTableView.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/DrillHoleRecords.h"
#include "drillholes/RecordBytes.h"
#include "flatfile/DialogImportExcel.h"
#include "flatfile/ExcelFileWriter.h"
#include "platform/tables/TableFile.h"
#include "CsvSources.h"
#include "DelimitedExport.h"
#include "FileSizeLimit.h"
#include "RecordingPrompts.h"
#include "ScriptedDialogs.h"
#include "TableFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace bindora;
using bindora_test::exportTo;
using bindora_test::fileText;
using bindora_test::RowsReader;
using bindora_test::withSchema;
using bindora_test::ScratchFolder;
using bindora_test::ScriptedPrompts;
using tabulix_test::ScriptedDialogs;
using Table = LoaderGeoDatabase::Table;

using bindora_test::CsvFiles;

TEST(FlatFileLoad, TablesLoadedTwice)
{
    CsvFiles files;
    files.write("collars.csv", ",DH1,100,200,50,0,-90,20\n,DH2,110,200,50,0,-90,20\n");
    files.write("surveys.csv", "A,DH1,0,-90,10\nA,DH2,0,-90,10\n");
    files.write("assays.csv", "DH1,5,10,1.5\nDH2,5,10,2.5\n");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    bool closed = false;
    prompts.flatFiles = [&](FlatFileLoad& load) {
        EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 2);
        EXPECT_EQ(prompts.texts.back(), "2 collars loaded.");
        EXPECT_EQ(files.import(load, Table::Surveys, "surveys.csv"), 2);
        EXPECT_EQ(files.import(load, Table::Surveys, "surveys.csv"), 2);
        EXPECT_EQ(prompts.texts.back(), "2 deviations loaded.");
        EXPECT_EQ(files.import(load, Table::Assays, "assays.csv"), 2);
        EXPECT_EQ(files.import(load, Table::Assays, "assays.csv"), 2);
        files.next.clear(); // the user cancels the file dialog
        EXPECT_EQ(load.importTable(Table::Structures), 0);
        EXPECT_EQ(prompts.texts.back(), "0 structures loaded.");
        closed = load.accept();
        EXPECT_EQ(load.count(Table::Collars), 2);
    };
    ASSERT_TRUE(loader.loadFromFlatFiles());
    EXPECT_TRUE(closed);
    EXPECT_EQ(loader.getNbHoles(), 2);
    // Collar, one survey (its twin ignored) and the end of each hole.
    EXPECT_EQ(loader.getNbSurveys(), 1 + 2 * 3);
    // Every assay twice.
    EXPECT_EQ(loader.getNbAssays(), 1 + 4);
    EXPECT_FALSE(prompts.progressShown);
    // The load's scratch tables are gone.
    for (const auto& entry : std::filesystem::directory_iterator(loader.folder()))
        EXPECT_EQ(entry.path().filename().string().find("Unsorted"), std::string::npos);
}

TEST(FlatFileLoad, CancelReturnsFalseAndShowsTheLog)
{
    CsvFiles files;
    files.write("collars.csv", "," + std::string(40, 'H') + ",100,200,50,0,-90,20\n");
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    prompts.flatFiles = [&](FlatFileLoad& load) { files.import(load, Table::Collars, "collars.csv"); };
    EXPECT_FALSE(loader.loadFromFlatFiles());
    EXPECT_EQ(loader.getNbHoles(), 0);
    ASSERT_EQ(prompts.finalLogs.size(), 1u);
    EXPECT_NE(prompts.finalLogs[0].find("was cut"), std::string::npos) << prompts.finalLogs[0];

    LoaderGeoDatabase none;
    EXPECT_FALSE(none.loadFromFlatFiles());
    EXPECT_EQ(prompts.texts.back(), "You must define assay variables before.");
}

TEST(FlatFileLoad, CancelledChoiceAsksForCollarsAgain)
{
    CsvFiles files;
    files.write("collars.csv", ",DH1,100,200,50,0,-90,20\n");
    ScriptedPrompts prompts;
    prompts.choose = [](const std::vector<std::string>&) { return std::vector<std::string>{}; };
    LoaderGeoDatabase loader;
    withSchema(loader);
    prompts.flatFiles = [&](FlatFileLoad& load) {
        EXPECT_FALSE(load.accept());
        EXPECT_EQ(prompts.texts.back(), "You must load collars to import drill holle.");
        files.import(load, Table::Collars, "collars.csv");
        EXPECT_FALSE(load.accept()); // the choice is cancelled
        EXPECT_EQ(load.count(Table::Collars), 0);
        EXPECT_EQ(load.count(Table::Surveys), 0);
        EXPECT_EQ(prompts.offered.size(), 1u);
        EXPECT_FALSE(load.accept());
        EXPECT_EQ(prompts.texts.back(), "You must load collars to import drill holle.");
    };
    EXPECT_FALSE(loader.loadFromFlatFiles());
    EXPECT_EQ(loader.getNbHoles(), 0);
}

namespace {
// An export's file dialog answered with a fixed-width file at path, and its
// column selector confirmed as it opens; written takes the columns it gave.
void exportFixedWidth(CsvFiles& files, const std::filesystem::path& path,
                      std::vector<DialogColumnsSelector::Column>& written)
{
    files.dialogs.save = [path](CFileExportDialog& d) {
        d.OnTypeChange(0, "");
        d.chosenPath = path.string();
        return true;
    };
    files.dialogs.selector = [&written](DialogColumnsSelector& d) {
        std::string warning;
        const bool ok = d.onOk(warning);
        written = d.columns();
        return ok;
    };
}

// DH1 without assays, DH2 with two.
void loadTwoHoles(LoaderGeoDatabase& loader)
{
    withSchema(loader);
    RowsReader collars({{"", "DH1", "100", "200", "50", "0", "-90", "20"},
                        {"", "DH2", "110", "200", "50", "0", "-90", "20"}});
    RowsReader surveys({});
    RowsReader assays({{"DH2", "0", "5", "1.5"}, {"DH2", "5", "10", "2.25"}});
    ASSERT_TRUE(loader.loadFromReaders({&collars, &surveys, &assays, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr}));
}
} // namespace

TEST(HoleTableView, ChosenHolesRowsInTheViewer)
{
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loadTwoHoles(loader);
    prompts.texts.clear();

    loader.viewExportHoleData({"DH1", "DH2"}, HoleTableView::Assays, false);
    ASSERT_EQ(prompts.tables.size(), 1u);
    EXPECT_EQ(prompts.tables[0], "Assays (5)\n"
                                 "DH2|0.000000|5.000000|110.000000|200.000000|50.000000|110.000000|200.000000|"
                                 "45.000000|1.500000\n"
                                 "DH2|5.000000|10.000000|110.000000|200.000000|45.000000|110.000000|200.000000|"
                                 "40.000000|2.250000\n");

    loader.viewExportHoleData({"dh1"}, HoleTableView::Collars, false);
    ASSERT_EQ(prompts.tables.size(), 2u);
    EXPECT_EQ(prompts.tables[1], "Collars (5)\ndh1|0.000000|-90.000000|20.000000|100.000000|200.000000|50.000000\n");

    struct Case {
        std::vector<std::string> names;
        int kind;
        std::string message;
    };
    const Case cases[] = {{{"DH1"}, HoleTableView::Assays, "No data for this hole(s) in \"Assays\"."},
                          {{"DH1", "DH2"}, HoleTableView::Rqds, "No data for this hole(s) in \"Rqd's\"."},
                          {{"DH9"}, HoleTableView::Collars, "No data for this hole(s) in \"Collars\"."},
                          {{}, HoleTableView::Assays, "No hole specified."}};
    for (const Case& c : cases) {
        loader.viewExportHoleData(c.names, c.kind, false);
        EXPECT_EQ(prompts.texts.back(), c.message);
    }
    EXPECT_EQ(prompts.tables.size(), 2u);
}

TEST(HoleTableView, TheDialogGetsTheHolesInFileOrder)
{
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loader.userViewHoles();
    EXPECT_EQ(prompts.texts.back(), "No hole to display.");
    loader.userExportHoles();
    EXPECT_EQ(prompts.texts.back(), "No hole to export.");

    loadTwoHoles(loader);
    std::vector<std::string> names;
    bool exporting = false;
    prompts.views = [&](HoleTableView& view) {
        names = view.names();
        exporting = view.exporting();
        if (!exporting)
            view.show({"DH2"}, HoleTableView::Deviations);
    };
    loader.userExportHoles();
    EXPECT_EQ(names, (std::vector<std::string>{"DH1", "DH2"}));
    EXPECT_TRUE(exporting);
    loader.userViewHoles();
    EXPECT_FALSE(exporting);
    ASSERT_EQ(prompts.tables.size(), 1u);
    EXPECT_EQ(prompts.tables[0].rfind("Deviations (5)\nDH2|0.000000|-90.000000|0.000000|", 0), 0u);
}

TEST(HoleTableView, ChosenHolesExportedToADelimitedFile)
{
    ScratchFolder folder;
    ScriptedDialogs dialogs;
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loadTwoHoles(loader);
    const auto path = folder.path() / "assays.csv";
    exportTo(dialogs, path.string());
    loader.viewExportHoleData({"DH1", "DH2"}, HoleTableView::Assays, true);
    EXPECT_EQ(fileText(path),
              "Hole Name,From,To,Start Easting (X),Start Northing (Y),Start Elevation (Z),End Easting (X),"
              "End Northing (Y),End Elevation (Z),Au\n"
              "DH2,0.00,5.00,110.00,200.00,50.00,110.00,200.00,45.00,1.50\n"
              "DH2,5.00,10.00,110.00,200.00,45.00,110.00,200.00,40.00,2.25\n");

    // A failed write keeps the file there before (one hole's rows would fit
    // in 188 bytes).
    const std::string before = fileText(path);
    {
        quarrix_test::FileSizeLimit limit(100);
        loader.viewExportHoleData({"DH2"}, HoleTableView::Assays, true);
    }
    EXPECT_EQ(fileText(path), before);

    // No rows: nothing asked, nothing written.
    const auto none = folder.path() / "none.csv";
    exportTo(dialogs, none.string());
    loader.viewExportHoleData({"DH1"}, HoleTableView::Assays, true);
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(prompts.texts.back(), "No data for this hole(s) in \"Assays\".");

    // The six types are offered; Access and .xls fail at once with Tabulix's
    // message, nothing written.
    tabulix_test::RecordingPrompts tabulix;
    for (const auto& [position, name] : {std::pair{2, "holes.mdb"}, std::pair{4, "holes.xls"}}) {
        const auto target = folder.path() / name;
        dialogs.save = [&, position = position](CFileExportDialog& d) {
            EXPECT_EQ(d.filters().size(), 6u);
            d.OnTypeChange(position, "");
            d.chosenPath = target.string();
            return true;
        };
        loader.viewExportHoleData({"DH2"}, HoleTableView::Assays, true);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    ASSERT_EQ(tabulix.errors.size(), 2u);
    EXPECT_NE(tabulix.errors[0].find("(Access databases can only be read on Linux)"), std::string::npos);
    EXPECT_NE(tabulix.errors[1].find("can only be read on Linux"), std::string::npos);
}

// Holes named with "Ã", "É" and "ñ", their collars exported in fixed
// columns (names padded and cut by characters: the first fills its column
// of 10), import back through the fixed-width import over the columns
// written as the same holes with the same collars.
TEST(HoleTableView, AccentedHolesExportedInFixedColumnsImportBack)
{
    CsvFiles files;
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    RowsReader collars({{"", "S\xC3\x83O-1-\xC3\x89tag", "414095.85", "9000", "1590", "45", "-65", "250.5"},
                        {"", "Pe\xC3\xB1" "asco", "414120.5", "9010", "1602.5", "0", "-90", "180"}});
    RowsReader surveys({});
    RowsReader assays({});
    ASSERT_TRUE(loader.loadFromReaders({&collars, &surveys, &assays, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr}));
    const std::vector<std::string> holes = loader.holeNames();
    ASSERT_EQ(holes.size(), 2u);

    const auto path = files.folder.path() / "collars.dat";
    std::vector<DialogColumnsSelector::Column> written;
    exportFixedWidth(files, path, written);
    loader.viewExportHoleData(holes, HoleTableView::Collars, true);
    const std::string text = fileText(path);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0].name, "Hole Name");
    EXPECT_EQ(written[0].width, 10);
    ASSERT_NE(text.find(holes[0]), std::string::npos) << text;

    // The import's columns where the export wrote them.
    const std::pair<const char*, const char*> names[] = {
        {"Zone", ""},           {"Hole Name", "Hole Name"}, {"Easting", "Easting (X)"}, {"Northing", "Northing (Y)"},
        {"Elevation", "Elevation (Z)"}, {"Azimuth", "Azimuth"}, {"Dip", "Dip"},          {"Length", "Length"}};
    std::vector<long> starts, widths;
    for (const auto& [column, field] : names) {
        starts.push_back(1);
        widths.push_back(0);
        for (const DialogColumnsSelector::Column& c : written)
            if (c.name == field) {
                starts.back() = c.start;
                widths.back() = c.width;
            }
    }
    files.columns["collars.dat"] = {starts, widths};
    LoaderGeoDatabase back;
    withSchema(back);
    prompts.flatFiles = [&](FlatFileLoad& load) {
        EXPECT_EQ(files.import(load, Table::Collars, "collars.dat"), 2);
        EXPECT_TRUE(load.accept());
    };
    ASSERT_TRUE(back.loadFromFlatFiles());
    EXPECT_EQ(back.holeNames(), holes);
    prompts.tables.clear();
    loader.viewExportHoleData(holes, HoleTableView::Collars, false);
    back.viewExportHoleData(holes, HoleTableView::Collars, false);
    ASSERT_EQ(prompts.tables.size(), 2u);
    EXPECT_EQ(prompts.tables[1], prompts.tables[0]);
    EXPECT_NE(prompts.tables[0].find("|414095.850000|9000.000000|1590.000000"), std::string::npos)
        << prompts.tables[0];
}

// Hole names longer than the 10 characters the column selector gives them
// as it opens are cut in a fixed-width export, as before, and for every
// drill-hole table the cut is told once the file is written, with the rows
// that held one and the first, as the composite and block exports tell it:
// DDH-2019-00123-A and DDH-2019-00123-B are both written DDH-2019-0. An
// export whose texts all fit tells nothing.
TEST(HoleTableView, TextsCutInAFixedWidthExportAreToldForEveryTable)
{
    CsvFiles files;
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    const std::string a = "DDH-2019-00123-A", b = "DDH-2019-00123-B";
    RowsReader collars({{"", a, "100", "200", "50", "0", "-90", "40"}, {"", b, "110", "200", "50", "0", "-90", "40"}});
    RowsReader surveys({{"A", a, "0", "-90", "20"}, {"A", b, "0", "-90", "20"}});
    RowsReader assays({{a, "0", "10", "1.5"}, {b, "0", "10", "2.5"}});
    RowsReader lithologies({{a, "0", "10", "1", "QZ"}, {b, "0", "10", "2", "QZ"}});
    RowsReader rqds({{a, "0", "10", "80"}, {b, "0", "10", "90"}});
    RowsReader geochems({{a, "0", "10", "S1"}, {b, "0", "10", "S2"}});
    RowsReader alterations({{a, "0", "10", "SER"}, {b, "0", "10", "SER"}});
    RowsReader mineralizations({{a, "0", "10", "PY"}, {b, "0", "10", "PY"}});
    RowsReader structures({{a, "5", "30", "JT"}, {b, "5", "30", "JT"}});
    ASSERT_TRUE(loader.loadFromReaders({&collars, &surveys, &assays, &lithologies, &rqds, &geochems, &alterations,
                                        &mineralizations, &structures}));
    const auto path = files.folder.path() / "table.dat";
    files.dialogs.save = [&path](CFileExportDialog& d) {
        d.OnTypeChange(0, "");
        d.chosenPath = path.string();
        return true;
    };
    files.dialogs.selector = [](DialogColumnsSelector& d) {
        std::string warning;
        return d.onOk(warning);
    };
    for (int kind = HoleTableView::Deviations; kind <= HoleTableView::Collars; ++kind) {
        SCOPED_TRACE("table kind " + std::to_string(kind));
        prompts.texts.clear();
        loader.viewExportHoleData({a, b}, kind, true);
        const std::string text = fileText(path);
        const auto rows = std::count(text.begin(), text.end(), '\n');
        ASSERT_GE(rows, 2);
        EXPECT_EQ(text.substr(0, 11), "DDH-2019-0 ");
        EXPECT_EQ(prompts.texts, std::vector<std::string>{"Texts of " + std::to_string(rows) +
                                                           " rows were cut to their columns: the first, \"" + a +
                                                           "\" of field \"Hole Name\" at row 1, was written "
                                                           "\"DDH-2019-0\"."});
    }

    LoaderGeoDatabase fitting;
    loadTwoHoles(fitting);
    prompts.texts.clear();
    fitting.viewExportHoleData({"DH1", "DH2"}, HoleTableView::Collars, true);
    EXPECT_EQ(fileText(path).substr(0, 11), "DH1        ");
    EXPECT_TRUE(prompts.texts.empty()) << prompts.texts[0];
}

// The Deviations table says of each station "Measured" or "Interpolated": in
// a fixed-width export with the columns as the selector opens them, those
// words are written whole and nothing is told cut.
TEST(HoleTableView, TheDeviationsOwnWordsFitTheirColumnAsTheSelectorOpens)
{
    CsvFiles files;
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    RowsReader collars({{"", "DH1", "100", "200", "50", "0", "-90", "40"},
                        {"", "DH2", "110", "200", "50", "0", "-90", "40"}});
    RowsReader surveys({{"A", "DH1", "0", "-90", "20"}, {"A", "DH2", "0", "-80", "20"}});
    RowsReader assays({});
    ASSERT_TRUE(loader.loadFromReaders({&collars, &surveys, &assays, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr}));
    const auto path = files.folder.path() / "deviations.dat";
    std::vector<DialogColumnsSelector::Column> written;
    exportFixedWidth(files, path, written);
    prompts.texts.clear();
    loader.viewExportHoleData({"DH1", "DH2"}, HoleTableView::Deviations, true);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().name, "Interpolated");
    EXPECT_GE(written.back().width, 12);
    const std::string text = fileText(path);
    EXPECT_NE(text.find("Measured"), std::string::npos) << text;
    EXPECT_NE(text.find("Interpolated"), std::string::npos) << text;
    EXPECT_TRUE(prompts.texts.empty()) << prompts.texts[0];
}

// A deviation at a depth its hole already held is left out, the first of
// the depth kept, and told once in the log with its count and the first
// (its hole, depth and line), and counted in the summary.
TEST(FlatFileLoad, ADeviationAtADepthItsHoleHeldIsToldAndTheFirstKept)
{
    const struct {
        const char* what;
        std::string surveys;
        std::string told;
        long count;
    } cases[] = {
        {"one", "A,DH1,0,-90,10\nA,DH1,90,-60,10\nA,DH2,0,-90,10\n",
         "Warning, a deviation of hole DH1 at the depth 10.00 (record 2, line 2 of surveys.csv), a depth its hole "
         "already held, is IGNORED: the first deviation of that depth is kept.\n",
         1},
        {"two holes, the second's first", "A,DH2,0,-90,10\nA,DH1,0,-90,10\nA,DH2,0,-80,10\nA,DH1,90,-60,10\n",
         "Warning, 2 deviations at a depth their hole already held are IGNORED, the first deviation of each depth "
         "kept: the first, of hole DH1 at the depth 10.00 (record 4, line 4 of surveys.csv).\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        files.write("collars.csv", ",DH1,100,200,50,0,-90,20\n,DH2,110,200,50,0,-90,20\n");
        files.write("surveys.csv", c.surveys);
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        withSchema(loader);
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 2);
            files.import(load, Table::Surveys, "surveys.csv");
            EXPECT_TRUE(load.accept());
        };
        ASSERT_TRUE(loader.loadFromFlatFiles());
        ASSERT_EQ(prompts.finalLogs.size(), 1u);
        EXPECT_EQ(prompts.finalLogs[0], c.told);
        EXPECT_NE(prompts.summary().find("\nDeviations at a depth their hole already held: " +
                                         std::to_string(c.count) + "."),
                  std::string::npos)
            << prompts.summary();
        // Each hole keeps its first station at 10: straight down.
        prompts.tables.clear();
        loader.viewExportHoleData({"DH1", "DH2"}, HoleTableView::Deviations, false);
        ASSERT_EQ(prompts.tables.size(), 1u);
        for (const char* hole : {"DH1", "DH2"})
            EXPECT_NE(prompts.tables[0].find(std::string(hole) + "|0.000000|-90.000000|10.000000|"), std::string::npos)
                << prompts.tables[0];
    }
}

// A text that holds a quote, the delimiter and a quote at its end, in every
// text of the drill-hole tables (the hole name, the lithology summary, the
// sample number, the alteration and mineralization summaries, the structure
// type), exported to a delimited file and imported from it by its titles,
// reads back the same: the export doubles its quotes inside the quotes that
// enclose it, and the import kept them doubled (QUARTZ 2"" VEIN for
// QUARTZ 2" VEIN), doubling them again on every round trip. A second round
// trip writes the same bytes.
TEST(HoleTableView, TextsWithQuotesExportedToADelimitedFileImportBackTheSame)
{
    const std::string hole = "DH 2\" A, \"B\"";
    const std::string text = "QUARTZ 2\" VEIN, \"GREY\"";
    const std::string sample = "S-2\", \"A\"";
    using Kind = HoleTableView::Kind;
    const struct {
        Kind kind;
        Table table;
        const char* file;
        std::size_t offset, width; // the text in the stored record
        const std::string& text;
    } tables[] = {
        {Kind::Lithologies, Table::Lithologies, "lithology.csv", 116, 256, text},
        {Kind::Geochems, Table::Geochems, "geochem.csv", 112, 32, sample},
        {Kind::Alterations, Table::Alterations, "alteration.csv", 112, 264, text},
        {Kind::Mineralizations, Table::Mineralizations, "mineralization.csv", 112, 264, text},
        {Kind::Structures, Table::Structures, "structure.csv", 88, 264, text},
    };
    // Each stored record's hole and text.
    const auto stored = [](LoaderGeoDatabase& loader, Table table, std::size_t offset, std::size_t width) {
        std::vector<std::pair<std::string, std::string>> texts;
        WrapperForTable& final = loader.finalTable(table);
        EXPECT_TRUE(final.openRecordFile(true));
        final.readNext(); // the placeholder
        while (const unsigned char* r = final.readNext())
            texts.emplace_back(final.holeName(), getText(r, offset, width));
        final.closeRecordFile();
        return texts;
    };
    // The tables exported from the loader into the folder; their bytes.
    const auto exportAll = [&tables](LoaderGeoDatabase& loader, CsvFiles& files, const std::string& name) {
        std::vector<std::string> bytes;
        exportTo(files.dialogs, (files.folder.path() / "collars.csv").string());
        loader.viewExportHoleData({name}, Kind::Collars, true);
        bytes.push_back(fileText(files.folder.path() / "collars.csv"));
        for (const auto& t : tables) {
            exportTo(files.dialogs, (files.folder.path() / t.file).string());
            loader.viewExportHoleData({name}, t.kind, true);
            bytes.push_back(fileText(files.folder.path() / t.file));
        }
        return bytes;
    };
    // The exported files imported by their titles.
    const auto importAll = [&tables](LoaderGeoDatabase& loader, CsvFiles& files, ScriptedPrompts& prompts) {
        files.byTitles = true;
        files.unmapped = {"Zone"};
        files.titles = {{"Easting", "Easting (X)"}, {"Northing", "Northing (Y)"}, {"Elevation", "Elevation (Z)"},
                        {"Angle", "Core Angle"}};
        withSchema(loader);
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 1);
            for (const auto& t : tables)
                EXPECT_EQ(files.import(load, t.table, t.file), 1) << t.file;
            EXPECT_TRUE(load.accept());
        };
        return loader.loadFromFlatFiles();
    };

    CsvFiles files;
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    RowsReader collars({{"", hole, "100", "200", "50", "0", "-90", "40"}});
    RowsReader surveys({});
    RowsReader assays({});
    RowsReader lithologies({{hole, "0", "10", "1", text}});
    RowsReader geochems({{hole, "0", "10", sample}});
    RowsReader alterations({{hole, "0", "10", text}});
    RowsReader mineralizations({{hole, "0", "10", text}});
    RowsReader structures({{hole, "5", "30", text}});
    ASSERT_TRUE(loader.loadFromReaders({&collars, &surveys, &assays, &lithologies, nullptr, &geochems, &alterations,
                                        &mineralizations, &structures}));
    ASSERT_EQ(loader.holeNames(), std::vector<std::string>{hole});
    const std::vector<std::string> first = exportAll(loader, files, hole);
    // The lithology row: the quotes doubled inside the quotes that enclose the text.
    EXPECT_EQ(first[1].substr(first[1].find('\n') + 1, 59),
              "\"DH 2\"\" A, \"\"B\"\"\",1,0.00,10.00,\"QUARTZ 2\"\" VEIN, \"\"GREY\"\"\",")
        << first[1];

    LoaderGeoDatabase back;
    ASSERT_TRUE(importAll(back, files, prompts));
    EXPECT_EQ(back.holeNames(), std::vector<std::string>{hole});
    for (const auto& t : tables) {
        SCOPED_TRACE(t.file);
        EXPECT_EQ(stored(back, t.table, t.offset, t.width), (std::vector<std::pair<std::string, std::string>>{
                                                                {hole, t.text}}));
    }
    // Exported again, the same bytes.
    CsvFiles again;
    EXPECT_EQ(exportAll(back, again, hole), first);
}

// A text left empty, of blanks or tabs, or quoted empty, as real files hold
// them (a lithology row "DH1,0,5,2,"), is stored as an empty text in every
// text of the drill-hole tables (the lithology summary, the sample number,
// the alteration and mineralization summaries, the structure type): the row
// is kept, nothing is told, and the viewer shows it empty.
TEST(FlatFileLoad, EmptyAndBlankTextsAreStoredEmpty)
{
    using Kind = HoleTableView::Kind;
    const char* const kBlanks[] = {"", "   ", "\t", "\"\"", "\" \""};
    const struct {
        Kind kind;
        Table table;
        const char* file;
        const char* before; // the fields before the text, after the hole's name
        std::size_t offset, width;
        int column; // the text's column in the viewer
    } tables[] = {
        {Kind::Lithologies, Table::Lithologies, "lithology.csv", ",{from},{to},2,", 116, 256, 4},
        {Kind::Geochems, Table::Geochems, "geochem.csv", ",{from},{to},", 112, 32, 3},
        {Kind::Alterations, Table::Alterations, "alteration.csv", ",{from},{to},", 112, 264, 3},
        {Kind::Mineralizations, Table::Mineralizations, "mineralization.csv", ",{from},{to},", 112, 264, 3},
        {Kind::Structures, Table::Structures, "structure.csv", ",{from},30,", 88, 264, 3},
    };
    const auto replaced = [](std::string text, const std::string& from, int value) {
        return text.replace(text.find(from), from.size(), std::to_string(value));
    };
    CsvFiles files;
    files.write("collars.csv", ",DH1,100,200,50,0,-90,40\n");
    for (const auto& t : tables) {
        std::string text;
        int from = 0;
        for (const char* blank : kBlanks) {
            std::string before = replaced(t.before, "{from}", from);
            if (before.find("{to}") != std::string::npos)
                before = replaced(before, "{to}", from + 5);
            text += "DH1" + before + blank + "\n";
            from += 5;
        }
        files.write(t.file, text);
    }
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    withSchema(loader);
    prompts.flatFiles = [&](FlatFileLoad& load) {
        EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 1);
        for (const auto& t : tables)
            EXPECT_EQ(files.import(load, t.table, t.file), 5) << t.file;
        EXPECT_TRUE(load.accept());
    };
    ASSERT_TRUE(loader.loadFromFlatFiles());
    EXPECT_TRUE(prompts.finalLogs.empty()) << prompts.finalLogs[0];
    for (const auto& t : tables) {
        SCOPED_TRACE(t.file);
        std::vector<std::string> texts;
        WrapperForTable& final = loader.finalTable(t.table);
        ASSERT_TRUE(final.openRecordFile(true));
        final.readNext(); // the placeholder
        while (const unsigned char* r = final.readNext()) {
            // The whole field is NULs: nothing of an earlier row stays.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r) + t.offset, t.width), std::string(t.width, '\0'));
            texts.push_back(getText(r, t.offset, t.width));
        }
        final.closeRecordFile();
        EXPECT_EQ(texts, std::vector<std::string>(5, ""));
        prompts.tables.clear();
        loader.viewExportHoleData({"DH1"}, t.kind, false);
        ASSERT_EQ(prompts.tables.size(), 1u);
        std::istringstream rows(prompts.tables[0]);
        std::string row;
        std::getline(rows, row); // the title
        int shown = 0;
        for (; std::getline(rows, row); ++shown) {
            std::vector<std::string> cells;
            std::string cell;
            for (std::istringstream fields(row + "|"); std::getline(fields, cell, '|');)
                cells.push_back(cell);
            ASSERT_GT(cells.size(), static_cast<std::size_t>(t.column)) << row;
            EXPECT_EQ(cells[static_cast<std::size_t>(t.column)], "") << row;
        }
        EXPECT_EQ(shown, 5);
    }
}

// A collar file whose title line holds a title twice (XCOLLAR): a column
// mapped to the title alone reads the later column, which the log tells once
// with both columns; a column mapped in the import dialog to the first
// XCOLLAR, as the dialog lists it with its column, reads that one, and
// nothing is told.
TEST(FlatFileLoad, ATitleHeldTwiceReadsTheColumnChosen)
{
    const std::string told = "Warning, the title \"XCOLLAR\" is held by columns 3 and 10 of the title line of "
                             "collars.csv, read for the Collars table: column 10 is read. The import dialog lists "
                             "each of them with its column, so that another can be chosen.\n";
    const struct {
        const char* what;
        const char* easting; // the title chosen for "Easting"
        double read;
        std::string log;
    } cases[] = {
        {"the title alone", "XCOLLAR", 9999, told},
        {"the first column chosen", "XCOLLAR (column 3)", 100, ""},
        {"the later column chosen", "XCOLLAR (column 10)", 9999, told},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        files.byTitles = true;
        files.write("collars.csv", "ZONE,BHID,XCOLLAR,YCOLLAR,ZCOLLAR,AZIMUTH,DIP,LENGTH,NOTE,XCOLLAR\n"
                                   ",H1,100,200,50,0,-90,100,,9999\n,H2,100,210,50,0,-90,100,,9999\n");
        files.titles = {{"Zone", "ZONE"},           {"Hole Name", "BHID"}, {"Easting", c.easting},
                        {"Northing", "YCOLLAR"},    {"Elevation", "ZCOLLAR"}, {"Azimuth", "AZIMUTH"},
                        {"Dip", "DIP"},             {"Length", "LENGTH"}};
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        withSchema(loader);
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 2);
            EXPECT_TRUE(load.accept());
        };
        ASSERT_TRUE(loader.loadFromFlatFiles());
        EXPECT_EQ(loader.getLog(), c.log);
        WrapperForTable& collars = loader.finalTable(Table::Collars);
        ASSERT_TRUE(collars.openRecordFile(true));
        int holes = 0;
        while (const unsigned char* r = collars.readNext()) {
            EXPECT_EQ(getDouble(r, records::hole::east), c.read) << collars.holeName();
            ++holes;
        }
        collars.closeRecordFile();
        EXPECT_EQ(holes, 2);
    }
}

// A collar workbook whose first row holds a title twice (XCOLLAR): a column
// named by the title alone reads the first of them, as a workbook always
// read, which the log tells once with both columns and how another is
// named; a column named in the import dialog with its column reads that
// one, and nothing is told.
TEST(FlatFileLoad, ATitleHeldTwiceInAWorkbookReadsTheColumnNamed)
{
    const std::string told = "Warning, the title \"XCOLLAR\" is held by columns 3 and 10 of the table Collars of "
                             "collars.xlsx, read for the Collars table: column 3 is read. Another is read when the "
                             "import dialog names it with its column, as \"XCOLLAR (column 10)\".\n";
    const struct {
        const char* what;
        const char* easting; // the field named for "Easting"
        double read;
        std::string log;
    } cases[] = {
        {"the title alone", "XCOLLAR", 100, told},
        {"the first column named", "XCOLLAR (column 3)", 100, ""},
        {"the later column named", "XCOLLAR (column 10)", 9999, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvFiles files;
        const std::string path = (files.folder.path() / "collars.xlsx").string();
        platform::tables::writeEmptyWorkbook(path);
        {
            const std::string titles[] = {"ZONE", "BHID", "XCOLLAR", "YCOLLAR", "ZCOLLAR",
                                          "AZIMUTH", "DIP", "LENGTH", "NOTE", "XCOLLAR"};
            long types[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
            ExcelFileWriter writer(path, "Collars", titles, types, 10);
            for (const char* hole : {"H1", "H2"}) {
                for (const char* field : {"", hole, "100", "200", "50", "0", "-90", "100", "", "9999"})
                    writer.putString(field);
                writer.writeLine();
            }
            ASSERT_TRUE(writer.finish()) << writer.getError();
        }
        const std::map<std::string, std::string> fields = {
            {"Zone", "ZONE"},        {"Hole Name", "BHID"}, {"Easting", c.easting}, {"Northing", "YCOLLAR"},
            {"Elevation", "ZCOLLAR"}, {"Azimuth", "AZIMUTH"}, {"Dip", "DIP"},        {"Length", "LENGTH"}};
        files.dialogs.open = [&](FileOpenChoice& choice) {
            choice.chosenPath = path;
            choice.typeIndex = 6; // Excel Spreadsheet (*.xlsx)
            return true;
        };
        files.dialogs.excel = [&](DialogImportExcel& d) {
            d.setTableName("Collars");
            d.setSourceKind(0);
            d.setReadMethod(1);
            for (std::size_t i = 0; i < d.names().size(); ++i) {
                d.selectField(static_cast<int>(i));
                const auto field = fields.find(d.names()[i]);
                d.setPeerText(field == fields.end() ? "" : field->second);
            }
            return d.onOk();
        };
        ScriptedPrompts prompts;
        LoaderGeoDatabase loader;
        withSchema(loader);
        prompts.flatFiles = [&](FlatFileLoad& load) {
            EXPECT_EQ(load.importTable(Table::Collars), 2);
            EXPECT_TRUE(load.accept());
        };
        ASSERT_TRUE(loader.loadFromFlatFiles());
        EXPECT_EQ(loader.getLog(), c.log);
        WrapperForTable& collars = loader.finalTable(Table::Collars);
        ASSERT_TRUE(collars.openRecordFile(true));
        int holes = 0;
        while (const unsigned char* r = collars.readNext()) {
            EXPECT_EQ(getDouble(r, records::hole::east), c.read) << collars.holeName();
            ++holes;
        }
        collars.closeRecordFile();
        EXPECT_EQ(holes, 2);
    }
}
