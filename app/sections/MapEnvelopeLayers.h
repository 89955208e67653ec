// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/CSection.h"

#include <vector>

namespace quarrix {

// The "Envelopes" layer: the contours of each shown envelope whose contours
// lie on planes of the section's kind, closed, in its colour, clipped.
void PlotEnvelopesLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                        int planeKind);

// The "Topography" layer: each plotted surface cut by the section plane, a
// profile on vertical sections, chained contours on plans.
void PlotTopographyLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                         CSection section);

// One piece of a surface's trace on paper.
struct sTrace {
    double x1, y1, x2, y2;
};

// The chains of a pool, in the order they are taken out of it: each starts
// with the last segment left, then, scanning the pool from its end, takes
// every segment whose start (else whose end, the segment reversed) lies
// closer than 0.25 to the chain's end, the scan starting again from the
// pool's end after each pass that took one.
std::vector<std::vector<sTrace>> ChainTraces(const std::vector<sTrace>& pool);

} // namespace quarrix
