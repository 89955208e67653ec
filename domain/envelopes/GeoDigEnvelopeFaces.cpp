// SPDX-License-Identifier: GPL-3.0-or-later
// The slabs of a digitised-section envelope as closed triangulated parts.
#include "domain/envelopes/GeoDigEnvelope.h"

#include "domain/geometry/GeoPolygon.h"
#include "domain/solids/GeoPolyFacesEnvelope.h"
#include "domain/solids/GeoSurfaceEnvelope.h"

#include <memory>

namespace {

// A point (u, v) of an outline placed at level h in the orientation's frame.
void place(long orientation, double u, double v, double h, double* x, double* y, double* z)
{
    // Undoes the mapping that addPolygon applied to world points. The order (x, z, y) of
    // orientation 2 swaps two axes and so mirrors the frame, while the other two orders keep its
    // handedness; createFaces turns those faces round for this reason.
    if (orientation == 2) {
        *x = u; *y = h; *z = v;
    } else if (orientation == 3) {
        *x = h; *y = u; *z = v;
    } else {
        *x = u; *y = v; *z = h;
    }
}

} // namespace

// Builds each slab as its own closed mesh: the upper cap starts it, the wall and the lower cap are
// added to it. A section at 5 with 2 behind and 3 in front gets caps at 8 and 3. The caller owns
// the result.
GeoPolyFacesEnvelope* GeoDigEnvelope::createFaces()
{
    std::vector<std::unique_ptr<GeoFacesEnvelope>> meshes;
    for (long i = 0; i < size(); ++i) {
        GeoPolygon outline;
        double position = 0, back = 0, front = 0;
        long orientation = 0;
        getPolygon(i, &outline, &position, &back, &front, &orientation);
        const double upper = position + front;
        const double lower = position - back;
        std::unique_ptr<GeoFacesEnvelope> mesh(GeoSurfaceEnvelope::createFloor(&outline, upper, orientation));
        createWall(&outline, mesh.get(), upper, lower, orientation);
        addFloor(&outline, mesh.get(), lower, orientation);
        mesh->updateAll();
        // Sections of constant Y see their outlines from the other side.
        if (orientation == 2)
            mesh.reset(mesh->invertFaces());
        meshes.push_back(std::move(mesh));
    }
    auto* result = new GeoPolyFacesEnvelope();
    // The meshes stay in smart pointers until all are built, so an exception on the way leaks
    // none. Each one then passes to the result.
    for (auto& mesh : meshes)
        result->appendPart(mesh.release());
    return result;
}

void GeoDigEnvelope::createWall(GeoPolygon* polygon, GeoFacesEnvelope* mesh, double upper, double lower,
                                long orientation)
{
    const long count = polygon->getControlPointsCount();
    for (long c = 0; c < count; ++c) {
        // Wraps round, so the last point is joined to the first: with four points, c = 3 gives d =
        // 0.
        const long d = (c + 1) % count;
        double uc = 0, vc = 0, ud = 0, vd = 0, unused = 0;
        polygon->getControlPoint(c, &uc, &vc, &unused);
        polygon->getControlPoint(d, &ud, &vd, &unused);
        double x = 0, y = 0, z = 0;
        place(orientation, uc, vc, upper, &x, &y, &z);
        const long pc = mesh->addPoint(x, y, z);
        place(orientation, ud, vd, upper, &x, &y, &z);
        const long pd = mesh->addPoint(x, y, z);
        place(orientation, uc, vc, lower, &x, &y, &z);
        const long qc = mesh->addPoint(x, y, z);
        place(orientation, ud, vd, lower, &x, &y, &z);
        const long qd = mesh->addPoint(x, y, z);
        // The two triangles split the wall along the diagonal from qc to pd and run along it in
        // opposite directions, which makes them face the same side.
        mesh->addFace(pc, qc, pd, 1);
        mesh->addFace(pd, qc, qd, 1);
    }
}

void GeoDigEnvelope::addFloor(GeoPolygon* polygon, GeoFacesEnvelope* mesh, double lower, long orientation)
{
    // The cap's triangulation at the lower level, facing the other way.
    std::unique_ptr<GeoFacesEnvelope> floor(GeoSurfaceEnvelope::createFloor(polygon, lower, orientation));
    // The faces are added to the slab's mesh; the temporary cap is freed on return.
    GeoSurfaceEnvelope::addFacesOf(*floor, mesh, true, nullptr);
}
