// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoUserFlatFile.h"

#include "LineEnds.h"
#include "NumberCases.h"
#include "RecordingPrompts.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using tabulix_test::readAll;
using tabulix_test::RecordingPrompts;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Columns Hole (text), Depth (long), Au (double), Ag (double, not read).
void describeAssays(GeoUserFlatFile& file, const std::string& path, long type)
{
    const std::string names[] = {"Hole", "Depth", "Au", "Ag"};
    const long types[] = {1, 2, 3, 3};
    const double defaults[] = {0, -2.7, -999, -1.5};
    file.setMembers(names, types, defaults, 4);
    file.column(3)->peer = " ";
    file.setFullPath(path);
    file.setFileType(type);
}

} // namespace

TEST(GeoUserFlatFileRows, OpenFailures)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const std::string mdb = temp.file("a.mdb");
    const std::string xlsx = temp.file("a.xlsx");
    const struct {
        long type;
        std::string path;
        std::string error;
        std::string writeError;
    } cases[] = {
        {-1, temp.file("a.csv"), "Unable to open this file.", "Unable to open this file."},
        {7, temp.file("a.csv"), "Unable to open this file.", "Unable to open this file."},
        {3, mdb, "Unable to open file: \"" + mdb + "\"",
         "Unable to create Access database: " + mdb + " (Access databases can only be read on Linux)"},
        {6, xlsx, "Unable to open file: \"" + xlsx + "\"",
         "Unable to create Excel file: " + xlsx + " (Unable to open template folder.)"},
        {2, temp.file("missing/a.csv"), "Error : unable to open this file.",
         "Error : unable to create this file.\nCannot create a file in " + temp.file("missing") +
             ": No such file or directory"},
    };
    for (const auto& c : cases) {
        GeoUserFlatFile file;
        file.setFullPath(c.path);
        file.setFileType(c.type);
        prompts.errors.clear();
        EXPECT_FALSE(file.openForReading());
        EXPECT_TRUE(file.inError());
        EXPECT_EQ(file.getError(), c.error);
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0], c.error);
        EXPECT_FALSE(file.readLine());
    }
    for (const auto& c : cases) {
        GeoUserFlatFile file;
        file.setFullPath(c.path);
        file.setFileType(c.type);
        EXPECT_FALSE(file.openForWriting());
        EXPECT_TRUE(file.inError());
        EXPECT_EQ(file.getError(), c.writeError);
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
    }
}

TEST(GeoUserFlatFileRows, ReadsDelimitedInOrderAndByName)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const std::string path = temp.file("assays.csv");
    writeAll(path, "AU,HOLE,DEPTH\r\n"
                   "1.25,DH1,10\r\n"
                   "2e51,DH2,abc\r\n"
                   "1e51,DH3\r\n"
                   ",DH4,12.5\r\n");
    const struct {
        long loadType;
        bool header;
    } modes[] = {{0, true}, {1, true}};
    for (const auto& m : modes) {
        GeoUserFlatFile file;
        describeAssays(file, path, GeoUserFlatFile::TypeDelimited);
        file.setHeader(m.header);
        file.setLoadType(m.loadType);
        if (m.loadType == 1) {
            file.column(0)->peer = "HOLE";
            file.column(1)->peer = "DEPTH";
            file.column(2)->peer = "AU";
        } else {
            // In order: the file's first field feeds the first read column.
            file.column(0)->peer = "AU";
            file.column(1)->peer = "HOLE";
            file.column(2)->peer = "DEPTH";
        }
        ASSERT_TRUE(file.openForReading()) << file.getError();
        EXPECT_EQ(file.countColumns(), 4);

        if (m.loadType == 1) {
            // Hole, Depth (long), Au by title; 12.5 is no whole depth, not 12.
            const struct {
                const char* hole;
                long depth;
                double au;
                bool cut; // fewer fields than the title line
            } rows[] = {{"DH1", 10, 1.25, false}, {"DH2", -2, -999, false}, {"DH3", -2, 1e51, true},
                        {"DH4", -2, -999, false}};
            for (const auto& r : rows) {
                ASSERT_TRUE(file.readLine());
                EXPECT_STREQ(file.getString(), r.hole);
                EXPECT_EQ(file.getLong(0), r.depth);
                EXPECT_DOUBLE_EQ(file.getDouble(0), r.au);
                // The column not read takes its default, consuming nothing.
                EXPECT_TRUE(file.isDouble());
                EXPECT_DOUBLE_EQ(file.getDouble(0), -1.5);
                EXPECT_EQ(file.rowCutShort(), r.cut) << r.hole;
            }
        } else {
            const struct {
                const char* au;
                double hole;
                double depth;
                bool cut; // fewer fields than were taken
            } rows[] = {{"1.25", -2, 10, false}, {"2e51", -2, -999, false}, {"1e51", -2, -999, true},
                        {"", -2, 12.5, false}};
            for (const auto& r : rows) {
                ASSERT_TRUE(file.readLine());
                EXPECT_STREQ(file.getString(), r.au);
                EXPECT_EQ(file.getLong(0), r.hole); // "DHn" is no number
                EXPECT_DOUBLE_EQ(file.getDouble(0), r.depth);
                EXPECT_DOUBLE_EQ(file.getDouble(0), -1.5);
                EXPECT_EQ(file.rowCutShort(), r.cut) << r.au;
            }
        }
        EXPECT_FALSE(file.readLine());
        EXPECT_FALSE(file.inError()) << file.getError();
        // One wait cursor from open to close, not one per row.
        EXPECT_EQ(prompts.waits, 1);
        EXPECT_TRUE(file.close());
        EXPECT_EQ(prompts.waits, 0);
    }
}

