// SPDX-License-Identifier: GPL-3.0-or-later
// Points and faces, the box, the face index and crossings, and validation.
#include "domain/solids/GeoFacesEnvelope.h"

#include "FacesMergeGrid.h"
#include "domain/geometry/FaceIndexTree.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/Geometry.h"
#include "domain/geometry/MeshCleaner.h"
#include "domain/geometry/TriangleCrossing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <typeinfo>

namespace {

// Depth of the face index below its root.
constexpr long kIndexDepth = 13;
// The merge grid is rebuilt, with a cell size measured again, each time the
// number of points has grown fourfold past this.
constexpr long kMergeGridRebuild = 1024;

// The nearest float to v, infinite beyond the floats' range. Rounding is
// monotonic, so a box and a point both taken to floats this way keep every
// point the box held.
float toFloat(double v)
{
    if (v > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

} // namespace

std::size_t GeoFacesEnvelope::ExactHash::operator()(const ExactKey& key) const
{
    std::uint64_t h = std::bit_cast<std::uint64_t>(key.x) * 0x9E3779B97F4A7C15ULL;
    h ^= std::bit_cast<std::uint64_t>(key.y) + 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= std::bit_cast<std::uint64_t>(key.z) + 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

namespace {

// -0.0 equals 0.0, so both must hash alike: adding 0.0 turns -0.0 into 0.0.
double hashable(double v)
{
    return v + 0.0;
}

} // namespace

GeoFacesEnvelope::GeoFacesEnvelope()
{
    m_type = GEO_TYPE_FACES_ENVELOPE;
    m_version = 1.0;
}

GeoFacesEnvelope::GeoFacesEnvelope(const GeoFacesEnvelope& other)
    : GeoEnvelope(other)
{
    copyGeometry(other);
}

GeoFacesEnvelope& GeoFacesEnvelope::operator=(const GeoFacesEnvelope& other)
{
    if (this == &other)
        return *this;
    GeoEnvelope::operator=(other);
    copyGeometry(other);
    return *this;
}

GeoFacesEnvelope::~GeoFacesEnvelope() = default;

void GeoFacesEnvelope::copyGeometry(const GeoFacesEnvelope& other)
{
    m_points = other.m_points;
    m_faces = other.m_faces;
    m_faceBoxes = other.m_faceBoxes;
    m_pointLookup = other.m_pointLookup;
    m_faceLookup = other.m_faceLookup;
    m_box = other.m_box;
    m_boxValid = other.m_boxValid;
    // The face index is never shared: the copy builds its own.
    m_index.reset();
    m_indexValid = false;
    dropMergeGrid();
}

void GeoFacesEnvelope::takeGeometry(GeoFacesEnvelope& other)
{
    m_points = std::move(other.m_points);
    m_faces = std::move(other.m_faces);
    m_faceBoxes = std::move(other.m_faceBoxes);
    m_pointLookup = std::move(other.m_pointLookup);
    m_faceLookup = std::move(other.m_faceLookup);
    m_box = other.m_box;
    m_boxValid = other.m_boxValid;
    other.clear();
    m_index.reset();
    m_indexValid = false;
    dropMergeGrid();
}

GeoStream* GeoFacesEnvelope::createInstance() const
{
    return new GeoFacesEnvelope();
}

void GeoFacesEnvelope::markChanged()
{
    setIsModified(true);
    m_indexValid = false;
    invalidateCaches();
}

void GeoFacesEnvelope::dropMergeGrid()
{
    m_mergeGrid.reset();
    m_mergeGridPoints = 0;
}

std::uint32_t GeoFacesEnvelope::faceKey(long a, long b, long c)
{
    // Unsigned arithmetic wraps; the signed product of three large indices
    // would overflow.
    return static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b) * static_cast<std::uint32_t>(c);
}

// ---- points and faces ------------------------------------------------------

void GeoFacesEnvelope::reserve(std::size_t points, std::size_t faces)
{
    m_points.reserve(points);
    m_pointLookup.reserve(points);
    m_faces.reserve(faces);
    m_faceBoxes.reserve(faces);
    m_faceLookup.reserve(faces);
}

void GeoFacesEnvelope::clear()
{
    markChanged();
    m_points.clear();
    m_faces.clear();
    m_faceBoxes.clear();
    m_pointLookup.clear();
    m_faceLookup.clear();
    m_boxValid = false;
    m_index.reset();
    dropMergeGrid();
}

void GeoFacesEnvelope::clearFaces()
{
    markChanged();
    m_faces.clear();
    m_faceBoxes.clear();
    m_faceLookup.clear();
    m_index.reset();
    dropMergeGrid();
}

long GeoFacesEnvelope::addPoint(GeoPoint3D const& point)
{
    return addPoint(point.getX(), point.getY(), point.getZ());
}

long GeoFacesEnvelope::addPoint(double x, double y, double z)
{
    markChanged();
    const long found = findPoint(x, y, z);
    if (found >= 0)
        return found;
    const long index = static_cast<long>(m_points.size());
    m_points.push_back({x, y, z});
    m_pointLookup.emplace(ExactKey{hashable(x), hashable(y), hashable(z)}, index);
    m_boxValid = false;
    if (m_mergeGrid) {
        const double p[3] = {x, y, z};
        m_mergeGrid->addPoint(index, p);
    }
    return index;
}

long GeoFacesEnvelope::findPoint(double x, double y, double z) const
{
    // Equal points give equal keys, so one look-up finds the point; points
    // with a zero coordinate no longer share a key and a scan.
    const auto found = m_pointLookup.find(ExactKey{hashable(x), hashable(y), hashable(z)});
    return found == m_pointLookup.end() ? -1 : found->second;
}

long GeoFacesEnvelope::findNearestPoint(double x, double y, double z) const
{
    if (m_points.empty())
        return -1;
    const double p[3] = {x, y, z};
    std::vector<long>& candidates = m_scratch;
    mergeGrid().pointsNear(p, kMergeDistance, candidates);
    for (long i : candidates) {
        const POINT3D& q = m_points[static_cast<std::size_t>(i)];
        const double qp[3] = {q.x, q.y, q.z};
        if (Geometry::points_dist_3d(p, qp) < kMergeDistance)
            return i;
    }
    return -1;
}

bool GeoFacesEnvelope::faceMatches(long face, long a, long b, long c) const
{
    const FACE3D& f = m_faces[static_cast<std::size_t>(face)];
    const long A = f.A, B = f.B, C = f.C;
    return (a == A && b == B && c == C) || (a == A && b == C && c == B) || (a == B && b == A && c == C) ||
           (a == B && b == C && c == A) || (a == C && b == A && c == B) || (a == C && b == B && c == A);
}

long GeoFacesEnvelope::findFace(long a, long b, long c) const
{
    // Only faces with the same key can hold the same three points; of
    // those, the first in index order.
    long found = -1;
    const auto range = m_faceLookup.equal_range(faceKey(a, b, c));
    for (auto it = range.first; it != range.second; ++it)
        if ((found < 0 || it->second < found) && faceMatches(it->second, a, b, c))
            found = it->second;
    return found;
}

GeoFacesEnvelope::BOX3D GeoFacesEnvelope::faceBox(const FACE3D& face) const
{
    const POINT3D& a = m_points[static_cast<std::size_t>(face.A)];
    BOX3D box{a.x, a.x, a.y, a.y, a.z, a.z};
    addPointToBox(&box, m_points[static_cast<std::size_t>(face.B)]);
    addPointToBox(&box, m_points[static_cast<std::size_t>(face.C)]);
    return box;
}

void GeoFacesEnvelope::addPointToBox(BOX3D* box, POINT3D point)
{
    box->xmin = std::min(box->xmin, point.x);
    box->xmax = std::max(box->xmax, point.x);
    box->ymin = std::min(box->ymin, point.y);
    box->ymax = std::max(box->ymax, point.y);
    box->zmin = std::min(box->zmin, point.z);
    box->zmax = std::max(box->zmax, point.z);
}

long GeoFacesEnvelope::addFace(long a, long b, long c, long n)
{
    markChanged();
    const long count = static_cast<long>(m_points.size());
    if (a == b || b == c || a == c || a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
        return -1;
    const long existing = findFace(a, b, c);
    if (existing >= 0)
        return existing;
    const FACE3D face{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), static_cast<std::int32_t>(c),
                      static_cast<std::int32_t>(n)};
    const long index = static_cast<long>(m_faces.size());
    m_faces.push_back(face);
    m_faceBoxes.push_back(faceBox(face));
    m_faceLookup.emplace(faceKey(a, b, c), index);
    if (m_mergeGrid)
        fileFace(*m_mergeGrid, index);
    return index;
}

void GeoFacesEnvelope::setFace(long i, std::int32_t a, std::int32_t b, std::int32_t c)
{
    FACE3D& face = m_faces[static_cast<std::size_t>(i)];
    const auto range = m_faceLookup.equal_range(faceKey(face.A, face.B, face.C));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == i) {
            m_faceLookup.erase(it);
            break;
        }
    face.A = a;
    face.B = b;
    face.C = c;
    m_faceLookup.emplace(faceKey(a, b, c), i);
    m_faceBoxes[static_cast<std::size_t>(i)] = faceBox(face);
    if (m_mergeGrid)
        fileFace(*m_mergeGrid, i);
}

long GeoFacesEnvelope::sizePoints() const
{
    return static_cast<long>(m_points.size());
}

long GeoFacesEnvelope::sizeFaces() const
{
    return static_cast<long>(m_faces.size());
}

void GeoFacesEnvelope::getPoint(long index, double* x, double* y, double* z) const
{
    if (index < 0 || index >= sizePoints())
        return;
    const POINT3D& p = m_points[static_cast<std::size_t>(index)];
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
    if (z)
        *z = p.z;
}

void GeoFacesEnvelope::getFace(long index, long* a, long* b, long* c, long* n) const
{
    if (index < 0 || index >= sizeFaces())
        return;
    const FACE3D& f = m_faces[static_cast<std::size_t>(index)];
    if (a)
        *a = f.A;
    if (b)
        *b = f.B;
    if (c)
        *c = f.C;
    if (n)
        *n = f.N;
}

bool GeoFacesEnvelope::getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
    if (m_points.empty()) {
        m_box = BOX3D{};
    } else if (!m_boxValid) {
        const POINT3D& first = m_points.front();
        m_box = BOX3D{first.x, first.x, first.y, first.y, first.z, first.z};
        for (const POINT3D& p : m_points)
            addPointToBox(&m_box, p);
        m_boxValid = true;
    }
    const std::pair<double*, double> out[6] = {{xmin, m_box.xmin}, {xmax, m_box.xmax}, {ymin, m_box.ymin},
                                               {ymax, m_box.ymax}, {zmin, m_box.zmin}, {zmax, m_box.zmax}};
    for (const auto& [target, value] : out)
        if (target)
            *target = value;
    return !m_points.empty();
}

