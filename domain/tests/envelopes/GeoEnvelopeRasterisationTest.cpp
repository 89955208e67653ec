// SPDX-License-Identifier: GPL-3.0-or-later
// Block runs, fractions and volumes of envelopes.
#include "domain/envelopes/GeoEnvelope.h"

#include "TestEnvelopes.h"
#include "TestMeshEnvelope.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/envelopes/GeoL3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double doubleOf(const GeoValue& value)
{
    double v = -12345;
    EXPECT_TRUE(value.isDouble());
    value.getValue(&v);
    return v;
}

// The one value of every record of the store; a record holding other than
// one double value fails the test.
std::vector<double> storedFractions(GeoGridValues& values)
{
    std::vector<double> fractions;
    std::int32_t key = 0;
    values.resetIterator();
    while (values.getNext(&key)) {
        std::vector<GeoValue> list;
        values.getValues(&list);
        EXPECT_EQ(list.size(), 1u);
        if (!list.empty())
            fractions.push_back(doubleOf(list[0]));
    }
    return fractions;
}

// Ten blocks along X of size 10 with centres 0 .. 90; one row, one level.
GeoBlocksGrid rowGrid()
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 10, 1, 1);
    return grid;
}

// Unit blocks with centres 0.5 .. n - 0.5 on every axis.
GeoBlocksGrid unitGrid(std::int32_t n)
{
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, n, n, n);
    return grid;
}

std::int64_t countBlocks(const GeoL3d& runs)
{
    const GeoBlocksGrid grid = runs.getGrid();
    std::int64_t count = 0;
    for (std::int32_t k = grid.getZMinGridIndex(); k <= grid.getZMaxGridIndex(); ++k)
        for (std::int32_t j = grid.getYMinGridIndex(); j <= grid.getYMaxGridIndex(); ++j)
            count += static_cast<std::int64_t>(runs.getAllX(j, k).size());
    return count;
}

TEST(GeoEnvelopeRasterisationTest, RunsTakeTheBlocksWhoseCentresAreInside)
{
    // The grid's outer X faces lie at -5 and 95.
    struct Case {
        const char* name;
        std::vector<double> crossings;
        std::vector<std::int32_t> runs;
        std::vector<double> exact;  // one pair per run, clipped to the grid
    } cases[] = {
        {"inside centres only", {23, 47}, {4, 5}, {23, 47}},
        {"entry and exit exactly on centres", {20, 50}, {3, 6}, {20, 50}},
        {"exit between face and centre leaves the block out", {20, 37}, {3, 4}, {20, 37}},
        {"begins before the grid", {-100, 35}, {1, 4}, {-5, 35}},
        {"goes on past the grid", {55, 200}, {7, 10}, {55, 95}},
        {"wholly left of the first centre", {-50, -5}, {}, {}},
        {"starts right of the last centre", {95, 120}, {}, {}},
        {"from before the grid to the first centre", {-5, 3}, {1, 1}, {-5, 3}},
        {"no centre inside keeps an empty run", {21, 29}, {4, 3}, {21, 29}},
        {"two intervals", {0, 10, 30, 40}, {1, 2, 4, 5}, {0, 10, 30, 40}},
        {"odd count is no crossing", {10, 20, 30}, {}, {}},
        {"whole line", {-1e61, 1e61}, {1, 10}, {-5, 95}},
        {"crossings starting outside the grid", {-100, -50, 23, 47}, {4, 5}, {23, 47}},
        {"intervals touching on a centre", {0, 10, 10, 20}, {1, 2, 3, 3}, {0, 10, 10, 20}},
        {"empty interval on a centre", {20, 20}, {}, {}},
        {"empty interval between two", {0, 10, 20, 20, 30, 40}, {1, 2, 4, 5}, {0, 10, 30, 40}},
    };
    for (const auto& c : cases) {
        TestListEnvelope envelope(c.crossings);
        GeoL3d runs(rowGrid());
        ASSERT_TRUE(envelope.computeL3d(&runs)) << c.name;
        EXPECT_EQ(runs.getX(1, 1), c.runs) << c.name;
        if (!c.runs.empty()) {
            EXPECT_EQ(runs.getExactX(1, 1), c.exact) << c.name;
        }
    }
    TestListEnvelope empty({21, 29});
    GeoL3d runs(rowGrid());
    empty.computeL3d(&runs);
    EXPECT_TRUE(runs.getAllX(1, 1).empty());
}

