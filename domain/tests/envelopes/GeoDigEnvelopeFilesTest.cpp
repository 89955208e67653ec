// SPDX-License-Identifier: GPL-3.0-or-later
// The ".dig" dataset files of digitised-section envelopes.
#include "domain/envelopes/GeoDigEnvelope.h"

#include "FileSizeLimit.h"
#include "domain/geometry/GeoPolygon.h"
#include "tests/TestFiles.h"
#include "LineEnds.h"
#include "RealNames.h"
#include "platform/CodePage1252.h"
#include "platform/ByteOrderMark.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;
using Layout = GeoDigEnvelope::DataFile;

Layout layout(std::initializer_list<std::array<long, 3>> items)
{
    Layout l;
    for (const auto& item : items) {
        l.Pos[l.NbItem] = item[0];
        l.Len[l.NbItem] = item[1];
        l.Dec[l.NbItem] = item[2];
        ++l.NbItem;
    }
    return l;
}

// Record ID at 1 (1), Name at 2 (20), back at 22 (10), front at 32 (10),
// colour at 42 (8).
Layout headerLayout()
{
    return layout({{1, 1, 0}, {2, 20, 0}, {22, 10, 0}, {32, 10, 0}, {42, 8, 0}});
}

// Record ID at 1 (1), then easting, northing, elevation of width 10 with
// two decimals from column 2.
Layout vertexLayout()
{
    return layout({{1, 1, 0}, {2, 10, 2}, {12, 10, 2}, {22, 10, 2}});
}

std::string header(const std::string& name, const std::string& back = "", const std::string& front = "")
{
    char line[64];
    std::snprintf(line, sizeof line, "1%-20.20s%-10.10s%-10.10s", name.c_str(), back.c_str(), front.c_str());
    return line;
}

std::string vertex(double x, double y, double z)
{
    char line[64];
    std::snprintf(line, sizeof line, "2%10.2f%10.2f%10.2f", x, y, z);
    return line;
}

std::string plan(const std::string& name, double z, double size = 10, const std::string& back = "",
                 const std::string& front = "")
{
    return header(name, back, front) + "\n" + vertex(0, 0, z) + "\n" + vertex(size, 0, z) + "\n" +
           vertex(size, size, z) + "\n" + vertex(0, size, z) + "\n";
}

bool load(GeoDigEnvelope& dig, const std::string& path, const std::string& name, long rule, double fixed = 0,
          Layout h = headerLayout(), std::string* reason = nullptr)
{
    dig.setDigFormat(name, h, vertexLayout(), rule, fixed);
    dig.setFilePath(path);
    return dig.loadFromDig(reason);
}

std::vector<std::array<double, 3>> slabs(const GeoDigEnvelope& dig)
{
    std::vector<std::array<double, 3>> result;
    for (long i = 0; i < dig.size(); ++i) {
        double p = 0, b = 0, f = 0;
        dig.getPolygon(i, nullptr, &p, &b, &f, nullptr);
        result.push_back({p, b, f});
    }
    return result;
}

} // namespace

TEST(GeoDigEnvelopeFilesTest, aHeaderIsWrittenInItsColumns)
{
    TempFolder folder;
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon({0, 0, 5, 1234.5, 0, 5, 1234.5, 10, 5}, 2.5, 1));
    const std::string path = folder.file("one.dig");
    ASSERT_TRUE(dig.saveToDig(path, "ore", headerLayout(), vertexLayout(), 255));
    const std::string text = readAll(path);
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first, "1ore                 2.500000001.00000000""00000255");
    EXPECT_EQ(first.size(), 49u);
    EXPECT_EQ(first.substr(21, 10), "2.50000000");
    // Vertex fields right-aligned with two decimals.
    EXPECT_NE(text.find("\n2   1234.50      0.00      5.00\n"), std::string::npos) << text;
}