// ---- merging -----------------------------------------------------------------

void GeoFacesEnvelope::fileFace(FacesMergeGrid& grid, long f) const
{
    const FACE3D& face = m_faces[static_cast<std::size_t>(f)];
    double corners[3][3];
    const std::int32_t v[3] = {face.A, face.B, face.C};
    for (int k = 0; k < 3; ++k) {
        const POINT3D& p = m_points[static_cast<std::size_t>(v[k])];
        corners[k][0] = p.x;
        corners[k][1] = p.y;
        corners[k][2] = p.z;
    }
    grid.addFace(f, corners[0], corners[1], corners[2]);
}

FacesMergeGrid& GeoFacesEnvelope::mergeGrid() const
{
    const long count = static_cast<long>(m_points.size());
    if (m_mergeGrid && !(count >= kMergeGridRebuild && count >= 4 * m_mergeGridPoints))
        return *m_mergeGrid;

    // Cells about as large as a typical edge: an edge then crosses few cells
    // and a cell holds few points.
    double size = 0.0;
    if (!m_faces.empty()) {
        const std::size_t step = std::max<std::size_t>(1, m_faces.size() / 4096);
        double sum = 0.0;
        long edges = 0;
        for (std::size_t f = 0; f < m_faces.size(); f += step) {
            const FACE3D& face = m_faces[f];
            const std::int32_t v[3] = {face.A, face.B, face.C};
            for (int k = 0; k < 3; ++k) {
                const POINT3D& p = m_points[static_cast<std::size_t>(v[k])];
                const POINT3D& q = m_points[static_cast<std::size_t>(v[(k + 1) % 3])];
                sum += std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
                ++edges;
            }
        }
        size = sum / static_cast<double>(edges);
    } else if (count >= 2) {
        BOX3D box{m_points[0].x, m_points[0].x, m_points[0].y, m_points[0].y, m_points[0].z, m_points[0].z};
        for (const POINT3D& p : m_points)
            addPointToBox(&box, p);
        const double diagonal = std::sqrt((box.xmax - box.xmin) * (box.xmax - box.xmin) +
                                          (box.ymax - box.ymin) * (box.ymax - box.ymin) +
                                          (box.zmax - box.zmin) * (box.zmax - box.zmin));
        size = diagonal / std::cbrt(static_cast<double>(count));
    }
    // Twice a typical edge, so that an edge spans few cells; far above the
    // merge distance, so that a point's neighbourhood does too.
    size *= 2;
    if (!std::isfinite(size) || size < 1e-4)
        size = size > 0.0 && std::isfinite(size) ? 1e-4 : 1.0;

    m_mergeGrid = std::make_unique<FacesMergeGrid>(size);
    for (long i = 0; i < count; ++i) {
        const POINT3D& p = m_points[static_cast<std::size_t>(i)];
        const double c[3] = {p.x, p.y, p.z};
        m_mergeGrid->addPoint(i, c);
    }
    for (std::size_t f = 0; f < m_faces.size(); ++f)
        fileFace(*m_mergeGrid, static_cast<long>(f));
    m_mergeGridPoints = std::max(1L, count);
    return *m_mergeGrid;
}

