// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include <cstdint>
#include <vector>

// The settings of the Whittle export that the block model's value formulas
// read: the bounding surfaces, the costs of mining and processing and, per
// variable (loaded first, then calculated), whether it is a commodity, its
// price and its recovery. Per-envelope tables are indexed by envelope. Filled
// by code until the settings sheet and the record exist.
struct WhittleExportSettings {
    std::int32_t topSurface = -1;
    std::int32_t overburdenSurface = -1;
    std::int32_t bottomSurface = -1;

    std::vector<double> envMiningCost;
    std::vector<std::int32_t> envProcessUsesFormula;
    std::vector<double> envProcessCost;
    std::vector<Rpns> envProcessRpn;
    Rpns processRpn{};
    std::int32_t miningCostMode = 0;   // 0 fixed, 1 by envelope
    std::int32_t processCostMode = 0;  // 0 fixed, 1 formula, 2 by envelope
    double fixedMiningCost = 2.0;
    double fixedProcessCost = 15.0;
    double overburdenMiningCost = 2.0;
    std::int32_t referenceBench = 0;   // 1-based
    std::int32_t benchCostsEnabled = 0;
    double costPerBenchBelow = 0.0;
    double costPerBenchAbove = 0.0;

    std::vector<std::int32_t> useAsCommodity;
    std::vector<double> unitPrice;
    std::vector<double> fixedRecovery;
    std::vector<std::int32_t> recoveryMode; // 0 fixed, 1 formula, 2 by envelope
    std::vector<Rpns> recoveryRpn;
    std::vector<std::vector<std::int32_t>> envRecoveryUsesFormula;
    std::vector<std::vector<double>> envRecovery;
    std::vector<std::vector<Rpns>> envRecoveryRpn;
};

// The process-wide Whittle export settings.
WhittleExportSettings& theWhittleExportSettings();
