// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/FaceIndexTree.h"

#include "domain/geometry/Geometry.h"

#include <algorithm>

namespace {

// Narrows down which triangles of a plane may cover a point, using a binary tree of rectangles
// that are halved across their longer side. insert() lists a face in a node and passes it on to
// each half its triangle overlaps, creating halves as needed. queryFaces() follows a single path
// down by comparing the point with the centres and returns the list of the last node. That list
// holds candidates, so a caller who needs exact hits must still test the triangles.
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
    // A rectangle wholly inside the triangle holds no vertex and crosses no edge; only its corners
    // tell.
    for (const auto& corner : corners)
        if (Geometry::triangle_contains_point_2d_2(triangle, corner))
            return true;
    // What is left is a triangle passing through with its vertices outside and no corner covered,
    // such as a long sliver.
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

std::size_t FaceIndexTree::FaceList::count(long face) const
{
    // Relies on the ascending order that add() keeps; face numbers must fit 32 bits.
    return std::binary_search(m_faces.begin(), m_faces.end(), static_cast<std::int32_t>(face)) ? 1 : 0;
}

void FaceIndexTree::FaceList::add(long face)
{
    // Faces come in ascending order as a rule: the end is the place to look.
    const auto f = static_cast<std::int32_t>(face);
    if (m_faces.empty() || m_faces.back() < f) {
        m_faces.push_back(f);
        return;
    }
    // With 2, 5, 9 listed, 7 goes in before 9 and a second 5 changes nothing.
    const auto at = std::lower_bound(m_faces.begin(), m_faces.end(), f);
    if (at == m_faces.end() || *at != f)
        m_faces.insert(at, f);
}

FaceIndexTree::FaceIndexTree(double centre1, double centre2, double width, double height, long depth, long maxDepth)
    : m_centre1(centre1)
    , m_centre2(centre2)
    , m_width(width)
    , m_height(height)
    , m_depth(static_cast<std::int32_t>(depth))
    , m_maxDepth(static_cast<std::int32_t>(maxDepth))
    , m_splitFirst(width >= height)
{
}

FaceIndexTree::~FaceIndexTree() = default;

// The root owns all nodes below it in one container, and m_root is null in the root itself. Nodes
// point to each other directly, so the container must not move its elements as it grows, and the
// root must stay where it is.
FaceIndexTree::Nodes& FaceIndexTree::nodes()
{
    FaceIndexTree& root = m_root ? *m_root : *this;
    if (!root.m_nodes)
        root.m_nodes = std::make_unique<Nodes>();
    return *root.m_nodes;
}

FaceIndexTree* FaceIndexTree::makeChild(double centre1, double centre2, double width, double height)
{
    FaceIndexTree& child = nodes().emplace_back(centre1, centre2, width, height, m_depth + 1, m_maxDepth);
    child.m_root = m_root ? m_root : this;
    return &child;
}

// Covers the whole tree only when called on the root; another node has no m_nodes and counts just
// itself.
FaceIndexTree::Footprint FaceIndexTree::footprint() const
{
    Footprint size;
    const auto add = [&size](const FaceIndexTree& node) {
        ++size.nodes;
        size.listed += node.m_faces.size();
        size.bytes += sizeof(FaceIndexTree) + node.m_faces.m_faces.capacity() * sizeof(std::int32_t);
    };
    add(*this);
    if (m_nodes)
        for (const FaceIndexTree& node : *m_nodes)
            add(node);
    return size;
}

void FaceIndexTree::insert(long face, double a1, double a2, double b1, double b2, double c1, double c2)
{
    // Listed before any test, so a node's list includes every face found below it.
    m_faces.add(face);
    if (m_depth >= m_maxDepth)
        return;
    const double triangle[6] = {a1, a2, b1, b2, c1, c2};
    // A triangle seen edge-on stays here: it cannot hold a point of a child.
    if (Geometry::triangle_is_degenerate_nd(2, triangle))
        return;

    // The halves' centres lie a quarter of the side away: centre 0 and width 8 give centres -2 and
    // 2 with width 4. A triangle across the middle enters both.
    const Rect lowerHalf = m_splitFirst ? Rect{m_centre1 - m_width / 4, m_centre2, m_width / 2, m_height}
                                        : Rect{m_centre1, m_centre2 - m_height / 4, m_width, m_height / 2};
    const Rect upperHalf = m_splitFirst ? Rect{m_centre1 + m_width / 4, m_centre2, m_width / 2, m_height}
                                        : Rect{m_centre1, m_centre2 + m_height / 4, m_width, m_height / 2};
    if (overlaps(triangle, lowerHalf)) {
        if (!m_lower)
            m_lower = makeChild(lowerHalf.centre1, lowerHalf.centre2, lowerHalf.width, lowerHalf.height);
        m_lower->insert(face, a1, a2, b1, b2, c1, c2);
    }
    if (overlaps(triangle, upperHalf)) {
        if (!m_upper)
            m_upper = makeChild(upperHalf.centre1, upperHalf.centre2, upperHalf.width, upperHalf.height);
        m_upper->insert(face, a1, a2, b1, b2, c1, c2);
    }
}

std::set<long> FaceIndexTree::query(double p1, double p2) const
{
    const FaceList* faces = queryFaces(p1, p2);
    return faces ? std::set<long>(faces->begin(), faces->end()) : std::set<long>();
}

// Null means no face can cover the point; a root without children returns its own list, which may
// be empty. The list belongs to the tree.
const FaceIndexTree::FaceList* FaceIndexTree::queryFaces(double p1, double p2) const
{
    // Only the root checks the bounds, edges included; further down the comparisons with the
    // centres keep the point inside.
    if (m_depth == 0 && (p1 < m_centre1 - m_width / 2 || p1 > m_centre1 + m_width / 2 ||
                         p2 < m_centre2 - m_height / 2 || p2 > m_centre2 + m_height / 2))
        return nullptr;
    const FaceIndexTree* node = this;
    while (node->m_lower || node->m_upper) {
        const bool upperSide = node->m_splitFirst ? p1 >= node->m_centre1 : p2 >= node->m_centre2;
        node = upperSide ? node->m_upper : node->m_lower;
        // A half is created only when a triangle overlaps it, so a missing one has no candidates.
        if (!node)
            return nullptr;
    }
    return &node->m_faces;
}
