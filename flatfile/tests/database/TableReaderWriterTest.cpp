// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/AccessFileReader.h"
#include "flatfile/AccessFileWriter.h"
#include "flatfile/ExcelFileReader.h"
#include "flatfile/ExcelFileWriter.h"
#include "flatfile/GeoUserFlatFile.h"

#include "../NumberCases.h"
#include "../RecordingPrompts.h"
#include "TableFixtures.h"

#include "platform/tables/TableFile.h"
#include "platform/tables/ZipPackage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using table_fixtures::ScratchDir;
namespace fs = std::filesystem;

namespace {

// The template folder of new workbooks, for the life of the object.
class WorkbookTemplates {
public:
    // The path in force is copied before the body replaces it, so the destructor can put it back.
    // The tests declare this object after their ScratchDir, so it is destroyed first and the path
    // stops naming the scratch folder before that object goes.
    explicit WorkbookTemplates(const ScratchDir& dir) : m_saved(FlatFileWriter::templatePath)
    {
        const fs::path folder = dir.file("templates");
        fs::create_directories(folder);
        // A writer that makes a new workbook copies template.xlsx from this folder. Without the
        // file its constructor ends in the error "Unable to make template copy."
        platform::tables::writeEmptyWorkbook(folder / "template.xlsx");
        FlatFileWriter::setTemplatePath(folder.string());
    }
    // The path is static and so shared by the whole test program. A test that expects no template
    // folder would fail if an earlier one left its own behind.
    ~WorkbookTemplates() { FlatFileWriter::setTemplatePath(m_saved); }

private:
    std::string m_saved;
};

fs::path handMadeWorkbook(const ScratchDir& dir)
{
    const auto path = dir.file("hand.xlsx");
    platform::tables::writeZip(path, table_fixtures::handMadeWorkbookParts());
    return path;
}

// Binary mode keeps the bytes exact, which the comparisons before and after a failed write need. A
// file that cannot be opened gives an empty string.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// Type 1 becomes TEXT and 3 becomes DOUBLE, while 2, 9 and 0 become INTEGER; with no types given,
// the fields are TEXT. A closing bracket in the table name is doubled so that it does not end the
// bracketed name: a]b is written [a]]b].
TEST(TableReaderWriterTest, theSchemaStatementNamesEveryFieldWithItsType)
{
    EXPECT_EQ(ADOFileWriter::schemaStatement("T", {"A", "B"}, {1, 3}), "CREATE TABLE [T] ( [A] TEXT,[B] DOUBLE  );");
    EXPECT_EQ(ADOFileWriter::schemaStatement("a]b", {"x", "y", "z"}, {2, 9, 0}),
              "CREATE TABLE [a]]b] ( [x] INTEGER,[y] INTEGER,[z] INTEGER  );");
    EXPECT_EQ(ADOFileWriter::schemaStatement("T", {"A", "B"}, {}), "CREATE TABLE [T] ( [A] TEXT,[B] TEXT  );");
}

TEST(TableReaderWriterTest, aWorkbookReadsInOrderAndByName)
{
    ScratchDir dir("ado-read");
    const std::string path = handMadeWorkbook(dir).string();

    // Without a list of names the fields come in column order. A get takes the next field and
    // moves on, while isDouble and isLong look at that same field and leave it to be read.
    ExcelFileReader all(path, "Assays$");
    ASSERT_FALSE(all.inError()) << all.getError();
    EXPECT_EQ(all.countColumns(), 6);
    ASSERT_TRUE(all.readLine());
    EXPECT_STREQ(all.getString(), "DD-01"); // trimmed
    EXPECT_TRUE(all.isDouble());
    EXPECT_TRUE(all.isLong() == false); // "2.5" holds a dot
    EXPECT_EQ(all.getDouble(-999), 2.5);
    EXPECT_EQ(all.getLong(-999), 7);
    EXPECT_STREQ(all.getString(), "2024-01-01 12:00:00");
    EXPECT_STREQ(all.getString(), "T");
    EXPECT_STREQ(all.getString(), "Line\rTwo");
    ASSERT_TRUE(all.readLine());
    EXPECT_STREQ(all.getString(), "DD-02");
    EXPECT_EQ(all.getDouble(-999), 5.0);
    EXPECT_EQ(all.getDouble(-999), -999.0); // an empty field gives the default
    // lastNumberField describes the latest number read, so it has to be asked before the next get.
    // Here it tells an empty field from a cell that really holds -999.
    EXPECT_EQ(all.lastNumberField(), FlatFileReader::NumberField::Empty);
    EXPECT_EQ(all.getLong(-7), -7);
    EXPECT_STREQ(all.getString(), "F");
    // An error cell has no text: it reads empty, not as the field before it.
    EXPECT_STREQ(all.getString(), "");
    EXPECT_FALSE(all.inError());
    // Running out of rows is a plain false and not an error, which is why inError is checked just
    // before it.
    EXPECT_FALSE(all.readLine());

    // A text read as a number reads as 0, and the reader tells it.
    ExcelFileReader told(path, "Assays$");
    ASSERT_TRUE(told.readLine());
    told.getString();
    EXPECT_EQ(told.getDouble(-999), 2.5);
    EXPECT_EQ(told.lastNumberField(), FlatFileReader::NumberField::Number);
    told.getLong(-999);
    told.getString();
    // The default passed in stands for an empty field only. The field "T" is there but is no
    // number, so this reader gives 0 and not -999, and a caller can tell that from a real 0 only
    // through lastNumberField.
    EXPECT_EQ(told.getDouble(-999), 0.0);
    EXPECT_EQ(told.lastNumberField(), FlatFileReader::NumberField::NotNumber);
    EXPECT_EQ(told.lastNumberText(), "T");

    const std::string names[] = {"Ok", "hole"};
    // The count of 1 limits the lookup to "Ok", so the error names that field. A named field that
    // is not found already fails the constructor, before a row is read.
    ExcelFileReader byName(path, "Top", names, 1);
    EXPECT_TRUE(byName.inError()); // "Top" covers A1:B3 only
    EXPECT_STREQ(byName.getError(), "Unable to read field: \"Ok\".");
    EXPECT_FALSE(byName.readLine());

    // The fields come in the order of the names and not of the sheet: "Ok" gives T first, then
    // "hole" gives DD-01, although the sheet holds them the other way round.
    ExcelFileReader picked(path, "Assays$", names, 2);
    ASSERT_FALSE(picked.inError()) << picked.getError();
    ASSERT_TRUE(picked.readLine());
    EXPECT_EQ(picked.countColumns(), 2);
    EXPECT_STREQ(picked.getString(), "T");
    // The count is of the fields still to be read in the row: two before the first get, one after
    // it.
    EXPECT_EQ(picked.countColumns(), 1);
    EXPECT_STREQ(picked.getString(), "DD-01");
    // Past the named fields the reader is in error.
    EXPECT_STREQ(picked.getString(), "");
    EXPECT_TRUE(picked.inError());
    EXPECT_STREQ(picked.getError(), "Unable to read field.");
    // Once the reader is in error a number read gives 0, not the caller's default of 1.
    EXPECT_EQ(picked.getDouble(1), 0.0);
}

// A workbook whose first row holds a title twice (XCOLLAR, in another letter
// case and with a blank the second time): the title alone reads the first
// of its columns, as the table always gave it, and the reader tells the
// title once with both columns and the one read, however many names read
// it; a name that gives the column ("XCOLLAR (column 4)") reads that column
// and tells nothing. A column named so that does not hold the title is not
// found.
TEST(TableReaderWriterTest, aTitleHeldTwiceInAWorkbookIsReadByItsColumn)
{
    ScratchDir dir("ado-twice");
    const std::string path = dir.file("collars.xlsx").string();
    platform::tables::writeEmptyWorkbook(path);
    {
        // The titles stand in columns 1 to 4, counted from 1 as the names with "(column n)" count
        // them. XCOLLAR is therefore in columns 2 and 4, with 100 in the first and 9999 in the
        // second, so the value read shows which column was used.
        const std::string titles[] = {"BHID", "XCOLLAR", "LENGTH", "xcollar "};
        long types[] = {1, 1, 1, 1};
        ExcelFileWriter writer(path, "Collars", titles, types, 4);
        for (const char* field : {"H1", "100", "77", "9999"})
            writer.putString(field);
        writer.writeLine();
        // The writer has to finish before a reader opens the path, because the rows reach the file
        // in finish. The block also ends the writer's life before the reading starts.
        ASSERT_TRUE(writer.finish()) << writer.getError();
    }
    // The title is told as the first name that asked for it was written: with "xcollar" and "
    // XCOLLAR" in one list, it is "xcollar". The blank before the second name does not stop it
    // from matching.
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> read; // the row's fields, as the names read them
        std::string title;             // the title told, with its columns; none when empty
        std::vector<int> told;
        std::string error;
    } cases[] = {
        {"the title alone", {"BHID", "XCOLLAR", "LENGTH"}, {"H1", "100", "77"}, "XCOLLAR", {2, 4}, ""},
        {"the title read twice", {"xcollar", "BHID", " XCOLLAR"}, {"100", "H1", "100"}, "xcollar", {2, 4}, ""},
        {"the first column chosen", {"BHID", "XCOLLAR (column 2)"}, {"H1", "100"}, "", {}, ""},
        {"the later column chosen", {"XCOLLAR (column 4)", "BHID"}, {"9999", "H1"}, "", {}, ""},
        {"a chosen column of another title", {"XCOLLAR (column 3)"}, {}, "", {},
         "Unable to read field: \"XCOLLAR (column 3)\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExcelFileReader reader(path, "Collars$", c.names.data(), static_cast<int>(c.names.size()));
        EXPECT_EQ(std::string(reader.getError()), c.error);
        // A reader that failed to open has no row to compare, so the case ends with its error
        // text.
        if (!c.error.empty())
            continue;
        if (c.title.empty()) {
            EXPECT_TRUE(reader.repeatedTitles().empty());
        } else {
            ASSERT_EQ(reader.repeatedTitles().size(), 1u);
            EXPECT_EQ(reader.repeatedTitles()[0].title, c.title);
            EXPECT_EQ(reader.repeatedTitles()[0].columns, c.told);
            // The column read is the first of the two that hold the title, so it is 2 whatever the
            // order of the names.
            EXPECT_EQ(reader.repeatedTitles()[0].read, 2);
        }
        ASSERT_TRUE(reader.readLine());
        for (const std::string& field : c.read)
            EXPECT_EQ(std::string(reader.getString()), field);
        EXPECT_FALSE(reader.inError()) << reader.getError();
    }
}

TEST(TableReaderWriterTest, openingFailuresNameTheFileOrTheTable)
{
    ScratchDir dir("ado-open");
    const std::string path = handMadeWorkbook(dir).string();
    const std::string missing = dir.file("absent.xlsx").string();
    const auto truncated = dir.file("truncated.xlsx");
    const std::string bytes = fileBytes(path);
    // A zip package keeps its central directory at the end. Cutting the last 100 bytes takes away
    // the end record, so the file exists but cannot be opened as a workbook, and the error must be
    // the one for the file and not for the table.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() - 100);
    // This workbook does open, so the failure of its case has to name the table.
    const std::string xls = dir.file("empty.xls").string();
    table_fixtures::writeBiff8Workbook(xls, table_fixtures::biff8WorkbookStream());

    const struct {
        std::string path;
        std::string sheet;
        std::string error;
    } cases[] = {
        {missing, "A$", "Unable to open file: \"" + missing + "\""},
        {truncated.string(), "A$", "Unable to open file: \"" + truncated.string() + "\""},
        {path, "Nowhere$", "Unable to open table: \"[Nowhere$]\""},
        {xls, "Some name", "Unable to open table: \"[Some name]\""},
    };
    // After a failed opening the reader can still be called: it has no rows, its tests say false,
    // its texts are empty and its numbers are 0, even where the caller gave 5 as the default.
    for (const auto& c : cases) {
        ExcelFileReader reader(c.path, c.sheet);
        EXPECT_TRUE(reader.inError()) << c.path;
        EXPECT_EQ(reader.getError(), c.error);
        EXPECT_FALSE(reader.readLine());
        EXPECT_FALSE(reader.isDouble());
        EXPECT_STREQ(reader.getString(), "");
        EXPECT_EQ(reader.getDouble(5), 0.0);
    }
    AccessFileReader access(dir.file("absent.mdb").string(), "Collars");
    EXPECT_EQ(std::string(access.getError()), "Unable to open file: \"" + dir.file("absent.mdb").string() + "\"");
}

TEST(TableReaderWriterTest, anExcelWriterReplacesItsSheetAndKeepsTheOthers)
{
    ScratchDir dir("ado-write");
    WorkbookTemplates templates(dir);
    const std::string path = dir.file("new.xlsx").string();
    const std::string names[] = {"Hole", "N", "Au"};
    const long types[] = {1, 2, 3};
    // The first pass writes three rows and the second two to the same sheet. Had the second only
    // added to or overwritten the first, the reader below would find more than two rows or begin
    // with DH0.
    for (int pass = 0; pass < 2; ++pass) {
        ExcelFileWriter writer(path, "DATA", names, types, 3);
        ASSERT_FALSE(writer.inError()) << writer.getError();
        for (int row = 0; row < 3 - pass; ++row) {
            // Row 1 gets an empty text in both passes. The other names carry the pass: DH0 and DH2
            // come from the first, DH1 from the second.
            writer.putString(row == 1 ? "" : ("DH" + std::to_string(row + pass)).c_str());
            writer.putLong(row);
            writer.putDouble(row + 0.25);
            writer.writeLine();
        }
        EXPECT_TRUE(writer.finish()) << writer.getError();
    }
    // The template's own empty sheet is still there, and DATA holds the
    // second pass only.
    auto file = platform::tables::openTableFile(path);
    // The writer is given DATA, while the table is listed and read as DATA$, the form for a whole
    // worksheet. The order shows that the new sheet goes after the one from the template.
    EXPECT_EQ(file->tableNames(), (std::vector<std::string>{"Sheet1$", "DATA$"}));

    ExcelFileReader reader(path, "DATA$");
    ASSERT_FALSE(reader.inError()) << reader.getError();
    ASSERT_TRUE(reader.readLine());
    EXPECT_STREQ(reader.getString(), "DH1");
    EXPECT_EQ(reader.getLong(-1), 0);
    EXPECT_EQ(reader.getDouble(-1), 0.25);
    ASSERT_TRUE(reader.readLine());
    EXPECT_STREQ(reader.getString(), ""); // the empty text went in as a null
    EXPECT_TRUE(reader.isLong());
    EXPECT_EQ(reader.getLong(-1), 1);
    EXPECT_FALSE(reader.readLine());

    // A table with zero rows.
    ExcelFileWriter empty(path, "None", names, types, 3);
    // finish with no rows still creates the sheet and its titles, so the reader opens it, counts 3
    // columns and finds no row.
    EXPECT_TRUE(empty.finish());
    ExcelFileReader none(path, "None$");
    ASSERT_FALSE(none.inError());
    EXPECT_EQ(none.countColumns(), 3);
    EXPECT_FALSE(none.readLine());
}

TEST(TableReaderWriterTest, writersThatCannotWriteSayWhyAndLeaveNoFile)
{
    ScratchDir dir("ado-refuse");
    const std::string names[] = {"A"};
    const long types[] = {3};
    // The upper-case extension shows that the refusal does not depend on the letter case. The
    // writers refuse in their constructors, so the reason is there before a field is put.
    const std::string mdb = dir.file("db.MDB").string();
    AccessFileWriter access(mdb, "T", names, types, 1);
    EXPECT_EQ(std::string(access.getError()),
              "Unable to create Access database: " + mdb + " (Access databases can only be read on Linux)");
    const std::string xls = dir.file("old.xls").string();
    ExcelFileWriter old(xls, "T", names, types, 1);
    EXPECT_EQ(std::string(old.getError()), "Unable to create Excel file: " + xls
                                               + " (Excel 97-2003 workbooks can only be read on Linux; use .xlsx)");
    // No template folder, then a folder without the template.
    const std::string xlsx = dir.file("new.xlsx").string();
    {
        // This case needs the template path to be unset, which holds only while other tests put
        // back what they changed.
        ExcelFileWriter writer(xlsx, "T", names, types, 1);
        EXPECT_EQ(std::string(writer.getError()), "Unable to create Excel file: " + xlsx + " (Unable to open template folder.)");
    }
    // The path is saved and restored by hand, because the folder set here must not exist and
    // WorkbookTemplates would create one.
    const std::string saved = FlatFileWriter::templatePath;
    FlatFileWriter::setTemplatePath(dir.file("nowhere").string());
    {
        ExcelFileWriter writer(xlsx, "T", names, types, 1);
        EXPECT_EQ(std::string(writer.getError()), "Unable to create Excel file: " + xlsx + " (Unable to make template copy.)");
    }
    FlatFileWriter::setTemplatePath(saved);
    {
        // With the template in place the writer gets as far as creating the table, and a slash
        // cannot stand in a worksheet name. The error then carries the reason from the table layer
        // in brackets.
        WorkbookTemplates templates(dir);
        ExcelFileWriter writer(xlsx, "bad/name", names, types, 1);
        EXPECT_NE(std::string(writer.getError()).find("Unable to create schema for table: bad/name (\"bad/name\" cannot "
                                                      "name a worksheet"),
                  std::string::npos)
            << writer.getError();
        // Puts and writeLine may still be called on a writer in error. finish reports false, and
        // no file may be left at the path.
        writer.putDouble(1);
        writer.writeLine();
        EXPECT_FALSE(writer.finish());
    }
    for (const std::string& p : {mdb, xls, xlsx})
        EXPECT_FALSE(fs::exists(p)) << p;
}

TEST(TableReaderWriterTest, aFailedRowOrSaveIsTheWritersErrorAndTheFileStaysAsItWas)
{
    ScratchDir dir("ado-fail");
    WorkbookTemplates templates(dir);
    const auto path = handMadeWorkbook(dir);
    // The bytes are compared and not the cells, so that even a rewrite with the same content would
    // show.
    const std::string before = fileBytes(path);
    const std::string names[] = {"A", "B"};
    const long types[] = {1, 3};
    {
        ExcelFileWriter writer(path.string(), "Assays", names, types, 2);
        ASSERT_FALSE(writer.inError());
        writer.putString("x");
        // Putting a text in the number field raises nothing by itself. The conversion happens in
        // writeLine, whose error gives the text and the field's title.
        writer.putString("not a number");
        writer.writeLine();
        EXPECT_TRUE(writer.inError());
        EXPECT_EQ(std::string(writer.getError()),
                  "Unable to write line. The text \"not a number\" is not a number (field \"B\").");
        // The first error stays: a good row after it does not clear it, and finish must not save
        // the rows that did work.
        writer.putString("y");
        writer.putDouble(1);
        writer.putDouble(2); // past the last field: still quiet in error
        writer.writeLine();
        EXPECT_FALSE(writer.finish());
    }
    // The writer's destructor has run by now, so this also shows that it does not save what finish
    // refused to.
    EXPECT_EQ(fileBytes(path), before);

    {
        ExcelFileWriter writer(path.string(), "Assays", names, types, 2);
        writer.putString("x");
        writer.putDouble(1);
        // Fields are counted from 0, so the third put of a two-field table is field 2. Here the
        // error comes from the put itself, without waiting for writeLine. The writer is then
        // dropped with no call to finish, and the file must still be untouched.
        writer.putDouble(2);
        EXPECT_EQ(std::string(writer.getError()), "Unable to write field. The table has no field 2.");
    }
    EXPECT_EQ(fileBytes(path), before);

    // A file that cannot be written when the writer finishes.
    ExcelFileWriter writer(path.string(), "Big", names, types, 2);
    // The fixed seed gives the same letters on every run, and unsigned arithmetic wraps without
    // harm. Random letters are needed because the package is compressed: 3000 texts of 40 letters
    // are 120000 letters at about 4.7 bits, near 70000 bytes at best, far above the limit of 8192.
    // A repeated text could shrink below it and be saved.
    std::uint32_t seed = 7;
    for (int r = 0; r < 3000; ++r) {
        std::string text;
        for (int k = 0; k < 40; ++k) {
            seed = seed * 1103515245 + 12345;
            text.push_back(static_cast<char>('a' + (seed >> 16) % 26));
        }
        writer.putString(text.c_str());
        writer.putDouble(r);
        writer.writeLine();
    }
    {
        // The limit is set after the rows are put, so that finish meets it, and it ends with the
        // block, before the file is read back for the comparison.
        table_fixtures::FileSizeLimit limit(8192);
        EXPECT_FALSE(writer.finish());
    }
    // Only the start of the message is compared, up to the opening bracket, so the system's own
    // reason may vary.
    EXPECT_EQ(std::string(writer.getError()).rfind("Unable to save file: \"" + path.string() + "\" (", 0), 0u)
        << writer.getError();
    EXPECT_EQ(fileBytes(path), before);
}

TEST(TableReaderWriterTest, aUserFlatFileReadsAndWritesWorkbooksAndReadsAccessByItsType)
{
    tabulix_test::RecordingPrompts prompts;
    ScratchDir dir("ado-user");
    WorkbookTemplates templates(dir);
    const std::string path = dir.file("out.XLSX").string();
    const std::string names[] = {"Hole", "Depth", "Au"};
    const long types[] = {1, 2, 3};
    const double defaults[] = {0, -9, -999};

    GeoUserFlatFile out;
    out.setMembers(names, types, defaults, 3);
    // The sheet gets Au in column A and Hole in column B, while the caller below still puts its
    // values in member order: Hole, Depth, Au. Depth is put but has no field in the sheet, and the
    // last reading by name depends on that.
    out.setFields({{"Au", 3, 2, 10, 1}, {"Hole", 1, 0, 10, 11}});
    out.column(0)->perm = 2;
    out.column(1)->perm = 0;
    out.column(2)->perm = -1;
    out.setFullPath(path);
    out.setFileType(GeoUserFlatFile::TypeExcel2007);
    out.setTableName("Assays");
    ASSERT_TRUE(out.openForWriting()) << out.getError();
    out.putString("DH1");
    out.putLong(10);
    out.putDouble(1.5);
    out.writeLine();
    // The workbook is saved on close, so the result has to be checked here and not only in
    // writeLine.
    EXPECT_TRUE(out.close());
    EXPECT_FALSE(out.inError()) << out.getError();

    GeoUserFlatFile in;
    in.setMembers(names, types, defaults, 3);
    // An empty peer means that the member is not looked for in the file. Without this the opening
    // would fail, since the sheet has no Depth.
    in.column(1)->peer = "";
    in.setFullPath(path);
    in.setFileType(GeoUserFlatFile::TypeExcel2007);
    in.setTableName("Assays");
    in.setLoadType(1);
    ASSERT_TRUE(in.openForReading()) << in.getError();
    ASSERT_TRUE(in.readLine());
    EXPECT_STREQ(in.getString(), "DH1");
    // The call is still needed for a member that is not read, as the gets go through the members
    // in turn. It takes no field from the row and gives the default from setMembers, not the 0
    // passed in.
    EXPECT_EQ(in.getLong(0), -9); // not read: its default
    EXPECT_EQ(in.getDouble(0), 1.5);
    EXPECT_FALSE(in.readLine());
    in.close();

    // A cell range and an .xls worksheet, read in order.
    in.setTableType(2);
    // The range holds the title row and one data row, so the second readLine finds nothing.
    in.setTableName("Assays$A1:B2");
    in.setLoadType(0);
    // Hole and Depth now have no peer, so neither takes a field. Au is then the first to read one
    // and gets column A, which holds 1.5. If a skipped member used up a field, Au would miss that
    // value.
    in.column(0)->peer = "";
    ASSERT_TRUE(in.openForReading()) << in.getError();
    ASSERT_TRUE(in.readLine());
    EXPECT_STREQ(in.getString(), "");
    EXPECT_EQ(in.getLong(0), -9);
    EXPECT_EQ(in.getDouble(0), 1.5); // the first field of the range
    EXPECT_FALSE(in.readLine());
    in.close();
    // The peers are put back so that the next file is read with its first three fields in turn.
    in.column(0)->peer = "Hole";
    in.column(1)->peer = "Depth";

    const std::string xls = dir.file("holes.xls").string();
    table_fixtures::writeBiff8Workbook(xls, table_fixtures::biff8WorkbookStream());
    in.setFullPath(xls);
    in.setFileType(GeoUserFlatFile::TypeExcel);
    in.setTableType(0);
    in.setTableName("Holes");
    ASSERT_TRUE(in.openForReading()) << in.getError();
    ASSERT_TRUE(in.readLine());
    EXPECT_STREQ(in.getString(), "DD-01");
    // The value is not cut to 12. A user flat file gives the member's default for a field that is
    // not a number of the type, whereas ExcelFileReader used directly gives 0.
    EXPECT_EQ(in.getLong(0), -9); // 12.75 is not a whole number
    EXPECT_EQ(in.getDouble(0), -999.0); // a date is no number: the default
    in.close();

    // A wanted field the sheet lacks stops the import with its name.
    in.setFileType(GeoUserFlatFile::TypeExcel2007);
    in.setFullPath(path);
    in.setTableName("Assays");
    in.setLoadType(1);
    in.column(1)->peer = "Depth";
    // Earlier messages are dropped so that the count of one below belongs to this opening alone.
    prompts.errors.clear();
    EXPECT_FALSE(in.openForReading());
    ASSERT_EQ(prompts.errors.size(), 1u);
    // The failure reaches the user as one prompt with the reader's own text, on top of the false
    // return.
    EXPECT_EQ(prompts.errors[0], "Unable to read field: \"Depth\".");

    // Access files are read, not written.
    GeoUserFlatFile access;
    access.setMembers(names, types, defaults, 3);
    access.setFields({{"Au", 3, 2, 10, 1}});
    access.setFullPath(dir.file("x.accdb").string());
    access.setFileType(GeoUserFlatFile::TypeAccess2007);
    prompts.errors.clear();
    EXPECT_FALSE(access.openForWriting());
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find("(Access databases can only be read on Linux)"), std::string::npos);
}