// A title line that ends with its delimiter has no empty title after its
// last, in file order as by titles: its rows, which do not end with it, are
// whole (every one was cut short by that title), and so is one that does.
TEST(GeoUserFlatFileRows, ATitleLineEndingWithItsDelimiterCutsNoRowShort)
{
    TempFolder temp;
    const std::string path = temp.file("assays.txt");
    for (const char delimiter : {',', '\t'})
        for (const long loadType : {0L, 1L}) {
            SCOPED_TRACE(std::string(delimiter == ',' ? "comma" : "tab") + (loadType ? ", by titles" : ", in order"));
            writeAll(path, tabulix_test::delimitedRows({{"HOLE", "DEPTH", "AU", ""}, {"DH1", "10", "1.25"},
                                                        {"DH2", "11", "2.5", ""}},
                                                       delimiter));
            GeoUserFlatFile file;
            describeAssays(file, path, GeoUserFlatFile::TypeDelimited);
            file.setDelimiter(delimiter);
            file.setHeader(true);
            file.setLoadType(loadType);
            file.column(0)->peer = "HOLE";
            file.column(1)->peer = "DEPTH";
            file.column(2)->peer = "AU";
            ASSERT_TRUE(file.openForReading()) << file.getError();
            for (const auto& [hole, depth, au] : {std::tuple{"DH1", 10L, 1.25}, std::tuple{"DH2", 11L, 2.5}}) {
                ASSERT_TRUE(file.readLine());
                EXPECT_FALSE(file.rowCutShort()) << hole;
                EXPECT_FALSE(file.rowTooWide()) << hole;
                EXPECT_STREQ(file.getString(), hole);
                EXPECT_EQ(file.getLong(0), depth);
                EXPECT_DOUBLE_EQ(file.getDouble(0), au);
                EXPECT_FALSE(file.rowCutShort()) << hole;
            }
            EXPECT_FALSE(file.readLine());
            EXPECT_FALSE(file.inError()) << file.getError();
            EXPECT_TRUE(file.close());
        }
}

