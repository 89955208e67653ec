// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileExport.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include "../RecordingPrompts.h"
#include "../ScriptedDialogs.h"
#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using tabulix_test::readAll;
using tabulix_test::RecordingPrompts;
using tabulix_test::ScriptedDialogs;

namespace {

// Columns A (text), B (long), C (double), each 5 wide, separators 1.
DialogColumnsSelector::Values threeColumns(long fileType)
{
    DialogColumnsSelector::Values v;
    v.title = "Select columns to export";
    v.fileType = fileType;
    v.separators = 1;
    v.tableName = "DATA";
    // Each entry holds name, perm, type, decimals, width and start. The starts follow from the
    // widths: 1, then 1 + 5 + 1 = 7, then 7 + 5 + 1 = 13. A perm is the column's place in the
    // exported list, and -1 keeps it out.
    v.columns = {{"A", 0, 1, 0, 5, 1}, {"B", 1, 2, 0, 5, 7}, {"C", 2, 3, 3, 5, 13}};
    return v;
}

std::vector<std::string> namesOf(const DialogColumnsSelector& d, const std::vector<int>& list)
{
    // The list holds column indexes, not names, so each goes through column(); the result keeps
    // the order of the list.
    std::vector<std::string> out;
    for (int c : list)
        out.push_back(d.column(c).name);
    return out;
}

} // namespace

TEST(ExportStepsTest, theSaveDialogChangesTheExtensionWithTheType)
{
    EXPECT_EQ(FlatFileExport::labelText("blk"),
              "Fixed Length Columns (*.dat;*.blk)|Comma Separated Values (*.csv;*.blk)|Access Database (*.mdb;*.blk)|"
              "Access Database (*.accdb;*.blk)|Excel Spreadsheet (*.xls;*.blk)|Excel Spreadsheet (*.xlsx;*.blk)|");
    CFileExportDialog dialog("Export", FlatFileExport::labelText(""), "", 0);
    EXPECT_EQ(dialog.fileName(), "*.dat");
    EXPECT_EQ(dialog.typeIndex(), 1);
    ASSERT_EQ(dialog.filters().size(), 6u);
    EXPECT_EQ(dialog.filters()[5].second, "*.xlsx");
    // OnTypeChange counts the types from 0 while typeIndex counts from 1, so type 3 here is
    // reported as 4 on the next line.
    EXPECT_EQ(dialog.OnTypeChange(3, "survey.csv"), "survey.accdb");
    EXPECT_EQ(dialog.typeIndex(), 4);
    EXPECT_EQ(dialog.OnTypeChange(5, "survey"), "survey.xlsx");
    EXPECT_EQ(dialog.OnTypeChange(0, ""), "*.dat");
    // The name is cut at its first dot, not its last: "a.b.c" becomes "a.csv".
    EXPECT_EQ(dialog.OnTypeChange(1, "a.b.c"), "a.csv");
    // With an extra extension each type has two patterns, such as "*.dat;*.blk"; the new name
    // takes the first one.
    CFileExportDialog extra("Export", FlatFileExport::labelText("blk"), "", 2);
    EXPECT_EQ(extra.OnTypeChange(0, "x.csv"), "x.dat");
    EXPECT_EQ(extra.typeIndex(), 1);

    // A new description: the name *.dat and the first type, even when cancelled.
    ScriptedDialogs dialogs;
    GeoUserFlatFile file;
    CFileExportDialog* seen = nullptr;
    std::string seenName;
    long seenType = 0;
    // The name and type are copied while the dialog is being shown. The saved pointer is later
    // only compared with null, so the test does not need the dialog to outlive the call.
    dialogs.save = [&](CFileExportDialog& d) {
        seen = &d;
        seenName = d.fileName();
        seenType = d.typeIndex();
        return false;
    };
    EXPECT_FALSE(FlatFileExport::selectFile("Export Blocks File", &file, "blk"));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seenName, "*.dat");
    EXPECT_EQ(seenType, 1);
    EXPECT_EQ(file.getFolder(), "*.dat");
    // The type stays -1 on a cancel although the dialog showed 1; only the folder field has taken
    // the proposed name.
    EXPECT_EQ(file.getFileType(), -1);

    dialogs.save = [](CFileExportDialog& d) {
        // Index 5 counts from 0, so the description gets type 6 below.
        d.OnTypeChange(5, d.fileName());
        d.chosenPath = "/out/blocks.xlsx";
        return true;
    };
    EXPECT_TRUE(FlatFileExport::selectFile("Export Blocks File", &file, "blk"));
    EXPECT_EQ(file.getFileType(), 6);
    EXPECT_EQ(file.getFullPath(), "/out/blocks.xlsx");
}