// A workbook's cells read through a user flat file as the text files' fields
// are: a number cell beyond 32 bits read as an integer is told as beyond the
// range, never stored as 0; a text cell that is not one number ("1e+",
// "1.2.3") is not a number, not its leading part.
TEST(TableReaderWriterTest, aCellIsOneNumberOrToldThroughAUserFlatFile)
{
    using Field = FlatFileReader::NumberField;
    tabulix_test::RecordingPrompts prompts;
    ScratchDir dir("ado-range");
    WorkbookTemplates templates(dir);
    const std::string path = dir.file("range.xlsx").string();
    // The value counts only with Field::Number, and beyond can be true only beside NotNumber. A
    // number out of range is thus reported as not a number, with the flag to tell the reason.
    struct Read {
        Field field;
        double value; // a number's
        bool beyond;
    };
    const Read no{Field::NotNumber, 0, false}, beyond{Field::NotNumber, 0, true};
    // The cases stand on both sides of the 32-bit limits: 2147483647 and -2147483648 are read,
    // while 3000000000 and -2147483649 are beyond. As doubles the same two texts are plain
    // numbers. 12.5 is refused as an integer without being beyond the range, so the flag is not
    // set for it.
    const struct {
        double number; // a number cell, read as an integer
        const char* text; // a text cell, read as an integer and as a double
        Read numberAsLong, textAsLong, textAsDouble;
    } cases[] = {
        {3e9, "1e+", beyond, no, no},
        {1e10, "1.2.3", beyond, no, no},
        {-2147483649.0, "1-2", beyond, no, no},
        {2147483647, "3000000000", {Field::Number, 2147483647, false}, beyond, {Field::Number, 3e9, false}},
        {-2147483648.0, "-2147483649", {Field::Number, -2147483648.0, false}, beyond, {Field::Number, -2147483649.0, false}},
        {1000, "1e+03", {Field::Number, 1000, false}, {Field::Number, 1000, false}, {Field::Number, 1000, false}},
        {12.5, "1.5e+", no, no, no}, // a decimal is no integer here
    };
    const std::string names[] = {"N", "T", "U"};
    {
        const long types[] = {3, 1, 1};
        ExcelFileWriter writer(path, "Range", names, types, 3);
        ASSERT_FALSE(writer.inError()) << writer.getError();
        for (const auto& c : cases) {
            writer.putDouble(c.number);
            writer.putString(c.text);
            // The text is written twice because a get uses up its field: one copy is read as an
            // integer, the other as a double.
            writer.putString(c.text);
            writer.writeLine();
        }
        ASSERT_TRUE(writer.finish()) << writer.getError();
    }
    // The types for reading differ from those for writing. N was written as a double and is read
    // as an integer, which is how a cell of 3e9 meets the 32-bit limit.
    const long types[] = {2, 2, 3};
    const double defaults[] = {-7, -7, -1.5};
    GeoUserFlatFile in;
    in.setMembers(names, types, defaults, 3);
    in.setFullPath(path);
    in.setFileType(GeoUserFlatFile::TypeExcel2007);
    in.setTableName("Range");
    in.setLoadType(1);
    ASSERT_TRUE(in.openForReading()) << in.getError();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        ASSERT_TRUE(in.readLine());
        // The number test, which callers ask before a read, says the same.
        const auto expect = [&](const Read& read, bool tested, double value, double defaultValue) {
            EXPECT_EQ(tested, read.field == Field::Number);
            EXPECT_EQ(in.lastNumberField(), read.field);
            EXPECT_EQ(value, read.field == Field::Number ? read.value : defaultValue);
            EXPECT_EQ(in.lastNumberBeyondRange(), read.beyond);
        };
        // The test is taken in its own statement because it must see the field before the get
        // moves past it, and C++ does not fix the order in which arguments are evaluated.
        bool tested = in.isLong();
        expect(c.numberAsLong, tested, static_cast<double>(in.getLong(0)), -7);
        tested = in.isLong();
        expect(c.textAsLong, tested, static_cast<double>(in.getLong(0)), -7);
        // The text of the last refused field is compared only after a refusal. The raw cell text
        // is expected, including the "3000000000" that was too large.
        if (c.textAsLong.field == Field::NotNumber) {
            EXPECT_EQ(in.lastNumberText(), c.text);
        }
        tested = in.isDouble();
        expect(c.textAsDouble, tested, in.getDouble(0), -1.5);
    }
    EXPECT_FALSE(in.readLine());
    // Cells that are no numbers are told field by field and do not put the file in error, so the
    // reading goes on to the last row.
    EXPECT_FALSE(in.inError()) << in.getError();
    in.close();
}