// Read as rows over lines, as the library's own callers read: a file cut
// inside a quoted field does not give its last row as if whole, and a title
// line whose quote never closes (which takes in the whole file) does not
// open as a file of no row; either is told, as a reader's error is, in the
// words the loaders use, with the rows before it read; so is a row whose
// fields would be given moved (text after a closing quote, more fields
// than its titles). A whole file, a quoted text over two lines in it, reads
// with no error. In file order and
// by titles, in every line dialect; and the same for a fixed-width file cut
// inside the number column of its last line.
TEST(GeoUserFlatFileRows, RowsOverLinesTellAFileCutInsideItsLastRow)
{
    RecordingPrompts prompts;
    TempFolder temp;
    using Rows = std::vector<std::pair<std::string, double>>;
    const struct {
        const char* what;
        std::string text; // LF
        bool opens;
        Rows rows;
        const char* error; // "": none
    } cases[] = {
        {"whole, a quoted text over two lines", "Hole,Au\n\"DH1\",\"1.5\"\n\"DH 2\nB\",2.5\n", true,
         {{"DH1", 1.5}, {"DH 2\nB", 2.5}}, ""},
        {"cut inside the last quoted field", "Hole,Au\n\"DH1\",\"1.5\"\n\"DH2\",\"2.", true, {{"DH1", 1.5}},
         "Line 3 of holes.csv ends inside a quoted field: the file is cut short."},
        {"cut after a line end inside the quotes", "Hole,Au\nDH1,1.5\nDH2,\"2.5\n", true, {{"DH1", 1.5}},
         "Line 3 of holes.csv ends inside a quoted field: the file is cut short."},
        {"a title line whose quote never closes", "\"Hole,Au\nDH1,1.5\nDH2,2.5\n", false, {},
         "Line 1 of holes.csv ends inside a quoted field: the file is cut short."},
        // Damaged rows, whose fields would be given moved.
        {"a name that lost its closing quote", "Hole,Au\n\"DH1\",\"1.5\"\n\"DH2,\"2.5\"\nDH3,3.5\n", true, {{"DH1", 1.5}},
         "Line 3 of holes.csv: field 1 holds text after its closing quote (\"DH2,\"2.5\")."},
        {"a row wider than its titles", "Hole,Au\nDH1,1.5\nDH2,2,5\nDH3,3.5\n", true, {{"DH1", 1.5}},
         "Line 3 of holes.csv holds more fields than its 2 titles: field 3 holds \"5\"."},
    };
    for (const auto& dialect : quarrix_test::kLineDialects)
        for (const auto& c : cases)
            for (const long loadType : {0L, 1L}) {
                SCOPED_TRACE(std::string(c.what) + ", " + dialect.name + (loadType ? ", by titles" : ", in order"));
                const std::string path = temp.file("holes.csv");
                writeAll(path, quarrix_test::inDialect(c.text, dialect));
                GeoUserFlatFile file;
                const std::string names[] = {"Hole", "Au"};
                const long types[] = {1, 3};
                const double defaults[] = {0, -999};
                file.setMembers(names, types, defaults, 2);
                file.setFullPath(path);
                file.setFileType(GeoUserFlatFile::TypeDelimited);
                file.setHeader(true);
                file.setLoadType(loadType);
                prompts.errors.clear();
                ASSERT_EQ(file.openForReading(), c.opens);
                Rows rows;
                while (c.opens && file.readLine()) {
                    const std::string hole = file.getString();
                    rows.emplace_back(hole, file.getDouble(0));
                }
                EXPECT_EQ(rows, c.rows);
                EXPECT_EQ(file.inError(), *c.error != 0);
                EXPECT_STREQ(file.getError(), c.error);
                EXPECT_EQ(prompts.errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
                file.close();
            }
    // Fixed columns: the hole in 1 to 5, Au in 6 to 10.
    const struct {
        const char* what;
        std::string text;
        Rows rows;
        const char* error;
    } fixed[] = {
        {"whole without its last line end", "DH-01 1.50\nDH-02 2.50", {{"DH-01", 1.5}, {"DH-02", 2.5}}, ""},
        {"cut inside the last number", "DH-01 1.50\nDH-02 2.", {{"DH-01", 1.5}},
         "Line 2 of holes.dat ends after column 8, before column 10 where its fields end: the file is cut short."},
    };
    for (const auto& c : fixed) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("holes.dat");
        writeAll(path, c.text);
        GeoUserFlatFile file;
        const std::string names[] = {"Hole", "Au"};
        const long types[] = {1, 3};
        const double defaults[] = {0, -999};
        file.setMembers(names, types, defaults, 2);
        file.column(0)->length = 5;
        file.column(1)->position = 6;
        file.column(1)->length = 5;
        file.setFullPath(path);
        file.setFileType(GeoUserFlatFile::TypeFixedWidth);
        prompts.errors.clear();
        ASSERT_TRUE(file.openForReading());
        Rows rows;
        while (file.readLine()) {
            const std::string hole = file.getString();
            rows.emplace_back(hole, file.getDouble(0));
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_STREQ(file.getError(), c.error);
        EXPECT_EQ(prompts.errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        file.close();
    }
}

// Read one line a row, as the loaders read, a title line that opens a quote
// its line does not close is refused with its line, in order and by titles:
// read as if the quote were not there, its titles would be named or counted
// wrong in silence. Read over lines, a title quoted over two lines is whole.
TEST(GeoUserFlatFileRows, OneLineRowsRefuseATitleLineThatOpensAQuote)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* what;
        std::string text; // LF
        const char* error; // one line a row; "": the rows read
    } cases[] = {
        {"the quote closes on a later line", "Hole,\"Au\nDH1,1.5\nDH2\",2.5\n",
         "Line 1 of holes.csv: field 2 opens a quote that its line does not close (\"Au): read on, it would take in "
         "lines 2 to 3 as its text."},
        {"the quote never closes", "\"Hole,Au\nDH1,1.5\nDH2,2.5\n",
         "Line 1 of holes.csv: field 1 opens a quote that its line does not close (\"Hole,Au): read on, it would take "
         "in lines 2 to 3, to the end of the file, where no quote closes it."},
        {"a whole title line", "\"Hole\",\"Au\"\nDH1,1.5\nDH2,2.5\n", ""},
    };
    for (const auto& dialect : quarrix_test::kLineDialects)
        for (const auto& c : cases)
            for (const long loadType : {0L, 1L}) {
                SCOPED_TRACE(std::string(c.what) + ", " + dialect.name + (loadType ? ", by titles" : ", in order"));
                const std::string path = temp.file("holes.csv");
                writeAll(path, quarrix_test::inDialect(c.text, dialect));
                GeoUserFlatFile file;
                const std::string names[] = {"Hole", "Au"};
                const long types[] = {1, 3};
                const double defaults[] = {0, -999};
                file.setMembers(names, types, defaults, 2);
                file.setFullPath(path);
                file.setFileType(GeoUserFlatFile::TypeDelimited);
                file.setHeader(true);
                file.setLoadType(loadType);
                file.setOneLineRows(true);
                prompts.errors.clear();
                ASSERT_EQ(file.openForReading(), *c.error == 0);
                EXPECT_STREQ(file.getError(), c.error);
                EXPECT_EQ(prompts.errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
                if (*c.error == 0) {
                    ASSERT_TRUE(file.readLine());
                    EXPECT_STREQ(file.getString(), "DH1");
                    EXPECT_EQ(file.getDouble(0), 1.5);
                }
                file.close();
            }
}

TEST(GeoUserFlatFileRows, SkippedColumnDoesNotShiftFixedWidthFields)
{
    TempFolder temp;
    const std::string path = temp.file("assays.dat");
    writeAll(path, "DH1       10        1.25\nDH2                 abc\n");
    GeoUserFlatFile file;
    describeAssays(file, path, GeoUserFlatFile::TypeFixedWidth);
    file.column(1)->peer = "";
    file.setFieldFormat(0, 10, 0);
    ASSERT_EQ(file.columns()[2].position, 21);
    ASSERT_TRUE(file.openForReading());
    ASSERT_TRUE(file.readLine());
    EXPECT_STREQ(file.getString(), "DH1       ");
    EXPECT_EQ(file.getLong(0), -2);
    EXPECT_DOUBLE_EQ(file.getDouble(0), 1.25);
    EXPECT_DOUBLE_EQ(file.getDouble(0), -1.5);
    ASSERT_TRUE(file.readLine());
    file.getString();
    file.getLong(0);
    EXPECT_FALSE(file.isDouble());
    EXPECT_DOUBLE_EQ(file.getDouble(0), -999);
    EXPECT_FALSE(file.readLine());
}

// How a fixed-width name goes on past its column (textRanOn and the like)
// is that of the text read last: it holds while the columns after it are
// read, goes with a text column that is not read, with the next line and
// with the file, and is held in UTF-8 where the line is code page 1252.
// Name 1 to 6, Au 15 to 20, a text not read 7 to 12.
TEST(GeoUserFlatFileRows, HowANameGoesOnIsThatOfTheTextReadLast)
{
    TempFolder temp;
    const std::string path = temp.file("names.dat");
    writeAll(path, "Pitno north   12.5\nPitnorth      12.5\nPitno 2       12.5\nZon\xE9s Nord    12.5\n"
                   "Pitnor        12.5\n");
    GeoUserFlatFile file;
    const std::string names[] = {"Name", "Au", "Unit"};
    const long types[] = {1, 3, 1};
    const double defaults[] = {0, -999, 0};
    file.setMembers(names, types, defaults, 3);
    file.column(2)->peer = "";
    const long positions[] = {1, 15, 7};
    for (long i = 0; i < 3; ++i) {
        file.column(i)->position = positions[i];
        file.column(i)->length = 6;
    }
    file.setFullPath(path);
    file.setFileType(GeoUserFlatFile::TypeFixedWidth);
    ASSERT_TRUE(file.openForReading());
    const auto goesOn = [&file] {
        return std::vector<std::string>{file.textRanOn(), file.textOnAfterBlank(), file.textOnPastBlank()};
    };
    const struct {
        const char* read;
        std::vector<std::string> goesOn; // ran on, on after a blank, past a blank
    } lines[] = {
        {"Pitno ", {"", "Pitno north", "Pitno north"}},
        {"Pitnor", {"Pitnorth", "", ""}},
        {"Pitno ", {"", "", "Pitno 2"}},
        {"Zon\xC3\xA9s ", {"", "Zon\xC3\xA9s Nord", "Zon\xC3\xA9s Nord"}},
        {"Pitnor", {"", "", ""}},
    };
    const std::vector<std::string> none(3);
    for (const auto& line : lines) {
        SCOPED_TRACE(line.read);
        ASSERT_TRUE(file.readLine());
        EXPECT_EQ(goesOn(), none) << "before the line's text is read";
        EXPECT_EQ(std::string(file.getString()), line.read);
        EXPECT_EQ(goesOn(), line.goesOn);
        EXPECT_DOUBLE_EQ(file.getDouble(0), 12.5);
        EXPECT_EQ(goesOn(), line.goesOn) << "after the number";
        EXPECT_STREQ(file.getString(), "");
        EXPECT_EQ(goesOn(), none) << "after the column not read";
    }
    file.close();
    ASSERT_TRUE(file.openForReading());
    ASSERT_TRUE(file.readLine());
    EXPECT_STREQ(file.getString(), "Pitno ");
    EXPECT_EQ(goesOn(), lines[0].goesOn);
    file.close();
    EXPECT_EQ(goesOn(), none) << "after the file is closed";
}

TEST(GeoUserFlatFileRows, TellsAFieldThatIsNotANumber)
{
    // Each file holds Hole, Depth and Au of six rows: a number, an empty
    // field, a text, a number out of range, a dash, and blanks or two quotes
    // around nothing or blanks (as blank as the empty field); Ag is not read.
    // The default still answers; lastNumberField says what stood in the file.
    using Field = FlatFileReader::NumberField;
    TempFolder temp;
    const struct {
        long type;
        long loadType;
        std::string name;
        std::string text;
    } files[] = {
        {GeoUserFlatFile::TypeDelimited, 0, "order.csv",
         "DH1,10,1.25\nDH2,,\nDH3,abc,x1\nDH4,7,2e51\nDH5,-,-\nDH6,   ,\"  \"\n"},
        {GeoUserFlatFile::TypeDelimited, 1, "names.csv",
         "HOLE,DEPTH,AU\nDH1,10,1.25\nDH2,,\nDH3,abc,x1\nDH4,7,2e51\nDH5,-,-\nDH6,\"\",\"  \"\n"},
        {GeoUserFlatFile::TypeFixedWidth, 0, "fixed.dat",
         "DH1       10        1.25\nDH2\nDH3       abc       x1\nDH4       7         2e51\n"
         "DH5       -         -\nDH6       \"\"        \"  \"\n"},
    };
    const struct {
        double au;
        Field auField;
        const char* auText;
        long depth;
        Field depthField;
        const char* depthText;
    } rows[] = {{1.25, Field::Number, "", 10, Field::Number, ""},
                {-999, Field::Empty, "", -2, Field::Empty, ""},
                {-999, Field::NotNumber, "x1", -2, Field::NotNumber, "abc"},
                {-999, Field::NotNumber, "2e51", 7, Field::Number, ""}, // the text as the file writes it
                {-999, Field::NotNumber, "-", -2, Field::NotNumber, "-"},
                {-999, Field::Empty, "", -2, Field::Empty, ""}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = temp.file(f.name);
        writeAll(path, f.text);
        GeoUserFlatFile file;
        describeAssays(file, path, f.type);
        file.setHeader(f.loadType == 1);
        file.setLoadType(f.loadType);
        if (f.loadType == 1) {
            file.column(0)->peer = "HOLE";
            file.column(1)->peer = "DEPTH";
            file.column(2)->peer = "AU";
        }
        ASSERT_TRUE(file.openForReading()) << file.getError();
        for (const auto& r : rows) {
            ASSERT_TRUE(file.readLine());
            const std::string hole = file.getString();
            SCOPED_TRACE(hole);
            const long depth = file.getLong(0);
            const Field depthField = file.lastNumberField();
            const std::string depthText = depthField == Field::NotNumber ? file.lastNumberText() : "";
            const double au = file.getDouble(0);
            // A blank double of a fixed-width file reads as 0, as it always did.
            const bool fixedBlank = f.type == GeoUserFlatFile::TypeFixedWidth && r.auField == Field::Empty;
            EXPECT_EQ(depth, r.depth);
            EXPECT_EQ(depthField, r.depthField);
            EXPECT_EQ(depthText, r.depthText);
            EXPECT_DOUBLE_EQ(au, fixedBlank ? 0 : r.au);
            EXPECT_EQ(file.lastNumberField(), r.auField);
            if (r.auField == Field::NotNumber) {
                EXPECT_EQ(file.lastNumberText(), r.auText);
            }
            EXPECT_DOUBLE_EQ(file.getDouble(0), -1.5);
            EXPECT_EQ(file.lastNumberField(), Field::NotRead);
        }
        EXPECT_FALSE(file.inError()) << file.getError();
        file.close();
    }
}

// The table of number fields (NumberCases.h), each read through getDouble
// and getLong in a fixed-width file, a delimited one in column order and one
// by its titles: the value, or what the field held (blank, not a number, a
// number beyond the range) with the column's default, and where it stands.
TEST(GeoUserFlatFileRows, ANumberFieldIsOneNumberOrToldInEveryFileKind)
{
    using Field = FlatFileReader::NumberField;
    using number_fields::Fixed;
    using number_fields::InOrder;
    using number_fields::ByTitles;
    using Kind = number_fields::Kind;
    using Read = number_fields::Read;
    using Case = number_fields::Case;
    const std::vector<Case> cases = number_fields::cases();
    const double doubleDefault = -1.5;
    const long longDefault = -7;

    // Hole, D (double), L (long) and After: D and L hold the same text.
    std::string fixed, inOrder, byTitles = "HOLE,D,L,AFTER\n";
    for (std::size_t r = 0; r < cases.size(); ++r) {
        const std::string text = cases[r].text;
        const std::string hole = "H" + std::to_string(r);
        fixed += hole + std::string(5 - hole.size(), ' ') + text + std::string(24 - text.size(), ' ') + text +
                 std::string(24 - text.size(), ' ') + "5\n";
        inOrder += hole + "," + text + "," + text + ",5\n";
    }
    byTitles += inOrder;
    const struct {
        Kind kind;
        const char* name;
        const std::string& content;
        const char* doublePlace;
        const char* longPlace;
    } files[] = {
        {Fixed, "fixed.dat", fixed, "columns 6 to 29", "columns 30 to 53"},
        {InOrder, "order.csv", inOrder, "field 2", "field 3"},
        {ByTitles, "titles.csv", byTitles, "field 2", "field 3"},
    };
    TempFolder temp;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = temp.file(f.name);
        writeAll(path, f.content);
        GeoUserFlatFile file;
        const std::string names[] = {"HOLE", "D", "L", "AFTER"};
        const long types[] = {1, 3, 2, 2};
        const double defaults[] = {0, doubleDefault, static_cast<double>(longDefault), 0};
        file.setMembers(names, types, defaults, 4);
        const long positions[] = {1, 6, 30, 54}, widths[] = {5, 24, 24, 1};
        for (long c = 0; c < 4; ++c) {
            file.column(c)->peer = names[c];
            file.column(c)->position = positions[c];
            file.column(c)->length = widths[c];
        }
        file.setFullPath(path);
        file.setFileType(f.kind == Fixed ? GeoUserFlatFile::TypeFixedWidth : GeoUserFlatFile::TypeDelimited);
        file.setHeader(f.kind == ByTitles);
        file.setLoadType(f.kind == ByTitles ? 1 : 0);
        ASSERT_TRUE(file.openForReading()) << file.getError();
        const long firstLine = f.kind == ByTitles ? 2 : 1;
        for (std::size_t r = 0; r < cases.size(); ++r) {
            const Case& c = cases[r];
            SCOPED_TRACE(std::string("[") + c.text + "]");
            ASSERT_TRUE(file.readLine());
            file.getString();
            // Where the field stands, as a message tells it: the row's line
            // and the field; then what it reads as.
            // The number test, asked before, says whether it is a number.
            const auto expect = [&](const char* place, const char* column, const Read& read, bool tested, auto get,
                                    double defaultValue) {
                const FlatFileReader::FieldPlace where = file.fieldPlace();
                EXPECT_EQ(where.line, firstLine + static_cast<long>(r));
                EXPECT_EQ(where.place, place);
                EXPECT_EQ(where.column, column);
                if (read.field != Field::Empty) {
                    EXPECT_EQ(tested, read.field == Field::Number);
                }
                const double value = get();
                EXPECT_EQ(file.lastNumberField(), read.field);
                EXPECT_EQ(value, read.field == Field::Number ? read.value : defaultValue);
                EXPECT_EQ(file.lastNumberBeyondRange(), read.beyond);
                if (read.field == Field::NotNumber) {
                    EXPECT_EQ(file.lastNumberText(), c.text);
                }
            };
            {
                SCOPED_TRACE("getDouble");
                // A blank double of a fixed-width file reads as 0, as it always did.
                const bool zeroBlank = f.kind == Fixed && c.asDouble[f.kind].field == Field::Empty;
                expect(f.doublePlace, "D", c.asDouble[f.kind], file.isDouble(), [&] { return file.getDouble(0); },
                       zeroBlank ? 0 : doubleDefault);
            }
            {
                SCOPED_TRACE("getLong");
                expect(f.longPlace, "L", c.asLong[f.kind], file.isLong(),
                       [&] { return static_cast<double>(file.getLong(0)); },
                       static_cast<double>(longDefault));
            }
            EXPECT_EQ(file.getLong(0), 5); // the field after them
        }
        EXPECT_FALSE(file.readLine());
        EXPECT_FALSE(file.inError()) << file.getError();
        file.close();
    }
}