bool GeoFacesEnvelope::pointIsInsideEdge(long a, long b, long c) const
{
    const POINT3D& pa = m_points[static_cast<std::size_t>(a)];
    const POINT3D& pb = m_points[static_cast<std::size_t>(b)];
    const POINT3D& pc = m_points[static_cast<std::size_t>(c)];
    // Most candidates are far off: their boxes say so without the distance.
    if (pc.x < std::min(pa.x, pb.x) - kMergeDistance || pc.x > std::max(pa.x, pb.x) + kMergeDistance ||
        pc.y < std::min(pa.y, pb.y) - kMergeDistance || pc.y > std::max(pa.y, pb.y) + kMergeDistance ||
        pc.z < std::min(pa.z, pb.z) - kMergeDistance || pc.z > std::max(pa.z, pb.z) + kMergeDistance)
        return false;
    return GeoPoint3D::segmentDistance(pa.x, pa.y, pa.z, pb.x, pb.y, pb.z, pc.x, pc.y, pc.z) < kMergeDistance;
}

long GeoFacesEnvelope::addMergedPoint(double x, double y, double z)
{
    markChanged();
    const long near = findNearestPoint(x, y, z);
    if (near >= 0)
        return near;
    // Only this envelope's own faces are split; a kind that keeps its
    // points elsewhere gets the index its addPoint gives.
    const long before = static_cast<long>(m_faces.size());
    const long p = addPoint(x, y, z);
    if (before == 0 || p < 0 || p >= static_cast<long>(m_points.size()))
        return p;

    // Every face present before the point, in index order, whose edge
    // passes within the merge distance is split there.
    const double at[3] = {x, y, z};
    std::vector<long>& candidates = m_scratch;
    mergeGrid().facesNear(at, kMergeDistance, candidates);
    for (long f : candidates) {
        if (f >= before)
            break;
        const FACE3D face = m_faces[static_cast<std::size_t>(f)];
        if (pointIsInsideEdge(face.A, face.B, p)) {
            setFace(f, face.A, static_cast<std::int32_t>(p), face.C);
            addFace(face.C, p, face.B, 1);
        } else if (pointIsInsideEdge(face.A, face.C, p)) {
            setFace(f, face.A, face.B, static_cast<std::int32_t>(p));
            addFace(face.C, p, face.B, 1);
        } else if (pointIsInsideEdge(face.B, face.C, p)) {
            setFace(f, face.A, face.B, static_cast<std::int32_t>(p));
            addFace(face.C, p, face.A, 1);
        }
    }
    return p;
}