TEST(GeoDigEnvelopeFilesTest, onlyTheNamedOutlinesAreRead)
{
    TempFolder folder;
    const std::string path = folder.file("ab.dig");
    // A and B interleaved; the A header's name carries blanks around it.
    writeAll(path, plan(" A", 0) + plan("B", 5, 4) + plan("A  ", 10, 6) + "3 a line of another kind\n");
    GeoDigEnvelope dig;
    ASSERT_TRUE(load(dig, path, "A", 0, 1.5));
    EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 1.5, 1.5}, {10, 1.5, 1.5}}));
    EXPECT_DOUBLE_EQ(dig.getVolume(), 100 * 3 + 36 * 3);

    // Two identical vertex lines give one control point.
    writeAll(path, header("A") + "\n" + vertex(0, 0, 0) + "\n" + vertex(0, 0, 0) + "\n" + vertex(5, 0, 0) + "\n" +
                       vertex(5, 5, 0) + "\n");
    ASSERT_TRUE(load(dig, path, "A", 0, 1));
    GeoPolygon polygon;
    ASSERT_TRUE(dig.getPolygon(0, &polygon, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(polygon.getControlPointsCount(), 3);

    // CR LF line ends read the same.
    writeAll(path, header("A") + "\r\n" + vertex(0, 0, 0) + "\r\n" + vertex(5, 0, 0) + "\r\n" + vertex(5, 5, 0) + "\r\n");
    ASSERT_TRUE(load(dig, path, "A", 0, 1));
    EXPECT_EQ(dig.size(), 1);
}

// The same three outlines of A, with B's between them, as the programs of
// users save them: every dialect reads the outlines of the plain file.
TEST(GeoDigEnvelopeFilesTest, everyDialectReadsTheSameOutlines)
{
    const std::string lf = plan("A", 0, 10, "1", "2") + plan("B", 3) + plan("A", 5, 4, "1", "2") +
                           plan("A", 9, 6, "0.5", "1.5");
    const std::string crlf = quarrix_test::withCrLf(lf);
    // After A's first vertex line, and before B's header.
    const std::size_t inside = lf.find('\n', lf.find('\n') + 1) + 1;
    const std::size_t between = lf.find("\n1") + 1;
    std::string padded = lf;
    for (std::size_t at = padded.find("1A   "); at != std::string::npos; at = padded.find("1A   ", at + 1))
        padded.replace(at, 5, "1  A ");
    const struct {
        const char* dialect;
        std::string bytes;
    } cases[] = {
        {"LF", lf},
        {"CR LF", crlf},
        {"a byte-order mark", "\xEF\xBB\xBF" + lf},
        {"a byte-order mark and CR LF", "\xEF\xBB\xBF" + crlf},
        {"blank lines between the outlines and inside one",
         "\n" + lf.substr(0, inside) + "\n" + lf.substr(inside, between - inside) + "   \r\n" + lf.substr(between) +
             "\n\n"},
        {"names padded in their column", padded},
    };
    const std::vector<std::array<double, 3>> expected{{0, 1, 2}, {5, 1, 2}, {9, 0.5, 1.5}};
    TempFolder folder;
    const std::string path = folder.file("dialect.dig");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        writeAll(path, c.bytes);
        GeoDigEnvelope dig;
        ASSERT_TRUE(load(dig, path, "A", 1));
        EXPECT_EQ(slabs(dig), expected);
        EXPECT_DOUBLE_EQ(dig.getVolume(), 100 * 3 + 16 * 3 + 36 * 2);
    }
}

TEST(GeoDigEnvelopeFilesTest, thicknessesComeFromTheRule)
{
    TempFolder folder;
    const std::string path = folder.file("rules.dig");
    writeAll(path, plan("A", 0, 10, "2", "3") + plan("A", 10, 10, "", "4"));
    GeoDigEnvelope dig;
    // Rule 1 reads each side where its item is; a blank reads as 0.
    ASSERT_TRUE(load(dig, path, "A", 1));
    EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 2, 3}, {10, 0, 4}}));
    // A width of 0 keeps the last value read for that side.
    Layout noBack = headerLayout();
    noBack.Len[2] = 0;
    ASSERT_TRUE(load(dig, path, "A", 1, 0, noBack));
    EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 0, 3}, {10, 0, 4}}));

    // Rule 2: two overlapping plans at 0 and 10 meet half way.
    ASSERT_TRUE(load(dig, path, "A", 2));
    EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 0, 5}, {10, 5, 0}}));
    // Plans at 0, 10 and 30: the nearer pair is joined first.
    writeAll(path, plan("A", 0) + plan("A", 10) + plan("A", 30));
    ASSERT_TRUE(load(dig, path, "A", 2));
    EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 0, 5}, {10, 5, 10}, {30, 10, 0}}));
    // Plans that do not overlap in plan are no neighbours.
    writeAll(path, plan("A", 0, 4) + header("A") + "\n" + vertex(20, 20, 10) + "\n" + vertex(30, 20, 10) + "\n" +
                       vertex(30, 30, 10) + "\n");
    ASSERT_TRUE(load(dig, path, "A", 2));
    EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 0, 0}, {10, 0, 0}}));
}

TEST(GeoDigEnvelopeFilesTest, absentItemsAndRefusedOutlinesFailTheLoad)
{
    TempFolder folder;
    const std::string path = folder.file("bad.dig");
    writeAll(path, plan("A", 0) + plan("A", 5));
    GeoDigEnvelope dig;
    Layout noName = headerLayout();
    noName.Len[1] = 0;
    std::string why;
    EXPECT_FALSE(load(dig, path, "A", 0, 1, noName, &why));
    EXPECT_EQ(why, "the format has no column for the name");
    EXPECT_EQ(dig.size(), 0);
    EXPECT_FALSE(load(dig, folder.file("missing.dig"), "A", 0, 1, headerLayout(), &why));
    EXPECT_EQ(why, "the file does not open (No such file or directory)");
    // A read that fails is no end of the file (a folder opens, and its
    // reading fails).
    EXPECT_FALSE(load(dig, folder.file(""), "A", 0, 1, headerLayout(), &why));
    EXPECT_EQ(why, "the file could not be read to its end");

    // A refused file leaves the envelope as it was: a section after a plan,
    // a file cut inside a vertex line, letters for numbers, and a file
    // without an outline of the name (empty, a header only, another name's
    // outline).
    const std::string whole = plan("A", 0) + plan("A", 5, 4);
    writeAll(path, whole);
    ASSERT_TRUE(load(dig, path, "A", 0, 1));
    const auto before = slabs(dig);
    const double volume = dig.getVolume();
    for (const std::string& refused :
         {plan("A", 7) + header("A") + "\n" + vertex(0, 0, 0) + "\n" + vertex(0, 5, 0) + "\n" + vertex(0, 5, 5) + "\n",
          plan("A", 7) + whole.substr(0, whole.size() - 4),
          header("A") + "\n2 abc       def       ghi\n2 xyz\n" + vertex(0, 0, 0) + "\n", std::string(),
          header("A") + "\n", plan("B", 0)}) {
        writeAll(path, refused);
        EXPECT_FALSE(load(dig, path, "A", 0, 1)) << refused;
        EXPECT_EQ(slabs(dig), before);
        EXPECT_DOUBLE_EQ(dig.getVolume(), volume);
    }
    // An over-long line and an over-long name are cut, never overrun (and
    // hold no outline of the name).
    writeAll(path, "1" + std::string(3000, 'N') + "\n" + std::string(5000, '2') + "\n");
    EXPECT_FALSE(load(dig, path, "A", 0, 1, layout({{1, 1, 0}, {2, 2000, 0}})));
    EXPECT_EQ(slabs(dig), before);
}

