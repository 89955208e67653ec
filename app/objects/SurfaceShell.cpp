// SPDX-License-Identifier: GPL-3.0-or-later
// A surface's triangulated shell in the scene and its elevation grid over
// the block model's columns.
#include "objects/SurfaceStd.h"

#include "objects/SurfaceSet.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"
#include "view/ProcessScene.h"

#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// How far beyond a triangle a column centre still takes its elevation: the
// digitised outline of a surface rarely meets the column centres exactly.
constexpr double kReach = 0.111111;

// Triangulates a surface, puts the triangles into the scene as a shell and samples them at the
// block model's column centres. BuildShell runs the triangulation first, then shifts the points by
// the project origin and hands the same faces and points to the scene and to BuildElevationGrid.
// The helpers here work in plan, on x and y alone, and decide which columns a triangle reaches.
// WhyNoTriangles explains in words why a set of points would give no shell, and returns an empty
// text when it would give one.
struct V2 {
    double x, y;
};

// Twice the signed area of a, b, p: positive when p lies left of the way from a to b. For a (0,0),
// b (2,0), p (1,1) it is 2.
double cross(const V2& a, const V2& b, const V2& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

double squaredDistanceToSegment(const V2& a, const V2& b, const V2& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // t is the place of p's foot along the segment, clamped below to its ends; a segment of no
    // length uses a itself.
    double t = length > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// Inside the triangle, on its boundary or within kReach of it.
bool covers(const V2& a, const V2& b, const V2& c, const V2& p)
{
    // The three signs agree when p is inside, whichever way round the corners run, and a zero puts
    // p on an edge's line. Only mixed signs mean outside, and then the distance to the edges
    // decides.
    const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(negative && positive))
        return true;
    const double reach = kReach * kReach;
    return squaredDistanceToSegment(a, b, p) <= reach || squaredDistanceToSegment(b, c, p) <= reach
        || squaredDistanceToSegment(c, a, p) <= reach;
}

// The indices i with low <= i * size + offset <= high, within [first, last];
// empty (from > to) when none.
void indexRange(double low, double high, double size, double offset, std::int32_t first, std::int32_t last,
                std::int64_t& from, std::int64_t& to)
{
    // With low 10, high 35, size 10 and offset 5, a is 0.5 and b is 3, so the indices are 1 to 3
    // at 15, 25 and 35. A negative size turns the bounds round, hence the swap.
    double a = (low - offset) / size, b = (high - offset) / size;
    if (a > b)
        std::swap(a, b);
    from = std::max<std::int64_t>(first, static_cast<std::int64_t>(std::ceil(std::max(a, -9e18))));
    to = std::min<std::int64_t>(last, static_cast<std::int64_t>(std::floor(std::min(b, 9e18))));
}

} // namespace

