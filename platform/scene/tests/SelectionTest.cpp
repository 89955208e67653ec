// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"

#include <gtest/gtest.h>

using namespace scene;

namespace {

// A box of side s with its lower corner at (x, y, z), faces outward.
void insertBox(Scene& scene, float x, float y, float z, float s, std::int32_t number)
{
    // Corners 0 to 3 go round the bottom counter-clockwise seen from above, and 4 to 7 lie over
    // them in the same order, so corner k + 4 is above corner k.
    const Point3f p[8] = {{x, y, z},         {x + s, y, z},         {x + s, y + s, z},     {x, y + s, z},
                          {x, y, z + s},     {x + s, y, z + s},     {x + s, y + s, z + s}, {x, y + s, z + s}};
    // Each face is a count of 4 followed by four corner indices, 6 x 5 = 30 numbers. A face's
    // place in this list is what a pick reports as offsets[2]: the bottom is 0 and the top is 1.
    // The bottom runs 0, 3, 2, 1, against the corner order, so that it faces down.
    const std::int32_t faces[30] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4,
                                    4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
    const Key k = scene.insertShell(p, faces);
    // From here on a pick reports the box by this number instead of the key that insertShell
    // returned.
    scene.renumberKey(k, number, "local");
}

// One scene unit a pixel: a 100 x 100 window looking down on the origin.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages are collected rather than dropped, so a test can assert at its end that none
        // came.
        scene.setErrorHandler([this](const std::string& m) { errors.push_back(m); });
        scene.defineAlias("?Model", "/univers/model/objects");
        scene.setWindowPixels(100, 100);
        scene.openSegment("?Picture");
        // The 100 x 100 field round the origin covers world x and y from -50 to 50, while window
        // coordinates run from -1 to 1. That is why pickAt divides by 50: world (10, 11) becomes
        // (0.2, 0.22).
        scene.setCamera(Camera{{0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 100, 100, Projection::Orthographic});
        scene.setSelectability("off");
        // With proximity on, a pick would reach past the drawn pixels, and the tests that expect a
        // miss close to an item would fail.
        scene.setDriverOptions("no selection proximity");
        // The aliased model path lies under /univers, so this one include brings the model
        // segments into the view.
        scene.includeSegment("/univers");
        scene.closeSegment();
        scene.openSegment("?Model");
        // Picking starts switched off for the whole model, so each test has to turn it on in the
        // segment that holds the items it wants to hit.
        scene.setSelectability("everything=off");
        scene.setVisibility("cutting planes=on");
        scene.closeSegment();
    }
    // World x, y to the window point the view passes.
    int pickAt(double x, double y) { return scene.computeSelection("?Picture", "v", x / 50.0, y / 50.0); }

    Scene scene;
    std::vector<std::string> errors;
};

} // namespace