long GeoFacesEnvelope::addMergedFace(long a, long b, long c, long n)
{
    markChanged();
    // The recursion of the splits runs on a stack of its own: a long row of
    // points along one edge must not exhaust the call stack. Each split
    // leaves its first half on top, so faces are added in the order of the
    // recursive form, and the result is that of the last face added.
    struct Task
    {
        long a, b, c;
    };
    std::vector<Task> pending{{a, b, c}};
    // Nearly flat triangles could keep splitting one another: beyond this
    // many splits the faces left are added whole.
    long splitsLeft = 2 * sizePoints() + 16;
    long result = -1;
    std::vector<long>& candidates = m_scratch;
    std::vector<long>& near = m_scratchNear;
    while (!pending.empty()) {
        const Task t = pending.back();
        pending.pop_back();
        const long count = sizePoints();
        if (t.a == t.b || t.b == t.c || t.a == t.c || t.a < 0 || t.b < 0 || t.c < 0 || t.a >= count ||
            t.b >= count || t.c >= count)
            return -1;
        const long existing = findFace(t.a, t.b, t.c);
        if (existing >= 0) {
            result = existing;
            continue;
        }

        long split = -1;
        int edge = 0;
        if (splitsLeft > 0 && static_cast<std::size_t>(count) == m_points.size()) {
            // The points near any of the three edges, in index order.
            candidates.clear();
            const long ends[3][2] = {{t.a, t.b}, {t.a, t.c}, {t.b, t.c}};
            bool scanAll = false;
            for (const auto& e : ends) {
                const POINT3D& p = m_points[static_cast<std::size_t>(e[0])];
                const POINT3D& q = m_points[static_cast<std::size_t>(e[1])];
                const double cp[3] = {p.x, p.y, p.z}, cq[3] = {q.x, q.y, q.z};
                if (!mergeGrid().pointsNearSegment(cp, cq, kMergeDistance, near)) {
                    scanAll = true;
                    break;
                }
                candidates.insert(candidates.end(), near.begin(), near.end());
            }
            if (scanAll) {
                candidates.resize(static_cast<std::size_t>(count));
                for (long i = 0; i < count; ++i)
                    candidates[static_cast<std::size_t>(i)] = i;
            } else {
                std::sort(candidates.begin(), candidates.end());
                candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            }
            for (long i : candidates) {
                if (i == t.a || i == t.b || i == t.c)
                    continue;
                if (pointIsInsideEdge(t.a, t.b, i))
                    edge = 1;
                else if (pointIsInsideEdge(t.a, t.c, i))
                    edge = 2;
                else if (pointIsInsideEdge(t.b, t.c, i))
                    edge = 3;
                if (edge != 0) {
                    split = i;
                    break;
                }
            }
        }
        if (split < 0) {
            result = addFace(t.a, t.b, t.c, n);
            if (result < 0)
                return -1;
            continue;
        }
        --splitsLeft;
        // Second half below the first.
        switch (edge) {
        case 1:
            pending.push_back({t.c, t.a, split});
            pending.push_back({t.b, t.c, split});
            break;
        case 2:
            pending.push_back({t.a, t.b, split});
            pending.push_back({t.b, t.c, split});
            break;
        default:
            pending.push_back({t.a, t.b, split});
            pending.push_back({t.a, t.c, split});
            break;
        }
    }
    return result;
}

