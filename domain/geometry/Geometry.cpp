// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/Geometry.h"

#include "domain/geometry/TriangleCrossing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using TriangleCrossing::cross3;
using TriangleCrossing::dot3;
using TriangleCrossing::orient2;

double norm3(const double* u)
{
    return std::sqrt(dot3(u, u));
}

// Positive when v lies counter-clockwise of u: (1, 0) and (0, 1) give 1, and swapped they give -1.
double cross2(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

// Nearest point of segment p1-p2 to p in dim dimensions; returns t.
double nearestOnSegment(int dim, const double* p1, const double* p2, const double* p, double* pn)
{
    // dd is the squared length of the segment and dp the projection of p onto it, still scaled by
    // that length, so no square root is needed.
    double dd = 0.0;
    double dp = 0.0;
    for (int i = 0; i < dim; ++i) {
        const double d = p2[i] - p1[i];
        dd += d * d;
        dp += d * (p[i] - p1[i]);
    }
    // A segment without length takes t = 0, which makes p1 the nearest point and avoids dividing
    // by zero. The clamp pulls points beyond an end back to it: for (0, 0)-(4, 0) and p = (6, 3),
    // t is 24 / 16 = 1.5, becomes 1, and the nearest point is (4, 0).
    double t = dd > 0.0 ? dp / dd : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    for (int i = 0; i < dim; ++i)
        pn[i] = p1[i] + t * (p2[i] - p1[i]);
    return t;
}

double distance(int dim, const double* a, const double* b)
{
    double sum = 0.0;
    for (int i = 0; i < dim; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

// Is p, known to lie on the line of segment a-b, within the segment?
bool withinCollinear(const double* a, const double* b, const double* p)
{
    // A bounding box test is enough only because p is already on the line. Both ends count as
    // within.
    return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= p[1] &&
           p[1] <= std::max(a[1], b[1]);
}

bool pointOnSegment2(const double* a, const double* b, const double* p)
{
    // The comparison with zero has no tolerance, so a point that rounding has moved off the line
    // is not on the segment.
    return orient2(a, b, p) == 0.0 && withinCollinear(a, b, p);
}

} // namespace

double Geometry::degrees_to_radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double Geometry::radians_to_degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Both bounds belong to the range and may come in either order. For 1 to 5 the width is 5: 8 has
// offset 7 % 5 = 2 and gives 3, while 0 has offset -1, raised to 4, and gives 5.
long Geometry::i_wrap(long value, long lo, long hi)
{
    const long low = std::min(lo, hi);
    const long high = std::max(lo, hi);
    const long width = high - low + 1;
    if (width == 1)
        return low;
    long offset = (value - low) % width;
    // The remainder takes the sign of the dividend, so values below the range need one width
    // added.
    if (offset < 0)
        offset += width;
    return low + offset;
}

double Geometry::dvec_cross_2d(const double* u, const double* v)
{
    return u[0] * v[1] - u[1] * v[0];
}

// The caller owns the returned array of three numbers.
std::unique_ptr<double[]> Geometry::dvec_cross_3d(const double* u, const double* v)
{
    auto w = std::make_unique<double[]>(3);
    cross3(u, v, w.get());
    return w;
}

double Geometry::points_dist_2d(const double* p1, const double* p2)
{
    return distance(2, p1, p2);
}

double Geometry::points_dist_3d(const double* p1, const double* p2)
{
    return distance(3, p1, p2);
}

double Geometry::segment_point_dist_2d(const double* p1, const double* p2, const double* p)
{
    double pn[2];
    nearestOnSegment(2, p1, p2, p, pn);
    return distance(2, pn, p);
}

double Geometry::segment_point_dist_3d(const double* p1, const double* p2, const double* p)
{
    double pn[3];
    nearestOnSegment(3, p1, p2, p, pn);
    return distance(3, pn, p);
}

// Each of the three outputs may be null and is then skipped. pn is written before the distance is
// taken from p, so the two must not overlap when dist is wanted.
void Geometry::segment_point_near_2d(const double* p1, const double* p2, const double* p, double* pn, double* dist,
                                     double* t)
{
    double near[2];
    const double parameter = nearestOnSegment(2, p1, p2, p, near);
    if (pn) {
        pn[0] = near[0];
        pn[1] = near[1];
    }
    if (dist)
        *dist = distance(2, near, p);
    if (t)
        *t = parameter;
}

void Geometry::segment_point_near_3d(const double* p1, const double* p2, const double* p, double* pn, double* dist,
                                     double* t)
{
    double near[3];
    const double parameter = nearestOnSegment(3, p1, p2, p, near);
    if (pn)
        std::copy(near, near + 3, pn);
    if (dist)
        *dist = distance(3, near, p);
    if (t)
        *t = parameter;
}

// Works on the squared distance between p1 + s * d1 and q1 + t * d2. Segments without length are
// sorted out first, since each division below needs a nonzero a or e.
double Geometry::segments_dist_3d(const double* p1, const double* p2, const double* q1, const double* q2)
{
    // Closest points of two segments: minimise over s, t in [0, 1].
    double d1[3], d2[3], r[3];
    for (int i = 0; i < 3; ++i) {
        d1[i] = p2[i] - p1[i];
        d2[i] = q2[i] - q1[i];
        r[i] = p1[i] - q1[i];
    }
    const double a = dot3(d1, d1);
    const double e = dot3(d2, d2);
    const double f = dot3(d2, r);
    double s = 0.0;
    double t = 0.0;
    if (a <= 0.0 && e <= 0.0) {
        s = t = 0.0;
    } else if (a <= 0.0) {
        // The first segment is a single point, so only t is left to choose.
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = dot3(d1, r);
        if (e <= 0.0) {
            // The second segment is a single point; t stays 0 and s is the projection of that
            // point onto the first.
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = dot3(d1, d2);
            const double denom = a * e - b * b;
            // The best s for the two infinite lines, cut to the segment. Parallel lines have no
            // single best s, so 0 is taken and t follows from it.
            s = denom > 0.0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            // Once t is forced to an end, the earlier s no longer fits and is solved again for
            // that end. For (0,0,0)-(1,0,0) and (3,1,0)-(3,2,0), s is cut from 3 to 1, t goes from
            // -1 to 0, and s again comes out as 1, giving the distance between (1,0,0) and
            // (3,1,0), the root of 5.
            if (t < 0.0) {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    double c1[3], c2[3];
    for (int i = 0; i < 3; ++i) {
        c1[i] = p1[i] + s * d1[i];
        c2[i] = q1[i] + t * d2[i];
    }
    return distance(3, c1, c2);
}

// Sets flag to 1 and r to a common point, or flag to 0 with r left untouched. Touching at an end
// counts as meeting.
void Geometry::segments_int_2d(const double* p1, const double* p2, const double* q1, const double* q2, int* flag,
                               double* r)
{
    *flag = 0;
    const double px = p2[0] - p1[0];
    const double py = p2[1] - p1[1];
    const double qx = q2[0] - q1[0];
    const double qy = q2[1] - q1[1];
    const bool pPoint = px == 0.0 && py == 0.0;
    const bool qPoint = qx == 0.0 && qy == 0.0;

    const auto hit = [&](const double* at) {
        *flag = 1;
        r[0] = at[0];
        r[1] = at[1];
    };

    // Single points must be dealt with before the general case: their zero direction makes every
    // cross product 0, so they would pass for collinear and be judged by a bounding box alone.
    if (pPoint || qPoint) {
        if (pPoint && qPoint) {
            if (p1[0] == q1[0] && p1[1] == q1[1])
                hit(p1);
        } else if (pPoint) {
            if (pointOnSegment2(q1, q2, p1))
                hit(p1);
        } else if (pointOnSegment2(p1, p2, q1)) {
            hit(q1);
        }
        return;
    }

    // t and u are the positions of the crossing along p and q, and both must lie in [0, 1]. For
    // (0, 0)-(4, 4) and (0, 4)-(4, 0), d is -32, t and u are both -16 / -32 = 0.5, and the point
    // is (2, 2).
    const double d = cross2(px, py, qx, qy);
    const double wx = q1[0] - p1[0];
    const double wy = q1[1] - p1[1];
    if (d != 0.0) {
        const double t = cross2(wx, wy, qx, qy) / d;
        const double u = cross2(wx, wy, px, py) / d;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) {
            *flag = 1;
            r[0] = p1[0] + t * px;
            r[1] = p1[1] + t * py;
        }
        return;
    }
    // Parallel: they meet only when collinear and overlapping.
    if (cross2(wx, wy, px, py) != 0.0)
        return;
    // An overlap is reported by one of its points. If neither end of q lies within p, any overlap
    // means that p lies wholly within q, so testing p1 alone settles it.
    if (withinCollinear(p1, p2, q1))
        hit(q1);
    else if (withinCollinear(p1, p2, q2))
        hit(q2);
    else if (withinCollinear(q1, q2, p1))
        hit(p1);
}

// Measures to the infinite line, not to the segment. The cross product is the area of a
// parallelogram, and dividing by its base leaves the height: for (0, 0), (3, 4) and p = (5, 0)
// that is 20 / 5 = 4. Equal end points fall back to the distance to p1.
double Geometry::line_exp_point_dist_2d(const double* p1, const double* p2, const double* p)
{
    const double dx = p2[0] - p1[0];
    const double dy = p2[1] - p1[1];
    const double length = std::hypot(dx, dy);
    if (length == 0.0)
        return distance(2, p1, p);
    return std::fabs(cross2(dx, dy, p[0] - p1[0], p[1] - p1[1])) / length;
}

// The unit normal to the left of the direction from p1 to p2: (0, 0) to (2, 0) gives (0, 1). Equal
// points give a zero normal, which polygon_expand_multi_2d reads as the mark of an edge without
// direction.
void Geometry::line_exp_normal_2d(const double* p1, const double* p2, double* normal)
{
    const double dx = p2[0] - p1[0];
    const double dy = p2[1] - p1[1];
    const double length = std::hypot(dx, dy);
    if (length == 0.0) {
        normal[0] = normal[1] = 0.0;
        return;
    }
    normal[0] = -dy / length;
    normal[1] = dx / length;
}

namespace {

// The angle in radians, in [-pi, pi], by which the ray from the vertex to
// `from` turns counter-clockwise onto the ray to `to`; false when either ray
// has no length.
bool turnAngle(const double* from, const double* vertex, const double* to, double* angle)
{
    // The rays need not be scaled to unit length, because atan2 depends only on the ratio and the
    // signs of the cross and dot products.
    const double ax = from[0] - vertex[0];
    const double ay = from[1] - vertex[1];
    const double bx = to[0] - vertex[0];
    const double by = to[1] - vertex[1];
    if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0))
        return false;
    *angle = std::atan2(cross2(ax, ay, bx, by), ax * bx + ay * by);
    return true;
}

} // namespace

// The counter-clockwise turn at p2 from the ray to p3 onto the ray to p1, from 0 up to but not
// including 360. With p2 at the origin, p3 = (1, 0) and p1 = (0, 1) give 90; exchanging p1 and p3
// gives 270. A ray without length gives 0.
double Geometry::angle_deg_2d(const double* p1, const double* p2, const double* p3)
{
    double angle = 0.0;
    if (!turnAngle(p3, p2, p1, &angle))
        return 0.0;
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    const double degrees = radians_to_degrees(angle);
    // A tiny negative angle can round to a full circle once 2 pi is added; it is reported as 0 to
    // keep the range half open.
    return degrees >= 360.0 ? 0.0 : degrees;
}

// The unsigned angle between the rays, 0 to 180, so exchanging p1 and p3 changes nothing.
double Geometry::anglei_deg_2d(const double* p1, const double* p2, const double* p3)
{
    double angle = 0.0;
    if (!turnAngle(p1, p2, p3, &angle))
        return 0.0;
    return radians_to_degrees(std::fabs(angle));
}

void Geometry::vector_rotate_2d(const double* v, double angle, double* w)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both results are computed before either is stored, so w may be the same array as v. A
    // positive angle turns counter-clockwise.
    const double x = c * v[0] - s * v[1];
    const double y = s * v[0] + c * v[1];
    w[0] = x;
    w[1] = y;
}

// The axis may have any nonzero length, and the turn follows the right-hand rule: (1, 0, 0) about
// (0, 0, 2) by pi / 2 becomes (0, 1, 0) up to rounding. A zero axis names no rotation, so v is
// copied unchanged.
void Geometry::vector_rotate_3d(const double* v, const double* axis, double angle, double* w)
{
    const double length = norm3(axis);
    if (length == 0.0) {
        std::copy(v, v + 3, w);
        return;
    }
    // Rodrigues' formula.
    const double k[3] = {axis[0] / length, axis[1] / length, axis[2] / length};
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double kxv[3];
    cross3(k, v, kxv);
    const double kv = dot3(k, v);
    // Collected aside because each component still reads v while the result is being built.
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1.0 - c);
    std::copy(out, out + 3, w);
}

