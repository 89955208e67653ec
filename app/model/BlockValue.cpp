// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a block for the Whittle exports: the single-model value and
// the economic value.
#include "model/BlockModel.h"

#include "model/CalculatedField.h"

#include "exchange/WhittleExportSettings.h"

#include "project/CProjectSettings.h"

#include <string>
#include <vector>

namespace {

// The variable names are the same for every block of an export.
void nameVariables(BlockValueScratch& scratch)
{
    // The flag lives in the scratch, so a scratch kept across blocks fetches the names once. After
    // the variables change, a new scratch is needed.
    if (scratch.named)
        return;
    theCompositeModel().GetVariableNames(scratch.names, scratch.calculated);
    scratch.named = true;
}

// The recovery of variable k in envelope e (-1 none).
double recovery(const WhittleExportSettings& ws, std::size_t k, std::int32_t e, double fallback,
                const BlockValueScratch& scratch)
{
    // Mode 2 takes the envelope's own formula or number, mode 1 one formula for all blocks, and
    // other modes the fixed number. A block outside all envelopes has no entry in the envelope
    // tables and uses the fixed recovery in mode 2.
    switch (ws.recoveryMode.at(k)) {
    case 2: {
        if (e < 0)
            return ws.fixedRecovery.at(k);
        const auto envelope = static_cast<std::size_t>(e);
        if (ws.envRecoveryUsesFormula.at(k).at(envelope) == 1)
            return EvaluateBlockFormula(ws.envRecoveryRpn.at(k).at(envelope), fallback, scratch);
        return ws.envRecovery.at(k).at(envelope);
    }
    case 1:
        return EvaluateBlockFormula(ws.recoveryRpn.at(k), fallback, scratch);
    default:
        return ws.fixedRecovery.at(k);
    }
}

} // namespace

// Works on the names and grades already in the scratch, so ComputeBlockRecoveries must have run
// for the same block first. The evaluation status is dropped; callers see only the returned
// number.
double EvaluateBlockFormula(const Rpns& formula, double fallback, const BlockValueScratch& scratch)
{
    int status = 0;
    return EvaluateCalculatedField(fallback, scratch.names, scratch.calculated, scratch.grades, formula, status);
}

// Fills the scratch for one block: grades, missing flags and recoveries share one index, loaded
// variables first and calculated ones after them. With 3 loaded variables, index 4 is the second
// calculated one. The settings' per-variable lists follow the same order.
void ComputeBlockRecoveries(const Block& block, BlockValueScratch& scratch, bool variableDefaults)
{
    nameVariables(scratch);
    const WhittleExportSettings& ws = theWhittleExportSettings();
    const CompositeModel& composites = theCompositeModel();
    const std::size_t loaded = block.blockValues.size();
    scratch.grades.assign(block.blockValues.begin(), block.blockValues.end());
    scratch.grades.insert(scratch.grades.end(), block.blockCalcValues.begin(), block.blockCalcValues.end());
    scratch.recoveries.resize(scratch.grades.size());
    // Flags start cleared and are set for loaded variables only, so a calculated value never
    // counts as missing.
    scratch.missing.assign(scratch.grades.size(), false);
    // The missing marker is narrowed to float before comparing, since a marker such as -999.9
    // differs as a double from its stored float.
    for (std::size_t k = 0; k < loaded; ++k)
        scratch.missing[k] = block.blockValues[k] == static_cast<float>(composites.missingValues.at(k));
    // Runs after all grades are in place, because a recovery formula may refer to any variable.
    for (std::size_t k = 0; k < scratch.grades.size(); ++k) {
        double fallback = -1.0;
        if (variableDefaults)
            fallback = k < loaded ? composites.defaultValues.at(k) : composites.calcDefaultValues.at(k - loaded);
        scratch.recoveries[k] = recovery(ws, k, block.envelope, fallback, scratch);
    }
    // Script errors are reported for the first block only, as the same formulas run for every
    // block.
    reportScriptErrors = false;
}

// The extra mining cost per tonne for the distance from the reference bench, which is numbered
// from 1 while the argument is numbered from 0. Bench 4 with reference 3 gives d = 2, twice the
// cost above; in a model with negative blockSizeZ it gives -2, twice the cost below.
double BenchCostIncrement(std::int32_t bench)
{
    const WhittleExportSettings& ws = theWhittleExportSettings();
    // Benches are counted upward: a model whose benches run downward turns
    // the distance round.
    std::int64_t d = std::int64_t{bench} + 1 - ws.referenceBench;
    if (theBlockModel().blockSizeZ < 0.0)
        d = -d;
    if (d < 0)
        return static_cast<double>(-d) * ws.costPerBenchBelow;
    if (d > 0)
        return static_cast<double>(d) * ws.costPerBenchAbove;
    return 0.0;
}

