// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPoint3D.h"

#include "domain/geometry/Geometry.h"

#include <cmath>

namespace {

// The rounded pi the stored rotations were made with; points rotated by the
// program must land where they always have.
constexpr double kPi = 3.14159265359;

// The angle passes through the rounded kPi, so a quarter turn leaves a tiny remainder instead of
// an exact zero. The axis rotations and the free-axis rotation both convert here, which keeps them
// consistent with each other.
double toRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Turns the pair (u, v) counter-clockwise by the angle in the u-v plane:
// (y, z) about X, (z, x) about Y, (x, y) about Z.
void rotatePair(double& u, double& v, double degrees)
{
    const double a = toRadians(degrees);
    const double c = std::cos(a), s = std::sin(a);
    // Both results need the old u and v, so they are computed before either is stored. The pair
    // (1, 0) turned by 90 degrees becomes (0, 1) up to rounding.
    const double ru = u * c - v * s;
    const double rv = u * s + v * c;
    u = ru;
    v = rv;
}

} // namespace

GeoPoint3D::GeoPoint3D() = default;

GeoPoint3D::GeoPoint3D(double x, double y, double z)
    : GeoPoint2D(x, y)
    , m_z(z)
{
}

GeoPoint3D::GeoPoint3D(const GeoPoint3D& other)
    : GeoPoint2D(other)
    , m_z(other.m_z)
{
}

GeoPoint3D& GeoPoint3D::operator=(const GeoPoint3D& other)
{
    // The base assignment carries x, y and the swap flag, which leaves only z to copy here.
    GeoPoint2D::operator=(other);
    m_z = other.m_z;
    return *this;
}

GeoPoint3D::~GeoPoint3D() = default;

GeoStream* GeoPoint3D::createInstance() const
{
    return new GeoPoint3D();
}

void GeoPoint3D::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoPoint3D", reading);
    // Reading and writing share these calls, so the order x, y, z is the layout of the record;
    // changing it would make stored points come back wrong.
    inout(stream, m_x, "xCoord", reading);
    inout(stream, m_y, "yCoord", reading);
    inout(stream, m_z, "zCoord", reading);
    XmlFooter(stream, "GeoPoint3D", reading);
    serializeEnd(stream, reading, framed, start, length);
}

void GeoPoint3D::translate(double dx, double dy, double dz)
{
    m_x += dx;
    m_y += dy;
    m_z += dz;
}

// Scales about the origin, so a point away from it also moves: factors of 2 take (1, 2, 3) to (2,
// 4, 6). A negative factor mirrors the point.
void GeoPoint3D::scale(double sx, double sy, double sz)
{
    m_x *= sx;
    m_y *= sy;
    m_z *= sz;
}

void GeoPoint3D::rotateX(double degrees)
{
    rotatePair(m_y, m_z, degrees);
}

void GeoPoint3D::rotateY(double degrees)
{
    // z comes before x here, which makes a positive angle turn the z axis toward the x axis: (0,
    // 0, 1) turned by 90 degrees lands at about (1, 0, 0). Swapping the arguments would reverse
    // the direction.
    rotatePair(m_z, m_x, degrees);
}

void GeoPoint3D::rotateZ(double degrees)
{
    rotatePair(m_x, m_y, degrees);
}

void GeoPoint3D::rotate(double degrees, double ax, double ay, double az)
{
    double v[3] = {m_x, m_y, m_z};
    double axis[3] = {ax, ay, az};
    double out[3] = {m_x, m_y, m_z};
    // A zero axis gives no direction to turn about, so the point stays as it is.
    if (ax == 0.0 && ay == 0.0 && az == 0.0)
        return;
    Geometry::vector_rotate_3d(v, axis, toRadians(degrees), out);
    m_x = out[0];
    m_y = out[1];
    m_z = out[2];
}

double GeoPoint3D::distance(const GeoPoint3D& other) const
{
    return distance(m_x, m_y, m_z, other.m_x, other.m_y, other.m_z);
}

double GeoPoint3D::distance(double x1, double y1, double z1, double x2, double y2, double z2)
{
    const double dx = std::fabs(x1 - x2);
    const double dy = std::fabs(y1 - y2);
    const double dz = std::fabs(z1 - z2);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double GeoPoint3D::distance(const GeoPoint3D& a, const GeoPoint3D& b)
{
    return distance(a.m_x, a.m_y, a.m_z, b.m_x, b.m_y, b.m_z);
}

void GeoPoint3D::segmentPointNear(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                                  double py, double pz, double* nx, double* ny, double* nz)
{
    double p1[3] = {x1, y1, z1};
    double p2[3] = {x2, y2, z2};
    double p[3] = {px, py, pz};
    double near[3] = {0.0, 0.0, 0.0};
    double dist = 0.0;
    double t = 0.0;
    // dist and t are filled only because the call asks for them; callers get the near point alone,
    // and may pass null for a coordinate they do not need.
    Geometry::segment_point_near_3d(p1, p2, p, near, &dist, &t);
    if (nx)
        *nx = near[0];
    if (ny)
        *ny = near[1];
    if (nz)
        *nz = near[2];
}

double GeoPoint3D::segmentDistance(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                                   double py, double pz)
{
    double nx = 0.0, ny = 0.0, nz = 0.0;
    segmentPointNear(x1, y1, z1, x2, y2, z2, px, py, pz, &nx, &ny, &nz);
    return distance(px, py, pz, nx, ny, nz);
}

double GeoPoint3D::segmentDistance(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                   double y3, double z3, double x4, double y4, double z4)
{
    double p1[3] = {x1, y1, z1};
    double p2[3] = {x2, y2, z2};
    double q1[3] = {x3, y3, z3};
    double q2[3] = {x4, y4, z4};
    return Geometry::segments_dist_3d(p1, p2, q1, q2);
}

double GeoPoint3D::lineDistance(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                                double py, double pz)
{
    // The 2-D library function reads the first two values of each triple.
    double p1[3] = {x1, y1, z1};
    double p2[3] = {x2, y2, z2};
    double p[3] = {px, py, pz};
    return Geometry::line_exp_point_dist_2d(p1, p2, p);
}

double GeoPoint3D::triangleArea(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                double y3, double z3)
{
    double t[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
    return Geometry::triangle_area_3d(t);
}

void GeoPoint3D::create2D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v, double x, double y,
                          double z, double* s, double* t)
{
    // s and t are dot products of the offset from o with u and v, so they are true plane
    // coordinates only when u and v are unit vectors at right angles. With o = (1, 1, 1), u = (1,
    // 0, 0) and v = (0, 1, 0), the point (4, 5, 9) gives s = 3 and t = 4; its height of 8 above
    // the plane is lost.
    const double dx = x - o.m_x, dy = y - o.m_y, dz = z - o.m_z;
    *s = dx * u.m_x + dy * u.m_y + dz * u.m_z;
    *t = dx * v.m_x + dy * v.m_y + dz * v.m_z;
}

// Undoes create2D for points in the plane of an orthonormal basis. The s = 3, t = 4 of the example
// there gives (4, 5, 1), so a point off the plane comes back as its projection.
void GeoPoint3D::create3D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v, double s, double t,
                          double* x, double* y, double* z)
{
    *x = o.m_x + s * u.m_x + t * v.m_x;
    *y = o.m_y + s * u.m_y + t * v.m_y;
    *z = o.m_z + s * u.m_z + t * v.m_z;
}
