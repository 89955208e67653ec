// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/VectorMath.h"

#include <cmath>

namespace scene {

// Provides vector helpers, polygon normals and planes, and triangulation by ear clipping. The
// normal underlies the rest: the plane takes its direction from it, and the triangulation uses it
// to choose a projection to two dimensions. Functions returning bool report false when the normal
// or vector has zero length.
Point3 computeCrossProduct(const Point3& a, const Point3& b) { return cross(a, b); }

double computeDotProduct(const Point3& a, const Point3& b) { return dot(a, b); }

// On zero length, out still receives the input, so callers must check the result before relying on
// a unit vector.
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

// Newell's method: summing over all edges, including the closing one, also handles concave
// outlines. The square (0,0), (1,0), (1,1), (0,1) sums to z = 2, twice its area, and normalises to
// +z.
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
    // Passing the plane through the average of the points spreads the error when they are not
    // quite coplanar.
    centre = centre * (1.0 / static_cast<double>(points.size()));
    plane = {n.x, n.y, n.z, -dot(n, centre)};
    return true;
}

std::vector<std::uint32_t> triangulatePolygon(std::span<const Point3f> points)
{
    std::vector<std::uint32_t> out;
    const std::size_t n = points.size();
    if (n < 3)
        return out;
    Point3 normal;
    // With no normal there is no plane to project to, so a fan from point 0 keeps the count at n -
    // 2 triangles.
    if (!computePolygonNormal(points, normal)) {
        for (std::uint32_t i = 1; i + 1 < n; ++i)
            out.insert(out.end(), {0u, i, i + 1});
        return out;
    }
    // Work in the plane of the two axes that the normal leans on least,
    // oriented so that the polygon runs counter-clockwise.
    const double ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
    // Each pair below follows the cyclic axis order, so flipping v by the sign is enough: normal
    // (0,0,-1) drops z and negates y, turning a clockwise outline counter-clockwise.
    const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    const double sign = (drop == 0 ? normal.x : drop == 1 ? normal.y : normal.z) < 0 ? -1.0 : 1.0;
    std::vector<double> u(n), v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point3f& p = points[i];
        if (drop == 0) {
            u[i] = p.y;
            v[i] = p.z * sign;
        } else if (drop == 1) {
            u[i] = p.z;
            v[i] = p.x * sign;
        } else {
            u[i] = p.x;
            v[i] = p.y * sign;
        }
    }
    auto area2 = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        return (u[b] - u[a]) * (v[c] - v[a]) - (u[c] - u[a]) * (v[b] - v[a]);
    };
    std::vector<std::uint32_t> ring(n);
    for (std::uint32_t i = 0; i < n; ++i)
        ring[i] = i;
    std::size_t guard = 0;
    std::size_t i = 0;
    // guard counts corners refused since the last cut, so two laps without an ear end the loop.
    while (ring.size() > 3 && guard < 2 * ring.size()) {
        const std::size_t m = ring.size();
        const std::uint32_t a = ring[(i + m - 1) % m], b = ring[i % m], c = ring[(i + 1) % m];
        bool ear = area2(a, b, c) > 0.0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::uint32_t p = ring[k];
            if (p == a || p == b || p == c)
                continue;
            // Points on the triangle's border also block the ear, hence >= rather than >.
            if (area2(a, b, p) >= 0.0 && area2(b, c, p) >= 0.0 && area2(c, a, p) >= 0.0)
                ear = false;
        }
        if (ear) {
            out.insert(out.end(), {a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
            if (i >= ring.size())
                i = 0;
        } else {
            i = (i + 1) % m;
            ++guard;
        }
    }
    // What is left (three points, or a knot no ear fits) closes as a fan.
    for (std::size_t k = 1; k + 1 < ring.size(); ++k)
        out.insert(out.end(), {ring[0], ring[k], ring[k + 1]});
    return out;
}

} // namespace scene
