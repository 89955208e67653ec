// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/FPoint3D.h"

#include <cstdint>

// Editing a figure outline or an envelope contour vertex by vertex on the
// current planar section. The outline is a red closed polyline in
// "?Model/polygon" (its last point repeats its first) with a marker on the
// current vertex; the object itself changes only when the edit is saved.

namespace VertexCommands {
constexpr std::int32_t kSelectAnchor = 0;
constexpr std::int32_t kRemove = 1;
constexpr std::int32_t kArmInsert = 2;
constexpr std::int32_t kArmMove = 3;
constexpr std::int32_t kAccept = 5;
constexpr std::int32_t kCancel = 6;
constexpr std::int32_t kNext = 7;
constexpr std::int32_t kPrevious = 8;
} // namespace VertexCommands

// The plane a x + b y + c z + d = 0 through the camera target of
// "?Picture", (a, b, c) the unit line of sight. Returns 1.
std::int32_t SectionPlaneFromCamera(double& a, double& b, double& c, double& d);

// Starts an edit of n vertices given as n + 1 scene points (the first
// repeated), marking vertex start (limited to 0 ... n). 0, with a message,
// when a point lies more than 0.01 off the section plane on either side.
std::int32_t BeginVertexEdit(std::int32_t n, const FPoint3D* points, std::int32_t start);

// The vertex commands; key is the picked item's for Select Anchor.
void VertexEditCommand(std::int32_t command, std::int32_t key);

// Carries out the armed insertion or move at world point (x, y, z); the
// display is updated after a move only when redraw is 1. Returns 1.
std::int32_t ApplyPendingVertexEdit(double x, double y, double z, std::uint8_t redraw);

// The save of an edit: the polyline's n points (closing point included)
// and the copies left in pendingCopies go into the envelope contour or the
// figure being edited. 0, with a message and nothing stored, when that
// contour or figure is no longer in its collection; else 1.
std::int32_t SaveEditedContour(std::int32_t n, const FPoint3D* points);
std::int32_t SaveEditedFigure(std::int32_t n, const FPoint3D* points);
