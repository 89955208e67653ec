// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/CSection.h"

namespace quarrix {

// The "Blocks" layer: every stored block whose centre lies in the map's
// slab, as a rectangle of its cut shrunk by the profile's block plot scale,
// in its bin colour, optionally hatched, with the chosen values laid out in
// rows and columns inside it. Oblique sections draw no blocks. The section
// is the frame's working copy: corridors both 0 are set to the model's
// extent along the normal.
void PlotBlocksLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                     CSection& section);

} // namespace quarrix