// A delimited row with text beyond the fields it has room for is told,
// with its line, the field and its text: by names and in order under a
// title line, room for the titles; in order without one, for the columns
// read. Empty fields there (the delimiter that ends a spreadsheet's row,
// two quotes, blanks) hold nothing, and a quoted field holding the
// delimiter is one field. Each line dialect alike.
TEST(GeoUserFlatFileRows, TellsARowWiderThanItsTitles)
{
    TempFolder temp;
    using Fields = std::vector<std::string>;
    const struct {
        Fields fields;
        int field; // the first beyond the room that holds text, 0: none
        const char* text;
    } rows[] = {
        {{"RC01", "46", "17", "24", "1.5", "2"}, 0, ""},
        {{"RC02", "47", "18", "25", "14", "2", "4"}, 7, "4"},
        {{"RC03", "47", "18", "25", "14", "2.4", ""}, 0, ""},
        {{"RC04", "47", "18", "25", "14", "2.4", "   "}, 0, ""},
        {{"RC05", "47", "18", "25", "\"2,4\"", "3"}, 0, ""},
        {{"RC06", "47", "18", "25", "14", "2.4", "", "x y"}, 8, "x y"},
        {{"RC07", "47", "18", "25", "14", "2.4", "", ""}, 0, ""},
        {{"RC08", "47", "18", "25", "14"}, 0, ""},
    };
    const struct {
        const char* what;
        const char* quote;
        const char* end;
        bool mark;
    } dialects[] = {
        {"plain", "", "\n", false},
        {"CR LF and a mark", "", "\r\n", true},
        {"every field quoted", "\"", "\n", false},
    };
    const struct {
        const char* what;
        bool header;
        long loadType;
        int room;
        bool titles;
    } modes[] = {
        {"by names", true, 1, 6, true},
        {"in order under titles", true, 0, 6, true},
        {"in order without titles", false, 0, 6, false},
    };
    const std::string names[] = {"Name", "X", "Y", "Z", "Au", "Cu"};
    const long types[] = {1, 3, 3, 3, 3, 3};
    const double defaults[] = {-999, -999, -999, -999, -999, -999};
    for (const auto& d : dialects)
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(d.what) + ", " + m.what);
            std::string text = d.mark ? "\xEF\xBB\xBF" : "";
            const auto line = [&](const Fields& fields) {
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    const bool quoted = !fields[f].empty() && fields[f].front() == '"';
                    text += (f ? "," : "") + (quoted ? fields[f] : d.quote + fields[f] + d.quote);
                }
                text += d.end;
            };
            if (m.header)
                line(Fields(std::begin(names), std::end(names)));
            for (const auto& r : rows)
                line(r.fields);
            const std::string path = temp.file("wide.csv");
            writeAll(path, text);
            GeoUserFlatFile file;
            file.setMembers(names, types, defaults, 6);
            file.setFullPath(path);
            file.setFileType(GeoUserFlatFile::TypeDelimited);
            file.setHeader(m.header);
            file.setLoadType(m.loadType);
            file.setOneLineRows(true);
            ASSERT_TRUE(file.openForReading()) << file.getError();
            long lineNumber = m.header ? 1 : 0;
            for (const auto& r : rows) {
                SCOPED_TRACE(r.fields.front());
                ++lineNumber;
                ASSERT_TRUE(file.readLine());
                EXPECT_EQ(file.rowTooWide(), r.field != 0);
                if (r.field == 0)
                    continue;
                const RowTooWide& wide = file.wideRow();
                EXPECT_EQ(wide.line(), lineNumber);
                EXPECT_EQ(wide.field(), r.field);
                EXPECT_EQ(wide.fieldText(), r.text);
                EXPECT_EQ(wide.fields(), m.room);
                EXPECT_EQ(wide.titles(), m.titles);
                // The fields within the room read as they stand.
                EXPECT_STREQ(file.getString(), r.fields[0].c_str());
                EXPECT_EQ(file.getDouble(0), 47);
            }
            EXPECT_FALSE(file.readLine());
            EXPECT_FALSE(file.rowTooWide());
            EXPECT_TRUE(file.close());
        }

    // In order, the room is that of the columns read when they are more
    // than the titles, and a column not read takes no field of the row.
    writeAll(temp.file("room.csv"), "Name,X\nRC01,46,17,24,1.5,2\nRC02,46,17,24,1.5,2,9\n");
    GeoUserFlatFile file;
    file.setMembers(names, types, defaults, 6);
    file.setFullPath(temp.file("room.csv"));
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setHeader(true);
    file.setOneLineRows(true);
    ASSERT_TRUE(file.openForReading());
    ASSERT_TRUE(file.readLine());
    EXPECT_FALSE(file.rowTooWide());
    ASSERT_TRUE(file.readLine());
    ASSERT_TRUE(file.rowTooWide());
    EXPECT_EQ(file.wideRow().text("room.csv"),
              "Line 3 of room.csv holds more fields than the 6 read from each row: field 7 holds \"9\".");
    file.close();
    file.setHeader(false);
    file.column(5)->peer.clear();
    writeAll(temp.file("room.csv"), "RC01,46,17,24,1.5\nRC02,46,17,24,1.5,2\n");
    ASSERT_TRUE(file.openForReading());
    ASSERT_TRUE(file.readLine());
    EXPECT_FALSE(file.rowTooWide());
    ASSERT_TRUE(file.readLine());
    ASSERT_TRUE(file.rowTooWide());
    EXPECT_EQ(file.wideRow().text(), "Line 2 holds more fields than the 5 read from each row: field 6 holds \"2\".");
    file.close();
}