TEST_F(SelectionTest, reportsTheLeafNameUserKeyAndVertexOffset)
{
    scene.openSegment("?Model/figures/fig3");
    scene.setSelectability("everything=!on");
    // Three vertices at x = -20, 0 and 20 give two stretches, which lets the offsets tell both the
    // stretch and the nearer end.
    const Key line = scene.insertPolyline(std::vector<Point3f>{{-20, 0, 0}, {0, 0, 0}, {20, 0, 0}});
    scene.renumberKey(line, 4, "local");
    scene.closeSegment();

    // x = 1 lies between vertex 1 (x = 0) and vertex 2 (x = 20) and is nearer to vertex 1, so the
    // offsets come as 1, then 2.
    ASSERT_EQ(pickAt(1, 0.5), 1);
    EXPECT_EQ(scene.selectedSegmentName(), "fig3");
    EXPECT_EQ(scene.selectedSegmentPath(), "/univers/model/objects/figures/fig3");
    Key key = 0;
    std::int32_t offsets[3];
    ASSERT_TRUE(scene.selectionElement(key, offsets));
    EXPECT_EQ(key, 4);
    EXPECT_EQ(offsets[0], 1);
    EXPECT_EQ(offsets[1], 2);
    // x = 18 is on the same stretch but 2 units from vertex 2, so that vertex now comes first.
    ASSERT_EQ(pickAt(18, -1), 1);
    scene.selectionElement(key, offsets);
    EXPECT_EQ(offsets[0], 2);
    EXPECT_EQ(pickAt(0, 10), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SelectionTest, hitsComeNearestFirstWithTheRelatedOnesAfter)
{
    scene.openSegment("?Model/blocks/bin1");
    scene.setSelectability("everything=on");
    // Spans x and y from -5 to 5 and z from 0 to 10, straight below the box of bin2 that starts at
    // z = 20. The farther box goes in first, so insertion order cannot pass for depth order.
    insertBox(scene, -5, -5, 0, 10, 7);
    scene.closeSegment();
    scene.openSegment("?Model/blocks/bin2");
    scene.setSelectability("everything=on");
    insertBox(scene, -5, -5, 20, 10, 9); // nearer the camera
    // Stands at 30 to 40 in x and y, off the line of the pick, and must not add to the count.
    insertBox(scene, 30, 30, 20, 10, 10);
    scene.closeSegment();

    // The count is one per item: the line of sight crosses the top and bottom of both boxes, yet
    // the result is 2.
    ASSERT_EQ(pickAt(1, 2), 2);
    Key key = 0;
    std::int32_t offsets[3];
    scene.selectionElement(key, offsets);
    EXPECT_EQ(key, 9);
    EXPECT_EQ(scene.selectedSegmentName(), "bin2");
    EXPECT_EQ(offsets[2], 1); // the top face
    // Moves the current selection on to the next hit and returns false when none is left. The
    // calls that read the name, key and offsets then describe the new hit.
    ASSERT_TRUE(scene.findRelatedSelection());
    scene.selectionElement(key, offsets);
    EXPECT_EQ(key, 7);
    EXPECT_EQ(scene.selectedSegmentName(), "bin1");
    EXPECT_FALSE(scene.findRelatedSelection());

    scene.openSegment("?Picture");
    // The limit counts the hits kept after the nearest one, so 0 leaves a single hit where there
    // were two.
    scene.setHeuristics("related selection limit = 0");
    scene.closeSegment();
    EXPECT_EQ(pickAt(1, 2), 1);
}

TEST_F(SelectionTest, honoursSelectabilityAndVisibility)
{
    struct Case {
        const char* selectability;
        const char* visibility;
        int hits;
    };
    // Plain "on" needs the marker to be visible, while "!on" lets a hidden one be picked too. In
    // the last two rows the setting for markers wins over the one for everything, whichever way
    // round they are.
    const Case cases[] = {
        {"everything=off", "everything=on", 0},
        {"everything=on", "everything=on", 1},
        {"everything=on", "markers=off", 0},
        {"everything=!on", "markers=off", 1},
        {"everything=off, markers=!on", "geometry=off", 1},
        {"everything=on, markers=off", "everything=on", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selectability) + " / " + c.visibility);
        scene.openSegment("?Model/composites/bin0");
        // Every row fills the same segment, so the marker of the row before has to go, or two
        // would lie at the same spot and the count would be wrong.
        scene.flushContents(".", "everything");
        scene.setSelectability(c.selectability);
        scene.setVisibility(c.visibility);
        scene.insertMarker({10, 10, 0});
        scene.closeSegment();
        EXPECT_EQ(pickAt(10, 11), c.hits);
    }
}

TEST_F(SelectionTest, proximityWidensThePick)
{
    scene.openSegment("?Model/composites/bin0");
    scene.setSelectability("everything=on");
    scene.insertMarker({0, 0, 0});
    scene.closeSegment();
    EXPECT_EQ(pickAt(10, 0), 0); // no proximity: only what is drawn
    EXPECT_EQ(pickAt(2, 0), 1);
    scene.openSegment("?Picture");
    scene.setDriverOptions("selection proximity = 0.2"); // 7.6 pixels at 96 dots an inch
    scene.closeSegment();
    EXPECT_EQ(pickAt(10, 0), 0);
    EXPECT_EQ(pickAt(7, 0), 1);
    scene.openSegment("?Picture");
    // The value is in centimetres: 0.3 / 2.54 x 96 is about 11.3 pixels, enough to reach the
    // marker from 10 pixels away, where 0.2 was not.
    scene.setDriverOptions("selection proximity = 0.3");
    scene.closeSegment();
    EXPECT_EQ(pickAt(10, 0), 1);
}