// Each run goes into the stored form beside the pair of crossings that made
// it, and a block is listed once however its intervals touch.
TEST(GeoEnvelopeRasterisationTest, StoredRunsKeepTheirOwnCrossings)
{
    TestListEnvelope envelope({-100, -50, 0, 10, 10, 20, 20, 20, 47, 62});
    GeoL3d runs(rowGrid());
    ASSERT_TRUE(envelope.computeL3d(&runs));
    GeoL3d back;
    back.setStream(runs.getStream());
    EXPECT_EQ(back.getX(1, 1), (std::vector<std::int32_t>{1, 2, 3, 3, 6, 7}));
    EXPECT_EQ(back.getExactX(1, 1), (std::vector<double>{0, 10, 10, 20, 47, 62}));
    EXPECT_EQ(back.getAllX(1, 1), (std::vector<std::int32_t>{1, 2, 3, 6, 7}));
    // The empty interval on the centre of block 3 adds nothing to the volume.
    EXPECT_NEAR(envelope.getVolume(rowGrid()), (10 + 10 + 15) * 100, 1e-6);
}

TEST(GeoEnvelopeRasterisationTest, BoxAlignedWithTheGridIsExact)
{
    TestBoxEnvelope box(2, 6, 3, 7, 1, 4);
    const GeoBlocksGrid grid = unitGrid(10);
    GeoL3d runs(grid);
    ASSERT_TRUE(box.getL3d(&runs));
    EXPECT_EQ(countBlocks(runs), 4 * 4 * 3);
    EXPECT_EQ(runs.getX(4, 2), (std::vector<std::int32_t>{3, 6}));
    EXPECT_TRUE(runs.getX(3, 2).empty());
    EXPECT_DOUBLE_EQ(box.getVolume(grid), 48.0);
}

TEST(GeoEnvelopeRasterisationTest, BoxOffsetByHalfABlockGivesHalfFractions)
{
    TestBoxEnvelope box(2.5, 6.5, 3, 7, 1, 4);
    const GeoBlocksGrid grid = unitGrid(10);
    GeoL3d runs(grid);
    ASSERT_TRUE(box.getL3d(&runs));
    EXPECT_EQ(runs.getX(4, 2), (std::vector<std::int32_t>{3, 7}));  // end centres lie on the faces

    GeoBlocksGrid storeGrid = grid;
    GeoGridValues values(storeGrid);
    ASSERT_TRUE(box.computeL3dFraction(&runs, &values, 20));
    EXPECT_EQ(runs.getX(4, 2), (std::vector<std::int32_t>{4, 6}));  // the cut blocks left the runs
    const std::vector<double> fractions = storedFractions(values);
    for (double fraction : fractions)
        EXPECT_NEAR(fraction, 50.0, 1e-9);
    EXPECT_EQ(fractions.size(), 2u * 4u * 3u);
    for (std::int32_t x : runs.getAllX(4, 2))
        EXPECT_FALSE(values.getBlock(x, 4, 2)) << x;
    EXPECT_NEAR(box.getVolume(grid), 48.0, 1e-9);
}

// Blocks that the surface cuts between the block centres, or through a
// block whose eight corners all lie inside, get their fractions too.
TEST(GeoEnvelopeRasterisationTest, EveryBlockTheSurfacePassesGetsItsFraction)
{
    const double box[6] = {0, 10, 0, 10, 0, 10};
    const auto slab = [](double y, double z) {
        return y >= 0 && y <= 10 && z >= 0.6 && z <= 0.9 ? std::vector<double>{0, 10} : std::vector<double>{};
    };
    // A cube with a slot along Y through x 4.2..4.8, z 4.4..4.6: inside block
    // (5, j, 5) whose corners are all inside.
    const auto slotted = [](double y, double z) {
        if (y < 0 || y > 10 || z < 0 || z > 10)
            return std::vector<double>{};
        if (z > 4.4 && z < 4.6)
            return std::vector<double>{0, 4.2, 4.8, 10};
        return std::vector<double>{0, 10};
    };
    struct Case {
        const char* name;
        TestFunctionEnvelope::Crossings crossings;
        double volume;
        std::size_t cut;
        double fraction;  // of every cut block
    } cases[] = {
        {"slab 0.3 blocks thick between two levels of centres", slab, 30, 100, 30},
        {"slot through blocks whose corners are inside", slotted, 1000 - 0.6 * 0.2 * 10, 10, 88},
    };
    for (const Case& c : cases) {
        TestFunctionEnvelope envelope(box, c.crossings);
        const GeoBlocksGrid grid = unitGrid(10);
        GeoL3d runs(grid);
        GeoGridValues values(grid);
        ASSERT_TRUE(envelope.computeL3dFraction(&runs, &values, 20)) << c.name;
        const std::vector<double> fractions = storedFractions(values);
        EXPECT_EQ(fractions.size(), c.cut) << c.name;
        for (double fraction : fractions)
            EXPECT_NEAR(fraction, c.fraction, 1e-4) << c.name;
        EXPECT_NEAR(envelope.getVolume(grid), c.volume, 1e-3) << c.name;
    }
}