// A delimited row with fewer fields than its titles (in order without
// titles: than the columns read) lacks fields, known once it is read, and
// the first field it lacks is told with the column that reads it, or with
// its title where none does (a trailing column the load leaves out); a row
// that ends with the delimiter has its last, empty field. A row with text
// after a closing quote is told through the file as the reader tells it.
// Each line dialect alike.
TEST(GeoUserFlatFileRows, TellsTheFieldARowLacksAndTextAfterAQuote)
{
    TempFolder temp;
    using Fields = std::vector<std::string>;
    const struct {
        Fields fields;
        int missing; // the first field the row lacks, 0: whole
    } rows[] = {
        {{"RC01", "46", "17", "24", "1.5", "2", "5"}, 0},
        {{"RC02", "47", "18", "25", "14"}, 6},
        {{"RC03", "47", "18", "25", "14", "2.4"}, 7},
        {{"RC04", "47", "18", "25", "14", "2.4", ""}, 0},
        {{"RC05"}, 2},
        {{"RC06", "47", "18", "25", "\"2,4\"", "3", "5"}, 0},
    };
    const struct {
        const char* what;
        const char* quote;
        const char* end;
        bool mark;
    } dialects[] = {
        {"plain", "", "\n", false},
        {"CR LF and a mark", "", "\r\n", true},
        {"every field quoted", "\"", "\n", false},
    };
    // The file's titles; the load reads the first six, the column of Cu
    // named apart from its title.
    const std::string titles[] = {"Name", "X", "Y", "Z", "Au", "CU_PPM", "Len"};
    const struct {
        const char* what;
        bool header;
        long loadType;
    } modes[] = {
        {"by names", true, 1},
        {"in order under titles", true, 0},
        {"in order without titles", false, 0},
    };
    const std::string names[] = {"Name", "X", "Y", "Z", "Au", "Cu"};
    const long types[] = {1, 3, 3, 3, 3, 3};
    const double defaults[] = {-999, -999, -999, -999, -999, -999};
    for (const auto& d : dialects)
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(d.what) + ", " + m.what);
            std::string text = d.mark ? "\xEF\xBB\xBF" : "";
            const auto line = [&](const Fields& fields) {
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    const bool quoted = !fields[f].empty() && fields[f].front() == '"';
                    text += (f ? "," : "") + (quoted ? fields[f] : d.quote + fields[f] + d.quote);
                }
                text += d.end;
            };
            if (m.header)
                line(Fields(std::begin(titles), std::end(titles)));
            for (const auto& r : rows)
                line(m.header ? r.fields : Fields(r.fields.begin(), r.fields.begin() + std::min<std::size_t>(6, r.fields.size())));
            // The name of RC07 lost its closing quote.
            text += "\"RC07,\"11\",\"21\",\"31\",\"1.6\",\"0.3\"" + std::string(m.header ? ",\"6\"" : "") + d.end;
            const std::string path = temp.file("short.csv");
            writeAll(path, text);
            GeoUserFlatFile file;
            file.setMembers(names, types, defaults, 6);
            file.column(5)->peer = "CU_PPM";
            file.setFullPath(path);
            file.setFileType(GeoUserFlatFile::TypeDelimited);
            file.setHeader(m.header);
            file.setLoadType(m.loadType);
            file.setOneLineRows(true);
            ASSERT_TRUE(file.openForReading()) << file.getError();
            long lineNumber = m.header ? 1 : 0;
            for (const auto& r : rows) {
                SCOPED_TRACE(r.fields.front());
                ++lineNumber;
                ASSERT_TRUE(file.readLine());
                // Without titles a row of six fields is whole.
                const int missing = !m.header && r.missing == 7 ? 0 : r.missing;
                EXPECT_EQ(file.rowCutShort(), missing != 0);
                EXPECT_FALSE(file.rowUnfit());
                const FlatFileReader::FieldPlace where = file.missingField();
                EXPECT_EQ(where.index, missing);
                if (missing == 0)
                    continue;
                EXPECT_EQ(where.line, lineNumber);
                EXPECT_EQ(where.place, "field " + std::to_string(missing));
                EXPECT_EQ(where.column, missing == 7 ? "Len" : names[missing - 1]);
            }
            ASSERT_TRUE(file.readLine());
            ASSERT_TRUE(file.rowUnfit());
            EXPECT_TRUE(file.rowHasTextAfterQuote());
            EXPECT_EQ(file.unfitRowText("short.csv"), "Line " + std::to_string(lineNumber + 1)
                                                          + " of short.csv: field 1 holds text after its closing quote "
                                                            "(\"RC07,\"11\").");
            EXPECT_FALSE(file.readLine());
            EXPECT_FALSE(file.rowUnfit());
            EXPECT_TRUE(file.close());
        }
}

