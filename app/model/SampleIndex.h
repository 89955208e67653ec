// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/BucketCell.h"
#include "domain/estimation/SearchOctant.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// A bucket grid of the composites of one run in the search ellipsoid's
// frame, built once: a search visits only the cells the ellipsoid reaches,
// counts the cells that lie wholly inside it from per-cell tallies, and
// walks the cells ring by ring, nearest first, until no nearer sample can
// remain. The cells are near cubes of the ranking distance (anisotropic or
// plain). A point keeps its world coordinates, so that the caller tests and
// ranks it exactly as a scan of the list does.
//
// A cell is called wholly inside, outside or on one side of an octant's
// plane only with a margin far above the round-off of the rotation and the
// cell arithmetic at these coordinates: a point near a border is always
// handed to the caller to test.
class SampleIndex {
public:
    struct Entry {
        double x, y, z;
        std::int32_t index;
    };

    // Points to index (world coordinates, with their composite index), the
    // rotation into the frame (null: none), the ellipsoid's squared axis
    // ratios k (1, k1, k2) and squared major radius, the ranking weights
    // (k for anisotropic distances, 1 for plain ones), and the tally of
    // each point in each of `groups` groups (group g of point p at
    // groups[g * points + p], 1 when it counts).
    SampleIndex(const std::vector<Entry>& points, const double (*rotation)[3], const double k[3], double radius2,
                const double weights[3], const std::vector<std::uint8_t>& tallies, std::size_t groups);

    bool Empty() const { return m_entries.empty(); }
    std::size_t Groups() const { return m_groups; }

    // The centre in the frame.
    void ToFrame(const double world[3], double frame[3]) const;

    // Whether the whole grid lies certainly inside the ellipsoid around the
    // centre (frame coordinates).
    bool HoldsAll(const double q[3]) const;
    // The tally of every point, per group.
    const std::vector<std::int32_t>& Totals() const { return m_totals; }

    // About how many points lie in the cells of the ellipsoid's box.
    double PointsInReach(const double q[3]) const;

    // Every cell the ellipsoid may reach around q (frame coordinates). The
    // points of a cell that is not certainly inside (with octants: nor
    // certainly on one side of each plane through q) go to point(entry);
    // runs of cells of one column that are go to whole(column, firstCell,
    // lastCell, octant), octant -1 without octants. With everyPoint every
    // point goes to point.
    template <typename Point, typename Whole>
    void ForEachReached(const double q[3], bool octants, bool everyPoint, Point&& point, Whole&& whole) const;

    // With the whole grid inside the ellipsoid (HoldsAll): the tallies of
    // the octants around q. Boxes of cells certainly on one side of each
    // plane through q go to add(group, octant, tally); the points of the
    // cells across a plane go to point(entry).
    template <typename Point, typename Add>
    void CountOctants(const double q[3], Point&& point, Add&& add) const;

    // The tally of group g over cells first..last of a column.
    std::int32_t Tally(std::size_t g, std::size_t column, std::int32_t first, std::int32_t last) const
    {
        const std::int32_t* prefix = &m_prefix[(g * m_columns + column) * static_cast<std::size_t>(m_cells[2] + 1)];
        return prefix[last + 1] - prefix[first];
    }

    // Visits the cells within the ellipsoid's box ring by ring around q
    // (frame coordinates): ring 0 q's own cell, ring r the cells r steps
    // away along some axis. After each ring, enough(bound) is asked with a
    // ranking distance below which no point not yet visited lies: true
    // ends the walk. The walk ends by itself when no cell is left.
    template <typename Visit, typename Enough>
    void WalkRings(const double q[3], Visit&& visit, Enough&& enough) const;

    // The largest ranking distance a point inside the ellipsoid can have.
    double RankReach() const { return m_rankReach; }

private:
    std::int32_t CellOf(int axis, double value) const
    {
        return bucketCell(value, m_origin[axis], m_size[axis], m_cells[axis]);
    }
    double Low(int axis, std::int32_t cell) const { return m_origin[axis] + cell * m_size[axis]; }
    double High(int axis, std::int32_t cell) const { return m_origin[axis] + (cell + 1) * m_size[axis]; }
    std::size_t ColumnOf(std::int32_t i, std::int32_t j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(m_cells[1]) + static_cast<std::size_t>(j);
    }
    template <typename Point>
    void VisitCells(std::size_t column, std::int32_t first, std::int32_t last, Point& point) const
    {
        const std::size_t row = column * static_cast<std::size_t>(m_cells[2]);
        const Entry* entry = m_entries.data() + m_starts[row + static_cast<std::size_t>(first)];
        const Entry* end = m_entries.data() + m_starts[row + static_cast<std::size_t>(last) + 1];
        for (; entry != end; ++entry)
            point(*entry);
    }
    // The margin of q: the grid's own and q's round-off.
    double Margin(const double q[3]) const
    {
        return m_margin + 1e-9 * std::max({std::fabs(q[0]), std::fabs(q[1]), std::fabs(q[2])});
    }
    // Squared near and far extents of an interval seen from v, the near one
    // less the margin and the far one more, weighted.
    static double Near2(double v, double low, double high, double margin, double weight)
    {
        const double gap = std::max({low - v, v - high, 0.0}) - margin;
        return gap > 0 ? weight * gap * gap : 0.0;
    }
    static double Far2(double v, double low, double high, double margin, double weight)
    {
        const double far = std::max(std::fabs(v - low), std::fabs(v - high)) + margin;
        return weight * far * far;
    }
    // -1, 0 or 1: the points of the interval on an axis certainly below v,
    // across it, certainly at or above it. On an axis where every point has
    // one value and nothing is rotated, the offset's sign is known exactly.
    int Side(int axis, double v, double low, double high, double margin) const
    {
        if (m_flat[axis])
            return m_flatValue[axis] >= v ? 1 : -1;
        if (low - v >= margin)
            return 1;
        if (v - high >= margin)
            return -1;
        return 0;
    }