// A coordinate or a thickness of the envelope's own that is not a number
// (a letter, a decimal comma, a unit after it) refuses the load, where it
// read as 0 or as the number before it; a blank thickness is 0, and another
// envelope's lines are not the load's.
TEST(GeoDigEnvelopeFilesTest, aValueThatIsNotANumberRefusesTheLoad)
{
    TempFolder folder;
    const std::string path = folder.file("values.dig");
    const std::string good = plan("A", 0, 10, "1", "2");
    // The second vertex of an outline of A at 5, its easting in columns 2 to 11.
    const auto withEasting = [](const std::string& easting) {
        char line[64];
        std::snprintf(line, sizeof line, "2%10.10s%10.2f%10.2f", easting.c_str(), 0.0, 5.0);
        return header("A", "1", "2") + "\n" + vertex(0, 0, 5) + "\n" + line + "\n" + vertex(10, 10, 5) + "\n" +
               vertex(0, 10, 5) + "\n";
    };
    const struct {
        const char* what;
        std::string bytes;
        bool read;
        // What the refusal says.
        std::string why;
    } cases[] = {
        {"a letter for an easting", good + withEasting("       abc"), false, "line 8: the X \"abc\" is not a number"},
        {"a unit after an easting", good + withEasting("     10.0m"), false, "line 8: the X \"10.0m\" is not a number"},
        {"a decimal comma in a thickness", good + plan("A", 5, 10, "2,5", "2"), false,
         "line 6: the back thickness \"2,5\" is not a number"},
        {"a letter for a front thickness", good + plan("A", 5, 10, "2", "two"), false,
         "line 6: the front thickness \"two\" is not a number"},
        {"a blank thickness", good + plan("A", 5, 10, "", "2"), true, ""},
        {"another envelope's thickness", good + plan("B", 5, 10, "x", "2") + plan("A", 8, 10, "1", "1"), true, ""},
        {"a signed easting and exponents", good + withEasting("  +1.0e+01"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeoDigEnvelope dig;
        writeAll(path, plan("A", 20, 8, "3", "3"));
        ASSERT_TRUE(load(dig, path, "A", 1));
        const auto before = slabs(dig);
        writeAll(path, c.bytes);
        std::string why;
        EXPECT_EQ(load(dig, path, "A", 1, 0, headerLayout(), &why), c.read);
        EXPECT_EQ(why, c.why);
        if (!c.read)
            EXPECT_EQ(slabs(dig), before);
        else
            EXPECT_EQ(dig.size(), 2);
    }
}

// A file cut at every byte: a cut inside a line of the envelope's own is
// refused and leaves the envelope as it was; a cut at a line's end, or in
// another envelope's line, reads the lines before it.
TEST(GeoDigEnvelopeFilesTest, aFileCutAnywhereIsRefusedOrReadUpToTheCut)
{
    TempFolder folder;
    const std::string path = folder.file("cut.dig");
    const std::string whole = plan("A", 0) + plan("B", 3) + plan("A", 5, 4, "1", "2");
    GeoDigEnvelope reference;
    writeAll(path, plan("A", 20, 8));
    ASSERT_TRUE(load(reference, path, "A", 1));
    const auto before = slabs(reference);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string part = whole.substr(0, cut);
        GeoDigEnvelope dig;
        writeAll(path, plan("A", 20, 8));
        ASSERT_TRUE(load(dig, path, "A", 1));
        writeAll(path, part);
        const bool read = load(dig, path, "A", 1);
        const bool atLineEnd = cut == 0 || whole[cut - 1] == '\n' || whole[cut] == '\n';
        if (!atLineEnd) {
            // The line cut, and the name of the section it belongs to (as
            // far as it goes when the header itself is cut).
            const std::size_t lineStart = part.rfind('\n') == std::string::npos ? 0 : part.rfind('\n') + 1;
            std::size_t header = lineStart;
            while (whole[header] != '1')
                header = whole.rfind('\n', header - 2) + 1;
            std::string name = header == lineStart ? part.substr(lineStart + 1) : whole.substr(header + 1, 20);
            name.erase(name.find_last_not_of(' ') + 1);
            if (std::string("A").compare(0, name.size(), name) == 0) {
                EXPECT_FALSE(read);
            }
        }
        if (!read) {
            EXPECT_EQ(slabs(dig), before);
            continue;
        }
        // What the lines before the cut hold, as a whole file of them reads.
        GeoDigEnvelope expected;
        writeAll(path, part + "\n");
        ASSERT_TRUE(load(expected, path, "A", 1));
        EXPECT_EQ(slabs(dig), slabs(expected));
    }
}

TEST(GeoDigEnvelopeFilesTest, writtenFilesReadBack)
{
    TempFolder folder;
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon({0, 0, 5, 10, 0, 5, 10, 10, 5, 0, 10, 5}, 2.5, 1.25));
    ASSERT_TRUE(dig.addPolygon({1, 1, 9, 8, 1, 9, 8, 7, 9}, 0.5, 0.75));
    const std::string path = folder.file("round.dig");
    ASSERT_TRUE(dig.saveToDig(path, "body", headerLayout(), vertexLayout(), 3));
    // A second envelope appended to the same file.
    FILE* file = std::fopen(path.c_str(), "a");
    ASSERT_NE(file, nullptr);
    GeoDigEnvelope other;
    ASSERT_TRUE(other.addPolygon({0, 0, 50, 3, 0, 50, 3, 3, 50}, 1, 1));
    EXPECT_TRUE(other.saveToDig(file, "other", headerLayout(), vertexLayout(), 4));
    std::fclose(file);

    GeoDigEnvelope read;
    ASSERT_TRUE(load(read, path, "body", 1));
    EXPECT_EQ(slabs(read), slabs(dig));
    for (long i = 0; i < dig.size(); ++i) {
        GeoPolygon a, b;
        dig.getPolygon(i, &a, nullptr, nullptr, nullptr, nullptr);
        read.getPolygon(i, &b, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(a.getControlPointsCount(), b.getControlPointsCount());
        for (long c = 0; c < a.getControlPointsCount(); ++c) {
            double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
            a.getControlPoint(c, &ax, &ay, &az);
            b.getControlPoint(c, &bx, &by, &bz);
            EXPECT_EQ(ax, bx);
            EXPECT_EQ(ay, by);
        }
    }
    GeoDigEnvelope second;
    ASSERT_TRUE(load(second, path, "other", 0, 1));
    EXPECT_EQ(second.size(), 1);
}

TEST(GeoDigEnvelopeFilesTest, writingRefusesItemsBeyondTheLineAndReportsFailures)
{
    TempFolder folder;
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon({0, 0, 5, 10, 0, 5, 10, 10, 5}, 1, 1));
    const std::string path = folder.file("kept.dig");
    writeAll(path, "previous\n");
    // Items that end past column 254, however far: the sum of a column and
    // a width as large as a long does not wrap round into the line.
    constexpr long most = std::numeric_limits<long>::max();
    const struct {
        int item;
        long pos;
        long len;
    } wide[] = {{4, 250, 8}, {1, most, 20}, {1, 2, most}, {4, most, most}};
    for (const auto& w : wide) {
        SCOPED_TRACE(std::to_string(w.pos) + " " + std::to_string(w.len));
        Layout beyond = headerLayout();
        beyond.Pos[w.item] = w.pos;
        beyond.Len[w.item] = w.len;
        EXPECT_FALSE(dig.saveToDig(path, "ore", beyond, vertexLayout(), 1));
        EXPECT_EQ(readAll(path), "previous\n");
        Layout vertex = vertexLayout();
        vertex.Pos[2] = w.pos;
        vertex.Len[2] = w.len;
        EXPECT_FALSE(dig.saveToDig(path, "ore", headerLayout(), vertex, 1));
        EXPECT_EQ(readAll(path), "previous\n");
    }

    // A full disk, at a write and at the close, leaves the old file.
    for (rlim_t limit : {rlim_t{0}, rlim_t{40}, rlim_t{100}}) {
        {
            quarrix_test::FileSizeLimit full(limit);
            EXPECT_FALSE(dig.saveToDig(path, "ore", headerLayout(), vertexLayout(), 1)) << limit;
        }
        EXPECT_EQ(readAll(path), "previous\n");
    }
    EXPECT_FALSE(dig.saveToDig(folder.file("no/such/folder/x.dig"), "ore", headerLayout(), vertexLayout(), 1));

    // Without a valid orientation only the headers go out.
    GeoDigEnvelope invalid;
    ASSERT_TRUE(invalid.addPolygon({0, 0, 5, 10, 0, 5, 10, 10, 5}, 1, 1));
    EXPECT_FALSE(invalid.addPolygon({0, 0, 0, 0, 5, 0, 0, 5, 5}, 1, 1));
    ASSERT_TRUE(invalid.saveToDig(path, "ore", headerLayout(), vertexLayout(), 1));
    EXPECT_EQ(readAll(path), "1ore                 1.000000001.00000000""00000001\n");
}

