// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/solids/GeoFacesEnvelope.h"

#include "LineEnds.h"
#include "envelopes/TestFacesEnvelopes.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tabulix_test::TempFolder;

std::string le32(std::int32_t value)
{
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k)
        bytes[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * k)) & 0xFF);
    return bytes;
}

std::string le64(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    std::string bytes(8, '\0');
    for (int k = 0; k < 8; ++k)
        bytes[static_cast<std::size_t>(k)] = static_cast<char>((bits >> (8 * k)) & 0xFF);
    return bytes;
}

// The object part of a faces envelope in mode 0: mode letter, id, type,
// version and name.
std::string objectPart(std::int32_t id, const std::string& name = "")
{
    return "A\n*" + le32(id) + le32(GEO_TYPE_FACES_ENVELOPE) + le64(1.0) + name + "\n";
}

std::string points(std::initializer_list<std::array<double, 3>> list)
{
    std::string bytes = le32(static_cast<std::int32_t>(list.size()));
    for (const auto& p : list)
        bytes += le64(p[0]) + le64(p[1]) + le64(p[2]);
    return bytes;
}

std::string faces(std::initializer_list<std::array<std::int32_t, 4>> list)
{
    std::string bytes = le32(static_cast<std::int32_t>(list.size()));
    for (const auto& f : list)
        bytes += le32(f[0]) + le32(f[1]) + le32(f[2]) + le32(f[3]);
    return bytes;
}

std::array<double, 3> pointOf(const GeoFacesEnvelope& e, long i)
{
    std::array<double, 3> p{};
    e.getPoint(i, &p[0], &p[1], &p[2]);
    return p;
}

// A unit square at z = 0 in two faces turned upwards: its cleaned form is
// itself, tags 1.
void addSquare(GeoFacesEnvelope& e)
{
    const long a = e.addPoint(0, 0, 0), b = e.addPoint(1, 0, 0), c = e.addPoint(1, 1, 0), d = e.addPoint(0, 1, 0);
    e.addFace(a, b, c, 7);
    e.addFace(a, c, d, 7);
}

} // namespace

TEST(GeoFacesEnvelopeFilesTest, BinaryRecordMatchesTheHandBuiltBytes)
{
    GeoFacesEnvelope e;
    addSquare(e);
    const std::string expected = objectPart(e.getId()) + points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) +
                                 faces({{0, 1, 2, 1}, {0, 2, 3, 1}});
    EXPECT_EQ(e.getStream(), expected);

    GeoFacesEnvelope back;
    back.setIsModified(true);
    back.setStream(expected);
    EXPECT_EQ(back.sizePoints(), 4);
    EXPECT_EQ(back.sizeFaces(), 2);
    EXPECT_EQ(pointOf(back, 2), (std::array<double, 3>{1, 1, 0}));
    EXPECT_FALSE(back.getIsModified());
}

TEST(GeoFacesEnvelopeFilesTest, StoredDuplicatePointReadsBackOnce)
{
    // A tetrahedron whose apex (0, 0, 0) is stored twice, once for each of
    // two faces.
    const std::string bytes = objectPart(1) +
                              points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}}) +
                              faces({{0, 2, 1, 1}, {0, 1, 4, 1}, {1, 2, 4, 1}, {3, 4, 2, 1}, {9, 1, 2, 1}});
    GeoFacesEnvelope e;
    e.setStream(bytes);
    EXPECT_EQ(e.sizePoints(), 4);
    EXPECT_EQ(e.sizeFaces(), 4);  // the face with index 9 is skipped
    EXPECT_TRUE(consistentlyOriented(e));
    EXPECT_NEAR(std::fabs(enclosedVolume(e)), 1.0 / 6, 1e-12);
}

