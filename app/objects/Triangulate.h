// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPoint3D;

// Triangulates points in the XY plane (Delaunay over their convex hull,
// optionally keeping segments as edges) and keeps the triangles for its
// owner. The owner sets points and pointCount (and for a planar graph
// switches "pzcQ" and the segments) before each run.
class Triangulate {
public:
    Triangulate() = default;
    Triangulate(const Triangulate&) = default;
    Triangulate& operator=(const Triangulate&) = default;
    virtual ~Triangulate() = default;

    // Triangulates the first pointCount points; each run replaces the last
    // result. Triangles name the caller's points only: of points with equal
    // X and Y the first index stands for all. Returns 1, or 0 with no
    // triangle for fewer than three distinct points, points all on one line,
    // a coordinate that is not finite, a segment naming no point, or two
    // segments that cross (their crossing would be a point of no index).
    std::int32_t Run();

    const CPoint3D* points = nullptr; // not owned; only X and Y are read
    std::int32_t pointCount = -1;
    std::vector<std::int32_t> triangles; // three 0-based point indices each
    std::int32_t triangleCount = 0;
    std::string switches = "zcQ";
    std::vector<std::int32_t> segments; // pairs of 0-based point indices
    std::int32_t segmentCount = 0;
};
