// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/VectorMath.h"

namespace scene {

Point3 computeCrossProduct(const Point3& a, const Point3& b) { return cross(a, b); }

double computeDotProduct(const Point3& a, const Point3& b) { return dot(a, b); }

bool computeNormalizedVector(const Point3& in, Point3& out)
{
    const double len = length(in);
    if (len == 0.0) {
        out = in;
        return false;
    }
    out = in * (1.0 / len);
    return true;
}

bool computePolygonNormal(std::span<const Point3f> points, Point3& normal)
{
    Point3 n;
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Point3 a = toPoint3(points[i]);
        const Point3 b = toPoint3(points[(i + 1) % count]);
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return computeNormalizedVector(n, normal);
}

bool computePolygonPlane(std::span<const Point3f> points, std::array<double, 4>& plane)
{
    Point3 n;
    if (!computePolygonNormal(points, n))
        return false;
    Point3 centre;
    for (const Point3f& p : points)
        centre = centre + toPoint3(p);
    centre = centre * (1.0 / static_cast<double>(points.size()));
    plane = {n.x, n.y, n.z, -dot(n, centre)};
    return true;
}

} // namespace scene
