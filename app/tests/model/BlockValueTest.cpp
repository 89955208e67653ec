// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

namespace {

// One loaded variable Cu and one calculated variable Cu2 = cu * 2; one
// envelope; Whittle settings for both variables.
class BlockValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defineVariables(model, {{"Cu"}, {0.3}, {-1}, {{"Cu2", "cu * 2"}}, {0.7}});
        WhittleExportSettings& ws = theWhittleExportSettings();
        ws = WhittleExportSettings{};
        ws.useAsCommodity = {1, 0};
        ws.unitPrice = {500, 0};
        ws.fixedRecovery = {0.9, 1};
        ws.recoveryMode = {0, 0};
        ws.recoveryRpn = {Rpns{}, Rpns{}};
        ws.envRecoveryUsesFormula = {{0}, {0}};
        ws.envRecovery = {{0.5}, {0.5}};
        ws.envRecoveryRpn = {{Rpns{}}, {Rpns{}}};
        ws.fixedMiningCost = 2;
        ws.envMiningCost = {4};
        ws.overburdenMiningCost = 1;
        ws.fixedProcessCost = 5;
        ws.envProcessUsesFormula = {0};
        ws.envProcessCost = {10};
        ws.envProcessRpn = {Rpns{}};
        theProjectSettings().m_dOverburdenSG = 2.0;
        theBlockModel().blockSizeZ = 1.0;

        block = Block(1, 1, 1);
        block.fracBetweenTopos = 1.0f;
        block.fracOre = 1.0f;
        block.fracWaste = 0.0f;
        block.fracOverburden = 0.0f;
        block.oreDensity = 2.5f;
        block.wasteDensity = 2.5f;
        block.blockValues = {0.02f};
        block.blockCalcValues = {0.04f};
    }
    void TearDown() override { theBlockModel().blockSizeZ = 1.0; }

    double value()
    {
        double v = 12345.0;
        ComputeBlockEconomicValue(block, 1000.0, v);
        return v;
    }

    ProcessWideGuard guard;
    BlockModel model;
    Block block;
};

TEST_F(BlockValueTest, OreThatPaysForItsProcessingIsWorthRevenueLessCosts)
{
    // Tore 2500, revenue 2500 x 0.02 x 0.9 x 500 = 22500, processing 12500,
    // mining 5000.
    EXPECT_NEAR(value(), 5000.0, 1e-2);
    // Processing at 10 costs 25000, not below the revenue: waste.
    theWhittleExportSettings().fixedProcessCost = 10;
    EXPECT_NEAR(value(), -5000.0, 1e-6);
    // Without commodities there is no revenue.
    theWhittleExportSettings().useAsCommodity = {0, 0};
    EXPECT_NEAR(value(), -5000.0, 1e-6);
    // Waste and overburden add their mining costs.
    block.fracWaste = 0.5f;
    block.fracOverburden = 0.25f;
    EXPECT_NEAR(value(), -(2 * 2500.0 + 1 * 0.25 * 1000 * 2.0 + 2 * 0.5 * 1000 * 2.5), 1e-6);
}

TEST_F(BlockValueTest, BlockOutsideTheTopographiesIsWorthNothing)
{
    block.fracBetweenTopos = 0.9e-6f;
    EXPECT_EQ(value(), 0.0);
    block.fracBetweenTopos = 1e-6f;
    EXPECT_NE(value(), 0.0);
}

TEST_F(BlockValueTest, BenchIncrementFollowsTheDirectionOfTheBenches)
{
    WhittleExportSettings& ws = theWhittleExportSettings();
    ws.benchCostsEnabled = 1;
    ws.referenceBench = 10;
    ws.costPerBenchBelow = 0.1;
    ws.costPerBenchAbove = 0.2;
    ws.useAsCommodity = {0, 0};
    block.iz = 6; // bench 7
    struct Case {
        double blockSizeZ;
        double increment;
    } cases[] = {{10.0, 0.3}, {-10.0, 0.6}};
    for (const Case& c : cases) {
        theBlockModel().blockSizeZ = c.blockSizeZ;
        // The increment applies to the ore tonnage only.
        EXPECT_NEAR(value(), -(2 + c.increment) * 2500.0, 1e-6) << c.blockSizeZ;
    }
    block.iz = 9;
    EXPECT_NEAR(value(), -2 * 2500.0, 1e-6);
}

TEST_F(BlockValueTest, EnvelopesChooseCostsAndRecoveriesOutsideAllEnvelopesTheFixedOnes)
{
    WhittleExportSettings& ws = theWhittleExportSettings();
    ws.miningCostMode = 1;
    ws.processCostMode = 2;
    ws.recoveryMode = {2, 0};
    // Outside all envelopes: the fixed values, 5000 as above.
    block.envelope = -1;
    EXPECT_NEAR(value(), 5000.0, 1e-2);
    // In envelope 0: recovery 0.5, mining 4, processing 10: revenue 12500
    // does not pay for processing 25000.
    block.envelope = 0;
    EXPECT_NEAR(value(), -4 * 2500.0, 1e-6);
    // Formulas: recovery 0.8 in the envelope, processing 1 + cu * 100.
    ws.envRecoveryUsesFormula = {{1}, {0}};
    ws.envRecoveryRpn = {{blockFormula("0.8")}, {Rpns{}}};
    ws.envProcessUsesFormula = {1};
    ws.envProcessRpn = {blockFormula("1 + cu * 100")};
    EXPECT_NEAR(value(), 2500 * 0.02 * 0.8 * 500 - 3 * 2500.0 - 4 * 2500.0, 1e-2);
    // Settings made for fewer envelopes than the block's.
    block.envelope = 1;
    EXPECT_THROW(value(), std::out_of_range);
}

TEST_F(BlockValueTest, SingleModelValueCountsRecoveredGradesInUnitsOfTheFirstPrice)
{
    WhittleExportSettings& ws = theWhittleExportSettings();
    block.blockValues = {2.5f};
    double v = 1.0;
    // Commodity Cu: 2.5 x 0.9 x 1000 = 2250.
    EXPECT_EQ(ComputeSingleModelValue(block, 1000.0, v), 1);
    EXPECT_NEAR(v, 2250.0, 1e-3);
    // Cu2 as a second commodity at twice Cu's price: 0.04 x 1 x 2 more.
    ws.useAsCommodity = {1, 1};
    ws.unitPrice = {500, 1000};
    ComputeSingleModelValue(block, 1000.0, v);
    EXPECT_NEAR(v, 2250.0 + 0.04 * 2 * 1000, 1e-3);
    // A first commodity without a price values nothing.
    ws.unitPrice = {0, 1000};
    ComputeSingleModelValue(block, 1000.0, v);
    EXPECT_EQ(v, 0.0);
    // No commodity.
    ws.useAsCommodity = {0, 0};
    ComputeSingleModelValue(block, 1000.0, v);
    EXPECT_EQ(v, 0.0);
}

} // namespace
