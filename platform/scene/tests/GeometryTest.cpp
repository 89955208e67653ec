// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"
#include "scene/SegmentBatch.h"
#include "scene/ShellTools.h"
#include "scene/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

using namespace scene;

namespace {

// Binary mode keeps the line endings as they are on disk, so they count when two files are
// compared. A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The environment variable, when set, takes precedence over the directory compiled in as
// SCENE_TEST_DATA.
std::filesystem::path testData()
{
    const char* env = std::getenv("QUARRIX_TEST_DATA");
    return env ? std::filesystem::path(env) : std::filesystem::path(SCENE_TEST_DATA);
}

} // namespace

// The cases form one chain: each edits the points the case before it left, so their order matters.
// Only x differs between the points, and it serves as their name.
TEST(GeometryTest, polylinesAreEditedInPlace)
{
    Scene scene;
    scene.openSegment("/univers/model/objects/polygon");
    const Key k = scene.insertPolyline(std::vector<Point3f>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    scene.insertMarker({9, 9, 9}); // the polyline is no longer last in the pool
    struct Case {
        int offset, removed;
        std::vector<Point3f> inserted;
        std::vector<float> xs;
    };
    // An offset of 0 or more counts from the start and removes forward from there. An offset of -1
    // stands for the end: removal runs backward from it and the new points are appended. So {-1,
    // 1, {4}} turns 2, 3, 6 into 2, 3, 4.
    const Case cases[] = {
        {1, 1, {{5, 0, 0}}, {0, 5, 2, 3}},             // move a vertex
        {-1, 0, {{6, 0, 0}, {7, 0, 0}}, {0, 5, 2, 3, 6, 7}}, // append at the end
        {0, 2, {}, {2, 3, 6, 7}},                       // remove the first two
        {3, 99, {}, {2, 3, 6}},                         // removal stops at the end
        {10, 0, {{8, 0, 0}}, {2, 3, 6, 8}},             // past the end appends
        {-1, 1, {}, {2, 3, 6}},                         // undo the last point
        {-1, 1, {{4, 0, 0}}, {2, 3, 4}},                // replace the last point
        {-1, 9, {}, {}},                                // removal stops at the start
    };
    for (const Case& c : cases) {
        scene.editPolyline(k, c.offset, c.removed, c.inserted);
        std::vector<float> xs;
        for (const Point3f& p : scene.polylinePoints(k))
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
    }
    scene.closeSegment();
}

// Ink points join the current inked line and return its key until restartInk() makes the next
// point begin a new one.
TEST(GeometryTest, inkGrowsOnePolylineUntilRestarted)
{
    Scene scene;
    scene.openSegment("/univers/model/objects/polygon");
    scene.restartInk();
    const Key first = scene.insertInk({0, 0, 0});
    EXPECT_EQ(scene.insertInk({1, 0, 0}), first);
    EXPECT_EQ(scene.insertInk({1, 1, 0}), first);
    scene.restartInk();
    const Key second = scene.insertInk({5, 5, 0});
    EXPECT_NE(second, first);
    // A plain polyline beside the two inked ones tells the search types apart: "inked line" finds
    // 2, while "polyline" counts inked lines too and finds 3.
    scene.insertPolyline(std::vector<Point3f>{{0, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(scene.polylinePoints(first).size(), 3u);

    scene.beginContentsSearch(".", "inked line");
    EXPECT_EQ(scene.showContentsCount(), 2);
    std::string type;
    Key key = 0;
    ASSERT_TRUE(scene.findContents(type, key));
    EXPECT_EQ(type, "inked line");
    EXPECT_EQ(key, first);
    // Searches nest.
    scene.beginContentsSearch(".", "polyline");
    EXPECT_EQ(scene.showContentsCount(), 3);
    scene.endContentsSearch();
    // Ending the inner search brings back the outer one at its old position, so it goes on with
    // the second line instead of starting over.
    ASSERT_TRUE(scene.findContents(type, key));
    EXPECT_EQ(key, second);
    EXPECT_FALSE(scene.findContents(type, key));
    scene.endContentsSearch();

    // "..." also searches the subsegments.
    scene.openSegment("copy");
    scene.insertInk({0, 0, 0});
    scene.closeSegment();
    struct Case {
        const char* path;
        const char* types;
        int count;
    };
    // Relative paths start at the open segment, which now has one child, copy, with an inked line
    // of its own: 2 here and 3 with the subsegments. The parent, "..", holds no ink directly,
    // hence 0.
    const Case cases[] = {{".", "inked line", 2},         {"...", "inked line", 3}, {"./...", "inked line", 3},
                          {"/univers/...", "inked line", 3}, {".", "segment", 1},    {"..", "inked line", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        scene.beginContentsSearch(c.path, c.types);
        EXPECT_EQ(scene.showContentsCount(), c.count);
        scene.endContentsSearch();
    }
    scene.closeSegment();
}

// A bad face list refuses the whole shell: the key is 0 and one error is reported.
TEST(GeometryTest, shellsRejectFaceListsThatNameMissingPoints)
{
    Scene scene;
    std::vector<std::string> errors;
    scene.setErrorHandler([&](const std::string& m) { errors.push_back(m); });
    scene.openSegment("/s");
    const std::vector<Point3f> tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_NE(scene.insertShell(tri, std::vector<std::int32_t>{3, 0, 1, 2}), 0);
    // Index 3 is one past the last of three points.
    EXPECT_EQ(scene.insertShell(tri, std::vector<std::int32_t>{3, 0, 1, 3}), 0);
    // The face announces four corners but the list ends after three.
    EXPECT_EQ(scene.insertShell(tri, std::vector<std::int32_t>{4, 0, 1, 2}), 0);
    // A face of no corners is refused as well.
    EXPECT_EQ(scene.insertShell(tri, std::vector<std::int32_t>{0}), 0);
    scene.closeSegment();
    EXPECT_EQ(errors.size(), 3u);
}

namespace {

// 290 points on rings of an ellipsoid.
std::vector<Point3f> ringedEllipsoid()
{
    std::vector<Point3f> points;
    for (int ring = 0; ring < 29; ++ring)
        for (int k = 0; k < 10; ++k) {
            // The half step keeps the first and last rings off the poles, where the ten points of
            // a ring would fall together into one.
            const double lat = -std::numbers::pi / 2 + std::numbers::pi * (ring + 0.5) / 29;
            const double lon = 2 * std::numbers::pi * k / 10;
            points.push_back({static_cast<float>(30 * std::cos(lat) * std::cos(lon)),
                              static_cast<float>(20 * std::cos(lat) * std::sin(lon)),
                              static_cast<float>(10 * std::sin(lat))});
        }
    return points;
}

// The search ellipsoid's unit sphere: both poles, then 12 rings of 24 points
// with the angle steps in single precision.
std::vector<Point3f> searchSphere()
{
    std::vector<Point3f> points{{0, 1, 0}, {0, -1, 0}};
    const float fStep = static_cast<float>(std::numbers::pi / 13);
    const float gStep = static_cast<float>(std::numbers::pi / 12);
    // Ring 0 and ring 13 would be the poles, which are already in the list, so the rings run from
    // 1 to 12. That makes 2 + 12 x 24 = 290 points, the same number as the ellipsoid above, and
    // both can share one expectation.
    for (int k = 1; k <= 12; ++k)
        for (int j = 0; j < 24; ++j) {
            // Two neighbouring points on one ring and the two beside them on the next lie in one
            // plane but for rounding. The hull has to split such near-flat quadrilaterals without
            // losing a point.
            const float f = static_cast<float>(k) * fStep, g = static_cast<float>(j) * gStep;
            points.push_back({std::sin(g) * std::sin(f), std::cos(f), std::cos(g) * std::sin(f)});
        }
    return points;
}

} // namespace

TEST(GeometryTest, convexHullOfAnEllipsoidEnclosesEveryPoint)
{
    for (const std::vector<Point3f>& points : {ringedEllipsoid(), searchSphere()}) {
        const ShellData hull = computeConvexHull(points);
        ASSERT_FALSE(hull.faces.empty());
        EXPECT_EQ(hull.points.size(), 290u); // every point lies on the surface
        // Euler: a closed triangulated surface has 2V - 4 faces.
        EXPECT_EQ(hull.faces.size() / 4, 2 * hull.points.size() - 4);
        // Each face takes four entries, the count 3 and then three indices, so a step of 4 goes
        // from triangle to triangle. For 290 points that is 576 faces.
        for (std::size_t f = 0; f < hull.faces.size(); f += 4) {
            const Point3f tri[3] = {hull.points[static_cast<std::size_t>(hull.faces[f + 1])],
                                    hull.points[static_cast<std::size_t>(hull.faces[f + 2])],
                                    hull.points[static_cast<std::size_t>(hull.faces[f + 3])]};
            std::array<double, 4> plane{};
            // The plane's normal follows the winding of the triangle. The test below therefore
            // also proves that the faces wind outward: with an inward normal, points of the hull
            // would come out positive. The margin of 1e-3 allows for single precision.
            ASSERT_TRUE(computePolygonPlane(tri, plane));
            for (const Point3f& p : points)
                ASSERT_LE(plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3], 1e-3);
        }
    }
    // Four points in one plane enclose no volume, and the answer is a hull without faces.
    const std::vector<Point3f> flat{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    EXPECT_TRUE(computeConvexHull(flat).faces.empty());
}

TEST(GeometryTest, optimisingAShellDropsOrphansAndFusesNearPoints)
{
    // Point 1 is named by no face, and point 4 lies 0.0001 from point 2, near enough to fuse under
    // a tolerance of 0.001 but not without one.
    const ShellData shell{{{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0.0001f}},
                          {3, 0, 2, 3, 3, 4, 3, 0}};
    std::vector<std::int32_t> map;
    const ShellData a = optimizeShell(shell, "orphan elimination", &map);
    EXPECT_EQ(a.points.size(), 4u);
    EXPECT_EQ(a.faces, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 3, 2, 0}));
    // The map goes from old index to new, with -1 for a dropped point. Old 2, 3 and 4 move down by
    // one, so the second face 4, 3, 0 becomes 3, 2, 0.
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, -1, 1, 2, 3}));
    const ShellData b = optimizeShell(shell, "orphan elimination, tolerance = 0.001");
    EXPECT_EQ(b.points.size(), 3u);
    // Old point 4 is fused into old point 2, now number 1, and the second face reads 1, 2, 0.
    EXPECT_EQ(b.faces, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 1, 2, 0}));
    EXPECT_EQ(optimizeShell(shell, "no orphan elimination").points.size(), 5u);
    // A face naming a missing point and a truncated tail are left out.
    const ShellData broken{shell.points, {3, 0, 2, 3, 3, 0, 2, 7, 3, 4, 3, 0, 4, 1}};
    const ShellData c = optimizeShell(broken, "orphan elimination");
    EXPECT_EQ(c.faces, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 3, 2, 0}));
}