TEST(GeoUserFlatFileRows, WritesOutputFieldsInTheirOrder)
{
    TempFolder temp;
    const std::string names[] = {"Hole", "Depth", "Au"};
    const long types[] = {1, 2, 3};
    const double defaults[] = {0, 0, 0};
    const struct {
        long type;
        std::vector<GeoUserFlatFile::OutputField> fields;
        std::string expected;
    } cases[] = {
        // Permutation 2, 0, -1: the double, then the text; the title line
        // comes first even with the header flag off.
        {2, {{"AU", 3, 1, 0, 0}, {"HOLE", 1, 0, 0, 0}}, "AU,HOLE\n1.5,DH1\n-0.2,-\n"},
        {1, {{"AU", 3, 2, 6, 1}, {"HOLE", 1, 0, 4, 9}}, "  1.50  DH1 \n -0.25  -   \n"},
        // No output fields chosen: every row is an empty record.
        {2, {}, "\n\n\n"},
    };
    for (const auto& c : cases) {
        const std::string path = temp.file(c.type == 1 ? "out.dat" : "out.csv");
        GeoUserFlatFile file;
        file.setMembers(names, types, defaults, 3);
        file.column(0)->perm = 2;
        file.column(1)->perm = 0;
        file.column(2)->perm = -1;
        file.setFields(c.fields);
        file.setFullPath(path);
        file.setFileType(c.type);
        ASSERT_TRUE(file.openForWriting());
        file.putString("DH1");
        file.putLong(5);
        file.putDouble(1.5);
        file.writeLine();
        file.putString("");
        file.putLong(6);
        file.putDouble(-0.25);
        file.writeLine();
        EXPECT_FALSE(file.inError());
        file.close();
        EXPECT_EQ(readAll(path), c.expected);
    }
}

