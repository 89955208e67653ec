// SPDX-License-Identifier: GPL-3.0-or-later
// Triangulation, outline, crossings, closing to a level, volumes, booleans,
// files and the stored form of a surface envelope.
#include "domain/solids/GeoSurfaceEnvelope.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/framework/NumberRows.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/GeoTriangulate.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <istream>
#include <unordered_set>

namespace {

// Cross-section heights closer than this to a level edge are not divided by.
constexpr double kFlatEdge = 1e-6;
// The default of the point file's columns.
constexpr double kMissing = -999.0;

// addPoint answers the exactly equal point when there is one.
long findOrAdd(GeoFacesEnvelope* target, double x, double y, double z, GeoFacesEnvelope* collector)
{
    // addPoint answers an index for a new point and for a known one alike, so the growth of the
    // count is what tells them apart. The collector, which may be null, thus gets just the points
    // that this call put into target: (0, 0, 5) given twice reaches it once.
    const long before = target->sizePoints();
    const long index = target->addPoint(x, y, z);
    if (collector && target->sizePoints() > before)
        collector->addPoint(x, y, z);
    return index;
}

// Place in plan as a hash key, compared exactly: two points 0.001 apart in x are two places, and
// height plays no part.
struct PlanKey {
    double x, y;
    bool operator==(const PlanKey& other) const { return x == other.x && y == other.y; }
};
// Goes with PlanKey's equality, so both must cover the same two coordinates. The factor on x makes
// (1, 2) and (2, 1) normally hash apart.
struct PlanHash {
    std::size_t operator()(const PlanKey& key) const
    {
        return std::hash<double>()(key.x) * 31u ^ std::hash<double>()(key.y);
    }
};

} // namespace

// The two file descriptions are made at construction, because setSerialMode, serialize and
// copySurfacePart use them without a null check.
GeoSurfaceEnvelope::GeoSurfaceEnvelope()
{
    setType(GEO_TYPE_SURFACE_ENVELOPE);
    createDescriptions();
}

GeoSurfaceEnvelope::GeoSurfaceEnvelope(const GeoSurfaceEnvelope& other)
    : GeoEnvelope(other)
{
    // Must come before copySurfacePart, which assigns through the description pointers and needs
    // objects behind them.
    createDescriptions();
    copySurfacePart(other);
}

GeoSurfaceEnvelope& GeoSurfaceEnvelope::operator=(const GeoSurfaceEnvelope& other)
{
    if (this != &other) {
        GeoEnvelope::operator=(other);
        copySurfacePart(other);
    }
    return *this;
}

GeoSurfaceEnvelope::~GeoSurfaceEnvelope() = default;

// Import and export get separate objects with the same three columns, so a column choice made for
// one does not alter the other. reset takes ownership and frees an earlier description.
void GeoSurfaceEnvelope::createDescriptions()
{
    const std::string names[3] = {"x", "y", "z"};
    const long types[3] = {3, 3, 3};
    const double defaults[3] = {kMissing, kMissing, kMissing};
    importGeoUserFlatFile.reset(UserFlatFileFactory(names, types, defaults, 3));
    exportGeoUserFlatFile.reset(UserFlatFileFactory(names, types, defaults, 3));
}

void GeoSurfaceEnvelope::copySurfacePart(const GeoSurfaceEnvelope& other)
{
    theGeoFacesEnvelope = other.theGeoFacesEnvelope;
    theGeoPolygon = other.theGeoPolygon;
    // Each surface owns its descriptions: copies of the other's.
    *importGeoUserFlatFile = *other.importGeoUserFlatFile;
    *exportGeoUserFlatFile = *other.exportGeoUserFlatFile;
    // The cached volumes hold for the copy too, since its mesh and outline are the same.
    m_levelVolumes = other.m_levelVolumes;
}

