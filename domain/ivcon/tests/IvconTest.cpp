// SPDX-License-Identifier: GPL-3.0-or-later
#include "ivcon/Ivcon.h"

#include "../MeshReaderProcess.h"

#include "AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Face = std::array<double, 9>;

// Two triangles of a unit square at mine coordinates.
const std::vector<Face> kFaces = {
    Face{512000.25, 7012000.5, 100, 512001.25, 7012000.5, 100, 512001.25, 7012001.5, 100},
    Face{512000.25, 7012000.5, 100, 512001.25, 7012001.5, 100, 512000.25, 7012001.5, 100},
};

class IvconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("ivcon-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string path(const char* name) const { return (m_folder / name).string(); }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_folder;
};

Ivcon filled()
{
    Ivcon converter;
    for (const Face& f : kFaces)
        converter.addFace(f.data());
    return converter;
}

} // namespace

TEST_F(IvconTest, writesAndReadsBackEveryOfferedFormat)
{
    // Text formats written here keep full precision; the others go through
    // single precision.
    const struct
    {
        const char* name;
        double tolerance;
    } formats[] = {{"a.off", 1e-9}, {"a.obj", 1e-9}, {"a.stl", 1e-9}, {"a.stlb", 0.5}, {"a.ply", 0.5}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        Ivcon writer = filled();
        ASSERT_TRUE(writer.saveTo(path(format.name)));
        Ivcon reader;
        ASSERT_TRUE(reader.loadFrom(path(format.name)));
        ASSERT_EQ(reader.size(), 2);
        double corners[9];
        reader.getFace(corners, 1);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(corners[k], kFaces[1][static_cast<std::size_t>(k)], format.tolerance);
    }
}

TEST_F(IvconTest, plainFormatsHaveTheirLayout)
{
    Ivcon writer = filled();
    ASSERT_TRUE(writer.saveTo(path("s.off")));
    EXPECT_EQ(read(path("s.off")), "OFF\n4 2 0\n"
                                   "512000.25 7012000.5 100\n512001.25 7012000.5 100\n"
                                   "512001.25 7012001.5 100\n512000.25 7012001.5 100\n"
                                   "3 0 1 2\n3 0 2 3\n");
    ASSERT_TRUE(writer.saveTo(path("s.obj")));
    EXPECT_EQ(read(path("s.obj")), "v 512000.25 7012000.5 100\nv 512001.25 7012000.5 100\n"
                                   "v 512001.25 7012001.5 100\nv 512000.25 7012001.5 100\n"
                                   "f 1 2 3\nf 1 3 4\n");
    ASSERT_TRUE(writer.saveTo(path("s.stlb")));
    const std::string bytes = read(path("s.stlb"));
    ASSERT_EQ(bytes.size(), 80u + 4u + 2u * 50u);
    EXPECT_EQ(bytes.substr(80, 4), std::string("\x02\x00\x00\x00", 4));
    // The first triangle's normal is +Z: floats 0, 0, 1.
    EXPECT_EQ(bytes.substr(84, 12), std::string("\0\0\0\0\0\0\0\0\0\0\x80\x3f", 12));
}

