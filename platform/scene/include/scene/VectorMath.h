// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Vec3.h"

#include <array>
#include <cstdint>
#include <vector>
#include <span>

namespace scene {

Point3 computeCrossProduct(const Point3& a, const Point3& b);
double computeDotProduct(const Point3& a, const Point3& b);
// Unit vector; false and the input unchanged when it has no length.
bool computeNormalizedVector(const Point3& in, Point3& out);
// Right-handed normal of a polygon (Newell's method), unit length; false for
// a degenerate polygon.
bool computePolygonNormal(std::span<const Point3f> points, Point3& normal);
// Plane a x + b y + c z + d = 0 of a polygon, (a, b, c) its unit normal.
bool computePolygonPlane(std::span<const Point3f> points, std::array<double, 4>& plane);
// Triangles (index triples) that fill a simple polygon, concave or not, by
// ear clipping in its own plane; a degenerate rest is closed with a fan.
std::vector<std::uint32_t> triangulatePolygon(std::span<const Point3f> points);

} // namespace scene