// ---- face index and crossings --------------------------------------------------

void GeoFacesEnvelope::createIndex()
{
    m_index.reset();
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    getBox(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
    m_index = std::make_unique<FaceIndexTree>((ymin + ymax) / 2, (zmin + zmax) / 2, ymax - ymin, zmax - zmin, 0,
                                              kIndexDepth);
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        const FACE3D& face = m_faces[f];
        const POINT3D& a = m_points[static_cast<std::size_t>(face.A)];
        const POINT3D& b = m_points[static_cast<std::size_t>(face.B)];
        const POINT3D& c = m_points[static_cast<std::size_t>(face.C)];
        m_index->insert(static_cast<long>(f), a.y, a.z, b.y, b.z, c.y, c.z);
    }

    // The crossing tables hold the faces that some leaf lists, in the order
    // the leaves are first met: the leaves are walked depth first, so faces
    // near each other in Y and Z lie near each other in memory.
    m_crossFaces.clear();
    m_leafRanges.clear();
    m_leafFaces.clear();
    m_leafOrigin[0] = ymin;
    m_leafOrigin[1] = zmin;
    std::vector<const FaceIndexTree*> leaves;
    std::size_t listed = 0;
    std::vector<const FaceIndexTree*> pending{m_index.get()};
    while (!pending.empty()) {
        const FaceIndexTree* node = pending.back();
        pending.pop_back();
        if (node->lower() || node->upper()) {
            for (const FaceIndexTree* child : {node->lower(), node->upper()})
                if (child)
                    pending.push_back(child);
            continue;
        }
        leaves.push_back(node);
        listed += node->faces().size();
    }
    m_crossFaces.reserve(m_faces.size());
    m_leafFaces.reserve(listed);
    std::vector<std::int32_t> crossNumber(m_faces.size(), -1);
    for (const FaceIndexTree* node : leaves) {
        const auto offset = static_cast<std::uint32_t>(m_leafFaces.size());
        for (long face : node->faces()) {
            std::int32_t& number = crossNumber[static_cast<std::size_t>(face)];
            if (number < 0) {
                number = static_cast<std::int32_t>(m_crossFaces.size());
                m_crossFaces.push_back(crossFace(m_faces[static_cast<std::size_t>(face)],
                                                 m_faceBoxes[static_cast<std::size_t>(face)]));
            }
            const CrossFace& cross = m_crossFaces[static_cast<std::size_t>(number)];
            m_leafFaces.push_back(LeafFace{{toFloat(cross.ymin - ymin), -toFloat(cross.ymax - ymin),
                                            toFloat(cross.zmin - zmin), -toFloat(cross.zmax - zmin)},
                                           number});
        }
        // In ascending order, so that two leaves merge into one list.
        std::sort(m_leafFaces.begin() + offset, m_leafFaces.end(),
                  [](const LeafFace& p, const LeafFace& q) { return p.crossFace < q.crossFace; });
        m_leafRanges.emplace(&node->faces(),
                             std::pair{offset, static_cast<std::uint32_t>(node->faces().size())});
    }

    // Every node splits its longer side, so all nodes of one depth have the
    // same size and the deepest level is a regular grid; a leaf higher up
    // covers several of its cells. The faces of a leaf include every face
    // touching its border, so a point on a split line finds the faces that
    // hold it on either side.
    m_leafGrid.clear();
    double width = ymax - ymin, height = zmax - zmin;
    m_gridColumns = m_gridRows = 1;
    if (width > 0 && height > 0) {
        for (long depth = 0; depth < kIndexDepth; ++depth) {
            if (width >= height) {
                width /= 2;
                m_gridColumns *= 2;
            } else {
                height /= 2;
                m_gridRows *= 2;
            }
        }
        m_gridBox[0] = ymin;
        m_gridBox[1] = ymax;
        m_gridBox[2] = zmin;
        m_gridBox[3] = zmax;
        m_gridCell[0] = width;
        m_gridCell[1] = height;
        m_leafGrid.resize(static_cast<std::size_t>(m_gridColumns * m_gridRows), {0u, 0u});
        for (long i = 0; i < m_gridColumns; ++i)
            for (long j = 0; j < m_gridRows; ++j) {
                const auto found = m_leafRanges.find(
                    m_index->queryFaces(ymin + (static_cast<double>(i) + 0.5) * width,
                                        zmin + (static_cast<double>(j) + 0.5) * height));
                if (found != m_leafRanges.end())
                    m_leafGrid[static_cast<std::size_t>(i * m_gridRows + j)] = found->second;
            }
    }
    m_indexValid = true;
}