TEST(ExportStepsTest, movingAFixedWidthColumnRecomputesEveryStart)
{
    DialogColumnsSelector d(threeColumns(1));
    d.onInitDialog();
    EXPECT_TRUE(d.showsPositions());
    EXPECT_FALSE(d.showsTableName());
    EXPECT_EQ(namesOf(d, d.exported()), (std::vector<std::string>{"A", "B", "C"}));
    // Nothing is selected when the dialog opens, so neither the move nor the edits are enabled
    // until selectExported is called.
    EXPECT_FALSE(d.canMoveUp());
    EXPECT_FALSE(d.editsEnabled());
    // selectExported takes a place in the exported list, while column() takes the index the column
    // was given with. The two agree only until the first move.
    d.selectExported(2);
    EXPECT_TRUE(d.canMoveUp());
    EXPECT_FALSE(d.canMoveDown());
    EXPECT_TRUE(d.decimalsEnabled());
    EXPECT_EQ(d.decimalsValue(), 3);
    d.moveUp();
    d.moveUp();
    EXPECT_EQ(namesOf(d, d.exported()), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(d.exportedSelection(), 0);
    // The starts are laid out again in the new order: C at 1, A at 1 + 5 + 1 = 7, B at 7 + 5 + 1 =
    // 13.
    EXPECT_EQ(d.column(2).start, 1);
    EXPECT_EQ(d.column(0).start, 7);
    EXPECT_EQ(d.column(1).start, 13);
    EXPECT_EQ(d.startValue(), 1);

    // A long column has no decimals.
    d.selectExported(2);
    EXPECT_FALSE(d.decimalsEnabled());
    EXPECT_EQ(d.decimalsValue(), 0);
    EXPECT_EQ(d.widthValue(), 5);

    // A new start sorts the list again and keeps the column selected.
    d.setStart(30);
    // B is last and its new start is above the 13 it had, so the order does not change.
    EXPECT_EQ(namesOf(d, d.exported()), (std::vector<std::string>{"C", "A", "B"}));
    d.selectExported(0);
    // C goes from the front to 40, behind A and B, and the selection follows it from place 0 to
    // place 2.
    d.setStart(40);
    EXPECT_EQ(namesOf(d, d.exported()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(d.exportedSelection(), 2);
}

// A refused OK also repairs the list: the column that overlaps is taken off, so a second OK with
// no other change succeeds.
TEST(ExportStepsTest, overlappingStartsAreRefusedAndTheirColumnsGoBack)
{
    auto values = threeColumns(1);
    values.columns[0].width = 10; // A from 1 to 10
    values.columns[1].start = 5;  // B inside A
    // A perm of -1 opens the dialog with C already in the other list.
    values.columns[2].perm = -1;
    DialogColumnsSelector d(values);
    d.onInitDialog();
    EXPECT_EQ(namesOf(d, d.notExported()), (std::vector<std::string>{"C"}));
    std::string warning;
    EXPECT_FALSE(d.onOk(warning));
    EXPECT_EQ(warning, "Invalid positions.");
    EXPECT_EQ(namesOf(d, d.exported()), (std::vector<std::string>{"A"}));
    // B stands ahead of C although C was there first.
    EXPECT_EQ(namesOf(d, d.notExported()), (std::vector<std::string>{"B", "C"}));
    EXPECT_TRUE(d.onOk(warning));
    // The same string is passed again, so this also checks that a successful OK leaves no old
    // warning in it.
    EXPECT_EQ(warning, "");
    EXPECT_EQ(d.columns()[0].perm, 0);
    // The perms are written back from the lists: B came in with 1 and leaves with -1.
    EXPECT_EQ(d.columns()[1].perm, -1);
    EXPECT_EQ(d.columns()[2].perm, -1);

    // Nothing exported: OK does nothing.
    d.selectExported(0);
    d.moveLeft();
    EXPECT_TRUE(d.exported().empty());
    EXPECT_FALSE(d.onOk(warning));
    // The result is false with no text, so a caller must look at the returned value and not take
    // an empty warning for success.
    EXPECT_EQ(warning, "");
}

TEST(ExportStepsTest, theDelimiterAndTableNameEditsFollowTheirRules)
{
    DialogColumnsSelector delimited(threeColumns(2));
    delimited.onInitDialog();
    EXPECT_TRUE(delimited.showsDelimiter());
    EXPECT_TRUE(delimited.showsDecimals());
    EXPECT_FALSE(delimited.showsPositions());
    // threeColumns sets no delimiter, so the comma is the default of the values.
    EXPECT_EQ(delimited.delimiterText(), ",");
    std::string warning;
    // The letters stand for characters that would not show in an edit: t for a tab, S for a blank.
    // Other text, such as the semicolon, stands for itself.
    for (const auto& [text, expected] : {std::pair<const char*, char>{"t", '\t'}, {"S", ' '}, {";", ';'}}) {
        delimited.setDelimiterText(text);
        ASSERT_TRUE(delimited.onOk(warning));
        EXPECT_EQ(delimited.delimiter(), expected) << text;
    }

    DialogColumnsSelector table(threeColumns(6));
    table.onInitDialog();
    EXPECT_TRUE(table.showsTableName());
    EXPECT_FALSE(table.showsDecimals());
    table.setTableNameText("Assays");
    // An empty edit is ignored, so the last name typed stays, and not the "DATA" the dialog opened
    // with.
    table.setTableNameText("");
    EXPECT_EQ(table.tableNameText(), "Assays");
    ASSERT_TRUE(table.onOk(warning));
    EXPECT_EQ(table.tableName(), "Assays");
}

TEST(ExportStepsTest, theConfirmedSelectionBecomesTheFieldsInItsOrder)
{
    ScriptedDialogs dialogs;
    const std::string names[] = {"A", "B", "C"};
    const long types[] = {1, 2, 3};
    const double defaults[] = {0, 0, 0};
    std::unique_ptr<GeoUserFlatFile> file(UserFlatFileFactory(names, types, defaults, 3));
    // This field gives A the length 12 and the start 40, which the selector must show in place of
    // the column's own format.
    file->setFields({{"A", 1, 0, 12, 40}}); // an earlier choice of A's format
    GeoUserFlatFile* pointer = file.get();
    dialogs.selector = [](DialogColumnsSelector& d) {
        EXPECT_EQ(d.title(), "Select columns to export");
        EXPECT_EQ(d.column(0).width, 12);
        EXPECT_EQ(d.column(0).start, 40);
        // Exported list B, A; C back in the other list.
        d.selectExported(2);
        // All three columns open as exported, although only A was a field before, so place 2 is C.
        // Once it is off, place 1 is B, and one move up gives B, A.
        d.moveLeft();
        d.selectExported(1);
        d.moveUp();
        std::string warning;
        return d.onOk(warning);
    };
    ASSERT_TRUE(UserFlatFileExportSelect(&pointer, "/out/x.csv", 2));
    EXPECT_EQ(file->getFileType(), 2);
    // A column's perm is the index of its field: A has 1 and is fields()[1], B has 0 and is
    // fields()[0].
    EXPECT_EQ(file->columns()[0].perm, 1);
    EXPECT_EQ(file->columns()[1].perm, 0);
    EXPECT_EQ(file->columns()[2].perm, -1);
    ASSERT_EQ(file->getFieldCount(), 2);
    EXPECT_EQ(file->fields()[0].name, "B");
    EXPECT_EQ(file->fields()[0].type, 2);
    EXPECT_EQ(file->fields()[1].name, "A");
    EXPECT_EQ(file->fields()[1].length, 12);
    EXPECT_EQ(file->columns()[0].length, 10); // the column keeps its own format

    // With no answer scripted the selection counts as not confirmed, and the two fields of the
    // call before must survive it.
    dialogs.selector = nullptr;
    EXPECT_FALSE(UserFlatFileExportSelect(&pointer, "/out/y.csv", 2));
    EXPECT_EQ(file->getFieldCount(), 2);
}

TEST(ExportStepsTest, viewFormatWritesTheDescriptionItsStyleSheetAndAPage)
{
    RecordingPrompts prompts;
    const std::string names[] = {"Zn", "Hole", "Au"};
    const long types[] = {3, 1, 3};
    const double defaults[] = {0, 0, 0};
    std::unique_ptr<GeoUserFlatFile> file(UserFlatFileFactory(names, types, defaults, 3));
    // The angle brackets are there to show, further down, that the name is escaped in the page.
    file->setFullPath("/out/a<b>.dat");
    // The factory lays the columns out ten wide, at 1, 11 and 21. Moving the first to 30 makes the
    // order by start (Hole, Au, Zn) differ from the order of the columns.
    file->column(0)->position = 30;
    DialogColumnsSelector::Values values = threeColumns(1);
    // The page describes the columns of this file, not the A, B and C of the values.
    values.file = file.get();
    DialogColumnsSelector d(values);
    d.onInitDialog();
    std::string error;
    const std::string page = d.viewFormat(error);
    ASSERT_FALSE(page.empty()) << error;
    ASSERT_EQ(prompts.opened, std::vector<std::string>{page});
    const auto folder = std::filesystem::path(page).parent_path();
    // Other users must have no rights on the folder that holds the page.
    EXPECT_EQ((std::filesystem::status(folder).permissions() & std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    const std::string xml = readAll(folder / "flatfile.xml");
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(xml.rfind("<?xml:stylesheet type=\"text/xsl\" href=\"flatfile.xsl\"?>\n<GeoUserFlatFile>\n", 0), 0u);
    // The XML is tagged text, but the description itself must be in binary mode after the call,
    // since getStream follows the mode.
    EXPECT_EQ(file->getSerialMode(), GEO_SERIAL_BINARY);
    const std::string xsl = readAll(folder / "flatfile.xsl");
    EXPECT_EQ(xsl.rfind("<?xml version='1.0'?>\n<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\">\n"
                        "<xsl:template match=\"/\">\n<html>\n<body>\n<xsl:value-of select=\"GeoUserFlatFile/filename\"/>\n",
                        0),
              0u);
    // The starts are sorted as numbers; as text, 100 would come before 21.
    EXPECT_NE(xsl.find("order-by=\"+number(columnsPosition)\""), std::string::npos);
    const std::string tail = "</table>\n</body>\n</html>\n</xsl:template>\n</xsl:stylesheet>\n";
    // The sizes are unsigned, so the subtraction below would wrap round on a text shorter than the
    // tail.
    ASSERT_GT(xsl.size(), tail.size());
    EXPECT_EQ(xsl.substr(xsl.size() - tail.size()), tail);
    // The date line: day, month and year, then a blank.
    const std::size_t dateLine = xsl.find("filename\"/>\n") + 12;
    EXPECT_EQ(xsl.substr(dateLine + 2, 1) + xsl.substr(dateLine + 5, 1) + xsl.substr(dateLine + 10, 2), "-- \n");
    const std::string html = readAll(page);
    EXPECT_NE(html.find("a&lt;b&gt;.dat"), std::string::npos);
    // One row per column, by start.
    const auto hole = html.find("<td>Hole</td><td>11</td>");
    const auto au = html.find("<td>Au</td><td>21</td>");
    const auto zn = html.find("<td>Zn</td><td>30</td>");
    ASSERT_NE(hole, std::string::npos) << html;
    EXPECT_LT(hole, au);
    EXPECT_LT(au, zn);
}
