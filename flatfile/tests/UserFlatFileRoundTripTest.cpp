// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoUserFlatFile.h"

#include "RecordingPrompts.h"
#include "TestFiles.h"

#include "platform/Utf8Check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tabulix_test::TempFolder;

namespace {

constexpr long kRows = 100000;

std::string holeName(long row)
{
    return "DH-" + std::to_string(row % 977) + (row % 5 == 0 ? " b" : "");
}
long depth(long row)
{
    return row * 7 - 50000;
}
// Exact in three decimals.
double grade(long row)
{
    return static_cast<double>(row % 1000) * 0.125 - 60.0;
}

void describe(GeoUserFlatFile& file,
              std::vector<GeoUserFlatFile::OutputField> fields = {{"HOLE", 1, 0, 10, 1}, {"DEPTH", 2, 0, 10, 11},
                                                                  {"GRADE", 3, 3, 12, 21}})
{
    const std::string names[] = {"Hole", "Depth", "Grade", "Density"};
    const long types[] = {1, 2, 3, 3};
    const double defaults[] = {0, -999, -999, 2.7};
    file.setMembers(names, types, defaults, 4);
    file.setFieldFormat(2, 12, 3);
    file.column(3)->peer = ""; // not in the file: always the default
    file.setFields(std::move(fields));
}

} // namespace

TEST(UserFlatFileRoundTrip, HundredThousandRowsInEachTextKind)
{
    TempFolder temp;
    const struct {
        const char* name;
        long type;
        char delimiter;
        long loadType;
    } kinds[] = {
        {"fixed.dat", GeoUserFlatFile::TypeFixedWidth, ',', 0},
        {"comma.csv", GeoUserFlatFile::TypeDelimited, ',', 0},
        {"tab.csv", GeoUserFlatFile::TypeDelimited, '\t', 1},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        GeoUserFlatFile file;
        describe(file);
        file.setFullPath(temp.file(kind.name));
        file.setFileType(kind.type);
        file.setDelimiter(kind.delimiter);
        ASSERT_TRUE(file.openForWriting()) << file.getError();
        for (long row = 0; row < kRows; ++row) {
            file.putString(holeName(row).c_str());
            file.putLong(depth(row));
            file.putDouble(grade(row));
            file.putDouble(0.0);
            file.writeLine();
        }
        ASSERT_FALSE(file.inError());
        file.close();

        // Delimited files begin with the title line.
        file.setHeader(kind.type == GeoUserFlatFile::TypeDelimited);
        file.setLoadType(kind.loadType);
        if (kind.loadType == 1) {
            file.column(0)->peer = "HOLE";
            file.column(1)->peer = "DEPTH";
            file.column(2)->peer = "GRADE";
        }
        ASSERT_TRUE(file.openForReading()) << file.getError();
        long mismatches = 0;
        long row = 0;
        for (; file.readLine(); ++row) {
            std::string hole = file.getString();
            if (kind.type == GeoUserFlatFile::TypeFixedWidth)
                hole.erase(hole.find_last_not_of(' ') + 1);
            const long d = file.getLong(0);
            const double g = file.getDouble(0);
            const double density = file.getDouble(0);
            if (hole != holeName(row) || d != depth(row) || g != grade(row) || density != 2.7)
                ++mismatches;
        }
        EXPECT_EQ(row, kRows);
        EXPECT_EQ(mismatches, 0);
        EXPECT_FALSE(file.inError()) << file.getError();
        file.close();
    }
}

// Texts holding a quote, the delimiter and a quote at their end, written by
// the user flat file to a delimited file (comma or tab) and read back by it
// in column order or by titles, read the same: the writer doubles their
// quotes inside the quotes that enclose them, and the reader kept them
// doubled (DH "A"" for DH "A"), losing a quote at the end.
TEST(UserFlatFileRoundTrip, TextsWithQuotesReadBackTheSame)
{
    TempFolder temp;
    const std::vector<std::string> texts = {"DH \"A\"", "QUARTZ 2\" VEIN, \"GREY\"", "a\tb \"c\"", "\"", "5'11\" core"};
    for (const char delimiter : {',', '\t'})
        for (const long loadType : {0L, 1L}) {
            SCOPED_TRACE(std::string(delimiter == ',' ? "comma" : "tab") + (loadType ? ", by titles" : ", in order"));
            GeoUserFlatFile file;
            describe(file);
            file.setFullPath(temp.file("texts.csv"));
            file.setFileType(GeoUserFlatFile::TypeDelimited);
            file.setDelimiter(delimiter);
            ASSERT_TRUE(file.openForWriting()) << file.getError();
            for (std::size_t row = 0; row < texts.size(); ++row) {
                file.putString(texts[row].c_str());
                file.putLong(static_cast<long>(row));
                file.putDouble(0.5);
                file.putDouble(0.0);
                file.writeLine();
            }
            ASSERT_TRUE(file.close()) << file.getError();

            file.setHeader(true);
            file.setLoadType(loadType);
            file.column(0)->peer = "HOLE";
            file.column(1)->peer = "DEPTH";
            file.column(2)->peer = "GRADE";
            ASSERT_TRUE(file.openForReading()) << file.getError();
            for (std::size_t row = 0; row < texts.size(); ++row) {
                ASSERT_TRUE(file.readLine());
                EXPECT_FALSE(file.rowUnfit());
                EXPECT_EQ(file.getString(), texts[row]);
                EXPECT_EQ(file.getLong(-1), static_cast<long>(row));
                EXPECT_EQ(file.getDouble(-1), 0.5);
            }
            EXPECT_FALSE(file.readLine());
            EXPECT_FALSE(file.inError()) << file.getError();
            file.close();
        }
}

