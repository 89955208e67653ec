// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/EarClipTriangulator.h"

#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool samePlace(const EarVertex& a, const EarVertex& b)
{
    return a.x == b.x && a.y == b.y;
}

// Twice the signed area of a triangle, its corners taken relative to an
// origin near the outline so that mine coordinates keep their digits.
double doubleArea(const EarVertex& a, const EarVertex& b, const EarVertex& c, double ox, double oy)
{
    const double ax = a.x - ox, ay = a.y - oy;
    return (b.x - ox - ax) * (c.y - oy - ay) - (b.y - oy - ay) * (c.x - ox - ax);
}

} // namespace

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

    // Vertices where the outline touches itself (a pinch, or both ends of a
    // keyhole's bridge) may lie on prev or next: edges from there meet the
    // diagonal only at its end.
    const auto atDiagonalEnd = [&](const EarVertex& v) {
        return v.index == prev->index || v.index == next->index || samePlace(v, *prev) || samePlace(v, *next);
    };
    for (auto v = m_vertices.begin(); v != m_vertices.end(); ++v) {
        auto w = std::next(v);
        if (w == m_vertices.end())
            w = m_vertices.begin();
        if (atDiagonalEnd(*v) || atDiagonalEnd(*w))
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
        if (v.index == prev->index || v.index == cur->index || v.index == next->index || samePlace(v, *prev) ||
            samePlace(v, *cur) || samePlace(v, *next))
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

void EarClipTriangulator::dropRepeatedVertices()
{
    for (auto v = m_vertices.begin(); v != m_vertices.end() && m_vertices.size() > 1;) {
        const auto w = std::next(v);
        if (w != m_vertices.end() && samePlace(*v, *w))
            v = std::prev(m_vertices.erase(w));
        else
            ++v;
    }
    // A list closed by repeating its first vertex.
    while (m_vertices.size() > 1 && samePlace(m_vertices.front(), m_vertices.back()))
        m_vertices.pop_back();
}

std::vector<long> EarClipTriangulator::triangulate()
{
    std::vector<long> result;
    m_failed = false;
    dropRepeatedVertices();
    if (m_vertices.empty())
        return result;

    // The outline's area and size, measured before clipping takes it apart.
    double minX = m_vertices.front().x, maxX = minX, minY = m_vertices.front().y, maxY = minY;
    for (const EarVertex& v : m_vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    const EarVertex& first = m_vertices.front();
    std::vector<EarVertex> outline(m_vertices.begin(), m_vertices.end());
    double area = 0.0;
    for (std::size_t i = 1; i + 1 < outline.size(); ++i)
        area += doubleArea(first, outline[i], outline[i + 1], minX, minY);
    area = std::fabs(area) / 2;

    makeClockwise();
    while (m_vertices.size() > 2) {
        const std::size_t before = result.size();
        clipEar(result);
        if (result.size() == before)
            break;
    }

    // Whole when the triangles cover the outline's area and what is left of
    // the list encloses nothing (a zero-width spike or bridge).
    std::vector<const EarVertex*> byIndex(static_cast<std::size_t>(m_added), nullptr);
    for (const EarVertex& v : outline)
        byIndex[static_cast<std::size_t>(v.index)] = &v;
    const auto corner = [&byIndex](long index) -> const EarVertex& { return *byIndex[static_cast<std::size_t>(index)]; };
    double covered = 0.0;
    for (std::size_t t = 0; t + 2 < result.size(); t += 3)
        covered += std::fabs(doubleArea(corner(result[t]), corner(result[t + 1]), corner(result[t + 2]), minX, minY)) / 2;
    double left = 0.0;
    if (m_vertices.size() > 2) {
        const std::vector<EarVertex> rest(m_vertices.begin(), m_vertices.end());
        for (std::size_t i = 1; i + 1 < rest.size(); ++i)
            left += std::fabs(doubleArea(rest.front(), rest[i], rest[i + 1], minX, minY)) / 2;
    }
    const double tolerance = 1e-9 * ((maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY));
    if (std::fabs(covered - area) > tolerance || left > tolerance) {
        m_failed = true;
        result.clear();
    }
    return result;
}