void GeoSurfaceEnvelope::setSerialMode(std::int32_t mode)
{
    GeoEnvelope::setSerialMode(mode);
    theGeoFacesEnvelope.setSerialMode(mode);
    theGeoPolygon.setSerialMode(mode);
    importGeoUserFlatFile->setSerialMode(mode);
    exportGeoUserFlatFile->setSerialMode(mode);
}

GeoStream* GeoSurfaceEnvelope::createInstance() const
{
    return new GeoSurfaceEnvelope();
}

// Has to accompany a change to the mesh: volumes are cached per level, and without the clearing
// getVolume would answer for the former shape. computePolygon sets just the modified flag and
// leaves this call to its callers.
void GeoSurfaceEnvelope::changed()
{
    setIsModified(true);
    invalidateCaches();
    m_levelVolumes.clear();
}

bool GeoSurfaceEnvelope::getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
    return theGeoFacesEnvelope.getBox(xmin, xmax, ymin, ymax, zmin, zmax);
}

// ---- points and triangles ----

void GeoSurfaceEnvelope::clearFaces()
{
    // The outline is derived from the faces and goes with them, while the points stay. triangulate
    // relies on that, as it calls this first and then works from the points.
    changed();
    theGeoFacesEnvelope.clearFaces();
    theGeoPolygon.clearControlPoints();
}

void GeoSurfaceEnvelope::clear()
{
    changed();
    theGeoFacesEnvelope.clear();
    theGeoPolygon.clearControlPoints();
}

void GeoSurfaceEnvelope::addPoint(const GeoPoint3D& point)
{
    addPoint(point.getX(), point.getY(), point.getZ());
}

// Adds to the mesh's points but makes no face. triangulate has to run before the point takes part
// in the triangles and the outline.
void GeoSurfaceEnvelope::addPoint(double x, double y, double z)
{
    changed();
    theGeoFacesEnvelope.addPoint(x, y, z);
}

long GeoSurfaceEnvelope::sizePoints() const
{
    return theGeoFacesEnvelope.sizePoints();
}

long GeoSurfaceEnvelope::sizeFaces() const
{
    return theGeoFacesEnvelope.sizeFaces();
}

void GeoSurfaceEnvelope::getPoint(long i, double* x, double* y, double* z) const
{
    theGeoFacesEnvelope.getPoint(i, x, y, z);
}

void GeoSurfaceEnvelope::getFace(long i, long* a, long* b, long* c) const
{
    long n = 0;
    theGeoFacesEnvelope.getFace(i, a, b, c, &n);
}

// Rebuilds triangles and outline from the points as seen in plan. With fewer than three points the
// answer is false, and the old triangles are gone by then. True means that the outline closed or
// that the triangulator reported success, so it does not by itself promise an outline.
bool GeoSurfaceEnvelope::triangulate()
{
    clearFaces();
    const long count = theGeoFacesEnvelope.sizePoints();
    if (count <= 2)
        return false;

    // Points repeating an earlier one in plan go: the earlier z wins.
    std::vector<GeoFacesEnvelope::POINT3D> kept;
    kept.reserve(static_cast<std::size_t>(count));
    std::unordered_set<PlanKey, PlanHash> seen;
    seen.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        GeoFacesEnvelope::POINT3D p;
        theGeoFacesEnvelope.getPoint(i, &p.x, &p.y, &p.z);
        // insert reports false for a place seen before. Of (0,0,5), (10,0,5), (0,0,7) and (0,10,5)
        // the third is dropped and three are kept.
        if (seen.insert({p.x, p.y}).second)
            kept.push_back(p);
    }
    // Added back in their order only when some were dropped.
    if (kept.size() != static_cast<std::size_t>(count)) {
        theGeoFacesEnvelope.clear();
        for (const auto& p : kept)
            theGeoFacesEnvelope.addPoint(p.x, p.y, p.z);
    }
    std::vector<double> xy;
    xy.reserve(kept.size() * 2);
    for (const auto& p : kept) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }

    std::vector<long> triangles;
    const bool triangulated = GeoTriangulate::GenerateTriangles(xy, {}, "", triangles);
    // The triangulator numbers the pairs in xy. These numbers serve directly as mesh point
    // numbers, because the kept points and the mesh have the same order.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
        theGeoFacesEnvelope.addFace(triangles[t], triangles[t + 1], triangles[t + 2], 1);
    const bool outlined = computePolygon();
    return outlined || triangulated;
}