namespace {

// Header: Record ID at 1 (1), Name at 2 (10), back at 13 (10), front at 25
// (10, or absent).
Layout accentedHeaderLayout(bool front)
{
    return layout({{1, 1, 0}, {2, 10, 0}, {13, 10, 0}, {25, front ? 10 : 0, 0}});
}

// A header as an editor pads it: the name in its 10 columns, the
// thicknesses right-aligned in theirs. name holds characters of one or
// more bytes: padded to 10 characters.
std::string accentedHeader(const std::string& name, int characters, const std::string& back,
                           const std::string& front)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %10s  %10s", back.c_str(), front.c_str());
    return "1" + name + std::string(static_cast<std::size_t>(10 - characters), ' ') + numbers;
}

// The LF text in a dialect an editor saves it in.
std::string inDialect(const std::string& lf, const std::string& dialect)
{
    if (dialect == "CR LF")
        return quarrix_test::withCrLf(lf);
    if (dialect == "CR LF with a byte-order mark")
        return "\xEF\xBB\xBF" + quarrix_test::withCrLf(lf);
    if (dialect == "CR")
        return quarrix_test::withCr(lf);
    if (dialect == "without a final line end")
        return lf.substr(0, lf.size() - 1);
    return lf;
}

const char* const kDialects[] = {"LF", "CR LF", "CR LF with a byte-order mark", "CR", "without a final line end"};

} // namespace

