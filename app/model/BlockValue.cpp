// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a block for the Whittle exports: the single-model value and
// the economic value.
#include "model/BlockModel.h"

#include "model/CalculatedField.h"

#include "exchange/WhittleExportSettings.h"

#include "shell/CProjectSettings.h"

#include <string>
#include <vector>

namespace {

// The grades of a block: its block values, then its calculated values.
std::vector<double> blockGrades(const Block& block)
{
    std::vector<double> grades(block.blockValues.begin(), block.blockValues.end());
    grades.insert(grades.end(), block.blockCalcValues.begin(), block.blockCalcValues.end());
    return grades;
}

double evaluate(const Rpns& formula, double defaultValue, const std::vector<std::string>& names,
                const std::vector<bool>& calculated, const std::vector<double>& grades)
{
    int status = 0;
    return EvaluateCalculatedField(defaultValue, names, calculated, grades, formula, status);
}

// The recovery of variable k in envelope e (-1 none); formulas fall back to
// formulaDefault(k).
template <typename Default>
double recovery(const WhittleExportSettings& ws, std::size_t k, std::int32_t e, const Default& formulaDefault,
                const std::vector<std::string>& names, const std::vector<bool>& calculated,
                const std::vector<double>& grades)
{
    switch (ws.recoveryMode.at(k)) {
    case 2: {
        if (e < 0)
            return ws.fixedRecovery.at(k);
        const auto envelope = static_cast<std::size_t>(e);
        if (ws.envRecoveryUsesFormula.at(k).at(envelope) == 1)
            return evaluate(ws.envRecoveryRpn.at(k).at(envelope), formulaDefault(k), names, calculated, grades);
        return ws.envRecovery.at(k).at(envelope);
    }
    case 1:
        return evaluate(ws.recoveryRpn.at(k), formulaDefault(k), names, calculated, grades);
    default:
        return ws.fixedRecovery.at(k);
    }
}

} // namespace

int ComputeSingleModelValue(const Block& block, double tonnage, double& value)
{
    const WhittleExportSettings& ws = theWhittleExportSettings();
    const std::vector<double> grades = blockGrades(block);
    std::vector<std::string> names;
    std::vector<bool> calculated;
    theCompositeModel().GetVariableNames(names, calculated);
    std::vector<double> recoveries(grades.size());
    for (std::size_t k = 0; k < grades.size(); ++k)
        recoveries[k] = recovery(ws, k, block.envelope, [](std::size_t) { return -1.0; }, names, calculated, grades);
    reportScriptErrors = false;

    value = 0.0;
    double firstPrice = 0.0;
    bool first = true;
    for (std::size_t k = 0; k < grades.size(); ++k) {
        if (ws.useAsCommodity.at(k) != 1)
            continue;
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
        value += recoveries[k] * grades[k] * ws.unitPrice.at(k) / firstPrice;
    }
    value *= tonnage;
    return 1;
}

void ComputeBlockEconomicValue(const Block& block, double volume, double& value)
{
    value = 0.0;
    if (block.fracBetweenTopos < 1e-6f)
        return;
    const WhittleExportSettings& ws = theWhittleExportSettings();
    const CompositeModel& composites = theCompositeModel();
    const double oreTonnes = block.fracOre * volume * block.oreDensity;
    const double overburdenTonnes = block.fracOverburden * volume * theProjectSettings().m_dOverburdenSG;
    const double wasteTonnes = block.fracWaste * volume * block.wasteDensity;

    const std::vector<double> grades = blockGrades(block);
    std::vector<std::string> names;
    std::vector<bool> calculated;
    composites.GetVariableNames(names, calculated);
    const std::size_t loaded = block.blockValues.size();
    auto variableDefault = [&](std::size_t k) {
        return k < loaded ? composites.defaultValues.at(k) : composites.calcDefaultValues.at(k - loaded);
    };
    const std::int32_t e = block.envelope;
    std::vector<double> recoveries(grades.size());
    for (std::size_t k = 0; k < grades.size(); ++k)
        recoveries[k] = recovery(ws, k, e, variableDefault, names, calculated, grades);
    reportScriptErrors = false;

    const double unitMining =
        ws.miningCostMode == 1 && e >= 0 ? ws.envMiningCost.at(static_cast<std::size_t>(e)) : ws.fixedMiningCost;
    // Benches are counted upward: a model whose benches run downward turns
    // the distance round.
    double increment = 0.0;
    if (ws.benchCostsEnabled == 1) {
        std::int64_t d = std::int64_t{block.iz} + 1 - ws.referenceBench;
        if (theBlockModel().blockSizeZ < 0.0)
            d = -d;
        if (d < 0)
            increment = static_cast<double>(-d) * ws.costPerBenchBelow;
        else if (d > 0)
            increment = static_cast<double>(d) * ws.costPerBenchAbove;
    }
    const double cost =
        (unitMining + increment) * oreTonnes + ws.overburdenMiningCost * overburdenTonnes + unitMining * wasteTonnes;

    double unitProcessing = ws.fixedProcessCost;
    if (ws.processCostMode == 2 && e >= 0) {
        const auto envelope = static_cast<std::size_t>(e);
        unitProcessing = ws.envProcessUsesFormula.at(envelope) == 1
            ? evaluate(ws.envProcessRpn.at(envelope), -1.0, names, calculated, grades)
            : ws.envProcessCost.at(envelope);
    } else if (ws.processCostMode == 1) {
        unitProcessing = evaluate(ws.processRpn, -1.0, names, calculated, grades);
    }
    reportScriptErrors = false;
    const double processing = unitProcessing * oreTonnes;

    double revenue = 0.0;
    for (std::size_t k = 0; k < grades.size(); ++k)
        if (ws.useAsCommodity.at(k) == 1)
            revenue += oreTonnes * grades[k] * recoveries[k] * ws.unitPrice.at(k);
    // Ore that does not pay for its processing is mined as waste.
    value = revenue > 0.0 && processing < revenue ? revenue - processing - cost : -cost;
}
