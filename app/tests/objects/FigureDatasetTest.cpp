// SPDX-License-Identifier: GPL-3.0-or-later
// The figure dataset files against hand-written fixtures, in one file and
// in two.
#include "objects/DatasetFile.h"
#include "objects/FigureDataset.h"

#include "TextDialects.h"

#include <gtest/gtest.h>

#include <platform/CodePage1252.h>

#include <sstream>

namespace {

struct Layouts {
    ColumnLayout vertex{{"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Level", "Orientation", "Zone Flag"},
                        0, 0, 2};
    ColumnLayout reserve{{"Name", "Group", "Surface Area", "Thickness", "Volume", "Ore Tonnage", "Waste Tonnage",
                          "Overburden Tonnage", "Coverage (% Ore)", "Au"},
                         0, 0, 2};
    ColumnLayout calculated{{"AuEq"}, 58, 6, 2};

    Layouts()
    {
        vertex.starts = {2, 2, 12, 22, 10, 14, 16};
        vertex.widths = {8, 10, 10, 10, 4, 2, 2};
        reserve.starts = {2, 20, 26, 0, 0, 36, 0, 0, 46, 52};
        reserve.widths = {8, 6, 10, 0, 0, 10, 0, 0, 6, 6};
        reserve.decimals = {0, 0, 1, 2, 2, 1, 2, 2, 1, 2};
    }
    FigureLayouts Get(bool twoD = false) const { return {vertex, reserve, calculated, twoD}; }
    // Names (and level and orientation when kept) only: the hand-written
    // lines below hold no other field (a present field must hold a number).
    Layouts& Bare(bool plane)
    {
        reserve.widths = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        vertex.widths[6] = 0;
        if (!plane)
            vertex.widths[4] = vertex.widths[5] = 0;
        return *this;
    }
};

Figure North()
{
    Figure f(1);
    f.name = "North";
    f.level = 3;
    f.orientation = 0;
    f.zoneFlag = 1;
    f.group = "HG";
    f.area = 1234.5;
    f.totalTonnage = 5000.0;
    f.coverage = 80.0;
    f.grades = {1.25};
    f.calculatedValues = {2.5};
    f.outline = {{10, 20, 35}, {30, 20, 35}, {30, 40, 35}};
    return f;
}

// Columns: name 2-9, level 10-13, orientation 14-15, zone flag 16-17,
// group 20-25, area 26-35, ore tonnage 36-45, coverage 46-51, Au 52-57,
// AuEq 58-63; points X 2-11, Y 12-21, Z 22-31.
const std::string kNorthHeader = "1North   "
                                 "   3"
                                 " 0"
                                 " 1"
                                 "  "
                                 "HG    "
                                 "    1234.5"
                                 "    5000.0"
                                 "  80.0"
                                 "  1.25"
                                 "  2.50\n";
const std::string kNorthPoints = "2     10.00     20.00     35.00\n"
                                 "2     30.00     20.00     35.00\n"
                                 "2     30.00     40.00     35.00\n";

} // namespace

TEST(FigureDataset, WritesOneAndTwoFilesByteForByte)
{
    const Layouts l;
    std::string outline, reserve;
    AppendFigureRecords(North(), l.Get(), nullptr, outline, &reserve);
    EXPECT_EQ(outline, kNorthHeader + kNorthPoints);
    EXPECT_EQ(reserve, kNorthHeader);

    // A 2-D project leaves out level, orientation, overburden and Z.
    std::string flat;
    AppendFigureRecords(North(), l.Get(true), nullptr, flat, nullptr);
    EXPECT_EQ(flat.substr(0, 20), "1North" + std::string(10, ' ') + "1  H");
    EXPECT_EQ(flat.substr(flat.find('\n') + 1, 22), "2     10.00     20.00\n");
}