// A name with a character of two bytes in UTF-8 (one in Latin-1), padded
// by characters as an editor pads it: the thicknesses after it read whole,
// where a count of bytes read 2 for 2.5 and 4.2 for 4.25. The name asked
// for finds its outlines whichever encoding the file and the name are held
// in.
TEST(GeoDigEnvelopeFilesTest, columnsAfterAnAccentedNameCountCharactersInAUtf8File)
{
    const struct {
        const char* encoding;
        std::string name;  // in the file
        std::string asked; // the name loaded
    } encodings[] = {{"UTF-8", "Or\xC3\xA9", "Or\xC3\xA9"},
                     {"Latin-1", "Or\xE9", "Or\xE9"},
                     {"Latin-1, asked in UTF-8", "Or\xE9", "Or\xC3\xA9"},
                     {"UTF-8, asked in Latin-1", "Or\xC3\xA9", "Or\xE9"}};
    const struct {
        const char* what;
        bool front;
        std::vector<std::array<double, 3>> slabs;
        double volume;
    } thicknesses[] = {
        {"back and front", true, {{0, 2.5, 3.5}, {20, 4.25, 5.75}}, 1600},
        {"back only", false, {{0, 2.5, 0}, {20, 4.25, 0}}, 675},
    };
    TempFolder folder;
    const std::string path = folder.file("accents.dig");
    for (const auto& e : encodings) {
        const std::string lf = accentedHeader(" " + e.name, 4, "2.5", "3.5") + "\n" + vertex(0, 0, 0) + "\n" +
                               vertex(10, 0, 0) + "\n" + vertex(10, 10, 0) + "\n" + vertex(0, 10, 0) + "\n" +
                               accentedHeader(" " + e.name, 4, "4.25", "5.75") + "\n" + vertex(0, 0, 20) + "\n" +
                               vertex(10, 0, 20) + "\n" + vertex(10, 10, 20) + "\n" + vertex(0, 10, 20) + "\n";
        for (const char* dialect : kDialects) {
            for (const auto& t : thicknesses) {
                SCOPED_TRACE(std::string(e.encoding) + ", " + dialect + ", " + t.what);
                writeAll(path, inDialect(lf, dialect));
                GeoDigEnvelope dig;
                std::string why;
                ASSERT_TRUE(load(dig, path, e.asked, 1, 0, accentedHeaderLayout(t.front), &why)) << why;
                EXPECT_EQ(slabs(dig), t.slabs);
                EXPECT_DOUBLE_EQ(dig.getVolume(), t.volume);
            }
        }
    }
}

// Each line counts its own columns: a byte that is not UTF-8 on another line
// of a UTF-8 file (another envelope's header in code page 1252, an unread
// tail) moves no column of an accented header, whose thicknesses read
// whole (not 2 for 2.5, 4.2 for 4.25); a header in code page 1252 among
// UTF-8 lines reads its own columns a byte each, and a name that holds a
// stray byte beside UTF-8 letters keeps them ("Zoné" and a no-break space
// is "Zoné").
TEST(GeoDigEnvelopeFilesTest, aStrayByteElsewhereMovesNoColumnOfAnAccentedLine)
{
    const std::string ete = "\xC3\x89t\xC3\xA9";
    const auto outline = [](const std::string& head, double z) {
        return head + "\n" + vertex(0, 0, z) + "\n" + vertex(10, 0, z) + "\n" + vertex(10, 10, z) + "\n" +
               vertex(0, 10, z) + "\n";
    };
    const std::string utf8 = outline(accentedHeader(" " + ete, 4, "2.5", "3.5"), 0) +
                             outline(accentedHeader(" " + ete, 4, "4.25", "5.75"), 20);
    const struct {
        const char* what;
        std::string text;
        std::string asked;
        std::vector<std::array<double, 3>> slabs;
    } cases[] = {
        {"another envelope's header in code page 1252", utf8 + outline(accentedHeader(" Zon\xE9", 5, "1.5", "1.5"), 40),
         ete, {{0, 2.5, 3.5}, {20, 4.25, 5.75}}},
        {"an unread tail", outline(accentedHeader(" " + ete, 4, "2.5", "3.5") + "  \xA0", 0) +
                               outline(accentedHeader(" " + ete, 4, "4.25", "5.75"), 20),
         ete, {{0, 2.5, 3.5}, {20, 4.25, 5.75}}},
        {"the code page 1252 header itself", utf8 + outline(accentedHeader(" Zon\xE9", 5, "1.25", "1.75"), 40),
         "Zon\xC3\xA9", {{40, 1.25, 1.75}}},
        {"a UTF-8 name with a stray no-break space", utf8 + outline(accentedHeader(" Zon\xC3\xA9\xA0", 6, "7.25", "7.75"), 40),
         "Zon\xC3\xA9", {{40, 7.25, 7.75}}},
    };
    TempFolder folder;
    const std::string path = folder.file("strays.dig");
    for (const auto& c : cases)
        for (const char* dialect : kDialects) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialect);
            writeAll(path, inDialect(c.text, dialect));
            GeoDigEnvelope dig;
            std::string why;
            ASSERT_TRUE(load(dig, path, c.asked, 1, 0, accentedHeaderLayout(true), &why)) << why;
            EXPECT_EQ(slabs(dig), c.slabs);
        }
}

