// SPDX-License-Identifier: GPL-3.0-or-later
// Splines, points along the outline, meshing links, cleaning, the convex
// hull and triangulation of a polygon.
#include "domain/geometry/GeoPolygon.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/CubicSpline.h"
#include "domain/geometry/EarClipTriangulator.h"
#include "domain/geometry/GeoPoint2D.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Upper bound on the rounds of neighboursCleaning. Each step of a round changes the outline that
// the next one measures, so one round may open work for another; the loop stops sooner when a
// round changes nothing.
constexpr long kCleaningPasses = 10;

// The comparison is strict: a Z equal to kNoElevation, or any value below it, counts as no
// elevation. Joining and thinning rely on this to leave such points alone.
bool hasElevation(double z)
{
    return z > GeoPolygon::kNoElevation;
}

// A two-point open polyline from (x1, y1) to (x2, y2) at Z 0.
GeoPolygon* makeLink(double x1, double y1, double x2, double y2)
{
    // Ownership passes to the caller, as with the links and polygons the mesh methods hand out.
    auto* link = new GeoPolygon;
    link->isPolyline(true);
    link->addControlPoint(x1, y1, 0.0);
    link->addControlPoint(x2, y2, 0.0);
    return link;
}

} // namespace

// Draws a spline through the curve points of the outline and thins the drawn points into a new
// polygon, which the caller owns. Its points all lie at Z 0, so elevations are not carried over.
GeoPolygon* GeoPolygon::makeSplinedPolygon(double step) const
{
    const std::vector<double> xy = getVertex();
    const double perimeter = Geometry::polygon_perimeter_2d(getControlPointsCount(), xy.data());

    std::vector<tagPOINT> curve;
    getCurvePoints(curve);
    // A repeated knot would make a chord of no length, whose ratio the
    // spline divides by.
    std::vector<tagPOINT> knots;
    for (const tagPOINT& p : curve)
        if (knots.empty() || knots.back().x != p.x || knots.back().y != p.y)
            knots.push_back(p);
    // With fewer than two distinct knots there is no chord to interpolate; the caller still gets
    // an object of its own, a plain copy.
    if (knots.size() < 2)
        return new GeoPolygon(*this);

    CubicSpline spline(static_cast<long>(knots.size()));
    for (std::size_t i = 0; i < knots.size(); ++i)
        spline.setKnot(static_cast<long>(i), static_cast<float>(knots[i].x), static_cast<float>(knots[i].y));
    spline.generate();

    auto* result = new GeoPolygon;
    // A thousandth of the perimeter: an outline 400 long drops spline points within 0.4 of what is
    // already drawn.
    const double tolerance = std::fabs(perimeter) / 1000.0;
    for (const tagPOINT& p : spline.draw(step)) {
        const double x = p.x;
        const double y = p.y;
        // The first two points go in untested, so that there is a segment to measure against.
        // Later ones must lie farther than the tolerance from the whole outline built so far, not
        // just from the previous point. A smaller step therefore does not add points without
        // limit.
        if (result->getControlPointsCount() >= 2) {
            double nx = 0.0, ny = 0.0;
            result->findNearestPoint(x, y, &nx, &ny);
            if (!(GeoPoint2D::distance(x, y, nx, ny) > tolerance))
                continue;
        }
        result->appendPoint(x, y, 0.0);
    }
    if (m_polyline)
        result->isPolyline(true);
    result->close();
    return result;
}

// Returns the point reached after walking the given distance along the outline from vertex start,
// measured in XY and with Z 0. The caller owns it. The result is null when start is out of range
// or the distance is longer than the walk. On a square of side 10, start 2 and distance 25 use up
// edges 2-3 and 3-0 and end halfway along 0-1.
GeoPoint3D* GeoPolygon::getInterpolated(long start, double distance) const
{
    const long n = getControlPointsCount();
    if (start < 0 || start >= n)
        return nullptr;
    // The rest of the outline, the step back to the first point, then one
    // more tour of the closed outline.
    std::vector<std::pair<long, long>> walk;
    for (long k = start; k + 1 < n; ++k)
        walk.emplace_back(k, k + 1);
    walk.emplace_back(n - 1, 0);
    for (long k = 0; k < n; ++k)
        walk.emplace_back(k, (k + 1) % n);

    double sum = 0.0;
    for (const auto& [a, b] : walk) {
        const GeoPoint3D& p = point(a);
        const GeoPoint3D& q = point(b);
        const double length = GeoPoint2D::distance(p.getX(), p.getY(), q.getX(), q.getY());
        if (sum + length >= distance) {
            // An edge of no length would divide by zero, so its first point is taken.
            const double f = length > 0.0 ? (distance - sum) / length : 0.0;
            return new GeoPoint3D(p.getX() + f * (q.getX() - p.getX()), p.getY() + f * (q.getY() - p.getY()), 0.0);
        }
        sum += length;
    }
    return nullptr;
}