double Geometry::triangle_area_3d(const double* t)
{
    const double u[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
    const double v[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
    double n[3];
    cross3(u, v, n);
    return 0.5 * norm3(n);
}

// Accepts corners in either winding, since multiplying by s cancels the triangle's own sign. A
// point on an edge gives a product of 0 and counts as inside; a triangle without area contains
// nothing.
bool Geometry::triangle_contains_point_2d(const double* t, const double* p)
{
    const double s = orient2(t, t + 2, t + 4);
    if (s == 0.0)
        return false;
    for (int i = 0; i < 3; ++i) {
        const double* u = t + 2 * i;
        const double* v = t + 2 * ((i + 1) % 3);
        if (s * orient2(u, v, p) < 0.0)
            return false;
    }
    return true;
}

bool Geometry::triangle_contains_point_2d_2(const double* t, const double* p)
{
    const double* const corner[3] = {t, t + 2, t + 4};
    return TriangleCrossing::containsPoint(corner, orient2(t, t + 2, t + 4), TriangleCrossing::lowerFirstEdges(corner),
                                           p);
}

void Geometry::triangle_contains_line_exp_3d(const double* t, const double* p1, const double* p2, bool* inside,
                                             double* pint)
{
    TriangleCrossing::crossLine(t, TriangleCrossing::planeOf(t), p1, p2, inside, pint);
}

// t holds three corners of dim coordinates each, one after the other. On a line, or in no
// dimension at all, each triangle is flat.
bool Geometry::triangle_is_degenerate_nd(int dim, const double* t)
{
    if (dim <= 1)
        return true;
    const double* a = t;
    const double* b = t + dim;
    const double* c = t + 2 * dim;
    double uu = 0.0, vv = 0.0, uv = 0.0;
    for (int i = 0; i < dim; ++i) {
        const double u = b[i] - a[i];
        const double v = c[i] - a[i];
        uu += u * u;
        vv += v * v;
        uv += u * v;
    }
    // Catches a corner equal to a. When b equals c instead, the two sides coincide, their sine is
    // 0, and the tests below find it.
    if (uu == 0.0 || vv == 0.0)
        return true;
    // The sine of the angle at a, below about 1e-12, counts as flat.
    constexpr double flat = 1e-12;
    if (dim == 2) {
        const double cross = orient2(a, b, c);
        return std::fabs(cross) <= flat * std::sqrt(uu * vv);
    }
    if (dim == 3) {
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        double n[3];
        cross3(u, v, n);
        // The length of the cross product is the sine times both side lengths, so dividing the
        // lengths out makes the test independent of size. Corners (0,0,0), (1,0,0), (1,1e-13,0)
        // give 1e-13 against a limit of about 1e-12 and count as flat.
        return norm3(n) <= flat * std::sqrt(uu * vv);
    }
    // Without a cross product, the Gram determinant serves: it equals uu * vv times the squared
    // sine. The limit therefore applies to the square here, which is a sine of about 1e-6.
    const double gram = uu * vv - uv * uv;
    return gram <= flat * uu * vv;
}

// p1 must be the lower corner and p2 the upper one, as they are not sorted here. The border
// belongs to the box.
bool Geometry::box_contains_point_2d(const double* p1, const double* p2, const double* p)
{
    return p1[0] <= p[0] && p[0] <= p2[0] && p1[1] <= p[1] && p[1] <= p2[1];
}

double Geometry::polygon_area_2d(long n, const double* v)
{
    // Clockwise outlines count positive.
    double sum = 0.0;
    // The last vertex joins back to the first, so the outline must not repeat its start. The
    // square (0,0), (0,1), (1,1), (1,0) runs clockwise, sums to 2 and gives +1.
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        sum += v[2 * j] * v[2 * i + 1] - v[2 * i] * v[2 * j + 1];
    }
    return 0.5 * sum;
}

// The sign follows the right-hand rule about the normal: counter-clockwise as seen from its tip is
// positive, the reverse of polygon_area_2d. The normal must have unit length, since its length
// scales the result.
double Geometry::polygon_area_3d(long n, const double* v, const double* normal)
{
    double sum[3] = {0.0, 0.0, 0.0};
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        double w[3];
        cross3(v + 3 * i, v + 3 * j, w);
        for (int k = 0; k < 3; ++k)
            sum[k] += w[k];
    }
    return 0.5 * dot3(sum, normal);
}