TEST(GeoUserFlatFileRows, ReaderStaysWhenWriterOpens)
{
    TempFolder temp;
    const std::string path = temp.file("in.csv");
    writeAll(path, "1,2,3\n");
    GeoUserFlatFile file;
    describeAssays(file, path, GeoUserFlatFile::TypeDelimited);
    ASSERT_TRUE(file.openForReading());
    file.setFullPath(temp.file("out.csv"));
    ASSERT_TRUE(file.openForWriting());
    ASSERT_TRUE(file.readLine());
    EXPECT_STREQ(file.getString(), "1");
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.readLine());
    EXPECT_STREQ(file.getError(), "No file is open for reading.");
    EXPECT_TRUE(std::filesystem::exists(temp.file("out.csv")));
}

TEST(GeoUserFlatFileRows, MisuseSetsErrorInsteadOfCrashing)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* what;
        bool withWriter;
        void (*act)(GeoUserFlatFile&);
        const char* error;
    } cases[] = {
        {"get without reader", false, [](GeoUserFlatFile& f) { EXPECT_DOUBLE_EQ(f.getDouble(0), -999); }, "No file is open for reading."},
        {"is without reader", false, [](GeoUserFlatFile& f) { EXPECT_FALSE(f.isLong()); }, "No file is open for reading."},
        {"text without reader", false, [](GeoUserFlatFile& f) { EXPECT_STREQ(f.getString(), ""); }, "No file is open for reading."},
        {"double put without writer", false, [](GeoUserFlatFile& f) { f.putDouble(1.5); }, "No file is open for writing."},
        {"long put without writer", false, [](GeoUserFlatFile& f) { f.putLong(1); }, "No file is open for writing."},
        {"text put without writer", false, [](GeoUserFlatFile& f) { f.putString("a"); }, "No file is open for writing."},
        {"line without writer", false, [](GeoUserFlatFile& f) { f.writeLine(); }, "No file is open for writing."},
        {"row too wide", true,
         [](GeoUserFlatFile& f) {
             for (int i = 0; i < 257; ++i)
                 f.putLong(i);
         },
         "A row holds at most 256 values."},
    };
    for (const auto& c : cases) {
        GeoUserFlatFile file;
        const std::string names[] = {"Grade"};
        const long types[] = {3};
        const double defaults[] = {-999};
        file.setMembers(names, types, defaults, 1);
        if (c.withWriter) {
            file.setFullPath(temp.file("wide.csv"));
            file.setFileType(GeoUserFlatFile::TypeDelimited);
            ASSERT_TRUE(file.openForWriting());
        }
        c.act(file);
        EXPECT_TRUE(file.inError()) << c.what;
        EXPECT_STREQ(file.getError(), c.error) << c.what;
    }
}