int SurfaceStd::BuildElevationGrid(const std::vector<std::int32_t>& faces, const std::vector<scene::Point3f>& localPoints)
{
    const BlockModel& model = theBlockModel();
    const CProjectSettings& ps = theProjectSettings();
    // Widened before subtracting so that extreme indices do not overflow; -2 to 7 gives 10
    // columns, and a reversed range gives none.
    const auto nx = static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{model.maxIndexX} - model.minIndexX + 1));
    const auto ny = static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{model.maxIndexY} - model.minIndexY + 1));
    const GridFrame frame{true,           model.originX,   model.originY,   model.blockSizeX,
                          model.blockSizeY, model.minIndexX, model.maxIndexX, model.minIndexY,
                          model.maxIndexY};
    // Other counts always force a rebuild. With equal counts the frame decides, and a grid whose
    // frame is not known takes on the present one and is kept.
    const bool sameCounts = grid.size() == nx && (nx == 0 || grid.front().size() == ny);
    if (!sameCounts) {
        gridded = 0;
    } else if (gridded != 0 && model.gridDefined != 0) {
        // A grid built on other block sizes or another origin holds the
        // elevations of other columns.
        if (!gridFrame.known)
            gridFrame = frame;
        else if (!(gridFrame == frame))
            gridded = 0;
    }
    if (gridded == 1 || model.gridDefined == 0 || ps.m_nModelType == 1)
        return 0;

    // Cells that no triangle reaches keep kNoElevation, which the gridded export leaves out.
    grid.assign(nx, std::vector<float>(ny, kNoElevation));
    const double ox = ps.m_ptOrigin[0], oy = ps.m_ptOrigin[1], oz = ps.m_ptOrigin[2];
    // The points come relative to the project origin, so the column centres are shifted likewise:
    // model origin 1000, project origin 900 and size 10 put column 3 at 130.
    const double columnOffset = model.originX - ox, rowOffset = model.originY - oy;
    const std::size_t pointTotal = localPoints.size();
    // Faces are read in fours, a 3 and its corners, as BuildShell lays them out; a group with
    // another count or an index outside the points is passed over.
    for (std::size_t f = 0; f + 3 < faces.size(); f += 4) {
        const std::int32_t ia = faces[f + 1], ib = faces[f + 2], ic = faces[f + 3];
        if (faces[f] != 3 || ia < 0 || ib < 0 || ic < 0 || static_cast<std::size_t>(ia) >= pointTotal
            || static_cast<std::size_t>(ib) >= pointTotal || static_cast<std::size_t>(ic) >= pointTotal)
            continue;
        const scene::Point3f& pa = localPoints[static_cast<std::size_t>(ia)];
        const scene::Point3f& pb = localPoints[static_cast<std::size_t>(ib)];
        const scene::Point3f& pc = localPoints[static_cast<std::size_t>(ic)];
        // The triangle's plane a x + b y + c z + d = 0.
        const double ux = double{pb.x} - pa.x, uy = double{pb.y} - pa.y, uz = double{pb.z} - pa.z;
        const double vx = double{pc.x} - pa.x, vy = double{pc.y} - pa.y, vz = double{pc.z} - pa.z;
        // The plane's normal, as the cross product of two edges; c is also twice the signed area
        // in plan, which is why zero means upright.
        const double a = uy * vz - uz * vy, b = uz * vx - ux * vz, c = ux * vy - uy * vx;
        if (c == 0.0)
            continue; // upright in plan: it covers no area
        const double d = -(a * pa.x + b * pa.y + c * pa.z);
        const V2 A{pa.x, pa.y}, B{pb.x, pb.y}, C{pc.x, pc.y};
        std::int64_t i0 = 0, i1 = -1, j0 = 0, j1 = -1;
        // The box is widened by kReach to match covers; otherwise centres just outside the
        // triangle would never be tried.
        indexRange(std::min({A.x, B.x, C.x}) - kReach, std::max({A.x, B.x, C.x}) + kReach, model.blockSizeX,
                   columnOffset, model.minIndexX, model.maxIndexX, i0, i1);
        indexRange(std::min({A.y, B.y, C.y}) - kReach, std::max({A.y, B.y, C.y}) + kReach, model.blockSizeY,
                   rowOffset, model.minIndexY, model.maxIndexY, j0, j1);
        for (std::int64_t i = i0; i <= i1; ++i) {
            const double x = static_cast<double>(i) * model.blockSizeX + columnOffset;
            std::vector<float>& column = grid[static_cast<std::size_t>(i - model.minIndexX)];
            for (std::int64_t j = j0; j <= j1; ++j) {
                const double y = static_cast<double>(j) * model.blockSizeY + rowOffset;
                // Solves the plane for z and adds oz back to return to project elevations. For
                // (0,0,0), (1,0,0), (0,1,1) the plane has a = 0, b = -1, c = 1, so y = 0.5 gives
                // 0.5. A centre within reach but outside takes the plane extended, and where
                // triangles share a centre the last one in face order stands.
                if (covers(A, B, C, {x, y}))
                    column[static_cast<std::size_t>(j - model.minIndexY)] =
                        static_cast<float>(-(a * x + b * y + d) / c + oz);
            }
        }
    }
    gridded = 1;
    gridFrame = frame;
    return 1;
}

