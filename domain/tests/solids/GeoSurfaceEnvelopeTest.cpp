// SPDX-License-Identifier: GPL-3.0-or-later
// Surfaces of scattered points: triangulation, outline, crossings, closing,
// volumes, booleans, point files and the stored form.
#include "domain/solids/GeoSurfaceEnvelope.h"

#include "FileSizeLimit.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/geometry/GeoTriangulate.h"
#include "envelopes/TestFacesEnvelopes.h"
#include "tests/DelimitedRowsDialogs.h"
#include "tests/SameUnderEveryDelimiter.h"
#include "tests/ScriptedDialogs.h"
#include "tests/TestFiles.h"
#include "LineEnds.h"
#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using tabulix_test::readAll;
using tabulix_test::ScriptedDialogs;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

// A 3 x 3 grid of points 0, 5, 10 in X and Y, all at the height z, the
// middle one raised by bump.
void addGrid(GeoSurfaceEnvelope& surface, double z, double bump = 0.0)
{
    for (double y : {0.0, 5.0, 10.0})
        for (double x : {0.0, 5.0, 10.0})
            surface.addPoint(x, y, x == 5.0 && y == 5.0 ? z + bump : z);
}

double volumeOf(const GeoFacesEnvelope& solid)
{
    return solid.getVolume();
}

} // namespace

TEST(GeoTriangulateTest, theDelaunayTrianglesTurnCounterClockwise)
{
    const std::vector<double> square = {0, 0, 10, 0, 10, 10, 0, 10, 5, 5};
    for (const char* switches : {"", "zcQ"}) {
        std::vector<long> triangles;
        ASSERT_TRUE(GeoTriangulate::GenerateTriangles(square, {}, switches, triangles));
        ASSERT_EQ(triangles.size(), 12u) << switches;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            const double* a = &square[2 * triangles[t]];
            const double* b = &square[2 * triangles[t + 1]];
            const double* c = &square[2 * triangles[t + 2]];
            EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0);
        }
    }
    std::vector<long> triangles;
    EXPECT_FALSE(GeoTriangulate::GenerateTriangles({0, 0, 1, 1}, {}, "", triangles));
    EXPECT_FALSE(GeoTriangulate::GenerateTriangles({0, 0, 1, 1, 2, 2}, {}, "", triangles));
    EXPECT_TRUE(triangles.empty());
    EXPECT_FALSE(GeoTriangulate::GenerateTriangles({0, 0, 1, 0, NAN, 1}, {}, "", triangles));
    EXPECT_FALSE(GeoTriangulate::GenerateTriangles(square, {0, 9}, "pzcQ", triangles));
    // A segment becomes an edge.
    const std::vector<double> kite = {0, 0, 10, 1, 20, 0, 10, -1};
    ASSERT_TRUE(GeoTriangulate::GenerateTriangles(kite, {0, 2}, "pzcQ", triangles));
    bool found = false;
    for (std::size_t t = 0; t < triangles.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const long p = triangles[t + e], q = triangles[t + (e + 1) % 3];
            found = found || (std::min(p, q) == 0 && std::max(p, q) == 2);
        }
    EXPECT_TRUE(found);
}

TEST(GeoSurfaceEnvelopeTest, triangulationDropsRepeatedPointsInPlan)
{
    GeoSurfaceEnvelope surface;
    addGrid(surface, 0, 2);
    surface.addPoint(5, 5, 99);  // same x and y: the first z wins
    ASSERT_TRUE(surface.triangulate());
    EXPECT_EQ(surface.sizePoints(), 9);
    EXPECT_EQ(surface.sizeFaces(), 8);
    double x = 0, y = 0, z = 0;
    for (long i = 0; i < surface.sizePoints(); ++i) {
        surface.getPoint(i, &x, &y, &z);
        EXPECT_NE(z, 99.0);
    }
    // The outline walks the boundary: the eight border points.
    EXPECT_EQ(surface.getOutline().getControlPointsCount(), 8);
    EXPECT_TRUE(surface.getOutline().isClosed());

    GeoSurfaceEnvelope few;
    few.addPoint(0, 0, 0);
    few.addPoint(1, 0, 0);
    EXPECT_FALSE(few.triangulate());
    EXPECT_EQ(few.sizeFaces(), 0);
}

