// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the current view section shows: its field across the view and, on the
// sides where the section cuts, its corridor along it.
struct ViewVolume {
    double target[3] = {};  // the section's point at the centre of the view (world)
    double normal[3] = {};  // along the view, away from the eye
    double up[3] = {};
    double across[3] = {};
    double halfWidth = 50.0, halfHeight = 50.0;
    double nearSide = 0.0, farSide = 0.0; // the corridor's planes; 0 leaves that side uncut
    // Whether a point (world coordinates) within margin of the field and
    // the corridor is shown; depth is its distance along the view from
    // the section, less towards the eye.
    bool Shows(double x, double y, double z, double margin, double& depth) const;
};