// Includes the closing edge from the last vertex to the first, so two points count their distance
// twice.
double Geometry::polygon_perimeter_2d(long n, const double* v)
{
    double sum = 0.0;
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        sum += distance(2, v + 2 * i, v + 2 * j);
    }
    return sum;
}

// Each edge forms a triangle with the origin, whose centroid is weighted by its signed area. No
// vertices at all give (0, 0).
std::unique_ptr<double[]> Geometry::polygon_centroid_2d(long n, const double* v)
{
    auto c = std::make_unique<double[]>(2);
    c[0] = c[1] = 0.0;
    if (n <= 0)
        return c;
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        const double w = v[2 * i] * v[2 * j + 1] - v[2 * j] * v[2 * i + 1];
        area += w;
        cx += (v[2 * i] + v[2 * j]) * w;
        cy += (v[2 * i + 1] + v[2 * j + 1]) * w;
    }
    // area holds twice the signed area, hence the 3 where the formula with the true area has 6.
    // Its sign cancels in the quotient, so either winding works.
    if (area != 0.0) {
        c[0] = cx / (3.0 * area);
        c[1] = cy / (3.0 * area);
        return c;
    }
    // An outline without area has no weights to divide by, so the mean of its vertices stands in.
    for (long i = 0; i < n; ++i) {
        c[0] += v[2 * i] / static_cast<double>(n);
        c[1] += v[2 * i + 1] / static_cast<double>(n);
    }
    return c;
}

