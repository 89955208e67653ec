// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RunEndTexts.h"

#include <array>
#include <cstdint>
#include <vector>

class GeoBlocksGrid;
class GeoGridValues;

// What element 1 of a framework run's value list holds for a block.
enum class FrameworkResult {
    Estimate,    // a grade (double) for the selected assay
    ClassNumber, // a class index (long) into the selected class rules
};

// Writes what a framework run (kriging, estimation or classification by
// script) left in its result store into the blocks, behind the "Writing
// Blocks" window, then processes every block. The store holds a value list
// per estimated block under the indices the estimators use (0-based, from
// the grid's first index); a list of fewer than two values, or whose element
// 1 is not of the kind's type, leaves its block as it was.
//
// An estimate sets the block's status to the estimated bit alone and the
// assay's value of seam entry 0 and of the whole block, creating a block
// that is not stored; a class number sets the class index of a stored block
// only (absent blocks stay absent) and marks the model classified. Either
// marks the blocks estimated.
//
// Each block is filled completely before it is written, so an error never
// leaves one half-written. An assay outside the loaded variables raises
// std::out_of_range before any block changes; a block store that cannot be
// written raises std::runtime_error, the blocks written before it stay.
// Returns the number of blocks written.
std::int64_t WriteBackResults(const GeoBlocksGrid& grid, GeoGridValues& results, FrameworkResult kind,
                              std::int32_t assay);

// What became of the blocks a run searched but gave nothing (0-based
// column, row and bench, as the estimators list them): left as they were,
// the blocks the store holds keeping their earlier values. Each block counts
// once; one the results hold (a local-mean file may list a block twice) or
// outside the model does not count.
BlocksLeft BlocksLeftAsTheyWere(GeoGridValues& results, std::vector<std::array<std::int32_t, 3>> blocks);
