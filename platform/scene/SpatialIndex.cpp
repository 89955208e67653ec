// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/SpatialIndex.h"

#include <algorithm>

namespace scene {

void SpatialIndex::clear()
{
    m_nodes = {};
    m_ids = {};
}

void SpatialIndex::build(std::span<const Bounds> bounds, std::span<const std::uint32_t> ids)
{
    clear();
    // Work on positions into the input; the centres decide the split.
    std::vector<std::uint32_t> order;
    order.reserve(bounds.size());
    for (std::uint32_t i = 0; i < bounds.size(); ++i)
        if (!bounds[i].empty())
            order.push_back(i);
    if (order.empty())
        return;
    auto centre = [&](std::uint32_t i, int axis) { return bounds[i].min[axis] + bounds[i].max[axis]; };

    m_nodes.reserve(2 * (order.size() / (kLeafSize / 2) + 1));
    struct Task {
        std::uint32_t node, begin, end, depth;
    };
    std::vector<Task> tasks;
    m_nodes.push_back(Node{});
    tasks.push_back({0, 0, static_cast<std::uint32_t>(order.size()), 0});
    while (!tasks.empty()) {
        const Task t = tasks.back();
        tasks.pop_back();
        Bounds box;
        for (std::uint32_t i = t.begin; i < t.end; ++i)
            box.extend(bounds[order[i]]);
        m_nodes[t.node].bounds = box;
        const std::uint32_t n = t.end - t.begin;
        // The query stack holds 64 entries: depth stays well under that.
        if (n <= kLeafSize || t.depth >= 48) {
            m_nodes[t.node].first = t.begin;
            m_nodes[t.node].count = n;
            continue;
        }
        int axis = 0;
        float extent = -1.0f;
        for (int a = 0; a < 3; ++a)
            if (box.max[a] - box.min[a] > extent) {
                extent = box.max[a] - box.min[a];
                axis = a;
            }
        const std::uint32_t mid = t.begin + n / 2;
        std::nth_element(order.begin() + t.begin, order.begin() + mid, order.begin() + t.end,
                         [&](std::uint32_t a, std::uint32_t b) { return centre(a, axis) < centre(b, axis); });
        const std::uint32_t left = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.push_back(Node{});
        m_nodes.push_back(Node{});
        m_nodes[t.node].first = left;
        m_nodes[t.node].count = 0;
        tasks.push_back({left, t.begin, mid, t.depth + 1});
        tasks.push_back({left + 1, mid, t.end, t.depth + 1});
    }
    m_ids.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        m_ids[i] = ids[order[i]];
    m_nodes.shrink_to_fit();
}

} // namespace scene
