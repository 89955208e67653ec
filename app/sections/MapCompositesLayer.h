// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quarrix {

// The "Composites" layer: a "+" in its bin colour at every composite of the
// corridor that falls on the map, with its name and the chosen values
// written along their directions from it.
void PlotCompositesLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax);

} // namespace quarrix