namespace {

// Hole 8 characters wide from column 1, depth 4 from column 9.
void describeNarrow(GeoUserFlatFile& file, const std::string& path, long type)
{
    describe(file, {{"HOLE", 1, 0, 8, 1}, {"DEPTH", 2, 0, 4, 9}});
    // Read where they are written.
    *file.column(0) = {"Hole", "HOLE", 0, 1, 0, 8, 1, 0};
    *file.column(1) = {"Depth", "DEPTH", -999, 2, 0, 4, 9, 1};
    file.setFullPath(path);
    file.setFileType(type);
}

} // namespace

// A text held in code page 1252 (as read from such a file) beside texts in
// UTF-8 is written in UTF-8, so that the file holds one encoding: a
// fixed-width file's reader then counts characters in every row, as the
// writer padded them, and a delimited file reads the same text back.
// Written as it was, the code-page byte made the fixed-width reader count
// bytes, and the UTF-8 row read shifted: ("Fé", 0).
TEST(UserFlatFileRoundTrip, TextsOfTwoEncodingsAreWrittenInOneAndReadBackInTheirColumns)
{
    TempFolder temp;
    const struct {
        const char* given;
        long depth;
        const char* read; // UTF-8
    } rows[] = {{"F\xC3\xA9", 1, "F\xC3\xA9"}, {"Z\xE9", 2, "Z\xC3\xA9"}, {"\x80-3", 3, "\xE2\x82\xAC-3"},
                {"DH-4", 4, "DH-4"}};
    for (const long type : {long{GeoUserFlatFile::TypeFixedWidth}, long{GeoUserFlatFile::TypeDelimited}}) {
        const bool fixed = type == GeoUserFlatFile::TypeFixedWidth;
        SCOPED_TRACE(fixed ? "fixed width" : "delimited");
        GeoUserFlatFile file;
        describeNarrow(file, temp.file(fixed ? "holes.dat" : "holes.csv"), type);
        ASSERT_TRUE(file.openForWriting()) << file.getError();
        for (const auto& row : rows) {
            file.putString(row.given);
            file.putLong(row.depth);
            file.writeLine();
        }
        ASSERT_TRUE(file.close()) << file.getError();
        const std::string text = tabulix_test::readAll(temp.file(fixed ? "holes.dat" : "holes.csv"));
        platform::Utf8Check check;
        check.add(text);
        EXPECT_TRUE(check.valid()) << text;

        file.setHeader(!fixed);
        ASSERT_TRUE(file.openForReading()) << file.getError();
        for (const auto& row : rows) {
            ASSERT_TRUE(file.readLine());
            std::string hole = file.getString();
            hole.erase(hole.find_last_not_of(' ') + 1);
            EXPECT_EQ(hole, row.read);
            EXPECT_EQ(file.getLong(-1), row.depth) << row.read;
        }
        EXPECT_FALSE(file.readLine());
        file.close();
    }
    // Padded to the characters the reader counts.
    EXPECT_EQ(tabulix_test::readAll(temp.file("holes.dat")),
              "F\xC3\xA9         1\nZ\xC3\xA9         2\n\xE2\x82\xAC-3        3\nDH-4       4\n");
}

// A text that holds a line end would split its row (fixed-width: every
// later field and row read shifted; delimited: the loaders read a row on
// its line), so the export is refused naming the field and the row, and
// the file there before stays.
TEST(UserFlatFileRoundTrip, ATextThatHoldsALineEndIsRefusedByItsFieldAndRow)
{
    TempFolder temp;
    tabulix_test::RecordingPrompts prompts;
    for (const long type : {long{GeoUserFlatFile::TypeFixedWidth}, long{GeoUserFlatFile::TypeDelimited}})
        for (const auto& [what, text] : {std::pair{"LF", "DH\n2"}, std::pair{"CR", "DH2\r"}, std::pair{"CR LF", "D\r\nH"}}) {
            const bool fixed = type == GeoUserFlatFile::TypeFixedWidth;
            SCOPED_TRACE(std::string(fixed ? "fixed width, " : "delimited, ") + what);
            const std::string path = temp.file(fixed ? "holes.dat" : "holes.csv");
            tabulix_test::writeAll(path, "old\n");
            GeoUserFlatFile file;
            describeNarrow(file, path, type);
            ASSERT_TRUE(file.openForWriting()) << file.getError();
            file.putString("DH1");
            file.putLong(1);
            file.writeLine();
            file.putString(text);
            file.putLong(2);
            file.writeLine();
            file.putString("DH3");
            file.putLong(3);
            file.writeLine();
            prompts.errors.clear();
            EXPECT_FALSE(file.close());
            const std::string refusal = "Error : the text of field \"HOLE\" at row 2 holds a line end, which would "
                                        "split its row: it cannot be written.";
            EXPECT_STREQ(file.getError(), refusal.c_str());
            EXPECT_EQ(prompts.errors, std::vector<std::string>{refusal});
            EXPECT_EQ(tabulix_test::readAll(path), "old\n");
        }
}
