// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks of the program's own estimator share: the model of
// one loaded assay, the settings of a run over the whole model and the
// fingerprint of the blocks a run stored.

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/SeamSet.h"
#include "project/CProjectSettings.h"

#include "estimation/Fingerprint.h"

#include <cstdint>

namespace bench_estimation {

// Au loaded and estimated with power 2, no cutoffs, default 0, missing
// -99 and no composite filter; the block model's fields follow it.
inline void auModel()
{
    CompositeModel& model = theCompositeModel();
    model.Reset();
    model.compiledFormulas.clear();
    model.UpdateLoadedVariables({"Au"});
    model.powers = {2.0};
    model.minCutoffs = {0.0};
    model.maxCutoffs = {0.0};
    model.defaultValues = {0.0};
    model.missingValues = {-99.0};
    model.estimationFilter = {};
    model.estimationTagCounts = {0, 0, 0};
    theBlockModel().RemoveVariableFields({"Au"}, 0);
}

// One seam, the entire model estimated, a 3-D model without gravity or
// thickness weighting or the debug listing.
inline void wholeModelSettings()
{
    theSeamSet().Reset();
    theSeamSet().seams[0].estimate = 1;
    theSeamSet().estimateEntireModel = 1;
    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 0;
    ps.m_nThicknessVariable = -1;
    ps.m_bVariableSG = 0;
    ps.m_nDebugLogFlags = 0;
}

// Every stored block's number, status, Au and sample count.
inline std::uint64_t storedBlockPrint()
{
    BlockModel& m = theBlockModel();
    const CompositeModel& c = theCompositeModel();
    Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
    Fingerprint f;
    for (std::int64_t n = 0; n < m.BlockCount(); ++n) {
        if (!m.GetBlock(n, b, false, false, false, false, 0))
            continue;
        f.add(static_cast<std::int32_t>(n));
        f.add(b.status);
        f.add(b.values[0][0]);
        f.add(b.sampleCounts[0][0]);
    }
    return f.hash;
}

} // namespace bench_estimation
