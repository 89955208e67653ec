// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The scattered-point triangulator of the geometry library: the Delaunay
// triangles of a set of plane points, optionally constrained by segments.
class GeoTriangulate {
public:
    // xy holds x0, y0, x1, y1...; segments holds pairs of point indices
    // that become edges of the triangulation. The switch texts of the
    // original ("", "zcQ", "pzcQ") all give the triangles of the convex
    // hull: zero-based indices, three per triangle, counter-clockwise. False,
    // with no triangle, for fewer than three points, a coordinate that is
    // not finite, a segment index out of range, or points all on one line.
    // Equal points are one vertex, named by one of their indices.
    static bool GenerateTriangles(const std::vector<double>& xy, const std::vector<long>& segments,
                                  const std::string& switches, std::vector<long>& triangles);
};
