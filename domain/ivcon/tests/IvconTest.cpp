// SPDX-License-Identifier: GPL-3.0-or-later
#include "ivcon/Ivcon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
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
    EXPECT_FALSE(converter.saveTo(path("a.unknownformat")));
    EXPECT_FALSE(std::filesystem::exists(path("a.unknownformat")));
    EXPECT_FALSE(converter.saveTo((m_folder / "no-such-folder" / "a.off").string()));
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