TEST(GeoSurfaceEnvelopeTest, aLineBelowTheSurfaceCrossesTheOutline)
{
    GeoSurfaceEnvelope surface;
    addGrid(surface, 10, 2);
    ASSERT_TRUE(surface.triangulate());
    // Below the surface everywhere: the outline's two crossings.
    EXPECT_EQ(surface.crossByYZ(2, 0), (std::vector<double>{0, 10}));
    EXPECT_TRUE(surface.isInside(5, 5, 11.5));
    EXPECT_FALSE(surface.isInside(5, 5, 12.5));
    // Above the surface: nothing.
    EXPECT_TRUE(surface.crossByYZ(2, 20).empty());
    // Outside the outline: nothing.
    EXPECT_TRUE(surface.crossByYZ(12, 0).empty());
    // Through the bump: the line enters where the faces are crossed.
    const std::vector<double> v = surface.crossByYZ(5, 11);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], 2.5, 1e-9);
    EXPECT_NEAR(v[1], 7.5, 1e-9);
    // Within 0.1 of the outline's elevation the line is taken 0.1 higher,
    // where it cuts the bump only.
    const std::vector<double> near = surface.crossByYZ(5, 9.95);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_NEAR(near[0], 0.125, 1e-9);
    EXPECT_NEAR(near[1], 9.875, 1e-9);
}

TEST(GeoSurfaceEnvelopeTest, closingDownGivesTheVolumeUnderTheSurface)
{
    GeoSurfaceEnvelope surface;
    addGrid(surface, 10);
    ASSERT_TRUE(surface.triangulate());
    GeoFacesEnvelope collector;
    std::unique_ptr<GeoFacesEnvelope> closed(surface.createFaces(4, &collector));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->sizePoints(), 18);
    // The collector holds the points closing added: the bottom's nine.
    EXPECT_EQ(collector.sizePoints(), 9);
    EXPECT_TRUE(closed->isValidFaces());
    EXPECT_NEAR(std::fabs(volumeOf(*closed)), 600.0, 1e-6);

    // Volumes at two levels, each cached, and dropped on change.
    EXPECT_NEAR(std::fabs(surface.getVolume(4)), 600.0, 1e-6);
    EXPECT_NEAR(std::fabs(surface.getVolume(0)), 1000.0, 1e-6);
    EXPECT_NEAR(std::fabs(surface.getVolume(4)), 600.0, 1e-6);
    surface.addPoint(20, 20, 10);
    ASSERT_TRUE(surface.triangulate());
    EXPECT_GT(std::fabs(surface.getVolume(4)), 600.0);

    // Up to a level above, and a level at a surface point's height: the
    // wall point is that point.
    GeoSurfaceEnvelope flat;
    addGrid(flat, 10);
    ASSERT_TRUE(flat.triangulate());
    std::unique_ptr<GeoFacesEnvelope> up(flat.createFacesUp(13, nullptr));
    EXPECT_NEAR(std::fabs(volumeOf(*up)), 300.0, 1e-6);
    EXPECT_TRUE(up->isValidFaces());
    GeoSurfaceEnvelope bumped;
    addGrid(bumped, 10, -6);
    ASSERT_TRUE(bumped.triangulate());
    std::unique_ptr<GeoFacesEnvelope> level(bumped.createFaces(10, nullptr));
    EXPECT_EQ(level->sizePoints(), 10);
}