void Geometry::polygon_centroid_3d(long n, const double* v, double* centroid)
{
    // The mean of the vertices is the answer for fewer than three points and for outlines whose
    // area comes out as zero.
    double mean[3] = {0.0, 0.0, 0.0};
    for (long i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            mean[k] += v[3 * i + k] / static_cast<double>(n);
    if (n < 3) {
        std::copy(mean, mean + 3, centroid);
        return;
    }
    // Fan from the first vertex, each triangle weighted by its area signed
    // along the polygon's normal, so that concave outlines come out right.
    double normal[3] = {0.0, 0.0, 0.0};
    // The sum of the cross products around the outline points along its normal even where the
    // polygon is concave, which a normal from three chosen corners would not guarantee.
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        double w[3];
        cross3(v + 3 * i, v + 3 * j, w);
        for (int k = 0; k < 3; ++k)
            normal[k] += w[k];
    }
    const double length = norm3(normal);
    double area = 0.0;
    double sum[3] = {0.0, 0.0, 0.0};
    if (length > 0.0) {
        for (int k = 0; k < 3; ++k)
            normal[k] /= length;
        const double* a = v;
        for (long i = 1; i + 1 < n; ++i) {
            const double* b = v + 3 * i;
            const double* c = v + 3 * (i + 1);
            const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            double w[3];
            cross3(ab, ac, w);
            const double part = 0.5 * dot3(w, normal);
            area += part;
            for (int k = 0; k < 3; ++k)
                sum[k] += part * (a[k] + b[k] + c[k]) / 3.0;
        }
    }
    // Also reached when the normal has no length, because the fan is then skipped and area is
    // still 0.
    if (area == 0.0) {
        std::copy(mean, mean + 3, centroid);
        return;
    }
    for (int k = 0; k < 3; ++k)
        centroid[k] = sum[k] / area;
}

