// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SampleIndex.h"

#include <array>
#include <limits>

namespace {

// About this many points to a cell, and no more cells than this many to a
// point, so that the grid stays small beside the composites.
constexpr double kPerCell = 2.0;
constexpr double kCellsPerPoint = 4.0;
// With at most 1024 cells on an axis a grid has no more than 2^30 cells, so a cell number fits the
// 32 bits it is stored in below.
constexpr double kMostCellsPerAxis = 1024.0;

} // namespace

// Builds the grid in one pass over the settings and several over the points: bounds in the frame,
// cell sizes, a counting sort into cells, then two sets of running tallies. Each k must be
// positive, since it divides, and tallies must hold groups times points values. With no points it
// stops early and leaves m_entries empty, which the searches test before they touch the grid.
SampleIndex::SampleIndex(const std::vector<Entry>& points, const double (*rotation)[3], const double k[3],
                         double radius2, const double weights[3], const std::vector<std::uint8_t>& tallies,
                         std::size_t groups)
    : m_rotated(rotation != nullptr), m_groups(groups)
{
    if (rotation)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m_rotation[r][c] = rotation[r][c];
    double most = 0.0;
    for (int a = 0; a < 3; ++a) {
        m_k[a] = k[a];
        m_weights[a] = weights[a];
        // A point on axis a meets the surface where k * d * d equals radius2: k of 1, 4 and 16
        // with radius2 100 give reaches of 10, 5 and 2.5.
        m_halfRange[a] = std::sqrt(radius2 / k[a]);
        most = std::max(most, weights[a] / k[a]);
    }
    // Far above the round-off of a squared distance, far below any that
    // matters.
    m_inside2 = radius2 * (1 - 1e-12);
    m_outside2 = radius2 * (1 + 1e-12);
    // Inside the ellipsoid the sum of k * d * d is at most radius2, so the sum of weight * d * d
    // is at most that times the largest weight / k. The small excess keeps round-off from cutting
    // off a point on the surface.
    m_rankReach = radius2 * most * (1 + 1e-9);
    // Sized before the early return, so that Totals has a zero for each group even without points.
    m_totals.assign(groups, 0);
    const std::size_t n = points.size();
    if (n == 0)
        return;

    std::vector<std::array<double, 3>> frame(n);
    double magnitude = 0.0;
    for (int a = 0; a < 3; ++a) {
        m_low[a] = std::numeric_limits<double>::infinity();
        m_high[a] = -std::numeric_limits<double>::infinity();
    }
    for (std::size_t p = 0; p < n; ++p) {
        const double world[3] = {points[p].x, points[p].y, points[p].z};
        ToFrame(world, frame[p].data());
        for (int a = 0; a < 3; ++a) {
            m_low[a] = std::min(m_low[a], frame[p][a]);
            m_high[a] = std::max(m_high[a], frame[p][a]);
            // World coordinates count too, because the round-off of a rotation grows with the
            // values that went into it, even where the rotated ones come out small.
            magnitude = std::max({magnitude, std::fabs(world[a]), std::fabs(frame[p][a])});
        }
    }

    // Cells of one size in the ranking distance on the axes the points
    // spread along; a flat or linear spread gets one cell across the others.
    double extent[3], scaled[3];
    double largest = 0.0, largestScaled = 0.0;
    for (int a = 0; a < 3; ++a) {
        extent[a] = m_high[a] - m_low[a];
        // The ranking distance sums weight * d * d, so lengths scale by the root of the weight: an
        // extent of 50 with weight 4 counts as 100.
        scaled[a] = extent[a] * std::sqrt(weights[a]);
        largest = std::max(largest, extent[a]);
        largestScaled = std::max(largestScaled, scaled[a]);
    }
    double volume = 1.0;
    int spread = 0;
    for (int a = 0; a < 3; ++a)
        if (scaled[a] > largestScaled * 1e-6) {
            // Only axes with a real spread enter the product, and the root taken below matches
            // their number. For 1000 points over scaled extents of 100, 100 and 10, a cell gets
            // 100000 * 2 / 1000 = 200, a side of about 5.8.
            volume *= scaled[a];
            ++spread;
        }
    // As many points to a cell as kPerCell on average, but no larger than
    // half the ellipsoid's shortest reach, so that the cells of its box are
    // not much more than it holds where the points lie closer than on
    // average; then no more cells than the points allow.
    double side = spread > 0 ? std::pow(volume * kPerCell / static_cast<double>(n), 1.0 / spread) : 1.0;
    for (int a = 0; a < 3; ++a)
        if (scaled[a] > largestScaled * 1e-6)
            side = std::min(side, 0.5 * m_halfRange[a] * std::sqrt(weights[a]));
    // The constant lets a short list have a useful grid: 10 points may have up to 104 cells.
    const double mostCells = static_cast<double>(n) * kCellsPerPoint + 64;
    double cells = 0.0;
    // The zero in cells forces a first try with the side as computed. Each further try widens it
    // by a quarter, which roughly halves the cells of a grid that spreads along three axes.
    for (int attempt = 0; attempt < 200 && !(cells > 0 && cells <= mostCells); ++attempt) {
        if (attempt > 0)
            side *= 1.25;
        cells = 1.0;
        for (int a = 0; a < 3; ++a) {
            m_origin[a] = m_low[a];
            const bool along = scaled[a] > largestScaled * 1e-6 && side > 0;
            // Clamped while still a double, since a huge ratio of extent to side would not fit the
            // integer.
            m_cells[a] = along ? static_cast<std::int32_t>(std::clamp(std::floor(scaled[a] / side) + 1, 1.0,
                                                                      kMostCellsPerAxis))
                               : 1;
            cells *= m_cells[a];
        }
    }
    for (int a = 0; a < 3; ++a) {
        // A single cell spans the points; on an axis where they have one
        // value it is as thin as that value allows.
        m_size[a] = extent[a] / m_cells[a] * (1 + 1e-12);
        if (!(m_size[a] > 0))
            m_size[a] = std::max(std::fabs(m_low[a]), 1.0) * 1e-12;
    }
    // The last term keeps the margin above zero even when every coordinate is zero.
    m_margin = 1e-9 * (magnitude + largest) + 1e-300;
    for (int a = 0; a < 3; ++a) {
        // The exact comparison works because an unrotated frame holds plain copies of the
        // coordinates; a rotation could round equal values apart.
        m_flat[a] = !m_rotated && extent[a] == 0.0;
        m_flatValue[a] = m_low[a];
    }

    m_columns = static_cast<std::size_t>(m_cells[0]) * static_cast<std::size_t>(m_cells[1]);
    const std::size_t total = m_columns * static_cast<std::size_t>(m_cells[2]);
    m_starts.assign(total + 1, 0);
    std::vector<std::uint32_t> cellOf(n);
    for (std::size_t p = 0; p < n; ++p) {
        // The level varies fastest, so the cells of a column lie side by side in m_entries and
        // VisitCells can walk a run of them as one range.
        const std::size_t cell = ColumnOf(CellOf(0, frame[p][0]), CellOf(1, frame[p][1]))
                * static_cast<std::size_t>(m_cells[2])
            + static_cast<std::size_t>(CellOf(2, frame[p][2]));
        cellOf[p] = static_cast<std::uint32_t>(cell);
        // Counted one slot late, so that the running sum leaves each cell's first entry at its own
        // number and its end at the next: counts of 2, 0 and 3 become 0, 2, 2, 5.
        ++m_starts[cell + 1];
    }
    for (std::size_t cell = 0; cell < total; ++cell)
        m_starts[cell + 1] += m_starts[cell];

    // Points in cell order, each cell in the order given; the tallies of
    // each cell, added up along its column.
    m_entries.resize(n);
    const std::size_t stride = static_cast<std::size_t>(m_cells[2]) + 1;
    m_prefix.assign(groups * m_columns * stride, 0);
    // A copy serves as the write positions, because m_starts must keep the beginnings of the
    // cells.
    std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
    for (std::size_t p = 0; p < n; ++p) {
        const std::uint32_t cell = cellOf[p];
        m_entries[next[cell]++] = points[p];
        const std::size_t column = cell / static_cast<std::size_t>(m_cells[2]);
        const std::size_t level = cell % static_cast<std::size_t>(m_cells[2]);
        for (std::size_t g = 0; g < groups; ++g)
            if (tallies[g * n + p]) {
                ++m_prefix[(g * m_columns + column) * stride + level + 1];
                ++m_totals[g];
            }
    }
    // Each cell's tally, then added up along k, j and i in turn.
    const std::size_t ni = static_cast<std::size_t>(m_cells[0]) + 1, nj = static_cast<std::size_t>(m_cells[1]) + 1;
    // The extra layer at index 0 of each axis stays zero, so BoxTally can subtract at the grid's
    // border without a special case.
    const std::size_t box = ni * nj * stride;
    m_boxes.assign(groups * box, 0);
    for (std::size_t g = 0; g < groups; ++g) {
        std::int32_t* b = &m_boxes[g * box];
        for (std::size_t i = 0; i + 1 < ni; ++i)
            for (std::size_t j = 0; j + 1 < nj; ++j) {
                // m_prefix still holds single cell counts here. It must not be summed before this
                // copy, or the boxes would count cells repeatedly.
                const std::int32_t* column = &m_prefix[(g * m_columns + ColumnOf(static_cast<std::int32_t>(i),
                                                                                    static_cast<std::int32_t>(j)))
                                                       * stride];
                for (std::size_t k = 0; k + 1 < stride; ++k)
                    b[((i + 1) * nj + j + 1) * stride + k + 1] = column[k + 1];
            }
        // Each pass adds the already summed neighbour on one axis, so its index has to rise.
        for (std::size_t i = 1; i < ni; ++i)
            for (std::size_t j = 1; j < nj; ++j)
                for (std::size_t k = 1; k < stride; ++k)
                    b[(i * nj + j) * stride + k] += b[(i * nj + j) * stride + k - 1];
        for (std::size_t i = 1; i < ni; ++i)
            for (std::size_t j = 1; j < nj; ++j)
                for (std::size_t k = 1; k < stride; ++k)
                    b[(i * nj + j) * stride + k] += b[(i * nj + j - 1) * stride + k];
        for (std::size_t i = 1; i < ni; ++i)
            for (std::size_t j = 1; j < nj; ++j)
                for (std::size_t k = 1; k < stride; ++k)
                    b[(i * nj + j) * stride + k] += b[((i - 1) * nj + j) * stride + k];
    }
    // Counts of 1, 0 and 2, stored as 0, 1, 0, 2, become 0, 1, 1, 3; Tally over cells 1 to 2 is
    // then 3 - 1 = 2.
    for (std::size_t g = 0; g < groups; ++g)
        for (std::size_t column = 0; column < m_columns; ++column) {
            std::int32_t* prefix = &m_prefix[(g * m_columns + column) * stride];
            for (std::size_t level = 1; level < stride; ++level)
                prefix[level] += prefix[level - 1];
        }
}

