// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ContourExpansion.h"

#include "model/BlockModel.h"

#include <algorithm>
#include <cmath>

namespace {

// How close a crossing must come to an end to count as there: a
// ten-thousandth of the smaller block side in plan, at least a millimetre.
float crossingTolerance()
{
    const BlockModel& m = theBlockModel();
    const float s = std::min(static_cast<float>(m.blockSizeX), static_cast<float>(m.blockSizeY));
    const float t = static_cast<float>(s * 9.999999747378752e-05f);
    return std::max(t, 0.001f);
}

// Edges shorter than half a block height are merged away.
float shortEdgeTolerance()
{
    return std::max(0.5f * std::fabs(static_cast<float>(theBlockModel().blockSizeZ)), 0.001f);
}

// Whether x lies off the segment p-q: tested along x unless the segment
// runs (almost) along y, then along y.
bool offSegment(const FPoint3D& p, const FPoint3D& q, float x, float y, float t)
{
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (std::fabs(dx) / length > 1e-6f && t < std::fabs(std::fabs(x - p.x) + std::fabs(x - q.x) - std::fabs(dx)))
        return true;
    return std::fabs(dy) / length > 1e-6f && t < std::fabs(std::fabs(y - p.y) + std::fabs(y - q.y) - std::fabs(dy));
}

bool near(const FPoint3D& p, float x, float y, float t)
{
    return std::fabs(x - p.x) < t && std::fabs(y - p.y) < t;
}

float planLength(const FPoint3D& a, const FPoint3D& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Whether two segments' plan boxes, widened by t, are apart: then they can
// have no crossing inside both.
bool boxesApart(const FPoint3D& a, const FPoint3D& b, const FPoint3D& c, const FPoint3D& d, float t)
{
    return std::max(a.x, b.x) + t < std::min(c.x, d.x) || std::max(c.x, d.x) + t < std::min(a.x, b.x) ||
        std::max(a.y, b.y) + t < std::min(c.y, d.y) || std::max(c.y, d.y) + t < std::min(a.y, b.y);
}

struct Cleaner {
    const OffsetRecompute& recompute;
    FPoint3D* w;
    FPoint3D* offsets;
    std::int32_t& n;
    std::int32_t removed = 0;

    // Removes count points from index first on.
    void remove(std::int32_t first, std::int32_t count)
    {
        if (count <= 0)
            return;
        std::copy(w + first + count, w + n, w + first);
        n -= count;
        removed += count;
        if (recompute)
            for (std::int32_t k = 0; k < count; ++k)
                recompute(w, offsets, n);
    }
    FPoint3D& at(std::int32_t i) { return w[((i % n) + n) % n]; }
};

// Points in the plane coordinates (u, v) of the outline, the coordinate
// across the plane kept as z; and back.
FPoint3D toPlane(std::int32_t type, const DPoint3D& p)
{
    const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
    switch (type) {
    case 1: return {y, z, x};
    case 2: return {-x, z, y};
    default: return {x, y, z};
    }
}

DPoint3D fromPlane(std::int32_t type, const FPoint3D& p)
{
    switch (type) {
    case 1: return {p.z, p.x, p.y};
    case 2: return {-p.x, p.z, p.y};
    default: return {p.x, p.y, p.z};
    }
}

// Twice the signed area in (u, v): positive for an anticlockwise outline.
double signedArea(const std::vector<FPoint3D>& p, std::int32_t n)
{
    double area = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const FPoint3D& a = p[static_cast<std::size_t>(i)];
        const FPoint3D& b = p[static_cast<std::size_t>((i + 1) % n)];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area;
}

// Whether every offset vertex lies at least the offset distance from every
// edge of the outline it came from (in plan coordinates), within the
// crossing tolerance.
bool keepsDistance(const std::vector<FPoint3D>& offset, const std::vector<FPoint3D>& outline, double distance)
{
    const double least = distance * 0.999 - crossingTolerance();
    if (!(least > 0.0))
        return true;
    const std::size_t n = outline.size();
    for (const FPoint3D& v : offset) {
        for (std::size_t k = 0; k < n; ++k) {
            const FPoint3D& a = outline[k];
            const FPoint3D& b = outline[(k + 1) % n];
            const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
            const double length2 = ex * ex + ey * ey;
            double t = length2 > 0.0 ? ((v.x - a.x) * ex + (v.y - a.y) * ey) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double dx = v.x - (a.x + t * ex), dy = v.y - (a.y + t * ey);
            if (dx * dx + dy * dy < least * least)
                return false;
        }
    }
    return true;
}

FPoint3D plus(const FPoint3D& a, const FPoint3D& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

} // namespace

std::int32_t IntersectLines2D(FPoint3D a, FPoint3D b, FPoint3D c, FPoint3D d, FPoint3D& out)
{
    out = {0.0f, 0.0f, a.z};
    // Relative to the smallest coordinates, so that large mine coordinates
    // keep their digits in single precision.
    const float mx = std::min({a.x, b.x, c.x, d.x});
    const float my = std::min({a.y, b.y, c.y, d.y});
    for (FPoint3D* p : {&a, &b, &c, &d}) {
        p->x -= mx;
        p->y -= my;
    }
    const float a1 = b.y - a.y, b1 = a.x - b.x, c1 = a1 * a.x + b1 * a.y;
    const float a2 = d.y - c.y, b2 = c.x - d.x, c2 = a2 * c.x + b2 * c.y;
    const float det = a1 * b2 - a2 * b1;
    if (std::fabs(det) < 1e-5f)
        return LineContact::kParallel;
    const float x = (c1 * b2 - c2 * b1) / det;
    const float y = (a1 * c2 - a2 * c1) / det;
    const float t = crossingTolerance();
    std::int32_t code = LineContact::kCrossing;
    if (offSegment(a, b, x, y, t) || offSegment(c, d, x, y, t))
        code = LineContact::kOutside;
    else if (near(c, x, y, t) || near(d, x, y, t))
        code = LineContact::kAtSecondEnd;
    else if (near(a, x, y, t) || near(b, x, y, t))
        code = LineContact::kAtFirstEnd;
    out = {x + mx, y + my, a.z};
    return code;
}

std::int32_t CleanOffsetOutline(const OffsetRecompute& recompute, FPoint3D* points, FPoint3D* offsets,
                                std::int32_t& n)
{
    Cleaner c{recompute, points, offsets, n};
    FPoint3D x;
    const float t = crossingTolerance();
    // Loops: an edge that crosses a later one cuts off what lies between.
    if (n >= 2) {
        for (std::int32_t i = 1; i < n; ++i) {
            for (std::int32_t j = i + 1; j < n; ++j) {
                if (boxesApart(points[i - 1], points[i], points[j - 1], points[j], t))
                    continue;
                if (IntersectLines2D(points[i - 1], points[i], points[j - 1], points[j], x) == LineContact::kCrossing) {
                    points[i] = x;
                    c.remove(i + 1, j - i - 1);
                }
            }
            if (!boxesApart(points[i - 1], points[i], points[n - 1], points[0], t) &&
                IntersectLines2D(points[i - 1], points[i], points[n - 1], points[0], x) == LineContact::kCrossing) {
                points[i] = x;
                c.remove(i + 1, n - i - 1);
            }
        }
    }
    // Short edges: the edge's two ends become one point.
    const float tol = shortEdgeTolerance();
    for (std::int32_t k = n - 1; k >= 1; --k) {
        if (k >= n || !(planLength(points[k - 1], points[k]) < tol))
            continue;
        const std::int32_t code = IntersectLines2D(c.at(k - 2), c.at(k - 1), c.at(k), c.at(k + 1), x);
        points[k - 1] = code == LineContact::kOutside
            ? x
            : FPoint3D{(points[k - 1].x + points[k].x) * 0.5f, (points[k - 1].y + points[k].y) * 0.5f,
                       (points[k - 1].z + points[k].z) * 0.5f};
        c.remove(k, 1);
    }
    if (n >= 2 && planLength(points[n - 1], points[0]) < tol) {
        const std::int32_t code = IntersectLines2D(c.at(n - 2), c.at(n - 1), c.at(0), c.at(1), x);
        points[0] = code == LineContact::kOutside
            ? x
            : FPoint3D{(points[0].x + points[n - 1].x) * 0.5f, (points[0].y + points[n - 1].y) * 0.5f,
                       (points[0].z + points[n - 1].z) * 0.5f};
        c.remove(n - 1, 1);
    }
    return c.removed;
}

std::int32_t ExpandContour(double distance, std::int32_t type, std::vector<DPoint3D>& outline)
{
    auto n = static_cast<std::int32_t>(outline.size());
    if (n < 3)
        return 0;
    // Vertical outlines are offset in their own plane coordinates, where
    // anticlockwise about the plane's positive axis is anticlockwise in (u, v).
    std::vector<FPoint3D> p;
    p.reserve(outline.size());
    for (const DPoint3D& q : outline)
        p.push_back(toPlane(type, q));
    if (signedArea(p, n) < 0.0)
        std::reverse(p.begin(), p.end());

    // Each edge's offset, to the outer side of the anticlockwise outline.
    const auto d = static_cast<float>(distance);
    std::vector<FPoint3D> offsets(p.size());
    for (std::int32_t k = 0; k < n; ++k) {
        const FPoint3D& a = p[static_cast<std::size_t>(k)];
        const FPoint3D& b = p[static_cast<std::size_t>((k + 1) % n)];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float length = std::sqrt(ex * ex + ey * ey);
        offsets[static_cast<std::size_t>(k)] =
            length > 0.0f ? FPoint3D{ey / length * d, -ex / length * d, 0.0f} : FPoint3D{};
    }

    // Each vertex where its two moved edges cross; where they run parallel
    // (three vertices in a line) the vertex moves by its own offset.
    std::vector<FPoint3D> q(p.size());
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t prev = (i + n - 1) % n, next = (i + 1) % n;
        const FPoint3D& di = offsets[static_cast<std::size_t>(i)];
        const FPoint3D& dp = offsets[static_cast<std::size_t>(prev)];
        FPoint3D x;
        const std::int32_t code = IntersectLines2D(plus(p[static_cast<std::size_t>(next)], di),
                                                   plus(p[static_cast<std::size_t>(i)], di),
                                                   plus(p[static_cast<std::size_t>(i)], dp),
                                                   plus(p[static_cast<std::size_t>(prev)], dp), x);
        q[static_cast<std::size_t>(i)] = code == LineContact::kParallel ? plus(p[static_cast<std::size_t>(i)], di) : x;
    }
    CleanOffsetOutline({}, q.data(), offsets.data(), n);
    if (n < 3)
        return 0;
    q.resize(static_cast<std::size_t>(n));
    // A contraction past the outline's size turns it inside out, or, past
    // it both ways, comes back nearer to the old outline than the distance.
    if (!(signedArea(q, n) > 0.0) || !keepsDistance(q, p, std::fabs(distance)))
        return 0;
    outline.clear();
    for (const FPoint3D& v : q)
        outline.push_back(fromPlane(type, v));
    return 1;
}