// Counts the edges crossed by a ray from p towards +X; an odd count means inside. j trails i by
// one and starts at the last vertex, which brings in the closing edge.
bool Geometry::polygon_contains_point_2d(long n, const double* v, const double* p)
{
    bool inside = false;
    for (long i = 0, j = n - 1; i < n; j = i++) {
        const double xi = v[2 * i], yi = v[2 * i + 1];
        const double xj = v[2 * j], yj = v[2 * j + 1];
        // An end counts as above only when strictly higher than p, so a vertex at exactly that
        // height is not counted twice. Level edges never pass, which keeps yi - yj from being 0 in
        // the division.
        if ((yi > p[1]) != (yj > p[1])) {
            const double x = xj + (p[1] - yj) * (xi - xj) / (yi - yj);
            if (p[0] < x)
                inside = !inside;
        }
    }
    return inside;
}

// h[i] is the distance for the edge from vertex i to the next one, outward when positive and
// inward when negative. The result keeps the order and number of the vertices as x, y pairs.
std::vector<double> Geometry::polygon_expand_multi_2d(long n, const double* v, const double* h)
{
    std::vector<double> out(static_cast<std::size_t>(2 * std::max(n, 0L)));
    if (n <= 0)
        return out;
    // Outward is to the left of each edge for a clockwise (positive) outline.
    const double side = polygon_area_2d(n, v) >= 0.0 ? 1.0 : -1.0;
    // An edge after its shift: a point on it, its unscaled direction and its outward unit normal.
    // valid is false for an edge between equal vertices, which has no direction to shift along.
    struct Line
    {
        double px, py, dx, dy, nx, ny;
        bool valid;
    };
    std::vector<Line> lines(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        double normal[2];
        line_exp_normal_2d(v + 2 * i, v + 2 * j, normal);
        Line& line = lines[static_cast<std::size_t>(i)];
        line.nx = side * normal[0];
        line.ny = side * normal[1];
        line.dx = v[2 * j] - v[2 * i];
        line.dy = v[2 * j + 1] - v[2 * i + 1];
        line.valid = normal[0] != 0.0 || normal[1] != 0.0;
        line.px = v[2 * i] + h[i] * line.nx;
        line.py = v[2 * i + 1] + h[i] * line.ny;
    }
    for (long i = 0; i < n; ++i) {
        // Vertex i lies between edge i - 1 and edge i; adding n keeps the index from going
        // negative at vertex 0.
        const Line& before = lines[static_cast<std::size_t>((i + n - 1) % n)];
        const Line& after = lines[static_cast<std::size_t>(i)];
        double x = v[2 * i];
        double y = v[2 * i + 1];
        const double d = cross2(before.dx, before.dy, after.dx, after.dy);
        if (before.valid && after.valid && std::fabs(d) > 1e-12 * std::hypot(before.dx, before.dy) *
                                                              std::hypot(after.dx, after.dy)) {
            // The new corner is where the two shifted lines meet. For the clockwise unit square
            // from (0, 0) with each h at 1, the lines at the first corner start at (1, -1) and
            // (-1, 0), d is -1, s is 2, and the corner moves to (-1, -1).
            const double s = cross2(after.px - before.px, after.py - before.py, after.dx, after.dy) / d;
            x = before.px + s * before.dx;
            y = before.py + s * before.dy;
        } else if (after.valid) {
            // Nearly parallel edges would meet far away or nowhere, so the vertex moves straight
            // out instead, by the distance of the edge that follows it.
            x += h[i] * after.nx;
            y += h[i] * after.ny;
        } else if (before.valid) {
            // The following edge has no length here, so both the normal and the distance come from
            // the edge before. If neither edge is valid, the vertex stays where it is.
            const long k = (i + n - 1) % n;
            x += h[k] * before.nx;
            y += h[k] * before.ny;
        }
        out[static_cast<std::size_t>(2 * i)] = x;
        out[static_cast<std::size_t>(2 * i + 1)] = y;
    }
    return out;
}