TEST(FigureDataset, ReadsBackWhatItWrote)
{
    const Layouts l;
    std::string outline, reserve;
    AppendFigureRecords(North(), l.Get(), nullptr, outline, &reserve);
    for (const bool twoFiles : {false, true}) {
        SCOPED_TRACE(twoFiles);
        std::istringstream in(outline), rsv(reserve);
        const FigureDatasetRead read = ReadFigureDataset(in, twoFiles ? &rsv : nullptr, l.Get(), 1, {}, nullptr);
        ASSERT_FALSE(read.duplicated);
        ASSERT_EQ(read.figures.size(), 1u);
        const Figure& f = read.figures[0];
        EXPECT_EQ(f.name, "North");
        EXPECT_EQ(f.group, "HG");
        EXPECT_EQ(f.level, 3);
        EXPECT_EQ(f.orientation, 0);
        EXPECT_EQ(f.zoneFlag, 1);
        EXPECT_DOUBLE_EQ(f.area, 1234.5);
        EXPECT_DOUBLE_EQ(f.totalTonnage, 5000.0);
        EXPECT_DOUBLE_EQ(f.coverage, 80.0);
        // Absent fields read -1; calculated values are not read.
        EXPECT_DOUBLE_EQ(f.thickness, -1.0);
        EXPECT_DOUBLE_EQ(f.wasteTonnage, -1.0);
        EXPECT_EQ(f.grades, std::vector<double>{1.25});
        ASSERT_EQ(f.outline.size(), 3u);
        EXPECT_DOUBLE_EQ(f.outline[2].y, 40.0);
        EXPECT_DOUBLE_EQ(f.maxX, 30.0);
        EXPECT_DOUBLE_EQ(f.minY, 20.0);
    }
}

