// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/FigureRowScan.h"

#include <algorithm>

FigureRowScan::FigureRowScan(const float* ring, std::int32_t points) : m_ring(ring), m_points(points)
{
    m_busy.reserve(static_cast<std::size_t>(std::max(points, 0)));
    m_crossings.reserve(static_cast<std::size_t>(std::max(points, 0)));
}

void FigureRowScan::Scan(double u0, double u1, double margin)
{
    m_busy.clear();
    m_crossings.clear();
    const double lo = u0 - margin, hi = u1 + margin, centre = 0.5 * (u0 + u1);
    for (std::int32_t i = 0; i < m_points; ++i) {
        const std::int32_t j = i + 1 == m_points ? 0 : i + 1;
        const double ua = m_ring[2 * i], va = m_ring[2 * i + 1];
        const double ub = m_ring[2 * j], vb = m_ring[2 * j + 1];
        // Half-open, so that a vertex on the centre line counts once.
        if ((ua <= centre) != (ub <= centre))
            m_crossings.push_back(va + (centre - ua) * (vb - va) / (ub - ua));
        if (std::max(ua, ub) < lo || std::min(ua, ub) > hi)
            continue;
        double v0 = va, v1 = vb;
        if (ua != ub) {
            // The part of the edge inside the widened band.
            const double t0 = std::clamp((lo - ua) / (ub - ua), 0.0, 1.0);
            const double t1 = std::clamp((hi - ua) / (ub - ua), 0.0, 1.0);
            v0 = va + t0 * (vb - va);
            v1 = va + t1 * (vb - va);
        }
        if (v0 > v1)
            std::swap(v0, v1);
        m_busy.emplace_back(v0 - margin, v1 + margin);
    }
    std::sort(m_crossings.begin(), m_crossings.end());
    std::sort(m_busy.begin(), m_busy.end());
    // Merged, so that a face is looked up with one search.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < m_busy.size(); ++k) {
        if (kept > 0 && m_busy[k].first <= m_busy[kept - 1].second)
            m_busy[kept - 1].second = std::max(m_busy[kept - 1].second, m_busy[k].second);
        else
            m_busy[kept++] = m_busy[k];
    }
    m_busy.resize(kept);
}

FigureRowScan::Side FigureRowScan::Classify(double v0, double v1) const
{
    // The first range ending at or after v0 is the only one that can meet
    // the face.
    const auto near = std::lower_bound(m_busy.begin(), m_busy.end(), v0,
                                       [](const std::pair<double, double>& r, double v) { return r.second < v; });
    if (near != m_busy.end() && near->first <= v1)
        return Side::Edge;
    const double middle = 0.5 * (v0 + v1);
    const auto below = std::lower_bound(m_crossings.begin(), m_crossings.end(), middle) - m_crossings.begin();
    return below % 2 == 1 ? Side::Inside : Side::Outside;
}