// A spreadsheet's "Unicode Text" is told as UTF-16, with or without its
// byte-order mark, not as a file without the outline asked for.
TEST(GeoDigEnvelopeFilesTest, aUtf16FileIsToldAsSuch)
{
    const std::string text = plan("Zone", 0);
    std::string utf16le;
    for (const char c : text)
        utf16le += std::string(1, c) + '\0';
    TempFolder folder;
    const std::string path = folder.file("unicode.dig");
    for (const std::string& written : {"\xFF\xFE" + utf16le, utf16le}) {
        writeAll(path, written);
        GeoDigEnvelope dig;
        std::string why;
        EXPECT_FALSE(load(dig, path, "Zone", 0, 1, headerLayout(), &why));
        EXPECT_EQ(why, platform::kUtf16Told);
    }
}

// A header's name and the name asked for are trimmed by the names' rule: a
// no-break space after either (typed by an editor, in UTF-8 or in a Windows
// file's code page) is no part of the name, and the outlines are found.
TEST(GeoDigEnvelopeFilesTest, aNoBreakSpaceAtANamesEndIsNoPartOfIt)
{
    const struct {
        const char* what;
        std::string name;  // in the file
        std::string asked; // the name loaded
    } cases[] = {{"UTF-8", "Ore\xC2\xA0", "Ore"},
                 {"Latin-1", "Ore\xA0", "Ore"},
                 {"asked with one", "Ore ", "Ore\xC2\xA0"},
                 {"Latin-1, asked with one", "Ore\xA0", "Ore\xA0"}};
    TempFolder folder;
    const std::string path = folder.file("blanks.dig");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, accentedHeader(" " + c.name, 5, "2.5", "3.5") + "\n" + vertex(0, 0, 0) + "\n" +
                           vertex(10, 0, 0) + "\n" + vertex(10, 10, 0) + "\n" + vertex(0, 10, 0) + "\n");
        GeoDigEnvelope dig;
        std::string why;
        ASSERT_TRUE(load(dig, path, c.asked, 1, 0, accentedHeaderLayout(true), &why)) << why;
        EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 2.5, 3.5}}));
    }
}

// A last line without its line end is read by the rule of every
// fixed-column reader: whole when the file's other vertex lines stop alike
// (their left-aligned numbers trimmed by an editor), refused with its line
// when they all reach further (a cut inside its number).
TEST(GeoDigEnvelopeFilesTest, aLastLineWithoutItsEndIsReadWholeOrRefusedByTheSharedRule)
{
    const std::string name = "Or\xC3\xA9";
    const auto header = [&name] { return accentedHeader(name, 3, "1", "2") + "\n"; };
    // Left-aligned numbers, each line trimmed: the elevation ends in column
    // 26 where its column ends in 31.
    const auto leftAligned = [](double x, double y, double z) {
        char line[64];
        std::snprintf(line, sizeof line, "2%-10.1f%-10.1f%-10.1f", x, y, z);
        std::string text(line);
        text.erase(text.find_last_not_of(' ') + 1);
        return text + "\n";
    };
    const auto trimmedPlan = [&](double z) {
        return header() + leftAligned(0, 0, z) + leftAligned(10, 0, z) + leftAligned(10, 10, z) +
               leftAligned(0, 10, z);
    };
    const auto rightAlignedPlan = [&](double z) {
        return header() + vertex(0, 0, z) + "\n" + vertex(10, 0, z) + "\n" + vertex(10, 10, z) + "\n" +
               vertex(0, 10, z) + "\n";
    };
    const std::string trimmed = trimmedPlan(100) + trimmedPlan(120);
    const std::string rightAligned = rightAlignedPlan(100) + rightAlignedPlan(120);
    // Each file with the line end of its last line; the test takes it away.
    const struct {
        const char* what;
        std::string lf;
        // Empty: read as the same file with its line end.
        std::string why;
    } cases[] = {
        {"left-aligned numbers trimmed", trimmed, ""},
        {"right-aligned numbers cut inside the elevation", rightAligned.substr(0, rightAligned.size() - 4) + "\n",
         "line 10: the file ends inside this line, after column 28, before column 31 where its fields end: the "
         "file was cut short"},
        {"left-aligned numbers trimmed, cut before the elevation", trimmed.substr(0, trimmed.rfind("120.0")) + "\n",
         "line 10: the file ends inside this line, after column 21, before column 31 where its fields end: the "
         "file was cut short"},
        {"a header of the name without the outline it opens", rightAligned + header(),
         "line 11: the file ends inside this header line, before the outline that follows a header: the file was "
         "cut short"},
    };
    TempFolder folder;
    const std::string path = folder.file("last.dig");
    for (const auto& c : cases) {
        for (const char* dialect : {"LF", "CR LF", "CR LF with a byte-order mark", "CR"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialect);
            // What the envelope held before.
            GeoDigEnvelope dig;
            writeAll(path, rightAlignedPlan(20));
            ASSERT_TRUE(load(dig, path, name, 1, 0, accentedHeaderLayout(true)));
            const auto before = slabs(dig);
            const std::string whole = inDialect(c.lf, dialect);
            writeAll(path, whole.substr(0, whole.size() - (whole.ends_with("\r\n") ? 2 : 1)));
            std::string why;
            const bool read = load(dig, path, name, 1, 0, accentedHeaderLayout(true), &why);
            EXPECT_EQ(why, c.why);
            if (!c.why.empty()) {
                EXPECT_FALSE(read);
                EXPECT_EQ(slabs(dig), before);
                continue;
            }
            EXPECT_TRUE(read);
            EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{100, 1, 2}, {120, 1, 2}}));
        }
    }
}

