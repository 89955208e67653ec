// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelope.h"

#include "TestEnvelopes.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/solids/GeoPolyFacesEnvelope.h"
#include "domain/geometry/GeoPoint3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

using List = std::vector<double>;
// Marks an unbounded end in the lists below; results are compared exactly, so an operation must
// return this very value.
constexpr double inf = GeoEnvelope::kInfinity;

// A list is a flat run of ascending begin and end pairs, so {0, 1, 4, 5} means two intervals. The
// negate cases leave b empty because setnegate takes one list.
struct AlgebraCase {
    const char* name;
    char op;  // n negate, i intersect, u union, d difference
    List a;
    List b;
    List expected;
};

TEST(GeoEnvelopeTest, IntervalAlgebraCombinesCrossingLists)
{
    // Touching intervals keep their shared limit: {0, 1} and {1, 2} intersect to the zero-length
    // {1, 1} and unite to {0, 1, 1, 2}, not {0, 2}. A first value of -2e51 already counts as
    // unbounded, so negation drops both the first and the last value, and {-2e51, 1, 2, 3} gives
    // {1, 2} although 3 is finite.
    const AlgebraCase cases[] = {
        {"negate empty is the whole line", 'n', {}, {}, {-inf, inf}},
        {"negate whole line is empty", 'n', {-inf, inf}, {}, {}},
        {"negate bounded adds both infinities", 'n', {2, 5}, {}, {-inf, 2, 5, inf}},
        {"negate unbounded drops both infinities", 'n', {-inf, 2, 5, inf}, {}, {2, 5}},
        {"negate decides by the first value", 'n', {-2e51, 1, 2, 3}, {}, {1, 2}},
        {"intersect overlapping", 'i', {0, 4}, {1, 2, 3, 5}, {1, 2, 3, 4}},
        {"intersect touching gives zero length", 'i', {0, 1}, {1, 2}, {1, 1}},
        {"intersect with empty", 'i', {0, 4}, {}, {}},
        {"intersect with odd count", 'i', {0, 4}, {1, 2, 3}, {}},
        {"intersect with whole line", 'i', {1, 2, 5, 7}, {-inf, inf}, {1, 2, 5, 7}},
        {"intersect disjoint", 'i', {0, 1, 5, 6}, {2, 3}, {}},
        {"intersect skips earlier intervals", 'i', {5, 6, 8, 9}, {0, 1, 2, 3, 5.5, 8.5}, {5.5, 6, 8, 8.5}},
        {"union overlapping merges", 'u', {0, 2}, {1, 3}, {0, 3}},
        {"union touching stays two", 'u', {0, 1}, {1, 2}, {0, 1, 1, 2}},
        {"union with empty", 'u', {0, 1, 4, 5}, {}, {0, 1, 4, 5}},
        {"union disjoint in order", 'u', {4, 5}, {0, 1}, {0, 1, 4, 5}},
        {"difference with empty", 'd', {0, 1, 4, 5}, {}, {0, 1, 4, 5}},
        {"difference cuts a hole", 'd', {0, 10}, {3, 4}, {0, 3, 4, 10}},
        {"difference removes everything", 'd', {2, 3}, {0, 10}, {}},
    };
    for (const AlgebraCase& c : cases) {
        List result;
        // The letter d runs through default, so a mistyped letter in a new case would be tested as
        // a difference.
        switch (c.op) {
        case 'n': result = GeoEnvelope::setnegate(c.a); break;
        case 'i': result = GeoEnvelope::setintersect(c.a, c.b); break;
        case 'u': result = GeoEnvelope::setunion(c.a, c.b); break;
        default: result = GeoEnvelope::setdifference(c.a, c.b); break;
        }
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(GeoEnvelopeTest, NegatingTwiceGivesTheListBack)
{
    // Bounded and unbounded lists take opposite paths: {2, 5} gains both infinities and then loses
    // them, while {-inf, 0, 1, inf} loses them first. An unbounded list must begin and end with
    // exactly inf to come back equal.
    for (const List& a : {List{}, List{2, 5}, List{-inf, 0, 1, inf}, List{0, 1, 3, 4}})
        EXPECT_EQ(GeoEnvelope::setnegate(GeoEnvelope::setnegate(a)), a);
}

TEST(GeoEnvelopeTest, PointContainmentUsesBoxAndCrossingsInclusively)
{
    TestListEnvelope u({0, 1, 2, 3});  // a U along X
    // 1.5 lies between the outer limits 0 and 3 but in the gap from 1 to 2, so the crossings have
    // to decide it. The four limits themselves count as inside.
    struct Case {
        double x;
        bool inside;
    } cases[] = {{1.5, false}, {0.5, true}, {2.5, true}, {0, true}, {1, true}, {2, true}, {3, true}, {3.01, false}, {-0.01, false}};
    for (const Case& c : cases)
        EXPECT_EQ(u.isInside(c.x, 0.0, 0.0), c.inside) << c.x;

    TestBoxEnvelope box(0, 10, 0, 10, 0, 10);
    EXPECT_TRUE(box.isInside(10.0, 10.0, 10.0));  // on the box limits
    EXPECT_FALSE(box.isInside(5.0, 10.5, 5.0));
    EXPECT_TRUE(box.isInside(GeoPoint3D(0, 0, 0)));

    GeoEnvelope plain;  // no box: contains nothing
    EXPECT_FALSE(plain.isInside(0.0, 0.0, 0.0));
    EXPECT_TRUE(plain.crossByYZ(0.0, 0.0).empty());
}

TEST(GeoEnvelopeTest, BlockIsOnSideWhenCornersDisagree)
{
    TestBoxEnvelope box(0, 10, 0, 10, 0, 10);
    // Full edge lengths, so a block reaches 1 to each side of its centre: centre 10 spans 9 to 11,
    // centre 11 spans 10 to 12.
    double sides[3] = {2, 2, 2};
    EXPECT_FALSE(box.blockIsOnSideOf(5, 5, 5, sides));    // wholly inside
    EXPECT_FALSE(box.blockIsOnSideOf(20, 5, 5, sides));   // wholly outside
    EXPECT_TRUE(box.blockIsOnSideOf(10, 5, 5, sides));    // straddles x = 10
    // Spans 8.5 to 10.5 in x and y and -1 to 1 in z, so a single corner, (8.5, 8.5, 1), is inside
    // the box.
    EXPECT_TRUE(box.blockIsOnSideOf(9.5, 9.5, 0, sides)); // a corner region
    // Touching the face from outside counts: corners on the face are inside.
    EXPECT_TRUE(box.blockIsOnSideOf(11, 5, 5, sides));
}

TEST(GeoEnvelopeTest, CreateInstanceBuildsTheStoredKind)
{
    GeoEnvelope prototype;
    struct Case {
        std::int32_t code;
        // Codes 0 and 999 both fall back to the plain base class instead of giving null.
        const std::type_info& kind;
    } cases[] = {{0, typeid(GeoEnvelope)},
                 {999, typeid(GeoEnvelope)},
                 {GEO_TYPE_FACES_ENVELOPE, typeid(GeoFacesEnvelope)},
                 // Built too, so that a deque holding one reads back whole.
                 {GEO_TYPE_POLY_FACES_ENVELOPE, typeid(GeoPolyFacesEnvelope)}};
    for (const Case& c : cases) {
        std::unique_ptr<GeoStream> made(prototype.createInstance(c.code));
        // Stops the test before a null result is dereferenced below.
        ASSERT_NE(dynamic_cast<GeoEnvelope*>(made.get()), nullptr) << c.code;
        // typeid on a reference to a polymorphic object gives its dynamic type, so a class derived
        // from the expected one would fail here, though the cast above accepts it.
        const GeoStream& object = *made;
        EXPECT_EQ(typeid(object), c.kind) << c.code;
    }
}

TEST(GeoEnvelopeTest, InvertXYMirrorsAcrossXEqualsYAndLeavesTheSourceAlone)
{
    TestBoxEnvelope box(1, 2, 10, 20, 100, 200);
    std::unique_ptr<GeoEnvelope> mirror(box.invertXY());
    ASSERT_NE(mirror, nullptr);
    auto* mirrored = dynamic_cast<TestBoxEnvelope*>(mirror.get());
    ASSERT_NE(mirrored, nullptr);
    // The x and y ranges trade places and z stays; three different ranges make a wrong swap show.
    const double expected[6] = {10, 20, 1, 2, 100, 200};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(mirrored->box()[c], expected[c]) << c;
    const double original[6] = {1, 2, 10, 20, 100, 200};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(box.box()[c], original[c]) << c;
    // The swap setting must be off on both objects afterwards, so neither goes on exchanging its
    // axes.
    EXPECT_FALSE(box.getSwapXY());
    EXPECT_FALSE(mirror->getSwapXY());
    EXPECT_NE(mirror->getId(), box.getId());
}

TEST(GeoEnvelopeTest, CopiesKeepDensityAndVolumeButNoCaches)
{
    TestBoxEnvelope box(0, 4, 0, 4, 0, 4);
    box.setRelativeDensity(3.1);
    box.setIsModified(true);
    GeoBlocksGrid grid;
    // The grid spans 0 to 6 on every axis and so holds the whole box; 4 x 4 x 4 unit blocks give
    // 64.
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 6, 6, 6);
    EXPECT_DOUBLE_EQ(box.getVolume(grid), 64.0);

    TestBoxEnvelope copy(box);
    EXPECT_DOUBLE_EQ(copy.getRelativeDensity(), 3.1);
    // Asked without a grid, the copy answers the volume its source had computed; an envelope with
    // none answers -1, as checked below.
    EXPECT_DOUBLE_EQ(copy.getVolume(), 64.0);
    EXPECT_TRUE(copy.getIsModified());
    EXPECT_DOUBLE_EQ(GeoEnvelope().getRelativeDensity(), 2.7);
    EXPECT_DOUBLE_EQ(GeoEnvelope().getVolume(), -1.0);
}

} // namespace