// A shell of eight points at the corners of an axis-parallel box is kept as two opposite corners
// and a corner order, other shells as plain points. Either way the points must come back bit for
// bit, both from the item and from what is drawn.
TEST(GeometryTest, shellsReadTheirPointsBackExactlyWhetherKeptAsBoxesOrNot)
{
    const std::vector<std::int32_t> boxFaces = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 1, 2, 6, 5,
                                                4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
    // Values that show up rounding: 0.1 has no exact float, so a corner rebuilt as origin plus
    // size, such as -0.1 + 2.1, need not give back the stored 2. Keeping both corners avoids that
    // sum.
    const float e = 1234567.5f, f = 0.1f;
    struct Case {
        const char* what;
        std::vector<Point3f> points;
        std::vector<std::int32_t> faces;
        bool box;
    };
    const Case cases[] = {
        {"box in the usual order", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
         boxFaces, true},
        {"box in another order, far from the origin",
         {{e, -f, 7}, {e, 2, 7}, {-e, 2, 7}, {-e, -f, 7}, {-e, -f, -3}, {e, -f, -3}, {e, 2, -3}, {-e, 2, -3}}, boxFaces, true},
        {"flat box with repeated corners", {{0, 0, 5}, {2, 0, 5}, {2, 3, 5}, {0, 3, 5}, {0, 0, 5}, {2, 0, 5}, {2, 3, 5}, {0, 3, 5}},
         boxFaces, true},
        {"signed zeros kept apart", {{0.0f, 0, 0}, {-0.0f, 0, 0}, {-0.0f, 1, 0}, {0.0f, 1, 0}, {0.0f, 0, 1}, {-0.0f, 0, 1},
                                     {-0.0f, 1, 1}, {0.0f, 1, 1}}, boxFaces, true},
        {"eight points, one off the corners", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1.5f}},
         boxFaces, false},
        {"prism of six points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         {3, 0, 2, 1, 3, 3, 4, 5, 4, 0, 1, 4, 3, 4, 1, 2, 5, 4, 4, 2, 0, 3, 5}, false},
    };
    // Compares bytes, since == takes 0.0 and -0.0 as equal and would miss a lost sign.
    auto sameBits = [](const std::vector<Point3f>& a, const std::vector<Point3f>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Point3f)) == 0;
    };
    Scene scene;
    scene.openSegment("/univers/model/objects/blocks");
    std::vector<Key> keys;
    for (const Case& c : cases) {
        // keys[i] belongs to cases[i]; check() relies on the two running in step.
        keys.push_back(scene.insertShell(c.points, c.faces));
        scene.insertMarker({9, 9, 9}); // points of other items lie between
    }
    scene.closeSegment();
    const DrawList list = scene.collectDrawList("/univers/model/objects/blocks");
    ASSERT_EQ(list.entries.size(), 1u);
    // This refers to the segment's live geometry, not a copy, so the pool sizes read further down
    // reflect the later inserts and deletions. The segment must not be deleted while g is in use.
    const GeometryStore& g = list.entries.front().segment->geometry;

    auto check = [&](std::size_t i, const std::vector<Point3f>& expected) {
        SCOPED_TRACE(cases[i].what);
        ItemKind kind = ItemKind::Marker;
        std::vector<Point3f> pts;
        std::vector<std::int32_t> faces;
        ASSERT_TRUE(scene.itemGeometry(keys[i], kind, pts, &faces));
        EXPECT_EQ(kind, ItemKind::Shell);
        EXPECT_TRUE(sameBits(pts, expected));
        EXPECT_EQ(faces, cases[i].faces);
        // What is drawn is the same points: a box's instance with the
        // corner order of its template, or the vertices where the item says.
        const SegmentBatch batch = SegmentBatch::build(g, scene.faceLists(), false);
        for (const ItemRecord& r : g.items)
            if (r.key == keys[i]) {
                EXPECT_EQ(r.box(), cases[i].box);
                if (r.box()) {
                    // first counts points for boxes as well. A box stands for eight of them, so
                    // first / 8 is its place among the instances: a first of 16 means instance 2.
                    ASSERT_LT(r.first / 8, batch.boxes.size());
                    const BoxInstance& box = batch.boxes[r.first / 8];
                    // The slot is stored as a float and is cast to an index below, which needs it
                    // not to be negative.
                    ASSERT_GE(box.templateSlot, 0.0f);
                    const BoxCorners corners{{box.origin[0], box.origin[1], box.origin[2]},
                                             {box.opposite[0], box.opposite[1], box.opposite[2]}};
                    std::vector<Point3f> drawn(8);
                    // The two stored corners give the extent, and the template's order says which
                    // corner each of the eight points is. Boxes of equal extent can thus still
                    // differ in the order of their points.
                    corners.decode(batch.templates[static_cast<std::size_t>(box.templateSlot)].cornerOrder, drawn.data());
                    EXPECT_TRUE(sameBits(drawn, expected));
                } else {
                    ASSERT_LE(r.first + r.count, batch.positions.size());
                    EXPECT_TRUE(sameBits({batch.positions.begin() + r.first, batch.positions.begin() + r.first + r.count},
                                         expected));
                }
            }
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        check(i, cases[i].points);

    // A box replaced by one in another corner order takes its place and
    // reads back in the new order.
    const std::size_t boxes = g.boxes.size();
    // Deleting leaves a free place in the box pool, which the next box inserted takes; the pool
    // size compared below must therefore stay the same.
    scene.deleteByKey(keys[0]);
    scene.openSegment("/univers/model/objects/blocks");
    // The new box takes over keys[0]. Its faces are again boxFaces and it is again kept as a box,
    // so what check() reads from cases[0] still holds; only the expected points change.
    keys[0] = scene.insertShell(cases[1].points, boxFaces);
    scene.closeSegment();
    EXPECT_EQ(g.boxes.size(), boxes);
    check(0, cases[1].points);
    check(1, cases[1].points);

    // Many deletions compact the pools; what is left still reads back.
    auto block = [&](int i) {
        // Even and odd blocks use different corner orders, and the shift of 4 a block gives each
        // its own coordinates, so a block read from the wrong place after the pool has moved is
        // noticed.
        std::vector<Point3f> p = cases[static_cast<std::size_t>(i % 2)].points;
        for (Point3f& q : p)
            q.x += static_cast<float>(i) * 4;
        return p;
    };
    std::vector<Key> many;
    scene.openSegment("/univers/model/objects/blocks");
    // Enough boxes that deleting three quarters of them sets off a compaction.
    for (int i = 0; i < 12000; ++i)
        many.push_back(scene.insertShell(block(i), boxFaces));
    scene.closeSegment();
    // Every fourth block stays, 3000 of the 12000, spread evenly through the pool, so the
    // survivors have to move when the gaps close.
    for (int i = 0; i < 12000; ++i)
        if (i % 4 != 3)
            scene.deleteByKey(many[static_cast<std::size_t>(i)]);
    // Without compaction the pool would still hold at least the 12000 places. The bound is well
    // above the number still live, as gaps may remain after the last compaction.
    EXPECT_LT(g.boxes.size(), 8000u); // compacted on the way
    for (int i = 3; i < 12000; i += 4) {
        ItemKind kind = ItemKind::Marker;
        std::vector<Point3f> pts;
        ASSERT_TRUE(scene.itemGeometry(many[static_cast<std::size_t>(i)], kind, pts));
        ASSERT_TRUE(sameBits(pts, block(i))) << i;
    }
    // The first shells lie ahead of the many blocks and must have come through the compaction too.
    // Case 0 has held the points of case 1 since it was replaced.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        check(i, i == 0 ? cases[1].points : cases[i].points);
}

