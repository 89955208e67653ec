// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// A hash of cubic cells over a faces envelope's points and face edges, for
// the merging operations: which points lie within a small distance of a
// point or of a segment, and which faces have an edge within that distance
// of a point. It only narrows the search: every candidate it gives is
// measured again by the caller, and answers list each index once, in
// ascending order, so that callers keep the index order of a full scan.
//
// The cell size should be about the length of a typical edge: each edge is
// filed in the cells along it, and a segment query visits those cells.
class FacesMergeGrid
{
public:
    explicit FacesMergeGrid(double cellSize);

    double cellSize() const { return m_cellSize; }

    void addPoint(long index, const double* p);
    // Files the face under the cells its three edges pass through; a face
    // whose corners change is filed again (its old cells may stay).
    void addFace(long face, const double* a, const double* b, const double* c);

    // Points that may lie within r of p.
    void pointsNear(const double* p, double r, std::vector<long>& out) const;
    // Points that may lie within r of the segment; false, with out
    // unchanged, when the segment is too long for the cells (the caller then
    // scans every point).
    bool pointsNearSegment(const double* a, const double* b, double r, std::vector<long>& out) const;
    // Faces that may have an edge within r of p.
    void facesNear(const double* p, double r, std::vector<long>& out) const;

private:
    struct Cell
    {
        std::int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash
    {
        std::size_t operator()(const Cell& cell) const;
    };
    struct Bucket
    {
        std::vector<long> points;
        std::vector<long> faces;
    };

    std::int64_t cellIndex(double v) const;
    // Number of pieces a segment is cut into so that each spans at most one
    // cell size along every axis; 0 when that would be too many.
    long pieces(const double* a, const double* b) const;
    // Calls visit(cell) for every cell the box [lo, hi] overlaps.
    template <class Visit>
    void forCells(const double* lo, const double* hi, Visit&& visit) const;
    // Appends the indices of the list of every cell the walk visits, then
    // sorts them and drops repeats.
    template <class Walk>
    void collect(std::vector<long> Bucket::*list, std::vector<long>& out, Walk&& walk) const;
    template <class Visit>
    void forSegmentCells(const double* a, const double* b, double r, long count, Visit&& visit) const;

    double m_cellSize;
    std::unordered_map<Cell, Bucket, CellHash> m_cells;
    // Faces with an edge too long to be filed cell by cell: every query
    // offers them.
    std::vector<long> m_longFaces;
};
