// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

using namespace scene;

namespace {

// The tree the view builds, in small.
class SceneTreeTest : public SceneFixture {};

// Corners of a unit cube: 0 to 3 go round the bottom at z = 0, and corner i + 4 lies straight
// above corner i.
const Point3f kBox[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Each face is a count followed by that many corner indices, so six quads take 6 * 5 = 30 numbers.
// The corners run counter-clockwise seen from outside: 0, 3, 2, 1 makes the bottom face point down
// and 4, 5, 6, 7 makes the top face point up.
const std::int32_t kBoxFaces[30] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};

} // namespace

TEST_F(SceneTreeTest, pathsAliasesAndKeysNameTheSameSegment)
{
    // Opening a path creates what is missing on it, here blocks and bin3, and returns the key of
    // the last segment.
    const Key bin = scene.openSegment("?Model/blocks/bin3");
    scene.closeSegment();
    EXPECT_NE(bin, 0);
    EXPECT_EQ(scene.findSegment("/univers/model/objects/blocks/bin3"), bin);
    EXPECT_EQ(scene.findSegment("?model/BLOCKS/Bin3"), bin); // names ignore case
    EXPECT_EQ(scene.segmentPath(bin), "/univers/model/objects/blocks/bin3");
    EXPECT_EQ(scene.segmentLeafName(bin), "bin3");
    // The fixture does not define ?Picture; the scene brings this alias and its window segment
    // along.
    EXPECT_EQ(scene.findSegment("?Picture"), scene.findSegment("/driver/msw/window1"));
    // A failed lookup returns 0, creates nothing and reports nothing, as the empty error list
    // further down confirms.
    EXPECT_EQ(scene.findSegment("?Model/blocks/bin4"), 0);

    ASSERT_TRUE(scene.openSegmentByKey(bin));
    scene.openSegment("child"); // relative to the open segment
    // Open segments nest: bin3 and child make a depth of 2, so two closes must follow.
    EXPECT_EQ(scene.openDepth(), 2);
    EXPECT_EQ(scene.findSegment(".."), bin);
    scene.closeSegment();
    scene.closeSegment();
    EXPECT_NE(scene.findSegment("?Model/blocks/bin3/child"), 0);
    EXPECT_TRUE(errors.empty());
    // Opening is stricter than finding: an unknown alias gives 0 and also one error.
    EXPECT_EQ(scene.openSegment("?Nowhere/x"), 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SceneTreeTest, deleteByNameOrKeyAndStaleKeysUnderNoErrors)
{
    scene.openSegment("?Model/figures/fig1");
    const Key line = scene.insertPolyline(std::vector<Point3f>{{0, 0, 0}, {1, 0, 0}});
    scene.closeSegment();
    const Key fig2 = scene.createSegment("?Model/figures/fig2");

    // Item keys and segment keys go through the same call. Afterwards itemSegment gives 0 for the
    // item and findSegment gives 0 for the segment.
    scene.deleteByKey(line);
    EXPECT_EQ(scene.itemSegment(line), 0);
    scene.deleteByKey(fig2);
    EXPECT_EQ(scene.findSegment("?Model/figures/fig2"), 0);
    // Deleting a parent takes fig1 with it, although fig1 was not named.
    scene.deleteSegment("?Model/figures");
    EXPECT_EQ(scene.findSegment("?Model/figures/fig1"), 0);
    EXPECT_TRUE(errors.empty());

    // A key freed and handed out again must not reach the new owner.
    scene.openSegment("?Model/other");
    const Key fresh = scene.insertMarker({0, 0, 0});
    scene.closeSegment();
    // "no errors" silences the reports only. The stale key must still be recognised, or the marker
    // just inserted could be deleted in place of the old line.
    scene.setSystemOptions("no errors");
    scene.deleteByKey(line);
    scene.deleteByKey(123456);
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(scene.itemSegment(fresh), 0);
    scene.setSystemOptions("errors");
    // The same stale key is reported once errors are switched on again.
    scene.deleteByKey(line);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SceneTreeTest, anOpenSegmentIsNotDeleted)
{
    const Key outer = scene.openSegment("?Model/figures");
    scene.openSegment("fig1");
    // Both figures and fig1 are open at this point. Deleting by name, deleting by key and flushing
    // the parent's segments are refused with one error apiece, which gives the 3 below.
    scene.deleteSegment("?Model/figures");
    scene.deleteByKey(outer);
    scene.flushContents("?Model", "segment");
    EXPECT_EQ(errors.size(), 3u);
    scene.closeSegment();
    scene.closeSegment();
    EXPECT_EQ(scene.openDepth(), 0);
    // The call that was refused before works once both segments are closed.
    scene.deleteByKey(outer);
    EXPECT_EQ(scene.findSegment("?Model/figures"), 0);
}

TEST_F(SceneTreeTest, aPolylinePointMovedInPlaceKeepsTheLayout)
{
    scene.openSegment("?Model/polygon");
    // A closed ring repeats its first point at the end, so moving that corner takes two edits, at
    // the first and the last position.
    const std::vector<Point3f> ring{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    const Key line = scene.insertPolyline(ring);
    const DrawList list = scene.collectDrawList("?Model/polygon");
    ASSERT_EQ(list.entries.size(), 1u);
    // This refers to the live store, not a copy, so the later edits show through it.
    const GeometryStore& g = list.entries.front().segment->geometry;
    const std::uint64_t layout = g.layoutVersion;
    const Point3f moved{5, 5, 0};
    // One point for one: the item is patched where it lies.
    scene.editPolyline(line, 0, 1, {&moved, 1});
    // A negative position counts from the end: -1 replaces the last of the four points.
    scene.editPolyline(line, -1, 1, {&moved, 1});
    EXPECT_EQ(g.layoutVersion, layout);
    ASSERT_FALSE(g.patched.empty());
    EXPECT_EQ(scene.polylinePoints(line).front().x, 5.0f);
    EXPECT_EQ(scene.polylinePoints(line).back().x, 5.0f);
    // A point more or less changes the layout.
    scene.editPolyline(line, 1, 0, {&moved, 1});
    // Removing 0 points and inserting 1 grows the line from four points to five, so it no longer
    // fits where it lies.
    EXPECT_NE(g.layoutVersion, layout);
    scene.closeSegment();
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneTreeTest, aReplacedItemReusesItsPointsInPlace)
{
    scene.openSegment("?Model/blocks/bin6");
    std::vector<Key> keys;
    for (int i = 0; i < 3; ++i)
        keys.push_back(scene.insertShell(kBox, kBoxFaces));
    scene.closeSegment();
    const DrawList list = scene.collectDrawList("?Model/blocks/bin6");
    ASSERT_EQ(list.entries.size(), 1u);
    const GeometryStore& g = list.entries.front().segment->geometry; // segments stay put
    const std::uint64_t layout = g.layoutVersion;
    // Three boxes of 8 points fill the pool with 24, and the middle box starts at point 8.
    const std::size_t pool = g.points.size();

    // Same kind, size and face list: into the hole, the layout stays.
    scene.deleteByKey(keys[1]);
    scene.openSegment("?Model/blocks/bin6");
    // The new box has its own key but moves into the hole left by keys[1], so neither the layout
    // version nor the pool size changes.
    const Key again = scene.insertShell(kBox, kBoxFaces);
    scene.closeSegment();
    EXPECT_EQ(g.layoutVersion, layout);
    EXPECT_EQ(g.points.size(), pool);
    ASSERT_EQ(g.patched.size(), 1u);
    // The patched list holds item indices. A start of 8 proves that the middle place was reused
    // and nothing was appended.
    EXPECT_EQ(g.items[g.patched[0]].first, 8u);
    EXPECT_TRUE(g.holes.empty());
    ItemKind kind;
    std::vector<Point3f> pts;
    ASSERT_TRUE(scene.itemGeometry(again, kind, pts));
    EXPECT_EQ(pts[6], kBox[6]);

    // Another shape cannot: it is appended and the layout changes.
    scene.deleteByKey(keys[2]);
    scene.openSegment("?Model/blocks/bin6");
    scene.insertShell(std::vector<Point3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<std::int32_t>{3, 0, 1, 2});
    scene.closeSegment();
    EXPECT_NE(g.layoutVersion, layout);
    // The triangle has 3 points where the deleted box had 8, so the hole of keys[2] stays open.
    EXPECT_EQ(g.holes.size(), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneTreeTest, renameMovesASegmentWithItsContents)
{
    scene.openSegment("?Model/cones/tempcone/tempcone_1");
    const Key outline = scene.insertPolyline(std::vector<Point3f>{{0, 0, 0}, {1, 1, 0}});
    scene.closeSegment();
    // The target's parent cone1 does not exist yet; the rename creates it on the way.
    scene.renameSegment("?Model/cones/tempcone/tempcone_1", "?Model/cones/cone1/level0");
    const Key moved = scene.findSegment("?Model/cones/cone1/level0");
    ASSERT_NE(moved, 0);
    EXPECT_EQ(scene.findSegment("?Model/cones/tempcone/tempcone_1"), 0);
    // Item keys survive the move, so a caller may keep the key of the outline.
    EXPECT_EQ(scene.itemSegment(outline), moved);
    EXPECT_EQ(scene.segmentLeafName(moved), "level0");

    // Moving a segment below itself would cut the branch off from the root, so the scene refuses
    // with one error and leaves the tree as it was.
    scene.renameSegment("?Model/cones", "?Model/cones/cone1/inside"); // below itself
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NE(scene.findSegment("?Model/cones/cone1"), 0);
}

TEST_F(SceneTreeTest, bringToFrontDrawsLast)
{
    scene.createSegment("/univers/a");
    scene.createSegment("/univers/b");
    scene.createSegment("/univers/c");
    scene.bringToFront("/univers/a");
    // The children are listed in order, and "a" has moved from the first place to the last.
    EXPECT_EQ(scene.childNames("/univers"), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(SceneTreeTest, flushRemovesOnlyTheKindsAsked)
{
    const Key seg = scene.openSegment("?Model/blocks/bin0");
    const Key marker = scene.insertMarker({0, 0, 0});
    const Key shell = scene.insertShell(kBox, kBoxFaces);
    const Key light = scene.insertDistantLight({0, 0, -1});
    scene.openSegment("sub");
    const Key subMarker = scene.insertMarker({1, 1, 1});
    scene.closeSegment();
    scene.closeSegment();

    // Only the marker directly in bin0 goes. The shell beside it and the marker in "sub" stay.
    scene.flushContentsByKey(seg, "markers");
    EXPECT_EQ(scene.itemSegment(marker), 0);
    EXPECT_EQ(scene.itemSegment(shell), seg);
    EXPECT_NE(scene.itemSegment(subMarker), 0); // not recursive

    // The "/..." ending covers the named segment as well as those below it: the shell lies in bin0
    // itself and is removed.
    scene.flushContents("?Model/blocks/bin0/...", "shells");
    EXPECT_EQ(scene.itemSegment(shell), 0);
    EXPECT_EQ(scene.itemSegment(light), seg);

    // Several kinds may be listed. "segment" deletes the subsegments, and the marker inside "sub"
    // goes with them.
    scene.flushContents("?Model/blocks/bin0", "lights, segment");
    EXPECT_EQ(scene.itemSegment(light), 0);
    EXPECT_EQ(scene.findSegment("?Model/blocks/bin0/sub"), 0);
    EXPECT_EQ(scene.itemSegment(subMarker), 0);

    scene.openSegmentByKey(seg);
    scene.setColour("red");
    scene.translate(1, 2, 3);
    scene.insertMarker({0, 0, 0});
    // "." is the open segment. "everything" also clears the modelling matrix set by translate, but
    // not the colour.
    scene.flushContents(".", "everything");
    EXPECT_FALSE(scene.hasModellingMatrix());
    EXPECT_TRUE(scene.attributes().colour[0].has_value()); // attributes stay
    scene.closeSegment();
    // Everything below ?Model is removed while ?Model itself remains, so the alias still leads to
    // a segment.
    scene.flushContents("?Model/...", "everything");
    EXPECT_EQ(scene.findSegment("?Model/blocks"), 0);
    EXPECT_NE(scene.findSegment("?Model"), 0);
    scene.flushContents("?Model", "wheels");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SceneTreeTest, localUserNumbersFindItemsInTheOpenSegment)
{
    const Key bin = scene.openSegment("?Model/blocks/bin1");
    const Key a = scene.insertShell(kBox, kBoxFaces);
    const Key b = scene.insertShell(kBox, kBoxFaces);
    // A local number is a second name for the item, valid while its segment is open. The key from
    // insertShell keeps working beside it.
    scene.renumberKey(a, 1001, "local");
    scene.renumberKey(b, 1002, "local");
    scene.closeSegment();

    scene.openSegment("?Model/blocks/bin2");
    scene.deleteByKey(1001); // not this segment's number: no item has that key
    scene.closeSegment();
    EXPECT_EQ(scene.itemSegment(a), bin);
    EXPECT_EQ(errors.size(), 1u);

    scene.openSegmentByKey(bin);
    // With the right bin open the same number 1001 now finds the first shell.
    scene.deleteByKey(1001);
    // A new block takes the place of the old one under the same number.
    const Key c = scene.insertShell(kBox, kBoxFaces);
    scene.renumberKey(c, 1001, "local");
    // A search runs in fixed steps: begin, optionally ask for the count, call findContents until
    // it returns false, then end.
    scene.beginContentsSearch(".", "shell");
    EXPECT_EQ(scene.showContentsCount(), 2);
    std::string type;
    Key key = 0;
    std::vector<Key> keys;
    while (scene.findContents(type, key))
        keys.push_back(key);
    scene.endContentsSearch();
    scene.closeSegment();
    EXPECT_EQ(scene.itemSegment(a), 0);
    // The search hands back local numbers instead of the scene's keys, and the remaining shell
    // 1002 comes before the new 1001.
    EXPECT_EQ(keys, (std::vector<Key>{1002, 1001}));

    // A number given to a newer item stays with it when the older one goes.
    scene.openSegment("?Model/figures/fig9");
    const Key older = scene.insertMarker({0, 0, 0});
    scene.renumberKey(older, 7, "local");
    const Key newer = scene.insertMarker({1, 0, 0});
    scene.renumberKey(newer, 7, "local");
    // Both markers were given 7 and the newer one owns it. Deleting the older by its key must not
    // take the number away, or the delete by 7 below would find nothing.
    scene.deleteByKey(older);
    EXPECT_NE(scene.itemSegment(newer), 0);
    scene.deleteByKey(7);
    EXPECT_EQ(scene.itemSegment(newer), 0);
    scene.closeSegment();
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SceneTreeTest, blockNumbersNeverReachTheScenesOwnKeys)
{
    // The tree's first segments and items hold the lowest key indices; a
    // block number deleted with nothing (or another bin) open must not
    // reach them.
    const Key blocks = scene.createSegment("?Model/blocks");
    scene.openSegment("?Model/blocks/bin0");
    const Key box = scene.insertShell(kBox, kBoxFaces);
    scene.closeSegment();
    // Keys made by the scene are negative, so block numbers from 0 upwards cannot be equal to one.
    EXPECT_LT(blocks, 0);
    EXPECT_LT(box, 0);
    // The two loops below make 128 deletes that find nothing, so the reports are turned off first.
    scene.setSystemOptions("no errors");
    for (Key number = 0; number < 64; ++number)
        scene.deleteByKey(number);
    // The second round runs with a different bin open, where the numbers are looked up as local
    // ones and must still not reach bin0.
    scene.openSegment("?Model/blocks/bin1");
    for (Key number = 0; number < 64; ++number)
        scene.deleteByKey(number);
    scene.closeSegment();
    EXPECT_EQ(scene.itemSegment(box), scene.findSegment("?Model/blocks/bin0"));
    EXPECT_NE(scene.findSegment("?Picture"), 0);
    EXPECT_EQ(scene.findSegment("?Model/blocks"), blocks);
}

TEST_F(SceneTreeTest, manyDeletesCompactWithoutLosingKeys)
{
    scene.openSegment("?Model/blocks/bin5");
    std::vector<Key> keys;
    for (int i = 0; i < 20000; ++i) {
        const Point3f p{static_cast<float>(i), 0, 0};
        keys.push_back(scene.insertShell(kBox, kBoxFaces));
        // The local number equals the index in keys, so an item can be reached either way later
        // on.
        scene.renumberKey(keys.back(), i, "local");
        (void)p;
    }
    scene.closeSegment();
    // With no segment open, a key is never taken for a local number.
    for (int i = 0; i < 20000; i += 4)
        for (int k = 0; k < 3; ++k)
            scene.deleteByKey(keys[static_cast<std::size_t>(i + k)]);
    // Three of every four boxes are gone: 15000 deleted, and the 5000 at 3, 7, 11 up to 19999 must
    // still be found by their old keys with all 8 points.
    for (int i = 3; i < 20000; i += 4) {
        ItemKind kind;
        std::vector<Point3f> pts;
        ASSERT_TRUE(scene.itemGeometry(keys[static_cast<std::size_t>(i)], kind, pts));
        EXPECT_EQ(pts.size(), 8u);
    }
    scene.openSegment("?Model/blocks/bin5");
    // 19999 is one of the survivors, since 19999 % 4 is 3. Its number must still lead to it after
    // the store has been packed.
    scene.deleteByKey(19999); // by number after compaction
    scene.closeSegment();
    EXPECT_EQ(scene.itemSegment(keys[19999]), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneTreeTest, resetReturnsToTheStartTree)
{
    scene.openSegment("?Model/x");
    const Key old = scene.insertMarker({0, 0, 0});
    // The segment "x" is still open here. Reset has to drop it, otherwise the single close below
    // would not bring the depth back to 0.
    scene.reset();
    scene.openSegment("/again");
    const Key fresh = scene.insertMarker({0, 0, 0});
    scene.closeSegment();
    scene.setSystemOptions("no errors");
    scene.deleteByKey(old); // a key from before the reset reaches nothing
    EXPECT_NE(scene.itemSegment(fresh), 0);
    scene.deleteSegment("/again");
    EXPECT_EQ(scene.openDepth(), 0);
    // Reset removes the fixture's tree and aliases, and expandAlias gives an empty string for
    // ?Model. The built-in picture segment is there again.
    EXPECT_EQ(scene.findSegment("/univers"), 0);
    EXPECT_NE(scene.findSegment("?Picture"), 0);
    EXPECT_EQ(scene.expandAlias("?Model"), "");
    EXPECT_EQ(scene.deviceInfo("pixels"), "800,600");
}

TEST_F(SceneTreeTest, startUpAndCloseEmptyThePicture)
{
    // Start-up: the picture points nowhere until a project binds it.
    scene.defineAlias("?Picture", "/null");
    // With reports off, the delete and create that follow may run without knowing whether the
    // segment exists.
    scene.setSystemOptions("no warnings, no errors, no info");
    scene.deleteSegment("?Picture");
    const Key picture = scene.createSegment("?Picture");
    // Defining an alias again replaces its target, so the new segment is made at /null and not
    // under the driver.
    EXPECT_EQ(scene.segmentPath(picture), "/null");
    EXPECT_TRUE(errors.empty());

    // Closing a project deletes the model and the picture and makes both anew.
    scene.setSystemOptions("errors");
    scene.openSegment("?Model/figures/fig1");
    scene.insertMarker({0, 0, 0});
    scene.closeSegment();
    scene.deleteSegment("?Model");
    scene.deleteSegment("?Picture");
    // Aliases outlive the segments they point to, which lets the model be made again at the same
    // path.
    const Key model = scene.createSegment("?Model");
    scene.createSegment("?Picture");
    EXPECT_TRUE(scene.childNames("?Model").empty());
    // The path is the same but the key is new, so a picture key kept from before must not be used
    // any longer.
    EXPECT_NE(scene.findSegment("?Picture"), picture);
    EXPECT_EQ(scene.segmentPath(model), "/univers/model/objects");
    EXPECT_TRUE(errors.empty());
    scene.setSystemOptions("no sparkle");
    EXPECT_EQ(errors.size(), 1u);

    scene.controlUpdate("?Picture", "redraw everything");
    EXPECT_EQ(errors.size(), 1u);
    // A valid update adds no error. The unknown word and the unknown alias add one each, so the
    // count goes from 1 to 3.
    scene.controlUpdate("?Picture", "sparkle everything");
    scene.controlUpdate("?Nowhere", "redraw everything"); // reported once
    EXPECT_EQ(errors.size(), 3u);
}