// Gives a, b, c, d with a*x + b*y + c*z + d = 0 on the plane; d is chosen so that pp satisfies it.
// The normal is not scaled, so the expression is a true distance only for a unit normal.
void Geometry::plane_normal2imp_3d(const double* pp, const double* normal, double* a, double* b, double* c,
                                   double* d)
{
    *a = normal[0];
    *b = normal[1];
    *c = normal[2];
    *d = -dot3(normal, pp);
}

// Gives two perpendicular unit vectors in the plane; the basis depends on the direction of the
// normal alone. A zero or non-finite normal returns false and leaves pq and pr untouched.
bool Geometry::plane_normal_basis_3d(const double* /*pp*/, const double* normal, double* pq, double* pr)
{
    const double length = norm3(normal);
    if (length == 0.0 || !std::isfinite(length))
        return false;
    const double n[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
    // Project the axis least aligned with the normal into the plane, so that
    // a horizontal plane gets the X and Y axes.
    int axis = 0;
    // The strict comparison keeps the earlier axis on a tie: for the normal (0, 0, 1) X is chosen,
    // q is (1, 0, 0) and r = n x q is (0, 1, 0).
    for (int k = 1; k < 3; ++k)
        if (std::fabs(n[k]) < std::fabs(n[axis]))
            axis = k;
    double e[3] = {0.0, 0.0, 0.0};
    e[axis] = 1.0;
    const double en = dot3(e, n);
    double q[3] = {e[0] - en * n[0], e[1] - en * n[1], e[2] - en * n[2]};
    // Cannot be near zero: the smallest component of a unit vector is at most 0.577, so at least
    // about 0.816 of the axis remains after the projection.
    const double ql = norm3(q);
    for (int k = 0; k < 3; ++k)
        q[k] /= ql;
    double r[3];
    cross3(n, q, r);
    std::copy(q, q + 3, pq);
    std::copy(r, r + 3, pr);
    return true;
}

// Counter-clockwise corners, seen from its tip, give this unit normal. Corners on one line give a
// zero vector, which callers can test for.
void Geometry::plane_exp_normal_3d(const double* p1, const double* p2, const double* p3, double* normal)
{
    const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double v[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    double n[3];
    cross3(u, v, n);
    const double length = norm3(n);
    for (int k = 0; k < 3; ++k)
        normal[k] = length > 0.0 ? n[k] / length : 0.0;
}

// Walks the edges and collects the points where the triangle meets the plane a*x + b*y + c*z + d =
// 0. A triangle lying in the plane yields its three corners, so p needs room for nine numbers.
void Geometry::plane_imp_triangle_int_3d(double a, double b, double c, double d, const double* t, int* count,
                                         double* p)
{
    *count = 0;
    double dist[3];
    for (int i = 0; i < 3; ++i)
        dist[i] = a * t[3 * i] + b * t[3 * i + 1] + c * t[3 * i + 2] + d;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double* u = t + 3 * i;
        const double* w = t + 3 * j;
        // A corner exactly on the plane is reported here, once, because the crossing test below
        // asks for strictly opposite signs and so ignores both edges that end in it.
        if (dist[i] == 0.0) {
            std::copy(u, u + 3, p + 3 * *count);
            ++*count;
        }
        if ((dist[i] < 0.0 && dist[j] > 0.0) || (dist[i] > 0.0 && dist[j] < 0.0)) {
            // The share of the edge up to the plane: values 1 and -3 at its ends give s = 1 / 4.
            // Opposite signs keep the divisor from being 0.
            const double s = dist[i] / (dist[i] - dist[j]);
            for (int k = 0; k < 3; ++k)
                p[3 * *count + k] = u[k] + s * (w[k] - u[k]);
            ++*count;
        }
    }
}