// Traces the outline along edges used by one face only. For triangles (0,1,2) and (0,2,3), edge
// 0-2 occurs twice and drops out, and the walk runs 2, 1, 0, 3 and back to 2. Just the loop
// through the start point is traced. The answer is false without faces, for a closed mesh, which
// has no such edge, and when the walk does not come back to its start.
bool GeoSurfaceEnvelope::computePolygon()
{
    setIsModified(true);
    theGeoPolygon.clearControlPoints();
    const long faces = theGeoFacesEnvelope.sizeFaces();
    if (faces == 0)
        return false;

    // Every edge once per face using it, keyed (smaller, larger) and sorted:
    // an edge listed once is a boundary edge.
    std::vector<std::pair<long, long>> edges;
    edges.reserve(static_cast<std::size_t>(faces) * 3);
    for (long f = 0; f < faces; ++f) {
        long a = 0, b = 0, c = 0, n = 0;
        theGeoFacesEnvelope.getFace(f, &a, &b, &c, &n);
        for (auto [p, q] : {std::pair{a, b}, std::pair{a, c}, std::pair{b, c}})
            edges.emplace_back(std::min(p, q), std::max(p, q));
    }
    std::sort(edges.begin(), edges.end());
    // The two neighbours of each point along the boundary, -1 marking a free slot. On a simple
    // outline two slots are enough; a third neighbour would overwrite the second.
    std::vector<std::array<long, 2>> neighbours(static_cast<std::size_t>(theGeoFacesEnvelope.sizePoints()),
                                                std::array<long, 2>{-1, -1});
    long start = -1;
    std::size_t distinct = 0;
    // Sorting has put equal edges side by side, so e to next spans one distinct edge and the
    // length of the run is the number of faces using it.
    for (std::size_t e = 0; e < edges.size();) {
        std::size_t next = e + 1;
        while (next < edges.size() && edges[next] == edges[e])
            ++next;
        ++distinct;
        if (next - e == 1) {
            const auto [first, second] = edges[e];
            for (auto [end, other] : {std::pair{first, second}, std::pair{second, first}}) {
                auto& slots = neighbours[static_cast<std::size_t>(end)];
                (slots[0] == -1 ? slots[0] : slots[1]) = other;
            }
            start = first;
        }
        e = next;
    }
    if (start < 0)
        return false;

    // Ends a walk that circles without meeting its start, which can happen where more than two
    // boundary edges share a point. Two triangles with five distinct edges allow ten steps, and
    // their outline needs four.
    const std::size_t limit = 2 * distinct;
    long previous = -1;
    long current = start;
    for (std::size_t step = 0; step < limit; ++step) {
        double x = 0, y = 0, z = 0;
        theGeoFacesEnvelope.getPoint(current, &x, &y, &z);
        theGeoPolygon.addControlPoint(x, y, z);
        const auto& slots = neighbours[static_cast<std::size_t>(current)];
        // Moves on to the neighbour the walk did not come from. At the first step previous is -1
        // and the start's first slot is filled, so that one is taken. A result of -1 is a dead
        // end.
        const long next = slots[0] != previous ? slots[0] : slots[1];
        if (next == -1)
            return false;
        if (next == start)
            return theGeoPolygon.close();
        previous = current;
        current = next;
    }
    return false;
}

// ---- crossings ----