// Overwrites Z with a running number, so the elevations are lost. Vertices without elevation keep
// their Z and use up no number: elevations 5, none, 7 become 0, none, 1. meshWithTagsTo reads
// these numbers as tags.
void GeoPolygon::tagsVertex()
{
    double tag = 0.0;
    for (long i = 0; i < getControlPointsCount(); ++i) {
        const GeoPoint3D& p = point(i);
        if (hasElevation(p.getZ()))
            setControlPoint(i, p.getX(), p.getY(), tag++);
    }
}

// Lists, for the points in order, the indices on the other outline that carry the same tag, or -1
// where there is none. Only this side's Z is truncated: 3.7 here matches 3.0 there, but not 3.2.
// Each match adds an entry, so a repeated tag makes the map longer than the point count. A null
// other gives -1 throughout.
std::vector<long> GeoPolygon::meshWithTagsTo(const GeoPolygon* other) const
{
    std::vector<long> map;
    for (long i = 0; i < getControlPointsCount(); ++i) {
        const double tag = std::trunc(point(i).getZ());
        bool found = false;
        if (other) {
            for (long j = 0; j < other->getControlPointsCount(); ++j) {
                if (other->point(j).getZ() == tag) {
                    map.push_back(j);
                    found = true;
                }
            }
        }
        if (!found)
            map.push_back(-1);
    }
    return map;
}

// Finds the linked entries around i, searching outward from it and then wrapping past the ends of
// the map. With links at 1 and 4 in a map of six, i = 2 gives 1 and 4. Both results are -1 when
// nothing is linked, and either output pointer may be null.
void GeoPolygon::getSegment(const std::vector<long>& map, long i, long* lo, long* hi)
{
    const long n = static_cast<long>(map.size());
    const auto linked = [&](long k) { return k >= 0 && k < n && map[static_cast<std::size_t>(k)] != -1; };
    long low = -1;
    for (long k = std::min(i, n) - 1; k >= 0 && low < 0; --k)
        if (linked(k))
            low = k;
    // The wrapped search runs down to i itself, so a link at i counts only as the last resort.
    for (long k = n - 1; k >= i && k >= 0 && low < 0; --k)
        if (linked(k))
            low = k;
    long high = -1;
    for (long k = std::max(i + 1, 0L); k < n && high < 0; ++k)
        if (linked(k))
            high = k;
    for (long k = 0; k <= i && k < n && high < 0; ++k)
        if (linked(k))
            high = k;
    if (high < low)
        high = low;
    if (lo)
        *lo = low;
    if (hi)
        *hi = high;
}

// Links point i to its mapped partner. If it has none, its position between the linked neighbours
// is carried over in proportion to the other outline. The caller owns the link; null means that no
// partner could be found.
GeoPolygon* GeoPolygon::getInterpolatedLink(const GeoPolygon& other, const std::vector<long>& map, long i) const
{
    const long n = getControlPointsCount();
    if (i < 0 || i >= n)
        return nullptr;
    // One entry per control point: a longer map (a tag repeated on the
    // other outline) is cut, a shorter one reads as unlinked.
    std::vector<long> links(map.begin(), map.begin() + std::min<std::size_t>(map.size(), static_cast<std::size_t>(n)));
    links.resize(static_cast<std::size_t>(n), -1);

    const GeoPoint3D& p = point(i);
    const long entry = links[static_cast<std::size_t>(i)];
    if (entry != -1) {
        if (entry < 0 || entry >= other.getControlPointsCount())
            return nullptr;
        const GeoPoint3D& q = other.point(entry);
        return makeLink(p.getX(), p.getY(), q.getX(), q.getY());
    }
    long lo = -1, hi = -1;
    getSegment(links, i, &lo, &hi);
    if (lo < 0 || hi < 0)
        return nullptr;
    long m = links[static_cast<std::size_t>(lo)];
    long o = links[static_cast<std::size_t>(hi)];
    const double here = getDistance(lo, hi);
    const double there = other.getDistance(m, o);
    if (hi < lo) {
        std::swap(lo, hi);
        std::swap(m, o);
    }
    double distance = 0.0;
    long start = 0;
    // The walk on the other outline must begin at the partner of the same vertex the distance is
    // measured from; mixing the two ends would misplace the point.
    if (lo < i) {
        distance = getDistance(lo, i);
        start = m;
    } else {
        distance = getDistance(hi, i);
        start = o;
    }
    // With 20 between the neighbours here, 30 between their partners and point i at 5, the partner
    // lies 7.5 along. If the length here is zero, the partner falls on the start vertex.
    const double scaled = here > 0.0 ? distance * there / here : 0.0;
    std::unique_ptr<GeoPoint3D> partner(other.getInterpolated(start, scaled));
    if (!partner)
        return nullptr;
    return makeLink(p.getX(), p.getY(), partner->getX(), partner->getY());
}