GeoFacesEnvelope::CrossFace GeoFacesEnvelope::crossFace(const FACE3D& face, const BOX3D& box) const
{
    const POINT3D& a = m_points[static_cast<std::size_t>(face.A)];
    const POINT3D& b = m_points[static_cast<std::size_t>(face.B)];
    const POINT3D& c = m_points[static_cast<std::size_t>(face.C)];
    CrossFace cross{box.ymin - kShiftedLine, box.ymax + kShiftedLine, box.zmin - kShiftedLine,
                    box.zmax + kShiftedLine, {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z}, {}, 0};
    cross.plane = TriangleCrossing::planeOf(cross.corners);
    const double* const flat[3] = {cross.corners + 1, cross.corners + 4, cross.corners + 7};
    cross.lowerFirst = TriangleCrossing::lowerFirstEdges(flat);
    return cross;
}

std::size_t GeoFacesEnvelope::indexMemoryBytes() const
{
    if (!m_index)
        return 0;
    // A hash node holds the pair and a link; the table a pointer a bucket.
    return m_index->footprint().bytes + m_crossFaces.capacity() * sizeof(CrossFace) +
           m_leafFaces.capacity() * sizeof(LeafFace) + m_leafGrid.capacity() * sizeof(m_leafGrid[0]) +
           m_leafRanges.size() * (sizeof(*m_leafRanges.begin()) + sizeof(void*)) +
           m_leafRanges.bucket_count() * sizeof(void*);
}

std::pair<const GeoFacesEnvelope::LeafFace*, const GeoFacesEnvelope::LeafFace*>
GeoFacesEnvelope::leafAt(double y, double z) const
{
    std::pair<std::uint32_t, std::uint32_t> range{0u, 0u};
    if (m_leafGrid.empty()) {
        const auto found = m_leafRanges.find(m_index->queryFaces(y, z));
        if (found != m_leafRanges.end())
            range = found->second;
    } else if (y >= m_gridBox[0] && y <= m_gridBox[1] && z >= m_gridBox[2] && z <= m_gridBox[3]) {
        const long i = std::min(m_gridColumns - 1, static_cast<long>((y - m_gridBox[0]) / m_gridCell[0]));
        const long j = std::min(m_gridRows - 1, static_cast<long>((z - m_gridBox[2]) / m_gridCell[1]));
        range = m_leafGrid[static_cast<std::size_t>(i * m_gridRows + j)];
    }
    if (range.second == 0)
        return {nullptr, nullptr};
    const LeafFace* first = m_leafFaces.data() + range.first;
    return {first, first + range.second};
}