// A name is written padded and cut by characters, never inside one: the
// columns after it stand where a UTF-8 file's reader counts them, and the
// envelope reads back the same.
TEST(GeoDigEnvelopeFilesTest, anAccentedNameIsWrittenByCharactersAndReadsBack)
{
    TempFolder folder;
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon({0, 0, 5, 10, 0, 5, 10, 10, 5, 0, 10, 5}, 2.5, 1.25));
    ASSERT_TRUE(dig.addPolygon({0, 0, 9, 8, 0, 9, 8, 7, 9}, 0.5, 0.75));
    // Name at 2 (10), back at 12 (10), front at 22 (10), colour at 32 (8).
    const Layout h = layout({{1, 1, 0}, {2, 10, 0}, {12, 10, 0}, {22, 10, 0}, {32, 8, 0}});
    const struct {
        std::string name;
        // The name as written in its 10 columns, and read back.
        std::string written;
    } cases[] = {
        {"Or\xC3\xA9", "Or\xC3\xA9       "},
        // A Latin-1 name, its file read by bytes: a byte a column.
        {"Or\xE9", "Or\xE9       "},
        // Ten characters of twelve bytes fill the column.
        {"Min\xC3\xA9ralis\xC3\xA9", "Min\xC3\xA9ralis\xC3\xA9"},
        // Eleven are cut after the tenth character, not inside it.
        {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89",
         "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string path = folder.file("accented.dig");
        ASSERT_TRUE(dig.saveToDig(path, c.name, h, vertexLayout(), 255));
        const std::string text = readAll(path);
        EXPECT_EQ(text.substr(0, text.find('\n')), "1" + c.written + "2.500000001.2500000000000255");
        std::string read = c.written;
        read.erase(read.find_last_not_of(' ') + 1);
        GeoDigEnvelope back;
        std::string why;
        EXPECT_TRUE(load(back, path, read, 1, 0, h, &why)) << why;
        EXPECT_EQ(slabs(back), slabs(dig));
    }
}