TEST_F(SelectionTest, cutGeometryCannotBePicked)
{
    scene.openSegment("?Model/cuttingplanes");
    scene.setSelectability("everything=off");
    // A plane (a, b, c, d) removes the points where ax + by + cz + d is above 0. Here z - 5 > 0
    // goes, and the next plane removes -z - 5 > 0, leaving the slab from z = -5 to 5.
    scene.insertCuttingPlane(0, 0, 1, -5);  // away from z > 5
    scene.insertCuttingPlane(0, 0, -1, -5); // away from z < -5
    scene.closeSegment();
    scene.openSegment("?Model/blocks/bin0");
    scene.setSelectability("everything=on");
    insertBox(scene, -5, -5, 20, 2, 1);  // wholly outside the slab
    insertBox(scene, -5, -5, -2, 2, 2);  // inside
    insertBox(scene, 10, 10, 0, 10, 3);  // crosses a plane: its top is cut away, its bottom is picked
    scene.closeSegment();

    // Boxes 1 and 2 share the same x and y, so both lie under this point, but box 1 at z = 20 to
    // 22 is cut off.
    ASSERT_EQ(pickAt(-4, -4), 1);
    Key key = 0;
    std::int32_t offsets[3];
    scene.selectionElement(key, offsets);
    EXPECT_EQ(key, 2);
    ASSERT_EQ(pickAt(15, 15), 1);
    // The box reaches from z = 0 to 10, so a hit on its top would report 10. The small margin
    // allows for rounding.
    EXPECT_LE(scene.hits()[0].world.z, 5.0 + 1e-9);

    scene.openSegment("?Model/blocks/bin0");
    // Set on the bin itself, this overrides the setting on ?Model, and box 1 counts again beside
    // box 2.
    scene.setVisibility("cutting planes=off");
    scene.closeSegment();
    EXPECT_EQ(pickAt(-4, -4), 2);
}

TEST_F(SelectionTest, aConcavePolygonIsHitOnlyInsideItsOutline)
{
    scene.openSegment("?Model/copypolygon/poly1");
    scene.setSelectability("everything=on");
    // Without edges a hit can come from the filled area alone, which is what this test is about.
    scene.setVisibility("edges=off");
    scene.insertPolygon(std::vector<Point3f>{{0, 0, 0}, {40, 0, 0}, {40, 10, 0}, {10, 10, 0}, {10, 40, 0}, {0, 40, 0}});
    scene.closeSegment();
    EXPECT_EQ(pickAt(30, 5), 1);
    EXPECT_EQ(pickAt(5, 30), 1);
    // Inside the square that bounds the L, so a test against the bounds alone would wrongly report
    // a hit.
    EXPECT_EQ(pickAt(30, 30), 0); // the notch
}

TEST_F(SelectionTest, aPerspectiveViewPicksWhereTheConversionPutsAPoint)
{
    // The window is not square but the camera field is, so the pick and the coordinate conversion
    // must fit the field into the window in the same way.
    scene.setWindowPixels(640, 480);
    scene.openSegment("?Picture");
    scene.setCamera(Camera{{300, -400, 250}, {0, 0, 0}, {0, 0, 1}, 100, 100, Projection::Perspective});
    scene.closeSegment();
    const Key seg = scene.openSegment("?Model/composites/bin7");
    scene.setSelectability("everything=on");
    scene.rotate(0, 0, 30);
    scene.translate(5, 5, 5);
    const Key near = scene.insertMarker({10, -20, 30});
    scene.insertMarker({-30, 25, -10});
    scene.closeSegment();
    Point3 world, window;
    // The marker is taken from object to world to window coordinates, and the pick at that window
    // point must lead back to the same marker, world position and depth. The rotation and
    // translation above make a skipped modelling matrix show up.
    ASSERT_TRUE(scene.convert(seg, CoordinateSpace::Object, {10, -20, 30}, CoordinateSpace::World, world));
    ASSERT_TRUE(scene.computeCoordinates("?Picture", "world", world, "local window", window));
    ASSERT_EQ(scene.computeSelection("?Picture", "v", window.x, window.y), 1);
    EXPECT_EQ(scene.hits()[0].itemKey, near);
    EXPECT_NEAR(scene.hits()[0].world.x, world.x, 1e-4);
    EXPECT_NEAR(scene.hits()[0].depth, window.z, 1e-6);
}

TEST_F(SelectionTest, areaTakesItemsWithAVertexInside)
{
    scene.openSegment("?Model/envelopes/env2");
    scene.setSelectability("everything=!on");
    // Both vertices lie in the first rectangle, world 5 to 15 each way, yet the polyline counts
    // once. The degenerate rectangle falls on (11, 10), between the vertices, so it hits only
    // because it is treated as a point pick.
    scene.insertPolyline(std::vector<Point3f>{{10, 10, 0}, {12, 10, 0}});
    scene.insertMarker({-30, -30, 0});
    scene.closeSegment();
    EXPECT_EQ(scene.computeSelectionByArea("?Picture", "v", 0.1, 0.3, 0.1, 0.3), 1);
    EXPECT_EQ(scene.selectedSegmentName(), "env2");
    // A degenerate rectangle is a point.
    EXPECT_EQ(scene.computeSelectionByArea("?Picture", "v", 0.22, 0.22, 0.2, 0.2), 1);
    EXPECT_EQ(scene.computeSelectionByArea("?Picture", "v", 0.5, 0.9, 0.5, 0.9), 0);
}

