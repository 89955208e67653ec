// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoKrigingLegacy.h"

#include "KrigingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The one block of the three-sample fixture, kriged.
KrigedBlock krigeThree(RecordingKriging& kriging, GeoGridValues* store = nullptr)
{
    GeoGridValues own(kriging.getGrid());
    EXPECT_TRUE(kriging.run(store ? store : &own));
    EXPECT_EQ(kriging.blocks.size(), 1u);
    return kriging.blocks.empty() ? KrigedBlock() : kriging.blocks.begin()->second;
}

void expectWeights(const KrigedBlock& block, const std::vector<double>& expected)
{
    ASSERT_EQ(block.weights.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_NEAR(block.weights[n], expected[n], 1e-6) << "weight " << n;
}

// Opens the round-off rule to the test.
class GeoKrigingLegacyProbe : public GeoKrigingLegacy {
public:
    static double roundOff(double variance, double sill) { return withoutRoundOff(variance, sill); }
};

} // namespace

// Checked against an elimination of the same system: point, block and
// simple kriging of three samples.
TEST(GeoKrigingLegacy, krigesThreeSamplesAsTheSystemSays)
{
    {
        SCOPED_TRACE("point, ordinary");
        RecordingKriging kriging;
        threeSamples(kriging);
        const KrigedBlock block = krigeThree(kriging);
        expectWeights(block, {0.384306, 0.422271, 0.193423});
        EXPECT_NEAR(block.lagrange, 0.024139, 1e-6);
        EXPECT_NEAR(block.estimate, 2.037965, 1e-6);
        EXPECT_NEAR(block.error, 0.484264, 1e-6);
        EXPECT_EQ(block.samples, 3);
        EXPECT_EQ(kriging.getC0(), 1);
        EXPECT_EQ(kriging.getVARPBL(), 0);
    }
    {
        SCOPED_TRACE("block of 2 x 2 x 2");
        RecordingKriging kriging;
        threeSamples(kriging, 2, 2, 2);
        const KrigedBlock block = krigeThree(kriging);
        EXPECT_NEAR(block.estimate, 2.040946, 1e-6);
        EXPECT_NEAR(block.error, 0.334045, 1e-6);
        EXPECT_NEAR(kriging.getVARPBL(), 0.167265, 1e-6);
    }
    {
        SCOPED_TRACE("block of 4 x 4 x 1");
        RecordingKriging kriging;
        threeSamples(kriging, 4, 4, 1);
        krigeThree(kriging);
        EXPECT_NEAR(kriging.getVARPBL(), 0.149754, 1e-6);
    }
    {
        SCOPED_TRACE("simple kriging with mean 2");
        RecordingKriging kriging;
        threeSamples(kriging);
        kriging.setUseSimpleKriging(true);
        kriging.setLocalMean(2);
        const KrigedBlock block = krigeThree(kriging);
        expectWeights(block, {0.393175, 0.434247, 0.209253});
        EXPECT_NEAR(block.estimate, 2.041072, 1e-6);
        EXPECT_NEAR(block.error * block.error, 0.233626, 1e-6);
    }
}

// A block discretised once is its centre; a constant field comes back
// whatever the weights, in ordinary and in simple kriging.
TEST(GeoKrigingLegacy, pointSupportAndConstantField)
{
    RecordingKriging point, single;
    threeSamples(point);
    threeSamples(single, 1, 1, 1);
    const KrigedBlock a = krigeThree(point), b = krigeThree(single);
    EXPECT_EQ(a.estimate, b.estimate);
    EXPECT_EQ(a.error, b.error);

    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple);
        RecordingKriging kriging;
        spreadModel(kriging, 200);
        kriging.setUseSimpleKriging(simple);
        kriging.setLocalMean(4);
        kriging.clearComposite();
        std::mt19937 random(9);
        std::uniform_real_distribution<double> x(0, 110), y(0, 90), z(0, 50);
        for (int n = 0; n < 200; ++n)
            kriging.addComposite(x(random), y(random), z(random), 4, "H", 1, 1);
        GeoGridValues store(kriging.getGrid());
        ASSERT_TRUE(kriging.run(&store));
        ASSERT_GT(kriging.blocks.size(), 100u);
        for (const auto& [index, block] : kriging.blocks) {
            EXPECT_FALSE(block.defaultGrade);
            EXPECT_NEAR(block.estimate, 4, 1e-9);
        }
    }
}