std::vector<double> GeoSurfaceEnvelope::crossByYZ(double const& y, double const& z)
{
    // Treats the surface as the top of a body within the outline and answers, in pairs, the x
    // positions where the line at (y, z) enters and leaves it. The outline gives the outer ends,
    // the height at the first crossing tells whether the line starts below the surface, and the
    // mesh gives the crossings between.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    theGeoPolygon.getBox(&xmin, &xmax, &ymin, &ymax);
    std::vector<double> xs, ys;
    // The line reaches 1 beyond the outline's box on both sides, so crossings at the extreme x do
    // not fall on its ends.
    const std::vector<long> edges = theGeoPolygon.segmentIntersectAll(xmin - 1.0, y, xmax + 1.0, y, xs, ys);
    if (edges.empty() || xs.empty())
        return {};

    // The start values lie beyond real coordinates, so the first crossing replaces both. The edge
    // of the smallest x is remembered because its height decides how the line begins.
    double xEnter = 1e61, xLeave = -1e61;
    long edge = -1;
    for (std::size_t i = 0; i < xs.size() && i < edges.size(); ++i) {
        if (xs[i] < xEnter) {
            xEnter = xs[i];
            edge = edges[i];
        }
        xLeave = std::max(xLeave, xs[i]);
    }
    const long count = theGeoPolygon.getControlPointsCount();
    double px = 0, py = 0, pz = 0, qx = 0, qy = 0, qz = 0;
    theGeoPolygon.getControlPoint(edge, &px, &py, &pz);
    theGeoPolygon.getControlPoint((edge + 1) % count, &qx, &qy, &qz);
    // An edge with almost no extent in y offers no usable slope for the height below, so the line
    // is answered as not crossing.
    if (std::fabs(qy - py) <= kFlatEdge)
        return {};
    // Height of the outline where the line enters. An edge from (0, 0, 10) to (0, 10, 20) at y = 4
    // gives 10 + 10 / 10 * 4 = 14.
    const double zc = pz + (qz - pz) / (qy - py) * (y - py);

    double queried = z;
    bool inside = false;
    // Where the line meets the outline almost at its own height, the query is lifted by the
    // clearance and counted as starting outside, which keeps the mesh from being asked right at
    // its border.
    if (std::fabs(zc - z) < kOutlineClearance)
        queried = z + kOutlineClearance;
    else
        inside = zc > z;

    std::vector<double> v = theGeoFacesEnvelope.crossByYZ(y, queried);
    // With outline ends 0 and 100, a line starting below the surface and crossing it at 30 gives
    // 0, 30. Crossings at 30 and 60 give 0, 30, 60, an odd count that 100 completes. A line
    // starting above with one crossing at 30 gives 30, 100.
    if (!v.empty()) {
        if (inside)
            v.insert(v.begin(), xEnter);
        if (v.size() % 2 != 0)
            v.push_back(xLeave);
        std::sort(v.begin(), v.end());
        return v;
    }
    // Without a mesh crossing the line stays on one side: above the surface there is nothing to
    // answer, and below it the outline crossings themselves are the answer, provided they pair up.
    if (!inside)
        return {};
    std::sort(xs.begin(), xs.end());
    if (xs.size() % 2 != 0)
        return {};
    return xs;
}

// ---- closing to a level ----

void GeoSurfaceEnvelope::addWalls(double level, GeoFacesEnvelope* target, GeoFacesEnvelope* collector) const
{
    // Builds an upright wall from the outline to the level, two triangles per outline edge. The
    // modulo joins the last point to the first.
    const long count = theGeoPolygon.getControlPointsCount();
    for (long i = 0; i < count; ++i) {
        double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
        theGeoPolygon.getControlPoint(i, &x0, &y0, &z0);
        theGeoPolygon.getControlPoint((i + 1) % count, &x1, &y1, &z1);
        // Points already in target are reused, so the walls share corners with the surface and the
        // cap and leave no seam. p and q lie on the outline, pl and ql straight above or below
        // them at the level.
        const long p = findOrAdd(target, x0, y0, z0, collector);
        const long q = findOrAdd(target, x1, y1, z1, collector);
        const long pl = findOrAdd(target, x0, y0, level, collector);
        const long ql = findOrAdd(target, x1, y1, level, collector);
        // Turned to face the way the caps face, so that the closed solid is
        // oriented throughout (the triangulator's triangles turn
        // counter-clockwise, the outline clockwise).
        target->addFace(p, q, pl, 1);
        target->addFace(q, ql, pl, 1);
    }
}

