// SPDX-License-Identifier: GPL-3.0-or-later
// Surface booleans and volume (through GTS), merging, inversion and plane cuts.
#include "domain/solids/GeoFacesEnvelope.h"

#include "domain/solids/GtsSurface.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace {

// Degrees to radians as the slicing has always converted them.
constexpr double kDegreesToRadians = 0.017453292519943;
// Cut segments whose ends differ by less than this in every coordinate join.
constexpr double kChainTolerance = 0.0001;

// One corner of a cut line while makeAslice links segments into chains.
struct ChainPoint
{
    double x, y, z;
};

// The coordinates are compared one by one, so the match is a small cube around the point: a gap of
// 0.00009 in x, y and z together still joins, while 0.0002 in a single one does not. Neighbouring
// triangles compute their shared cut point separately, so the two ends need not be bit for bit
// equal.
bool sameChainPoint(const ChainPoint& p, const ChainPoint& q)
{
    return std::fabs(p.x - q.x) < kChainTolerance && std::fabs(p.y - q.y) < kChainTolerance &&
           std::fabs(p.z - q.z) < kChainTolerance;
}

} // namespace

// ---- GTS ---------------------------------------------------------------------------

std::unique_ptr<gtsadapter::Surface> GeoFacesEnvelope::faceEnvelopeToGtsFace(GeoFacesEnvelope const& envelope) const
{
    return std::make_unique<gtsadapter::Surface>(envelope);
}

// Signed volume: every usable face forms a tetrahedron with a common centre, and a sixth of the
// summed determinants is the volume. A closed mesh whose faces turn counter-clockwise seen from
// outside gives a positive value, and the same mesh turned by invertFaces a negative one, so a
// caller that needs a size must mind the sign.
double GeoFacesEnvelope::getVolume() const
{
    // The faces that make a triangle: three different points, each stored.
    const long pointCount = sizePoints();
    const long faceCount = sizeFaces();
    std::vector<std::array<long, 3>> faces;
    faces.reserve(static_cast<std::size_t>(std::max(0L, faceCount)));
    for (long f = 0; f < faceCount; ++f) {
        long a = -1, b = -1, c = -1;
        getFace(f, &a, &b, &c, nullptr);
        if (a < 0 || b < 0 || c < 0 || a >= pointCount || b >= pointCount || c >= pointCount || a == b ||
            b == c || a == c)
            continue;
        faces.push_back({a, b, c});
    }
    if (faces.empty())
        return 0.0;

    std::vector<std::array<double, 3>> points(static_cast<std::size_t>(pointCount));
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    std::vector<char> used(static_cast<std::size_t>(pointCount), 0);
    // Only corners of kept faces widen the box, so a stray point that no face uses cannot move the
    // centre. The used flags let a corner shared by several faces be fetched once.
    for (const auto& face : faces)
        for (long v : face) {
            auto& p = points[static_cast<std::size_t>(v)];
            if (!used[static_cast<std::size_t>(v)]) {
                used[static_cast<std::size_t>(v)] = 1;
                getPoint(v, &p[0], &p[1], &p[2]);
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], p[k]);
                    high[k] = std::max(high[k], p[k]);
                }
            }
        }

    // The signed tetrahedra are taken from the box centre, not the world
    // origin: a closed solid gives the same sum either way, but in mine
    // coordinates kilometres away the origin's terms are huge and cancel,
    // and a small gap in an open solid would weigh by its distance.
    const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    double sum = 0.0;
    for (const auto& face : faces) {
        double q[3][3];
        for (int corner = 0; corner < 3; ++corner)
            for (int k = 0; k < 3; ++k)
                q[corner][k] = points[static_cast<std::size_t>(face[static_cast<std::size_t>(corner)])][k] - centre[k];
        // The triple product of the corner vectors is six times the tetrahedron's signed volume.
        // Corners (1,0,0), (0,1,0) and (0,0,1) relative to the centre give 1, which is 1/6 in the
        // result.
        sum += q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
               q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    }
    return sum / 6.0;
}

// Builds a new envelope, owned by the caller, from flat lists: three coordinates per point and
// three zero-based point numbers per triangle. An empty point list gives null, so booleanWith
// answers an empty result the same way as a failed one.
GeoFacesEnvelope* GeoFacesEnvelope::fromTriangles(const std::vector<double>& points, const std::vector<long>& triangles)
{
    if (points.empty())
        return nullptr;
    auto* result = new GeoFacesEnvelope();
    std::vector<long> index(points.size() / 3);
    // addPoint may answer the number of an equal point stored earlier, so list positions and
    // stored numbers can drift apart, and index translates between them. If points 0 and 2 are
    // equal, index becomes {0, 1, 0}.
    for (std::size_t i = 0; i < index.size(); ++i)
        index[i] = result->addPoint(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        long v[3];
        bool known = true;
        for (int k = 0; k < 3; ++k) {
            const long i = triangles[t + static_cast<std::size_t>(k)];
            // Once one corner is out of range, known stays false: the lookup below is not made and
            // the whole triangle is dropped.
            known = known && i >= 0 && static_cast<std::size_t>(i) < index.size();
            v[k] = known ? index[static_cast<std::size_t>(i)] : -1;
        }
        if (known)
            result->addFace(v[0], v[1], v[2], 1);
    }
    return result;
}