TEST_F(IvconTest, failuresLeaveTheListAlone)
{
    Ivcon converter = filled();
    EXPECT_FALSE(converter.loadFrom(path("missing.obj")));
    std::ofstream(path("junk.off")) << "not a mesh";
    EXPECT_FALSE(converter.loadFrom(path("junk.off")));
    EXPECT_EQ(converter.size(), 2);
    // Formats the library knows but that are not offered: some cannot be
    // read back, and a .glb read would abort inside the library.
    for (const char* name : {"a.unknownformat", "a.glb", "a.gltf", "a.fbx"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(converter.saveTo(path(name)));
        EXPECT_FALSE(std::filesystem::exists(path(name)));
    }
    std::ofstream(path("b.glb"), std::ios::binary) << std::string("glTF\x02\0\0\0\x14\0\0\0", 12);
    EXPECT_FALSE(converter.loadFrom(path("b.glb")));
    EXPECT_FALSE(converter.saveTo((m_folder / "no-such-folder" / "a.off").string()));
}

// A file of no face holds no mesh, in every format read here: an OBJ of
// vertices alone (cut inside its vertex list), an OFF or PLY whose face
// count is 0, a text STL of an empty solid. Each is refused as "no face in
// the file", the list kept, where the OBJ, OFF and STL read as no triangle.
TEST_F(IvconTest, aFileOfNoFaceIsRefused)
{
    const struct {
        const char* name;
        const char* text;
    } files[] = {
        {"vertices.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"},
        {"none.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n"},
        {"none.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                     "property float z\nelement face 0\nproperty list uchar int vertex_indices\nend_header\n"
                     "0 0 0\n1 0 0\n0 1 0\n"},
        {"empty.stl", "solid s\nendsolid s\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        std::ofstream(path(file.name), std::ios::binary) << file.text;
        Ivcon converter = filled();
        EXPECT_FALSE(converter.loadFrom(path(file.name)));
        EXPECT_EQ(converter.lastError(), "no face in the file");
        EXPECT_EQ(converter.size(), 2);
    }
}

TEST_F(IvconTest, updateDropsFlatTriangles)
{
    Ivcon converter = filled();
    const double flat[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    const double repeated[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
    converter.addFace(flat);
    converter.addFace(repeated);
    converter.update_all();
    EXPECT_EQ(converter.getFace_Num(), 2);
    double corners[9] = {-1};
    converter.getFace(corners, 5);
    EXPECT_EQ(corners[0], -1);
    converter.clear();
    EXPECT_EQ(converter.size(), 0);
}

namespace {

// A unit square at coordinates a float cannot hold (single precision is
// off by 0.12 m there), as two triangles.
const Face kFirst{2289334.123, 7012000.377, 312.051, 2289335.123, 7012000.377, 312.051,
                  2289335.123, 7012001.377, 312.051};
const Face kSecond{2289334.123, 7012000.377, 312.051, 2289335.123, 7012001.377, 312.051,
                   2289334.123, 7012001.377, 312.051};

// Hand-written files in the forms other programs write: comments, CR LF line
// ends, polygons, extra numbers on vertex lines, exponents of two and three
// digits.
const struct
{
    const char* name;
    const char* text;
} kTextFiles[] = {
    {"square.off", "OFF\r\n# a unit square\r\n4 1 0\r\n2289334.123 7012000.377 312.051\r\n"
                   "2289335.123 7012000.377 312.051\r\n2.289335123e+06 7012001.377 312.051\r\n"
                   "2289334.123 7012001.377 3.12051e+002\r\n4 0 1 2 3\r\n"},
    {"counts-on-keyword-line.off", "COFF 4 1 0\n2289334.123 7012000.377 312.051 255 0 0 255\n"
                                   "2289335.123 7012000.377 312.051 255 0 0 255\n"
                                   "2289335.123 7012001.377 312.051 255 0 0 255\n"
                                   "2289334.123 7012001.377 312.051 255 0 0 255\n4 0 1 2 3 0.5 0.5 0.5\n"},
    {"square.obj", "# exported\r\nmtllib a.mtl\r\no square\r\nv 2289334.123 7012000.377 312.051\r\n"
                   "v 2289335.123 7012000.377 312.051\r\nv 2289335.123 7012001.377 312.051\r\n"
                   "v 2289334.123 7012001.377 312.051\r\nvn 0 0 1\r\nusemtl ore\r\nf 1//1 2//1 3//1 4//1\r\n"},
    {"relative-indices.obj", "v 2289334.123 7012000.377 312.051\nv 2289335.123 7012000.377 312.051\n"
                             "v 2289335.123 7012001.377 312.051\nf -3/1 -2/2 -1/3\n"
                             "v 2289334.123 7012001.377 312.051\nf 1 3 -1\n"},
    {"square.stl", "solid facet names are names\r\n facet normal 0 0 1\r\n  outer loop\r\n"
                   "   vertex 2289334.123 7012000.377 312.051\r\n   vertex 2289335.123 7012000.377 312.051\r\n"
                   "   vertex 2289335.123 7012001.377 312.051\r\n  endloop\r\n endfacet\r\n"
                   "endsolid facet names are names\r\nsolid second\r\n facet normal 0 0 1\r\n  outer loop\r\n"
                   "   vertex 2289334.123 7012000.377 312.051\r\n   vertex 2289335.123 7012001.377 312.051\r\n"
                   "   vertex 2289334.123 7012001.377 312.051\r\n  endloop\r\n endfacet\r\nendsolid\r\n"},
};

// The text with every line end (LF or CR LF) a CR alone.
std::string withCrAlone(const std::string& text)
{
    std::string cr;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '\n')
            cr += '\r';
        else if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n'))
            cr += text[k];
    return cr;
}

// The reader holds the square's two triangles, to the tolerance.
void expectSquare(const Ivcon& reader, double tolerance)
{
    ASSERT_EQ(reader.size(), 2);
    for (long t = 0; t < 2; ++t) {
        double corners[9];
        reader.getFace(corners, t);
        const Face& expected = t == 0 ? kFirst : kSecond;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(corners[k], expected[static_cast<std::size_t>(k)], tolerance) << t << " " << k;
    }
}

} // namespace

TEST_F(IvconTest, textFormatsAreReadInDoublePrecision)
{
    for (const auto& file : kTextFiles) {
        SCOPED_TRACE(file.name);
        std::ofstream(path(file.name), std::ios::binary) << file.text;
        Ivcon reader;
        ASSERT_TRUE(reader.loadFrom(path(file.name)));
        expectSquare(reader, 1e-9);
        // A byte-order mark before the first line reads as the file without:
        // it hid the first vertex of a file that begins with one.
        std::ofstream(path(file.name), std::ios::binary | std::ios::trunc) << "\xEF\xBB\xBF" << file.text;
        Ivcon marked;
        ASSERT_TRUE(marked.loadFrom(path(file.name)));
        expectSquare(marked, 1e-9);
        // CR alone ends a line as LF and CR LF do.
        std::ofstream(path(file.name), std::ios::binary | std::ios::trunc) << withCrAlone(file.text);
        Ivcon classic;
        ASSERT_TRUE(classic.loadFrom(path(file.name)));
        expectSquare(classic, 1e-9);
    }

    // What this converter writes comes back to the last digit.
    for (const char* name : {"back.off", "back.obj", "back.stl"}) {
        Ivcon writer;
        writer.addFace(kFirst.data());
        writer.addFace(kSecond.data());
        ASSERT_TRUE(writer.saveTo(path(name))) << name;
        Ivcon reader;
        ASSERT_TRUE(reader.loadFrom(path(name))) << name;
        double corners[9];
        reader.getFace(corners, 1);
        EXPECT_EQ(Face(std::to_array(corners)), kSecond) << name;
    }
}

TEST_F(IvconTest, truncatedOrDamagedTextFilesAreRefused)
{
    const struct
    {
        const char* name;
        std::string text;
    } broken[] = {
        // Cut short: each of the hand-written files without its last characters.
        {"cut.off", std::string(kTextFiles[0].text).substr(0, std::strlen(kTextFiles[0].text) - 13)},
        {"cut-in-a-number.obj", "v 2289334.123 7012000.377 312.051\nv 2289335.123 7012000.377 312.051\n"
                                "v 2289335.123 7012001.377 312.051\nf 1 2 3\nv 2289334.123 7012001.3"},
        {"cut.stl", std::string(kTextFiles[4].text).substr(0, std::strlen(kTextFiles[4].text) - 12)},
        {"cut-in-a-facet.stl", std::string(kTextFiles[4].text).substr(0, 160)},
        // Damaged.
        {"index-out-of-range.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"},
        {"letter-in-a-number.off", "OFF\n3 1 0\n0 0 0\n1 O 0\n0 1 0\n3 0 1 2\n"},
        {"counts-beyond-the-file.off", "OFF\n3 9223372036854775807 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"corner-count-beyond-the-line.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n9223372036854775807 0 1 2\n"},
        {"other-dimension.off", "4OFF\n3 1 0\n0 0 0 0\n1 0 0 0\n0 1 0 0\n3 0 1 2\n"},
        {"index-zero.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"},
        {"index-beyond-the-vertices.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"},
        {"relative-index-before-the-first.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -4\n"},
        {"two-coordinates.obj", "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"not-a-number.stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 nan\n"
                             "vertex 0 1 0\nendloop\nendfacet\nendsolid s\n"},
        {"two-corners.stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\n"
                            "endfacet\nendsolid s\n"},
        {"stray-word.stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                           "endloop\nendfacet\nfacets\nendsolid s\n"},
    };
    for (const auto& file : broken) {
        SCOPED_TRACE(file.name);
        std::ofstream(path(file.name), std::ios::binary) << file.text;
        Ivcon converter = filled();
        EXPECT_FALSE(converter.loadFrom(path(file.name)));
        ASSERT_EQ(converter.size(), 2);  // the list stays as it was
        double corners[9];
        converter.getFace(corners, 0);
        EXPECT_EQ(corners[0], kFaces[0][0]);
    }
}

namespace {

// The unit square as PLY: one quad face, with a property and an element the
// reader passes over.
const char* const kPlyAscii =
    "ply\r\nformat ascii 1.0\r\ncomment made by hand\r\nelement vertex 4\r\nproperty double x\r\n"
    "property double y\r\nproperty double z\r\nproperty uchar red\r\nelement face 1\r\n"
    "property list uchar int vertex_indices\r\nelement edge 1\r\nproperty int vertex1\r\nproperty int vertex2\r\n"
    "end_header\r\n2289334.123 7012000.377 312.051 255\r\n2289335.123 7012000.377 312.051 255\r\n"
    "2.289335123e+06 7012001.377 312.051 0\r\n2289334.123 7012001.377 3.12051e+002 0\r\n4 0 1 2 3\r\n0 1\r\n";

// The same in binary: doubles for the corners, an unsigned byte count and
// 32-bit indices, in the byte order asked for.
std::string plyBinary(bool little)
{
    std::string out = std::string("ply\nformat ") + (little ? "binary_little_endian" : "binary_big_endian") +
                      " 1.0\nelement vertex 4\nproperty double x\nproperty double y\nproperty double z\n"
                      "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const auto put = [&out, little](std::uint64_t raw, int bytes) {
        for (int k = 0; k < bytes; ++k)
            out += static_cast<char>((raw >> (8 * (little ? k : bytes - 1 - k))) & 0xFF);
    };
    const double corners[4][3] = {{2289334.123, 7012000.377, 312.051},
                                  {2289335.123, 7012000.377, 312.051},
                                  {2289335.123, 7012001.377, 312.051},
                                  {2289334.123, 7012001.377, 312.051}};
    for (const auto& corner : corners)
        for (const double c : corner) {
            std::uint64_t raw = 0;
            std::memcpy(&raw, &c, sizeof raw);
            put(raw, 8);
        }
    put(4, 1);
    for (std::uint64_t i = 0; i < 4; ++i)
        put(i, 4);
    return out;
}

} // namespace

// PLY is read here in double precision, ASCII and binary of both byte
// orders; a file cut anywhere but in its last line end is refused and the
// list kept; damaged bytes
// neither crash nor hang the reader, and a refusal keeps the list.
TEST_F(IvconTest, plyIsReadInDoublePrecisionAndCutOrDamagedFilesAreRefused)
{
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"ascii.ply", kPlyAscii},
        {"marked.ply", "\xEF\xBB\xBF" + std::string(kPlyAscii)},
        {"classic.ply", withCrAlone(kPlyAscii)},
        {"classic-little.ply", withCrAlone(plyBinary(true).substr(0, plyBinary(true).find("end_header\n") + 11)) +
                                   plyBinary(true).substr(plyBinary(true).find("end_header\n") + 11)},
        {"little.ply", plyBinary(true)},
        {"big.ply", plyBinary(false)},
    };
    const auto unchanged = [](const Ivcon& converter) {
        double corners[9];
        converter.getFace(corners, 1);
        return converter.size() == 2 && corners[0] == kFaces[1][0];
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        std::ofstream(path(file.name), std::ios::binary | std::ios::trunc) << file.bytes;
        Ivcon reader;
        ASSERT_TRUE(reader.loadFrom(path(file.name)));
        expectSquare(reader, 0);
        for (std::size_t cut = 0; cut < file.bytes.size(); ++cut) {
            std::ofstream(path("cut.ply"), std::ios::binary | std::ios::trunc) << file.bytes.substr(0, cut);
            Ivcon converter = filled();
            // Only line ends cut off, and the last number still ended by
            // one: the file is whole. A number at the very end may be cut.
            const bool whole = file.bytes.find_first_not_of("\r\n", cut) == std::string::npos && cut > 0 &&
                               (file.bytes[cut - 1] == '\r' || file.bytes[cut - 1] == '\n');
            EXPECT_EQ(converter.loadFrom(path("cut.ply")), whole) << "cut at " << cut;
            EXPECT_EQ(unchanged(converter), !whole) << "cut at " << cut;
        }
        for (std::size_t at = 0; at < file.bytes.size(); ++at) {
            std::string damaged = file.bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (at % 8)));
            std::ofstream(path("damaged.ply"), std::ios::binary | std::ios::trunc) << damaged;
            Ivcon converter = filled();
            if (!converter.loadFrom(path("damaged.ply"))) {
                EXPECT_TRUE(unchanged(converter)) << "flip at " << at;
            }
        }
    }
    // Faces none, or corners past the vertices.
    for (const char* text : {"ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                             "property float z\nelement face 0\nproperty list uchar int vertex_indices\nend_header\n"
                             "0 0 0\n1 0 0\n0 1 0\n",
                             "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                             "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
                             "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"}) {
        std::ofstream(path("none.ply"), std::ios::binary | std::ios::trunc) << text;
        Ivcon converter = filled();
        EXPECT_FALSE(converter.loadFrom(path("none.ply")));
        EXPECT_TRUE(unchanged(converter));
    }
}