// The table of number fields (NumberCases.h) as a workbook's text cells,
// read through a user flat file in order and by name: each one number of
// the type or told, as in a delimited file.
TEST(TableReaderWriterTest, aTextCellReadsAsTheSameFieldOfATextFile)
{
    using Field = FlatFileReader::NumberField;
    tabulix_test::RecordingPrompts prompts;
    ScratchDir dir("ado-fields");
    WorkbookTemplates templates(dir);
    const std::string path = dir.file("fields.xlsx").string();
    const std::vector<number_fields::Case> cases = number_fields::cases();
    const std::string names[] = {"D", "L", "After"};
    {
        const long types[] = {1, 1, 1};
        ExcelFileWriter writer(path, "Fields", names, types, 3);
        ASSERT_FALSE(writer.inError()) << writer.getError();
        for (const auto& c : cases) {
            writer.putString(c.text);
            writer.putString(c.text);
            // The 5 follows the fields under test. Reading it correctly shows that a blank or
            // refused text used up exactly one field.
            writer.putString("5");
            writer.writeLine();
        }
        ASSERT_TRUE(writer.finish()) << writer.getError();
    }
    const long types[] = {3, 2, 2};
    const double defaults[] = {-1.5, -7, 0};
    // Load type 0 takes the fields in order and 1 looks them up by title. The sheet's titles are
    // in member order, so both must give the same results.
    for (const long loadType : {0L, 1L}) {
        SCOPED_TRACE(loadType ? "by name" : "in order");
        GeoUserFlatFile in;
        in.setMembers(names, types, defaults, 3);
        in.setFullPath(path);
        in.setFileType(GeoUserFlatFile::TypeExcel2007);
        in.setTableName("Fields");
        in.setLoadType(loadType);
        ASSERT_TRUE(in.openForReading()) << in.getError();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("[") + c.text + "]");
            ASSERT_TRUE(in.readLine());
            // The number test, which callers ask before a read, says the same.
            const auto expect = [&](const number_fields::Read& read, bool tested, double value, double defaultValue) {
                // What the number test says of a blank field is not compared here. The kind of
                // field and the default value still are.
                if (read.field != Field::Empty) {
                    EXPECT_EQ(tested, read.field == Field::Number);
                }
                EXPECT_EQ(in.lastNumberField(), read.field);
                EXPECT_EQ(value, read.field == Field::Number ? read.value : defaultValue);
                EXPECT_EQ(in.lastNumberBeyondRange(), read.beyond);
                if (read.field == Field::NotNumber) {
                    EXPECT_EQ(in.lastNumberText(), c.text);
                }
            };
            bool tested = in.isDouble();
            // The shared table keeps its expectations by kind of file, and the Workbook entry is
            // the one that applies to these cells.
            expect(c.asDouble[number_fields::Workbook], tested, in.getDouble(0), -1.5);
            tested = in.isLong();
            expect(c.asLong[number_fields::Workbook], tested, static_cast<double>(in.getLong(0)), -7);
            EXPECT_EQ(in.getLong(0), 5);
        }
        // The file has to end right after the last case: a row too many would mean that the
        // reading had got out of step with the table.
        EXPECT_FALSE(in.readLine());
        EXPECT_FALSE(in.inError()) << in.getError();
        in.close();
    }
}