std::vector<double> GeoFacesEnvelope::crossByYZ(double const& y, double const& z)
{
    if (!m_indexValid)
        createIndex();
    if (!m_index || m_faces.empty())
        return {};

    const double ys = y + kShiftedLine;
    const double zs = z + kShiftedLine;
    // The faces of the leaf cells holding the two points are walked as one
    // merged list, each once. The order they are met in does not matter:
    // the crossings are sorted.
    auto [exact, exactEnd] = leafAt(y, z);
    auto [shifted, shiftedEnd] = leafAt(ys, zs);
    if (exact == shifted)
        shifted = shiftedEnd = nullptr;
    if (exact == exactEnd && shifted == shiftedEnd)
        return {};

    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    getBox(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
    const double m = (xmax - xmin) / 10;
    const double l0a[3] = {xmin - m, y, z}, l0b[3] = {xmax + m, y, z};
    const double l1a[3] = {xmin - m, ys, zs}, l1b[3] = {xmax + m, ys, zs};
    const double p0[2] = {y, z};
    const double p1[2] = {ys, zs};
    // The point measured as the leaf boxes are, in their order and signs.
    const float ry = toFloat(y - m_leafOrigin[0]);
    const float rz = toFloat(z - m_leafOrigin[1]);
    using Float4 = float __attribute__((vector_size(16)));
    using Int4 = std::int32_t __attribute__((vector_size(16)));
    const Float4 point{ry, -ry, rz, -rz};

    std::vector<double>& x0 = m_crossings[0];
    std::vector<double>& x1 = m_crossings[1];
    x0.clear();
    x1.clear();
    const auto test = [&](const CrossFace& face) {
        if (!(face.ymin <= y && y <= face.ymax && face.zmin <= z && z <= face.zmax))
            return;
        const double* t = face.corners;
        const double* const flat[3] = {t + 1, t + 4, t + 7};
        // The plane normal's X component is the Y-Z triangle's area.
        const double area = face.plane.normal[0];
        bool inside = false;
        double at[3] = {0, 0, 0};
        if (TriangleCrossing::containsPoint(flat, area, face.lowerFirst, p0)) {
            TriangleCrossing::crossLine(t, face.plane, l0a, l0b, &inside, at);
            if (inside)
                x0.push_back(at[0]);
        }
        if (TriangleCrossing::containsPoint(flat, area, face.lowerFirst, p1)) {
            inside = false;
            TriangleCrossing::crossLine(t, face.plane, l1a, l1b, &inside, at);
            if (inside)
                x1.push_back(at[0]);
        }
    };
    // The faces whose boxes may hold the line are gathered a few at a time
    // and their tables fetched ahead, so that their reads from memory
    // overlap instead of waiting one after the other.
    constexpr std::size_t kAhead = 16;
    const CrossFace* near[kAhead];
    std::size_t nearCount = 0;
    const auto consider = [&](const LeafFace& leaf) {
        // The four comparisons at once.
        Float4 box;
        std::memcpy(&box, leaf.box, sizeof box);
        const Int4 holds = box <= point;
        if ((holds[0] & holds[1] & holds[2] & holds[3]) == 0)
            return;
        const CrossFace* face = m_crossFaces.data() + leaf.crossFace;
        for (std::size_t line = 0; line < sizeof(CrossFace); line += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(face) + line);
        near[nearCount++] = face;
        if (nearCount == kAhead) {
            for (const CrossFace* f : near)
                test(*f);
            nearCount = 0;
        }
    };
    if (shifted == shiftedEnd) {
        // Both points in one leaf, as nearly always.
        for (; exact != exactEnd; ++exact)
            consider(*exact);
    }
    while (exact != exactEnd || shifted != shiftedEnd) {
        if (shifted == shiftedEnd || (exact != exactEnd && exact->crossFace < shifted->crossFace)) {
            consider(*exact++);
        } else if (exact == exactEnd || shifted->crossFace < exact->crossFace) {
            consider(*shifted++);
        } else {
            consider(*exact++);
            ++shifted;
        }
    }
    for (std::size_t k = 0; k < nearCount; ++k)
        test(*near[k]);
    std::sort(x0.begin(), x0.end());
    std::sort(x1.begin(), x1.end());
    if (x0.size() % 2 != 0)
        x0.clear();
    if (x1.size() % 2 != 0)
        x1.clear();
    // Kept as it always was: where the exact line meets the mesh at an edge
    // or a vertex and counts oddly, the values of the line 0.1 beside it in
    // Y and Z stand in for it, unchanged.
    const std::vector<double>& answer = x1.size() > x0.size() ? x1 : x0;
    return std::vector<double>(answer.begin(), answer.end());
}

// ---- validation ------------------------------------------------------------------

void GeoFacesEnvelope::toMeshCleaner(MeshCleaner* cleaner) const
{
    // Each point goes to the cleaner once: asked again, the cleaner would
    // answer the same index.
    const long points = sizePoints();
    std::vector<long> merged(static_cast<std::size_t>(points), -1);
    const long faces = sizeFaces();
    cleaner->reserve(points, faces);
    for (long f = 0; f < faces; ++f) {
        long v[3] = {-1, -1, -1};
        getFace(f, &v[0], &v[1], &v[2], nullptr);
        for (long& k : v) {
            if (k < 0 || k >= points)
                continue;
            long& target = merged[static_cast<std::size_t>(k)];
            if (target < 0) {
                double x = 0, y = 0, z = 0;
                getPoint(k, &x, &y, &z);
                target = cleaner->addPoint(x, y, z);
            }
            k = target;
        }
        cleaner->addFace(v[0], v[1], v[2], 1);
    }
}

void GeoFacesEnvelope::fromMeshCleaner(MeshCleaner& cleaner)
{
    clear();
    const long points = cleaner.sizePoints();
    const long faces = cleaner.sizeFaces();
    reserve(static_cast<std::size_t>(points), static_cast<std::size_t>(faces));
    if (typeid(*this) == typeid(GeoFacesEnvelope)) {
        // The cleaner's points lie apart and its triangles are distinct and
        // whole: nothing that addPoint and addFace would look up can be
        // found, so they are taken as they are. Kinds that keep their
        // points elsewhere take them through their own addPoint and addFace.
        for (long i = 0; i < points; ++i) {
            POINT3D p;
            cleaner.getPoint(i, &p.x, &p.y, &p.z);
            m_points.push_back(p);
            m_pointLookup.emplace(ExactKey{hashable(p.x), hashable(p.y), hashable(p.z)}, i);
        }
        for (long f = 0; f < faces; ++f) {
            long a = 0, b = 0, c = 0;
            cleaner.getFace(f, &a, &b, &c);
            const FACE3D face{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b),
                              static_cast<std::int32_t>(c), 1};
            m_faces.push_back(face);
            m_faceBoxes.push_back(faceBox(face));
            m_faceLookup.emplace(faceKey(a, b, c), f);
        }
        return;
    }
    std::vector<long> index(static_cast<std::size_t>(points));
    for (long i = 0; i < points; ++i) {
        double x = 0, y = 0, z = 0;
        cleaner.getPoint(i, &x, &y, &z);
        index[static_cast<std::size_t>(i)] = addPoint(x, y, z);
    }
    for (long f = 0; f < faces; ++f) {
        long a = 0, b = 0, c = 0;
        cleaner.getFace(f, &a, &b, &c);
        addFace(index[static_cast<std::size_t>(a)], index[static_cast<std::size_t>(b)],
                index[static_cast<std::size_t>(c)], 1);
    }
}

