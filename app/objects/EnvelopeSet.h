// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/Envelope.h"

#include <cstdint>
#include <vector>

// The process-wide collection of the program's own envelopes: the envelopes
// in creation order, the one priority order that estimation and
// classification share, the switches of the runs and the bench estimation
// limits.
class EnvelopeSet {
public:
    // New project: no envelopes, no priority, limits out of date.
    void Reset();

    // Brings the per-bench runs up to date; returns at once while they are.
    // The runs of contour envelopes are filled by whoever adds the contours.
    std::int32_t ComputeBenchEstimationLimits();

    // The priority order as the collection stores it: its first count
    // entries, completed by every envelope it does not list, in index order.
    void CompletedPriority(std::vector<std::int32_t>& order) const;

    std::int32_t count = 0;
    std::vector<Envelope> envelopes;
    std::vector<std::int32_t> priority;
    std::int32_t limitsValid = 0;
    std::int32_t estimateOutside = 0;
    std::int32_t classifyOutside = 0;
    std::int32_t estimationOutsideTagSelected = 0;
    std::int32_t classificationOutsideTagSelected = 0;
    BlockRuns outsideRuns;
    // How often the limits were brought up to date (they are costly).
    std::int32_t limitComputations = 0;
};

// The process-wide envelope collection.
EnvelopeSet& theEnvelopeSet();