    double m_rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool m_rotated = false;
    double m_k[3] = {1, 1, 1};
    double m_weights[3] = {1, 1, 1};
    double m_inside2 = 0.0;  // the squared radius a cell must keep below
    double m_outside2 = 0.0; // and above which it is outside
    double m_rankReach = 0.0;
    double m_halfRange[3] = {0, 0, 0};
    double m_origin[3] = {0, 0, 0};
    double m_size[3] = {1, 1, 1};
    std::int32_t m_cells[3] = {1, 1, 1};
    std::size_t m_columns = 1;
    double m_low[3] = {0, 0, 0}, m_high[3] = {0, 0, 0};
    double m_margin = 0.0;
    // Axes on which every point has one value, in a frame not rotated.
    bool m_flat[3] = {false, false, false};
    double m_flatValue[3] = {0, 0, 0};
    std::size_t m_groups = 0;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_starts;
    std::vector<std::int32_t> m_prefix; // [group][column][cell + 1]
    // [group][i + 1][j + 1][k + 1]: the tally of the cells below i, j and k.
    std::vector<std::int32_t> m_boxes;
    std::int32_t BoxTally(std::size_t g, const std::int32_t low[3], const std::int32_t high[3]) const;
    std::vector<std::int32_t> m_totals;
};

template <typename Point, typename Whole>
void SampleIndex::ForEachReached(const double q[3], bool octants, bool everyPoint, Point&& point, Whole&& whole) const
{
    if (m_entries.empty())
        return;
    const double margin = Margin(q);
    const std::int32_t i0 = CellOf(0, q[0] - m_halfRange[0] - margin);
    const std::int32_t i1 = CellOf(0, q[0] + m_halfRange[0] + margin);
    const std::int32_t j0 = CellOf(1, q[1] - m_halfRange[1] - margin);
    const std::int32_t j1 = CellOf(1, q[1] + m_halfRange[1] + margin);
    for (std::int32_t i = i0; i <= i1; ++i) {
        const double xl = Low(0, i), xh = High(0, i);
        const double nx = Near2(q[0], xl, xh, margin, m_k[0]);
        if (nx > m_outside2)
            continue;
        const double fx = Far2(q[0], xl, xh, margin, m_k[0]);
        const int sx = Side(0, q[0], xl, xh, margin);
        for (std::int32_t j = j0; j <= j1; ++j) {
            const double yl = Low(1, j), yh = High(1, j);
            const double nxy = nx + Near2(q[1], yl, yh, margin, m_k[1]);
            if (nxy > m_outside2)
                continue;
            const std::size_t column = ColumnOf(i, j);
            // The cells of the column the ellipsoid may reach.
            const double reach = std::sqrt((m_outside2 - nxy) / m_k[2]) + margin;
            std::int32_t k0 = CellOf(2, q[2] - reach);
            std::int32_t k1 = CellOf(2, q[2] + reach);
            while (k0 <= k1 && nxy + Near2(q[2], Low(2, k0), High(2, k0), margin, m_k[2]) > m_outside2)
                ++k0;
            while (k1 >= k0 && nxy + Near2(q[2], Low(2, k1), High(2, k1), margin, m_k[2]) > m_outside2)
                --k1;
            if (k0 > k1)
                continue;
            const int sy = Side(1, q[1], yl, yh, margin);
            const double fxy = fx + Far2(q[1], yl, yh, margin, m_k[1]);
            if (everyPoint || fxy >= m_inside2 || (octants && (sx == 0 || sy == 0))) {
                VisitCells(column, k0, k1, point);
                continue;
            }
            // The cells certainly inside: a run around q, found from the
            // extent and checked cell by cell at its ends.
            const double inner = std::sqrt((m_inside2 - fxy) / m_k[2]) - margin;
            std::int32_t in0 = k1 + 1, in1 = k0 - 1;
            if (inner > 0) {
                in0 = std::max(k0, CellOf(2, q[2] - inner));
                in1 = std::min(k1, CellOf(2, q[2] + inner));
                auto inside = [&](std::int32_t k) {
                    return fxy + Far2(q[2], Low(2, k), High(2, k), margin, m_k[2]) < m_inside2;
                };
                while (in0 <= in1 && !inside(in0))
                    ++in0;
                while (in1 >= in0 && !inside(in1))
                    --in1;
            }
            if (in0 > in1) {
                VisitCells(column, k0, k1, point);
                continue;
            }
            if (k0 < in0)
                VisitCells(column, k0, in0 - 1, point);
            if (in1 < k1)
                VisitCells(column, in1 + 1, k1, point);
            if (!octants) {
                whole(column, in0, in1, -1);
                continue;
            }
            // Split at q's level: below, across (each point tested), above.
            std::int32_t below = in0 - 1, above = in1 + 1;
            while (below < in1 && Side(2, q[2], Low(2, below + 1), High(2, below + 1), margin) < 0)
                ++below;
            while (above > below + 1 && Side(2, q[2], Low(2, above - 1), High(2, above - 1), margin) > 0)
                --above;
            const double ox = sx, oy = sy;
            if (below >= in0)
                whole(column, in0, below, searchOctant(ox, oy, -1.0));
            if (below + 1 <= above - 1)
                VisitCells(column, below + 1, above - 1, point);
            if (above <= in1)
                whole(column, above, in1, searchOctant(ox, oy, 1.0));
        }
    }
}

