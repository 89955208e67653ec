// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/MeshCleaner.h"


#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Squared distance below which two points are one, and that distance.
constexpr double kMergeRadius2 = 1e-7;
// About 3.16e-4, which makes a cell about 1.26e-3 wide.
const double kMergeRadius = std::sqrt(kMergeRadius2);
// Cells four radii wide: the neighbourhood of a point then mostly lies in
// its own cell, and a look-up visits one cell instead of twenty-seven.
const double kCellSize = 4 * kMergeRadius;

// Sorting makes the key independent of winding and starting corner: (7, 2, 5) and (5, 7, 2) both
// become (2, 5, 7).
std::array<long, 3> sortedKey(long a, long b, long c)
{
    std::array<long, 3> key{a, b, c};
    std::sort(key.begin(), key.end());
    return key;
}

} // namespace

MeshCleaner::Cell MeshCleaner::cellOf(double x, double y, double z)
{
    // Coordinates far beyond any mine (or not numbers) share the outermost
    // cells rather than overflow.
    const auto index = [](double v) {
        // Rounding down, not towards zero, keeps the cells on both sides of zero apart and equally
        // wide. NaN fails the first comparison and lands at -limit. The limit stays below the
        // largest 64-bit value, so the loops in findPoint can step past the last cell without
        // overflow.
        const double cell = std::floor(v / kCellSize);
        constexpr double limit = 4e18;
        return static_cast<std::int64_t>(cell > -limit ? (cell < limit ? cell : limit) : -limit);
    };
    return {index(x), index(y), index(z)};
}

// The arithmetic is unsigned, so overflow simply wraps. Different cells may share a hash; that
// costs time but does not mix them up, since the map also compares the keys.
std::size_t MeshCleaner::CellHash::operator()(const Cell& cell) const
{
    std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(cell.y) + 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(cell.z) + 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

// Expects the smaller index first, as findEdge and addEdge build the key; the two members are
// mixed differently, so a swapped pair would hash differently.
std::size_t MeshCleaner::KeyHash::operator()(const EdgeKey& key) const
{
    const std::uint64_t h = static_cast<std::uint64_t>(key.first) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (static_cast<std::uint64_t>(key.second) + 0xC2B2AE3D27D4EB4FULL + (h << 6) +
                                         (h >> 2)));
}