// The formats read through assimp are read by a helper process: one that
// crashes, hangs or answers in part is a refused file, with the list kept.
TEST_F(IvconTest, aHelperThatCrashesHangsOrAnswersInPartIsARefusal)
{
    const struct {
        const char* what;
        const char* script;
    } helpers[] = {
        {"crash", "#!/bin/sh\nkill -SEGV $$\n"},
        {"hang", "#!/bin/sh\nexec sleep 30\n"},
        {"answer cut short", "#!/bin/sh\nprintf 'QMR1\\002\\000\\000\\000\\000\\000\\000\\000abc'\n"},
        {"no answer", "#!/bin/sh\nexit 0\n"},
        {"failure", "#!/bin/sh\nexit 1\n"},
    };
    const Ivcon written = filled();
    ASSERT_TRUE(Ivcon(written).saveTo(path("model.dae")));
    for (const auto& helper : helpers) {
        SCOPED_TRACE(helper.what);
        const std::string program = path("helper.sh");
        std::ofstream(program, std::ios::trunc) << helper.script;
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        Ivcon::setMeshReader(program, 1);
        Ivcon converter = filled();
        converter.clear();
        converter.addFace(kFirst.data());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(converter.loadFrom(path("model.dae")));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        ASSERT_EQ(converter.size(), 1);
    }
    // The helper built with the program reads the file.
    Ivcon::setMeshReader("", 0);
    Ivcon converter;
    ASSERT_TRUE(converter.loadFrom(path("model.dae")));
    EXPECT_EQ(converter.size(), 2);
    // A file of no triangle is refused.
    std::ofstream(path("empty.stl"), std::ios::binary) << std::string(84, '\0');
    EXPECT_FALSE(converter.loadFrom(path("empty.stl")));
    EXPECT_EQ(converter.size(), 2);
}