std::string SurfaceStd::WhyNoTriangles(const std::vector<CPoint3D>& points)
{
    if (points.size() < 3)
        return "it has " + std::to_string(points.size()) + (points.size() == 1 ? " point" : " points")
            + "; a surface needs three or more";
    for (const CPoint3D& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "a coordinate of its points is not a number";
    // Three points plainly off one line prove that triangles come of them:
    // the farthest point from the first gives the line, and any point well
    // off it the third corner. Only a surface that looks like a line is
    // triangulated to make sure.
    const CPoint3D& a = points.front();
    std::size_t far = 0;
    double farthest = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = double{points[i].x} - a.x, dy = double{points[i].y} - a.y;
        if (dx * dx + dy * dy > farthest) {
            farthest = dx * dx + dy * dy;
            far = i;
        }
    }
    // Zero here means that all points coincide in plan, which leaves no line to measure from.
    if (farthest > 0.0) {
        const double ux = double{points[far].x} - a.x, uy = double{points[far].y} - a.y;
        for (const CPoint3D& p : points) {
            const double vx = double{p.x} - a.x, vy = double{p.y} - a.y;
            const double cross = ux * vy - uy * vx;
            if (std::fabs(cross) > 1e-9 * farthest)
                return {};
        }
    }
    // The shell's own triangulation says whether any triangle comes of them.
    Triangulate t;
    t.points = points.data();
    t.pointCount = static_cast<std::int32_t>(std::min<std::size_t>(points.size(), INT32_MAX));
    if (t.Run() == 0)
        return "its points all lie on one line seen from above, so they make no triangle";
    return {};
}

int SurfaceStd::BuildShell(std::int32_t segment, bool buildGrid)
{
    // Set on every call, because the vector may have been refilled or the surface copied since,
    // and the old pointer would then lead to other memory.
    triangulation.points = points.data();
    triangulation.pointCount = std::min(pointCount, static_cast<std::int32_t>(points.size()));
    // Returns before the scene is touched, so ActivateSurface can put the previous index back.
    if (triangulation.Run() == 0)
        return 0;

    RedrawRequests& redraw = GetRedrawRequests();
    SceneSegments& view = redraw.Segments();
    const bool drawn = view.sceneInitialised != 0;
    if (drawn || buildGrid) {
        std::vector<std::int32_t> faces;
        faces.reserve(static_cast<std::size_t>(triangulation.triangleCount) * 4);
        for (std::size_t t = 0; t + 2 < triangulation.triangles.size(); t += 3) {
            faces.push_back(3);
            faces.push_back(triangulation.triangles[t]);
            faces.push_back(triangulation.triangles[t + 1]);
            faces.push_back(triangulation.triangles[t + 2]);
        }
        const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
        const auto n = static_cast<std::size_t>(triangulation.pointCount);
        // The origin is subtracted before narrowing to float: near 5000000 a float moves in steps
        // of 0.5, while small local values keep their detail.
        std::vector<scene::Point3f> local(n);
        for (std::size_t i = 0; i < n; ++i)
            local[i] = {static_cast<float>(points[i].x - o[0]), static_cast<float>(points[i].y - o[1]),
                        static_cast<float>(points[i].z - o[2])};
        if (drawn) {
            // At least segment + 1 entries, so the key written below has a place even when count
            // lags behind.
            const auto entries = static_cast<std::size_t>(std::max(theSurfaceSet().count, segment + 1));
            if (view.surfaceKeys.size() != entries)
                view.surfaceKeys.resize(entries, 0);
            scene::Scene& s = theScene();
            s.openSegment("?Model/surfaces/surface" + std::to_string(segment));
            // Empties the segment first, so that a rebuilt shell replaces the old one instead of
            // joining it.
            s.flushContents(".", "everything");
            const scene::Key shell = s.insertShell(local, faces);
            // The shell's key becomes the surface's index, the same number kept in surfaceKeys.
            s.renumberKey(shell, segment, "local");
            view.surfaceKeys[static_cast<std::size_t>(segment)] = segment;
            s.closeSegment();
        }
        if (buildGrid)
            BuildElevationGrid(faces, local);
    }
    // Requested even when nothing was inserted, since the triangulation has changed all the same.
    redraw.UpdateSurfaceSegments();
    return 1;
}
