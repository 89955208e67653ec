// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CsvFileReader.h"
#include "flatfile/DialogImportCsv.h"
#include "flatfile/FlatFileImport.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include "../RecordingPrompts.h"
#include "../ScriptedDialogs.h"
#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

using tabulix_test::ScriptedDialogs;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

GeoUserFlatFile* blockFile()
{
    const std::string names[] = {"IX (Column)", "Au", "Elevation"};
    const long types[] = {2, 3, 3};
    const double defaults[] = {-999, -999, -999};
    return UserFlatFileFactory(names, types, defaults, 3);
}

// The delimited step of a file with a title line, its columns read by their
// titles.
DialogImportCsv::Values byTitles(const std::string& path, std::vector<std::string> names,
                                 std::vector<std::string> peers, char delimiter = ',')
{
    DialogImportCsv::Values values;
    values.path = path;
    values.names = std::move(names);
    values.peers = std::move(peers);
    values.header = true;
    values.readMethod = 1;
    values.delimiter = delimiter;
    return values;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

} // namespace

// The delimited entry offers ".txt", as a spreadsheet saves tab-delimited
// text (a composite file saved so could not be chosen).
TEST(ImportStepsTest, theFileStepOffersEveryTypeAndTakesTheChosenEntry)
{
    EXPECT_EQ(FlatFileImport::filterText("blk"),
              "Fixed Length Columns (*.dat;*.blk)|*.dat;*.blk|Comma Separated Values (*.csv;*.txt;*.blk)|"
              "*.csv;*.txt;*.blk|"
              "Access Database (*.mdb;*.blk)|*.mdb;*.blk|Access Database (*.accdb;*.blk)|*.accdb;*.blk|"
              "Excel Spreadsheet (*.xls;*.blk)|*.xls;*.blk|Excel Spreadsheet (*.xlsx;*.blk)|*.xlsx;*.blk|");
    TempFolder temp;
    const std::string chosen = temp.file("holes.csv");
    writeAll(chosen, "a,b\n");
    ScriptedDialogs dialogs;
    FileOpenChoice seen;
    std::string answer = chosen;
    dialogs.open = [&](FileOpenChoice& c) {
        seen = c;
        c.chosenPath = answer;
        c.typeIndex = 6; // the sixth entry, whatever the extension
        return true;
    };
    std::unique_ptr<GeoUserFlatFile> file(blockFile());
    file->setFullPath("/data/pit/old.dat");
    file->setFileType(1);
    EXPECT_TRUE(FlatFileImport::selectFile("Import Blocks File", file.get(), ""));
    EXPECT_EQ(seen.title, "Import Blocks File");
    ASSERT_EQ(seen.filters.size(), 6u);
    EXPECT_EQ(seen.filters[3], (std::pair<std::string, std::string>{"Access Database (*.accdb)", "*.accdb"}));
    EXPECT_EQ(seen.initialName, "old.dat");
    EXPECT_EQ(seen.initialFolder, "/data");
    EXPECT_EQ(seen.typeIndex, 1);
    EXPECT_EQ(file->getFileType(), 6);
    EXPECT_EQ(file->getFileName(), "holes.csv");
    EXPECT_EQ(file->getFolder(), chosen);
    EXPECT_EQ(file->getFullPath(), chosen);

    // A file that does not open ends the step without a change.
    answer = temp.file("gone.csv");
    EXPECT_FALSE(FlatFileImport::selectFile("Import", file.get(), ""));
    EXPECT_EQ(file->getFileType(), 6);
    dialogs.open = nullptr;
    EXPECT_FALSE(FlatFileImport::selectFile("Import", file.get(), ""));
}