TEST(FigureDataset, NamesAreCutAndDuplicatesStop)
{
    const Layouts l;
    Figure longName = North();
    longName.name = "A very long name";
    std::string outline;
    AppendFigureRecords(longName, l.Get(), nullptr, outline, nullptr);
    std::istringstream in(outline);
    EXPECT_EQ(ReadFigureDataset(in, nullptr, l.Get(), 1, {}, nullptr).figures.at(0).name, "A very l");

    Layouts bare;
    bare.Bare(false);
    struct Case {
        const char* what;
        std::string outline, reserve;
        std::vector<std::string> existing;
        std::string duplicate;
    } cases[] = {
        {"A, B, A", "1A\n2      1.00      1.00      1.00\n1B\n1A\n", "", {}, "A"},
        {"in the collection", "1B\n", "", {"B"}, "B"},
        {"two blank reserve lines", "1A\n", "\n\n", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream out(c.outline), rsv(c.reserve);
        const FigureDatasetRead read =
            ReadFigureDataset(out, c.reserve.empty() ? nullptr : &rsv, bare.Get(), 1, c.existing, nullptr);
        EXPECT_TRUE(read.duplicated);
        EXPECT_EQ(read.duplicate, c.duplicate);
        EXPECT_TRUE(read.figures.empty());
    }
}

TEST(FigureDataset, TwoFilesTakeEachNamesFirstOutline)
{
    Layouts l;
    l.Bare(true);
    // Points before any header, a header of a name in no reserve line, a
    // second header of a name: all without effect.
    const std::string outline = "2      9.00      9.00      9.00\n"
                                "1B         2 1\n"
                                "2      1.00      2.00      3.00\n"
                                "1Other\n"
                                "2      5.00      5.00      5.00\n"
                                "1B         7 2\n"
                                "2      8.00      8.00      8.00\n";
    const std::string reserve = "1B\n1C\n";
    std::istringstream in(outline), rsv(reserve);
    const FigureDatasetRead read = ReadFigureDataset(in, &rsv, l.Get(), 1, {}, nullptr);
    ASSERT_EQ(read.figures.size(), 2u);
    EXPECT_EQ(read.figures[0].level, 2);
    EXPECT_EQ(read.figures[0].orientation, 1);
    ASSERT_EQ(read.figures[0].outline.size(), 1u);
    EXPECT_DOUBLE_EQ(read.figures[0].outline[0].z, 3.0);
    EXPECT_EQ(read.figures[1].name, "C");
    EXPECT_TRUE(read.figures[1].outline.empty());
    // "Other" alone is not named; B's second outline is of a name read.
    EXPECT_EQ(read.unnamed, 1);
}

// A whole file reads alike in every dialect, in one file and in two (a blank
// line of a reserve file names a figure, so that file is not given any). A
// file cut inside its last line is refused with the line and the file; a
// reserve line cut only in the columns of a field not read is whole.
TEST(FigureDataset, EveryDialectReadsAlikeAndACutLastLineIsRefused)
{
    const Layouts l;
    Figure south = North();
    south.name = "South";
    south.grades = {3.5};
    south.outline = {{10, 60, 35}, {30, 60, 35}, {30, 80, 35}, {10, 80, 35}};
    std::string outline, reserve;
    AppendFigureRecords(North(), l.Get(), nullptr, outline, &reserve);
    AppendFigureRecords(south, l.Get(), nullptr, outline, &reserve);
    const auto summary = [](const FigureDatasetRead& read) {
        std::vector<std::string> out;
        for (const Figure& f : read.figures) {
            std::ostringstream s;
            s << f.name << '|' << f.group << '|' << f.level << '|' << f.orientation << '|' << f.zoneFlag << '|'
              << f.area << '|' << f.totalTonnage << '|' << f.coverage << '|' << f.grades.at(0);
            for (const DPoint3D& p : f.outline)
                s << '|' << p.x << ',' << p.y << ',' << p.z;
            out.push_back(s.str());
        }
        return out;
    };
    const auto read = [&](const std::string& out, const std::string* rsv) {
        std::istringstream in(out), reserveIn(rsv ? *rsv : std::string());
        return ReadFigureDataset(in, rsv ? &reserveIn : nullptr, l.Get(), 1, {}, nullptr);
    };
    const std::vector<std::string> whole = summary(read(outline, nullptr));
    ASSERT_EQ(whole.size(), 2u);
    ASSERT_EQ(summary(read(outline, &reserve)), whole);
    for (const TextDialect& d : WholeDialects(outline)) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(summary(read(d.text, nullptr)), whole);
        EXPECT_EQ(summary(read(d.text, &reserve)), whole);
    }
    for (const TextDialect& d : WholeDialects(reserve, true)) {
        SCOPED_TRACE(std::string("reserve file, ") + d.name);
        EXPECT_EQ(summary(read(outline, &d.text)), whole);
    }
    // The reserve line of South without the last digits of AuEq (columns 58
    // to 63), which is not read.
    const std::string noCalculated = reserve.substr(0, reserve.size() - 3);
    EXPECT_EQ(summary(read(outline, &noCalculated)), whole);

    const std::size_t southHeader = outline.find("1South");
    const std::string cutPoint = "Line 9: the file ends inside this line, after column 26, before column 31 where "
                                 "its fields end: the file was cut short.";
    const std::string cutHeader = "Line 5: the file ends inside this header line, before the outline that follows "
                                  "a header: the file was cut short.";
    const struct {
        const char* what;
        std::string outline;
        std::string reserve; // two files when not empty
        std::string message;
        bool inReserve;
    } cuts[] = {
        {"one file, inside the last number", outline.substr(0, outline.size() - 6), "", cutPoint, false},
        {"one file, inside the last header", outline.substr(0, southHeader + 30), "", cutHeader, false},
        {"two files, the outline file inside the last number", outline.substr(0, outline.size() - 6), reserve,
         cutPoint, false},
        {"two files, the outline file inside the last header", outline.substr(0, southHeader + 3), reserve,
         cutHeader, false},
        // Au of South, 3.50 in columns 52 to 57, cut to "  3.5".
        {"two files, the reserve file inside the last grade", outline, reserve.substr(0, reserve.size() - 8),
         "Line 2: the file ends inside this line, after column 56, before column 57 where its fields end: the file "
         "was cut short.",
         true},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        try {
            read(c.outline, c.reserve.empty() ? nullptr : &c.reserve);
            ADD_FAILURE() << "a cut file was read";
        } catch (const dataset::LineError& e) {
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.inReserveFile(), c.inReserve);
        }
    }
}

