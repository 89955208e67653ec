// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/SampleSearch.h"

#include <cstdint>
#include <string>
#include <vector>

// The program's own estimator: inverse-power-distance weighting of the
// composites found in the current search ellipsoid around each block, and
// the runs that walk the blocks to estimate. Everything reads and writes the
// process-wide objects; the runs use every core (see RowPipeline) and give
// what one thread gives.

// Sorts the composites by elevation once, prepares the current ellipsoid
// (rotation, half-extents, the settings' rotated parameter) and the search
// parameters of the run, and the per-bench composite windows. Returns 1.
int PrepareEstimation();
// The same for every ellipsoid of the list, each keeping its own rotated
// flag, with windows that are the union of the ellipsoids'. Returns 1.
int PrepareClassificationSearch();
// The search and weighting parameters that a run stores in the estimation
// settings before its first block: from the current ellipsoid the squared
// major radius and the axis ratios; from the block model's discretisation
// the sub-cell steps (when it has two points or more) and offsets.
void SetEstimationParameters();

// The samples of composites first..last around a block centre, per selected
// assay (normal and octant search). Return 1.
int SearchSamples(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3]);
int SearchSamplesByOctant(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3]);
// One grade per selected assay from the samples found, with n the block's
// discretisation points; appends to the debug listing when it is on.
// Returns the block's status flags.
std::int32_t WeightSamples(SampleLists& lists, const double centre[3], std::int32_t n, std::vector<double>& values);

// The four runs; each returns 0. A run stopped with Escape keeps the rows
// it finished. A composite value the weights would read that is not a
// finite number refuses the run before it changes anything (the run's
// refusal tells which).
int EstimateBlocksInExtents();
int EstimateBlocksByEnvelopes();
int EstimateBlocksByEnvelopeSetGrid();
int EstimateBlocksByEnvelopeSet();

// What the last run did.
struct EstimationRunStats {
    std::int64_t rows = 0;      // rows walked
    std::int64_t visited = 0;   // blocks visited
    std::int64_t estimated = 0; // blocks searched and weighted
    std::int64_t stored = 0;    // blocks written to the store
    // Of the blocks searched and weighted but not written (left as they
    // were), those the store held before: their earlier values stay.
    std::int64_t kept = 0;
    bool noAssay = false;       // no assay was chosen: nothing to estimate
    // Kriging is the settings' method (a project from an earlier version):
    // these runs estimate by inverse power distance only, so none is.
    bool otherMethod = false;
    bool stopped = false;       // ended by the user
    std::string refusal;        // why the run did not start, when it did not

    bool operator==(const EstimationRunStats&) const = default;
};
const EstimationRunStats& LastEstimationRun();

// The per-bench window first..last of the composites in ascending elevation
// that a search around bench centre zc with vertical reach h visits.
void BenchWindow(const std::vector<Composite>& composites, double zc, double h, std::int32_t& first,
                 std::int32_t& last);
