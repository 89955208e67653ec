// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/SearchIndex.h"

#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// About this many composites to a cell, and at most this many cells to a
// composite, so that the grid stays small beside the list.
constexpr double kPerCell = 2.0;
constexpr double kCellsPerComposite = 4.0;

} // namespace

void SearchIndex::clear()
{
    m_built = false;
    m_list = nullptr;
    m_count = 0;
    m_entries.clear();
}

bool SearchIndex::builtFor(const std::vector<EstimationComposite>& list) const
{
    return m_built && m_list == list.data() && m_count == list.size();
}

void SearchIndex::build(const std::vector<EstimationComposite>& list, double interScale, double minorScale)
{
    m_built = true;
    m_list = list.data();
    m_count = list.size();
    m_scale[0] = 1.0;
    m_scale[1] = std::sqrt(std::max(interScale, 0.0));
    m_scale[2] = std::sqrt(std::max(minorScale, 0.0));
    m_entries.clear();
    if (list.empty())
        return;

    double low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        low[a] = std::numeric_limits<double>::infinity();
        high[a] = -std::numeric_limits<double>::infinity();
    }
    for (const EstimationComposite& c : list) {
        const double p[3] = {c.rotX, c.rotY * m_scale[1], c.rotZ * m_scale[2]};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    }
    // Cells of one size on the axes the composites spread along; a flat or
    // linear spread gets one cell across the others.
    double magnitude = 0.0, volume = 1.0;
    int spread = 0;
    double extent[3];
    for (int a = 0; a < 3; ++a) {
        extent[a] = high[a] - low[a];
        magnitude = std::max({magnitude, std::abs(low[a]), std::abs(high[a])});
    }
    const double largest = std::max({extent[0], extent[1], extent[2]});
    for (int a = 0; a < 3; ++a)
        if (std::isfinite(extent[a]) && extent[a] > largest * 1e-6) {
            volume *= extent[a];
            ++spread;
        }
    const auto n = static_cast<double>(list.size());
    const double side = spread > 0 ? std::pow(volume * kPerCell / n, 1.0 / spread) : 1.0;
    double cells = 1.0;
    for (int a = 0; a < 3; ++a) {
        m_origin[a] = std::isfinite(low[a]) ? low[a] : 0.0;
        const bool along = std::isfinite(extent[a]) && extent[a] > largest * 1e-6 && side > 0;
        m_cells[a] = along ? static_cast<std::int32_t>(std::clamp(std::floor(extent[a] / side) + 1, 1.0, 1024.0)) : 1;
        m_size[a] = along ? extent[a] / m_cells[a] * (1 + 1e-12) : 1.0;
        if (!(m_size[a] > 0))
            m_size[a] = 1.0;
        cells *= m_cells[a];
    }
    // Too many cells for the composites: coarser on every axis.
    while (cells > n * kCellsPerComposite + 64) {
        cells = 1.0;
        for (int a = 0; a < 3; ++a) {
            if (m_cells[a] > 1) {
                m_cells[a] = (m_cells[a] + 1) / 2;
                m_size[a] = extent[a] / m_cells[a] * (1 + 1e-12);
            }
            cells *= m_cells[a];
        }
    }
    // Far above the round-off of scaling and cell arithmetic at these
    // coordinates, far below any distance that matters.
    m_margin = 1e-9 * (magnitude + largest) + 1e-300;

    const std::size_t total = static_cast<std::size_t>(m_cells[0]) * static_cast<std::size_t>(m_cells[1])
        * static_cast<std::size_t>(m_cells[2]);
    m_starts.assign(total + 1, 0);
    m_cellOf.resize(list.size());
    for (std::size_t n2 = 0; n2 < list.size(); ++n2) {
        const EstimationComposite& c = list[n2];
        const std::size_t cell = rowStart(cellOf(0, c.rotX), cellOf(1, c.rotY * m_scale[1]))
            + static_cast<std::size_t>(cellOf(2, c.rotZ * m_scale[2]));
        m_cellOf[n2] = static_cast<std::uint32_t>(cell);
        ++m_starts[cell + 1];
    }
    for (std::size_t cell = 0; cell < total; ++cell)
        m_starts[cell + 1] += m_starts[cell];
    m_entries.resize(list.size());
    // Filled in list order within each cell.
    std::vector<std::uint32_t>& next = m_cellOf;
    for (std::size_t n2 = 0; n2 < list.size(); ++n2) {
        const EstimationComposite& c = list[n2];
        const std::uint32_t cell = next[n2];
        m_entries[m_starts[cell]] = {c.rotX, c.rotY, c.rotZ, static_cast<std::int32_t>(n2)};
        ++m_starts[cell];
    }
    // The starts moved to the ends of their cells: back by one cell.
    for (std::size_t cell = total; cell > 0; --cell)
        m_starts[cell] = m_starts[cell - 1];
    m_starts[0] = 0;
}

double SearchIndex::ringBound(const double* q, const std::int32_t* c, std::int32_t r) const
{
    double gap = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (c[a] - r > 0)
            gap = std::min(gap, q[a] - (m_origin[a] + (c[a] - r) * m_size[a]));
        if (c[a] + r + 1 < m_cells[a])
            gap = std::min(gap, m_origin[a] + (c[a] + r + 1) * m_size[a] - q[a]);
    }
    gap -= m_margin;
    if (!(gap > 0))
        return 0.0;
    return gap * gap;
}
