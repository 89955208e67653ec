// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Geometry::triangle_contains_point_2d_2 and triangle_contains_line_exp_3d
// split into what depends on the triangle alone and what depends on the
// point or the line, so that a mesh asked many lines works the first part
// out once a triangle. Geometry's one-call forms are built on these, so both
// ways do the same arithmetic in the same order and give bitwise the same
// answers. Inline: they sit in the inner loop of line crossings.
namespace TriangleCrossing {

// Signed twice-area of (a, b, c) in the plane.
inline double orient2(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

inline bool lexLess(const double* a, const double* b)
{
    return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]);
}

// Bit i set when the edge from corner i to corner i + 1 (mod 3) starts at its
// lexicographically lower end.
inline unsigned lowerFirstEdges(const double* const corner[3])
{
    unsigned bits = 0;
    for (unsigned i = 0; i < 3; ++i)
        if (lexLess(corner[i], corner[(i + 1) % 3]))
            bits |= 1u << i;
    return bits;
}

// Whether p is in the plane triangle of the three corners, area being
// orient2 of the corners and lowerFirst what lowerFirstEdges gives. The edge
// function is computed from the edge's lexicographically lower end so that
// the two triangles sharing an edge get bitwise the same value. On the edge
// itself the point belongs to the triangle that lies left of the
// lower-to-upper direction, which is where the point goes when pushed
// slightly up (and a little left).
inline bool containsPoint(const double* const corner[3], double area, unsigned lowerFirst, const double* p)
{
    if (area == 0.0)
        return false;
    for (unsigned i = 0; i < 3; ++i) {
        const bool forward = (lowerFirst >> i) & 1u;
        const double* u = corner[i];
        const double* v = corner[(i + 1) % 3];
        const double* lo = forward ? u : v;
        const double* hi = forward ? v : u;
        const double canonical = orient2(lo, hi, p);
        const double direction = forward ? 1.0 : -1.0;
        const double e = canonical * direction;
        if (e == 0.0) {
            if (area * direction < 0.0)
                return false;
        } else if (area * e < 0.0) {
            return false;
        }
    }
    return true;
}

inline void cross3(const double* u, const double* v, double* w)
{
    const double x = u[1] * v[2] - u[2] * v[1];
    const double y = u[2] * v[0] - u[0] * v[2];
    const double z = u[0] * v[1] - u[1] * v[0];
    w[0] = x;
    w[1] = y;
    w[2] = z;
}

inline double dot3(const double* u, const double* v)
{
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

// The plane of the triangle a, b, c (t holds their nine coordinates): the
// normal (b - a) x (c - a) and its squared length. Its X component is
// orient2 of the corners' (y, z), computed by the same operations.
struct Plane
{
    double normal[3];
    double normalSquared;
};

inline Plane planeOf(const double* t)
{
    const double ab[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
    const double ac[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
    Plane plane;
    cross3(ab, ac, plane.normal);
    plane.normalSquared = dot3(plane.normal, plane.normal);
    return plane;
}

// Where the infinite line through p1 and p2 meets the plane of the triangle
// t (pint), and whether that point lies in the triangle, with a small
// tolerance for rounding; inside false and pint untouched when the line is
// parallel to the plane or the triangle has no area.
inline void crossLine(const double* t, const Plane& plane, const double* p1, const double* p2, bool* inside,
                      double* pint)
{
    *inside = false;
    const double* a = t;
    const double* n = plane.normal;
    const double nn = plane.normalSquared;
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double denom = dot3(n, d);
    if (nn == 0.0 || denom == 0.0)
        return;
    const double ap[3] = {a[0] - p1[0], a[1] - p1[1], a[2] - p1[2]};
    const double s = dot3(n, ap) / denom;
    double x[3];
    for (int i = 0; i < 3; ++i)
        x[i] = p1[i] + s * d[i];
    pint[0] = x[0];
    pint[1] = x[1];
    pint[2] = x[2];

    // Barycentric coordinates of x.
    const double ab[3] = {t[3] - a[0], t[4] - a[1], t[5] - a[2]};
    const double ac[3] = {t[6] - a[0], t[7] - a[1], t[8] - a[2]};
    const double ax[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
    double w[3];
    cross3(ax, ac, w);
    const double beta = dot3(w, n) / nn;
    cross3(ab, ax, w);
    const double gamma = dot3(w, n) / nn;
    constexpr double tolerance = 1e-12;
    *inside = beta >= -tolerance && gamma >= -tolerance && beta + gamma <= 1.0 + tolerance;
}

} // namespace TriangleCrossing