TEST(ImportStepsTest, thePreviewHasTenLinesAndARulerAsWideAsTheFirstLine)
{
    TempFolder temp;
    const struct {
        std::size_t first;
        std::size_t ruler;
    } widths[] = {{72, 72}, {30, 50}, {300, 100}, {50, 50}};
    for (const auto& w : widths) {
        const std::string path = temp.file("p.dat");
        writeAll(path, std::string(w.first, 'x') + "\r\nsecond\n");
        std::string text;
        ASSERT_TRUE(FlatFileImport::previewText(path, true, text));
        const auto got = lines(text);
        ASSERT_EQ(got.size(), 12u);
        EXPECT_EQ(got[0].size(), w.ruler);
        EXPECT_EQ(got[1], std::string("1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890").substr(0, w.ruler));
        EXPECT_EQ(got[0].substr(0, 20), "         1         2");
        EXPECT_EQ(got[3], "second");
        EXPECT_EQ(got[11], ""); // past the end
    }
    // A read takes at most 511 characters: a longer line goes on in the next.
    const std::string path = temp.file("long.csv");
    writeAll(path, std::string(600, 'y') + "\n");
    std::string text;
    ASSERT_TRUE(FlatFileImport::previewText(path, false, text));
    const auto got = lines(text);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0].size(), 511u);
    EXPECT_EQ(got[1].size(), 89u);
    EXPECT_FALSE(FlatFileImport::previewText(temp.file("none.dat"), true, text));
    // A byte-order mark is no column of the first line: the preview shows
    // the line as the reader counts its columns, under the ruler.
    writeAll(path, "\xEF\xBB\xBF   12  0.525\r\n   13  0.600\r\n");
    ASSERT_TRUE(FlatFileImport::previewText(path, true, text));
    EXPECT_EQ(lines(text)[2], "   12  0.525");
    EXPECT_EQ(lines(text)[3], "   13  0.600");
}

