// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/Triangulate.h"

#include "project/CPoint3D.h"

#include "domain/geometry/GeoTriangulate.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Turns a point list, with optional fixed segments, into index triples. Run first checks the
// coordinates, then merges points of equal X and Y, so that the triangulator sees each position
// once, and carries the segments over to the merged numbering. The helpers here compare the
// segments pairwise for crossings before the triangulator is called. The resulting indices are
// finally mapped back to the caller's own numbering.
struct Seg {
    double minX, maxX;
    std::int32_t a, b; // indices into the distinct points
};

// Twice the signed area of triangle a, b, c: positive when c lies left of the line from a to b,
// zero when on it. For (0,0), (4,0), (0,3) it gives 4 * 3 - 0 * 0 = 12.
double orient(const double* xy, std::int32_t a, std::int32_t b, std::int32_t c)
{
    return (xy[2 * b] - xy[2 * a]) * (xy[2 * c + 1] - xy[2 * a + 1])
        - (xy[2 * b + 1] - xy[2 * a + 1]) * (xy[2 * c] - xy[2 * a]);
}

// Whether two segments cross away from their ends. Segments that touch,
// overlap along a line or pass through a point meet at points that exist.
bool properCrossing(const double* xy, const Seg& s, const Seg& t)
{
    if (s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b)
        return false;
    const double d1 = orient(xy, s.a, s.b, t.a), d2 = orient(xy, s.a, s.b, t.b);
    const double d3 = orient(xy, t.a, t.b, s.a), d4 = orient(xy, t.a, t.b, s.b);
    // Each segment's ends must lie strictly on opposite sides of the other; a zero, meaning an end
    // on the other's line, fails both tests.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool anyCrossing(const std::vector<double>& xy, std::vector<Seg>& segs)
{
    // Sorted by left end, the inner loop can stop at the first segment that starts right of
    // segment i's right end, as all later ones do too.
    std::sort(segs.begin(), segs.end(), [](const Seg& s, const Seg& t) { return s.minX < t.minX; });
    for (std::size_t i = 0; i < segs.size(); ++i)
        for (std::size_t j = i + 1; j < segs.size() && segs[j].minX <= segs[i].maxX; ++j)
            if (properCrossing(xy.data(), segs[i], segs[j]))
                return true;
    return false;
}

} // namespace

std::int32_t Triangulate::Run()
{
    // Cleared before any check, so every return of 0 leaves an empty result.
    triangles.clear();
    triangleCount = 0;
    if (points == nullptr || pointCount < 3)
        return 0;
    const auto n = static_cast<std::size_t>(pointCount);
    // This must precede the sort: a NaN coordinate would break the strict ordering std::sort
    // relies on.
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return 0;

    // Equal points: the first index names them all, and only the distinct
    // points go to the triangulator.
    std::vector<std::int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](std::int32_t a, std::int32_t b) {
        const CPoint3D& p = points[a];
        const CPoint3D& q = points[b];
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        // The index breaks ties, so each run of equal points starts with its lowest index, which
        // the next loop passes along the run.
        return a < b;
    });
    // firstOf: the lowest index of the point's equals (itself when none).
    std::vector<std::int32_t> firstOf(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t i = order[k];
        const bool repeat = k > 0 && points[order[k - 1]].x == points[i].x && points[order[k - 1]].y == points[i].y;
        firstOf[static_cast<std::size_t>(i)] = repeat ? firstOf[static_cast<std::size_t>(order[k - 1])] : i;
    }
    // The distinct points in the caller's order; distinctOf names a point's
    // entry among them (order is reused to hold it).
    std::vector<std::int32_t> original;
    std::vector<std::int32_t>& distinctOf = order;
    for (std::size_t i = 0; i < n; ++i)
        if (firstOf[i] == static_cast<std::int32_t>(i)) {
            distinctOf[i] = static_cast<std::int32_t>(original.size());
            original.push_back(static_cast<std::int32_t>(i));
        }
    // Overwriting in place works because only entries of first points are read, and those map to
    // themselves. Points A, B, A give firstOf 0, 1, 0 and distinctOf 0, 1, 0.
    for (std::size_t i = 0; i < n; ++i)
        distinctOf[i] = distinctOf[static_cast<std::size_t>(firstOf[i])];
    firstOf.clear();
    firstOf.shrink_to_fit();
    if (original.size() < 3)
        return 0;

    std::vector<double> xy(original.size() * 2);
    for (std::size_t u = 0; u < original.size(); ++u) {
        xy[2 * u] = points[original[u]].x;
        xy[2 * u + 1] = points[original[u]].y;
    }

    std::vector<long> graph;
    // The smaller of the stated count and the pairs present is used; a negative count means none,
    // and an odd last index is dropped.
    const std::size_t segmentPairs =
        std::min(static_cast<std::size_t>(std::max(0, segmentCount)), segments.size() / 2);
    if (segmentPairs > 0) {
        std::vector<Seg> segs;
        for (std::size_t s = 0; s < segmentPairs; ++s) {
            const std::int32_t a = segments[2 * s], b = segments[2 * s + 1];
            if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n)
                return 0;
            const std::int32_t da = distinctOf[static_cast<std::size_t>(a)];
            const std::int32_t db = distinctOf[static_cast<std::size_t>(b)];
            // Both ends fell on the same position, so there is no edge to keep.
            if (da == db)
                continue;
            graph.push_back(da);
            graph.push_back(db);
            const double xa = xy[2 * static_cast<std::size_t>(da)], xb = xy[2 * static_cast<std::size_t>(db)];
            segs.push_back({std::min(xa, xb), std::max(xa, xb), da, db});
        }
        if (anyCrossing(xy, segs))
            return 0;
    }

    std::vector<long> found;
    if (!GeoTriangulate::GenerateTriangles(xy, graph, switches, found))
        return 0;
    triangles.resize(found.size());
    // Back from distinct numbering to the caller's: if original is 0, 2, 5, a found 1 becomes 2.
    for (std::size_t t = 0; t < found.size(); ++t)
        triangles[t] = original[static_cast<std::size_t>(found[t])];
    triangleCount = static_cast<std::int32_t>(triangles.size() / 3);
    return 1;
}
