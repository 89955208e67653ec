// SPDX-License-Identifier: GPL-3.0-or-later
#include "FacesMergeGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges longer than this many cells are not filed cell by cell.
constexpr long kMaxPieces = 4096;

void sortUnique(std::vector<long>& v)
{
    // std::unique only drops equal neighbours, so the sort has to come first.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

} // namespace

FacesMergeGrid::FacesMergeGrid(double cellSize)
    : m_cellSize(cellSize)
{
}

// The casts to unsigned let negative cell indices wrap in the multiplication and sums. Each step
// mixes in the hash so far, so the order of x, y and z matters.
std::size_t FacesMergeGrid::CellHash::operator()(const Cell& cell) const
{
    std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(cell.y) + 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(cell.z) + 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

// Rounds down, not towards zero: with cells of size 2, v = -3 gives -1.5 and so cell -2.
std::int64_t FacesMergeGrid::cellIndex(double v) const
{
    // Coordinates far beyond any mine, and values that are not numbers,
    // share the outermost cells rather than overflow.
    const double cell = std::floor(v / m_cellSize);
    constexpr double limit = 4e18;
    // A NaN fails the first comparison and lands in the lowest cell. The limit stays below the
    // largest int64, about 9.2e18, so the cast is defined.
    return static_cast<std::int64_t>(cell > -limit ? (cell < limit ? cell : limit) : -limit);
}

template <class Visit>
void FacesMergeGrid::forCells(const double* lo, const double* hi, Visit&& visit) const
{
    const std::int64_t x0 = cellIndex(lo[0]), x1 = cellIndex(hi[0]);
    const std::int64_t y0 = cellIndex(lo[1]), y1 = cellIndex(hi[1]);
    const std::int64_t z0 = cellIndex(lo[2]), z1 = cellIndex(hi[2]);
    for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t z = z0; z <= z1; ++z)
                visit(Cell{x, y, z});
}

// Measures the longest axis span, not the length: a span of 10 with cells of size 4 gives
// ceil(2.5) = 3 pieces.
long FacesMergeGrid::pieces(const double* a, const double* b) const
{
    double span = 0.0;
    for (int k = 0; k < 3; ++k)
        span = std::max(span, std::fabs(b[k] - a[k]));
    const double count = std::ceil(span / m_cellSize);
    // Written as a negation so that a NaN count is refused too, before the cast to long.
    if (!(count <= static_cast<double>(kMaxPieces)))
        return 0;
    // A segment of no length counts 0, which callers would take for too long, so it gets one
    // piece.
    return std::max(1L, static_cast<long>(count));
}

// Boxing each piece keeps a slanted segment from visiting the whole block of cells around it.
// Neighbouring pieces can share cells, so visit may get the same cell repeatedly. The count must
// come from pieces and not be 0.
template <class Visit>
void FacesMergeGrid::forSegmentCells(const double* a, const double* b, double r, long count, Visit&& visit) const
{
    for (long j = 0; j < count; ++j) {
        const double t0 = static_cast<double>(j) / static_cast<double>(count);
        const double t1 = static_cast<double>(j + 1) / static_cast<double>(count);
        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            const double p0 = a[k] + (b[k] - a[k]) * t0;
            // The last piece ends exactly at b, which the interpolation could miss by rounding.
            const double p1 = j + 1 == count ? b[k] : a[k] + (b[k] - a[k]) * t1;
            lo[k] = std::min(p0, p1) - r;
            hi[k] = std::max(p0, p1) + r;
        }
        forCells(lo, hi, visit);
    }
}

void FacesMergeGrid::addPoint(long index, const double* p)
{
    m_cells[Cell{cellIndex(p[0]), cellIndex(p[1]), cellIndex(p[2])}].points.push_back(index);
}

void FacesMergeGrid::addFace(long face, const double* a, const double* b, const double* c)
{
    const double* corners[3] = {a, b, c};
    for (int e = 0; e < 3; ++e) {
        const double* p = corners[e];
        const double* q = corners[(e + 1) % 3];
        const long count = pieces(p, q);
        if (count == 0) {
            // The other edges are still filed. A face with several long edges is listed once for
            // each, and facesNear drops the repeats.
            m_longFaces.push_back(face);
            continue;
        }
        forSegmentCells(p, q, 0.0, count, [&](const Cell& cell) {
            std::vector<long>& faces = m_cells[cell].faces;
            // During this call only this face is appended, so checking the last entry catches its
            // repeats.
            if (faces.empty() || faces.back() != face)
                faces.push_back(face);
        });
    }
}

template <class Walk>
void FacesMergeGrid::collect(std::vector<long> Bucket::*list, std::vector<long>& out, Walk&& walk) const
{
    walk([&](const Cell& cell) {
        // A look-up with find adds no empty buckets for the cells a query passes.
        const auto found = m_cells.find(cell);
        if (found != m_cells.end()) {
            const std::vector<long>& indices = found->second.*list;
            out.insert(out.end(), indices.begin(), indices.end());
        }
    });
    sortUnique(out);
}

void FacesMergeGrid::pointsNear(const double* p, double r, std::vector<long>& out) const
{
    out.clear();
    const double lo[3] = {p[0] - r, p[1] - r, p[2] - r};
    const double hi[3] = {p[0] + r, p[1] + r, p[2] + r};
    collect(&Bucket::points, out, [&](auto&& visit) { forCells(lo, hi, visit); });
}

bool FacesMergeGrid::pointsNearSegment(const double* a, const double* b, double r, std::vector<long>& out) const
{
    const long count = pieces(a, b);
    if (count == 0)
        return false;
    out.clear();
    collect(&Bucket::points, out, [&](auto&& visit) { forSegmentCells(a, b, r, count, visit); });
    return true;
}

void FacesMergeGrid::facesNear(const double* p, double r, std::vector<long>& out) const
{
    // Replaces the old contents; collect then appends to these and sorts both together.
    out = m_longFaces;
    const double lo[3] = {p[0] - r, p[1] - r, p[2] - r};
    const double hi[3] = {p[0] + r, p[1] + r, p[2] + r};
    collect(&Bucket::faces, out, [&](auto&& visit) { forCells(lo, hi, visit); });
}