// The preview counts a line as the fixed-width reader counts its columns,
// line by line: a UTF-8 character one, and every byte that is part of none
// (a Latin-1 file's, a stray one in a UTF-8 file, which changes no other
// line), and shows either as UTF-8: the ruler as wide as the first line's
// characters, a read of at most 511 of them.
TEST(ImportStepsTest, thePreviewCountsTheCharactersTheReaderCounts)
{
    TempFolder temp;
    std::string e511, e89, x68(68, 'x');
    for (int i = 0; i < 511; ++i)
        e511 += "\xC3\xA9";
    for (int i = 0; i < 89; ++i)
        e89 += "\xC3\xA9";
    const struct {
        const char* what;
        std::string bytes;
        std::string fourth; // shown
    } cases[] = {
        {"UTF-8", "F\xC3\xA9" "b\xC3\xA9" + x68 + "\n" + e511 + e89 + "\n", ""},
        {"Latin-1", "F\xE9" "b\xE9" + x68 + "\r\n" + std::string(600, '\xE9') + "\r\n", ""},
        {"UTF-8 with a stray byte on another line",
         "F\xC3\xA9" "b\xC3\xA9" + x68 + "\n" + e511 + e89 + "\nx\xA0\n", "x\xC2\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Below the two ruler lines, in UTF-8.
        const std::vector<std::string> shown = {"F\xC3\xA9" "b\xC3\xA9" + x68, e511, e89, c.fourth};
        const std::string path = temp.file("p.dat");
        writeAll(path, c.bytes);
        std::string text;
        ASSERT_TRUE(FlatFileImport::previewText(path, true, text));
        const auto got = lines(text);
        ASSERT_EQ(got.size(), 12u);
        EXPECT_EQ(got[0].size(), 72u);
        for (std::size_t l = 0; l < shown.size(); ++l)
            EXPECT_EQ(got[l + 2], shown[l]) << l;
    }
}

TEST(ImportStepsTest, theFixedWidthDialogTakesASelectionAndNeedsWidths)
{
    TempFolder temp;
    const std::string path = temp.file("blocks.dat");
    writeAll(path, "   12  0.525   101.0\n");
    DialogImportCol dialog(path, {"IX (Column)", "Au", "Elevation"}, {1, 6, 13}, {5, 7, 0});
    dialog.onInitDialog();
    ASSERT_TRUE(dialog.hasPreview());
    EXPECT_EQ(dialog.fieldList().size(), 3u);
    EXPECT_EQ(dialog.selected(), 0);
    EXPECT_EQ(dialog.position(), 1);
    EXPECT_EQ(dialog.width(), 5);

    dialog.selectField(2);
    dialog.leavePreview(10, 18); // the 11th to the 18th character
    dialog.onSelect();
    EXPECT_EQ(dialog.position(), 11);
    EXPECT_EQ(dialog.width(), 8);
    EXPECT_EQ(dialog.positions(), (std::vector<long>{1, 6, 11}));
    dialog.leavePreview(4, 4); // no selection: nothing changes
    dialog.onSelect();
    EXPECT_EQ(dialog.widths(), (std::vector<long>{5, 7, 8}));

    dialog.leaveEdits(13, 0);
    std::string message;
    EXPECT_FALSE(dialog.onOk(message));
    EXPECT_EQ(message, "Elevation must have length > 0");
    dialog.leaveEdits(13, 8);
    EXPECT_TRUE(dialog.onOk(message));

    DialogImportCol unopened(temp.file("absent.dat"), {"Elevation"}, {1}, {0});
    unopened.onInitDialog();
    EXPECT_FALSE(unopened.hasPreview());
    EXPECT_TRUE(unopened.fieldList().empty());
    EXPECT_TRUE(unopened.onOk(message));
}

TEST(ImportStepsTest, theDelimitedDialogFindsTitlesAndMarksUnknownPeers)
{
    TempFolder temp;
    const struct {
        const char* content;
        char delimiter;
        std::vector<std::string> items;
    } cases[] = {
        {"A;B;C\n1;2;3\n", ';', {"Not used", "A", "B", "C"}},
        // Every field of the line is listed, two equal titles side by side
        // too, each named with its column.
        {"A;B;B;C\n", ';', {"Not used", "A", "B (column 2)", "B (column 3)", "C"}},
        {"BHID;XCOLLAR;XCOLLAR;YCOLLAR;LENGTH\nH1;100;100;200;50\n", ';',
         {"Not used", "BHID", "XCOLLAR (column 2)", "XCOLLAR (column 3)", "YCOLLAR", "LENGTH"}},
        {"Hole\tAu\n", '\t', {"Not used", "Hole", "Au"}},
        // A blank title between two tabs is a column of its own; a title
        // line that ends with its delimiter has no title after it.
        {"Hole\t\tAu\tCu\n", '\t', {"Not used", "Hole", "", "Au", "Cu"}},
        {"\tHole\t \tAu\n", '\t', {"Not used", "", "Hole", " ", "Au"}},
        {"Hole  Au\n", ' ', {"Not used", "Hole", "", "Au"}},
        {"Hole;Au;Cu;\n", ';', {"Not used", "Hole", "Au", "Cu"}},
        {"Hole\tAu\tCu\t\n", '\t', {"Not used", "Hole", "Au", "Cu"}},
        // Blank titles at the line's end name columns rows may fill or
        // leave out, and no field to choose.
        {"Hole\tAu\t\t\n", '\t', {"Not used", "Hole", "Au"}},
        {"Hole;Au; \n", ';', {"Not used", "Hole", "Au"}},
        {"\"Hole\";\"Au\";\" \";\"\"\n", ';', {"Not used", "Hole", "Au"}},
        // Each title as the reader matches a name against it: without the
        // blanks and quotes around it, inside its quotes or not.
        {"\" A \";B;\"C\"\n", ';', {"Not used", "A", "B", "C"}},
    };
    for (const auto& c : cases) {
        const std::string path = temp.file("t.csv");
        writeAll(path, c.content);
        DialogImportCsv dialog(byTitles(path, {"Hole", "Au", "Ag"}, {"A", "", "X"}, c.delimiter));
        dialog.onInitDialog();
        EXPECT_EQ(dialog.titleItems(), c.items) << c.content;
        EXPECT_EQ(dialog.delimiterText(), DialogImportCsv::delimiterToText(c.delimiter));
        EXPECT_TRUE(dialog.titleEnabled());
        EXPECT_EQ(dialog.peers()[2], "???"); // names no title of the file
        EXPECT_EQ(dialog.peers()[1], "");    // a column not read stays so
    }

    const std::string path = temp.file("s.csv");
    writeAll(path, "A B\n");
    DialogImportCsv::Values values;
    values.path = path;
    values.names = {"Hole", "Au"};
    values.peers = {"", ""};
    values.header = false;
    values.readMethod = 1;
    DialogImportCsv dialog(values);
    dialog.onInitDialog();
    EXPECT_FALSE(dialog.methodEnabled());
    EXPECT_EQ(dialog.readMethod(), 0);
    EXPECT_TRUE(dialog.titleItems().empty());
    dialog.setDelimiterText("s");
    dialog.setHeader(true);
    EXPECT_EQ(dialog.titleItems(), (std::vector<std::string>{"Not used", "A", "B"}));
    EXPECT_EQ(dialog.titleText(), "Not used");
    dialog.setReadMethod(1);
    dialog.selectField(1);
    dialog.chooseTitle("B");
    dialog.selectField(0);
    dialog.chooseTitle("Not used");
    EXPECT_EQ(dialog.peers(), (std::vector<std::string>{"", "B"}));
    EXPECT_EQ(dialog.delimiter(), ' ');
    dialog.setDelimiterText("t");
    EXPECT_EQ(dialog.delimiter(), '\t');
    dialog.setDelimiterText("");
    EXPECT_EQ(dialog.delimiter(), ','); // an empty edit keeps the delimiter
}

// A title the title line holds in several columns is listed with each
// column, so that a column can read any of them: a peer of the title alone
// (as written before) shows and reads the last, a peer that names another
// column shows it and is no unknown peer, and choosing the last keeps the
// title alone.
TEST(ImportStepsTest, theDelimitedDialogTellsApartTheColumnsOfATitleHeldTwice)
{
    TempFolder temp;
    const std::string path = temp.file("collars.csv");
    writeAll(path, "BHID,XCOLLAR,LENGTH,XCOLLAR\nH1,100,77,9999\n");
    const DialogImportCsv::Values values = byTitles(path, {"Hole Name", "Easting", "Length", "Northing"},
                                                    {"BHID", "XCOLLAR", "LENGTH", "XCOLLAR (column 2)"});
    DialogImportCsv dialog(values);
    dialog.onInitDialog();
    EXPECT_EQ(dialog.titleItems(), (std::vector<std::string>{"Not used", "BHID", "XCOLLAR (column 2)", "LENGTH",
                                                             "XCOLLAR (column 4)"}));
    EXPECT_EQ(dialog.peers(), values.peers);
    dialog.selectField(1);
    EXPECT_EQ(dialog.titleText(), "XCOLLAR (column 4)");
    dialog.selectField(3);
    EXPECT_EQ(dialog.titleText(), "XCOLLAR (column 2)");

    dialog.selectField(1);
    dialog.chooseTitle("XCOLLAR (column 2)");
    dialog.selectField(3);
    dialog.chooseTitle("XCOLLAR (column 4)");
    EXPECT_EQ(dialog.peers(), (std::vector<std::string>{"BHID", "XCOLLAR (column 2)", "LENGTH", "XCOLLAR"}));

    // The peers read the columns they name.
    std::vector<const char*> names;
    for (const std::string& peer : dialog.peers())
        names.push_back(peer.c_str());
    CsvFileReader reader(path.c_str(), ',', names.data(), static_cast<int>(names.size()));
    ASSERT_TRUE(reader.readLine());
    for (const char* field : {"H1", "100", "77", "9999"})
        EXPECT_STREQ(reader.getString(), field);
}

// A tab-delimited file with a blank title, as a spreadsheet saves a sheet
// with an empty title cell: the titles after it, chosen in the dialog, read
// their own columns, not the one to their left, a row's empty cells empty.
TEST(ImportStepsTest, theTitlesAfterABlankTitleReadTheirOwnColumns)
{
    TempFolder temp;
    const std::string path = temp.file("assays.txt");
    writeAll(path, "Hole\t\tAu\tCu\tNote\nDH1\tx\t1.25\t7\tok\nDH2\t\t\t4\t9\n");
    DialogImportCsv dialog(byTitles(path, {"Hole", "Au", "Cu"}, {"", "", ""}, '\t'));
    dialog.onInitDialog();
    EXPECT_EQ(dialog.titleItems(), (std::vector<std::string>{"Not used", "Hole", "", "Au", "Cu", "Note"}));
    const char* chosen[] = {"Hole", "Au", "Cu"};
    for (int i = 0; i < 3; ++i) {
        dialog.selectField(i);
        dialog.chooseTitle(chosen[i]);
    }
    std::vector<const char*> names;
    for (const std::string& peer : dialog.peers())
        names.push_back(peer.c_str());
    CsvFileReader reader(path.c_str(), dialog.delimiter(), names.data(), static_cast<int>(names.size()));
    ASSERT_FALSE(reader.inError()) << reader.getError();
    const struct {
        const char* hole;
        double au, cu;
    } rows[] = {{"DH1", 1.25, 7}, {"DH2", -99, 4}};
    for (const auto& row : rows) {
        ASSERT_TRUE(reader.readLine());
        EXPECT_FALSE(reader.rowCutShort());
        EXPECT_STREQ(reader.getString(), row.hole);
        EXPECT_DOUBLE_EQ(reader.getDouble(-99), row.au);
        EXPECT_DOUBLE_EQ(reader.getDouble(-99), row.cu);
    }
    EXPECT_FALSE(reader.readLine());
}

TEST(ImportStepsTest, confirmedColumnStepsWriteBackOnlyTheirOwnValues)
{
    TempFolder temp;
    ScriptedDialogs dialogs;
    std::unique_ptr<GeoUserFlatFile> file(blockFile());
    GeoUserFlatFile* pointer = file.get();
    const std::vector<long> positions = {file->columns()[0].position, file->columns()[1].position};

    dialogs.access = [](DialogImportAccess& d) {
        EXPECT_EQ(d.tableName(), "DATA");
        EXPECT_EQ(d.selected(), 0);
        EXPECT_EQ(d.peerText(), "IX (Column)");
        EXPECT_FALSE(d.peerEnabled()); // read in order
        d.setTableName("");
        EXPECT_FALSE(d.onOk());
        d.setTableName("Blocks");
        d.setReadMethod(1);
        EXPECT_TRUE(d.peerEnabled());
        d.selectField(1);
        d.setPeerText("AU_PPM");
        return d.onOk();
    };
    ASSERT_TRUE(UserFlatFileImportSelect(&pointer, temp.file("model.mdb"), 3));
    EXPECT_EQ(file->getTableName(), "Blocks");
    EXPECT_EQ(file->getLoadType(), 1);
    EXPECT_EQ(file->columns()[1].peer, "AU_PPM");
    EXPECT_EQ(file->columns()[0].position, positions[0]);
    EXPECT_EQ(file->columns()[1].position, positions[1]);

    dialogs.excel = [](DialogImportExcel& d) {
        EXPECT_EQ(d.peerText(), "IX (Column)");
        d.setSourceKind(2);
        d.setTableName("A1:F19");
        return true;
    };
    ASSERT_TRUE(UserFlatFileImportSelect(&pointer, temp.file("model.xlsx"), 6));
    EXPECT_EQ(file->getTableType(), 2);
    EXPECT_EQ(file->getTableName(), "A1:F19");

    // A delimited file whose delimiter is not known yet.
    const std::string csv = temp.file("model.csv");
    writeAll(csv, "IX;AU;ELEV\n1;0.5;100\n");
    file->setDelimiter('?');
    dialogs.csv = [](DialogImportCsv& d) {
        EXPECT_EQ(d.delimiterText(), ";");
        EXPECT_EQ(d.hint(), "IX (Column);Au;Elevation");
        EXPECT_EQ(d.preview().rfind("IX;AU;ELEV\r\n1;0.5;100\r\n", 0), 0u);
        d.setHeader(true);
        return false;
    };
    EXPECT_FALSE(UserFlatFileImportSelect(&pointer, csv, 2));
    EXPECT_EQ(file->getDelimiter(), ';');
    EXPECT_FALSE(file->getHeader()); // cancelled: nothing of the dialog
    EXPECT_FALSE(UserFlatFileImportSelect(&pointer, temp.file("absent.csv"), 2));
    EXPECT_FALSE(UserFlatFileImportSelect(&pointer, csv, 9));

    dialogs.col = [](DialogImportCol& d) {
        d.selectField(2);
        d.leaveEdits(30, 6);
        std::string message;
        return d.onOk(message);
    };
    writeAll(temp.file("model.dat"), "1 2 3\n");
    ASSERT_TRUE(UserFlatFileImportSelect(&pointer, temp.file("model.dat"), 1));
    EXPECT_EQ(file->columns()[2].position, 30);
    EXPECT_EQ(file->columns()[2].length, 6);
}

// A chosen file that does not open (gone, or a folder) ends the file step,
// and a delimited file the column step, with why: shown as a reader shows a
// file it refuses, and kept with the description for its caller, until the
// next step opens its file or is cancelled. Nothing of the description
// changes.
TEST(ImportStepsTest, aFileThatDoesNotOpenIsRefusedWithWhy)
{
    TempFolder temp;
    const std::string good = temp.file("holes.csv");
    writeAll(good, "a,b\n");
    const std::string folder = temp.file("folder.csv");
    std::filesystem::create_directory(folder);
    const std::string gone = temp.file("gone.csv");
    const struct {
        const char* what;
        std::string path;
        std::string refusal;
    } cases[] = {
        {"a file that is gone", gone, "Unable to open the file " + gone + ": No such file or directory."},
        {"a folder", folder, "Unable to open the file " + folder + ": it is a folder, not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tabulix_test::RecordingPrompts prompts;
        ScriptedDialogs dialogs;
        std::string answer = c.path;
        dialogs.open = [&](FileOpenChoice& choice) {
            choice.chosenPath = answer;
            choice.typeIndex = 2;
            return true;
        };
        std::unique_ptr<GeoUserFlatFile> file(blockFile());
        file->setFullPath(good);
        file->setFileType(1);
        EXPECT_FALSE(FlatFileImport::selectFile("Import", file.get(), ""));
        EXPECT_EQ(prompts.errors, std::vector<std::string>{c.refusal});
        EXPECT_EQ(file->refusedFile(), c.path);
        EXPECT_EQ(file->refusal(), c.refusal);
        EXPECT_EQ(file->getFileType(), 1);
        EXPECT_EQ(file->getFullPath(), good);
        // A cancelled step refuses nothing.
        dialogs.open = nullptr;
        EXPECT_FALSE(FlatFileImport::selectFile("Import", file.get(), ""));
        EXPECT_EQ(file->refusal(), "");
        EXPECT_EQ(prompts.errors.size(), 1u);

        // The column step of a delimited file given by its path.
        GeoUserFlatFile* pointer = file.get();
        EXPECT_FALSE(UserFlatFileImportSelect(&pointer, c.path, 2));
        EXPECT_EQ(prompts.errors, (std::vector<std::string>{c.refusal, c.refusal}));
        EXPECT_EQ(file->refusal(), c.refusal);
    }
}
