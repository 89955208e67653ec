// SPDX-License-Identifier: GPL-3.0-or-later
// The solid's record in the tagged text of "solid.xml" and in the other modes.
#include "ScratchFolder.h"
#include "SolidFixtures.h"

#include "domain/geometry/GeoPoint3D.h"

#include <gtest/gtest.h>

using namespace solid_test;

// Checks that a solid survives being written and read, in a stream or a file, and that a failed
// load changes nothing. The serial mode is set before each read or write, because it decides the
// format. Comparisons rest on the written text, which covers the whole record, besides tags and
// plane counts.
TEST(GeoSolidFile, TaggedFixtureReadsAndWritesByteForByte)
{
    const std::string bytes = fixture("two-tied-triangles.xml");
    ASSERT_FALSE(bytes.empty());
    GeoSolid solid;
    solid.setSerialMode(GEO_SERIAL_TAGGED);
    solid.setStream(bytes);
    ASSERT_EQ(2, solid.planeCount());
    EXPECT_STREQ("ore", solid.getName());
    // Triangles carry three tags each; the third vertex is untied.
    EXPECT_EQ((std::vector<std::vector<std::int32_t>>{{10, 20, 0}, {10, 20, 0}}), allTags(solid));
    std::vector<std::int32_t> tags;
    std::unique_ptr<GeoPolygon> upper(solid.get3Dpolygons(1, tags));
    ASSERT_EQ(3, upper->getControlPointsCount());
    const double expected[3][3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    for (long i = 0; i < 3; ++i) {
        double x = 0, y = 0, z = 0;
        upper->getControlPoint(i, &x, &y, &z);
        EXPECT_DOUBLE_EQ(expected[i][0], x);
        EXPECT_DOUBLE_EQ(expected[i][1], y);
        EXPECT_DOUBLE_EQ(expected[i][2], z);
    }
    EXPECT_EQ(bytes, solid.getStream());

    ScratchFolder folder;
    // The file name is relative, so the scratch folder has to be in place before saving.
    ASSERT_TRUE(solid.saveToFile("solid.xml"));
    EXPECT_EQ(bytes, readFile(folder.path() / "solid.xml"));
}

TEST(GeoSolidFile, EveryModeRoundTrips)
{
    for (const std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        GeoSolid solid;
        fill(solid, {{10, 0, 0, 0}, {10, 20, 0, 0}, {0, 20, 0, 0}});
        solid.setSerialMode(mode);
        const std::string written = solid.getStream();
        GeoSolid read;
        read.setSerialMode(mode);
        read.setStream(written);
        EXPECT_EQ(3, read.planeCount()) << mode;
        EXPECT_EQ(allTags(solid), allTags(read)) << mode;
        // Writing again catches anything lost that the plane count and tags would not show.
        EXPECT_EQ(written, read.getStream()) << mode;
        // The outlines read are listened to: destroying one drops its plane.
        delete read.get2Dpolygons()[0];
        EXPECT_EQ(2, read.planeCount()) << mode;
    }
}

// Loading must be all or nothing: the file is read completely and found sound before the solid
// gives up its own planes.
TEST(GeoSolidFile, TruncatedOrDamagedFileLeavesTheSolidAsItWas)
{
    const std::string bytes = fixture("two-tied-triangles.xml");
    ScratchFolder folder;
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"cut in a point", bytes.substr(0, bytes.size() / 2)},
        {"cut before the last vector", bytes.substr(0, bytes.rfind("<GeoPoint3D>"))},
        {"a count that is no number", [&] {
             std::string damaged = bytes;
             // Both strings are seven characters long, so only the digit of the count changes.
             damaged.replace(damaged.find("<len>\n2"), 7, "<len>\nx");
             return damaged;
         }()},
        {"fewer origins than planes", fixtureWithOneOrigin()},
    };
    for (const auto& c : cases) {
        GeoSolid solid;
        // Three planes against the fixture's two, so a partly applied load would also show in the
        // count.
        fill(solid, {{10, 0, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}});
        solid.setSerialMode(GEO_SERIAL_TAGGED);
        const std::string before = solid.getStream();
        writeFile(folder.path() / "solid.xml", c.content);
        EXPECT_FALSE(solid.loadFromFile("solid.xml")) << c.name;
        EXPECT_EQ(before, solid.getStream()) << c.name;
        EXPECT_EQ(3, solid.planeCount()) << c.name;
    }
}