TEST(GeoFacesEnvelopeFilesTest, ReadingCleansAsAddingAndValidatingWould)
{
    // Repeated points, points a hair apart, an unused point, a face with two
    // equal corners, a face repeated in another order and one out of range.
    const std::string bytes =
        objectPart(1) +
        points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 1e-5}, {5, 5, 5}, {0, 0, 1}}) +
        faces({{0, 2, 1, 4}, {0, 4, 3, 4}, {1, 5, 3, 4}, {2, 0, 7, 4}, {3, 7, 1, 4}, {1, 2, 0, 4}, {0, 1, 8, 4},
               {4, 2, 3, 4}});
    GeoFacesEnvelope read;
    read.setStream(bytes);

    GeoFacesEnvelope stepwise;
    std::stringstream in(bytes, std::ios::in | std::ios::out | std::ios::binary);
    stepwise.GeoEnvelope::serialize(&in, true, false);
    stepwise.serialize2(&in, true);
    stepwise.validateNormals();

    ASSERT_EQ(read.sizePoints(), stepwise.sizePoints());
    ASSERT_EQ(read.sizeFaces(), stepwise.sizeFaces());
    EXPECT_EQ(read.sizeFaces(), 4);
    for (long i = 0; i < read.sizePoints(); ++i)
        EXPECT_EQ(pointOf(read, i), pointOf(stepwise, i)) << i;
    for (long f = 0; f < read.sizeFaces(); ++f) {
        long a[4], b[4];
        read.getFace(f, &a[0], &a[1], &a[2], &a[3]);
        stepwise.getFace(f, &b[0], &b[1], &b[2], &b[3]);
        EXPECT_EQ(std::vector<long>(a, a + 4), std::vector<long>(b, b + 4)) << f;
    }
}