// Points for which no link can be made are skipped, so a position in the result is not a vertex
// index. The caller owns the links.
std::vector<GeoPolygon*> GeoPolygon::getInterpolatedMesh(const GeoPolygon* other, std::vector<long> map) const
{
    std::vector<GeoPolygon*> links;
    if (!other)
        return links;
    for (long i = 0; i < getControlPointsCount(); ++i)
        if (GeoPolygon* link = getInterpolatedLink(*other, map, i))
            links.push_back(link);
    return links;
}

// Uses only the partners named in the map: entries of -1 or beyond the other outline are passed
// over, and nothing is interpolated. The caller owns the links.
std::vector<GeoPolygon*> GeoPolygon::getFixedMesh(const GeoPolygon* other, std::vector<long> map) const
{
    std::vector<GeoPolygon*> links;
    if (!other)
        return links;
    const long n = std::min(getControlPointsCount(), static_cast<long>(map.size()));
    for (long i = 0; i < n; ++i) {
        const long j = map[static_cast<std::size_t>(i)];
        if (j < 0 || j >= other->getControlPointsCount())
            continue;
        links.push_back(makeLink(point(i).getX(), point(i).getY(), other->point(j).getX(), other->point(j).getY()));
    }
    return links;
}

std::vector<GeoPolygon*> GeoPolygon::autoMesh(const GeoPolygon* /*other*/, long /*mode*/) const
{
    double x = 0.0, y = 0.0;
    getCentroid(&x, &y);
    return {};
}

// Replaces neighbours no farther apart than d by their midpoint, in a single pass, and returns by
// how much the point count fell. A joined pair is used up: for points on a line at x 0, 1, 2 and
// 10 with d = 1, the first two become 0.5 and 2 stays, left for a later pass.
long GeoPolygon::neighboursJoining(double d)
{
    if (!m_polyline && !m_closed)
        return 0;
    const long n = getControlPointsCount();
    if (n < 2)
        return 0;
    // Built apart from this outline, so that every distance is measured between original points
    // and not between midpoints.
    GeoPolygon joined;
    joined.isPolyline(m_polyline);
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        const GeoPoint3D& p = point(i);
        const GeoPoint3D& q = point(j);
        const bool pHas = hasElevation(p.getZ());
        const bool qHas = hasElevation(q.getZ());
        // A pair in which neither point has an elevation is kept however close it is.
        if (GeoPoint2D::distance(p.getX(), p.getY(), q.getX(), q.getY()) > d || (!pHas && !qHas)) {
            joined.addControlPoint(p.getX(), p.getY(), p.getZ());
            continue;
        }
        // The midpoint keeps "no elevation" (and with it a marker's value)
        // from the point that has none.
        const double z = !pHas ? p.getZ() : !qHas ? q.getZ() : std::max(p.getZ(), q.getZ());
        joined.addControlPoint(0.5 * (p.getX() + q.getX()), 0.5 * (p.getY() + q.getY()), z);
        // The last vertex has been joined with the first, whose entry already stands at the front
        // of the new outline and must give way to the midpoint.
        if (j == 0)
            joined.deleteControlPoint(0);
        // Skips the second point of the pair, which the midpoint already stands for.
        ++i;
    }
    joined.close();
    takeOutline(joined);
    return n - getControlPointsCount();
}