// Both corners are inclusive, and low must not exceed high on an axis; CountOctants skips such
// empty boxes. The cost is eight reads whatever the size of the box.
std::int32_t SampleIndex::BoxTally(std::size_t g, const std::int32_t low[3], const std::int32_t high[3]) const
{
    const std::size_t nj = static_cast<std::size_t>(m_cells[1]) + 1, nk = static_cast<std::size_t>(m_cells[2]) + 1;
    const std::int32_t* b = &m_boxes[g * (static_cast<std::size_t>(m_cells[0]) + 1) * nj * nk];
    auto at = [&](std::int32_t i, std::int32_t j, std::int32_t k) {
        return b[(static_cast<std::size_t>(i) * nj + static_cast<std::size_t>(j)) * nk + static_cast<std::size_t>(k)];
    };
    const std::int32_t i0 = low[0], j0 = low[1], k0 = low[2];
    const std::int32_t i1 = high[0] + 1, j1 = high[1] + 1, k1 = high[2] + 1;
    // Taking away the three slabs below the box removes their overlaps twice, so those are added
    // back, and the corner common to all three is taken away once more.
    return at(i1, j1, k1) - at(i0, j1, k1) - at(i1, j0, k1) - at(i1, j1, k0) + at(i0, j0, k1) + at(i0, j1, k0)
        + at(i1, j0, k0) - at(i0, j0, k0);
}