void GeoFacesEnvelope::cleanAndOrient(bool* valid)
{
    markChanged();
    MeshCleaner cleaner;
    toMeshCleaner(&cleaner);
    cleaner.orientFaces(true);
    if (valid)
        *valid = cleaner.isValid();
    fromMeshCleaner(cleaner);
}

void GeoFacesEnvelope::validateNormals()
{
    cleanAndOrient(nullptr);
}

bool GeoFacesEnvelope::isValidFaces()
{
    MeshCleaner cleaner;
    toMeshCleaner(&cleaner);
    return cleaner.isValid();
}

bool GeoFacesEnvelope::getNormal(long* index)
{
    MeshCleaner cleaner;
    toMeshCleaner(&cleaner);
    return cleaner.getTopNormal(index);
}

void GeoFacesEnvelope::rebuildMerged(bool* valid)
{
    markChanged();
    GeoFacesEnvelope merged;
    merged.reserve(m_points.size(), m_faces.size());
    for (const FACE3D& face : m_faces) {
        long v[3] = {face.A, face.B, face.C};
        for (long& k : v) {
            const POINT3D& p = m_points[static_cast<std::size_t>(k)];
            k = merged.addMergedPoint(p.x, p.y, p.z);
        }
        merged.addMergedFace(v[0], v[1], v[2], 1);
    }
    // The merged mesh is cleaned and oriented as the stream form would on
    // its way through, and then only its points and faces are taken: this
    // envelope keeps its id, name and envelope settings. The cleaner's
    // triangles are the faces taken, so its verdict on the edges holds for
    // them.
    merged.cleanAndOrient(valid);
    takeGeometry(merged);
    markChanged();
}

void GeoFacesEnvelope::validateFaces()
{
    rebuildMerged(nullptr);
}

bool GeoFacesEnvelope::validate()
{
    bool valid = false;
    rebuildMerged(&valid);
    return valid;
}
