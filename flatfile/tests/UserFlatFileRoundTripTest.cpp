// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoUserFlatFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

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

void describe(GeoUserFlatFile& file)
{
    const std::string names[] = {"Hole", "Depth", "Grade", "Density"};
    const long types[] = {1, 2, 3, 3};
    const double defaults[] = {0, -999, -999, 2.7};
    file.setMembers(names, types, defaults, 4);
    file.setFieldFormat(2, 12, 3);
    file.column(3)->peer = ""; // not in the file: always the default
    file.setFields({{"HOLE", 1, 0, 10, 1}, {"DEPTH", 2, 0, 10, 11}, {"GRADE", 3, 3, 12, 21}});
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
