// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/FixedColumns.h"

#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>

TEST(FixedColumns, ReadFixedLinePadsCutsAndSkips)
{
    std::istringstream in("abc\n12345678901234567890\nx\r\nlast");
    std::string line;
    const struct {
        int result;
        std::string text;
        // What the line held before the padding.
        std::size_t length;
        bool ended;
    } expected[] = {
        {1, "abc      ", 3, true},  // padded to 9
        {1, "123456789", 9, true},  // cut; the rest of the line is skipped
        {1, "x        ", 1, true},  // the CR of a CR LF line is no character
        {1, "last     ", 4, false}, // a last line without a line feed
        {0, "         ", 0, false}, // end of file
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        FixedLineEnd end;
        EXPECT_EQ(ReadFixedLine(line, 10, in, &end), e.result);
        EXPECT_EQ(line, e.text);
        EXPECT_EQ(end.length, e.length);
        EXPECT_EQ(end.ended, e.ended);
    }
    // A CR LF file cut between the two: the line had its end.
    std::istringstream cr("ab\r");
    FixedLineEnd end;
    EXPECT_EQ(ReadFixedLine(line, 10, cr, &end), 1);
    EXPECT_EQ(end.length, 2u);
    EXPECT_TRUE(end.ended);
    std::istringstream one("q\n");
    EXPECT_EQ(ReadFixedLine(line, 0, one), 1); // width at least 1: no characters kept
    EXPECT_EQ(line, "");
    EXPECT_EQ(ReadFixedLine(line, 0, one), 0);
}

TEST(FixedColumns, FieldsParseLikeTheirFormats)
{
    const std::string line = "  12.5 -7  abc 3e2";
    const struct {
        int column, width;
        double asDouble;
        long asLong;
    } cases[] = {
        {3, 4, 12.5, 12},    // columns 3 to 6
        {1, 2, 0.0, 0},      // blanks
        {7, 4, -7.0, -7},
        {11, 3, 0.0, 0},     // no number
        {16, 3, 300.0, 3},   // "%ld" stops at the exponent
        {0, 6, 12.5, 12},    // a column below 1 is column 1
        {40, 5, 0.0, 0},     // past the line: blanks
        {16, 99, 300.0, 3},  // wider than 31 is cut at the line's end anyway
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GetColumnDouble(line, c.column, c.width), c.asDouble) << c.column;
        EXPECT_EQ(GetColumnLong(line, c.column, c.width), c.asLong) << c.column;
        EXPECT_EQ(GetColumnInt(line, c.column, c.width), static_cast<int>(c.asLong)) << c.column;
    }
    // A field is at most 31 characters: the digits past it are not read.
    const std::string wide = std::string(30, ' ') + "12345";
    EXPECT_EQ(GetColumnLong(wide, 1, 40), 1);
    EXPECT_FLOAT_EQ(GetColumnFloat(line, 3, 4), 12.5f);
    EXPECT_EQ(GetColumnChar(line, 3), '1');
    EXPECT_EQ(GetColumnChar(line, 0), ' ');
    EXPECT_EQ(GetColumnChar(line, 99), ' ');
    EXPECT_EQ(GetColumnString(line, 12, 6), "abc 3e");
    EXPECT_EQ(GetColumnString(line, 17, 4), "e2  ");
}

// A whole-number field reads a whole value however it is written and tells
// a fraction, two numbers, a Fortran exponent and a word after the number;
// the 64-bit form reads what the 32-bit one holds beyond its range.
TEST(FixedColumns, WholeFieldsReadWholeValuesWrittenWithADot)
{
    const struct {
        const char* field;
        std::optional<long> whole;
        std::optional<std::int64_t> whole64;
    } cases[] = {
        {"  17", 17, 17},
        {"  5.", 5, 5},
        {"12.000", 12, 12},
        {"1.2e+01", 12, 12},
        {" +7", 7, 7},
        {" -3.0", -3, -3},
        {"1200e-2", 12, 12},
        {"0e999999", 0, 0},
        {"2.5", std::nullopt, std::nullopt},
        {" .5", std::nullopt, std::nullopt},
        {"0001.5", std::nullopt, std::nullopt},
        {"1e-3", std::nullopt, std::nullopt},
        {"20 3", std::nullopt, std::nullopt},
        {"1.5 2.5", std::nullopt, std::nullopt},
        {"1.5D+02", std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt},
        {"    ", std::nullopt, std::nullopt},
        {"3000000000", std::nullopt, 3000000000},
        {"3.0e9", std::nullopt, 3000000000},
        {"-9223372036854775808", std::nullopt, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775807.000", std::nullopt, std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"1e19", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string line = std::string("x") + c.field + "x";
        const int width = static_cast<int>(line.size()) - 2;
        long whole = -99;
        EXPECT_EQ(GetColumnWhole(line, 2, width, whole), c.whole.has_value());
        if (c.whole) {
            EXPECT_EQ(whole, *c.whole);
        }
        std::int64_t whole64 = -99;
        EXPECT_EQ(GetColumnWhole64(line, 2, width, whole64), c.whole64.has_value());
        if (c.whole64) {
            EXPECT_EQ(whole64, *c.whole64);
        }
    }
}

TEST(FixedColumns, PreviewRulersFollowTheFirstLine)
{
    const std::string tens =
        "         1         2         3         4         5         6         7         8         9          ";
    std::string units;
    for (int i = 0; i < 10; ++i)
        units += "1234567890";
    tabulix_test::TempFolder temp;
    const auto preview = [&](const std::string& bytes) {
        const std::string path = temp.file("preview.dat");
        tabulix_test::writeAll(path, bytes);
        std::string text;
        EXPECT_TRUE(BuildColumnPreview(path, text));
        return text;
    };

    std::string expected = tens.substr(0, 50) + "\r\n" + units.substr(0, 50) + "\r\n" + "123456789012\r\nsecond\r\n";
    for (int i = 0; i < 8; ++i)
        expected += "\r\n";
    EXPECT_EQ(preview("123456789012\r\nsecond\n"), expected);
    // CR alone ends a line as LF and CR LF do.
    EXPECT_EQ(preview("123456789012\rsecond\r"), expected);

    const std::string longFile = preview(std::string(70, 'x') + "\n" + std::string(600, 'y'));
    EXPECT_EQ(longFile.substr(0, 72), tens.substr(0, 70) + "\r\n");
    EXPECT_NE(longFile.find(std::string(511, 'y') + "\r\n"), std::string::npos);
    EXPECT_EQ(longFile.find(std::string(512, 'y')), std::string::npos);

    EXPECT_EQ(preview(std::string(300, 'z')).substr(0, 102), tens + "\r\n");

    // The readers drop a byte-order mark before the first line: so does the
    // preview on which the columns are placed.
    EXPECT_EQ(preview("\xEF\xBB\xBF" + std::string(70, 'x') + "\n" + std::string(600, 'y')), longFile);

    // A character shown for each column the dataset readers count: a UTF-8
    // file's characters, a Latin-1 file's bytes, shown alike.
    const std::string utf8 = "Pe\xC3\xB1" "a  12.5\nS\xC3\x83O-1 7.25\n";
    const std::string shown = preview(utf8);
    EXPECT_NE(shown.find("\r\nPe\xC3\xB1" "a  12.5\r\nS\xC3\x83O-1 7.25\r\n"), std::string::npos) << shown;
    EXPECT_EQ(preview("Pe\xF1" "a  12.5\nS\xC3O-1 7.25\n"), shown);
    std::string text;
    EXPECT_FALSE(BuildColumnPreview(temp.file("none.dat"), text));
}
