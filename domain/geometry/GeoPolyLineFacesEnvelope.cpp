// SPDX-License-Identifier: GPL-3.0-or-later
// A closed triangulated solid from a stack of section outlines.
#include "domain/geometry/GeoPolyLine.h"

#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/geometry/Geometry.h"

#include <cmath>
#include <memory>

namespace {

// The triangle strip between two outlines: point k of one mesh line is
// paired with point k of the other. False when a piece found no partner,
// or when outlines without a shared tag leave a gap.
bool addStrip(const GeoPolyLine& lower, bool lowerClosed, GeoPolyLine* upper, bool upperClosed,
              GeoFacesEnvelope* envelope)
{
    GeoPolyLine meshA, meshB;
    const bool matched = lower.complexMesh(lowerClosed, {upper}, {upperClosed}, &meshA, &meshB);
    long previousA = -1, previousB = -1;
    const long count = std::min(meshA.size(), meshB.size());
    for (long i = 0; i < count; ++i) {
        double x = 0, y = 0, z = 0;
        meshA.getPoint(i, &x, &y, &z);
        const long a = envelope->addMergedPoint(x, y, z);
        meshB.getPoint(i, &x, &y, &z);
        const long b = envelope->addMergedPoint(x, y, z);
        if (i >= 1) {
            envelope->addMergedFace(previousA, previousB, a, 1);
            envelope->addMergedFace(a, previousB, b, 1);
        }
        previousA = a;
        previousB = b;
    }
    const bool gap = count < 2 && lower.size() >= 2 && upper->size() >= 2;
    return matched && !gap;
}

// The outline's own plane, triangulated by the ear clipper, in the order
// and facing the clipper gives. False when the triangles do not cover the
// outline (it crosses itself in its plane, or no ear could be cut).
bool addCap(const GeoPolyLine& outline, GeoFacesEnvelope* envelope)
{
    const std::unique_ptr<GeoPolygon> polygon(outline.createPolygon());
    const long n = polygon->getControlPointsCount();
    if (n < 3)
        return true;
    GeoPoint3D o, u, v;
    if (!polygon->create2Dbasis(&o, &u, &v))
        return false;
    const std::unique_ptr<GeoPolygon> flat(polygon->create2D(o, u, v, false));
    if (!flat)
        return false;
    std::vector<long> triangles;
    flat->triangulate(triangles);

    const std::vector<double> xy = flat->getVertex();
    double covered = 0.0;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        long corner[3];
        for (int k = 0; k < 3; ++k) {
            const long index = triangles[t + static_cast<std::size_t>(k)];
            double x = 0, y = 0, z = 0;
            polygon->getControlPoint(index, &x, &y, &z);
            corner[k] = envelope->addMergedPoint(x, y, z);
        }
        envelope->addMergedFace(corner[0], corner[1], corner[2], 1);
        const double tri[6] = {xy[2 * static_cast<std::size_t>(triangles[t])],
                               xy[2 * static_cast<std::size_t>(triangles[t]) + 1],
                               xy[2 * static_cast<std::size_t>(triangles[t + 1])],
                               xy[2 * static_cast<std::size_t>(triangles[t + 1]) + 1],
                               xy[2 * static_cast<std::size_t>(triangles[t + 2])],
                               xy[2 * static_cast<std::size_t>(triangles[t + 2]) + 1]};
        covered += std::fabs(Geometry::polygon_area_2d(3, tri));
    }
    const double area = std::fabs(Geometry::polygon_area_2d(n, xy.data()));
    return std::fabs(covered - area) <= 1e-9 * std::max(area, 1.0);
}

} // namespace

bool GeoPolyLine::createFacesEnvelope(const std::vector<GeoPolyLine*>& outlines, std::vector<bool> closedFlags,
                                      GeoFacesEnvelope* envelope)
{
    if (outlines.size() < 2 || !envelope)
        return false;
    for (const GeoPolyLine* outline : outlines)
        if (!outline)
            return false;
    closedFlags.resize(outlines.size(), false);

    bool complete = true;
    for (std::size_t k = 1; k < outlines.size(); ++k)
        complete = addStrip(*outlines[k - 1], closedFlags[k - 1], outlines[k], closedFlags[k], envelope) && complete;
    complete = addCap(*outlines.front(), envelope) && complete;
    complete = addCap(*outlines.back(), envelope) && complete;
    return complete;
}
