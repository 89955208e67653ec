// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

namespace {

// Blocks 10 high: a 4 x 3 x 5 model whose bench 0 is centred at z = 100
// (top 105, bottom 95) and whose model top is 145, bottom 95.
class BlockLookupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        defineVariables(model, {{"Cu", "Au"}, {0.5, 0.25}, {-1, -1}, {{"Eq", "cu + 2 * au"}}, {-7}});
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 100, 0, 0, 0, 3, 2, 4));
    }

    Block blockAt(std::int32_t ix, std::int32_t iy, std::int32_t iz)
    {
        Block b(2, 1, model.seamEntryCount);
        b.ix = ix;
        b.iy = iy;
        b.iz = iz;
        model.GetBlockCoordinates(ix, iy, iz, b.x, b.y, b.z);
        return b;
    }

    ProcessWideGuard guard;
    BlockModel model;
};

TEST_F(BlockLookupsTest, FractionBetweenSurfacesClipsToTheBlock)
{
    SurfaceStd ungridded;
    setSurfaces({flatSurface(model, 103.0f), flatSurface(model, 90.0f), flatSurface(model, -99999.0f),
                 flatSurface(model, -12000.0f), ungridded});
    const Block b = blockAt(1, 1, 0);
    struct Case {
        std::int32_t upper, lower;
        bool overburden;
        float expected;
    } cases[] = {
        {0, 1, false, 0.8f},   // (103 - 95) / 10
        {2, 1, false, 0.0f},   // no elevation at the top
        {0, 3, true, 0.0f},    // overburden bottom below -9999
        {0, 3, false, 0.8f},   // the same lower surface clipped to the block
        {-1, -1, false, 1.0f}, // no surfaces
        {4, 1, false, 1.0f},   // a surface without a grid is absent
        {1, 0, false, 0.0f},   // upside down
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(model.FractionBetweenSurfaces(b, c.upper, c.lower, c.overburden), c.expected)
            << c.upper << " " << c.lower;
    theProjectSettings().m_nModelType = 1;
    EXPECT_EQ(model.FractionBetweenSurfaces(b, 2, 1, false), 1.0f);
    // A column outside a surface's grid is outside the array.
    theProjectSettings().m_nModelType = 0;
    const Block outside = blockAt(7, 1, 0);
    EXPECT_THROW(model.FractionBetweenSurfaces(outside, 0, 1, false), std::out_of_range);
}

TEST_F(BlockLookupsTest, SeamsOfHigherPriorityKeepTheirPartOfTheBlock)
{
    // The block spans 95..105.
    setSurfaces({flatSurface(model, 104.0f), flatSurface(model, 100.0f), flatSurface(model, 102.0f),
                 flatSurface(model, 97.0f), flatSurface(model, 96.0f)});
    model.seamEntryCount = 3;
    model.InitializeBlocks();
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> seams;
        std::vector<std::int32_t> priority;
        float fracBetween;
        std::vector<float> expected;
    } cases[] = {
        // Seam 1 104..100, seam 2 102..97: seam 2's top lies inside seam 1 and is cut to 100.
        {"overlap", {{0, 1}, {2, 3}}, {1, 2}, 1.0f, {0.3f, 0.4f, 0.3f}},
        // The other priority: seam 1's bottom lies inside seam 2 and is cut to 102.
        {"overlap reversed", {{0, 1}, {2, 3}}, {2, 1}, 1.0f, {0.3f, 0.2f, 0.5f}},
        // The same interval twice: the first in priority holds it, entry 0
        // takes the rest; no part of the block is claimed twice.
        {"same interval", {{0, 1}, {0, 1}}, {1, 2}, 1.0f, {0.6f, 0.4f, 0.0f}},
        {"whole block twice", {{-1, -1}, {-1, -1}}, {1, 2}, 1.0f, {0.0f, 1.0f, 0.0f}},
        {"whole block twice reversed", {{-1, -1}, {-1, -1}}, {2, 1}, 1.0f, {0.0f, 0.0f, 1.0f}},
        // A later seam enclosing an earlier one keeps what lies above and
        // below it: seam 2 104..96 around seam 1 100..97.
        {"enclosing", {{1, 3}, {0, 4}}, {1, 2}, 1.0f, {0.2f, 0.3f, 0.5f}},
        // Inside an earlier seam: nothing left.
        {"enclosed", {{0, 4}, {1, 3}}, {1, 2}, 1.0f, {0.2f, 0.8f, 0.0f}},
        // Around two earlier seams (102..100 and 100..97): seam 3 104..96
        // keeps 104..102 and 97..96.
        {"around two", {{2, 1}, {1, 3}, {0, 4}}, {2, 1, 3}, 1.0f, {0.2f, 0.2f, 0.3f, 0.3f}},
        // Fractions are parts of the height between the topographies, and
        // the seams together never claim more than the block.
        {"half between", {{0, 1}, {2, 3}}, {1, 2}, 0.5f, {0.0f, 0.8f, 0.2f}},
        // No height between the topographies: in no seam.
        {"none between", {{0, 1}, {2, 3}}, {1, 2}, 0.0f, {1.0f, 0.0f, 0.0f}},
        // A priority order that lists only seam 2 is completed by seam 1.
        {"priority completed", {{0, 1}, {2, 3}}, {2}, 1.0f, {0.3f, 0.2f, 0.5f}},
    };
    for (const Case& c : cases) {
        setSeams(c.seams, c.priority);
        model.seamEntryCount = static_cast<std::int32_t>(c.expected.size());
        model.InitializeBlocks();
        Block b = blockAt(1, 1, 0);
        b.fracBetweenTopos = c.fracBetween;
        EXPECT_EQ(model.ComputeSeamFractions(b), 1);
        ASSERT_EQ(b.seamFraction.size(), c.expected.size());
        for (std::size_t s = 0; s < c.expected.size(); ++s)
            EXPECT_NEAR(b.seamFraction[s], c.expected[s], 1e-5) << c.what << " entry " << s;
    }
    // More seams than the block has entries for.
    model.seamEntryCount = 3;
    model.InitializeBlocks();
    setSeams({{0, 1}, {2, 3}, {0, 4}});
    Block b = blockAt(1, 1, 0);
    EXPECT_THROW(model.ComputeSeamFractions(b), std::out_of_range);
}