// A spreadsheet's "Unicode Text" save is UTF-16: delimited, by titles and in
// order, and fixed-width, with a byte-order mark or without one, in either
// byte order, it is refused as UTF-16 with what to save it as (it was
// refused with reasons about its fields); the same table in UTF-8 or code
// page 1252 reads.
TEST(GeoUserFlatFileRows, AFileInUtf16IsRefusedAsSuch)
{
    const auto utf16 = [](const std::string& text, bool big, bool mark) {
        std::string bytes = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (const char c : text) {
            bytes += big ? '\0' : c;
            bytes += big ? c : '\0';
        }
        return bytes;
    };
    const struct {
        const char* what;
        long type;
        long loadType; // -1: fixed-width
        std::string text;
    } tables[] = {
        {"by titles", GeoUserFlatFile::TypeDelimited, 1, "Hole\tDepth\tAu\r\nDH1\t10\t1.25\r\n"},
        {"in order", GeoUserFlatFile::TypeDelimited, 0, "Hole\tDepth\tAu\r\nDH1\t10\t1.25\r\n"},
        {"fixed-width", GeoUserFlatFile::TypeFixedWidth, -1, "DH1 10 1.25\r\n"},
    };
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> encode;
        bool utf16;
    } encodings[] = {
        {"UTF-16, little-endian with a mark", [&](const std::string& t) { return utf16(t, false, true); }, true},
        {"UTF-16, big-endian with a mark", [&](const std::string& t) { return utf16(t, true, true); }, true},
        {"UTF-16, little-endian", [&](const std::string& t) { return utf16(t, false, false); }, true},
        {"UTF-16, big-endian", [&](const std::string& t) { return utf16(t, true, false); }, true},
        {"UTF-8 with a mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }, false},
        {"code page 1252", [](const std::string& t) { return t; }, false},
    };
    const std::string refused = "Error : the file is in UTF-16 (a spreadsheet's \"Unicode Text\"): save it as UTF-8 "
                                "or as ANSI text to load it.";
    RecordingPrompts prompts;
    TempFolder temp;
    const std::string path = temp.file("unicode.txt");
    for (const auto& t : tables)
        for (const auto& e : encodings) {
            SCOPED_TRACE(std::string(t.what) + ", " + e.what);
            writeAll(path, e.encode(t.text));
            GeoUserFlatFile file;
            describeAssays(file, path, t.type);
            file.column(0)->peer = "Hole";
            file.column(1)->peer = "Depth";
            file.column(2)->peer = "Au";
            if (t.loadType < 0) {
                const long positions[] = {1, 5, 8};
                const long widths[] = {3, 2, 4};
                for (long i = 0; i < 3; ++i) {
                    file.column(i)->position = positions[i];
                    file.column(i)->length = widths[i];
                }
            } else {
                file.setDelimiter('\t');
                file.setHeader(true);
                file.setLoadType(t.loadType);
            }
            prompts.errors.clear();
            if (e.utf16) {
                EXPECT_FALSE(file.openForReading());
                EXPECT_EQ(file.getError(), refused);
                EXPECT_EQ(prompts.errors, std::vector<std::string>{refused});
                continue;
            }
            ASSERT_TRUE(file.openForReading()) << file.getError();
            ASSERT_TRUE(file.readLine()) << file.getError();
            EXPECT_STREQ(file.getString(), "DH1");
            EXPECT_EQ(file.getLong(0), 10);
            EXPECT_DOUBLE_EQ(file.getDouble(0), 1.25);
            EXPECT_FALSE(file.readLine());
            EXPECT_FALSE(file.inError()) << file.getError();
            EXPECT_TRUE(file.close());
        }
}
