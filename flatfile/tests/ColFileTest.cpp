// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/ColFileReader.h"
#include "flatfile/ColFileWriter.h"

#include "LineEnds.h"
#include "TestFiles.h"

#include "platform/CodePage1252.h"
#include "platform/TextReading.h"
#include "platform/Utf8Characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

using tabulix_test::dataFile;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Columns of data/columns.dat: name 1-4, value 5-10, code 11-15.
const long kPositions[] = {1, 5, 11};
const long kWidths[] = {4, 6, 5};

struct Cell {
    const char* text;
    bool isDouble;
    double value; // getDouble(-999)
    bool isLong;
    long longValue; // getLong(-999)
};

void expectRow(ColFileReader& reader, const std::vector<Cell>& cells, int row)
{
    ASSERT_TRUE(reader.readLine()) << "row " << row;
    EXPECT_EQ(reader.countColumns(), 3);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(i));
        EXPECT_EQ(reader.isDouble(), cell.isDouble);
        EXPECT_EQ(reader.isLong(), cell.isLong);
        // Reading the same column three ways: text, number, integer.
        const int before = reader.countColumns();
        EXPECT_EQ(std::string(reader.getString()), cell.text);
        EXPECT_EQ(reader.countColumns(), before - 1);
    }
}

} // namespace

TEST(ColFileReader, ReadsColumnsAsTextAndNumbers)
{
    // Every row is read three times, once per way of taking its columns. A
    // fraction is no integer: "12.5" is not read as 12.
    const std::vector<std::vector<Cell>> rows = {
        {{"HOLE", false, -999, false, -999}, {"  12.5", true, 12.5, false, -999}, {" abc ", false, -999, false, -999}},
        {{"DH-2", false, -999, false, -999}, {"    -3", true, -3, true, -3}, {"   - ", false, -999, false, -999}},
        // An empty line is a row of blanks: numbers 0, not integers.
        {{"    ", true, 0, false, 0}, {"      ", true, 0, false, 0}, {"     ", true, 0, false, 0}},
        // Byte 0xFF is data, not the end of the file (code page 1252's "ÿ",
        // held in UTF-8); an integer written with an exponent is its value.
        {{"DH-4", false, -999, false, -999}, {"\xC3\xBF   7 ", false, -999, false, -999}, {"1e3  ", true, 1000, true, 1000}},
        // The last line has no line feed and is cut short by the file end.
        {{"LAST", false, -999, false, -999}, {"  .5  ", true, 0.5, false, -999}, {" 12x ", true, 12, true, 12}},
    };
    for (int pass = 0; pass < 3; ++pass) {
        ColFileReader reader(dataFile("columns.dat").c_str(), kPositions, kWidths, 3);
        ASSERT_FALSE(reader.inError());
        int r = 0;
        for (const auto& row : rows) {
            if (pass == 0) {
                expectRow(reader, row, r);
            } else {
                ASSERT_TRUE(reader.readLine());
                for (std::size_t i = 0; i < row.size(); ++i) {
                    SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(i));
                    if (pass == 1)
                        EXPECT_DOUBLE_EQ(reader.getDouble(-999), row[i].value);
                    else
                        EXPECT_EQ(reader.getLong(-999), row[i].longValue);
                }
                EXPECT_EQ(reader.countColumns(), 0);
            }
            ++r;
        }
        EXPECT_FALSE(reader.readLine());
        EXPECT_FALSE(reader.readLine());
    }
}