TEST_F(BlockLookupsTest, FirstEnvelopeInPriorityOrderHoldsTheBlock)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.resize(3);
    set.count = 3;
    // Bench 2, row 1: envelope 0 over columns 0..3, envelope 1 (given by
    // contours) over 1..2, envelope 2 not there.
    set.envelopes[0].blockRuns.assign(3, BlockRuns::value_type(2));
    set.envelopes[0].blockRuns[2][1] = {0, 0, 2, 3};
    set.envelopes[1].contourCount = 1;
    set.envelopes[1].blockRuns.assign(3, BlockRuns::value_type(2, {0, 3}));
    set.envelopes[1].benchRuns.assign(3, BlockRuns::value_type(2));
    set.envelopes[1].benchRuns[2][1] = {1, 2};
    set.priority = {1, 0};
    struct Case {
        std::int32_t ix, iy, iz, expected;
    } cases[] = {
        {2, 1, 2, 1},  // both hold it: the first in priority
        {3, 1, 2, 0},  // only envelope 0
        {0, 1, 2, 0},  // envelope 1's contours count, not its stored runs
        {1, 1, 2, 1},
        {0, 0, 2, -1}, // an empty row
        {0, 1, 3, -1}, // a bench past the runs
        {0, 2, 2, -1}, // a row past the runs
        {0, 1, -1, -1}, // before the model's first bench
    };
    for (const Case& c : cases) {
        Block b = blockAt(c.ix, c.iy, c.iz);
        b.envelope = 9;
        EXPECT_EQ(model.FindBlockEnvelope(b), c.expected) << c.ix << " " << c.iy << " " << c.iz;
        EXPECT_EQ(b.envelope, c.expected);
    }
    // An odd run list is damaged.
    set.envelopes[1].benchRuns[2][1] = {1, 2, 3};
    Block b = blockAt(0, 1, 2);
    EXPECT_THROW(model.FindBlockEnvelope(b), std::out_of_range);
}

