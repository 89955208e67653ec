// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/EarClipTriangulator.h"

#include "domain/geometry/Geometry.h"

void EarClipTriangulator::addVertex(double x, double y)
{
    m_vertices.push_back({x, y, m_added++});
}

void EarClipTriangulator::reverseVertices()
{
    m_vertices.reverse();
}

void EarClipTriangulator::makeClockwise()
{
    std::vector<double> xy;
    xy.reserve(2 * m_vertices.size());
    for (const EarVertex& v : m_vertices) {
        xy.push_back(v.x);
        xy.push_back(v.y);
    }
    if (Geometry::polygon_area_2d(size(), xy.data()) < 0.0)
        reverseVertices();
}

bool EarClipTriangulator::isEar(std::list<EarVertex>::const_iterator prev, std::list<EarVertex>::const_iterator cur,
                                std::list<EarVertex>::const_iterator next) const
{
    const double p[2] = {prev->x, prev->y};
    const double c[2] = {cur->x, cur->y};
    const double n[2] = {next->x, next->y};
    // Convex corner of the oriented list; straight (180) and coinciding (0)
    // corners are not ears.
    if (!(Geometry::angle_deg_2d(p, c, n) > 180.0))
        return false;

    for (auto v = m_vertices.begin(); v != m_vertices.end(); ++v) {
        auto w = std::next(v);
        if (w == m_vertices.end())
            w = m_vertices.begin();
        if (v->index == prev->index || v->index == next->index || w->index == prev->index ||
            w->index == next->index)
            continue;
        const double a[2] = {v->x, v->y};
        const double b[2] = {w->x, w->y};
        int flag = 0;
        double at[2];
        Geometry::segments_int_2d(p, n, a, b, &flag, at);
        if (flag != 0)
            return false;
    }

    const double triangle[6] = {p[0], p[1], c[0], c[1], n[0], n[1]};
    for (const EarVertex& v : m_vertices) {
        if (v.index == prev->index || v.index == cur->index || v.index == next->index)
            continue;
        const double q[2] = {v.x, v.y};
        if (Geometry::triangle_contains_point_2d(triangle, q))
            return false;
    }
    return true;
}

void EarClipTriangulator::clipEar(std::vector<long>& out)
{
    if (m_vertices.size() < 3)
        return;
    auto prev = m_vertices.begin();
    auto cur = std::next(prev);
    auto next = std::next(cur);
    // The tips tried run from the second vertex to the last; the first is
    // never a tip in one call.
    while (cur != m_vertices.end()) {
        if (isEar(prev, cur, next)) {
            out.push_back(prev->index);
            out.push_back(cur->index);
            out.push_back(next->index);
            if (m_vertices.size() == 3)
                m_vertices.clear();
            else
                m_vertices.erase(cur);
            return;
        }
        if (m_vertices.size() == 3) {
            m_vertices.clear();
            return;
        }
        prev = cur;
        cur = next;
        if (cur == m_vertices.begin())
            return; // the tip has passed the last vertex
        next = std::next(next);
        if (next == m_vertices.end())
            next = m_vertices.begin();
    }
}

std::vector<long> EarClipTriangulator::triangulate()
{
    std::vector<long> result;
    makeClockwise();
    while (m_vertices.size() > 2) {
        const std::size_t before = result.size();
        clipEar(result);
        if (result.size() == before)
            break;
    }
    return result;
}