// Lays a flat cap at the level by triangulating the plan places afresh, not by copying the
// surface's triangles. The caller's switches go to the triangulator unchanged.
void GeoSurfaceEnvelope::addProjectedCap(double level, const char* switches, GeoFacesEnvelope* target,
                                         GeoFacesEnvelope* collector) const
{
    // The surface's points at the level, each place once, and the index of
    // each in the target; the triangles go in turned round.
    std::unordered_set<PlanKey, PlanHash> seen;
    seen.reserve(static_cast<std::size_t>(theGeoFacesEnvelope.sizePoints()));
    std::vector<double> xy;
    std::vector<long> index;
    for (long i = 0; i < theGeoFacesEnvelope.sizePoints(); ++i) {
        double x = 0, y = 0, z = 0;
        theGeoFacesEnvelope.getPoint(i, &x, &y, &z);
        // A repeated place gets neither a pair in xy nor an entry in index, which keeps the two in
        // step: the triangulator's point 5 is index[5] in target.
        if (!seen.insert({x, y}).second)
            continue;
        xy.push_back(x);
        xy.push_back(y);
        index.push_back(findOrAdd(target, x, y, level, collector));
    }
    std::vector<long> triangles;
    GeoTriangulate::GenerateTriangles(xy, {}, switches, triangles);
    // Taken in reverse, the cap faces down while the surface faces up, so with the level below the
    // surface the closed solid faces outwards and its volume is positive.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
        target->addFace(index[static_cast<std::size_t>(triangles[t + 2])],
                        index[static_cast<std::size_t>(triangles[t + 1])],
                        index[static_cast<std::size_t>(triangles[t])], 1);
}

// Copies faces by the coordinates of their corners, because point numbers differ between the two
// meshes. n is kept, reversed turns the corner order round, and points that no face uses are not
// carried over.
void GeoSurfaceEnvelope::addFacesOf(const GeoFacesEnvelope& source, GeoFacesEnvelope* target, bool reversed,
                                    GeoFacesEnvelope* collector)
{
    for (long f = 0; f < source.sizeFaces(); ++f) {
        long corners[3] = {0, 0, 0};
        long n = 0;
        source.getFace(f, &corners[0], &corners[1], &corners[2], &n);
        long index[3];
        for (int k = 0; k < 3; ++k) {
            double x = 0, y = 0, z = 0;
            source.getPoint(corners[k], &x, &y, &z);
            index[k] = findOrAdd(target, x, y, z, collector);
        }
        if (reversed)
            target->addFace(index[2], index[1], index[0], n);
        else
            target->addFace(index[0], index[1], index[2], n);
    }
}

// Closes the surface to the level and gives the solid to the caller to own. The order matters for
// collector: the surface's own points are in result before walls and cap are added, so it receives
// just the points made for closing, which getSurface later uses to take the closing faces off
// again.
GeoFacesEnvelope* GeoSurfaceEnvelope::createFaces(double level, GeoFacesEnvelope* collector)
{
    auto* result = new GeoFacesEnvelope(theGeoFacesEnvelope);
    addWalls(level, result, collector);
    addProjectedCap(level, "", result, collector);
    return result;
}

// Builds the solid in the opposite order, cap first. The level points then exist when the walls
// are made, so collector receives the outline's points at surface height instead of those at the
// level. The caller owns the result.
GeoFacesEnvelope* GeoSurfaceEnvelope::createFacesUp(double level, GeoFacesEnvelope* collector)
{
    auto* result = new GeoFacesEnvelope();
    addProjectedCap(level, "zcQ", result, nullptr);
    addWalls(level, result, collector);
    addFacesOf(theGeoFacesEnvelope, result, false, nullptr);
    return result;
}

