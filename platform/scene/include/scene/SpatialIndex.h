// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Bounds.h"

#include <cstdint>
#include <span>
#include <vector>

namespace scene {

// A bounding-volume hierarchy over the items of one segment, built in one
// pass (median split on the longest axis) and queried by a node test, so that
// selection visits only the items whose boxes can be under the pick.
class SpatialIndex {
public:
    // bounds[i] belongs to the item in slot ids[i]; empty bounds are skipped.
    void build(std::span<const Bounds> bounds, std::span<const std::uint32_t> ids);
    void clear();
    bool empty() const { return m_nodes.empty(); }
    std::size_t memoryBytes() const
    {
        return m_nodes.capacity() * sizeof(Node) + m_ids.capacity() * sizeof(std::uint32_t);
    }

    // nodeTest(bounds) says whether a node can hold a hit; itemVisit(id) is
    // called for each item of every leaf that passes.
    template <typename NodeTest, typename ItemVisit>
    void query(NodeTest&& nodeTest, ItemVisit&& itemVisit) const
    {
        if (m_nodes.empty())
            return;
        std::uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = m_nodes[stack[--top]];
            if (!nodeTest(n.bounds))
                continue;
            if (n.count > 0) {
                for (std::uint32_t i = 0; i < n.count; ++i)
                    itemVisit(m_ids[n.first + i]);
            } else if (top + 2 <= 64) {
                stack[top++] = n.first;
                stack[top++] = n.first + 1;
            }
        }
    }

    static constexpr std::uint32_t kLeafSize = 8;

private:
    struct Node {
        Bounds bounds;
        std::uint32_t first = 0; // leaf: first id; inner: left child (right = first + 1)
        std::uint32_t count = 0; // 0 for an inner node
    };
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_ids;
};

} // namespace scene