TEST(TableReaderWriterTest, aWorkbookThatCannotBeWrittenAtCloseFailsTheExport)
{
    tabulix_test::RecordingPrompts prompts;
    ScratchDir dir("ado-close");
    WorkbookTemplates templates(dir);
    const std::string path = dir.file("out.xlsx").string();
    const std::string names[] = {"Text"};
    const long types[] = {1};
    const double defaults[] = {0};
    GeoUserFlatFile out;
    out.setMembers(names, types, defaults, 1);
    out.setFields({{"Text", 1, 0, 10, 1}});
    out.setFullPath(path);
    out.setFileType(GeoUserFlatFile::TypeExcel2007);
    ASSERT_TRUE(out.openForWriting());
    // Text that hardly compresses is needed here too: about 70000 bytes have to go out, so the
    // 8192 allowed below cannot hold the workbook.
    std::uint32_t seed = 3;
    for (int r = 0; r < 3000; ++r) {
        std::string text;
        for (int k = 0; k < 40; ++k) {
            seed = seed * 1103515245 + 12345;
            text.push_back(static_cast<char>('a' + (seed >> 16) % 26));
        }
        out.putString(text.c_str());
        out.writeLine();
    }
    {
        table_fixtures::FileSizeLimit limit(8192);
        // openForWriting and the rows succeed, so close is the first call that can tell of the
        // failure. A caller who ignores its result would take the export for done.
        EXPECT_FALSE(out.close());
    }
    EXPECT_TRUE(out.inError());
    // One prompt for the whole export: the failed close must not be told a second time, nor may
    // the rows have raised one of their own.
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].rfind("Unable to save file: ", 0), 0u);
    EXPECT_FALSE(fs::exists(path)); // the new workbook is not left half made
}