// A column that holds nothing, however the file writes it (blanks, a tab,
// two quotes around nothing or blanks, a line that ends before it), is a
// blank: read as 0, as this reader reads blanks, and told as blank, never
// as no number; after a byte-order mark and with CR LF alike.
TEST(ColFileReader, ABlankColumnIsBlankQuotedOrNot)
{
    using Field = FlatFileReader::NumberField;
    const struct {
        const char* column; // eight characters from column 5
        Field read;
        double value; // getDouble(-99) and getLong(-99)
    } cases[] = {
        {"        ", Field::Empty, 0},   {"  \t     ", Field::Empty, 0}, {"\"\"      ", Field::Empty, 0},
        {"  \"  \"  ", Field::Empty, 0}, {"   \" \"  ", Field::Empty, 0}, {"      42", Field::Number, 42},
        {"\"abc\"   ", Field::NotNumber, -99}, {"\"\"\"\"    ", Field::NotNumber, -99},
    };
    std::string lines;
    for (const auto& c : cases)
        lines += std::string("DH  ") + c.column + " 5\n";
    lines += "DH\n"; // ends before the column
    const long positions[] = {1, 5, 13};
    const long widths[] = {4, 8, 2};
    TempFolder temp;
    const std::string path = temp.file("blanks.dat");
    for (const bool marked : {false, true}) {
        writeAll(path, marked ? "\xEF\xBB\xBF" + quarrix_test::withCrLf(lines) : lines);
        for (const bool asLong : {false, true}) {
            ColFileReader reader(path.c_str(), positions, widths, 3);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(marked ? "CR LF and a mark" : "LF") + (asLong ? ", integer" : "") + ": ["
                             + c.column + "]");
                ASSERT_TRUE(reader.readLine());
                EXPECT_STREQ(reader.getString(), "DH  ");
                EXPECT_EQ(reader.isDouble(), c.read != Field::NotNumber);
                // A blank is no integer to the test, as blanks never were.
                EXPECT_EQ(reader.isLong(), c.read == Field::Number);
                if (asLong)
                    EXPECT_EQ(reader.getLong(-99), static_cast<long>(c.value));
                else
                    EXPECT_DOUBLE_EQ(reader.getDouble(-99), c.value);
                EXPECT_EQ(reader.lastNumberField(), c.read);
                EXPECT_EQ(reader.getLong(-99), 5); // the column after it
            }
            ASSERT_TRUE(reader.readLine());
            reader.getString();
            EXPECT_DOUBLE_EQ(reader.getDouble(-99), 0);
            EXPECT_EQ(reader.lastNumberField(), Field::Empty);
            EXPECT_FALSE(reader.readLine());
        }
    }
}

TEST(ColFileReader, ANumberTestHoldsForItsOwnLineOnly)
{
    TempFolder temp;
    const std::string path = temp.file("lines.dat");
    writeAll(path, "abc \n  5 \n");
    const long position = 1;
    const long width = 4;
    ColFileReader reader(path.c_str(), &position, &width, 1);
    ASSERT_TRUE(reader.readLine());
    EXPECT_FALSE(reader.isDouble());
    ASSERT_TRUE(reader.readLine());
    EXPECT_TRUE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 5);
}

TEST(ColFileReader, LineEndsAndLongLines)
{
    TempFolder temp;
    const long positions[] = {1, 9995};
    const long widths[] = {3, 10};
    const std::string longLine = "abc" + std::string(9991, 'x') + "0123456789" + std::string(1996, 'y');
    ASSERT_EQ(longLine.size(), 12000u);
    for (const char* end : {"\n", "\r\n"}) {
        const std::string path = temp.file("lines.dat");
        writeAll(path, "1.5" + std::string(end) + longLine + end + "next" + end);
        ColFileReader reader(path.c_str(), positions, widths, 2);
        ASSERT_TRUE(reader.readLine());
        EXPECT_DOUBLE_EQ(reader.getDouble(-999), 1.5);
        // No carriage return reaches the row.
        EXPECT_EQ(std::string(reader.getString()), std::string(10, ' '));
        ASSERT_TRUE(reader.readLine());
        EXPECT_STREQ(reader.getString(), "abc");
        EXPECT_STREQ(reader.getString(), "0123456789");
        ASSERT_TRUE(reader.readLine());
        EXPECT_STREQ(reader.getString(), "nex");
        EXPECT_FALSE(reader.readLine());
    }
}

TEST(ColFileReader, ByteOrderMarkDoesNotShiftColumns)
{
    TempFolder temp;
    const std::string path = temp.file("marked.dat");
    writeAll(path, "\xEF\xBB\xBF" "12 34\n56 78\n");
    const long positions[] = {1, 4};
    const long widths[] = {2, 2};
    ColFileReader reader(path.c_str(), positions, widths, 2);
    for (long first : {12L, 56L}) {
        ASSERT_TRUE(reader.readLine());
        EXPECT_EQ(reader.getLong(-999), first);
        EXPECT_EQ(reader.getLong(-999), first + 22);
    }
}

