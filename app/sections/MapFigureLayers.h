// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class FigureCone;

namespace quarrix {

// The "Figures" layer: each visible figure on a plane of the section's
// kind whose first point lies in the corridor, outlined and clipped to the
// map in its bin colour, hatched, and labelled with the chosen values.
void PlotFiguresLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                      int planeKind);

// One cone on the "Cones" layer: its levels drawn as figures, its label
// written once, on the first level whose label point falls on the map.
void PlotConeLayer(const FigureCone& cone, double xMin, double xMax, double yMin, double yMax, double depthMin,
                   double depthMax, int planeKind);

} // namespace quarrix