std::size_t MeshCleaner::KeyHash::operator()(const TriangleKey& key) const
{
    std::uint64_t h = static_cast<std::uint64_t>(key[0]) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(key[1]) + 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(key[2]) + 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

MeshCleaner::~MeshCleaner() = default;

// Sets aside capacity only and changes no content; negative estimates count as 0.
void MeshCleaner::reserve(long points, long triangles)
{
    const auto p = static_cast<std::size_t>(std::max(points, 0L));
    const auto t = static_cast<std::size_t>(std::max(triangles, 0L));
    m_points.reserve(p);
    m_pointMap.reserve(p);
    m_triangles.reserve(t);
    m_triangleEdges.reserve(t);
    m_triangleMap.reserve(t);
    // A closed mesh has one and a half edges per triangle.
    m_edges.reserve(t + t / 2 + 3);
    m_edgeUses.reserve(t + t / 2 + 3);
    m_edgeMap.reserve(t + t / 2 + 3);
}

// Drops faces and edges together, since they refer to each other by index, and keeps the points,
// so point indices already handed out stay valid.
void MeshCleaner::clearFaces()
{
    m_triangles.clear();
    m_triangleEdges.clear();
    m_triangleMap.clear();
    m_edges.clear();
    m_edgeMap.clear();
    m_edgeUses.clear();
}

void MeshCleaner::clear()
{
    clearFaces();
    m_points.clear();
    m_pointMap.clear();
}

// Returns the index of a stored point within the merge radius, or stores a new one. The stored
// point keeps its position when others merge into it. A point with a NaN coordinate is within no
// distance of anything and is stored anew each time.
long MeshCleaner::addPoint(double x, double y, double z)
{
    const long found = findPoint(x, y, z);
    if (found >= 0)
        return found;
    const long index = sizePoints();
    m_points.push_back({x, y, z});
    // Each point is listed only in its own cell. Indices only grow, so each list is in ascending
    // order, which findPoint relies on to stop early.
    m_pointMap[cellOf(x, y, z)].push_back(index);
    return index;
}

// Returns -1 when corners repeat or name no stored point. A face with the same three corners in
// any order returns the existing index, and the winding stored first is kept.
long MeshCleaner::addFace(long a, long b, long c, long /*tag*/)
{
    const long n = sizePoints();
    if (a == b || b == c || a == c || a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
        return -1;
    const long existing = findFace(a, b, c);
    if (existing >= 0)
        return existing;
    const long index = sizeFaces();
    MeshTriangle triangle;
    triangle.key = sortedKey(a, b, c);
    triangle.vertices = {a, b, c};
    m_triangles.push_back(triangle);
    m_triangleMap.insert(triangle.key, index);
    // The triangle's edge list must sit at the same index as the triangle itself, so exactly one
    // entry is added to each list per new face.
    m_triangleEdges.push_back({addEdge(a, b, index), addEdge(b, c, index), addEdge(a, c, index)});
    return index;
}

long MeshCleaner::sizePoints() const
{
    return static_cast<long>(m_points.size());
}

long MeshCleaner::sizeFaces() const
{
    return static_cast<long>(m_triangles.size());
}

// An index out of range leaves the outputs as they were, and a null output is skipped.
void MeshCleaner::getPoint(long index, double* x, double* y, double* z) const
{
    if (index < 0 || index >= sizePoints())
        return;
    const Point& p = m_points[static_cast<std::size_t>(index)];
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
    if (z)
        *z = p.z;
}

void MeshCleaner::getFace(long index, long* a, long* b, long* c) const
{
    if (index < 0 || index >= sizeFaces())
        return;
    const auto& v = m_triangles[static_cast<std::size_t>(index)].vertices;
    if (a)
        *a = v[0];
    if (b)
        *b = v[1];
    if (c)
        *c = v[2];
}

long MeshCleaner::findPoint(double x, double y, double z) const
{
    // Of the stored points within the merge radius, the first one stored;
    // only the cells that the radius around the point reaches are visited.
    const Cell low = cellOf(x - kMergeRadius, y - kMergeRadius, z - kMergeRadius);
    const Cell high = cellOf(x + kMergeRadius, y + kMergeRadius, z + kMergeRadius);
    long found = -1;
    for (std::int64_t cx = low.x; cx <= high.x; ++cx)
        for (std::int64_t cy = low.y; cy <= high.y; ++cy)
            for (std::int64_t cz = low.z; cz <= high.z; ++cz) {
                const auto cell = m_pointMap.find({cx, cy, cz});
                if (cell == m_pointMap.end())
                    continue;
                for (long index : cell->second) {
                    // The indices in a cell ascend, so once one exceeds the best found so far, the
                    // rest of the cell cannot improve on it.
                    if (found >= 0 && index > found)
                        break;
                    const Point& p = m_points[static_cast<std::size_t>(index)];
                    const double ex = p.x - x, ey = p.y - y, ez = p.z - z;
                    // The limit itself is excluded. A later cell may still replace the result with
                    // a lower index, so the answer does not depend on the order in which cells are
                    // visited.
                    if (ex * ex + ey * ey + ez * ez < kMergeRadius2)
                        found = index;
                }
            }
    return found;
}

long MeshCleaner::findFace(long a, long b, long c) const
{
    if (a == b || b == c || a == c)
        return -1;
    return m_triangleMap.find(sortedKey(a, b, c));
}

// The direction does not matter, as the pair is put in ascending order before the look-up.
long MeshCleaner::findEdge(long a, long b) const
{
    if (a == b)
        return -1;
    return m_edgeMap.find({std::min(a, b), std::max(a, b)});
}

// Records that a triangle uses the edge, and creates the edge at its first use. m_edges and
// m_edgeUses grow together and share one index.
long MeshCleaner::addEdge(long a, long b, long triangle)
{
    const EdgeKey key{std::min(a, b), std::max(a, b)};
    const long found = m_edgeMap.find(key);
    if (found < 0) {
        const long index = static_cast<long>(m_edges.size());
        m_edges.push_back({key.first, key.second, triangle, -1});
        m_edgeMap.insert(key, index);
        m_edgeUses.push_back(1);
        return index;
    }
    // An edge has room for two triangles. A third is not stored but still counted below, and that
    // count is what isValid looks at.
    MeshEdge& edge = m_edges[static_cast<std::size_t>(found)];
    if (edge.first == -1)
        edge.first = triangle;
    else if (edge.second == -1)
        edge.second = triangle;
    ++m_edgeUses[static_cast<std::size_t>(found)];
    return found;
}

// An edge used once is an open border and is accepted, as is an empty mesh; only three or more
// triangles on one edge make the mesh invalid.
bool MeshCleaner::isValid() const
{
    return std::none_of(m_edgeUses.begin(), m_edgeUses.end(), [](long uses) { return uses > 2; });
}

// Finds the triangle with the highest corner and returns whether its normal points up. Without
// faces the index is -1 and the result false.
bool MeshCleaner::getTopNormal(long* index) const
{
    double bestHeight = -1e100;
    double bestMeasure = -1e100;
    long seed = -1;
    bool up = false;
    for (long i = 0; i < sizeFaces(); ++i) {
        const auto& v = m_triangles[static_cast<std::size_t>(i)].vertices;
        const Point& a = m_points[static_cast<std::size_t>(v[0])];
        const Point& b = m_points[static_cast<std::size_t>(v[1])];
        const Point& c = m_points[static_cast<std::size_t>(v[2])];
        // Both sides are taken towards a, and the two reversals cancel in the product, so corners
        // that run counter-clockwise from above give a positive n.z.
        const double ab[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
        const double ac[3] = {a.x - c.x, a.y - c.y, a.z - c.z};
        const double n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                             ab[0] * ac[1] - ab[1] * ac[0]};
        // The measure is |n.z| cut to a whole number: below 1 it counts 0.
        const double measure = std::trunc(std::fabs(n[2]));
        for (double height : {a.z, b.z, c.z}) {
            // At equal height the larger measure wins, and at equal measure the earlier triangle
            // stays: 2.7 beats 1.9 as 2 against 1, while 0.9 and 0.2 both count 0 and tie.
            if (height > bestHeight || (height == bestHeight && measure > bestMeasure)) {
                bestHeight = height;
                bestMeasure = measure;
                seed = i;
                up = n[2] > 0.0;
            }
        }
    }
    if (index)
        *index = seed;
    return up;
}

// Turns the top triangle to face up or down as asked, then spreads its winding across shared
// edges, breadth first. Triangles that no chain of recorded edge neighbours links to it keep their
// winding.
void MeshCleaner::orientFaces(bool up)
{
    // The marks of an earlier run would stop the spreading, so they are reset first.
    for (MeshTriangle& triangle : m_triangles)
        triangle.visited = 0;
    long seed = -1;
    const bool facing = getTopNormal(&seed);
    if (seed < 0)
        return;

    MeshTriangle& first = m_triangles[static_cast<std::size_t>(seed)];
    // Exchanging two corners reverses the winding and with it the normal.
    if (facing != up)
        std::swap(first.vertices[1], first.vertices[2]);
    first.key = sortedKey(first.vertices[0], first.vertices[1], first.vertices[2]);
    first.visited = 1;

    // A triangle to visit, with the shared edge in the direction in which the triangle that queued
    // it runs along it.
    struct Work
    {
        long triangle, start, end;
    };
    std::deque<Work> queue;
    // Reads the winding as it stands, so it must run only after the triangle has been turned;
    // otherwise its neighbours would be aligned to the old direction.
    const auto queueNeighbours = [&](long t) {
        const auto v = m_triangles[static_cast<std::size_t>(t)].vertices;
        for (int k = 0; k < 3; ++k) {
            const long p = v[static_cast<std::size_t>(k)];
            const long q = v[static_cast<std::size_t>((k + 1) % 3)];
            // The triangle's own edges, whatever order its corners are in now.
            const MeshEdge* found = nullptr;
            for (long e : m_triangleEdges[static_cast<std::size_t>(t)]) {
                const MeshEdge& candidate = m_edges[static_cast<std::size_t>(e)];
                if (candidate.lower == std::min(p, q) && candidate.higher == std::max(p, q))
                    found = &candidate;
            }
            if (!found)
                continue;
            const MeshEdge& edge = *found;
            for (long other : {edge.first, edge.second})
                if (other >= 0 && !m_triangles[static_cast<std::size_t>(other)].visited)
                    queue.push_back({other, p, q});
        }
    };
    queueNeighbours(seed);

    while (!queue.empty()) {
        const Work work = queue.front();
        queue.pop_front();
        if (work.triangle < 0)
            continue;
        MeshTriangle& t = m_triangles[static_cast<std::size_t>(work.triangle)];
        // Several neighbours may queue a triangle before its turn comes; the first to be processed
        // settles its winding and later entries are dropped.
        if (t.visited)
            continue;
        // A neighbour that runs the shared edge the same way as the triangle
        // that reached it is reversed so that the edge is run both ways.
        auto& v = t.vertices;
        // The three cases are the triangle's own directed edges c-d, d-e and e-c; each swaps the
        // ends of the shared edge and leaves the third corner in place. Reached along 4 to 5, the
        // triangle (4, 5, 9) becomes (5, 4, 9), while (5, 4, 9) matches no case and stays.
        const long c = v[0], d = v[1], e = v[2];
        if (c == work.start && d == work.end)
            v = {d, c, e};
        else if (d == work.start && e == work.end)
            v = {c, e, d};
        else if (e == work.start && c == work.end)
            v = {e, d, c};
        t.visited = 1;
        queueNeighbours(work.triangle);
    }
}