TEST(GeoSurfaceEnvelopeTest, theStoredFormKeepsPointsWithXAndYExchanged)
{
    GeoSurfaceEnvelope surface;
    surface.addPoint(1, 2, 3);
    surface.addPoint(11, 2, 3);
    surface.addPoint(1, 12, 4);
    ASSERT_TRUE(surface.triangulate());
    for (std::int32_t mode : {0, 1, 2}) {
        surface.setSerialMode(mode);
        GeoSurfaceEnvelope read;
        read.setSerialMode(mode);
        read.setStream(surface.getStream());
        EXPECT_EQ(read.sizePoints(), 3) << mode;
        EXPECT_EQ(read.sizeFaces(), 1);
        EXPECT_EQ(read.crossByYZ(4, 0), surface.crossByYZ(4, 0));
        EXPECT_FALSE(read.getIsModified());
    }
    // The tagged form holds y under "X": a hand-built record of one face.
    surface.setSerialMode(2);
    const std::string text = surface.getStream();
    auto point = [](const char* x, const char* y, const char* z) {
        return std::string("<X>\n") + x + "\n</X>\n<Y>\n" + y + "\n</Y>\n<Z>\n" + z + "\n</Z>\n";
    };
    const std::string points = "<thePoints>\n<len>\n3\n</len>\n" + point("2", "11", "3") + point("12", "1", "4") +
                               point("2", "1", "3") + "</thePoints>\n";
    EXPECT_NE(text.find(points), std::string::npos) << text;
    // Read back from that form, the points are where they were.
    GeoSurfaceEnvelope tagged;
    tagged.setSerialMode(2);
    tagged.setStream(text);
    std::vector<std::vector<double>> read;
    for (long i = 0; i < tagged.sizePoints(); ++i) {
        double x = 0, y = 0, z = 0;
        tagged.getPoint(i, &x, &y, &z);
        read.push_back({x, y, z});
    }
    EXPECT_EQ(read, (std::vector<std::vector<double>>{{11, 2, 3}, {1, 12, 4}, {1, 2, 3}}));

    // The mirror image exchanges X and Y of points and outline.
    std::unique_ptr<GeoEnvelope> mirror(surface.invertXY());
    ASSERT_NE(mirror, nullptr);
    auto* mirrored = dynamic_cast<GeoSurfaceEnvelope*>(mirror.get());
    ASSERT_NE(mirrored, nullptr);
    double b[6];
    mirrored->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_EQ(b[0], 2.0);
    EXPECT_EQ(b[1], 12.0);
    EXPECT_EQ(b[2], 1.0);
    EXPECT_EQ(b[3], 11.0);
    EXPECT_EQ(mirrored->crossByYZ(4, 0), (std::vector<double>{2, 9}));
}

namespace {

// The column dialog's answer: X, Y and Z eight characters wide from column 1.
bool threeColumnsEightWide(DialogImportCol& d)
{
    for (int i = 0; i < 3; ++i) {
        d.selectField(i);
        d.leaveEdits(1 + 8 * i, 8);
    }
    std::string message;
    return d.onOk(message);
}

} // namespace