template <typename Point, typename Add>
void SampleIndex::CountOctants(const double q[3], Point&& point, Add&& add) const
{
    if (m_entries.empty())
        return;
    const double margin = Margin(q);
    // Per axis the cells certainly below q (0..below), across it and
    // certainly at or above it (above..last): the sides go in that order.
    std::int32_t below[3], above[3];
    for (int a = 0; a < 3; ++a) {
        auto side = [&](std::int32_t cell) { return Side(a, q[a], Low(a, cell), High(a, cell), margin); };
        const std::int32_t n = m_cells[a];
        std::int32_t b = CellOf(a, q[a]);
        while (b >= 0 && side(b) >= 0)
            --b;
        while (b + 1 < n && side(b + 1) < 0)
            ++b;
        std::int32_t t = std::max(b + 1, CellOf(a, q[a]));
        while (t < n && side(t) <= 0)
            ++t;
        while (t - 1 > b && side(t - 1) > 0)
            --t;
        below[a] = b;
        above[a] = t;
    }
    for (int sx = 0; sx < 3; ++sx)
        for (int sy = 0; sy < 3; ++sy)
            for (int sz = 0; sz < 3; ++sz) {
                const int sides[3] = {sx, sy, sz};
                std::int32_t low[3], high[3];
                bool empty = false;
                for (int a = 0; a < 3; ++a) {
                    low[a] = sides[a] == 0 ? 0 : sides[a] == 1 ? below[a] + 1 : above[a];
                    high[a] = sides[a] == 0 ? below[a] : sides[a] == 1 ? above[a] - 1 : m_cells[a] - 1;
                    empty = empty || low[a] > high[a];
                }
                if (empty)
                    continue;
                if (sx != 1 && sy != 1 && sz != 1) {
                    const int octant = searchOctant(sx - 1.0, sy - 1.0, sz - 1.0);
                    for (std::size_t g = 0; g < m_groups; ++g)
                        add(g, octant, BoxTally(g, low, high));
                    continue;
                }
                for (std::int32_t i = low[0]; i <= high[0]; ++i)
                    for (std::int32_t j = low[1]; j <= high[1]; ++j)
                        VisitCells(ColumnOf(i, j), low[2], high[2], point);
            }
}

template <typename Visit, typename Enough>
void SampleIndex::WalkRings(const double q[3], Visit&& visit, Enough&& enough) const
{
    if (m_entries.empty())
        return;
    const double margin = Margin(q);
    std::int32_t lo[3], hi[3], c[3];
    std::int32_t rings = 0;
    for (int a = 0; a < 3; ++a) {
        lo[a] = CellOf(a, q[a] - m_halfRange[a] - margin);
        hi[a] = CellOf(a, q[a] + m_halfRange[a] + margin);
        c[a] = std::clamp(CellOf(a, q[a]), lo[a], hi[a]);
        rings = std::max({rings, c[a] - lo[a], hi[a] - c[a]});
    }
    for (std::int32_t r = 0; r <= rings; ++r) {
        forEachRingRun(c, r, lo, hi, [&](std::int32_t i, std::int32_t j, std::int32_t first, std::int32_t last) {
            VisitCells(ColumnOf(i, j), first, last, visit);
        });
        if (r == rings)
            return;
        // The nearest face of the ring's box with cells beyond it.
        double bound = -1.0;
        for (int a = 0; a < 3; ++a) {
            if (c[a] - r > lo[a]) {
                const double gap = q[a] - Low(a, c[a] - r) - margin;
                const double d = gap > 0 ? m_weights[a] * gap * gap : 0.0;
                bound = bound < 0 ? d : std::min(bound, d);
            }
            if (c[a] + r < hi[a]) {
                const double gap = High(a, c[a] + r) - q[a] - margin;
                const double d = gap > 0 ? m_weights[a] * gap * gap : 0.0;
                bound = bound < 0 ? d : std::min(bound, d);
            }
        }
        if (bound < 0)
            return; // no cell left
        if (enough(bound))
            return;
    }
}
