// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "envelopes/EnvelopesSetSupport.h"
#include "envelopes/TestFacesEnvelopes.h"

#include <gtest/gtest.h>

#include <memory>

using envelopes_test::addBool;
using envelopes_test::addEnvelope;
using envelopes_test::ExposedSet;

namespace {

using Runs = std::vector<std::int32_t>;

// Cubic cells over the same extent at different sizes: size 1 gives counts of 40, 10 and 10, size
// 2 gives 20, 5 and 5. The casts drop fractions, so a size that does not divide 40 and 10 evenly
// would cover less.
GeoBlocksGrid grid(double size)
{
    GeoBlocksGrid g;
    g.setGridA(size, size, size, 0, 0, 0, 1, 1, 1, static_cast<std::int32_t>(40 / size),
               static_cast<std::int32_t>(10 / size), static_cast<std::int32_t>(10 / size));
    return g;
}

// ore x 0..10 and pit x 5..20 over y, z 0..10; zone = ore /\ pit.
struct OrePitZone {
    // The set becomes master before zone is built, because a boolean envelope constructed on its
    // own takes the master of that moment. The operands are added before the formula that names
    // them.
    OrePitZone()
    {
        GeoEnvelopesSet::getMaster(&set);
        ore = new TestBoxEnvelope(0, 10, 0, 10, 0, 10);
        pit = new TestBoxEnvelope(5, 20, 0, 10, 0, 10);
        addEnvelope(set, ore, "ore");
        addEnvelope(set, pit, "pit");
        zone = addBool(set, "zone", "ore /\\ pit");
    }
    ExposedSet set;
    TestBoxEnvelope* ore;
    TestBoxEnvelope* pit;
    GeoBoolEnvelope* zone;
};

// A box that answers its block-limit solid with a unit cube, and tells what
// it was given.
class LimitsBox : public TestBoxEnvelope {
public:
    using TestBoxEnvelope::TestBoxEnvelope;
    // Logs each call before deciding on the answer, so refused calls are recorded too. From the
    // runs it keeps the row at (5, 5), and {-1} stands for a null pointer, which lets a test tell
    // a call with cached runs from one without. The cube is new on each call and passes to the
    // caller.
    GeoFacesEnvelope* getBlockLimitsEnvelope(GeoBlocksGrid given, GeoL3d* runs) override
    {
        grids.push_back(given);
        runsGiven.push_back(runs ? runs->getX(5, 5) : Runs{-1});
        if (refuse)
            return nullptr;
        auto* cube = new GeoFacesEnvelope();
        addCube(*cube, 0, 0, 0);
        return cube;
    }
    std::vector<GeoBlocksGrid> grids;
    std::vector<Runs> runsGiven;
    // Set to true, it makes the envelope answer null, to drive the failure path of the set.
    bool refuse = false;
};

} // namespace

TEST(GeoEnvelopesSetOperationsTest, blockLimitFacesAreAddedUnderTheSourceName)
{
    ExposedSet set;
    auto* pit = new LimitsBox(0, 10, 0, 10, 0, 10);
    addEnvelope(set, pit, "pit");
    GeoBlocksGrid g = grid(1);
    struct Step {
        const char* name;
        bool added;
        const char* final;
    };
    // The name is both input and output. "PIT" finds pit without regard to case, and the new name
    // is built from the spelling given. "pit_faces" then collides with "PIT_faces" and gets the
    // suffix _1. An unknown source adds nothing and leaves the name as it was.
    const Step steps[] = {{"PIT", true, "PIT_faces"}, {"pit", true, "pit_faces_1"}, {"nothing", false, "nothing"}};
    for (const Step& s : steps) {
        std::string name = s.name;
        EXPECT_EQ(set.createRasterFacesEnvelope(&name, g), s.added) << s.name;
        EXPECT_EQ(name, s.final);
    }
    ASSERT_EQ(set.size(), 3);
    EXPECT_NE(dynamic_cast<GeoFacesEnvelope*>(set.getEnvelope("pit_faces")), nullptr);
    // The exact spelling is needed here: getEnvelopeType compares case, while getEnvelope in the
    // line above does not.
    EXPECT_EQ(set.getEnvelopeType("PIT_faces"), GEO_TYPE_FACES_ENVELOPE);
    // The envelope rasterises itself, on the grid given.
    ASSERT_EQ(pit->runsGiven.size(), 2u);
    // {-1} means null runs were passed, unlike getBlockLimitsEnvelope on the set, which hands over
    // the runs it caches.
    EXPECT_EQ(pit->runsGiven[0], Runs{-1});
    EXPECT_TRUE(pit->grids[0].equals(g));

    // With a null answer from the envelope the call must fail as a whole: no new entry and an
    // unchanged name.
    pit->refuse = true;
    std::string name = "pit";
    EXPECT_FALSE(set.createRasterFacesEnvelope(&name, g));
    EXPECT_EQ(name, "pit");
    EXPECT_EQ(set.size(), 3);
}