int ComputeSingleModelValue(const Block& block, double tonnage, double& value)
{
    BlockValueScratch scratch;
    return ComputeSingleModelValue(block, tonnage, value, scratch);
}

// Expresses all commodities as an equivalent grade of the first one, times tonnage. With prices 50
// and 25, grades 2 and 4 and recoveries of 0.5, the sum is 1 + 1 = 2, and 100 tonnes give 200.
int ComputeSingleModelValue(const Block& block, double tonnage, double& value, BlockValueScratch& scratch)
{
    const WhittleExportSettings& ws = theWhittleExportSettings();
    ComputeBlockRecoveries(block, scratch, false);
    const std::vector<double>& grades = scratch.grades;

    value = 0.0;
    double firstPrice = 0.0;
    bool first = true;
    for (std::size_t k = 0; k < grades.size(); ++k) {
        if (ws.useAsCommodity.at(k) != 1)
            continue;
        // The first variable flagged as a commodity sets the price unit, even when its grade is
        // missing in this block.
        if (first) {
            firstPrice = ws.unitPrice.at(k);
            first = false;
        }
        // Prices are counted in units of the first commodity's price; a
        // first commodity without a price values nothing.
        if (firstPrice == 0.0) {
            value = 0.0;
            return 1;
        }
        // A missing grade adds no metal.
        if (!scratch.missing[k])
            value += scratch.recoveries[k] * grades[k] * ws.unitPrice.at(k) / firstPrice;
    }
    value *= tonnage;
    return 1;
}

void ComputeBlockEconomicValue(const Block& block, double volume, double& value)
{
    BlockValueScratch scratch;
    ComputeBlockEconomicValue(block, volume, value, scratch);
}

void ComputeBlockEconomicValue(const Block& block, double volume, double& value, BlockValueScratch& scratch)
{
    value = 0.0;
    // A block with practically nothing between the surfaces is worth 0 and is charged no cost.
    if (block.fracBetweenTopos < 1e-6f)
        return;
    const WhittleExportSettings& ws = theWhittleExportSettings();
    const double oreTonnes = block.fracOre * volume * block.oreDensity;
    const double overburdenTonnes = block.fracOverburden * volume * theProjectSettings().m_dOverburdenSG;
    const double wasteTonnes = block.fracWaste * volume * block.wasteDensity;

    // Must precede the processing cost, whose formulas read the grades and names this puts in the
    // scratch.
    ComputeBlockRecoveries(block, scratch, true);
    const std::vector<double>& grades = scratch.grades;
    const std::int32_t e = block.envelope;

    const double unitMining =
        ws.miningCostMode == 1 && e >= 0 ? ws.envMiningCost.at(static_cast<std::size_t>(e)) : ws.fixedMiningCost;
    const double increment = ws.benchCostsEnabled == 1 ? BenchCostIncrement(block.iz) : 0.0;
    // The bench increment is charged on ore only. Waste pays the plain mining cost and overburden
    // its own rate.
    const double cost =
        (unitMining + increment) * oreTonnes + ws.overburdenMiningCost * overburdenTonnes + unitMining * wasteTonnes;

    // The fixed cost stands unless a mode replaces it, so it also serves blocks outside all
    // envelopes in mode 2.
    double unitProcessing = ws.fixedProcessCost;
    if (ws.processCostMode == 2 && e >= 0) {
        const auto envelope = static_cast<std::size_t>(e);
        unitProcessing = ws.envProcessUsesFormula.at(envelope) == 1
            ? EvaluateBlockFormula(ws.envProcessRpn.at(envelope), -1.0, scratch)
            : ws.envProcessCost.at(envelope);
    } else if (ws.processCostMode == 1) {
        unitProcessing = EvaluateBlockFormula(ws.processRpn, -1.0, scratch);
    }
    reportScriptErrors = false;
    const double processing = unitProcessing * oreTonnes;

    // With revenue 1000, processing 300 and mining cost 200 the block is worth 500. With revenue
    // 250 it does not cover processing, so only the mining cost remains: -200.
    double revenue = 0.0;
    for (std::size_t k = 0; k < grades.size(); ++k)
        if (ws.useAsCommodity.at(k) == 1 && !scratch.missing[k])
            revenue += oreTonnes * grades[k] * scratch.recoveries[k] * ws.unitPrice.at(k);
    // Ore that does not pay for its processing is mined as waste.
    value = revenue > 0.0 && processing < revenue ? revenue - processing - cost : -cost;
}
