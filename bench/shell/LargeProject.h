// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The large project that the project-file and start-up benchmarks save and
// open: 1,000,000 blocks (100 x 100 x 100 of 10 x 10 x 5 m) of five loaded
// variables, every one estimated, and 100,000 composites.

#include "BenchModelParts.h"

#include "project/CProjectSettings.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace large_project {

constexpr int kLoaded = 5;
constexpr std::int32_t kSide = 100;
constexpr int kComposites = 100'000;

// Fills the process-wide project with it.
inline void build()
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;

    CompositeModel& composites = theCompositeModel();
    const std::vector<std::string> names = bench_model::loadedAssays(kLoaded);
    composites.composites.reserve(kComposites);
    for (int c = 0; c < kComposites; ++c) {
        Composite comp(kLoaded, 0);
        comp.name = "DH" + std::to_string(c / 50);
        comp.x = 5.0 + c % 997;
        comp.y = 5.0 + c % 991;
        comp.z = 5.0 + c % 499;
        for (int v = 0; v < kLoaded; ++v)
            comp.values[static_cast<std::size_t>(v)] = static_cast<float>((c + v) % 1000) * 0.01f;
        composites.composites.push_back(std::move(comp));
    }
    composites.compositeCount = kComposites;
    ps.m_bCompositesLoaded = 1;

    BlockModel& blocks = theBlockModel();
    blocks.RemoveVariableFields(names, 0);
    blocks.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, kSide - 1, kSide - 1, kSide - 1);
    blocks.gridDefined = 1;
    Block b(composites.loadedCount, composites.calculatedCount, blocks.seamEntryCount);
    b.status = Block::kEstimated;
    const std::int64_t count = std::int64_t{kSide} * kSide * kSide;
    for (std::int64_t number = 0; number < count; ++number) {
        for (std::size_t v = 0; v < b.blockValues.size(); ++v)
            b.values[0][v] = static_cast<float>((number + static_cast<std::int64_t>(v)) % 1000) * 0.01f;
        blocks.PutBlock(number, b);
    }
    ps.m_bBlocksLoaded = 1;
}

} // namespace large_project