// Both operands become GTS surfaces for the length of the call, and the result is read back as a
// fresh envelope owned by the caller, without the n values of the operands' faces. Null means that
// combine failed or that no points came out; GeoPolyFacesEnvelope relies on it to keep parts
// apart.
GeoFacesEnvelope* GeoFacesEnvelope::booleanWith(GeoFacesEnvelope& other, gtsadapter::SurfaceBoolean operation) const
{
    const std::unique_ptr<gtsadapter::Surface> first = faceEnvelopeToGtsFace(*this);
    const std::unique_ptr<gtsadapter::Surface> second = faceEnvelopeToGtsFace(other);
    gtsadapter::TriangleList result;
    if (!gtsadapter::Surface::combine(*first, *second, operation, result))
        return nullptr;
    return fromTriangles(result.points, result.triangles);
}

GeoFacesEnvelope* GeoFacesEnvelope::surfaceUnion(GeoFacesEnvelope& other) const
{
    return booleanWith(other, gtsadapter::SurfaceBoolean::Union);
}

GeoFacesEnvelope* GeoFacesEnvelope::surfaceIntersection(GeoFacesEnvelope& other) const
{
    return booleanWith(other, gtsadapter::SurfaceBoolean::Intersection);
}

GeoFacesEnvelope* GeoFacesEnvelope::surfaceSubstract(GeoFacesEnvelope& other) const
{
    // Kept as it always was: the result is this surface outside the other,
    // left open where the other cuts it.
    return booleanWith(other, gtsadapter::SurfaceBoolean::Difference);
}

// ---- merging and inversion ------------------------------------------------------------

void GeoFacesEnvelope::mergeEnvelope(GeoFacesEnvelope const& other)
{
    // Copies face by face, so points of other that no face uses are not brought over. Corners are
    // renumbered through addPoint, which joins them to equal points already here.
    markChanged();
    const long faces = other.sizeFaces();
    for (long f = 0; f < faces; ++f) {
        long v[3] = {0, 0, 0};
        long n = 0;
        other.getFace(f, &v[0], &v[1], &v[2], &n);
        for (long& k : v) {
            double x = 0, y = 0, z = 0;
            other.getPoint(k, &x, &y, &z);
            k = addPoint(x, y, z);
        }
        addFace(v[0], v[1], v[2], n);
    }
}

// Returns a new envelope, owned by the caller, with the corners of each face in reverse, (0, 1, 2)
// becoming (2, 1, 0), and n kept. Unlike mergeEnvelope it also carries over points that no face
// uses.
GeoFacesEnvelope* GeoFacesEnvelope::invertFaces() const
{
    auto* result = new GeoFacesEnvelope();
    const long points = sizePoints();
    // Points equal in two parts of a multi-part envelope become one, so the
    // faces follow the indices the copy gives.
    std::vector<long> index(static_cast<std::size_t>(points));
    for (long i = 0; i < points; ++i) {
        double x = 0, y = 0, z = 0;
        getPoint(i, &x, &y, &z);
        index[static_cast<std::size_t>(i)] = result->addPoint(x, y, z);
    }
    const long faces = sizeFaces();
    for (long f = 0; f < faces; ++f) {
        long a = 0, b = 0, c = 0, n = 0;
        getFace(f, &a, &b, &c, &n);
        if (a < 0 || b < 0 || c < 0 || a >= points || b >= points || c >= points)
            continue;
        result->addFace(index[static_cast<std::size_t>(c)], index[static_cast<std::size_t>(b)],
                        index[static_cast<std::size_t>(a)], n);
    }
    return result;
}

// ---- plane cuts -------------------------------------------------------------------------

bool GeoFacesEnvelope::sliceTriangle(long i, double a, double b, double c, double d, double* x1, double* y1,
                                     double* z1, double* x2, double* y2, double* z2) const
{
    // The corners go into t one after another, x, y, z each. When the answer is false the six
    // outputs are left as they were.
    long v[3] = {0, 0, 0};
    getFace(i, &v[0], &v[1], &v[2], nullptr);
    double t[9] = {};
    for (int k = 0; k < 3; ++k)
        getPoint(v[k], &t[3 * k], &t[3 * k + 1], &t[3 * k + 2]);
    int count = 0;
    double p[9] = {};
    Geometry::plane_imp_triangle_int_3d(a, b, c, d, t, &count, p);
    // A plane through a vertex or along an edge gives one or three points:
    // no segment.
    if (count != 2)
        return false;
    *x1 = p[0];
    *y1 = p[1];
    *z1 = p[2];
    *x2 = p[3];
    *y2 = p[4];
    *z2 = p[5];
    return true;
}

// Leaves six numbers per cut triangle, start then end of its segment; makeAslice steps through the
// list in the same sixes.
void GeoFacesEnvelope::sliceFaces(double a, double b, double c, double d, std::vector<double>& cut) const
{
    cut.clear();
    const long faces = sizeFaces();
    for (long f = 0; f < faces; ++f) {
        double s[6];
        if (sliceTriangle(f, a, b, c, d, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]))
            cut.insert(cut.end(), s, s + 6);
    }
}