// The same points in every dialect a user's file comes in; a file that holds
// rows the load would lose without a word is refused, with the line and why.
TEST(GeoSurfaceEnvelopeTest, pointFilesInEveryDialectGiveTheSamePointsOrSayWhatWasNotRead)
{
    TempFolder folder;
    ScriptedDialogs dialogs;
    dialogs.col = threeColumnsEightWide;
    dialogs.csv = [](DialogImportCsv& d) {
        d.setHeader(false);
        d.setReadMethod(0);
        return true;
    };
    const std::string fixed = "       x       y       z\n"
                              "       0       0      10\n"
                              "      10       0      10\n"
                              "      10      10      11\n"
                              "       0      10      12\n";
    const std::string csv = "0,0,10\n10,0,1e+01\n10,10,11\n0,10,12\n";
    const std::string crlf = quarrix_test::withCrLf(csv);
    const std::string path = folder.file("topo.xyz");
    const struct {
        const char* what;
        long type;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"fixed-width with a title", 1, fixed, ""},
        {"fixed-width, a blank line", 1, fixed.substr(0, 50) + "\n" + fixed.substr(50), ""},
        {"delimited", 2, csv, ""},
        {"delimited, CR LF and a byte-order mark", 2, "\xEF\xBB\xBF" + crlf, ""},
        {"delimited, quoted", 2, "\"0\",\"0\",\"10\"\n10,0,10\n10,10,11\n0,10,\"12\"\n", ""},
        {"fixed-width, damaged", 1, fixed + "       5       5     abc\n",
         "Line 6 of " + path + ", column \"z\": \"abc\" is not a number."},
        {"fixed-width, cut inside its last number", 1, fixed.substr(0, fixed.size() - 2),
         "Line 5 of " + path + " ends after column 23, before column 24 where its fields end: the file is cut "
         "short."},
        {"delimited, quoted, cut inside its last number", 2, "\"0\",\"0\",\"10\"\n10,0,10\n10,10,11\n0,10,\"1",
         "Line 4 of " + path + " ends inside a quoted field: the file is cut short."},
        // A quote left open on its line would take in the rows after it.
        {"delimited, quoted, a closing quote lost", 2, "\"0\",\"0\",\"10\"\n10,0,\"10\n10,10,11\n0,10,\"12\"\n",
         "Line 2 of " + path + ": field 3 opens a quote that its line does not close (\"10): read on, it would take "
                               "in lines 3 to 4 as its text."},
        {"delimited, CR LF and a byte-order mark, a quote opened", 2, "\xEF\xBB\xBF" + quarrix_test::withCrLf("0,0,10\n10,0,\"10\n10,10,11\n0,10,12\n"),
         "Line 2 of " + path + ": field 3 opens a quote that its line does not close (\"10): read on, it would take "
                               "in lines 3 to 4, to the end of the file, where no quote closes it."},
        // A field that goes on after its closing quote: its lost quote took
        // the next field in, or the fields after it read moved.
        {"delimited, quoted, a closing quote lost before the next field", 2,
         "\"0\",\"0\",\"10\"\n\"10\",\"0,\"10\"\n10,10,11\n0,10,\"12\"\n",
         "Line 2 of " + path + ": field 2 holds text after its closing quote (\"0,\"10\")."},
        {"delimited, CR LF and a byte-order mark, text after a quoted number", 2,
         "\xEF\xBB\xBF" + quarrix_test::withCrLf("0,0,10\n10,0,\"10\"5\n10,10,11\n0,10,12\n"),
         "Line 2 of " + path + ": field 3 holds text after its closing quote (\"10\"5)."},
        {"delimited, a blank line in the middle", 2, "0,0,10\n\n10,0,10\n10,10,11\n0,10,12\n",
         "The table ends at the blank line 2 of " + path + ": the 3 lines after it were not read."},
        // A fixed field holds one number: never its leading part.
        {"fixed-width, two numbers in a field", 1, fixed + "   5   5       5       5\n",
         "Line 6 of " + path + ", column \"x\": \"5   5\" is not a number."},
        {"fixed-width, digits grouped by blanks", 1, fixed + "       5 414 095       5\n",
         "Line 6 of " + path + ", column \"y\": \"414 095\" is not a number."},
        {"fixed-width, a Fortran exponent", 1, fixed + "       5       5  1.5D+2\n",
         "Line 6 of " + path + ", column \"z\": \"1.5D+2\" is not a number."},
        // "5,5,1,7" is no point (5, 5, 1) with a stray 7; empty fields after
        // the three read hold nothing.
        {"delimited, a row wider than its fields", 2, csv + "5,5,1,7\n",
         "Line 5 of " + path + " holds more fields than the 3 read from each row: field 4 holds \"7\"."},
        {"delimited, empty fields after its fields", 2, "0,0,10,\n10,0,1e+01,,\n10,10,11\n0,10,12\n", ""},
        {"delimited, a number beyond the range", 2, csv + "5,5,1e300\n",
         "Line 5 of " + path + ", column \"z\": \"1e300\" is beyond the range of the numbers read (-1e51 to 1e51)."},
        {"delimited, not a finite number", 2, csv + "5,nan,1\n",
         "Line 5 of " + path + ", column \"y\": \"nan\" is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.bytes);
        GeoSurfaceEnvelope surface;
        std::string error;
        const bool read = surface.loadXYZ(path, true, c.type, &error);
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(surface.sizePoints(), 4);
        EXPECT_EQ(surface.sizeFaces(), 2);
        double x = 0, y = 0, z = 0;
        surface.getPoint(1, &x, &y, &z);
        EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({10, 0, 10}));
    }
}

