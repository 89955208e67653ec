// SPDX-License-Identifier: GPL-3.0-or-later
#include "SolidFixtures.h"

#include "domain/geometry/GeoPoint3D.h"

#include <gtest/gtest.h>

#include <cmath>

using solid_test::allTags;
using solid_test::fill;
using solid_test::square;
using solid_test::tagsOf;
using Tags = std::vector<std::vector<std::int32_t>>;

namespace {

// Exercises a solid built of planar outlines whose vertices are tied across planes by equal
// nonzero tags. A test usually fills a solid with one row of tags per plane, calls one operation,
// then compares the whole tag table, so a stray change on another plane shows too. Plane indices,
// vertex indices and tag columns run in parallel, and 0 means untied. The later tests add, fetch,
// destroy and copy planes, checking that outlines, origins, axes and tags stay in step.
struct LinkCase {
    const char* name;
    Tags before;
    std::int32_t i, a, j, b;
    bool result;
    Tags after;
};

} // namespace

// The return value tells whether the request was acceptable, not whether a tie exists: planes 0
// and 2 of three answer true and stay untied, because only neighbours hold ties. In the chain
// case, linking planes 1 and 2 cuts between them: planes 0 and 1 still share 10, while plane 2 is
// left alone with its tag and loses it.
TEST(GeoSolid, LinkTiesCutsJoinsAndRefuses)
{
    // A new tag is the largest in the solid plus ten, so 30 gives 40. The two refusals over tags
    // protect one rule: a tag may stand only once in an outline. Joining vertex 0 of {0, 10, 0, 0}
    // to a partner tagged 10 would put 10 there twice.
    const LinkCase cases[] = {
        {"two untied vertices take the largest tag plus ten",
         {{10, 20, 30, 0}, {10, 20, 30, 0}}, 0, 3, 1, 3, true, {{10, 20, 30, 40}, {10, 20, 30, 40}}},
        {"the two ends of a tie cut it", {{10, 0, 0, 0}, {10, 0, 0, 0}}, 0, 0, 1, 0, true, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"cutting keeps the far side of a chain",
         {{10, 0, 0, 0}, {10, 0, 0, 0}, {10, 0, 0, 0}}, 1, 0, 2, 0, true,
         {{10, 0, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}}},
        {"an untied vertex joins its partner's tag", {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 0, 0, 0}}, 0, 2, 1, 0, true,
         {{0, 0, 10, 0}, {10, 0, 0, 0}, {10, 0, 0, 0}}},
        {"a tag twice in one outline is refused", {{0, 10, 0, 0}, {10, 0, 0, 0}}, 0, 0, 1, 0, false,
         {{0, 10, 0, 0}, {10, 0, 0, 0}}},
        {"a vertex's tag already on the other outline is refused",
         {{10, 0, 0, 0}, {10, 20, 0, 0}, {0, 20, 0, 0}}, 1, 0, 2, 1, false,
         {{10, 0, 0, 0}, {10, 20, 0, 0}, {0, 20, 0, 0}}},
        {"planes that are not neighbours keep no tie", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0, 1, 2, 1, true,
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"a plane outside the solid is refused", {{10, 0, 0, 0}, {10, 0, 0, 0}}, 0, 0, 5, 0, false,
         {{10, 0, 0, 0}, {10, 0, 0, 0}}},
        {"a vertex outside the outline is refused", {{10, 0, 0, 0}, {10, 0, 0, 0}}, 0, 9, 1, 0, false,
         {{10, 0, 0, 0}, {10, 0, 0, 0}}},
    };
    for (const LinkCase& c : cases) {
        GeoSolid solid;
        fill(solid, c.before);
        EXPECT_EQ(c.result, solid.link(c.i, c.a, c.j, c.b)) << c.name;
        // Compared after refusals as well, since a refused link must leave the tags untouched.
        EXPECT_EQ(c.after, allTags(solid)) << c.name;
    }
}

TEST(GeoSolid, LinkJoinsTwoChainsOfDifferentTags)
{
    // Planes 0 and 1 are tied by 10, planes 2 and 3 by 20: linking vertex 0
    // of plane 1 with vertex 1 of plane 2 joins both chains under 30.
    GeoSolid solid;
    fill(solid, {{10, 0, 0, 0}, {10, 0, 0, 0}, {0, 20, 0, 0}, {0, 20, 0, 0}});
    // Neither old tag survives: the joined chain gets a fresh one, the largest tag 20 plus ten,
    // and it must reach planes 0 and 3, which the call does not name.
    EXPECT_TRUE(solid.link(1, 0, 2, 1));
    EXPECT_EQ((Tags{{30, 0, 0, 0}, {30, 0, 0, 0}, {0, 30, 0, 0}, {0, 30, 0, 0}}), allTags(solid));
}