TEST(GeoFacesEnvelopeFilesTest, SwapFlagPutsYUnderXInTheTaggedForm)
{
    GeoFacesEnvelope e;
    const long a = e.addPoint(1, 2, 3), b = e.addPoint(4, 5, 6), c = e.addPoint(7, 8, 10);
    e.addFace(a, b, c, 1);
    e.setSerialMode(GEO_SERIAL_TAGGED);
    e.setSwapXY(true);
    const std::string text = e.getStream();
    EXPECT_NE(text.find("<GeoFacesEnvelope>\n"), std::string::npos);
    EXPECT_NE(text.find("<thePoints>\n<len>\n3\n</len>\n<X>\n2\n</X>\n<Y>\n1\n</Y>\n<Z>\n3\n</Z>\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("</theFaces>\n</GeoFacesEnvelope>\n"), std::string::npos);

    GeoFacesEnvelope swapped;
    swapped.setSerialMode(GEO_SERIAL_TAGGED);
    swapped.setSwapXY(true);
    swapped.setStream(text);
    EXPECT_EQ(swapped.findPoint(1, 2, 3) >= 0 && swapped.findPoint(7, 8, 10) >= 0, true);
    GeoFacesEnvelope plain;
    plain.setSerialMode(GEO_SERIAL_TAGGED);
    plain.setStream(text);
    EXPECT_GE(plain.findPoint(2, 1, 3), 0);
    EXPECT_EQ(plain.findPoint(1, 2, 3), -1);

    // The mirror image across x = y, through the same flag.
    std::unique_ptr<GeoEnvelope> mirror(e.invertXY());
    auto* faces = dynamic_cast<GeoFacesEnvelope*>(mirror.get());
    ASSERT_NE(faces, nullptr);
    EXPECT_GE(faces->findPoint(5, 4, 6), 0);
}

TEST(GeoFacesEnvelopeFilesTest, EveryModeRoundTripsACube)
{
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        GeoFacesEnvelope cube;
        addCube(cube, 512000.125, 7012000.5, 300.25, 10);
        cube.setName("pit 3");
        cube.setSerialMode(mode);
        GeoFacesEnvelope back;
        back.setSerialMode(mode);
        back.setStream(cube.getStream());
        EXPECT_STREQ(back.getName(), "pit 3") << mode;
        EXPECT_EQ(back.sizePoints(), 8) << mode;
        EXPECT_EQ(back.sizeFaces(), 12) << mode;
        EXPECT_EQ(back.crossByYZ(7012001.0, 301.0), (std::vector<double>{512000.125, 512010.125})) << mode;
    }
}

TEST(GeoFacesEnvelopeFilesTest, TruncatedOrDamagedRecordsFailWithoutHarm)
{
    GeoFacesEnvelope cube;
    addCube(cube, 0, 0, 0);
    const std::string bytes = cube.getStream();
    const std::size_t prefix = objectPart(cube.getId()).size();
    TempFolder folder;

    // Cut inside the points, inside the faces, and just before the end.
    for (std::size_t cut : {prefix + 2, prefix + 4 + 24 * 3 + 5, prefix + 4 + 24 * 8 + 4 + 16 * 5 + 3,
                            bytes.size() - 1}) {
        const std::string path = folder.file("cut.benv");
        tabulix_test::writeAll(path, bytes.substr(0, cut));
        GeoFacesEnvelope e;
        EXPECT_FALSE(e.loadFromFile(path.c_str())) << cut;
        EXPECT_LE(e.sizeFaces(), 12) << cut;
    }
    // A point count of two thousand million promises more than there is.
    std::string damaged = bytes;
    damaged.replace(prefix, 4, le32(0x7FFFFFFF));
    const std::string path = folder.file("count.benv");
    tabulix_test::writeAll(path, damaged);
    GeoFacesEnvelope e;
    EXPECT_FALSE(e.loadFromFile(path.c_str()));
    EXPECT_EQ(e.sizeFaces(), 0);
}

// ---- DXF -------------------------------------------------------------------------

namespace {

std::string entity(const std::vector<std::array<double, 3>>& corners, const std::string& layer = "ORE")
{
    std::ostringstream out;
    out << "  0\n3DFACE\n  8\n" << layer << "\n";
    for (std::size_t k = 0; k < corners.size(); ++k)
        for (int axis = 0; axis < 3; ++axis)
            out << " " << (10 * (axis + 1) + static_cast<int>(k)) << "\n" << corners[k][static_cast<std::size_t>(axis)]
                << "\n";
    return out.str();
}

std::string dxf(const std::string& entities)
{
    return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

std::string dxfNotRead(int notRead, int entities, const std::string& file)
{
    return std::to_string(notRead) + " of the " + std::to_string(entities) + " 3DFACE entities of " + file +
           " were not read: a face is read with three or four corners of three numbers each.";
}

// A DXF text written in a line dialect and loaded over an envelope that
// holds the cube of side 100, as a user loads over a solid already drawn.
struct DxfLoad {
    bool loaded = false;
    std::string reason;
    std::string notice = "stale";
};

DxfLoad loadOverCube(GeoFacesEnvelope& e, const std::string& path, const std::string& text,
                     const quarrix_test::LineDialect& dialect)
{
    tabulix_test::writeAll(path, quarrix_test::inDialect(text, dialect));
    addCube(e, 100, 100, 100);
    DxfLoad load;
    load.loaded = e.loadDXF(path.c_str(), &load.reason, &load.notice);
    return load;
}

} // namespace

TEST(GeoFacesEnvelopeFilesTest, DxfFacesBecomeTriangles)
{
    using P = std::array<double, 3>;
    const P p1{0, 0, 0}, p2{10, 0, 0}, p3{10, 10, 0}, p4{0, 10, 0}, p5{20, 0, 0};
    const auto told = [](int notRead, int entities) { return dxfNotRead(notRead, entities, "faces.dxf"); };
    const std::string two = dxf(entity({p1, p2, p3, p3}) + entity({p2, p5, p3, p3}));
    const std::size_t second = two.find("3DFACE", two.find("3DFACE") + 1);
    struct Case {
        const char* name;
        std::string text;
        long points, faces;
        std::vector<std::array<P, 3>> triangles;
        // What is told of the 3DFACE entities passed over.
        std::string notice = {};
    } cases[] = {
        {"three corners only", dxf(entity({p1, p2, p3})), 3, 1, {{p1, p2, p3}}},
        {"fourth corner repeats the third", dxf(entity({p1, p2, p3, p3})), 3, 1, {{p1, p2, p3}}},
        {"second corner repeats the first", dxf(entity({p1, p1, p3, p4})), 3, 1, {{p1, p3, p4}}},
        {"quad", dxf(entity({p1, p2, p3, p4})), 4, 2, {{p1, p2, p3}, {p1, p3, p4}}},
        {"two faces sharing a corner", two, 4, 2, {{p1, p2, p3}, {p2, p5, p3}}},
        // A plane SOLID has four corners under the same codes: on a layer
        // named 3DFACE it must not be read as a face.
        {"a layer named 3DFACE starts nothing",
         dxf(entity({p1, p2, p5, p4}, "3DFACE").replace(4, 6, "SOLID") + entity({p1, p2, p3}, "3DFACE")), 3, 1,
         {{p1, p2, p3}}},
        {"CR LF line ends", "  0\r\n3DFACE\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n10\r\n 21\r\n0\r\n 31\r\n0\r\n"
                            " 12\r\n10\r\n 22\r\n10\r\n 32\r\n0\r\n  0\r\nEOF\r\n",
         3, 1, {{p1, p2, p3}}},
        {"a byte-order mark", "\xEF\xBB\xBF" + dxf(entity({p1, p2, p3})), 3, 1, {{p1, p2, p3}}},
        {"no line end after EOF", dxf(entity({p1, p2, p3})).substr(0, dxf(entity({p1, p2, p3})).size() - 1), 3, 1,
         {{p1, p2, p3}}},
        // The file ends at its end marker: blank lines an editor left after
        // it put nothing out of step.
        {"blank lines after EOF", dxf(entity({p1, p2, p3})) + "\n\r\n", 3, 1, {{p1, p2, p3}}},
        // Faces short of their corners are passed over and told; the others
        // are read.
        {"three corners and part of a fourth", dxf(entity({p1, p2, p3}) + " 13\n5\n" + entity({p1, p2, p4})), 3, 1,
         {{p1, p2, p4}}, told(1, 2)},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.file("faces.dxf");
        tabulix_test::writeAll(path, c.text);
        GeoFacesEnvelope e;
        addCube(e, 100, 100, 100);  // replaced by the file
        std::string notice = "stale", reason;
        ASSERT_TRUE(e.loadDXF(path.c_str(), &reason, &notice)) << c.name << ": " << reason;
        EXPECT_EQ(notice, c.notice) << c.name;
        EXPECT_EQ(e.sizePoints(), c.points) << c.name;
        ASSERT_EQ(e.sizeFaces(), c.faces) << c.name;
        for (long f = 0; f < e.sizeFaces(); ++f) {
            long v[4];
            e.getFace(f, &v[0], &v[1], &v[2], &v[3]);
            EXPECT_EQ(v[3], -1) << c.name;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(pointOf(e, v[k]), c.triangles[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)])
                    << c.name << " face " << f;
        }
    }

    // A file whose pairs go out of step (a face would read into another), a
    // file of no face and a file none of whose faces could be read are
    // refused, with the line and why; the envelope stays.
    const std::string path = folder.file("refused.dxf");
    const std::string outOfStep = " where a group code belongs: the codes and values after it are out of step.";
    const struct {
        const char* name;
        std::string text;
        std::string reason;
    } refused[] = {
        {"a corner value missing",
         dxf("  0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n 11\n10\n 21\n0\n 12\n10\n 22\n10\n 32\n0\n"),
         dxfNotRead(1, 1, "refused.dxf")},
        {"a corner value that is no number",
         dxf(entity({p1, p2, p3}).replace(entity({p1, p2, p3}).find("\n10\n"), 4, "\nten\n")),
         dxfNotRead(1, 1, "refused.dxf")},
        // A blank line puts the codes and values after it out of step: the
        // pairs of the next face would read into this one.
        {"a blank line between the faces", two.substr(0, second - 4) + "\n" + two.substr(second - 4),
         "Line 33 of " + path + " is blank" + outOfStep},
        {"a blank line inside a face", two.substr(0, second + 15) + "\n" + two.substr(second + 15),
         "Line 37 of " + path + " is blank" + outOfStep},
        // The code " 10" lost: its value reads as the code, the next code as
        // its value, until a name falls where a code belongs.
        {"a line lost", two.substr(0, second + 15) + two.substr(two.find('\n', second + 15) + 1),
         "Line 61 of " + path + " holds \"ENDSEC\"" + outOfStep},
        {"a code that is no number", two.substr(0, second + 15) + " x0" + two.substr(two.find('\n', second + 15)),
         "Line 37 of " + path + " holds \" x0\"" + outOfStep},
        {"no faces", dxf("  0\nLINE\n 10\n0\n"), "no face in the file"},
        {"an empty file", "", "no face in the file"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "no face in the file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        tabulix_test::writeAll(path, c.text);
        GeoFacesEnvelope e;
        addCube(e, 100, 100, 100);
        std::string reason, notice = "stale";
        EXPECT_FALSE(e.loadDXF(path.c_str(), &reason, &notice));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(notice, "");
        EXPECT_EQ(e.sizeFaces(), 12);
        EXPECT_FALSE(e.loadDXF(path.c_str()));
        EXPECT_EQ(e.sizeFaces(), 12);
    }

    GeoFacesEnvelope kept;
    addCube(kept, 0, 0, 0);
    EXPECT_FALSE(kept.loadDXF(folder.file("missing.dxf").c_str()));
    EXPECT_FALSE(kept.load(folder.file("missing.dxf").c_str()));
    EXPECT_FALSE(kept.loadDXF(folder.dir().string().c_str()));
    // A file whose reading fails (the process's memory opens but gives an
    // input error) is not taken for a file without faces.
    std::string reason;
    EXPECT_FALSE(kept.loadDXF("/proc/self/mem", &reason, nullptr));
    EXPECT_EQ(reason, "The file /proc/self/mem could not be read to its end.");
    EXPECT_EQ(kept.sizeFaces(), 12);
}

// The same file in each dialect gives the same faces, or the same refusal
// with the same line; the file starts directly with a face, so that nothing
// before it can hide a mark glued to its first group code.
TEST(GeoFacesEnvelopeFilesTest, DxfDialectsReadTheSameFaces)
{
    using P = std::array<double, 3>;
    const P p1{0, 0, 0}, p2{10, 0, 0}, p3{10, 10, 0}, p4{0, 10, 0}, p5{20, 0, 0};
    std::string damaged = entity({p1, p2, p5});
    damaged.replace(damaged.find("\n 20\n0\n"), 7, "\n 20\nten\n");
    const std::string whole = entity({p1, p2, p3, p4}) + entity({p2, p5, p3});
    const std::string lf = entity({p1, p2, p3, p4}) + damaged + entity({p2, p5, p3}) + "  0\nEOF\n";
    std::string blank = whole + "  0\nEOF\n";
    blank.insert(blank.find(" 21\n"), "\n");
    TempFolder folder;
    const std::string path = folder.file("pit.dxf");
    const struct {
        const char* name;
        std::string text;
        long faces;
        // What is told: the faces passed over, or why the file is refused.
        std::string notice, reason;
    } files[] = {
        {"whole faces", whole + "  0\nEOF\n", 3, "", ""},
        {"a damaged face", lf, 3, dxfNotRead(1, 3, "pit.dxf"), ""},
        {"a damaged face within a section", dxf(lf.substr(0, lf.size() - 8)), 3, dxfNotRead(1, 3, "pit.dxf"), ""},
        // The last face cut inside its second corner.
        {"a cut last face", whole + "  0\n3DFACE\n  8\nPIT\n 10\n0\n 20\n0\n 30\n0\n 11\n1", 0, "",
         "Line 62 of " + path + " is its last, inside a 3DFACE entity: the file is cut short."},
        {"a blank line where a group code belongs", blank, 0, "",
         "Line 13 of " + path + " is blank where a group code belongs: the codes and values after it are out of step."},
        {"no face", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n", 0, "", "no face in the file"},
    };
    for (const auto& f : files)
        for (const quarrix_test::LineDialect& d : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(f.name) + ", " + d.name);
            GeoFacesEnvelope e;
            const DxfLoad load = loadOverCube(e, path, f.text, d);
            EXPECT_EQ(load.loaded, f.reason.empty());
            EXPECT_EQ(load.reason, f.reason);
            EXPECT_EQ(load.notice, f.notice);
            if (!f.reason.empty()) {
                EXPECT_EQ(e.sizeFaces(), 12);
                continue;
            }
            EXPECT_EQ(e.sizePoints(), 5);
            ASSERT_EQ(e.sizeFaces(), f.faces);
            long v[3];
            e.getFace(0, &v[0], &v[1], &v[2], nullptr);
            EXPECT_EQ(pointOf(e, v[0]), p1);
        }
}

// A file that ends before both the end of its ENTITIES section and its
// "EOF", or inside a face, was cut short: refused with its last line, in
// each dialect, the envelope held kept. Faces whose section has ended are
// all there, whatever a cut took after it.
TEST(GeoFacesEnvelopeFilesTest, DxfFilesCutShortAreRefused)
{
    using P = std::array<double, 3>;
    const P p1{0, 0, 0}, p2{10, 0, 0}, p3{10, 10, 0}, p4{0, 10, 0}, p5{20, 0, 0};
    // Lines 1 to 4, the triangle 5 to 26, the quad 27 to 54; its fourth
    // corner starts at line 49, " 13".
    const std::string head = "  0\nSECTION\n  2\nENTITIES\n";
    const std::string faces = entity({p2, p5, p3}) + entity({p1, p2, p3, p4});
    const std::string untilFourthCorner = head + faces.substr(0, faces.rfind(" 13\n"));
    const std::string ended = head + faces + "  0\nENDSEC\n";
    TempFolder folder;
    const std::string path = folder.file("cut.dxf");
    const auto cut = [&](int line, bool inFace) {
        return "Line " + std::to_string(line) + " of " + path + " is its last, " +
               (inFace ? std::string("inside a 3DFACE entity")
                       : std::string("before its entities end (0 ENDSEC) and before the file's end (0 EOF)")) +
               ": the file is cut short.";
    };
    const struct {
        const char* name;
        std::string text;
        // Why the file is refused; empty for the three faces read.
        std::string reason;
    } files[] = {
        {"whole", ended + "  0\nEOF\n", ""},
        {"the entities ended, no EOF", ended, ""},
        {"cut inside EOF", ended + "  0\nEO", ""},
        {"cut in a section after the entities", ended + "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC", ""},
        // No group code 0 has ended the last face: more of it may be lost.
        {"cut after a whole face", head + entity({p2, p5, p3}), cut(26, true)},
        {"cut after the last face", head + faces, cut(54, true)},
        {"cut after the next entity's group code 0", head + entity({p2, p5, p3}) + "  0\n", cut(27, false)},
        {"cut inside the next entity's name", head + entity({p2, p5, p3}) + "  0\n3DF", cut(28, false)},
        // The first three corners whole would make a triangle.
        {"cut inside the fourth corner's group code", untilFourthCorner + " 1", cut(49, true)},
        // "10", the fourth corner's y, cut to "1".
        {"cut inside the last number", untilFourthCorner + " 13\n0\n 23\n1", cut(52, true)},
        {"the last number without its line end", head + faces.substr(0, faces.size() - 1), cut(54, true)},
        {"cut inside ENDSEC", head + faces + "  0\nENDS", cut(56, false)},
        // The faces of a block definition are not the drawing's.
        {"only a section before the entities ended", "  0\nSECTION\n  2\nBLOCKS\n" + faces + "  0\nENDSEC\n",
         cut(56, false)},
        {"empty", "", "no face in the file"},
    };
    for (const auto& f : files)
        for (const quarrix_test::LineDialect& d : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(f.name) + ", " + d.name);
            GeoFacesEnvelope e;
            const DxfLoad load = loadOverCube(e, path, f.text, d);
            EXPECT_EQ(load.loaded, f.reason.empty());
            EXPECT_EQ(load.reason, f.reason);
            EXPECT_EQ(load.notice, "");
            EXPECT_EQ(e.sizeFaces(), f.reason.empty() ? 3 : 12);
            if (f.reason.empty())
                continue;
            EXPECT_FALSE(e.loadDXF(path.c_str()));
            EXPECT_EQ(e.sizeFaces(), 12);
            EXPECT_EQ(pointOf(e, 0), (P{100, 100, 100}));
        }
}

// A closed cube of side 10 as corner triples, each turned outwards, with
// what is added to it: a file holds these faces in this order.
std::vector<std::array<std::array<double, 3>, 3>> cubeTriangles(double x0, double y0, double z0)
{
    GeoFacesEnvelope cube;
    addCube(cube, x0, y0, z0, 10);
    std::vector<std::array<std::array<double, 3>, 3>> triangles;
    for (long f = 0; f < cube.sizeFaces(); ++f) {
        long v[3];
        cube.getFace(f, &v[0], &v[1], &v[2], nullptr);
        triangles.push_back({pointOf(cube, v[0]), pointOf(cube, v[1]), pointOf(cube, v[2])});
    }
    return triangles;
}

TEST(GeoFacesEnvelopeFilesTest, ZeroThicknessFinsAreDroppedWhole)
{
    using Triangle = std::array<std::array<double, 3>, 3>;
    const auto reversed = [](Triangle t) { return Triangle{t[0], t[2], t[1]}; };
    const std::vector<Triangle> cube = cubeTriangles(0, 0, 0);
    // A flap standing out of the cube's top edge, written both ways.
    const Triangle flap{{{0, 0, 10}, {10, 0, 10}, {5, -5, 15}}};
    struct Case {
        const char* name;
        std::vector<Triangle> extra;
    } cases[] = {
        {"a fin standing out", {flap, reversed(flap)}},
        {"a fin written reversed first", {reversed(flap), flap}},
        {"a face doubled the opposite way over the cube's own", {reversed(cube[0]), cube[0]}},
        {"a face repeated the same way", {cube[3]}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        std::vector<Triangle> all = cube;
        all.insert(all.begin() + 5, c.extra.begin(), c.extra.end());
        std::string entities;
        for (const Triangle& t : all)
            entities += entity({t[0], t[1], t[2]});
        const std::string path = folder.file("fin.dxf");
        tabulix_test::writeAll(path, dxf(entities));
        std::string obj;
        for (const Triangle& t : all)
            for (const auto& p : t)
                obj += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
        for (std::size_t t = 0; t < all.size(); ++t)
            obj += "f " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2) + " " + std::to_string(3 * t + 3) +
                   "\n";
        const std::string objPath = folder.file("fin.obj");
        tabulix_test::writeAll(objPath, obj);

        GeoFacesEnvelope fromDxf, fromObj;
        ASSERT_TRUE(fromDxf.loadDXF(path.c_str())) << c.name;
        ASSERT_TRUE(fromObj.loadFrom(objPath)) << c.name;
        for (const GeoFacesEnvelope* e : {&fromDxf, &fromObj}) {
            EXPECT_EQ(e->sizeFaces(), 12) << c.name;
            EXPECT_EQ(boundaryAndOverusedEdges(*e), (std::pair<long, long>{0, 0})) << c.name;
            EXPECT_NEAR(e->getVolume(), 1000.0, 1e-9) << c.name;
        }
        // The faces left keep the order of the file.
        long v[3];
        fromDxf.getFace(0, &v[0], &v[1], &v[2], nullptr);
        EXPECT_EQ((Triangle{pointOf(fromDxf, v[0]), pointOf(fromDxf, v[1]), pointOf(fromDxf, v[2])}), cube[0])
            << c.name;
    }
}

// ---- triangle files -----------------------------------------------------------------

TEST(GeoFacesEnvelopeFilesTest, TriangleFilesRoundTrip)
{
    TempFolder folder;
    GeoFacesEnvelope cube;
    addCube(cube, 512000.125, 7012000.5, 300.25, 10);
    for (const char* name : {"cube.stl", "cube.obj", "cube.off"}) {
        const std::string path = folder.file(name);
        ASSERT_TRUE(cube.saveTo(path)) << name;
        GeoFacesEnvelope back;
        ASSERT_TRUE(back.loadFrom(path)) << name;
        EXPECT_EQ(back.sizePoints(), 8) << name;
        EXPECT_EQ(back.sizeFaces(), 12) << name;
        EXPECT_NEAR(enclosedVolume(back), 1000.0, 1e-6) << name;  // same facing, full precision
        long n = 0;
        back.getFace(0, nullptr, nullptr, nullptr, &n);
        EXPECT_EQ(n, -1) << name;
    }
}

TEST(GeoFacesEnvelopeFilesTest, TriangleFileFailuresLeaveTheEnvelopeAlone)
{
    TempFolder folder;
    GeoFacesEnvelope cube;
    addCube(cube, 0, 0, 0);
    const std::string good = folder.file("good.off");
    ASSERT_TRUE(cube.saveTo(good));
    const std::string text = tabulix_test::readAll(good);

    const std::string truncated = folder.file("truncated.off");
    tabulix_test::writeAll(truncated, text.substr(0, text.size() / 2));
    std::string bad = text;
    bad.replace(bad.find("\n3 ") + 1, 1, "x");
    const std::string damaged = folder.file("damaged.off");
    tabulix_test::writeAll(damaged, bad);

    GeoFacesEnvelope e;
    addCube(e, 5, 5, 5);
    for (const std::string& path : {truncated, damaged, folder.file("missing.off"), folder.file("cube.unknown")}) {
        EXPECT_FALSE(e.loadFrom(path)) << path;
        EXPECT_EQ(e.sizeFaces(), 12) << path;
        EXPECT_GE(e.findPoint(5, 5, 5), 0) << path;
    }
    EXPECT_FALSE(cube.saveTo(folder.file("cube.unknown")));

    // A write cut short by the file-size limit fails and leaves the earlier
    // file in place.
    GeoFacesEnvelope sphere;
    addSphere(sphere, 0, 0, 0, 10, 64, 33);
    {
        tabulix_test::FileSizeLimit limit(512);
        EXPECT_FALSE(sphere.saveTo(good));
    }
    EXPECT_EQ(tabulix_test::readAll(good), text);
}

TEST(GeoFacesEnvelopeFilesTest, UpdateAllDropsTrianglesOfNoArea)
{
    GeoFacesEnvelope e;
    addCube(e, 0, 0, 0);
    const long a = e.addPoint(0, 0, 5), b = e.addPoint(1, 0, 5), c = e.addPoint(2, 0, 5);
    e.addFace(a, b, c, 3);  // collinear corners
    EXPECT_EQ(e.sizeFaces(), 13);
    e.updateAll();
    EXPECT_EQ(e.sizeFaces(), 12);
    EXPECT_EQ(e.sizePoints(), 8);
    EXPECT_NEAR(enclosedVolume(e), 1.0, 1e-12);
}