// Measures the solid that createFaces closes at the level. A surface above the level counts
// positive and one below it negative, given triangles that turn counter-clockwise in plan. The
// value becomes this envelope's volume and is also cached under the level.
double GeoSurfaceEnvelope::computeVolume(double level)
{
    std::unique_ptr<GeoFacesEnvelope> closed(createFaces(level, nullptr));
    const double volume = static_cast<const GeoFacesEnvelope&>(*closed).getVolume();
    setVolume(volume);
    m_levelVolumes[level] = volume;
    return volume;
}

// Answers from the cache when this exact level was computed since the last changed(), and
// otherwise builds the closed solid, which costs a triangulation.
double GeoSurfaceEnvelope::getVolume(double level)
{
    const auto found = m_levelVolumes.find(level);
    return found != m_levelVolumes.end() ? found->second : computeVolume(level);
}

// ---- booleans ----

GeoFacesEnvelope* GeoSurfaceEnvelope::getSurface(GeoFacesEnvelope& closed, GeoFacesEnvelope& collector)
{
    // Takes the closing walls and bottom off a solid. Points known to collector are left out, and
    // a face stays only if its three corners were copied, so a wall triangle with a single corner
    // at the level goes too. The caller owns the result.
    auto* surface = new GeoFacesEnvelope();
    for (long i = 0; i < closed.sizePoints(); ++i) {
        double x = 0, y = 0, z = 0;
        closed.getPoint(i, &x, &y, &z);
        if (collector.findPoint(x, y, z) < 0)
            surface->addPoint(x, y, z);
    }
    for (long f = 0; f < closed.sizeFaces(); ++f) {
        long a = 0, b = 0, c = 0, n = 0;
        closed.getFace(f, &a, &b, &c, &n);
        long index[3];
        const long corners[3] = {a, b, c};
        bool found = true;
        // Stops at the first missing corner. The rest of index is then unset, and it is not read
        // because found is false.
        for (int k = 0; k < 3 && found; ++k) {
            double x = 0, y = 0, z = 0;
            closed.getPoint(corners[k], &x, &y, &z);
            index[k] = surface->findPoint(x, y, z);
            found = index[k] >= 0;
        }
        if (found)
            surface->addFace(index[0], index[1], index[2], n);
    }
    return surface;
}

// Closes the surface down to the grid's lowest z, or to 0 without a master set, unites it with
// solid, strips the closing faces and puts what remains into result, which may be null. When the
// union fails, result is deleted, so after a false answer the caller must not touch it; after true
// it is still the caller's.
bool GeoSurfaceEnvelope::combine(GeoFacesEnvelope& solid, GeoSurfaceEnvelope* result, bool difference)
{
    theGeoFacesEnvelope.updateAll();
    GeoEnvelopesSet* master = GeoEnvelopesSet::getMaster(nullptr);
    const double level = master ? master->getGridModel().getZMinGridExtent() : 0.0;

    GeoFacesEnvelope collector;
    std::unique_ptr<GeoFacesEnvelope> closed(createFaces(level, &collector));
    // Two flags choose the operand. Equal normals with a union, or different normals with a
    // difference, take a plain copy; the other two combinations take the inverted solid.
    const bool same = closed->getNormal(nullptr) == solid.getNormal(nullptr);
    // The difference is the union with the surface turned the other way.
    std::unique_ptr<GeoFacesEnvelope> working(same != difference ? new GeoFacesEnvelope(*closed)
                                                                 : closed->invertFaces());
    working->updateAll();
    std::unique_ptr<GeoFacesEnvelope> united(working->surfaceUnion(solid));
    if (!united) {
        delete result;
        return false;
    }
    std::unique_ptr<GeoFacesEnvelope> surface(getSurface(*united, collector));
    if (result) {
        result->theGeoFacesEnvelope = *surface;
        // Drops the volumes cached for result's former mesh; the outline is then traced anew from
        // the new faces.
        result->changed();
        result->computePolygon();
    }
    return true;
}

