// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs of block columns: [bench offset][row offset] -> pairs (first, last)
// of absolute 0-based column indices, both included.
using BlockRuns = std::vector<std::vector<std::vector<std::int32_t>>>;

// One of the program's own envelopes as the block model reads it: its name,
// density, the switches the settings sheets write and its block runs.
struct Envelope {
    std::string name;
    std::int32_t contourCount = 0;
    float density = 2.8f;
    std::int32_t estimationSelected = 0;
    std::int32_t classificationSelected = 0;
    std::int32_t reportSelected = 0;
    std::int32_t estimationTagSelected = 0;
    std::int32_t classificationTagSelected = 0;
    double minX = 999999999.9, minY = 999999999.9, minZ = 999999999.9;
    double maxX = -999999999.9, maxY = -999999999.9, maxZ = -999999999.9;
    // Computed from the contours by the bench limits; never stored.
    BlockRuns benchRuns;
    // The runs of an envelope given by blocks (no contours).
    BlockRuns blockRuns;

    // The runs that say which blocks the envelope holds.
    const BlockRuns& Runs() const { return contourCount > 0 ? benchRuns : blockRuns; }
};
