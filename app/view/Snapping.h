// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QWidget;

// Where a digitized click goes before it is used: onto the reference grid,
// a block corner or side, a figure's or an envelope contour's nearest
// vertex, a figure side, or a typed point; then the midpoint and distance
// snaps may hold it back for a second click.
namespace SnapModes {
constexpr std::int32_t kNone = 1;
constexpr std::int32_t kGrid = 2;
constexpr std::int32_t kCoordinate = 3;
constexpr std::int32_t kBlockCorner = 4;
constexpr std::int32_t kFigureVertex = 5;
constexpr std::int32_t kSide = 6;
constexpr std::int32_t kEnvelopeVertex = 9;
} // namespace SnapModes

// The plane of the current view section in the codes of a figure's
// orientation (CSection::PlaneKind): 0 plan (dip ±90, any azimuth), 2
// east-west (vertical, azimuth 0, 180 or 360), 1 north-south (vertical,
// azimuth 90 or 270, and any oblique view).
std::int32_t ViewOrientation();

// The click at client pixel (x, y), which is world point w, moved by the
// project's snap mode and put on the picture plane (any mode but none).
// Returns 1.
std::int32_t SnapPoint(std::int32_t x, std::int32_t y, double wx, double wy, double wz, double& ox, double& oy,
                       double& oz);
// 1 when the (possibly moved) point is to be used, 0 when it was held as
// the first point of the midpoint snap or the base of the distance snap.
std::int32_t ApplyMidpointSnap(double& x, double& y, double& z);
std::int32_t ApplyDistanceSnap(double& x, double& y, double& z);

// "Snap to Coordinate": off when it was on, else on with the other two
// snaps off and the typed point (on OK) put on the picture plane and added
// as a digitized point. 1 when a point was added.
std::int32_t SnapToCoordinate(QWidget* parent);

// The window point (px, py) of the picture as world coordinates (scene
// coordinates plus the local origin). Returns 1.
std::int32_t PixelToWorld(std::int32_t px, std::int32_t py, double& x, double& y, double& z);