bool GeoSurfaceEnvelope::unionFaces(GeoFacesEnvelope& solid, GeoSurfaceEnvelope* result)
{
    return combine(solid, result, false);
}

bool GeoSurfaceEnvelope::substractFaces(GeoFacesEnvelope& solid, GeoSurfaceEnvelope* result)
{
    return combine(solid, result, true);
}

// Makes a flat mesh from a polygon drawn in section coordinates, the same ones
// GeoFacesEnvelope::slice uses: plane 1 holds x and y, 2 holds x and z, 3 holds y and z. For plane
// 3 at level 50, the control point (20, 7) becomes (50, 20, 7). The caller owns the result, which
// is empty, not null, for a null polygon or another plane.
GeoFacesEnvelope* GeoSurfaceEnvelope::createFloor(GeoPolygon* polygon, double level, long plane)
{
    auto* floor = new GeoFacesEnvelope();
    if (!polygon || plane < 1 || plane > 3)
        return floor;
    for (long i = 0; i < polygon->getControlPointsCount(); ++i) {
        double u = 0, v = 0, unused = 0;
        polygon->getControlPoint(i, &u, &v, &unused);
        if (plane == 1)
            floor->addPoint(u, v, level);
        else if (plane == 2)
            floor->addPoint(u, level, v);
        else
            floor->addPoint(level, u, v);
    }
    std::vector<long> triangles;
    polygon->triangulate(triangles);
    // The triangles number the polygon's control points, which is why the loop above adds the
    // floor's points in that same order.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
        floor->addFace(triangles[t], triangles[t + 1], triangles[t + 2], 1);
    return floor;
}

// ---- files ----

bool GeoSurfaceEnvelope::setFaces(GeoFacesEnvelope& faces)
{
    // The outline is traced from the new faces. A false answer means that it did not close; the
    // faces are in place all the same.
    changed();
    faces.copyTo(&theGeoFacesEnvelope);
    return computePolygon();
}

bool GeoSurfaceEnvelope::load(char const* path)
{
    return loadDXF(path);
}

bool GeoSurfaceEnvelope::loadDXF(char const* path)
{
    // Cached volumes are dropped even if loading fails. After a successful read the answer is that
    // of the outline, so a closed mesh, which has no boundary, loads but gives false.
    changed();
    if (!theGeoFacesEnvelope.loadDXF(path))
        return false;
    return computePolygon();
}

bool GeoSurfaceEnvelope::loadFrom(std::string path)
{
    changed();
    if (!theGeoFacesEnvelope.loadFrom(std::move(path)))
        return false;
    return computePolygon();
}

bool GeoSurfaceEnvelope::saveTo(std::string path)
{
    return theGeoFacesEnvelope.saveTo(std::move(path));
}

bool GeoSurfaceEnvelope::loadXYZ(std::string path, bool askColumns, long fileType, std::string* error)
{
    // Emptied first, so a false answer with an empty error has a cause other than a refused row,
    // such as a column selection that gave false or too few points.
    if (error)
        error->clear();
    // The former surface goes before the file is opened, so a refused file leaves an empty
    // surface.
    clear();
    GeoUserFlatFile* description = importGeoUserFlatFile.get();
    if (askColumns) {
        if (!UserFlatFileImportSelect(&description, path, fileType))
            return false;
    } else {
        description->setFullPath(path);
        description->setFileType(fileType);
    }
    // No field of the rows holds a line end: a quote left open is told.
    description->setOneLineRows(true);
    // A file that does not open falls through to triangulate, which answers false for want of
    // points.
    if (description->openForReading()) {
        // Every row is read before a point is added: a file refused at its
        // last line adds none.
        NumberRows rows(*description, path, 3, false);
        std::vector<double> xyz;
        std::vector<double> points;
        while (rows.next(xyz))
            points.insert(points.end(), xyz.begin(), xyz.end());
        description->close();
        if (!rows.refusal().empty()) {
            if (error)
                *error = rows.refusal();
            return false;
        }
        for (std::size_t p = 0; p + 2 < points.size(); p += 3)
            theGeoFacesEnvelope.addPoint(points[p], points[p + 1], points[p + 2]);
    }
    return triangulate();
}