// A layout handed in whole (not read from a stored set, which bounds its
// columns) may hold a position or a width as large as a long: the last-line
// rule, which runs first on a last vertex line without its line end, and
// the fields read after it neither overflow nor wrap round. A column past
// the columns of a line that are read is refused where it read as a blank,
// or as the column it wrapped round to; a width that runs to the end of
// time reads the rest of the line. What the envelope held stays.
TEST(GeoDigEnvelopeFilesTest, aColumnAsLargeAsALongNeverWrapsInTheLastLineRuleOrTheFields)
{
    constexpr long most = std::numeric_limits<long>::max();
    // B's whole outline, then A's one vertex without its line end: the
    // rule reads the other vertex lines, B's, before A's fields are read.
    const std::string lastLine = plan("B", 0) + header("A") + "\n" + vertex(1, 2, 3);
    const struct {
        const char* what;
        Layout header;
        Layout vertex;
        std::string why;
    } cases[] = {
        {"X at the largest column", headerLayout(), layout({{1, 1, 0}, {most, 10, 2}, {12, 10, 2}, {22, 10, 2}}),
         "line 7: the format's column for the X begins at column 9223372036854775807, past the 2047 columns of a "
         "line that are read"},
        {"X at a column that wraps round to 2", headerLayout(),
         layout({{1, 1, 0}, {(1L << 32) + 2, 10, 2}, {12, 10, 2}, {22, 10, 2}}),
         "line 7: the format's column for the X begins at column 4294967298, past the 2047 columns of a line that "
         "are read"},
        {"X as wide as the largest long", headerLayout(),
         layout({{1, 1, 0}, {2, most, 2}, {12, 10, 2}, {22, 10, 2}}),
         "line 7: the X \"1.00      2.00      3.00\" is not a number"},
        {"the record's kind at the largest column", layout({{most, 1, 0}, {2, 20, 0}}), vertexLayout(),
         "the format's column for the record's kind begins at column 9223372036854775807, past the 2047 columns of "
         "a line that are read"},
    };
    TempFolder folder;
    const std::string path = folder.file("last.dig");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeoDigEnvelope dig;
        writeAll(path, plan("A", 20));
        ASSERT_TRUE(load(dig, path, "A", 0, 1));
        const auto before = slabs(dig);
        writeAll(path, lastLine);
        dig.setDigFormat("A", c.header, c.vertex, 0, 1);
        std::string why;
        EXPECT_FALSE(dig.loadFromDig(&why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(slabs(dig), before);
    }
}

// Envelope names of real places, three a language and every language in one
// file, in UTF-8 with and without a byte-order mark and in code page 1252
// where it holds them, each header "1%-20s" padded by characters with its
// thicknesses after the name: each envelope asked for by its name as
// written is found, its thicknesses whole (7.25, not 7.2); a read with a
// mark, or in the code page, says nothing; a UTF-8 read without one may
// say that it read a line as UTF-8 that code page 1252 would have cut
// otherwise.
TEST(GeoDigEnvelopeFilesTest, namesOfEveryLanguageAreFoundWithTheirThicknesses)
{
    std::vector<real_names::Language> sets = real_names::languages();
    sets.push_back({"every language", real_names::allNames(), false});
    TempFolder folder;
    const std::string path = folder.file("names.dig");
    for (const real_names::Language& set : sets) {
        for (int encoding = 0; encoding < 3; ++encoding) {
            if (encoding == 2 && !set.codePage)
                continue;
            std::string text = encoding == 1 ? real_names::kMark : std::string();
            for (std::size_t k = 0; k < set.names.size(); ++k) {
                char numbers[64];
                std::snprintf(numbers, sizeof numbers, "%10.2f%10.2f", 2.25 + static_cast<double>(k),
                              7.25 + static_cast<double>(k));
                const double z = 10.0 * static_cast<double>(k);
                text += "1" + real_names::padded(set.names[k], 20) + numbers + "\n" + vertex(0, 0, z) + "\n" +
                        vertex(10, 0, z) + "\n" + vertex(10, 10, z) + "\n" + vertex(0, 10, z) + "\n";
            }
            writeAll(path, encoding == 2 ? platform::utf8ToCp1252(text) : text);
            for (std::size_t k = 0; k < set.names.size(); ++k) {
                SCOPED_TRACE(std::string(set.language) + (encoding == 0 ? ", UTF-8, " : encoding == 1 ? ", marked, "
                                                                                                     : ", 1252, ") +
                             set.names[k]);
                GeoDigEnvelope dig;
                dig.setDigFormat(set.names[k], headerLayout(), vertexLayout(), 1, 0);
                dig.setFilePath(path);
                std::string why, words;
                ASSERT_TRUE(dig.loadFromDig(&why, &words)) << why;
                const double z = 10.0 * static_cast<double>(k);
                EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{
                                          {z, 2.25 + static_cast<double>(k), 7.25 + static_cast<double>(k)}}));
                if (encoding != 0) {
                    EXPECT_EQ(words, "");
                } else if (!words.empty()) {
                    EXPECT_NE(words.find("names.dig holds"), std::string::npos) << words;
                }
                EXPECT_EQ(words.find("as code page 1252 and as UTF-8 alike"), std::string::npos) << words;
            }
        }
    }
}

// The case: "Wałbrzych" with its front thickness 7.25 after it, in
// UTF-8 without a mark: found by its name, 7.25 read whole, and the read
// says which line it read as UTF-8 and what the code page would read.
TEST(GeoDigEnvelopeFilesTest, aPolishNameReadsAsWrittenAndTheGuessIsTold)
{
    TempFolder folder;
    const std::string path = folder.file("zones.dig");
    const std::string name = "Wa\xC5\x82" "brzych";
    writeAll(path, "1" + real_names::padded(name, 20) + "      2.25      7.25\n" + vertex(0, 0, 0) + "\n" +
                       vertex(10, 0, 0) + "\n" + vertex(10, 10, 0) + "\n" + vertex(0, 10, 0) + "\n");
    GeoDigEnvelope dig;
    dig.setDigFormat(name, headerLayout(), vertexLayout(), 1, 0);
    dig.setFilePath(path);
    std::string why, words;
    ASSERT_TRUE(dig.loadFromDig(&why, &words)) << why;
    EXPECT_EQ(slabs(dig), (std::vector<std::array<double, 3>>{{0, 2.25, 7.25}}));
    EXPECT_EQ(words, "zones.dig holds a line whose bytes read as UTF-8 and as code page 1252 alike, their columns "
                     "falling elsewhere in each: read in UTF-8, as their letters are those of names; line 1 read "
                     "\"1Wa\xC5\x82" "brzych                 2.25      7.25\", where code page 1252 would read "
                     "\"1Wa\xC3\x85\xE2\x80\x9A" "brzych                 2.25      7.25\". Where the file is code page "
                     "1252, check the values of such lines; a file saved as UTF-8 with a byte-order mark is read as "
                     "UTF-8 without this word.");
}