// The bulk fill of the sample pairs gives the entries of the plain one.
TEST(GeoKrigingLegacy, bulkFillAgreesWithThePlainFill)
{
    const std::vector<GeoVariogram> structures = {
        structure(GEO_VARIO_NUGGET, 0.1, 0, 0, 0),
        structure(GEO_VARIO_SPHERICAL, 0.5, 60, 40, 20, 30, 10, 0),
        structure(GEO_VARIO_EXPONENTIAL, 0.3, 80, 80, 30, 120, 0, 15),
        structure(GEO_VARIO_GAUSSIAN, 0.2, 50, 25, 25),
        structure(GEO_VARIO_LINEAR, 0, 0.002, 0.001, 0.001),
    };
    std::map<std::array<std::int32_t, 3>, KrigedBlock> results[2];
    for (bool bulk : {false, true}) {
        RecordingKriging kriging;
        spreadModel(kriging, 300);
        setStructures(kriging, structures);
        kriging.setSearchParameters(0, 2, 40, 0, 0, 0);
        kriging.bulk = bulk;
        GeoGridValues store(kriging.getGrid());
        ASSERT_TRUE(kriging.run(&store));
        results[bulk] = kriging.blocks;
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    ASSERT_GT(results[0].size(), 100u);
    for (const auto& [index, plain] : results[0]) {
        const KrigedBlock& bulk = results[1].at(index);
        EXPECT_NEAR(bulk.estimate, plain.estimate, 1e-12);
        EXPECT_NEAR(bulk.error, plain.error, 1e-12);
        ASSERT_EQ(bulk.weights.size(), plain.weights.size());
        for (std::size_t n = 0; n < plain.weights.size(); ++n)
            EXPECT_NEAR(bulk.weights[n], plain.weights[n], 1e-12);
    }
}

// Too few samples: nothing, or with fullGrid the default grade, stored as
// three values, or four for the types that store the error twice; it
// counts with the default grade.
TEST(GeoKrigingLegacy, blocksWithTooFewSamples)
{
    const struct {
        std::int32_t type;
        bool fullGrid;
        std::vector<double> stored;
    } cases[] = {
        {GEO_KRIGING_ORDINARY, false, {}},
        {GEO_KRIGING_ORDINARY, true, {0, -5, 0}},
        {GEO_KRIGING_INDICATOR, true, {0, -5, 0}},
        {GEO_KRIGING_LOGNORMAL, true, {0, -5, 0, 0}},
        {GEO_KRIGING_REGULAR_MEDIAN_INDICATOR, true, {0, -5, 0, 0}},
        {GEO_KRIGING_NESTED_MEDIAN_INDICATOR, true, {0, -5, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.fullGrid ? " full grid" : ""));
        RecordingKriging kriging;
        threeSamples(kriging);
        kriging.setType(c.type);
        kriging.setMinGlobalSample(4);
        kriging.setAlgoPrefs(false, false, c.fullGrid);
        kriging.setAssayDefaultValue(-5);
        GeoGridValues store(kriging.getGrid());
        ASSERT_TRUE(kriging.run(&store));
        const StoredValues values = storedValues(store);
        // The block was searched either way: kriged, defaulted or left.
        EXPECT_EQ(kriging.getNbVisitedBlocks(), 1);
        if (c.stored.empty()) {
            EXPECT_TRUE(values.empty());
            EXPECT_EQ(kriging.getNbBlocksDefaultGrade(), 0);
            EXPECT_EQ(kriging.getBlockGradeSum(), 0);
            EXPECT_EQ(kriging.getBlockMinimum(), 1e38);
            continue;
        }
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values.begin()->second, c.stored);
        EXPECT_EQ(kriging.getNbBlocksDefaultGrade(), 1);
        EXPECT_EQ(kriging.getNbKrigedBlocks(), 0);
        EXPECT_EQ(kriging.getBlockGradeSum(), -5);
        EXPECT_EQ(kriging.getBlockMaximum(), -5);
    }
}