bool GeoSurfaceEnvelope::saveXYZ(std::string path, long fileType)
{
    GeoUserFlatFile* description = exportGeoUserFlatFile.get();
    if (!UserFlatFileExportSelect(&description, path, fileType))
        return false;
    // Without a column selection, x, y and z are written in this order.
    if (description->getFieldCount() == 0) {
        std::vector<GeoUserFlatFile::OutputField> fields;
        for (const GeoUserFlatFile::InputColumn& column : description->columns())
            fields.push_back({column.name, column.type, column.precision, column.length, column.position});
        description->setFields(std::move(fields));
    }
    if (!description->openForWriting()) {
        description->close();
        return false;
    }
    for (long i = 0; i < theGeoFacesEnvelope.sizePoints(); ++i) {
        double x = 0, y = 0, z = 0;
        theGeoFacesEnvelope.getPoint(i, &x, &y, &z);
        description->putDouble(x);
        description->putDouble(y);
        description->putDouble(z);
        description->writeLine();
    }
    // The answer of close decides the result, so a file counts as saved only once it has closed
    // well.
    return description->close();
}

// ---- stored form ----

void GeoSurfaceEnvelope::serialize(std::iostream* stream, bool reading, bool framed)
{
    // The blocks have one order for writing and reading: envelope part, faces, outline, import and
    // export description. Changing it on one side would make stored surfaces unreadable.
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    if (reading)
        clear();
    XmlHeader(stream, "GeoSurfaceEnvelope", reading);
    GeoEnvelope::serialize(stream, reading, framed);
    // Stored points always carry X and Y exchanged. A mirror image (the
    // surface's own flag set) is written unexchanged, so that reading it
    // back exchanges them.
    theGeoFacesEnvelope.setSwapXY(reading || !getSwapXY());
    XmlHeader(stream, "theGeoFacesEnvelope", reading);
    theGeoFacesEnvelope.serialize(stream, reading, framed);
    XmlFooter(stream, "theGeoFacesEnvelope", reading);
    // The flag holds for this one block and is then taken back, so it does not affect later uses
    // of the faces.
    theGeoFacesEnvelope.setSwapXY(false);
    // The outline follows the opposite rule from the faces: it is exchanged only when a mirror
    // image is written, and read as it stands.
    theGeoPolygon.setSwapXY(!reading && getSwapXY());
    XmlHeader(stream, "theGeoPolygon", reading);
    theGeoPolygon.serialize(stream, reading, framed);
    XmlFooter(stream, "theGeoPolygon", reading);
    theGeoPolygon.setSwapXY(false);
    XmlHeader(stream, "importGeoUserFlatFile", reading);
    importGeoUserFlatFile->serialize(stream, reading, framed);
    XmlFooter(stream, "importGeoUserFlatFile", reading);
    XmlHeader(stream, "exportGeoUserFlatFile", reading);
    exportGeoUserFlatFile->serialize(stream, reading, framed);
    XmlFooter(stream, "exportGeoUserFlatFile", reading);
    XmlFooter(stream, "GeoSurfaceEnvelope", reading);
    if (reading) {
        // clear() at the start of reading set the modified flag. It is taken back here, and the
        // event goes out once the faces, the outline and both descriptions have been read.
        setIsModified(false);
        sendEvent(GEO_EVENT_CHANGED);
    }
    serializeEnd(stream, reading, framed, start, length);
}