// Cuts the outline where a vertex comes nearer than d to an edge it does not belong to. The part
// with the longer perimeter stays in this polygon, the other is returned and owned by the caller.
// Null means that no cut was made and the outline is as before.
GeoPolygon* GeoPolygon::neighboursSplitting(double d)
{
    if (!m_polyline && !m_closed)
        return nullptr;
    const long n = getControlPointsCount();
    long pinchVertex = -1;
    long pinchEdge = -1;
    double near[2] = {0.0, 0.0};
    for (long v = 0; v < n && pinchVertex < 0; ++v) {
        for (long e = 0; e < n; ++e) {
            const long f = (e + 1) % n;
            // An edge that ends in v is at distance zero from it and would always pass as a pinch.
            if (e == v || f == v)
                continue;
            if (nearOnSegment(e, f, point(v).getX(), point(v).getY(), &near[0], &near[1]) < d) {
                pinchVertex = v;
                pinchEdge = e;
                break;
            }
        }
    }
    if (pinchVertex < 0)
        return nullptr;

    // The cut point takes the Z of the edge's first vertex; it is not interpolated along the edge.
    const double nz = point(pinchEdge).getZ();
    auto partA = std::make_unique<GeoPolygon>();
    // Both parts contain the pinch vertex and the cut point. With six vertices, vertex 1 and edge
    // 3-4, part A is 1, 2, 3, cut and part B is cut, 4, 5, 0, 1.
    for (long k = pinchVertex;; k = (k + 1) % n) {
        partA->addControlPoint(point(k).getX(), point(k).getY(), point(k).getZ());
        if (k == pinchEdge)
            break;
    }
    partA->addControlPoint(near[0], near[1], nz);
    partA->close();
    auto partB = std::make_unique<GeoPolygon>();
    partB->addControlPoint(near[0], near[1], nz);
    for (long k = (pinchEdge + 1) % n;; k = (k + 1) % n) {
        partB->addControlPoint(point(k).getX(), point(k).getY(), point(k).getZ());
        if (k == pinchVertex)
            break;
    }
    partB->close();

    // Both parts must have fewer points than the whole. With six vertices, vertex 1 and edge 2-3
    // would give parts of three and six points, so that cut is refused.
    if (partA->getControlPointsCount() >= n || partB->getControlPointsCount() >= n)
        return nullptr;
    const auto perimeterOf = [](const GeoPolygon& polygon) {
        const std::vector<double> xy = polygon.getVertex();
        return std::fabs(Geometry::polygon_perimeter_2d(polygon.getControlPointsCount(), xy.data()));
    };
    if (perimeterOf(*partB) > perimeterOf(*partA))
        std::swap(partA, partB);
    takeOutline(*partA);
    return partB.release();
}

// Deletes vertices nearer than d to the segment between their two neighbours and returns how many
// went. With d = 0.5, (5, 0.1) between (0, 0) and (10, 0) is dropped. Vertices without elevation
// stay.
long GeoPolygon::neighboursUseless(double d)
{
    if (!m_polyline && !m_closed)
        return 0;
    long count = getControlPointsCount();
    long removed = 0;
    // Starts at vertex 1 and reaches vertex 0 last, through the wrap. b advances after a deletion
    // too, so the vertex that moves into the freed index is not tested in this call.
    for (long b = 1; b - 1 < count && count >= 3; ++b) {
        const long last = count - 1;
        const long c = Geometry::i_wrap(b, 0, last);
        const long before = b - 1;
        const long after = Geometry::i_wrap(b + 1, 0, last);
        const GeoPoint3D& p = point(c);
        if (!hasElevation(p.getZ()))
            continue;
        const double dist = nearOnSegment(before, after, p.getX(), p.getY(), nullptr, nullptr);
        if (dist < d && deleteControlPoint(c)) {
            --count;
            ++removed;
        }
    }
    return removed;
}

// Repeats joining, splitting and thinning until a round changes nothing or the passes run out.
// This polygon keeps the main part; the parts cut off are collected in the returned deque and not
// cleaned further.
GeoDeque* GeoPolygon::neighboursCleaning(double dJoin, double dSplit, double dUseless)
{
    auto* parts = new GeoDeque(static_cast<GeoStream*>(new GeoPolygon));
    for (long pass = 0; pass < kCleaningPasses; ++pass) {
        bool changed = neighboursJoining(dJoin) != 0;
        if (GeoPolygon* part = neighboursSplitting(dSplit)) {
            parts->add(part);
            changed = true;
        }
        if (neighboursUseless(dUseless) != 0)
            changed = true;
        if (!changed)
            break;
    }
    return parts;
}