// Cuts the mesh with the plane through (x, y, z) and links the segments into polygons, one per
// chain, which the caller must delete. The answer is true when a chain stayed open and also when
// nothing was cut, so an empty out tells the two apart.
bool GeoFacesEnvelope::makeAslice(double azimuth, double dip, double x, double y, double z,
                                  std::vector<GeoPolygon*>& out) const
{
    out.clear();
    // Unit normal of the plane. The azimuth runs clockwise from the y axis, hence 90 minus it:
    // azimuth 90 with dip 0 gives A = 0 and the normal (1, 0, 0), while dip 90 gives (0, 0, 1) up
    // to rounding, a level plane.
    const double A = (90.0 - azimuth) * kDegreesToRadians;
    const double D = dip * kDegreesToRadians;
    const double na = std::cos(A) * std::cos(D);
    const double nb = std::sin(A) * std::cos(D);
    const double nc = std::sin(D);
    // Puts (x, y, z) on the plane: normal (0, 0, 1) and z = 120 give nd = -120.
    const double nd = -(na * x + nb * y + nc * z);

    std::vector<double> cut;
    sliceFaces(na, nb, nc, nd, cut);
    if (cut.empty())
        return true;

    struct Segment
    {
        ChainPoint start, end;
    };
    std::vector<Segment> segments;
    segments.reserve(cut.size() / 6);
    for (std::size_t k = 0; k + 5 < cut.size(); k += 6)
        segments.push_back({{cut[k], cut[k + 1], cut[k + 2]}, {cut[k + 3], cut[k + 4], cut[k + 5]}});

    bool openChain = false;
    // The last segment seeds a chain that grows at both ends until it closes or nothing fits. Each
    // turn uses up at least one segment, so the loop ends.
    while (!segments.empty()) {
        std::deque<ChainPoint> chain{segments.back().start, segments.back().end};
        segments.pop_back();
        bool closed = false;
        while (!segments.empty()) {
            bool extended = false;
            // The search starts again after each join, because the chain's ends have moved and a
            // segment passed over before may fit now. Erasing invalidates s, and the break keeps
            // it from being read again.
            for (std::size_t k = 0; k < segments.size(); ++k) {
                const Segment& s = segments[k];
                if (sameChainPoint(chain.front(), s.start))
                    chain.push_front(s.end);
                else if (sameChainPoint(chain.front(), s.end))
                    chain.push_front(s.start);
                else if (sameChainPoint(chain.back(), s.start))
                    chain.push_back(s.end);
                else if (sameChainPoint(chain.back(), s.end))
                    chain.push_back(s.start);
                else
                    continue;
                segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(k));
                extended = true;
                break;
            }
            if (!extended)
                break;
            // A closed chain holds its joining point at both ends: three segments give four chain
            // points, the last matching the first. Segments left over start a chain of their own.
            if (sameChainPoint(chain.back(), chain.front())) {
                closed = true;
                break;
            }
        }
        if (!closed)
            openChain = true;
        auto* polygon = new GeoPolygon();
        for (auto p = chain.rbegin(); p != chain.rend(); ++p)
            polygon->addForcedControlPoint(p->x, p->y, p->z);
        out.push_back(polygon);
    }
    return openChain;
}

// Cuts across one axis at position: orientation 1 is z, 2 is y and 3 is x, and another value gives
// an empty list. The caller owns the polygons.
std::vector<GeoPolygon*> GeoFacesEnvelope::slice(double position, long orientation, double, long*, double, double,
                                                 double, double, double, double)
{
    std::vector<GeoPolygon*> polygons;
    switch (orientation) {
    case 1:
        makeAslice(0.0, 90.0, 0.0, 0.0, position, polygons);
        break;
    case 2:
        makeAslice(0.0, 0.0, 0.0, position, 0.0, polygons);
        break;
    case 3:
        makeAslice(90.0, 0.0, position, 0.0, 0.0, polygons);
        break;
    default:
        return polygons;
    }
    if (orientation != 1) {
        // The section's own coordinates: (x, z, y) across Y, (y, z, x) across X.
        for (GeoPolygon*& polygon : polygons) {
            auto* section = new GeoPolygon();
            for (long i = 0; i < polygon->getControlPointsCount(); ++i) {
                double x = 0, y = 0, z = 0;
                polygon->getControlPoint(i, &x, &y, &z);
                if (orientation == 2)
                    section->addForcedControlPoint(x, z, y);
                else
                    section->addForcedControlPoint(y, z, x);
            }
            // The points are copied by now, and the loop variable refers to the list's own
            // pointer, so section takes the old polygon's place. In a cut across x at 50, the
            // point (50, 20, 7) has become (20, 7, 50).
            delete polygon;
            polygon = section;
        }
    }
    // Closing comes last, so that it works in the section's own coordinates.
    for (GeoPolygon* polygon : polygons)
        polygon->close();
    return polygons;
}
