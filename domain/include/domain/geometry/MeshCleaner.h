// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/geometry/FlatKeyIndex.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// A triangle of the mesh cleaner: a scratch mark for the orientation walk,
// its three point indices sorted (its identity) and the same three in their
// orientation order.
struct MeshTriangle
{
    unsigned char visited = 0;
    std::array<long, 3> key{};
    std::array<long, 3> vertices{};
};

// An edge between two points with the first two triangles that use it (-1
// when absent).
struct MeshEdge
{
    long lower = -1;
    long higher = -1;
    long first = -1;
    long second = -1;
};

// Scratch index of a triangle mesh built by the faces envelope whenever it
// checks or repairs its triangles: points closer than about 0.000316 merge
// (into the first point stored within that distance),
// degenerate and repeated triangles are dropped, and the triangles sharing
// each edge are recorded. On it the mesh can be checked (no edge shared by
// more than two triangles), its topmost triangle's facing read, and the
// triangles oriented consistently from that seed.
class MeshCleaner
{
public:
    MeshCleaner() = default;
    virtual ~MeshCleaner();

    // Room for this many points and triangles (and their edges) without
    // growing the look-ups.
    void reserve(long points, long triangles);
    // Removes the triangles and edges; the points stay.
    virtual void clearFaces();
    // Removes everything.
    virtual void clear();
    // Index of a merged point within the radius, else of the new point.
    virtual long addPoint(double x, double y, double z);
    // -1 for a triangle with repeated or out-of-range indices; the existing
    // index for the same three points in any order; else the new index. The
    // last argument (the caller's face tag) is not kept.
    virtual long addFace(long a, long b, long c, long tag);
    virtual long sizePoints() const;
    virtual long sizeFaces() const;
    virtual void getPoint(long index, double* x, double* y, double* z) const;
    virtual void getFace(long index, long* a, long* b, long* c) const;
    virtual long findPoint(double x, double y, double z) const;
    virtual long findFace(long a, long b, long c) const;

    long findEdge(long a, long b) const;
    long addEdge(long a, long b, long triangle);
    // True when no edge is used by more than two triangles.
    bool isValid() const;
    // The seed triangle holds the highest point (on equal heights the larger
    // truncated |normal z| wins, the first on ties); true when its normal
    // (A - B) x (A - C) points up. Writes the seed's index, -1 for no
    // triangle, when an output is given.
    bool getTopNormal(long* index) const;
    // Turns the seed to the wanted facing and gives every triangle reachable
    // across recorded edges the orientation consistent with it.
    void orientFaces(bool up);

private:
    struct Point
    {
        double x, y, z;
    };
    // A cell of the point hash: the point's coordinates divided by four
    // merge radii, rounded down, so that points within the radius of each
    // other lie in the same or neighbouring cells.
    struct Cell
    {
        std::int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash
    {
        std::size_t operator()(const Cell& cell) const;
    };
    using EdgeKey = std::pair<long, long>;
    using TriangleKey = std::array<long, 3>;
    struct KeyHash
    {
        std::size_t operator()(const EdgeKey& key) const;
        std::size_t operator()(const TriangleKey& key) const;
    };

    static Cell cellOf(double x, double y, double z);

    // The indices of the points in each cell, in order of insertion.
    std::unordered_map<Cell, std::vector<long>, CellHash> m_pointMap;
    std::vector<Point> m_points;
    FlatKeyIndex<TriangleKey, KeyHash> m_triangleMap;
    std::vector<MeshTriangle> m_triangles;
    // The indices of each triangle's three edges.
    std::vector<std::array<long, 3>> m_triangleEdges;
    FlatKeyIndex<EdgeKey, KeyHash> m_edgeMap;
    std::vector<MeshEdge> m_edges;
    // The number of triangles using each edge, by edge index.
    std::vector<long> m_edgeUses;
};