// Returns the control-point indices of the hull corners, counter-clockwise with Y up, and fills
// out with their coordinates if it is given.
std::vector<long> GeoPolygon::makeConvexHull(GeoPolygon* out) const
{
    const long n = getControlPointsCount();
    // Andrew's monotone chain on indices: lower chain sorted by x ascending
    // (equal x: y descending), upper chain by the reverse order.
    const auto lower = [&](long a, long b) {
        const GeoPoint3D& p = point(a);
        const GeoPoint3D& q = point(b);
        return p.getX() < q.getX() || (p.getX() == q.getX() && p.getY() > q.getY());
    };
    const auto upper = [&](long a, long b) { return lower(b, a); };
    // Pops chain point j when i, j, j - 1 do not turn strictly one way.
    const auto pops = [&](long i, long j, long k) {
        // A cross product. Zero pops as well, so points in the middle of a straight side and
        // repeated points do not become corners.
        const double a = point(i).getX() - point(j).getX();
        const double b = point(i).getY() - point(j).getY();
        const double c = point(k).getX() - point(j).getX();
        const double d = point(k).getY() - point(j).getY();
        return a * d - b * c <= 0.0;
    };
    // Leaves the chain at the front of v and returns the index of its last point. Swapping instead
    // of overwriting keeps the rejected indices in the array, where the second chain still needs
    // them.
    const auto chain = [&](long* v, long count, const auto& before) {
        std::sort(v, v + count, before);
        long s = 1;
        for (long i = 2; i < count; ++i) {
            long j = s;
            while (j >= 1 && pops(v[i], v[j], v[j - 1]))
                --j;
            s = j + 1;
            std::swap(v[s], v[i]);
        }
        return s;
    };

    std::vector<long> hull;
    // The chains need three points; here the distinct points are the hull, and two equal points
    // give one index.
    if (n <= 2) {
        std::vector<long> order;
        for (long i = 0; i < n; ++i)
            order.push_back(i);
        std::sort(order.begin(), order.end(), lower);
        for (long i : order)
            if (hull.empty() || point(hull.back()).getX() != point(i).getX() ||
                point(hull.back()).getY() != point(i).getY())
                hull.push_back(i);
    } else {
        std::vector<long> v(static_cast<std::size_t>(n + 1));
        for (long i = 0; i < n; ++i)
            v[static_cast<std::size_t>(i)] = i;
        const long u = chain(v.data(), n, lower);
        // The start point is repeated at the end so that the upper chain closes on it. The upper
        // chain begins at v[u], the last point of the lower one; u + w counts each shared end
        // once. A square with its centre gives u = 2 and w = 2, hence four corners.
        v[static_cast<std::size_t>(n)] = v[0];
        const long w = chain(v.data() + u, n - u + 1, upper);
        hull.assign(v.begin(), v.begin() + (u + w));
    }

    if (out) {
        // Coordinates are copied before out is cleared, so out may be this very polygon.
        std::vector<double> xyz;
        for (long i : hull) {
            xyz.push_back(point(i).getX());
            xyz.push_back(point(i).getY());
            xyz.push_back(point(i).getZ());
        }
        out->clearControlPoints();
        for (std::size_t k = 0; k + 2 < xyz.size(); k += 3)
            out->addControlPoint(xyz[k], xyz[k + 1], xyz[k + 2]);
        out->close();
    }
    return hull;
}

// Vertices are added in control-point order, which ties the returned indices to the control
// points. Earlier contents of indices are discarded, and fewer than three points leave it empty.
void GeoPolygon::triangulate(std::vector<long>& indices) const
{
    indices.clear();
    const long n = getControlPointsCount();
    if (n < 3)
        return;
    EarClipTriangulator clipper;
    for (long i = 0; i < n; ++i)
        clipper.addVertex(point(i).getX(), point(i).getY());
    const std::vector<long> triangles = clipper.triangulate();
    indices.insert(indices.end(), triangles.begin(), triangles.end());
}

// Gives the triangles of a free list of points both as indices and as coordinates, one XY pair per
// index. One point with fewer than two coordinates leaves both outputs empty.
void GeoPolygon::triangulate(std::vector<double>& xy, std::vector<long>& indices,
                             std::vector<std::vector<double>> points)
{
    xy.clear();
    indices.clear();
    for (const std::vector<double>& p : points)
        if (p.size() < 2)
            return;
    EarClipTriangulator clipper;
    for (const std::vector<double>& p : points)
        clipper.addVertex(p[0], p[1]);
    const std::vector<long> triangles = clipper.triangulate();
    for (long index : triangles) {
        indices.push_back(index);
        // An index outside the list still gets a pair, (0, 0), so that pair k of xy keeps
        // belonging to indices[k].
        if (index < 0 || index >= static_cast<long>(points.size())) {
            xy.push_back(0.0);
            xy.push_back(0.0);
            continue;
        }
        xy.push_back(points[static_cast<std::size_t>(index)][0]);
        xy.push_back(points[static_cast<std::size_t>(index)][1]);
    }
}