// What a kriged block stores: the samples used as a long, the estimate and
// the standard error; the error again for the lognormal type.
TEST(GeoKrigingLegacy, storedValuesOfAKrigedBlock)
{
    GeoKrigingLegacy kriging;
    threeSamples(kriging);
    GeoGridValues store(kriging.getGrid());
    ASSERT_TRUE(kriging.run(&store));
    ASSERT_TRUE(store.getBlock(0, 0, 0));
    ASSERT_EQ(store.getValueCount(), 3);
    EXPECT_TRUE(store.getValueAt(0)->isLong());
    EXPECT_EQ(store.getValueAt(0)->longSlot(), 3);
    EXPECT_NEAR(store.getValueAt(1)->doubleSlot(), 2.037965, 1e-6);
    EXPECT_NEAR(store.getValueAt(2)->doubleSlot(), 0.484264, 1e-6);
    EXPECT_EQ(kriging.getNbKrigedBlocks(), 1);
    EXPECT_DOUBLE_EQ(kriging.getBlockGradeSum(), kriging.getBlockMaximum());
}

// The most samples are the nearest ones in search order.
TEST(GeoKrigingLegacy, samplesBeyondTheMostAreLeftOut)
{
    RecordingKriging kriging;
    threeSamples(kriging);
    kriging.setSearchParameters(0, 1, 2, 0, 0, 0);
    const KrigedBlock block = krigeThree(kriging);
    EXPECT_EQ(block.samples, 2);
    // (0, 0, 0) and (10, 0, 0) are the nearest to (5, 5, 0), equally near:
    // the estimate lies between their values.
    EXPECT_NEAR(block.estimate, 2, 1e-9);
}

TEST(GeoKrigingLegacy, indicatorEstimatesAreClampedToZeroAndOne)
{
    // One sample beyond the range weighs nothing in simple kriging: the
    // estimate is the mean, clamped for indicator kriging.
    const struct {
        std::int32_t mean;
        double expected;
    } cases[] = {{2, 1.0}, {-1, 0.0}};
    for (const auto& c : cases) {
        for (std::int32_t type : {GEO_KRIGING_ORDINARY, GEO_KRIGING_INDICATOR}) {
            SCOPED_TRACE(std::to_string(c.mean) + " type " + std::to_string(type));
            RecordingKriging kriging;
            threeSamples(kriging);
            kriging.clearComposite();
            kriging.addComposite(80, 0, 0, 1, "A", 1, 1);
            kriging.setType(type);
            kriging.setUseSimpleKriging(true);
            kriging.setLocalMean(c.mean);
            const KrigedBlock block = krigeThree(kriging);
            EXPECT_NEAR(block.estimate, type == GEO_KRIGING_INDICATOR ? c.expected : c.mean, 1e-12);
        }
    }
}

// Behind a nearer sample, a sample of a Gaussian model takes a negative
// weight: with removeNegs it is dropped and the others renormalised.
TEST(GeoKrigingLegacy, removeNegsDropsNegativeWeights)
{
    auto setUp = [](RecordingKriging& kriging, bool remove) {
        threeSamples(kriging);
        setStructures(kriging, {structure(GEO_VARIO_GAUSSIAN, 1, 40, 40, 40)});
        kriging.clearComposite();
        kriging.addComposite(5, 2, 0, 1, "A", 1, 1);
        kriging.addComposite(5, 12, 0, 2, "A", 1, 1);
        kriging.addComposite(5, 30, 0, 7, "A", 1, 1);
        kriging.setAlgoPrefs(false, remove, false);
    };
    RecordingKriging plain, removing;
    setUp(plain, false);
    setUp(removing, true);
    const KrigedBlock all = krigeThree(plain), kept = krigeThree(removing);
    ASSERT_EQ(all.weights.size(), 3u);
    ASSERT_LT(all.weights[2], 0.0);
    EXPECT_EQ(kept.weights, all.weights);
    const double w = all.weights[0] + all.weights[1];
    EXPECT_NEAR(kept.estimate, (all.weights[0] * 1 + all.weights[1] * 2) / w, 1e-12);
    EXPECT_NE(kept.estimate, all.estimate);

    // Simple kriging keeps them.
    RecordingKriging simple;
    setUp(simple, true);
    simple.setUseSimpleKriging(true);
    simple.setLocalMean(3);
    const KrigedBlock s = krigeThree(simple);
    double sum = 0, weighted = 0;
    for (std::size_t n = 0; n < 3; ++n) {
        sum += s.weights[n];
        weighted += s.weights[n] * std::vector<double>{1, 2, 7}[n];
    }
    ASSERT_LT(s.weights[2], 0.0);
    EXPECT_NEAR(s.estimate, weighted + (1 - sum) * 3, 1e-12);
}