TEST(GeoSolid, LinkRefusesAnOutlineOfAnotherSolid)
{
    GeoSolid solid;
    fill(solid, {{0, 0, 0, 0}, {0, 0, 0, 0}});
    auto foreign = square(5.0);
    // This overload takes outlines by pointer, so it has to find each one among the solid's own
    // planes; vertex 0 is valid in both, which leaves ownership as the only ground for refusal.
    EXPECT_FALSE(solid.link(solid.get2Dpolygons()[0], 0, foreign.get(), 0));
    EXPECT_EQ((Tags{{0, 0, 0, 0}, {0, 0, 0, 0}}), allTags(solid));
}

TEST(GeoSolid, CleanDropsOrphansAndRenumbersInOrderOfFirstUse)
{
    // A tag needs a partner on another plane to survive. Numbers are then given in tens by first
    // appearance, plane by plane: 7 is met before 3, so 7 becomes 10 and 3 becomes 20. The last
    // case swaps 20 and 10; renumbering in place, one tag after the other, would merge the two
    // chains once 20 had turned into 10.
    struct {
        const char* name;
        Tags before, after;
    } const cases[] = {
        {"two chains", {{7, 0, 0, 0}, {7, 3, 0, 0}, {3, 0, 0, 0}}, {{10, 0, 0, 0}, {10, 20, 0, 0}, {20, 0, 0, 0}}},
        {"a tag twice in one outline stays on the first vertex", {{7, 7, 0, 0}, {7, 0, 0, 0}},
         {{10, 0, 0, 0}, {10, 0, 0, 0}}},
        {"an orphan goes", {{5, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"new numbers never meet old ones", {{20, 10, 0, 0}, {20, 10, 0, 0}}, {{10, 20, 0, 0}, {10, 20, 0, 0}}},
    };
    for (const auto& c : cases) {
        GeoSolid solid;
        fill(solid, c.before);
        solid.clean();
        EXPECT_EQ(c.after, allTags(solid)) << c.name;
    }
}

TEST(GeoSolid, EmptySolidHasTheDefaultBox)
{
    GeoSolid solid;
    // The box counts in hundredths with y upwards, so top is greater than bottom; 1000 stands for
    // 10 units.
    const tagRECT box = solid.getBox();
    EXPECT_EQ(-1000, box.left);
    EXPECT_EQ(1000, box.top);
    EXPECT_EQ(1000, box.right);
    EXPECT_EQ(-1000, box.bottom);
    fill(solid, {{}});
    const tagRECT filled = solid.getBox();
    // A square of side 20 about its centroid, in hundredths.
    EXPECT_EQ(-1000, filled.left);
    EXPECT_EQ(1000, filled.right);
    solid.clear();
    EXPECT_EQ(0, solid.planeCount());
    EXPECT_EQ(-1000, solid.getBox().left);
}

// Planes share one pair of axes so that their two-dimensional outlines can be compared directly.
// Only the axes are carried over; the origin still follows the new plane's own height.
TEST(GeoSolid, AddKeepsTheAxesOfTheLastPlane)
{
    // The same square again, once in the reverse order of its points: its own
    // basis comes out turned, and the solid stores the first plane's axes.
    GeoSolid solid;
    ASSERT_TRUE(solid.add3Dpolygon(square(0.0).get(), {}));
    for (const bool reversed : {false, true}) {
        auto next = square(10.0, 10.0, reversed);
        ASSERT_TRUE(solid.add3Dpolygon(next.get(), {}));
        const std::int32_t last = solid.planeCount() - 1;
        EXPECT_LT(solid.vectorA(0)->distance(*solid.vectorA(last)), 1e-9) << reversed;
        EXPECT_LT(solid.vectorB(0)->distance(*solid.vectorB(last)), 1e-9) << reversed;
        EXPECT_NEAR(10.0, solid.origin(last)->getZ(), 1e-9);
    }
}

TEST(GeoSolid, AddSwapsExchangedAxesBack)
{
    // A slightly tilted plane whose outline runs clockwise seen from above
    // gets the first plane's axes exchanged as its own basis; the solid
    // stores them exchanged back.
    GeoSolid solid;
    ASSERT_TRUE(solid.add3Dpolygon(square(0.0).get(), {}));
    const GeoPoint3D a0 = *solid.vectorA(0);
    const GeoPoint3D b0 = *solid.vectorB(0);
    auto tilted = std::make_unique<GeoPolygon>();
    // The height changes with x alone, from 4.9 to 5.1, so the y direction lies in both planes and
    // only the other axis has to tilt.
    for (const auto& [x, y] : {std::pair{-10.0, 10.0}, {10.0, 10.0}, {10.0, -10.0}, {-10.0, -10.0}})
        tilted->addForcedControlPoint(x, y, 5.0 + 0.01 * x);
    GeoPoint3D ownA, ownB;
    ASSERT_TRUE(tilted->create2Dbasis(nullptr, &ownA, &ownB));
    // Without this precondition the test could pass on a basis that needed no exchange.
    ASSERT_LT(ownA.distance(b0), 1e-9) << "the outline's own first axis is the second of plane 0";
    ASSERT_TRUE(solid.add3Dpolygon(tilted.get(), {}));
    // The slope of 0.01 turns this axis by about 0.01, hence the wide tolerance; the other axis is
    // not tilted and must match closely.
    EXPECT_LT(solid.vectorA(1)->distance(a0), 0.02);
    EXPECT_LT(solid.vectorB(1)->distance(b0), 1e-9);
}

TEST(GeoSolid, AddRefusesTooFewPointsAndTagsOnlyWhatIsGiven)
{
    GeoSolid solid;
    auto two = std::make_unique<GeoPolygon>();
    two->addForcedControlPoint(0, 0, 0);
    two->addForcedControlPoint(1, 0, 0);
    EXPECT_FALSE(solid.add3Dpolygon(two.get(), {10, 10}));
    EXPECT_FALSE(solid.add3Dpolygon(nullptr, {}));
    EXPECT_EQ(0, solid.planeCount());

    // Missing tags are filled with 0 and surplus ones dropped, so the row has one tag per vertex.
    // Adding does not clean: 10 and 20 have no partner here and still stay.
    ASSERT_TRUE(solid.add3Dpolygon(square(0.0).get(), {10, 20}));
    EXPECT_EQ((std::vector<std::int32_t>{10, 20, 0, 0}), tagsOf(solid, 0));
    ASSERT_TRUE(solid.add3Dpolygon(square(1.0).get(), {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4}), tagsOf(solid, 1));
}

TEST(GeoSolid, ThreeDimensionalOutlinesComeBack)
{
    GeoSolid solid;
    auto original = square(250.0, 10.0, false, "bench 250");
    ASSERT_TRUE(solid.add3Dpolygon(original.get(), {10, 0, 30, 0}));
    // The 99 shows that the call replaces the caller's tags instead of appending to them.
    std::vector<std::int32_t> tags{99};
    // The caller owns the outline returned.
    std::unique_ptr<GeoPolygon> back(solid.get3Dpolygons(0, tags));
    ASSERT_NE(nullptr, back);
    EXPECT_FALSE(back->isClosed());
    EXPECT_STREQ("bench 250", back->getName());
    ASSERT_EQ(4, back->getControlPointsCount());
    EXPECT_EQ(4u, tags.size());
    // Every corner of the square comes back, in the order the plane keeps.
    for (long i = 0; i < 4; ++i) {
        double x = 0, y = 0, z = 0;
        back->getControlPoint(i, &x, &y, &z);
        EXPECT_NEAR(250.0, z, 1e-9);
        EXPECT_NEAR(10.0, std::fabs(x), 1e-9);
        EXPECT_NEAR(10.0, std::fabs(y), 1e-9);
    }
    // With one plane, index 1 is just past the end: the answer is null and the tags are emptied,
    // so no stale row remains.
    EXPECT_EQ(nullptr, solid.get3Dpolygons(1, tags));
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(nullptr, solid.get3Dpolygons(-1, tags));
}

TEST(GeoSolid, DestroyingAnOutlineTakesItsPlane)
{
    GeoSolid solid;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(solid.add3Dpolygon(square(100.0 * i, 10.0 + i).get(), {}));
    const GeoPoint3D origin2 = *solid.origin(2);
    const GeoPoint3D a2 = *solid.vectorA(2);
    // The solid notices the deletion and drops the plane's origin and axes along with the outline.
    // Plane 2 moves down to index 1, so indices held from before no longer fit.
    delete solid.get2Dpolygons()[1];
    ASSERT_EQ(2, solid.planeCount());
    EXPECT_NEAR(0.0, solid.origin(0)->getZ(), 1e-9);
    EXPECT_LT(origin2.distance(*solid.origin(1)), 1e-12);
    EXPECT_LT(a2.distance(*solid.vectorA(1)), 1e-12);
    // The box follows: plane 2's square is the larger one.
    EXPECT_EQ(1200, solid.getBox().right);
}

TEST(GeoSolid, CopiesAreDeep)
{
    GeoSolid solid;
    fill(solid, {{10, 0, 0, 0}, {10, 0, 0, 0}});
    solid.setName("ore");
    GeoSolid copy(solid);
    GeoSolid assigned;
    assigned = solid;
    for (GeoSolid* other : {&copy, &assigned}) {
        ASSERT_EQ(2, other->planeCount());
        EXPECT_NE(solid.get2Dpolygons()[0], other->get2Dpolygons()[0]);
        // Linking in the copy adds tag 20 to its own two planes; shared outlines or tags would
        // show up in the original's table below.
        EXPECT_TRUE(other->link(0, 1, 1, 1));
        EXPECT_STREQ("ore", other->getName());
    }
    EXPECT_EQ((Tags{{10, 0, 0, 0}, {10, 0, 0, 0}}), allTags(solid));
    EXPECT_EQ((Tags{{10, 20, 0, 0}, {10, 20, 0, 0}}), allTags(copy));
}
