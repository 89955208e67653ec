// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CADODatabase.h"
#include "flatfile/CADORecordset.h"

#include "TableFixtures.h"

#include "platform/tables/TableFile.h"

#include <gtest/gtest.h>

using platform::tables::TableValue;
using platform::tables::ValueKind;

// valueText answers twice: the return value says whether the kind has a text form, and the string
// argument takes that text. A null or Empty value converts to an empty text, which is not the same
// as a kind with no text, where the call gives false.
TEST(CADORecordsetTest, everyValueKindHasItsTextOrNone)
{
    auto ofKind = [](ValueKind kind, double number, std::int64_t integer = 0, std::string text = {}) {
        TableValue v;
        v.kind = kind;
        // The number goes to the member that belongs to the kind, so the integer rows pass 0 as a
        // placeholder. The Decimal row carries a double and a text, and the text is what must come
        // out.
        if (kind == ValueKind::Float || kind == ValueKind::Double || kind == ValueKind::Date
            || kind == ValueKind::Decimal)
            v.number = number;
        else
            v.integer = integer;
        v.text = std::move(text);
        return v;
    };
    // Dates count days from 1899-12-30 with the time as the fraction: 45292.5 is noon of
    // 2024-01-01. Below zero the fraction still runs forward within its day, so -1.25 is day -1,
    // 1899-12-29, plus a quarter of a day, 06:00, and not 18:00 of 1899-12-28.
    const struct {
        TableValue value;
        const char* format;
        bool converted;
        const char* text;
    } cases[] = {
        {TableValue::null(), "", true, ""},
        {ofKind(ValueKind::Empty, 0), "", true, ""},
        {ofKind(ValueKind::Int16, 0, -12), "", true, "-12"},
        {ofKind(ValueKind::Byte, 0, 255), "", true, "255"},
        {ofKind(ValueKind::Int32, 0, 2147483647), "", true, "2147483647"},
        {ofKind(ValueKind::UInt32, 0, 4000000000), "", true, "4000000000"},
        {ofKind(ValueKind::MachineInt, 0, 7), "", true, "7"},
        {ofKind(ValueKind::Float, 2.5), "", true, "2.5"},
        {ofKind(ValueKind::Float, 0.1f), "", true, "0.1"},
        {TableValue::ofDouble(2.5), "", true, "2.5"},
        {TableValue::ofDouble(0.1), "", true, "0.1"},
        {TableValue::ofDouble(3.0), "", true, "3"},
        {TableValue::ofDouble(-1.25e-7), "", true, "-1.25e-07"},
        {TableValue::ofDate(45292.5), "", true, "2024-01-01 12:00:00"},
        {TableValue::ofDate(45292.5), "%d/%m/%Y", true, "01/01/2024"},
        {TableValue::ofDate(-1.25), "", true, "1899-12-29 06:00:00"},
        {TableValue::ofText(" ab "), "", true, " ab "},
        {TableValue::ofBoolean(true), "", true, "T"},
        {TableValue::ofBoolean(false), "", true, "F"},
        // The whole decimal, not its low 32 bits.
        {ofKind(ValueKind::Decimal, 12345678901.25, 0, "12345678901.25"), "", true, "12345678901.25"},
        {ofKind(ValueKind::Currency, 0, 25000), "", false, "kept"},
        {ofKind(ValueKind::Int64, 0, 1), "", false, "kept"},
        {ofKind(ValueKind::Error, 0, 0, "#N/A"), "", false, "kept"},
        {ofKind(ValueKind::Binary, 0), "", false, "kept"},
    };
    for (const auto& c : cases) {
        // The start value shows whether the output was touched: "kept" must survive a false
        // return, while a true return must overwrite it, even with an empty text.
        std::string text = "kept";
        EXPECT_EQ(CADORecordset::valueText(c.value, c.format, text), c.converted) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST(CADORecordsetTest, connectionStringsFollowTheExtensionAndQuoteThePath)
{
    // A workbook gets HDR=YES for reading and HDR=NO for writing, and the extension counts in
    // either letter case. A path with a semicolon is quoted, since a bare one would end the Data
    // Source value.
    const struct {
        const char* path;
        bool writing;
        const char* text;
    } cases[] = {
        {"/d/a.mdb", false, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;"},
        {"/d/a.ACCDB", false, "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a.ACCDB;"},
        {"/d/a.xls", false,
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.xls;Extended Properties=\"Excel 8.0;HDR=YES;\";"},
        {"/d/a.xlsx", true,
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a.xlsx;Extended Properties=\"Excel 12.0;HDR=NO;\";"},
        // The extension of the file name, not a dot in a folder name.
        {"/d/old.mdb/a.dat", false, "Data Source=/d/old.mdb/a.dat;"},
        {"/d/x;Extended Properties=y.xlsx", false,
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"/d/x;Extended Properties=y.xlsx\";"
         "Extended Properties=\"Excel 12.0;HDR=YES;\";"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CADODatabase::connectionStringFor(c.path, c.writing), c.text);

    // The quoted path opens the file it names.
    table_fixtures::ScratchDir dir("ado-quote");
    // The name holds a double quote as well as a semicolon, so the quoting has to escape the quote
    // and openConnection has to undo that to reach the same file.
    const auto path = dir.file("a;b\"c.xlsx");
    platform::tables::writeEmptyWorkbook(path);
    CADODatabase database;
    EXPECT_TRUE(database.openConnection(CADODatabase::connectionStringFor(path.string(), false), "", "", true))
        << database.lastError();
}

TEST(CADORecordsetTest, failuresAreFalseWithTheirErrorRecord)
{
    table_fixtures::ScratchDir dir("ado-errors");
    CADODatabase database;
    const std::string missing = CADODatabase::connectionStringFor(dir.file("absent.xlsx").string(), false);
    EXPECT_FALSE(database.openConnection(missing, "", "", true));
    // Searching backwards from position 0 and finding the text at 0 is a starts-with test. It
    // leaves the end of the description, after "Cannot open ", unchecked.
    EXPECT_EQ(database.lastError().rfind("Connection String = " + missing + "\nCADODataBase Error\n\tCode = 80004004\n"
                                         "\tCode meaning = The file cannot be opened\n\tSource = Quarrix tables\n"
                                         "\tDescription = Cannot open ",
                                         0),
              0u)
        << database.lastError();
    EXPECT_EQ(database.lastErrorCode(), 0x80004004u);

    const auto path = dir.file("book.xlsx");
    platform::tables::writeEmptyWorkbook(path);
    ASSERT_TRUE(database.openConnection(CADODatabase::connectionStringFor(path.string(), true), "", "", true));
    EXPECT_FALSE(database.executeStatement("SELECT 1", false));
    EXPECT_TRUE(database.executeStatement("CREATE TABLE [T] ( [A] TEXT,[B] DOUBLE  );", true));

    CADORecordset rs(&database);
    // A selection, however it is written, is not a table.
    EXPECT_FALSE(rs.openSource("   SeLeCt * FROM [T]", 0, true));
    // The source is kept without its leading blanks but in its own letter case, and the error
    // record quotes it in that form.
    EXPECT_EQ(rs.sourceText(), "SeLeCt * FROM [T]");
    EXPECT_EQ(rs.lastError().rfind("Query = SeLeCt * FROM [T]\nCADORecordset Error\n\tCode = 80040e14\n", 0), 0u)
        << rs.lastError();
    EXPECT_FALSE(rs.openSource("[T]", 5, true));
    ASSERT_TRUE(rs.openSource("[T]", 2, true));

    EXPECT_TRUE(rs.commitRow()); // nothing pending
    EXPECT_FALSE(rs.setFieldText(0, "x")); // not in edit mode
    ASSERT_TRUE(rs.addRow());
    EXPECT_TRUE(rs.setFieldText(0, ""));
    // The text is accepted although [B] is a DOUBLE, because the conversion waits for commitRow,
    // which then fails. A field index past the last, as 2 is here, is refused at once.
    EXPECT_TRUE(rs.setFieldText(1, "not a number"));
    EXPECT_FALSE(rs.setFieldDouble(2, 1.0));
    EXPECT_FALSE(rs.commitRow());
    EXPECT_EQ(rs.lastErrorCode(), 0x80040E07u);
    // A failed commit does not block the recordset: a new row can be started straight away. The
    // refused row is not stored, as the reader below finds a single row.
    ASSERT_TRUE(rs.addRow());
    EXPECT_TRUE(rs.setFieldText(0, ""));
    EXPECT_TRUE(rs.setFieldDouble(1, 4.5));
    EXPECT_TRUE(rs.commitRow());

    // The empty text went in as a null.
    CADORecordset reader(&database);
    ASSERT_TRUE(reader.openSource("[T]", 2, true));
    EXPECT_EQ(reader.fieldCount(), 2);
    EXPECT_FALSE(reader.atEnd());
    std::string text = "kept";
    // Field names match in any letter case, so "a" finds [A]. A null field is a successful read of
    // an empty text.
    EXPECT_TRUE(reader.fieldText("a", text, ""));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader.fieldText(1, text, ""));
    EXPECT_EQ(text, "4.5");
    EXPECT_FALSE(reader.fieldText("C", text, ""));
    EXPECT_FALSE(reader.fieldText(2, text, ""));
    // The two failed lookups, by name and by index, left the text of the last good read in place.
    EXPECT_EQ(text, "4.5");
    reader.moveNext();
    EXPECT_TRUE(reader.atEnd());
    // Moving on from the end is the one failure here that throws instead of returning false, so
    // callers have to ask atEnd first.
    EXPECT_THROW(reader.moveNext(), platform::tables::TableError);
}