// A fixed-width point file whose lines begin with a point name that is not
// read ("Pé-1", "SÃO-2"), padded by characters, gives the same points in
// UTF-8 and in Latin-1 (code page 1252), in each line dialect; so does one
// whose left-aligned numbers an editor trimmed, its last line without its
// line end stopping inside its last number as every line does.
TEST(GeoSurfaceEnvelopeTest, pointFilesCountColumnsInCharactersAndReadATrimmedLastLineWhole)
{
    TempFolder folder;
    ScriptedDialogs dialogs;
    long first = 9; // x, y and z eight characters wide from here
    dialogs.col = [&first](DialogImportCol& d) {
        for (int i = 0; i < 3; ++i) {
            d.selectField(i);
            d.leaveEdits(first + 8 * i, 8);
        }
        std::string message;
        return d.onOk(message);
    };
    const std::string named = "P\xC3\xA9-1           0       0      10\n"
                              "S\xC3\x83O-2         10       0      10\n"
                              "\xC3\x91u-3          10      10      11\n"
                              "DH-4           0      10      12\n";
    const std::string trimmed = "0       0       10\n10      0       10\n10      10      11\n0       10      12";
    const std::string path = folder.file("topo.xyz");
    struct Case {
        std::string what;
        std::string bytes;
        long first;
    };
    std::vector<Case> cases;
    for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
        cases.push_back({std::string("UTF-8, ") + dialect.name, quarrix_test::inDialect(named, dialect), 9});
        cases.push_back({std::string("Latin-1, ") + dialect.name,
                         quarrix_test::inDialect(platform::utf8ToCp1252(named), dialect), 9});
        cases.push_back({std::string("trimmed, ") + dialect.name, quarrix_test::inDialect(trimmed, dialect), 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.bytes);
        first = c.first;
        GeoSurfaceEnvelope surface;
        std::string error;
        ASSERT_TRUE(surface.loadXYZ(path, true, 1, &error)) << error;
        EXPECT_EQ(surface.sizePoints(), 4);
        EXPECT_EQ(surface.sizeFaces(), 2);
        double x = 0, y = 0, z = 0;
        surface.getPoint(1, &x, &y, &z);
        EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({10, 0, 10}));
        surface.getPoint(3, &x, &y, &z);
        EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0, 10, 12}));
    }
}

TEST(GeoSurfaceEnvelopeTest, pointFilesOfTooFewPointsOrCancelledReadNothing)
{
    TempFolder folder;
    ScriptedDialogs dialogs;
    dialogs.col = threeColumnsEightWide;
    const std::string path = folder.file("topo.xyz");
    GeoSurfaceEnvelope surface;
    // Too few points: false, the points kept.
    writeAll(path, "       0       0      10\n      10       0      10\n");
    EXPECT_FALSE(surface.loadXYZ(path, true, 1));
    EXPECT_EQ(surface.sizePoints(), 2);
    // A cancelled column choice reads nothing.
    dialogs.col = nullptr;
    EXPECT_FALSE(surface.loadXYZ(path, true, 1));
    EXPECT_EQ(surface.sizePoints(), 0);
}

TEST(GeoSurfaceEnvelopeTest, savingPointsAnswersWhetherTheFileWasWritten)
{
    TempFolder folder;
    ScriptedDialogs dialogs;
    dialogs.selector = [](DialogColumnsSelector& d) {
        std::string warning;
        return d.onOk(warning);
    };
    GeoSurfaceEnvelope surface;
    addGrid(surface, 1);
    const std::string path = folder.file("out.csv");
    ASSERT_TRUE(surface.saveXYZ(path, 2));
    const std::string text = readAll(path);
    EXPECT_NE(text.find("\n5.00,5.00,1.00\n"), std::string::npos) << text;
    writeAll(path, "previous\n");
    for (rlim_t limit : {rlim_t{0}, rlim_t{30}}) {
        {
            quarrix_test::FileSizeLimit full(limit);
            EXPECT_FALSE(surface.saveXYZ(path, 2)) << limit;
        }
        EXPECT_EQ(readAll(path), "previous\n");
    }
    dialogs.selector = nullptr;
    EXPECT_FALSE(surface.saveXYZ(path, 2));
}