// The two arrays must not be the same one: with a rotation, each row reads all of world after
// earlier rows have written to frame.
void SampleIndex::ToFrame(const double world[3], double frame[3]) const
{
    if (!m_rotated) {
        frame[0] = world[0];
        frame[1] = world[1];
        frame[2] = world[2];
        return;
    }
    for (int r = 0; r < 3; ++r)
        frame[r] = m_rotation[r][0] * world[0] + m_rotation[r][1] * world[1] + m_rotation[r][2] * world[2];
}

// Tests the farthest corner of the points' bounding box, widened by the margin. False therefore
// does not mean that a point lies outside, only that it cannot be ruled out this way. An empty
// grid counts as held.
bool SampleIndex::HoldsAll(const double q[3]) const
{
    if (m_entries.empty())
        return true;
    const double margin = Margin(q);
    double far = 0.0;
    for (int a = 0; a < 3; ++a)
        far += Far2(q[a], m_low[a], m_high[a], margin, m_k[a]);
    return far < m_inside2;
}

double SampleIndex::PointsInReach(const double q[3]) const
{
    if (m_entries.empty())
        return 0.0;
    const double margin = Margin(q);
    double cells = 1.0;
    for (int a = 0; a < 3; ++a)
        cells *= CellOf(a, q[a] + m_halfRange[a] + margin) - CellOf(a, q[a] - m_halfRange[a] - margin) + 1;
    // An estimate that assumes evenly filled cells: a box of 3 by 3 by 2 cells, in a grid of 500
    // cells with 1000 points, gives 18 * 1000 / 500 = 36.
    return cells * static_cast<double>(m_entries.size()) / (static_cast<double>(m_columns) * m_cells[2]);
}