// Numbers kept as text cells, as other programs write them: an exponent with
// its sign and blanks around them. In order and by name, each passes the
// number tests and reads as its value, a whole one as that integer.
TEST(TableReaderWriterTest, textCellsWithAnExponentOrBlanksAreNumbers)
{
    ScratchDir dir("ado-numbers");
    WorkbookTemplates templates(dir);
    const std::string path = dir.file("numbers.xlsx").string();
    // The last value of a case says whether the number is taken as whole. 2290000 and 1.5e10 are
    // marked false although they have no fraction, while " 12", "1e+03 " and "-2E+02" are marked
    // true.
    const std::vector<NumberCase> cases = {
        {" 2.29E+06 ", 2290000, false}, {"1.5e+10", 1.5e10, false}, {" 12", 12, true},
        {"1e+03 ", 1000, true},         {"-2E+02", -200, true},
    };
    const std::string names[] = {"N"};
    // The column is declared as text, so the blanks and the exponent reach the reader as they were
    // put.
    const long types[] = {1};
    {
        ExcelFileWriter writer(path, "Numbers", names, types, 1);
        ASSERT_FALSE(writer.inError()) << writer.getError();
        for (const auto& c : cases) {
            writer.putString(c.text);
            writer.writeLine();
        }
        ASSERT_TRUE(writer.finish()) << writer.getError();
    }
    for (bool byName : {false, true}) {
        for (int pass = 0; pass < 2; ++pass) {
            // A reader only goes forward through its rows, so a new one is opened for each pass in
            // both ways of reading.
            auto reader = byName ? std::make_unique<ExcelFileReader>(path, "Numbers$", names, 1)
                                 : std::make_unique<ExcelFileReader>(path, "Numbers$");
            ASSERT_FALSE(reader->inError()) << reader->getError();
            ExpectNumbersRead(*reader, cases, pass, byName ? "by name" : "in order");
        }
    }
}

