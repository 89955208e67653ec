// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/geometry/GeoPolygon.h"
#include "domain/geometry/Geometry.h"

#include <array>
#include <memory>
#include <vector>

// Small outlines shared by the polygon tests.
namespace polygontest {

struct Corner
{
    double x;
    double y;
    double z = 0.0;
};

// The points added in order with addControlPoint (closed when asked).
inline GeoPolygon makePolygon(const std::vector<Corner>& corners, bool closed = true)
{
    GeoPolygon polygon;
    for (const Corner& c : corners)
        polygon.addControlPoint(c.x, c.y, c.z);
    if (closed)
        polygon.close();
    return polygon;
}

// An axis-parallel square from (x0, y0) with the given side, counter-clockwise.
inline GeoPolygon square(double x0, double y0, double side, bool closed = true)
{
    return makePolygon({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}, closed);
}

inline std::vector<std::array<double, 3>> pointsOf(const GeoPolygon& polygon)
{
    std::vector<std::array<double, 3>> points;
    for (long i = 0; i < polygon.getControlPointsCount(); ++i) {
        std::array<double, 3> p{};
        polygon.getControlPoint(i, &p[0], &p[1], &p[2]);
        points.push_back(p);
    }
    return points;
}

// Signed area through the geometry library: positive means clockwise.
inline double signedArea(const GeoPolygon& polygon)
{
    const std::vector<double> xy = polygon.getVertex();
    return Geometry::polygon_area_2d(polygon.getControlPointsCount(), xy.data());
}

// Takes ownership of a list of new polygons.
inline std::vector<std::unique_ptr<GeoPolygon>> own(const std::vector<GeoPolygon*>& polygons)
{
    std::vector<std::unique_ptr<GeoPolygon>> owned;
    for (GeoPolygon* p : polygons)
        owned.emplace_back(p);
    return owned;
}

} // namespace polygontest