TEST(GeoEnvelopeRasterisationTest, SphereVolumeWithinDiscretisationError)
{
    const double r = 6.3;
    TestSphereEnvelope sphere(8.1, 7.9, 8.2, r);
    const GeoBlocksGrid grid = unitGrid(16);
    const double exact = 4.0 / 3.0 * M_PI * r * r * r;
    EXPECT_NEAR(sphere.getVolume(grid), exact, exact * 2e-3);

    GeoL3d runs(grid);
    GeoBlocksGrid storeGrid = grid;
    GeoGridValues values(storeGrid);
    ASSERT_TRUE(sphere.computeL3dFraction(&runs, &values, 8));
    const std::vector<double> fractions = storedFractions(values);
    for (double fraction : fractions) {
        EXPECT_GT(fraction, 0.0);
        EXPECT_LE(fraction, 100.0);
    }
    EXPECT_GT(fractions.size(), 100u);
    for (std::int32_t k = 1; k <= 16; ++k)
        for (std::int32_t j = 1; j <= 16; ++j)
            for (std::int32_t x : runs.getAllX(j, k))
                EXPECT_FALSE(values.getBlock(x, j, k));
}

// The fraction of a cube of side s centred at c inside the sphere: exact for
// cubes wholly inside or outside, else integrated from the exact chords.
double sphereFraction(const double (&centre)[3], double r, const double (&c)[3], double s)
{
    double nearest = 0, farthest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double d = std::fabs(c[axis] - centre[axis]);
        nearest += std::pow(std::max(0.0, d - s / 2), 2);
        farthest += std::pow(d + s / 2, 2);
    }
    if (nearest >= r * r)
        return 0;
    if (farthest <= r * r)
        return 100;
    const int steps = 200;
    double inside = 0;
    for (int a = 0; a < steps; ++a)
        for (int b = 0; b < steps; ++b) {
            const double y = c[1] - s / 2 + (a + 0.5) * s / steps - centre[1];
            const double z = c[2] - s / 2 + (b + 0.5) * s / steps - centre[2];
            const double h2 = r * r - y * y - z * z;
            if (h2 <= 0)
                continue;
            const double h = std::sqrt(h2);
            inside += std::max(0.0, std::min(centre[0] + h, c[0] + s / 2) - std::max(centre[0] - h, c[0] - s / 2));
        }
    return inside / (static_cast<double>(steps) * steps * s) * 100;
}

// A finely meshed sphere: each block the surface cuts gets about its exact
// fraction, blocks wholly inside are in the runs, and the volume is the
// mesh's own.
TEST(GeoEnvelopeRasterisationTest, MeshedSphereFractionsMatchExactClipping)
{
    const double centre[3] = {12.3, 11.7, 12.1};
    const double r = 9.6;
    TestMeshEnvelope sphere = makeStarShapedMesh(centre[0], centre[1], centre[2], 240, 120,
                                                  [r](double, double, int) { return r; });
    GeoBlocksGrid grid;
    grid.setGridA(2, 2, 2, 1, 1, 1, 1, 1, 1, 13, 13, 13);
    const double formula = 4.0 / 3.0 * M_PI * r * r * r;
    const double volume = sphere.computeVolume(grid);
    EXPECT_NEAR(volume, sphere.exactVolume(), sphere.exactVolume() * 2e-4);
    EXPECT_NEAR(volume, formula, formula * 2e-3);

    // The fractions the volume was summed from.
    GeoL3d runs(grid);
    GeoGridValues values(grid);
    ASSERT_TRUE(sphere.getL3dFraction(&runs, &values, GeoEnvelope::kVolumeDiscretization));
    std::size_t cut = 0;
    double worst = 0;
    double sum = 0;
    for (std::int32_t k = 1; k <= 13; ++k)
        for (std::int32_t j = 1; j <= 13; ++j) {
            const std::vector<std::int32_t> whole = runs.getAllX(j, k);
            for (std::int32_t i = 1; i <= 13; ++i) {
                double c[3];
                grid.getBlockCenter(i, j, k, &c[0], &c[1], &c[2]);
                const double exact = sphereFraction(centre, r, c, 2);
                const bool inRuns = std::find(whole.begin(), whole.end(), i) != whole.end();
                double stored = inRuns ? 100 : 0;
                if (values.getBlock(i, j, k)) {
                    ASSERT_FALSE(inRuns) << i << " " << j << " " << k;
                    std::vector<GeoValue> list;
                    values.getValues(&list);
                    stored = doubleOf(list.at(0));
                    ++cut;
                    sum += std::fabs(stored - exact);
                }
                // A block that holds a visible part of the surface is cut.
                if (exact > 0.5 && exact < 99.5) {
                    EXPECT_TRUE(values.getBlock(i, j, k)) << i << " " << j << " " << k << " exact " << exact;
                }
                worst = std::max(worst, std::fabs(stored - exact));
            }
        }
    EXPECT_GT(cut, 300u);
    EXPECT_LT(worst, 0.5);
    EXPECT_LT(sum / static_cast<double>(cut), 0.1);
}