// A text cell that holds nothing as a number (blanks, two quotes around
// nothing or blanks) is a blank, as an empty cell is: the caller's default,
// told as blank, never as no number; in order and by name. A quoted text
// stays no number.
TEST(TableReaderWriterTest, aBlankTextCellIsBlankQuotedOrNot)
{
    using Field = FlatFileReader::NumberField;
    ScratchDir dir("ado-blanks");
    WorkbookTemplates templates(dir);
    const std::string path = dir.file("blanks.xlsx").string();
    // A blank gives the caller's -99, while "abc" in quotes gives 0. The two outcomes differ in
    // value as well as in lastNumberField, so a mix-up of one with the other shows.
    const struct {
        const char* text;
        Field read;
        double value; // getDouble(-99) and getLong(-99)
    } cases[] = {
        {"", Field::Empty, -99},         {"   ", Field::Empty, -99},    {"\t", Field::Empty, -99},
        {"\"\"", Field::Empty, -99},     {"\"  \"", Field::Empty, -99}, {" \" \" ", Field::Empty, -99},
        {"\"abc\"", Field::NotNumber, 0}, {"7", Field::Number, 7},
    };
    const std::string names[] = {"N", "After"};
    const long types[] = {1, 1};
    {
        ExcelFileWriter writer(path, "Blanks", names, types, 2);
        ASSERT_FALSE(writer.inError()) << writer.getError();
        for (const auto& c : cases) {
            writer.putString(c.text);
            writer.putString("5");
            writer.writeLine();
        }
        ASSERT_TRUE(writer.finish()) << writer.getError();
    }
    // A get uses up its field, so the integer and the double reading need separate readers. With
    // the two ways of finding fields that makes four runs over the same rows.
    for (const bool byName : {false, true})
        for (const bool asLong : {false, true}) {
            auto reader = byName ? std::make_unique<ExcelFileReader>(path, "Blanks$", names, 2)
                                 : std::make_unique<ExcelFileReader>(path, "Blanks$");
            ASSERT_FALSE(reader->inError()) << reader->getError();
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(byName ? "by name" : "in order") + (asLong ? ", integer" : "") + ": ["
                             + c.text + "]");
                ASSERT_TRUE(reader->readLine());
                // The number tests say true for a blank as well as for a number, and false only
                // for a text that is refused. A caller who needs to know a blank has to ask
                // lastNumberField after the read.
                EXPECT_EQ(reader->isDouble(), c.read != Field::NotNumber);
                EXPECT_EQ(reader->isLong(), c.read != Field::NotNumber);
                if (asLong)
                    EXPECT_EQ(reader->getLong(-99), static_cast<long>(c.value));
                else
                    EXPECT_DOUBLE_EQ(reader->getDouble(-99), c.value);
                EXPECT_EQ(reader->lastNumberField(), c.read);
                // The field after the one under test must be 5 in each case, so a blank counts as
                // one field and is not skipped.
                EXPECT_EQ(reader->getLong(-99), 5);
            }
            EXPECT_FALSE(reader->readLine());
        }
}
