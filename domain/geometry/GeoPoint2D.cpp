// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPoint2D.h"

#include "domain/geometry/Geometry.h"

#include <cmath>

// Holds a point in the plane, saves and restores it through the stream framework, and offers
// distance and intersection tests on plain coordinates. The member and two-point distances both
// end in the four-number version, so the formula sits in one place. The segment tests pack their
// coordinates into small arrays and leave the work to Geometry. The intersection functions return
// a new point that the caller must delete, or null when there is no hit.
GeoPoint2D::GeoPoint2D() = default;

GeoPoint2D::GeoPoint2D(double x, double y)
    : m_x(x)
    , m_y(y)
{
}

GeoPoint2D::GeoPoint2D(const GeoPoint2D& other)
    : GeoLightWeightObject()
    , m_x(other.m_x)
    , m_y(other.m_y)
{
}

GeoPoint2D& GeoPoint2D::operator=(const GeoPoint2D& other)
{
    GeoLightWeightObject::operator=(other);
    m_swapXY = other.m_swapXY;
    m_x = other.m_x;
    m_y = other.m_y;
    return *this;
}

GeoPoint2D::~GeoPoint2D() = default;

GeoStream* GeoPoint2D::createInstance() const
{
    return new GeoPoint2D();
}

void GeoPoint2D::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoPoint2D", reading);
    // With the swap flag set, the value written (or read) as "xCoord" is y.
    double& first = m_swapXY ? m_y : m_x;
    double& second = m_swapXY ? m_x : m_y;
    inout(stream, first, "xCoord", reading);
    inout(stream, second, "yCoord", reading);
    XmlFooter(stream, "GeoPoint2D", reading);
    // The swap serves one call only: the next read or write takes x first again unless the flag is
    // set anew.
    m_swapXY = false;
    serializeEnd(stream, reading, framed, start, length);
}

double GeoPoint2D::distance(const GeoPoint2D& other) const
{
    return distance(m_x, m_y, other.m_x, other.m_y);
}

double GeoPoint2D::distance(double x1, double y1, double x2, double y2)
{
    const double dx = std::fabs(x1 - x2);
    const double dy = std::fabs(y1 - y2);
    return std::sqrt(dx * dx + dy * dy);
}

double GeoPoint2D::distance(const GeoPoint2D& a, const GeoPoint2D& b)
{
    return distance(a.m_x, a.m_y, b.m_x, b.m_y);
}

GeoPoint2D* GeoPoint2D::segmentIntersect(double x1, double y1, double x2, double y2, double x3, double y3,
                                         double x4, double y4)
{
    double p1[2] = {x1, y1};
    double p2[2] = {x2, y2};
    double q1[2] = {x3, y3};
    double q2[2] = {x4, y4};
    int flag = 0;
    double r[2] = {0.0, 0.0};
    Geometry::segments_int_2d(p1, p2, q1, q2, &flag, r);
    // r holds numbers even on a miss, so flag and not the coordinates decides whether there is a
    // point to return.
    if (flag == 0)
        return nullptr;
    return new GeoPoint2D(r[0], r[1]);
}

GeoPoint2D* GeoPoint2D::pointIntersect(double x1, double y1, double x2, double y2, double px, double py,
                                       double d)
{
    // The segment is tested against the four diagonals from (px, py), and the first hit counts,
    // which need not be the nearest point. With p = (5, 5), d = 2 and a segment along y = 6 from x
    // = 0 to 10, the first diagonal ends at (7, 7) and the result is (6, 6).
    const double ends[4][2] = {{px + d, py + d}, {px + d, py - d}, {px - d, py + d}, {px - d, py - d}};
    for (const auto& end : ends)
        if (GeoPoint2D* hit = segmentIntersect(x1, y1, x2, y2, px, py, end[0], end[1]))
            return hit;
    return nullptr;
}

double GeoPoint2D::segmentDistance(double x1, double y1, double x2, double y2, double px, double py)
{
    double p1[2] = {x1, y1};
    double p2[2] = {x2, y2};
    double p[2] = {px, py};
    return Geometry::segment_point_dist_2d(p1, p2, p);
}