TEST(GeoEnvelopeRasterisationTest, GridsThatDoNotStartAtBlockOne)
{
    // Blocks 5..14 on every axis, centres 4.5 .. 13.5.
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 5, 5, 5, 14, 14, 14);
    TestBoxEnvelope box(6, 10, 7, 9, 0, 5.5);
    GeoL3d runs(grid);
    ASSERT_TRUE(box.getL3d(&runs));
    EXPECT_EQ(runs.getX(8, 5), (std::vector<std::int32_t>{7, 10}));
    EXPECT_EQ(runs.getX(9, 6), (std::vector<std::int32_t>{7, 10}));  // centre 5.5 lies on the top face
    EXPECT_TRUE(runs.getX(8, 7).empty());
    EXPECT_TRUE(runs.getX(4, 5).empty());  // outside the grid
    EXPECT_EQ(countBlocks(runs), 4 * 2 * 2);
    // Inside the grid the box holds 4 x 2 x 1.5 (z from the grid's lowest face 4.0 to 5.5).
    EXPECT_NEAR(box.getVolume(grid), 4 * 2 * 1.5, 1e-9);
}

TEST(GeoEnvelopeRasterisationTest, NoDiscretisationCountsEveryCutBlockWhole)
{
    TestBoxEnvelope box(2.5, 6.5, 3, 7, 1, 4);
    GeoBlocksGrid grid = unitGrid(10);
    GeoL3d runs(grid);
    GeoGridValues values(grid);
    ASSERT_TRUE(box.computeL3dFraction(&runs, &values, 0));
    const std::vector<double> fractions = storedFractions(values);
    for (double fraction : fractions)
        EXPECT_EQ(fraction, 100.0);
    // The half blocks at both X ends; blocks that only touch a face from
    // outside hold nothing of the box and are not cut.
    EXPECT_EQ(fractions.size(), 2u * 4u * 3u);
    EXPECT_EQ(countBlocks(runs), 3 * 4 * 3);
}

TEST(GeoEnvelopeRasterisationTest, CachesAreKeyedByGridAndDiscretisation)
{
    TestBoxEnvelope box(2.5, 6.5, 3, 7, 1, 4);
    GeoBlocksGrid fine = unitGrid(10);
    GeoBlocksGrid coarse;
    coarse.setGridA(2, 2, 2, 1, 1, 1, 1, 1, 1, 5, 5, 5);

    GeoL3d runs(fine);
    ASSERT_TRUE(box.getL3d(&runs));
    const long queries = box.queries;
    GeoL3d again(fine);
    ASSERT_TRUE(box.getL3d(&again));
    EXPECT_EQ(box.queries, queries);  // answered from the cache
    EXPECT_EQ(again.getX(4, 2), runs.getX(4, 2));

    GeoL3d other(coarse);
    ASSERT_TRUE(box.getL3d(&other));
    EXPECT_GT(box.queries, queries);  // another grid is computed
    EXPECT_EQ(other.getGrid().getXBlockSize(), 2.0);

    GeoGridValues values(fine);
    ASSERT_TRUE(box.getL3dFraction(&runs, &values, 0));
    GeoGridValues refined(fine);
    ASSERT_TRUE(box.getL3dFraction(&runs, &refined, 20));
    std::int32_t key = 0;
    refined.resetIterator();
    ASSERT_TRUE(refined.getNext(&key));
    std::vector<GeoValue> list;
    refined.getValues(&list);
    EXPECT_NEAR(doubleOf(list.at(0)), 50.0, 1e-9);  // not the cached n = 0 answer

    EXPECT_NEAR(box.getVolume(fine), 48.0, 1e-9);
    EXPECT_NEAR(box.getVolume(coarse), 48.0, 1e-9);
}