TEST_F(SelectionTest, selectionUsesTheIndexAndTheNewestItems)
{
    scene.openSegment("?Model/blocks/bin4");
    scene.setSelectability("everything=on");
    scene.setVisibility("edges=off"); // faces only: the gaps between blocks are narrow
    // Blocks of 1.5 stand 2 apart from -40 on, leaving gaps of 0.5. Block (7, 9) has the number 7
    // x 40 + 9 = 289 and covers x from -26 to -24.5.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            insertBox(scene, static_cast<float>(i * 2 - 40), static_cast<float>(j * 2 - 40), 0, 1.5f, i * 40 + j);
    scene.closeSegment();
    ASSERT_EQ(pickAt(-40 + 2 * 7 + 0.7, -40 + 2 * 9 + 0.7), 1);
    EXPECT_EQ(scene.hits()[0].key, 7 * 40 + 9);
    EXPECT_EQ(pickAt(-40 + 2 * 7 + 1.8, -40 + 2 * 9 + 0.7), 0); // in the gap

    // Replace one block: the new one is found before the index is rebuilt.
    scene.openSegment("?Model/blocks/bin4");
    scene.deleteByKey(7 * 40 + 9);
    // The new block fills the gap from x = -24.5 to -24, where the pick just before found nothing.
    insertBox(scene, -40 + 2 * 7 + 1.5f, -40 + 2 * 9, 0, 0.5f, 5000);
    scene.closeSegment();
    ASSERT_EQ(pickAt(-40 + 2 * 7 + 1.8, -40 + 2 * 9 + 0.2), 1);
    EXPECT_EQ(scene.hits()[0].key, 5000);
    EXPECT_EQ(pickAt(-40 + 2 * 7 + 0.7, -40 + 2 * 9 + 0.7), 0);
}

// A block model of 48 x 48 x 48 unit blocks over 26 bins: each pick hits
// the column under it, whole and nothing else, on the first pick (which
// splits the indices as it goes, side by side) as on later ones, and after
// blocks are added to indices that picks have split.
TEST_F(SelectionTest, picksAmongManyBlocksFindTheirWholeColumn)
{
    constexpr int n = 48;
    std::vector<Key> bins;
    for (int b = 0; b < 26; ++b) {
        bins.push_back(scene.openSegment("?Model/blocks/bin" + std::to_string(b)));
        scene.setSelectability("everything=off, faces=on"); // edges reach the neighbours
        scene.closeSegment();
    }
    auto block = [&](int i, int j, int k) {
        // Consecutive numbers go to different bins: block (3, 40, 0) is 3 + 48 x 40 = 1923 and
        // lands in bin 1923 % 26 = 25. A column is thus spread over several bins, and its hits
        // must be merged by depth across their indices.
        const std::int32_t number = i + n * (j + n * k);
        scene.openSegmentByKey(bins[static_cast<std::size_t>(number % 26)]);
        insertBox(scene, static_cast<float>(i - n / 2), static_cast<float>(j - n / 2), static_cast<float>(-k), 0.9f,
                  number);
        scene.closeSegment();
    };
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                block(i, j, k);
    auto expectColumn = [&](int i, int j, int depth) {
        SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
        // Blocks are 0.9 wide, so 0.45 aims at the middle of one. Layer k starts at z = -k, which
        // puts layer 0 nearest the camera.
        ASSERT_EQ(pickAt(i - n / 2 + 0.45, j - n / 2 + 0.45), depth);
        std::vector<std::int32_t> numbers;
        // The pick has already made the first hit current, so it is read before moving on. Testing
        // findRelatedSelection first would lose it.
        do {
            Key key = 0;
            std::int32_t offsets[3];
            ASSERT_TRUE(scene.selectionElement(key, offsets));
            numbers.push_back(key);
        } while (scene.findRelatedSelection());
        std::vector<std::int32_t> expected;
        for (int k = 0; k < depth; ++k)
            expected.push_back(i + n * (j + n * k)); // nearest first: from the top down
        EXPECT_EQ(numbers, expected);
    };
    expectColumn(3, 40, n);
    expectColumn(47, 0, n);
    expectColumn(24, 24, n);
    // One more layer underneath, into the split indices.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            block(i, j, n);
    // One column was picked before the extra layer and one was not, so both used and fresh parts
    // of the indices are checked.
    expectColumn(24, 24, n + 1);
    expectColumn(10, 11, n + 1);
    EXPECT_TRUE(errors.empty());
}
