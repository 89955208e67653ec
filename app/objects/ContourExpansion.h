// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/DPoint3D.h"
#include "project/FPoint3D.h"

#include <cstdint>
#include <functional>
#include <vector>

// Closed outlines offset in their own plane: every edge moves along its
// perpendicular and each vertex becomes the crossing of the two moved edges
// that meet there; loops and very short edges that the move leaves behind
// are cleaned away. Single precision throughout, as the scene holds the
// outlines; tolerances come from the block model's block sizes.

// Contact codes of IntersectLines2D.
namespace LineContact {
constexpr std::int32_t kParallel = -1;
constexpr std::int32_t kOutside = 0;
constexpr std::int32_t kAtFirstEnd = 2;  // at an end of the first segment
constexpr std::int32_t kAtSecondEnd = 3; // at an end of the second segment
constexpr std::int32_t kCrossing = 4;    // properly inside both segments
} // namespace LineContact

// The crossing in plan of the line through a, b with the line through c, d,
// with its contact code; out.z is always a.z, and parallel lines give
// (0, 0, a.z).
std::int32_t IntersectLines2D(FPoint3D a, FPoint3D b, FPoint3D c, FPoint3D d, FPoint3D& out);

// Recomputes the per-edge offsets of an outline after a point went (cone
// bench outlines keep their offsets paired with their edges).
using OffsetRecompute = std::function<void(const FPoint3D* points, FPoint3D* offsets, std::int32_t n)>;

// Removes the loops of an offset outline (closed implicitly, n points) and
// merges its edges shorter than half a block height; n is lowered by the
// points removed, which are counted in the answer. With a recompute, the
// offsets follow every removal.
std::int32_t CleanOffsetOutline(const OffsetRecompute& recompute, FPoint3D* points, FPoint3D* offsets,
                                std::int32_t& n);

// Offsets the closed outline (no repeated first point) of plane type 0
// (plan), 1 (constant X) or 2 (constant Y) by distance, outwards when
// positive. Writes the result, running anticlockwise about the plane's
// positive axis, and answers 1; answers 0 with the outline unchanged when
// fewer than 3 points remain or the offset turned the outline inside out
// (a contraction past its size).
std::int32_t ExpandContour(double distance, std::int32_t type, std::vector<DPoint3D>& outline);