struct Sample {
    double x, y, z, value;
};

// The block of threeSamples kriged from these samples instead.
void krigeSamples(RecordingKriging& kriging, const std::vector<Sample>& samples, GeoGridValues* store)
{
    threeSamples(kriging);
    kriging.setSearchParameters(0, 1, 20, 0, 0, 0);
    kriging.clearComposite();
    for (const Sample& s : samples)
        kriging.addComposite(s.x, s.y, s.z, s.value, "H", 1, 1);
    EXPECT_TRUE(kriging.run(store));
}

// Samples at one place (twinned holes, re-assays) enter the system as one
// sample at their mean value: the block is kriged as from that one sample,
// bit for bit, and stored with the number of composites it used.
TEST(GeoKrigingLegacy, coincidentSamplesEnterAsOne)
{
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        std::vector<Sample> asOne;
        std::int32_t merged;
    };
    const Sample b{10, 0, 0, 3}, c{0, 20, 0, 2};
    std::vector<Sample> ten{b, c};
    for (int n = 1; n <= 10; ++n)
        ten.push_back({0, 0, 0.0001 * n, static_cast<double>(n)});
    const Case cases[] = {
        {"two, equal values", {{0, 0, 0, 1}, b, {0, 0, 0, 1}, c}, {{0, 0, 0, 1}, b, c}, 1},
        {"two, different values", {{0, 0, 0, 1}, b, {0, 0, 0.0001, 5}, c}, {{0, 0, 0, 3}, b, c}, 1},
        {"three", {{0, 0, 0, 1}, {0, -0.0002, 0, 2}, b, {-0.0003, 0, 0, 6}, c}, {{0, 0, 0, 3}, b, c}, 2},
        {"ten", ten, {{0, 0, 0.0001, 5.5}, b, c}, 9},
        {"two pairs", {{0, 0, 0, 1}, {10, 0, 0, 3}, {0, 0, 0, 2}, {10, 0, 0, 5}, c}, {{0, 0, 0, 1.5}, {10, 0, 0, 4}, c}, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        RecordingKriging merged, reference;
        GeoGridValues store(merged.getGrid()), referenceStore(reference.getGrid());
        krigeSamples(merged, t.samples, &store);
        krigeSamples(reference, t.asOne, &referenceStore);
        ASSERT_EQ(merged.blocks.size(), 1u);
        ASSERT_EQ(reference.blocks.size(), 1u);
        const KrigedBlock& got = merged.blocks.begin()->second;
        const KrigedBlock& want = reference.blocks.begin()->second;
        EXPECT_EQ(got.estimate, want.estimate);
        EXPECT_EQ(got.error, want.error);
        EXPECT_EQ(got.weights, want.weights);
        EXPECT_EQ(merged.getNbMergedSamples(), t.merged);
        EXPECT_EQ(merged.getNbEquationErrors(), 0);
        EXPECT_EQ(merged.getNbKrigedBlocks(), 1);
        const StoredValues stored = storedValues(store);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.begin()->second.front(), static_cast<double>(t.samples.size()));
        std::string summary;
        merged.LogSummaryToString(summary, "merge");
        EXPECT_NE(summary.find("Coincident Samples Merged     " + std::to_string(t.merged)), std::string::npos);
    }
}