TEST(GeoEnvelopeRasterisationTest, GeometryChangeInvalidatesCaches)
{
    TestBoxEnvelope box(2, 6, 3, 7, 1, 4);
    const GeoBlocksGrid grid = unitGrid(10);
    GeoL3d runs(grid);
    ASSERT_TRUE(box.getL3d(&runs));
    EXPECT_DOUBLE_EQ(box.getVolume(grid), 48.0);

    box.setBox(0, 1, 0, 1, 0, 1);
    EXPECT_DOUBLE_EQ(box.getVolume(), -1.0);
    ASSERT_TRUE(box.getL3d(&runs));
    EXPECT_EQ(countBlocks(runs), 1);
    EXPECT_DOUBLE_EQ(box.getVolume(grid), 1.0);

    // Reading another geometry into the envelope drops the caches too.
    TestBoxEnvelope other(0, 2, 0, 2, 0, 2);
    box.setStream(other.getStream());
    EXPECT_DOUBLE_EQ(box.getVolume(), -1.0);
    ASSERT_TRUE(box.getL3d(&runs));
    EXPECT_EQ(countBlocks(runs), 8);
}

TEST(GeoEnvelopeRasterisationTest, BreakCachesNothingAndAnswersFailure)
{
    TestBoxEnvelope box(2, 6, 3, 7, 1, 4);
    GeoBlocksGrid grid = unitGrid(10);
    box.setBreakFlag(true);
    GeoL3d runs(grid);
    EXPECT_FALSE(box.getL3d(&runs));
    EXPECT_EQ(countBlocks(runs), 0);
    GeoGridValues values(grid);
    EXPECT_FALSE(box.computeL3dFraction(&runs, &values, 4));
    EXPECT_TRUE(values.isEmpty());
    EXPECT_DOUBLE_EQ(box.getVolume(grid), -1.0);
    EXPECT_DOUBLE_EQ(box.getVolume(), -1.0);

    box.setBreakFlag(false);
    const long before = box.queries;
    ASSERT_TRUE(box.getL3d(&runs));
    EXPECT_GT(box.queries, before);  // nothing had been cached
    EXPECT_EQ(countBlocks(runs), 48);
    EXPECT_DOUBLE_EQ(box.getVolume(grid), 48.0);
}

TEST(GeoEnvelopeRasterisationTest, BreakDuringTheFractionsCachesNoFractions)
{
    TestBoxEnvelope box(2.5, 6.5, 3, 7, 1, 4);
    GeoBlocksGrid grid = unitGrid(10);
    GeoL3d runs(grid);
    ASSERT_TRUE(box.getL3d(&runs));  // the runs themselves complete
    box.breakAfterQueries = box.queries + 50;
    GeoGridValues values(grid);
    EXPECT_FALSE(box.getL3dFraction(&runs, &values, 20));
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(countBlocks(runs), 0);

    box.breakAfterQueries = -1;
    box.setBreakFlag(false);
    ASSERT_TRUE(box.getL3dFraction(&runs, &values, 20));
    EXPECT_EQ(values.size(), 2 * 4 * 3);
    EXPECT_EQ(countBlocks(runs), 3 * 4 * 3);
}

TEST(GeoEnvelopeRasterisationTest, ProgressReachesTheLastBench)
{
    TestBoxEnvelope box(2, 6, 3, 7, 1, 4);
    GeoL3d runs(unitGrid(10));
    ASSERT_TRUE(box.computeL3d(&runs));
    EXPECT_EQ(box.getProgressValue(), 1000);

    GeoBlocksGrid flat;
    flat.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 10, 10, 1);
    GeoL3d one(flat);
    ASSERT_TRUE(box.computeL3d(&one));
    EXPECT_EQ(box.getProgressValue(), 0);
}

TEST(GeoEnvelopeRasterisationTest, VolumeIsNotComputedUntilAskedWithAGrid)
{
    TestSphereEnvelope sphere(5, 5, 5, 2);
    EXPECT_DOUBLE_EQ(sphere.getVolume(), -1.0);
    const double v = sphere.getVolume(unitGrid(10));
    EXPECT_GT(v, 0.0);
    EXPECT_DOUBLE_EQ(sphere.getVolume(), v);
}

} // namespace
