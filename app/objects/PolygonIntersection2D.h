// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Plan (x, y) polygon clipping in single precision with a fixed tolerance of
// 0.001, shared by the figure reserves, the surfaces and the section maps.
// Rings are arrays of (x, y) float pairs. These routines keep their working
// state at file scope: they are not re-entrant (user-interface thread only).

// The region common to the simple polygons A and B (nA and nB distinct
// vertices, either orientation), written to out as one polygon after
// another: a header pair (M, M + 3), then the M distinct vertices running
// clockwise and a closing copy of the first; the next header follows that
// closing point. capacity is the number of pairs out may take. On return
// count is the number of polygons, area the sum of their areas, error 1 when
// the capacity was too small (out then holds only what fitted: nothing is
// written past it), and lastIndex the 0-based index of the last pair written
// (untouched when nothing was written). A and B are read only. Returns 0.
std::int32_t IntersectPolygons2D(const float* A, std::int32_t nA, const float* B, std::int32_t nB, float* out,
                                 std::int32_t& lastIndex, std::int32_t capacity, std::int32_t& count, float& area,
                                 std::int32_t& error);

// 2 when (px, py) lies on the ring's boundary (within 0.001), else 1 inside
// and 0 outside. The ring holds n edges as n + 1 pairs, the last a copy of
// the first.
std::int32_t PointInPolygon2D(const float* ring, std::int32_t n, float px, float py);

// Where segment 1, (x1, y1) to (x2, y2), meets segment 2, (x3, y3) to
// (x4, y4): (ix, iy) is the meeting point of the two lines, and code 4 for a
// crossing inside both segments, 3 at an end of segment 2 only, 2 at an end
// of segment 1 only, 1 at ends of both, 0 when they miss each other or are
// parallel (then (ix, iy) is the smallest x and the smallest y of the four).
void SegmentIntersection2D(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3,
                           const float* y3, const float* x4, const float* y4, float* ix, float* iy, int* code);