// Inputs that once dropped or miscounted blocks.
TEST(GeoKrigingLegacy, degenerateSampleSets)
{
    const double gamma = 1.5 * std::sqrt(50.0) / 50 - 0.5 * std::pow(std::sqrt(50.0) / 50, 3);
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        std::int32_t minSamples;
        std::int32_t kriged;
        double estimate;
        double error;
        std::int32_t merged;
    };
    const Case cases[] = {
        // One sample left: weight 1, Lagrange -gamma, variance 2 gamma.
        {"all at one point", {{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}, {0, 0, 0, 6}}, 1, 1, 3, std::sqrt(2 * gamma), 3},
        // Kriging honours a sample at the centre: its value, and a variance of
        // round-off size read as 0.
        {"block on a sample", {{5, 5, 0, 7}, {10, 0, 0, 3}, {0, 20, 0, 2}}, 1, 1, 7, 0, 0},
        {"fewer than the fewest", {{5, 5, 0, 7}, {10, 0, 0, 3}}, 3, 0, 0, 0, 0},
        {"collinear, no nugget", {{0, 0, 0, 1}, {10, 0, 0, 3}, {20, 0, 0, 2}}, 1, 1, -1, -1, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        RecordingKriging kriging;
        threeSamples(kriging);
        kriging.setMinGlobalSample(t.minSamples);
        kriging.clearComposite();
        for (const Sample& s : t.samples)
            kriging.addComposite(s.x, s.y, s.z, s.value, "H", 1, 1);
        GeoGridValues store(kriging.getGrid());
        EXPECT_TRUE(kriging.run(&store));
        EXPECT_EQ(kriging.getNbKrigedBlocks(), t.kriged);
        EXPECT_EQ(kriging.getNbEquationErrors(), 0);
        EXPECT_EQ(kriging.getNbNegativeVarianceErrors(), 0);
        EXPECT_EQ(kriging.getNbMergedSamples(), t.merged);
        if (t.kriged == 0) {
            EXPECT_TRUE(store.isEmpty());
            continue;
        }
        ASSERT_EQ(kriging.blocks.size(), 1u);
        const KrigedBlock& block = kriging.blocks.begin()->second;
        if (t.estimate >= 0) {
            EXPECT_NEAR(block.estimate, t.estimate, 1e-9);
            EXPECT_NEAR(block.error, t.error, 1e-6);
            EXPECT_GE(block.error, 0.0);
        } else {
            EXPECT_GT(block.estimate, 1.0);
            EXPECT_LT(block.estimate, 3.0);
            EXPECT_GT(block.error, 0.0);
        }
    }
}

// A negative variance beyond round-off stays an error; round-off is read as
// 0 and not counted.
TEST(GeoKrigingLegacy, roundOffVariances)
{
    struct Case {
        double variance;
        double read;
    };
    // The sill (C0) of threeSamples is 1.
    for (const Case& t : {Case{-4e-26, 0}, Case{-0.9e-9, 0}, Case{-2e-9, -2e-9}, Case{-0.01, -0.01}, Case{0.25, 0.25}}) {
        SCOPED_TRACE(t.variance);
        EXPECT_EQ(GeoKrigingLegacyProbe::roundOff(t.variance, 1.0), t.read);
    }
}

// One sample alone is solved.
TEST(GeoKrigingLegacy, singleSamples)
{
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple);
        RecordingKriging one;
        threeSamples(one);
        one.setSearchParameters(0, 1, 1, 0, 0, 0);
        one.setUseSimpleKriging(simple);
        one.setLocalMean(0);
        const KrigedBlock block = krigeThree(one);
        ASSERT_EQ(block.weights.size(), 1u);
        // (0, 0, 0) or (10, 0, 0), at 7.07 m: in ordinary kriging the
        // weight is 1; in simple kriging the covariance ratio.
        const double covariance = 1 - (1.5 * std::sqrt(50.0) / 50 - 0.5 * std::pow(std::sqrt(50.0) / 50, 3));
        EXPECT_NEAR(block.weights[0], simple ? covariance : 1.0, 1e-12);
    }
}

// Lognormal kriging of the three samples at point support: the ordinary
// weights on the logarithms, the estimate and error of the lognormal
// formulas.
TEST(GeoKrigingLegacy, lognormalKriging)
{
    RecordingKriging kriging;
    threeSamples(kriging);
    kriging.setType(GEO_KRIGING_LOGNORMAL);
    const KrigedBlock block = krigeThree(kriging);
    expectWeights(block, {0.384306, 0.422271, 0.193423});
    const double mu = 0.024139;
    const double gamma[3] = {1.5 * std::sqrt(50.0) / 50 - 0.5 * std::pow(std::sqrt(50.0) / 50, 3),
                             1.5 * std::sqrt(50.0) / 50 - 0.5 * std::pow(std::sqrt(50.0) / 50, 3),
                             1.5 * std::sqrt(250.0) / 50 - 0.5 * std::pow(std::sqrt(250.0) / 50, 3)};
    const double G = block.weights[0] * gamma[0] + block.weights[1] * gamma[1] + block.weights[2] * gamma[2];
    const double logs = block.weights[1] * std::log(3.0) + block.weights[2] * std::log(2.0);
    EXPECT_NEAR(block.estimate, std::exp(logs + G / 2 + block.lagrange / 2), 1e-9);
    const double residual = G - block.lagrange;
    const double variance = std::exp(1.0) * ((std::exp(-block.lagrange) - 2) * std::exp(-residual - block.lagrange) + 1);
    EXPECT_NEAR(block.error, std::sqrt(variance), 1e-9);
    EXPECT_NEAR(block.lagrange, mu, 1e-6);

    GeoGridValues store(kriging.getGrid());
    GeoKrigingLegacy plain;
    threeSamples(plain);
    plain.setType(GEO_KRIGING_LOGNORMAL);
    ASSERT_TRUE(plain.run(&store));
    EXPECT_EQ(storedValues(store).begin()->second.size(), 4u);

    // Simple lognormal kriging needs a positive mean for its logarithm.
    RecordingKriging simple;
    threeSamples(simple);
    simple.setType(GEO_KRIGING_LOGNORMAL);
    simple.setUseSimpleKriging(true);
    simple.setLocalMean(0);
    GeoGridValues none(simple.getGrid());
    EXPECT_TRUE(simple.run(&none));
    EXPECT_TRUE(simple.blocks.empty());
    EXPECT_EQ(simple.getNbEquationErrors(), 1);
}