// The helper runs under limits scaled to the file: at least 5 s and about a
// second a megabyte; the larger of 1 GB and 64 times the file of address
// space. A refusal names which limit it met.
TEST_F(IvconTest, theHelperRunsUnderLimitsScaledToTheFile)
{
    const Ivcon written = filled();
    ASSERT_TRUE(Ivcon(written).saveTo(path("model.dae")));
    const std::uint64_t size = std::filesystem::file_size(path("model.dae"));
    ASSERT_LT(size, 1u << 20);
    // A stand-in that writes the limit it runs under and its last argument,
    // then answers no triangle. The limit set from the program reaches a
    // helper just after it starts (the real one sets its own first): the
    // stand-in waits for it, a while at most, and well within the 5 s the
    // helper may take. Under AddressSanitizer the program sets none, and
    // there is nothing to wait for.
    const std::string program = path("limits.sh");
#ifdef QUARRIX_ADDRESS_SANITIZER
    const char* const waitForLimit = "";
#else
    const char* const waitForLimit =
        "i=0\nwhile [ \"$(ulimit -v)\" = unlimited ] && [ $i -lt 40 ]; do sleep 0.05; i=$((i+1)); done\n";
#endif
    std::ofstream(program, std::ios::trunc) << "#!/bin/sh\n" << waitForLimit << "ulimit -v > " << path("seen")
                                            << "\necho \"$3\" >> "
                                            << path("seen") << "\nprintf 'QMR1\\000\\000\\000\\000\\000\\000\\000\\000'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    Ivcon::setMeshReader(program, 0);
    Ivcon converter;
    EXPECT_FALSE(converter.loadFrom(path("model.dae")));
    EXPECT_EQ(converter.lastError(), "no face in the file");
#ifdef QUARRIX_ADDRESS_SANITIZER
    EXPECT_EQ(read(path("seen")), "unlimited\n1073741824\n");
#else
    EXPECT_EQ(read(path("seen")), "1048576\n1073741824\n");
#endif

    // The limits scale with the file: at least 5 s and 1 GB, about a second
    // a megabyte and 64 times the file beyond them.
    constexpr std::uint64_t kMB = 1u << 20;
    for (const auto& [bytes, seconds, space] : std::vector<std::tuple<std::uint64_t, int, std::uint64_t>>{
             {0, 5, 1024 * kMB}, {4096, 5, 1024 * kMB}, {5 * kMB + 1, 6, 1024 * kMB},
             {16 * kMB, 16, 1024 * kMB}, {100 * kMB, 100, 6400 * kMB}}) {
        EXPECT_EQ(meshreader::secondsFor(bytes), seconds) << bytes;
        EXPECT_EQ(meshreader::addressSpaceFor(bytes), space) << bytes;
    }

    // Memory the helper may not take, and a helper that does not end (held
    // to a second here, the scaled limit's least being 5 s): the reason
    // says which.
    for (const auto& [script, seconds, reason] : std::vector<std::tuple<std::string, int, std::string>>{
             {"#!/bin/sh\nexit 3\n", 0, "reading the file needed more than the 1024 MB of memory it may take"},
             {"#!/bin/sh\nexec sleep 30\n", 1, "reading the file took longer than 1 s and was stopped"}}) {
        std::ofstream(program, std::ios::trunc) << script;
        Ivcon::setMeshReader(program, seconds);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(converter.loadFrom(path("model.dae")));
        EXPECT_EQ(converter.lastError(), reason);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }

    // A damaged file whose array claims two thousand million numbers: the
    // helper built with the program refuses it for the memory it asks.
    Ivcon::setMeshReader("", 0);
#ifdef QUARRIX_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's own address space leaves no room for the limit";
#endif
    std::string text = read(path("model.dae"));
    const std::size_t count = text.find("count=\"", text.find("<float_array"));
    ASSERT_NE(count, std::string::npos) << text;
    const std::size_t end = text.find('"', count + 7);
    text.replace(count + 7, end - count - 7, "2000000000");
    std::ofstream(path("damaged.dae"), std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(converter.loadFrom(path("damaged.dae")));
    EXPECT_EQ(converter.lastError(), "reading the file needed more than the 1024 MB of memory it may take");
    EXPECT_EQ(converter.size(), 0);
}

namespace {

struct ReadmeRow {
    bool read = false;
    bool written = false;
};

// The README's table of triangle files: for each extension whether it is
// read and written. A "written" cell names the extensions of its row that
// are written, or says yes or no for all of them.
std::map<std::string, ReadmeRow> readmeTriangleTable()
{
    std::ifstream in(std::string(QUARRIX_SOURCE_DIR) + "/README.md");
    std::map<std::string, ReadmeRow> table;
    const std::regex extension("`\\.([a-z0-9]+)`");
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## Triangle files of solids";
        if (!inSection || line.rfind("| `", 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(cell.substr(cell.find_first_not_of(' ')));
        if (cells.size() < 3)
            continue;
        std::set<std::string> writtenHere;
        for (std::sregex_iterator it(cells[2].begin(), cells[2].end(), extension), end; it != end; ++it)
            writtenHere.insert((*it)[1]);
        for (std::sregex_iterator it(cells[0].begin(), cells[0].end(), extension), end; it != end; ++it) {
            ReadmeRow& entry = table[(*it)[1]];
            entry.read = entry.read || cells[1].rfind("yes", 0) == 0;
            entry.written = entry.written || cells[2].rfind("yes", 0) == 0 || writtenHere.count((*it)[1]) != 0;
        }
    }
    return table;
}

} // namespace

TEST_F(IvconTest, theReadmeTableListsTheFormatsAsTheConverterReadsAndWritesThem)
{
    const std::map<std::string, ReadmeRow> table = readmeTriangleTable();
    ASSERT_GT(table.size(), 10u);
    for (const Ivcon::Format& format : Ivcon::formats()) {
        SCOPED_TRACE(format.extension);
        const auto row = table.find(format.extension);
        ASSERT_NE(row, table.end());
        EXPECT_EQ(row->second.read, format.read);
        EXPECT_EQ(row->second.written, format.written);
    }
    // A format the table lists but the converter does not is neither read
    // nor written, there or here.
    for (const auto& [name, row] : table) {
        SCOPED_TRACE(name);
        const Ivcon::Format* format = Ivcon::formatOf("a." + name);
        EXPECT_EQ(row.read, format && format->read);
        EXPECT_EQ(row.written, format && format->written);
        Ivcon converter = filled();
        const std::string file = path(("t." + name).c_str());
        EXPECT_EQ(converter.saveTo(file), row.written);
        EXPECT_EQ(std::filesystem::exists(file), row.written);
    }
}