// The written file is compared byte for byte with a stored one, so a change in number format,
// quoting, order or line endings fails here.
TEST(GeometryTest, metafileMatchesTheHandWrittenLayout)
{
    Scene scene;
    scene.openSegment("/univers/model/objects/dxf_tree/dxf1");
    scene.setColour("geometry=grey");
    scene.setVisibility("cutting planes=on");
    // The numbers in this scene, such as 1.5, 0.25 and -2.5, are exact in binary, so no rounding
    // digits can show up in the text.
    scene.translate(1, 2, 3);
    const Key shell = scene.insertShell(std::vector<Point3f>{{0, 0, 0}, {1.5f, 0, 0}, {0, 0.25f, -2}},
                                        std::vector<std::int32_t>{3, 0, 1, 2});
    scene.renumberKey(shell, 12, "local");
    // The quotes inside the text make the writer mark them apart from the ones that end a string.
    scene.insertText({0, 0, 0}, "say \"hi\"");
    scene.openSegment("sub");
    scene.insertMarker({1, 2, 3});
    scene.insertInk({0, 0, 0});
    scene.insertInk({1, 0.5, 0});
    scene.insertCuttingPlane(0, 0, 1, -2.5);
    scene.closeSegment();
    scene.closeSegment();

    const auto dir = std::filesystem::temp_directory_path() / "scene-metafile-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "dxf.hmf";
    std::filesystem::remove(file);
    ASSERT_TRUE(scene.writeMetafile("/univers/model/objects/dxf_tree", file, "overwrite"));
    EXPECT_EQ(readFile(file), readFile(testData() / "metafile.hmf"));
    // The file exists by now, and without "overwrite" the writer must refuse it. Error reports are
    // switched off because this failure is expected.
    scene.setSystemOptions("no errors");
    EXPECT_FALSE(scene.writeMetafile("/univers/model/objects/dxf_tree", file, ""));
    std::filesystem::remove_all(dir);
}