// Median-indicator kriging over cut-offs between the three values: each
// class mean is its sample's value, so the regular and the nested forms
// both give back the ordinary estimate; the error is scaled by the data's
// variance over the sill.
TEST(GeoKrigingLegacy, medianIndicatorKriging)
{
    for (std::int32_t type : {GEO_KRIGING_REGULAR_MEDIAN_INDICATOR, GEO_KRIGING_NESTED_MEDIAN_INDICATOR}) {
        SCOPED_TRACE(type);
        RecordingKriging kriging;
        threeSamples(kriging);
        kriging.setType(type);
        const double cutOffs[] = {1.5, 2.5};
        kriging.setMedianIndicator(1, 2, cutOffs);
        GeoGridValues store(kriging.getGrid());
        const KrigedBlock block = krigeThree(kriging, &store);
        EXPECT_NEAR(block.estimate, 2.037965, 1e-6);
        EXPECT_NEAR(block.error, 0.484264 * std::sqrt(2.0 / 3.0), 1e-6);
        const std::vector<double> stored = storedValues(store).begin()->second;
        ASSERT_EQ(stored.size(), 4u);
        EXPECT_EQ(stored[2], stored[3]);

        // Cut-offs from the data, however few the composites.
        for (int composites : {2, 3, 12}) {
            RecordingKriging derived;
            threeSamples(derived);
            derived.setType(type);
            derived.setMedianIndicator(0, 0, nullptr);
            derived.clearComposite();
            for (int n = 0; n < composites; ++n)
                derived.addComposite(n * 3.0, n % 2 * 4.0, 0, n + 1, "A", 1, 1);
            const KrigedBlock b = krigeThree(derived);
            EXPECT_TRUE(std::isfinite(b.estimate)) << composites;
            EXPECT_TRUE(std::isfinite(b.error)) << composites;
        }
    }
}

// C0 is the total sill, whatever the size of the search box; a linear
// structure has none, and the variogram across the search box stands for it.
TEST(GeoKrigingLegacy, c0IsTheTotalSill)
{
    const struct {
        const char* what;
        std::vector<GeoVariogram> structures;
        double c0;
    } cases[] = {
        {"nugget and spherical", {structure(GEO_VARIO_NUGGET, 0.2, 0, 0, 0), structure(GEO_VARIO_SPHERICAL, 1, 500, 500, 500)}, 1.2},
        {"exponential and Gaussian", {structure(GEO_VARIO_EXPONENTIAL, 0.5, 900, 900, 900), structure(GEO_VARIO_GAUSSIAN, 0.25, 900, 900, 900)}, 0.75},
        // Across the box of a sphere of 10 m: a lag of (20, 20, 20).
        {"linear", {structure(GEO_VARIO_NUGGET, 0.2, 0, 0, 0), structure(GEO_VARIO_LINEAR, 0, 0.01, 0.01, 0.01)}, 0.2 + 0.01 * std::sqrt(1200.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingKriging kriging;
        threeSamples(kriging);
        kriging.setEllipsoid(searchEllipsoid(10, 10, 10));
        setStructures(kriging, c.structures);
        kriging.initialize();
        EXPECT_NEAR(kriging.getC0(), c.c0, 1e-12);
    }
}