// One table of holes, names with "é", "ñ" and "Ã" before the number
// columns, padded by characters as an editor pads them: written in UTF-8 or
// in Latin-1 (code page 1252), in each line dialect, it reads the same
// values. Columns: hole 1-10, northing 11-22, elevation 23-30, dip 31-36,
// length 37-44.
TEST(ColFileReader, ColumnsCountCharactersInAUtf8FileAndBytesInALatin1One)
{
    TempFolder temp;
    const long positions[] = {1, 11, 23, 31, 37};
    const long widths[] = {10, 12, 8, 6, 8};
    const struct {
        std::string hole; // in UTF-8
        double north, elevation, dip, length;
    } holes[] = {
        {"S\xC3\x83O-1", 414095.85, 1590, -65, 250.5},
        {"Pe\xC3\xB1" "asco", 414120.5, 1602.5, -70, 180},
        {"F\xC3\xA9" "b\xC3\xA9-3", 414133, 1588, -90, 95.25},
        {"DH-4", 414140, 1590, -60, 120},
    };
    const std::string utf8 = "S\xC3\x83O-1        414095.85    1590   -65   250.5\n"
                             "Pe\xC3\xB1" "asco       414120.5  1602.5   -70     180\n"
                             "F\xC3\xA9" "b\xC3\xA9-3          414133    1588   -90   95.25\n"
                             "DH-4            414140    1590   -60     120\n";
    for (const bool latin1 : {false, true})
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(latin1 ? "Latin-1, " : "UTF-8, ") + dialect.name);
            const std::string path = temp.file("holes.dat");
            writeAll(path, quarrix_test::inDialect(latin1 ? platform::utf8ToCp1252(utf8) : utf8, dialect));
            ColFileReader reader(path.c_str(), positions, widths, 5);
            for (const auto& hole : holes) {
                ASSERT_TRUE(reader.readLine());
                // Padded to 10 characters, which code page 1252 holds in one
                // byte each; held in UTF-8 whichever encoding the file has.
                const std::size_t characters = platform::utf8ToCp1252(hole.hole).size();
                EXPECT_EQ(reader.getString(), hole.hole + std::string(10 - characters, ' '));
                EXPECT_EQ(reader.getDouble(-999), hole.north) << hole.hole;
                EXPECT_EQ(reader.getDouble(-999), hole.elevation) << hole.hole;
                EXPECT_EQ(reader.getDouble(-999), hole.dip) << hole.hole;
                EXPECT_EQ(reader.getDouble(-999), hole.length) << hole.hole;
            }
            EXPECT_FALSE(reader.readLine());
        }
}

// A text that fills its column and goes on in the column right after it,
// before the next column read, is told whole; a text that ends in its
// column, or ends at its last character with a blank after it, is not; nor
// one whose next character is the next column's. A text that fills its
// column with a blank after it, or ends on one blank at the column's end
// with a character right after it, then a word that is no number, may be a
// name cut at its blank: it is given as it goes on (textOnAfterBlank); a
// number after the blank is given only as what a made-up name keeps clear
// of (textOnPastBlank). Columns are characters of a UTF-8 file.
// Name 1-6, value 15-20 (7-14 not read); then name 1-6 beside a value 7-12.
TEST(ColFileReader, ATextRunningOnPastItsColumnIsToldWhole)
{
    TempFolder temp;
    const struct {
        const char* line;
        const char* read;
        const char* ranOn;
        const char* onAfterBlank;
        const char* pastBlank;
    } cases[] = {
        {"Pitnorth        12.5", "Pitnor", "Pitnorth", "", ""},
        {"Pit north       12.5", "Pit no", "Pit north", "", ""},
        {"Zon\xC3\xA9 Nord     12.5", "Zon\xC3\xA9 N", "Zon\xC3\xA9 Nord", "", ""},
        {"Pitnor          12.5", "Pitnor", "", "", ""},
        {"Pitnor x        12.5", "Pitnor", "", "Pitnor x", "Pitnor x"},
        {"Pitnor   north  12.5", "Pitnor", "", "Pitnor   north", "Pitnor   north"},
        {"Zon\xC3\xA9 n Nord   12.5", "Zon\xC3\xA9 n", "", "Zon\xC3\xA9 n Nord", "Zon\xC3\xA9 n Nord"},
        {"Pitnor 7.5      12.5", "Pitnor", "", "", "Pitnor 7.5"},
        {"Pitnor -3 x     12.5", "Pitnor", "", "", "Pitnor -3 x"},
        {"Pit             12.5", "Pit   ", "", "", ""},
        {"Pitnorth", "Pitnor", "Pitnorth", "", ""},
        {"Pitno", "Pitno ", "", "", ""},
        {"Pitnor south", "Pitnor", "", "Pitnor south", "Pitnor south"},
        // Ending on the blank between two words.
        {"Pitno north     12.5", "Pitno ", "", "Pitno north", "Pitno north"},
        {"Zon\xC3\xA9s Nord     12.5", "Zon\xC3\xA9s ", "", "Zon\xC3\xA9s Nord", "Zon\xC3\xA9s Nord"},
        {"Pitno 2         12.5", "Pitno ", "", "", "Pitno 2"},
        {"Pitn  north     12.5", "Pitn  ", "", "", ""},
        {"      north     12.5", "      ", "", "", ""},
        {"Pitno ", "Pitno ", "", "", ""},
    };
    std::string text;
    for (const auto& c : cases)
        text += std::string(c.line) + "\n";
    const std::string path = temp.file("names.dat");
    writeAll(path, text);
    const long positions[] = {1, 15};
    const long widths[] = {6, 6};
    ColFileReader reader(path.c_str(), positions, widths, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(reader.readLine());
        EXPECT_EQ(std::string(reader.getString()), c.read);
        EXPECT_EQ(reader.textRanOn(), c.ranOn);
        EXPECT_EQ(reader.textOnAfterBlank(), c.onAfterBlank);
        EXPECT_EQ(reader.textOnPastBlank(), c.pastBlank);
    }

    // The next column read begins where the name's ends.
    writeAll(path, "Pitnor12.5  \nPitno 12.5  \n");
    const long beside[] = {1, 7};
    ColFileReader adjacent(path.c_str(), beside, widths, 2);
    for (const char* read : {"Pitnor", "Pitno "}) {
        ASSERT_TRUE(adjacent.readLine());
        EXPECT_EQ(std::string(adjacent.getString()), read);
        EXPECT_EQ(adjacent.textRanOn(), "");
        EXPECT_EQ(adjacent.textOnAfterBlank(), "");
        EXPECT_EQ(adjacent.textOnPastBlank(), "");
    }
}

