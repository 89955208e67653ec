// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/BucketCell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct EstimationComposite;

// A bucket grid of composites in the search ellipsoid's frame, its axes
// scaled so that the ellipsoid becomes a sphere of the major radius: a
// search visits only the cells that can hold a composite within reach, and
// the nearest-first walk visits them ring by ring until nothing nearer can
// remain. Points keep their frame coordinates unscaled, so that a search
// computes each distance exactly as a scan of the list would.
//
// The bounds that prune cells are made smaller by a margin far above the
// round-off of the scaling, so that no composite within reach is ever
// passed over; a cell visited in vain costs only time.
class SearchIndex {
public:
    struct Entry {
        double x, y, z;
        std::int32_t index;
    };

    // Builds over the list (frame coordinates rotX, rotY, rotZ) for an
    // ellipsoid of the given squared axis ratios (intermediate and minor to
    // major). Sized once: later builds reuse the storage.
    void build(const std::vector<EstimationComposite>& list, double interScale, double minorScale);
    void clear();
    // Whether it was built over this list as it is now.
    // (Out of line: the composite is only declared here.)
    bool builtFor(const std::vector<EstimationComposite>& list) const;

    // Calls visit(entry) for every entry of the cells within radius (in the
    // major axis's units) of the point (frame coordinates).
    template <typename Visit>
    void forEachNear(double x, double y, double z, double radius, Visit&& visit) const
    {
        if (m_entries.empty())
            return;
        const double q[3] = {x, y * m_scale[1], z * m_scale[2]};
        std::int32_t low[3], high[3];
        for (int a = 0; a < 3; ++a) {
            low[a] = cellOf(a, q[a] - radius - m_margin);
            high[a] = cellOf(a, q[a] + radius + m_margin);
        }
        for (std::int32_t i = low[0]; i <= high[0]; ++i)
            for (std::int32_t j = low[1]; j <= high[1]; ++j) {
                const std::size_t row = rowStart(i, j);
                visitCells(row + static_cast<std::size_t>(low[2]), row + static_cast<std::size_t>(high[2]), visit);
            }
    }

    // The share of the cells (0 to 1) that forEachNear would visit: near 1
    // the cells save nothing over a scan of the list.
    double shareNear(double x, double y, double z, double radius) const
    {
        if (m_entries.empty())
            return 0.0;
        const double q[3] = {x, y * m_scale[1], z * m_scale[2]};
        double share = 1.0;
        for (int a = 0; a < 3; ++a)
            share *= static_cast<double>(cellOf(a, q[a] + radius + m_margin) - cellOf(a, q[a] - radius - m_margin) + 1)
                / m_cells[a];
        return share;
    }

    // Visits the cells ring by ring around the point (frame coordinates):
    // ring 0 its own cell, ring r the cells r steps away along some axis.
    // After each ring, enough(bound) is asked with a squared distance below
    // which every entry not yet visited lies farther: true ends the walk.
    // The walk ends by itself when no cell is left.
    template <typename Visit, typename Enough>
    void walkRings(double x, double y, double z, Visit&& visit, Enough&& enough) const
    {
        if (m_entries.empty())
            return;
        const double q[3] = {x, y * m_scale[1], z * m_scale[2]};
        const std::int32_t lo[3] = {0, 0, 0};
        const std::int32_t hi[3] = {m_cells[0] - 1, m_cells[1] - 1, m_cells[2] - 1};
        std::int32_t c[3];
        std::int32_t rings = 0;
        for (int a = 0; a < 3; ++a) {
            c[a] = cellOf(a, q[a]);
            rings = std::max({rings, c[a], m_cells[a] - 1 - c[a]});
        }
        for (std::int32_t r = 0; r <= rings; ++r) {
            forEachRingRun(c, r, lo, hi, [&](std::int32_t i, std::int32_t j, std::int32_t first, std::int32_t last) {
                const std::size_t row = rowStart(i, j);
                visitCells(row + static_cast<std::size_t>(first), row + static_cast<std::size_t>(last), visit);
            });
            if (r < rings && enough(ringBound(q, c, r)))
                return;
        }
    }

private:
    std::int32_t cellOf(int axis, double value) const
    {
        return bucketCell(value, m_origin[axis], m_size[axis], m_cells[axis]);
    }
    std::size_t rowStart(std::int32_t i, std::int32_t j) const
    {
        return (static_cast<std::size_t>(i) * static_cast<std::size_t>(m_cells[1]) + static_cast<std::size_t>(j))
            * static_cast<std::size_t>(m_cells[2]);
    }
    template <typename Visit>
    void visitCells(std::size_t first, std::size_t last, Visit& visit) const
    {
        const Entry* entry = m_entries.data() + m_starts[first];
        const Entry* end = m_entries.data() + m_starts[last + 1];
        for (; entry != end; ++entry)
            visit(*entry);
    }
    // The squared distance from the point to the nearest face of the cells
    // within r rings that has cells beyond it, less the margin.
    double ringBound(const double* q, const std::int32_t* c, std::int32_t r) const;

    bool m_built = false;
    const EstimationComposite* m_list = nullptr;
    std::size_t m_count = 0;
    double m_scale[3] = {1, 1, 1};
    double m_origin[3] = {0, 0, 0};
    double m_size[3] = {1, 1, 1};
    std::int32_t m_cells[3] = {1, 1, 1};
    double m_margin = 0.0;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint32_t> m_cellOf;
};