TEST(GeoSurfaceEnvelopeTest, uniteWithACubeRaisesTheSurface)
{
    GeoEnvelopesSet master;
    GeoEnvelopesSet::getMaster(&master);
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, -20, 1, 1, 1, 10, 10, 10);
    master.setGridModel(grid);

    GeoSurfaceEnvelope surface;
    for (double y : {-10.0, 0.0, 10.0, 20.0})
        for (double x : {-10.0, 0.0, 10.0, 20.0})
            surface.addPoint(x, y, 0);
    ASSERT_TRUE(surface.triangulate());
    auto cube = std::make_unique<GeoFacesEnvelope>();
    addCube(*cube, 2, 2, -2, 5);
    auto* result = new GeoSurfaceEnvelope();
    ASSERT_TRUE(surface.unionFaces(*cube, result));
    std::unique_ptr<GeoSurfaceEnvelope> owned(result);
    // The cube's top stands above the old surface, inside its outline.
    EXPECT_TRUE(owned->isInside(4, 4, 2.5));
    EXPECT_FALSE(surface.isInside(4, 4, 2.5));
    // Below the surface the line is inside from one side of the outline to
    // the other (points below the surface's box are not: the box decides).
    EXPECT_EQ(owned->crossByYZ(15, -1), (std::vector<double>{-10, 20}));
    EXPECT_FALSE(owned->isInside(15, 15, 1));
    GeoEnvelopesSet::getMaster(nullptr);
}

// A point file written with a tab or a blank reads as the same file written
// with ";": an empty field is empty whatever the delimiter. With a tab a
// blank y took z's value and z was told empty, where ";" refused the y;
// a blank column after x, y and z is no field of theirs.
TEST(GeoSurfaceEnvelopeTest, pointFilesReadAlikeWhateverTheirDelimiter)
{
    TempFolder folder;
    tabulix_test::DelimitedRowsDialogs dialogs;
    const std::string path = folder.file("topo.xyz");
    using Rows = std::vector<std::vector<std::string>>;
    const Rows points = {{"x", "y", "z", "note"}, {"0", "0", "10", ""}, {"10", "0", "10", ""}, {"10", "10", "11", ""}};
    const auto with = [&points](std::vector<std::string> row) {
        Rows rows = points;
        rows.push_back(std::move(row));
        return rows;
    };
    const struct {
        const char* what;
        Rows rows;
        std::string error; // with ";"
    } cases[] = {
        {"a blank column after the numbers", with({"0", "10", "12", ""}), ""},
        {"a blank y", with({"0", "", "12", ""}), "Line 5 of " + path + ", column \"y\": the field is empty."},
        {"a blank x", with({"", "10", "12", ""}), "Line 5 of " + path + ", column \"x\": the field is empty."},
        {"blanks for y", with({"0", "  ", "12", ""}), "Line 5 of " + path + ", column \"y\": the field is empty."},
        {"a quoted empty z", with({"0", "10", "\"\"", ""}),
         "Line 5 of " + path + ", column \"z\": the field is empty."},
    };
    // The points read, or why none was.
    const auto load = [&](char by, const Rows& rows) {
        dialogs.delimiter = by;
        writeAll(path, tabulix_test::delimitedRows(rows, by));
        GeoSurfaceEnvelope surface;
        std::string error;
        if (!surface.loadXYZ(path, true, 2, &error))
            return error.empty() ? std::string("not read") : error;
        std::string read;
        for (long i = 0; i < surface.sizePoints(); ++i) {
            double x = 0, y = 0, z = 0;
            surface.getPoint(i, &x, &y, &z);
            read += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
        }
        return read;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No field of blanks between blanks.
        const std::string read = tabulix_test::expectSameUnderEveryDelimiter(
            [&](char by) { return load(by, c.rows); }, c.rows.back()[1] != "  ");
        if (c.error.empty()) {
            EXPECT_NE(read.find("0.000000 10.000000 12.000000\n"), std::string::npos) << read;
        } else {
            EXPECT_EQ(read, c.error);
        }
    }
}