// Each line counts its own characters: a byte that is not UTF-8 (a
// no-break space typed in a code-page editor), however far below or in the
// unread tail of the same line, moves no column of a UTF-8 line; a Latin-1
// byte is one character, with or without a byte-order mark. Each text is
// held in UTF-8. A file that holds UTF-8 text and a byte that is not UTF-8
// says so, naming the first such byte; one whose UTF-8 lines read as code
// page 1252 too, their code cut otherwise there, with nothing in the file to
// settle it (no mark, no line only UTF-8 reads), says which it read as UTF-8.
// Columns: name 1-6, code 7-9.
TEST(ColFileReader, EachLineCountsItsOwnCharacters)
{
    TempFolder temp;
    const long positions[] = {1, 7};
    const long widths[] = {6, 3};
    std::string filler;
    while (filler.size() < 200000)
        filler += "DH    XYZ\n";
    const std::string last = std::to_string(2 + std::count(filler.begin(), filler.end(), '\n'));
    const struct {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, std::string>> rows; // the first and last row: name, code
        std::string stray;                                     // where the first stray byte is told
        bool guessed = false; // the UTF-8 lines are told as read so where code page 1252 would cut them otherwise
    } cases[] = {
        {"UTF-8", "F\xC3\xA9    ABC\n" + filler + "Z\xC3\xA9    DEF\n",
         {{"F\xC3\xA9    ", "ABC"}, {"Z\xC3\xA9    ", "DEF"}}, "", true},
        {"UTF-8 and a Latin-1 byte far below", "F\xC3\xA9    ABC\n" + filler + "Z\xE9    DEF\n",
         {{"F\xC3\xA9    ", "ABC"}, {"Z\xC3\xA9    ", "DEF"}}, "0xE9 at line " + last + ", byte 2:"},
        {"UTF-8 and a stray byte in the line's tail", "F\xC3\xA9    ABC \xA0\n" + filler + "Z\xC3\xA9    DEF\n",
         {{"F\xC3\xA9    ", "ABC"}, {"Z\xC3\xA9    ", "DEF"}}, "0xA0 at line 1, byte 12:"},
        {"Latin-1 after a byte-order mark", "\xEF\xBB\xBF" "F\xE9    ABC\n" + filler + "Z\xC3\xA9    DEF\n",
         {{"F\xC3\xA9    ", "ABC"}, {"Z\xC3\xA9    ", "DEF"}}, "0xE9 at line 1, byte 2:"},
        {"Latin-1", "F\xE9    ABC\n" + filler + "Z\xE9    DEF\n",
         {{"F\xC3\xA9    ", "ABC"}, {"Z\xC3\xA9    ", "DEF"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("names.dat");
        writeAll(path, c.text);
        ColFileReader reader(path.c_str(), positions, widths, 2);
        std::vector<std::pair<std::string, std::string>> rows;
        while (reader.readLine()) {
            std::string name = reader.getString();
            rows.emplace_back(name, reader.getString());
        }
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows.front(), c.rows[0]);
        EXPECT_EQ(rows.back(), c.rows[1]);
        ASSERT_NE(reader.strayBytes(), nullptr);
        const std::string told = reader.strayBytes()->text("names.dat");
        if (c.guessed) {
            EXPECT_EQ(told, "names.dat holds 2 lines whose bytes read as UTF-8 and as code page 1252 alike, their "
                            "columns falling elsewhere in each: read in UTF-8, as their letters are those of names; "
                            "the first, line 1 read \"F\xC3\xA9\" | \"ABC\", where code page 1252 would read "
                            "\"F\xC3\x83\xC2\xA9\" | \"AB\". Where the file is code page 1252, check the values of "
                            "such lines; a file saved as UTF-8 with a byte-order mark is read as UTF-8 without this "
                            "word.");
        } else if (c.stray.empty()) {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_NE(told.find("names.dat holds UTF-8 text and a byte that is not UTF-8, the first " + c.stray),
                      std::string::npos)
                << told;
        }
    }
}

// A line is read in one encoding. In code page 1252 an accented capital
// before a symbol or a no-break space ("É–", "É" and a no-break space) is
// also a UTF-8 character the code page lacks: such a line reads as the
// code page, its columns by bytes, so that its number and tag stay whole
// and its name reads as written, as the same line in UTF-8 reads; one that
// is UTF-8 throughout too is told with its line and what it read. A stray
// byte beside UTF-8 letters keeps them, as before. Columns: name 1-6,
// X 7-16, tag 17-22.
TEST(ColFileReader, ALineIsReadInOneEncoding)
{
    TempFolder temp;
    const long positions[] = {1, 7, 17};
    const long widths[] = {6, 10, 6};
    const std::string x = " 512346.25";
    const struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names; // in UTF-8, as the columns hold them
        std::string told;               // a part of the notice, or nothing told
    } cases[] = {
        {"code page 1252",
         "\xC9T\xC9\x96" "1 " + x + "Ouest\n" "CAF\xC9\xA0 " + x + "Ouest\n" "\xE9t\xC9\xA0  " + x + "Ouest\n",
         {"\xC3\x89T\xC3\x89\xE2\x80\x93" "1 ", "CAF\xC3\x89\xC2\xA0 ", "\xC3\xA9t\xC3\x89\xC2\xA0  "},
         "holds a line whose bytes read as code page 1252 and as UTF-8 alike: read in code page 1252, since UTF-8 "
         "would give a character no name holds (\"\xC9\xA0\", U+0260); line 2 was read \"CAF\xC3\x89\xC2\xA0  "
         "512346.25Ouest\", not \"CAF\xC9\xA0  512346.25Ouest\" as in UTF-8."},
        {"the same names in UTF-8",
         "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 " + x + "Ouest\n" "CAF\xC3\x89\xC2\xA0 " + x + "Ouest\n"
         "\xC3\xA9t\xC3\x89\xC2\xA0  " + x + "Ouest\n",
         {"\xC3\x89T\xC3\x89\xE2\x80\x93" "1 ", "CAF\xC3\x89\xC2\xA0 ", "\xC3\xA9t\xC3\x89\xC2\xA0  "}, ""},
        {"two names of code page 1252 that are one in UTF-8",
         "\xC3\xA9t\xC9\xA0 " + x + "Ouest\n" "\xE9t\xC9\xA0  " + x + "Ouest\n" "\xE9t\xC9\xA0  " + x + "Ouest\n",
         {"\xC3\x83\xC2\xA9t\xC3\x89\xC2\xA0 ", "\xC3\xA9t\xC3\x89\xC2\xA0  ", "\xC3\xA9t\xC3\x89\xC2\xA0  "},
         "line 1 was read \"\xC3\x83\xC2\xA9t\xC3\x89\xC2\xA0  512346.25Ouest\""},
        {"the only accented text such a pair, in an ASCII file",
         "DH-1  " + x + "Ouest\n" "DH-2  " + x + "Ouest\n" "CAF\xC9\xA0 " + x + "Ouest\n",
         {"DH-1  ", "DH-2  ", "CAF\xC3\x89\xC2\xA0 "}, "; line 3 was read"},
        {"a stray byte beside a UTF-8 letter",
         "Zon\xC3\xA9\xA0 " + x + "Ouest\n" "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 " + x + "Ouest\n"
         "Zon\xC3\xA9  " + x + "Ouest\n",
         {"Zon\xC3\xA9\xC2\xA0 ", "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 ", "Zon\xC3\xA9  "},
         "holds UTF-8 text and a byte that is not UTF-8, the first 0xA0 at line 1, byte 6:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("composites.dat");
        writeAll(path, c.text);
        ColFileReader reader(path.c_str(), positions, widths, 3);
        std::vector<std::string> names;
        while (reader.readLine()) {
            names.emplace_back(reader.getString());
            EXPECT_EQ(reader.getDouble(-1.0), 512346.25) << names.back();
            EXPECT_EQ(std::string(reader.getString()), "Ouest ") << names.back();
        }
        EXPECT_EQ(names, c.names);
        ASSERT_NE(reader.strayBytes(), nullptr);
        const std::string told = reader.strayBytes()->text("composites.dat");
        if (c.told.empty())
            EXPECT_EQ(told, "");
        else
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
    }
}

// Every column of lines that mix ASCII, UTF-8 characters of two, three and
// four bytes, code page 1252 bytes and ill-formed sequences reads the
// characters an editor shows there, whatever order the columns are read
// in and however often one is looked at: the column of the same line cut
// by characters (platform::columnText; by bytes in a line read as code page
// 1252), padded with blanks and held in UTF-8 as its line reads. Columns
// out of order, overlapping, of one character, and past the line's end.
TEST(ColFileReader, ColumnsOfMixedLinesReadInAnyOrder)
{
    const std::vector<std::string> characters = {
        "a", "7", " ", ".", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\xE9", "\xA0", "\xC3",
        "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xC0\x80",
    };
    std::mt19937 random(29);
    std::vector<std::string> lines;
    for (int k = 0; k < 400; ++k) {
        std::string line;
        const int length = static_cast<int>(random() % 41);
        for (int c = 0; c < length; ++c) {
            // Mostly ASCII, as a table's numbers and blanks are.
            const std::size_t pick = random() % 3 == 0 ? random() % characters.size() : random() % 4;
            line += characters[pick];
        }
        lines.push_back(line);
    }
    lines.push_back("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    lines.push_back("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9");
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    TempFolder temp;
    const std::string path = temp.file("mixed.dat");
    writeAll(path, text);

    const long positions[] = {12, 1, 5, 4, 30, 2, 20, 45, 1};
    const long widths[] = {2, 3, 7, 1, 12, 5, 10, 5, 40};
    const long count = static_cast<long>(std::size(positions));
    ColFileReader reader(path.c_str(), positions, widths, count);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(reader.readLine());
        for (long i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const bool byCharacters = platform::countsCharacters(line);
            std::string expected(platform::columnText(line, static_cast<std::size_t>(positions[at] - 1),
                                                      static_cast<std::size_t>(widths[at]), byCharacters));
            const std::size_t shown = byCharacters ? platform::utf8Characters(expected) : expected.size();
            expected.append(static_cast<std::size_t>(widths[at]) - shown, ' ');
            platform::holdAsUtf8(expected, platform::textReading(line));
            SCOPED_TRACE("column " + std::to_string(i));
            // Looked at before it is read, as a load tests a number first.
            if (i % 2 == 0)
                reader.isLong();
            if (i % 3 == 0)
                reader.isDouble();
            EXPECT_EQ(std::string(reader.getString()), expected);
        }
    }
    EXPECT_FALSE(reader.readLine());
}

TEST(ColFileReader, MissingFileSetsError)
{
    ColFileReader reader("/nonexistent/folder/file.dat", kPositions, kWidths, 3);
    EXPECT_TRUE(reader.inError());
    EXPECT_STREQ(reader.getError(), "Error : unable to open this file.");
    EXPECT_FALSE(reader.readLine());
}

TEST(ColFileWriter, WritesWidthsDecimalsAndPositions)
{
    TempFolder temp;
    const std::string path = temp.file("out.dat");
    {
        const long positions[] = {1, 6, 14, 18, 23};
        const long widths[] = {3, 8, 4, 3, 5};
        const long decimals[] = {0, 2, 0, 0, 0};
        ColFileWriter writer(path.c_str(), positions, widths, decimals, 5);
        ASSERT_FALSE(writer.inError());
        writer.putString("AB");
        writer.putDouble(123.456);
        writer.putString("ABCDEFGHIJ");
        writer.putString("");
        writer.putLong(7);
        writer.writeLine();
        writer.putString(nullptr);
        writer.putDouble(-1.0);
        writer.putString("");
        writer.putString("");
        writer.putLong(-5);
        writer.writeLine();
        // Nothing is in place until the writer closes.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(readAll(path), readAll(dataFile("columns-expected.dat")));

    // Columns at 1 (width 3) and 10 leave six blanks between.
    const std::string gap = temp.file("gap.dat");
    const long gapPositions[] = {1, 10};
    const long gapWidths[] = {3, 3};
    const long gapDecimals[] = {0, 0};
    {
        ColFileWriter writer(gap.c_str(), gapPositions, gapWidths, gapDecimals, 2);
        writer.putLong(1);
        writer.putLong(123);
        writer.writeLine();
        writer.putLong(2);
        writer.putLong(3);
        writer.writeLine();
    }
    EXPECT_EQ(readAll(gap), "  1      123\n  2        3\n");
    {
        // More values than columns: refused, and the file is not replaced.
        ColFileWriter writer(gap.c_str(), gapPositions, gapWidths, gapDecimals, 2);
        writer.putLong(2);
        writer.putLong(3);
        writer.putLong(4);
        writer.writeLine();
        EXPECT_TRUE(writer.inError());
        EXPECT_FALSE(writer.close());
    }
    EXPECT_EQ(readAll(gap), "  1      123\n  2        3\n");
}

// A number wider than its column would push the columns after it out of
// their places, and a value that is no number would read as none: either
// refuses the file, naming the field and the row, and the file written
// before stays. A number that just fits is written.
TEST(ColFileWriter, ANumberThatDoesNotFitItsColumnIsRefused)
{
    TempFolder temp;
    const std::string path = temp.file("refused.dat");
    const long positions[] = {1, 15};
    const long widths[] = {14, 10};
    const long decimals[] = {0, 2};
    const struct {
        const char* what;
        std::function<void(ColFileWriter&)> put;
        bool named;
        const char* error; // empty: written
    } cases[] = {
        {"ten characters", [](ColFileWriter& w) { w.putDouble(1234567.25); }, true, ""},
        {"eleven characters", [](ColFileWriter& w) { w.putDouble(12345678.25); }, true,
         "Error : the value 12345678.25 of field \"Y Coordinate\" at row 2 does not fit its 10 columns."},
        {"a minus sign too many", [](ColFileWriter& w) { w.putDouble(-1234567.25); }, true,
         "Error : the value -1234567.25 of field \"Y Coordinate\" at row 2 does not fit its 10 columns."},
        {"rounded up past the width", [](ColFileWriter& w) { w.putDouble(9999999.999); }, true,
         "Error : the value 10000000.00 of field \"Y Coordinate\" at row 2 does not fit its 10 columns."},
        {"an integer", [](ColFileWriter& w) { w.putLong(12345678901L); }, true,
         "Error : the value 12345678901 of field \"Y Coordinate\" at row 2 does not fit its 10 columns."},
        {"NaN", [](ColFileWriter& w) { w.putDouble(std::nan("")); }, true,
         "Error : the value of field \"Y Coordinate\" at row 2 is no number (nan): it cannot be written."},
        {"infinity", [](ColFileWriter& w) { w.putDouble(HUGE_VAL); }, true,
         "Error : the value of field \"Y Coordinate\" at row 2 is no number (inf): it cannot be written."},
        {"minus infinity, no names", [](ColFileWriter& w) { w.putDouble(-HUGE_VAL); }, false,
         "Error : the value of field 2 at row 2 is no number (-inf): it cannot be written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, "old\n");
        {
            ColFileWriter writer(path.c_str(), positions, widths, decimals, 2);
            if (c.named)
                writer.setFieldNames({"Hole", "Y Coordinate"});
            writer.putString("DH1");
            writer.putDouble(1.5);
            writer.writeLine();
            writer.putString("DH2");
            c.put(writer);
            writer.writeLine();
            // Nothing more is written once a value was refused.
            writer.putString("DH3");
            writer.putDouble(2.5);
            writer.writeLine();
            EXPECT_EQ(writer.close(), !*c.error);
            EXPECT_STREQ(writer.getError(), c.error);
        }
        if (*c.error)
            EXPECT_EQ(readAll(path), "old\n");
        else
            EXPECT_EQ(readAll(path), "DH1                 1.50\nDH2           1234567.25\nDH3                 2.50\n");
        for (const auto& entry : std::filesystem::directory_iterator(temp.dir()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary file left behind";
    }
}

// A text longer than its column is cut to it, as before; once the file is
// written, the writer tells how many rows held such a text and the first
// one, with its field and row. Two texts cut on one row count one row; a
// text that fits, or an empty one, is no cut.
TEST(ColFileWriter, TextsCutToTheirColumnsAreTold)
{
    TempFolder temp;
    const std::string path = temp.file("holes.dat");
    const long positions[] = {1, 15, 17};
    const long widths[] = {14, 2, 6};
    const long decimals[] = {0, 0, 0};
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> rows; // Hole, Tag, Rock
        const char* notice;
    } cases[] = {
        {"nothing cut", {{"DDH-2019-00123", "A", "ore"}, {"", "", ""}}, ""},
        {"two rows",
         {{"DDH-2019-00123-A", "A", "ore"}, {"DDH-2019-00124", "A", "waste"}, {"DDH-2019-00123-B", "ABC", "oxide zone"}},
         "Texts of 2 rows were cut to their columns: the first, \"DDH-2019-00123-A\" of field \"Hole\" at row 1, was "
         "written \"DDH-2019-00123\"."},
        {"a character kept whole", {{"H1", "A", "ore"}, {"H2", "\xC3\x91u", "m\xC3\xA1rmol gris"}},
         "Texts of 1 row were cut to their columns: the first, \"m\xC3\xA1rmol gris\" of field \"Rock\" at row 2, "
         "was written \"m\xC3\xA1rmol\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ColFileWriter writer(path.c_str(), positions, widths, decimals, 3);
        writer.setFieldNames({"Hole", "Tag", "Rock"});
        for (const auto& row : c.rows) {
            for (const std::string& text : row)
                writer.putString(text.c_str());
            writer.writeLine();
        }
        ASSERT_TRUE(writer.close()) << writer.getError();
        EXPECT_EQ(writer.notice(), c.notice);
    }
}

// A text is padded and cut to its width in characters, never inside one:
// the bytes against a hand-written file, and read back the same. A text
// in code page 1252 is written in UTF-8, as the file's other texts.
TEST(ColFileWriter, ATextIsPaddedAndCutByCharacters)
{
    TempFolder temp;
    const std::string path = temp.file("names.dat");
    const long positions[] = {1, 7, 15};
    const long widths[] = {6, 8, 3};
    const long decimals[] = {0, 2, 0};
    {
        ColFileWriter writer(path.c_str(), positions, widths, decimals, 3);
        writer.putString("F\xC3\xA9" "b\xC3\xA9-3");
        writer.putDouble(1.5);
        writer.putString("\xC3\x91u");
        writer.writeLine();
        writer.putString("S\xC3\x83O-1 long");
        writer.putDouble(-65);
        writer.putString("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
        writer.writeLine();
        writer.putString("caf\xE9");
        writer.putDouble(0);
        writer.putString("");
        writer.writeLine();
        ASSERT_TRUE(writer.close());
    }
    EXPECT_EQ(readAll(path), readAll(dataFile("columns-utf8-expected.dat")));
    ColFileReader reader(path.c_str(), positions, widths, 3);
    ASSERT_TRUE(reader.readLine());
    EXPECT_STREQ(reader.getString(), "F\xC3\xA9" "b\xC3\xA9-3");
    EXPECT_EQ(reader.getDouble(-999), 1.5);
    EXPECT_STREQ(reader.getString(), "\xC3\x91u ");
    ASSERT_TRUE(reader.readLine());
    EXPECT_STREQ(reader.getString(), "S\xC3\x83O-1 ");
    EXPECT_EQ(reader.getDouble(-999), -65);
    EXPECT_STREQ(reader.getString(), "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
    ASSERT_TRUE(reader.readLine());
    EXPECT_STREQ(reader.getString(), "caf\xC3\xA9  ");
    EXPECT_EQ(reader.getDouble(-999), 0);
    EXPECT_STREQ(reader.getString(), "-  ");
    EXPECT_FALSE(reader.readLine());
}

TEST(ColFileWriter, UnpositionedColumnsFollowEachOther)
{
    TempFolder temp;
    const std::string path = temp.file("plain.dat");
    {
        const long widths[] = {4, 6};
        const long decimals[] = {0, 1};
        ColFileWriter writer(path.c_str(), widths, decimals, 2);
        writer.putString("X");
        writer.putDouble(2.25);
        writer.writeLine();
    }
    EXPECT_EQ(readAll(path), "X      2.2\n");
}

TEST(ColFileWriter, UnwritableFileSetsError)
{
    const long widths[] = {4};
    const long decimals[] = {0};
    ColFileWriter writer("/nonexistent/folder/out.dat", widths, decimals, 1);
    EXPECT_TRUE(writer.inError());
    EXPECT_STREQ(writer.getError(), "Error : unable to create this file.\nCannot create a file in /nonexistent/folder: "
                                    "No such file or directory");
    writer.putString("ignored");
    writer.writeLine();
}

// A column that ends past the 9999 characters of a row (a damaged stored
// position or width) is refused before anything is written.
TEST(ColFileWriter, ColumnsPastTheRowLengthAreRefused)
{
    TempFolder temp;
    const struct {
        const char* what;
        std::vector<long> positions; // empty: unpositioned
        std::vector<long> widths;
        bool refused;
    } cases[] = {
        {"position 10^8", {1, 100000000}, {4, 4}, true},
        {"width 10^8", {1, 5}, {4, 100000000}, true},
        {"last column ends at 9999", {1, 9990}, {4, 10}, false},
        {"last column ends at 10000", {1, 9991}, {4, 10}, true},
        {"widths that add up past the row", {}, {5000, 5000}, true},
        {"widths that fill the row", {}, {4999, 5000}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("wide.dat");
        std::filesystem::remove(path);
        const std::vector<long> decimals(c.widths.size(), 0);
        const long count = static_cast<long>(c.widths.size());
        auto writer = c.positions.empty()
            ? std::make_unique<ColFileWriter>(path.c_str(), c.widths.data(), decimals.data(), count)
            : std::make_unique<ColFileWriter>(path.c_str(), c.positions.data(), c.widths.data(), decimals.data(), count);
        EXPECT_EQ(writer->inError(), c.refused);
        writer->putLong(1);
        writer->putLong(2);
        writer->writeLine();
        EXPECT_EQ(writer->close(), !c.refused);
        EXPECT_EQ(std::filesystem::exists(path), !c.refused);
        EXPECT_STREQ(writer->getError(), c.refused ? "Error : a column ends past the 9999 characters of a row." : "");
    }
}