TEST(GeoEnvelopesSetOperationsTest, blocksAndSectionsAreAddedUnderTheSourceName)
{
    OrePitZone f;
    // Occupies the name that would be derived from ore, so the blocks have to become
    // "ore_blocks_1".
    addEnvelope(f.set, new TestBoxEnvelope(), "ore_blocks");
    GeoBlocksGrid g = grid(1);
    std::string name = "ore";
    ASSERT_TRUE(f.set.createBlocksEnvelope(&name, g));
    EXPECT_EQ(name, "ore_blocks_1");
    auto* blocks = dynamic_cast<GeoBlocksEnvelope*>(f.set.getEnvelope(name));
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(f.set.getEnvelopeType(name), GEO_TYPE_BLOCKS_ENVELOPE);
    EXPECT_TRUE(blocks->getGrid().equals(g));
    // The ore ends at x = 10, while the grid goes on to 40, so the miss at 11.5 comes from the
    // blocks and not from the edge of the grid.
    EXPECT_TRUE(blocks->isInside(9.5, 4.5, 4.5));
    EXPECT_FALSE(blocks->isInside(11.5, 4.5, 4.5));
    name = "nothing";
    EXPECT_FALSE(f.set.createBlocksEnvelope(&name, g));
    EXPECT_EQ(name, "nothing");

    // Sections of the pit every 5 along Z, rows 1 apart.
    name = "pit";
    // Starts at a value other than the expected 0, which proves that the call writes it.
    long count = 3;
    ASSERT_TRUE(f.set.createDigEnvelope(&name, 1, 5.0, 1.0, &count, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(name, "pit_polygons");
    EXPECT_EQ(count, 0);
    auto* sections = dynamic_cast<GeoDigEnvelope*>(f.set.getEnvelope(name));
    ASSERT_NE(sections, nullptr);
    // Z from 0 to 10 in steps of 5 gives 10 / 5 + 1 = 3 sections, both ends counted.
    EXPECT_EQ(sections->size(), 3);
    EXPECT_EQ(sections->crossByYZ(5, 5), (std::vector<double>{5, 20}));
    const std::int32_t size = f.set.size();
    name = "pit";
    // 7 is not an accepted direction. The refusal leaves the name and the size of the set alone,
    // as with an unknown source.
    EXPECT_FALSE(f.set.createDigEnvelope(&name, 7, 5.0, 1.0, &count, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(name, "pit");
    EXPECT_EQ(f.set.size(), size);
}

TEST(GeoEnvelopesSetOperationsTest, blockLimitFacesComeFromTheCachedRuns)
{
    ExposedSet set;
    auto* pit = new LimitsBox(0, 10, 0, 10, 0, 10);
    addEnvelope(set, pit, "pit");
    std::unique_ptr<GeoFacesEnvelope> first(set.getBlockLimitsEnvelope("pit", grid(1)));
    ASSERT_NE(first, nullptr);
    // Twelve faces are the unit cube of LimitsBox, two triangles for each of six sides, so the
    // result is the envelope's own answer.
    EXPECT_EQ(first->sizeFaces(), 12);
    // The query counter of the box shows whether geometry was asked for again. It stands still
    // over the second call because the runs come from the cache, yet the faces are built anew: the
    // pointers differ and runsGiven has two entries.
    const long queries = pit->queries;
    std::unique_ptr<GeoFacesEnvelope> second(set.getBlockLimitsEnvelope("pit", grid(1)));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(pit->queries, queries);
    // A run is a first cell, counted from 1, and the cell after the last. With cells of 1, x 0..10
    // fills cells 1 to 10, hence {1, 11}.
    EXPECT_EQ(pit->runsGiven, (std::vector<Runs>{Runs{1, 11}, Runs{1, 11}}));
    EXPECT_EQ(set.getBlockLimitsEnvelope("nothing", grid(1)), nullptr);
}

TEST(GeoEnvelopesSetOperationsTest, runsAreComputedOncePerGrid)
{
    OrePitZone f;
    GeoL3d runs(grid(1));
    ASSERT_TRUE(f.set.getL3d("ORE", &runs));
    EXPECT_EQ(runs.getX(5, 5), (Runs{1, 11}));
    // Baseline for the cache check: the same request under another casing of the name must add no
    // queries.
    const long first = f.ore->queries;
    EXPECT_GT(first, 0);

    GeoL3d again(grid(1));
    ASSERT_TRUE(f.set.getL3d("ore", &again));
    EXPECT_EQ(again.getX(5, 5), (Runs{1, 11}));
    EXPECT_EQ(f.ore->queries, first);
    // The set takes over the grid of the request as its own, and the cached runs belong to that
    // grid.
    EXPECT_TRUE(f.set.getGridModel().equals(grid(1)));

    // Another grid empties the whole cache: pit is computed again too.
    GeoL3d pitRuns(grid(1));
    ASSERT_TRUE(f.set.getL3d("pit", &pitRuns));
    const long pitQueries = f.pit->queries;
    GeoL3d coarse(grid(2));
    ASSERT_TRUE(f.set.getL3d("ore", &coarse));
    // Cells of 2 put x 0..10 in cells 1 to 5, so the run ends at 6. The row is (3, 3) because this
    // grid has just five rows each way.
    EXPECT_EQ(coarse.getX(3, 3), (Runs{1, 6}));
    EXPECT_TRUE(f.set.getGridModel().equals(grid(2)));
    // Going back to the first grid is another change of grid, so runs computed earlier for it are
    // not found again.
    GeoL3d pitAgain(grid(1));
    f.pit->invalidateCaches();  // the envelope's own cache would hide the set's
    ASSERT_TRUE(f.set.getL3d("pit", &pitAgain));
    EXPECT_GT(f.pit->queries, pitQueries);

    EXPECT_FALSE(f.set.getL3d("nothing", &runs));
    EXPECT_FALSE(f.set.getL3d("ore", nullptr));
}

TEST(GeoEnvelopesSetOperationsTest, anOperandsNewTimeStampMakesTheBooleanEnvelopeStale)
{
    OrePitZone f;
    GeoL3d runs(grid(1));
    ASSERT_TRUE(f.set.getL3d("zone", &runs));
    // The overlap x 5..10 fills cells 6 to 10, so the run is {6, 11}.
    EXPECT_EQ(runs.getX(5, 5), (Runs{6, 11}));
    const std::string key = f.set.getKeyByName("zone");
    f.set.repainted(key);
    EXPECT_FALSE(f.set.needRepaint(key));

    // pit is replaced by a new geometry under its record.
    f.pit->setBox(8, 20, 0, 10, 0, 10);
    const std::int64_t zoneStamp = f.set.record("zone").timeStamp;
    f.set.record("pit").timeStamp += 10;
    EXPECT_TRUE(f.set.needRepaint(key));
    GeoL3d fresh(grid(1));
    ASSERT_TRUE(f.set.getL3d("zone", &fresh));
    // The overlap is now x 8..10, cells 9 and 10. Cached runs would still give {6, 11}.
    EXPECT_EQ(fresh.getX(5, 5), (Runs{9, 11}));
    // Staleness is worked out from the operands: the stamp of zone itself is not rewritten.
    EXPECT_EQ(f.set.record("zone").timeStamp, zoneStamp);
    f.set.repainted(key);
    EXPECT_FALSE(f.set.needRepaint(key));
}

TEST(GeoEnvelopesSetOperationsTest, repaintsAreAskedForAfterChangesAndDisplaySwitches)
{
    OrePitZone f;
    const std::string ore = f.set.getKeyByName("ore");
    EXPECT_TRUE(f.set.needRepaint(ore));  // never repainted
    f.set.repainted(ore);
    EXPECT_FALSE(f.set.needRepaint(ore));
    f.set.record("ore").timeStamp += 1;
    EXPECT_TRUE(f.set.needRepaint(ore));
    f.set.repainted(ore);

    struct Step {
        int display;
        bool repaint;
    };
    // Switched on, or to another way of drawing: repaint; off or unchanged: not.
    const Step steps[] = {{1, true}, {1, false}, {0, false}, {3, true}, {3, false}};
    for (const Step& s : steps) {
        EXPECT_TRUE(f.set.setDisplay("ore", 10, 20, 30, s.display, 0, 0));
        EXPECT_EQ(f.set.needRepaint(ore), s.repaint) << s.display;
        f.set.repainted(ore);
    }
    // Keys that are not in the set.
    EXPECT_TRUE(f.set.needRepaint("no such key"));
    // Marking an unknown key must not create a paint record for it.
    f.set.repainted("no such key");
    EXPECT_TRUE(f.set.needRepaint("no such key"));

    // Runs on a new grid empty the whole cache, paint records too; on the
    // same grid they leave the paint record alone.
    GeoL3d runs(grid(1));
    ASSERT_TRUE(f.set.getL3d("ore", &runs));
    EXPECT_TRUE(f.set.needRepaint(ore));
    f.set.repainted(ore);
    ASSERT_TRUE(f.set.getL3d("ore", &runs));
    EXPECT_FALSE(f.set.needRepaint(ore));
}

TEST(GeoEnvelopesSetOperationsTest, isInsideKeepsItsPreviousHit)
{
    ExposedSet set;
    addEnvelope(set, new TestBoxEnvelope(0, 10, 0, 10, 0, 10), "first");
    addEnvelope(set, new TestBoxEnvelope(5, 20, 0, 10, 0, 10), "second");
    struct Probe {
        double x;
        const char* inside;
    };
    // In both: the first in set order, until a point only in the second;
    // then the second while the points stay in it; outside forgets.
    const Probe probes[] = {{7, "first"}, {15, "second"}, {7, "second"}, {30, ""}, {7, "first"}, {2, "first"}};
    for (const Probe& p : probes)
        EXPECT_EQ(set.isInside(p.x, 5, 5), p.inside) << p.x;

    // A removed envelope is no previous hit.
    EXPECT_EQ(set.isInside(15, 5, 5), "second");
    // "second" is the remembered hit at this moment. If remove left it in place, the next query at
    // x = 7, inside both boxes, would use an envelope no longer in the set.
    set.remove("second", false);
    EXPECT_EQ(set.isInside(7, 5, 5), "first");
}
