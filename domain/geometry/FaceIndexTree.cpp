// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/FaceIndexTree.h"

#include "domain/geometry/Geometry.h"

#include <algorithm>

namespace {

struct Rect
{
    double centre1, centre2, width, height;
};

bool overlaps(const double* triangle, const Rect& r)
{
    const double min1 = r.centre1 - r.width / 2, max1 = r.centre1 + r.width / 2;
    const double min2 = r.centre2 - r.height / 2, max2 = r.centre2 + r.height / 2;
    // Boxes apart: none of the tests below can succeed.
    if (std::max({triangle[0], triangle[2], triangle[4]}) < min1 ||
        std::min({triangle[0], triangle[2], triangle[4]}) > max1 ||
        std::max({triangle[1], triangle[3], triangle[5]}) < min2 ||
        std::min({triangle[1], triangle[3], triangle[5]}) > max2)
        return false;
    const double corners[4][2] = {{min1, max2}, {max1, max2}, {max1, min2}, {min1, min2}};
    // The tests form one "or"; the cheap vertex test goes first since most
    // triangles are small against their cells.
    const double low[2] = {min1, min2};
    const double high[2] = {max1, max2};
    for (int k = 0; k < 3; ++k)
        if (Geometry::box_contains_point_2d(low, high, triangle + 2 * k))
            return true;
    for (const auto& corner : corners)
        if (Geometry::triangle_contains_point_2d_2(triangle, corner))
            return true;
    for (int side = 0; side < 4; ++side) {
        const double* s1 = corners[side];
        const double* s2 = corners[(side + 1) % 4];
        for (int k = 0; k < 3; ++k) {
            int flag = 0;
            double at[2];
            Geometry::segments_int_2d(s1, s2, triangle + 2 * k, triangle + 2 * ((k + 1) % 3), &flag, at);
            if (flag != 0)
                return true;
        }
    }
    return false;
}

} // namespace

FaceIndexTree::FaceIndexTree(double centre1, double centre2, double width, double height, long depth, long maxDepth)
    : m_depth(depth)
    , m_maxDepth(maxDepth)
    , m_centre1(centre1)
    , m_centre2(centre2)
    , m_width(width)
    , m_height(height)
    , m_min1(centre1 - width / 2)
    , m_max1(centre1 + width / 2)
    , m_max2(centre2 + height / 2)
    , m_min2(centre2 - height / 2)
    , m_splitFirst(width >= height)
{
}

FaceIndexTree::~FaceIndexTree() = default;

void FaceIndexTree::insert(long face, double a1, double a2, double b1, double b2, double c1, double c2)
{
    // Faces come in ascending order as a rule: the end is the place to look.
    m_faces.insert(m_faces.end(), face);
    if (m_depth >= m_maxDepth)
        return;
    const double triangle[6] = {a1, a2, b1, b2, c1, c2};
    // A triangle seen edge-on stays here: it cannot hold a point of a child.
    if (Geometry::triangle_is_degenerate_nd(2, triangle))
        return;

    const Rect lowerHalf = m_splitFirst ? Rect{m_centre1 - m_width / 4, m_centre2, m_width / 2, m_height}
                                        : Rect{m_centre1, m_centre2 - m_height / 4, m_width, m_height / 2};
    const Rect upperHalf = m_splitFirst ? Rect{m_centre1 + m_width / 4, m_centre2, m_width / 2, m_height}
                                        : Rect{m_centre1, m_centre2 + m_height / 4, m_width, m_height / 2};
    if (overlaps(triangle, lowerHalf)) {
        if (!m_lower)
            m_lower = std::make_unique<FaceIndexTree>(lowerHalf.centre1, lowerHalf.centre2, lowerHalf.width,
                                                      lowerHalf.height, m_depth + 1, m_maxDepth);
        m_lower->insert(face, a1, a2, b1, b2, c1, c2);
    }
    if (overlaps(triangle, upperHalf)) {
        if (!m_upper)
            m_upper = std::make_unique<FaceIndexTree>(upperHalf.centre1, upperHalf.centre2, upperHalf.width,
                                                      upperHalf.height, m_depth + 1, m_maxDepth);
        m_upper->insert(face, a1, a2, b1, b2, c1, c2);
    }
}

std::set<long> FaceIndexTree::query(double p1, double p2) const
{
    const std::set<long>* faces = queryFaces(p1, p2);
    return faces ? *faces : std::set<long>();
}

const std::set<long>* FaceIndexTree::queryFaces(double p1, double p2) const
{
    if (m_depth == 0 && (p1 < m_min1 || p1 > m_max1 || p2 < m_min2 || p2 > m_max2))
        return nullptr;
    const FaceIndexTree* node = this;
    while (node->m_lower || node->m_upper) {
        const bool upperSide = node->m_splitFirst ? p1 >= node->m_centre1 : p2 >= node->m_centre2;
        node = upperSide ? node->m_upper.get() : node->m_lower.get();
        if (!node)
            return nullptr;
    }
    return &node->m_faces;
}