// Figures named with accents are written a character a column and read back
// through the import, in one file and in two; the same files in Latin-1
// read to the same values, in every dialect.
TEST(FigureDataset, AccentedNamesReadBackInUtf8AndInLatin1)
{
    const Layouts l;
    Figure first = North();
    first.name = "Se\xC3\xB1or\xC3\xAD" "a";
    Figure second = North();
    second.name = "S\xC3\x83O-1";
    second.level = 7;
    second.grades = {3.5};
    std::string outline, reserve;
    AppendFigureRecords(first, l.Get(), nullptr, outline, &reserve);
    AppendFigureRecords(second, l.Get(), nullptr, outline, &reserve);
    // The name's eight columns, then the level's four.
    EXPECT_EQ(outline.substr(0, 15), "1Se\xC3\xB1or\xC3\xAD" "a    3");
    for (const bool latin1 : {false, true}) {
        const std::string outlineFile = latin1 ? platform::utf8ToCp1252(outline) : outline;
        const std::string reserveFile = latin1 ? platform::utf8ToCp1252(reserve) : reserve;
        for (const TextDialect& d : WholeDialects(outlineFile)) {
            for (const bool twoFiles : {false, true}) {
                SCOPED_TRACE(std::string(latin1 ? "Latin-1, " : "UTF-8, ") + d.name + (twoFiles ? ", two files" : ""));
                std::istringstream in(d.text), rsv(reserveFile);
                const FigureDatasetRead read =
                    ReadFigureDataset(in, twoFiles ? &rsv : nullptr, l.Get(), 1, {}, nullptr);
                ASSERT_EQ(read.figures.size(), 2u);
                const Figure* written[] = {&first, &second};
                for (std::size_t i = 0; i < 2; ++i) {
                    const Figure& f = read.figures[i];
                    EXPECT_EQ(f.name, written[i]->name); // held in UTF-8 either way
                    EXPECT_EQ(f.level, written[i]->level);
                    EXPECT_EQ(f.zoneFlag, 1);
                    EXPECT_DOUBLE_EQ(f.area, 1234.5);
                    EXPECT_EQ(f.grades, written[i]->grades);
                    EXPECT_EQ(f.outline, written[i]->outline);
                }
            }
        }
    }
}

// A figure named from a code page 1252 file beside one named in UTF-8:
// the file is written in UTF-8 throughout, and the load reads every figure
// back with its fields in their columns, in one file and in two.
TEST(FigureDataset, NamesInCodePage1252BesideUtf8ReadBackInTheirColumns)
{
    Layouts l;
    Figure zone = North();
    zone.name = "Zon\xE9";
    zone.group = "HGRADE";
    zone.area = 987.25;
    Figure indicated = zone;
    indicated.name = "Indiqu\xC3\xA9";
    l.reserve.decimals[2] = 2;
    std::string outline, reserve;
    for (const Figure* f : {&zone, &indicated})
        AppendFigureRecords(*f, l.Get(), nullptr, outline, &reserve);
    for (const bool twoFiles : {false, true}) {
        SCOPED_TRACE(twoFiles ? "two files" : "one file");
        std::istringstream in(outline), rsv(reserve);
        const FigureDatasetRead read = ReadFigureDataset(in, twoFiles ? &rsv : nullptr, l.Get(), 1, {}, nullptr);
        ASSERT_EQ(read.figures.size(), 2u);
        EXPECT_EQ(read.figures[0].name, "Zon\xC3\xA9");
        EXPECT_EQ(read.figures[1].name, "Indiqu\xC3\xA9");
        for (const Figure& f : read.figures) {
            EXPECT_EQ(f.group, "HGRADE");
            EXPECT_DOUBLE_EQ(f.area, 987.25);
            EXPECT_EQ(f.grades, std::vector<double>{1.25});
            EXPECT_EQ(f.outline, zone.outline);
        }
    }
}

// A whole-number field reads a whole value written with a dot or an
// exponent as that number, and tells a fraction, two numbers and a Fortran
// exponent with its line and field.
TEST(FigureDataset, AWholeLevelWrittenWithADotIsThatLevel)
{
    Layouts l;
    l.Bare(true);
    const struct {
        const char* level; // columns 10 to 13
        std::int32_t read;
        const char* told;
    } cases[] = {
        {"  5.", 5, nullptr},
        {"12.0", 12, nullptr},
        {"2e+1", 20, nullptr},
        {" 2.5", 0, "2.5"},
        {" 0.5", 0, "0.5"},
        {"20 3", 0, "20 3"},
        {"1D+1", 0, "1D+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        std::istringstream in(std::string("1North   ") + c.level + " 0\n2     10.00     20.00     35.00\n");
        try {
            const FigureDatasetRead read = ReadFigureDataset(in, nullptr, l.Get(), 1, {}, nullptr);
            ASSERT_EQ(read.figures.size(), 1u);
            EXPECT_EQ(c.told, nullptr);
            EXPECT_EQ(read.figures[0].level, c.read);
        } catch (const dataset::LineError& e) {
            ASSERT_NE(c.told, nullptr) << e.what();
            EXPECT_EQ(e.what(), "Line 1: the field \"Level\" (columns 10 to 13) holds \"" + std::string(c.told) +
                                    "\", which is not a whole number.");
        }
    }
}