TEST_F(BlockLookupsTest, SurfaceFractionsWithoutSurfacesPutTheBlockBetweenTheTopographies)
{
    theProjectSettings().m_dDefaultSG = 2.5;
    theProjectSettings().m_dOverburdenSG = 1.8;
    Block b = blockAt(1, 1, 2);
    b.values[0] = {1.0f, 3.0f};
    EXPECT_EQ(model.ComputeSurfaceFractions(b, -1, -1, -1), 1);
    EXPECT_EQ(std::make_tuple(b.fracBetweenTopos, b.fracOverburden, b.fracOre), std::make_tuple(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(b.fracOutsideTopos, 0.0f);
    // Only "Outside All Seams": wholly in it, no waste, the default gravity.
    EXPECT_EQ(b.seamFraction[0], 1.0f);
    EXPECT_EQ(b.fracWaste, 0.0f);
    EXPECT_FLOAT_EQ(b.specificGravity, 2.5f);
    EXPECT_EQ(b.blockValues, (std::vector<float>{1.0f, 3.0f}));
    EXPECT_FLOAT_EQ(b.blockCalcValues[0], 7.0f);

    // A top surface at 130 and an overburden bottom at 127 in the bench of
    // 115..125: all ore; in the bench 125..135 half above the top, the rest
    // overburden 0.3 and ore 0.2, mixing ore and overburden gravities.
    setSurfaces({flatSurface(model, 130.0f), flatSurface(model, 127.0f)});
    Block upper = blockAt(1, 1, 3);
    model.ComputeSurfaceFractions(upper, 0, -1, 1);
    EXPECT_FLOAT_EQ(upper.fracBetweenTopos, 0.5f);
    EXPECT_FLOAT_EQ(upper.fracOverburden, 0.3f);
    EXPECT_FLOAT_EQ(upper.fracOre, 0.2f);
    EXPECT_FLOAT_EQ(upper.fracOutsideTopos, 0.5f);
    EXPECT_NEAR(upper.specificGravity, (2.5 * 0.2 + 1.8 * 0.3) / 0.5, 1e-5);
}

TEST_F(BlockLookupsTest, BlockValuesMixTheSeamsAndFallBackWhereEveryValueIsMissing)
{
    // One seam over the upper 4 m of the bench (95..105): entry 0 holds 0.6
    // of the block at gravity 2.5, the seam 0.4 at gravity 1.5.
    setSurfaces({flatSurface(model, 105.0f), flatSurface(model, 101.0f)});
    model.seamEntryCount = 2;
    model.InitializeBlocks();
    setSeams({{0, 1}}, {}, 1.5);
    theProjectSettings().m_bIgnoreSeams = 0;
    theProjectSettings().m_dDefaultSG = 2.5;
    Block b = blockAt(1, 1, 0);
    b.values = {{10.0f, -1.0f}, {20.0f, -1.0f}};
    b.sampleCounts = {{4, 0}, {3, 0}};
    for (const int useDefaults : {1, 0}) {
        theEstimationSettings().m_useDefaults = useDefaults;
        model.ComputeSurfaceFractions(b, -1, -1, -1);
        EXPECT_NEAR(b.seamFraction[0], 0.6, 1e-6);
        EXPECT_NEAR(b.seamFraction[1], 0.4, 1e-6);
        EXPECT_NEAR(b.blockValues[0], (10 * 0.6 * 2.5 + 20 * 0.4 * 1.5) / (0.6 * 2.5 + 0.4 * 1.5), 1e-4);
        // Au is missing in both entries.
        EXPECT_EQ(b.blockValues[1], useDefaults ? 0.25f : -1.0f);
        EXPECT_NEAR(b.specificGravity, (0.6 * 2.5 + 0.4 * 1.5), 1e-5);
    }
    // A seam never estimated holds the defaults, which are no value of it:
    // the block's grade is that of the part outside, not diluted by them.
    b.values = {{10.0f, 1.0f}, {0.25f, 0.25f}};
    b.sampleCounts = {{4, 4}, {-1, -1}};
    model.ComputeSurfaceFractions(b, -1, -1, -1);
    EXPECT_EQ(b.blockValues, (std::vector<float>{10.0f, 1.0f}));
    EXPECT_NEAR(b.specificGravity, (0.6 * 2.5 + 0.4 * 1.5), 1e-5);
}

TEST_F(BlockLookupsTest, IgnoredSeamsValueTheBlockOnceOutsideAllSeams)
{
    // The same seam at gravity 1.5 over the upper 4 m: ignored, the block
    // is wholly outside all seams at 2.5 with entry 0's values, the seam's
    // part kept for choosing blocks by seam.
    setSurfaces({flatSurface(model, 105.0f), flatSurface(model, 101.0f), flatSurface(model, -99999.0f)});
    model.seamEntryCount = 2;
    model.InitializeBlocks();
    setSeams({{0, 1}}, {}, 1.5);
    theProjectSettings().m_bIgnoreSeams = 1;
    theProjectSettings().m_dDefaultSG = 2.5;
    Block b = blockAt(1, 1, 0);
    b.values = {{10.0f, 1.0f}, {20.0f, 2.0f}};
    model.ComputeSurfaceFractions(b, -1, -1, -1);
    EXPECT_EQ(b.seamFraction[0], 1.0f);
    EXPECT_NEAR(b.seamFraction[1], 0.4, 1e-6);
    EXPECT_EQ(b.fracWaste, 0.0f);
    EXPECT_FLOAT_EQ(b.oreDensity, 2.5f);
    EXPECT_FLOAT_EQ(b.specificGravity, 2.5f);
    EXPECT_EQ(b.blockValues, (std::vector<float>{10.0f, 1.0f}));
    // Above a topography without elevation the block holds nothing, and
    // nothing is taken from its waste: neither with the seams valued.
    for (const int ignore : {1, 0}) {
        theProjectSettings().m_bIgnoreSeams = ignore;
        Block none = blockAt(1, 1, 0);
        model.ComputeSurfaceFractions(none, 2, -1, -1);
        EXPECT_EQ(none.fracWaste, 0.0f) << ignore;
        EXPECT_FLOAT_EQ(none.specificGravity, 2.5f) << ignore;
    }
}

TEST_F(BlockLookupsTest, BlockWithoutAnyFractionTakesTheDefaultGravity)
{
    setSurfaces({flatSurface(model, -99999.0f)});
    theProjectSettings().m_dDefaultSG = 2.7;
    Block b = blockAt(1, 1, 0);
    model.ComputeSurfaceFractions(b, 0, -1, -1);
    EXPECT_EQ(std::make_tuple(b.fracBetweenTopos, b.fracOverburden, b.fracOre, b.fracOutsideTopos),
              std::make_tuple(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(b.specificGravity, 2.7f);
}

TEST_F(BlockLookupsTest, ThicknessModelKeepsItsFractionsAndTakesTheOutsideSeamValues)
{
    theProjectSettings().m_nThicknessVariable = 0;
    theProjectSettings().m_bVariableSG = 1;
    theProjectSettings().m_nSGVariable = 1;
    theProjectSettings().m_dOverburdenSG = 2.0;
    Block b = blockAt(1, 1, 0);
    b.values[0] = {4.0f, 3.0f};
    b.fracBetweenTopos = 0.25f;
    b.fracOre = 0.5f;
    b.fracOverburden = 0.5f;
    model.ComputeSurfaceFractions(b, -1, -1, -1);
    EXPECT_EQ(b.fracBetweenTopos, 0.25f);
    EXPECT_EQ(b.blockValues, (std::vector<float>{4.0f, 3.0f}));
    EXPECT_FLOAT_EQ(b.blockCalcValues[0], 10.0f);
    EXPECT_FLOAT_EQ(b.oreDensity, 3.0f);
    EXPECT_FLOAT_EQ(b.specificGravity, (3.0f * 0.5f + 2.0f * 0.5f) / 1.0f);
}

TEST_F(BlockLookupsTest, GetBlockTakesTheSurfacesOfItsSelector)
{
    setSurfaces({flatSurface(model, 103.0f), flatSurface(model, 90.0f), flatSurface(model, 101.0f)});
    theClassificationSettings().topSurface = 0;
    theClassificationSettings().bottomSurface = 1;
    theClassificationSettings().overburdenSurface = -1;
    theEstimationSettings().m_topSurface = 2;
    theEstimationSettings().m_bottomSurface = -1;
    theEstimationSettings().m_overburdenSurface = -1;
    theWhittleExportSettings().topSurface = 0;
    theWhittleExportSettings().bottomSurface = -1;
    theWhittleExportSettings().overburdenSurface = 2;
    theProjectSettings().m_nTopSurface = -1;
    theProjectSettings().m_nBottomSurface = 1;
    theProjectSettings().m_nOverburdenSurface = -1;
    struct Case {
        int selector;
        std::int32_t classified;
        float between, overburden;
    } cases[] = {
        {0, 1, 0.8f, 0.42f},  // no overburden surface: left as it was
        {0, 0, 0.42f, 0.42f}, // unclassified: nothing is computed
        {1, 0, 0.6f, 0.42f},
        {3, 0, 0.8f, 0.2f},   // (103 - 101) / 10
        {5, 0, 1.0f, 0.42f},
        {2, 0, 0.42f, 0.42f},
    };
    for (const Case& c : cases) {
        model.classified = c.classified;
        Block b(2, 1, 1);
        b.fracBetweenTopos = b.fracOverburden = 0.42f;
        model.GetBlock(model.GetBlockNumber(1, 1, 0), b, true, false, true, false, c.selector);
        EXPECT_FLOAT_EQ(b.fracBetweenTopos, c.between) << c.selector;
        EXPECT_FLOAT_EQ(b.fracOverburden, c.overburden) << c.selector;
    }
}

} // namespace
