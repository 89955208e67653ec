// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Bounds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace scene {

// A bounding-volume hierarchy over the items of one segment, queried by a
// node test, so that selection visits only the items whose boxes can be
// under the pick. It is built as it is searched: a node is split (at the
// middle of its longest side) only when a query first reaches it, so the
// first pick after a segment changes pays for the nodes along its line of
// sight, not for the whole tree. Items appended to an index that no query
// has split yet join its one node at once.
class SpatialIndex {
public:
    // Starts the index over the items ids: one node holding them all.
    // boundsOf(id) gives an item's box; empty boxes are left out.
    template <typename BoundsOf>
    void reset(const std::vector<std::uint32_t>& ids, BoundsOf&& boundsOf)
    {
        clear();
        m_ids.reserve(ids.size());
        Bounds all;
        for (const std::uint32_t id : ids) {
            const Bounds b = boundsOf(id);
            if (b.empty())
                continue;
            all.extend(b);
            m_ids.push_back(id);
        }
        if (!m_ids.empty())
            m_nodes.push_back(Node{all, 0, static_cast<std::uint32_t>(m_ids.size())});
    }
    // Whether add() may still be called: nothing has been split.
    bool growing() const { return m_nodes.size() <= 1; }
    void add(std::uint32_t id, const Bounds& b)
    {
        if (b.empty())
            return;
        if (m_nodes.empty())
            m_nodes.push_back(Node{Bounds{}, 0, 0});
        m_nodes[0].bounds.extend(b);
        ++m_nodes[0].count;
        m_ids.push_back(id);
    }
    void clear();
    bool empty() const { return m_nodes.empty(); }
    std::size_t nodeCount() const { return m_nodes.size(); }
    std::size_t memoryBytes() const
    {
        return m_nodes.capacity() * sizeof(Node) + m_ids.capacity() * sizeof(std::uint32_t);
    }

    // nodeTest(bounds) says whether a node can hold a hit; itemVisit(id) is
    // called for each item of every leaf that passes. Nodes the query
    // reaches are split first, with boundsOf as in reset().
    template <typename NodeTest, typename ItemVisit, typename BoundsOf>
    void query(NodeTest&& nodeTest, ItemVisit&& itemVisit, BoundsOf&& boundsOf)
    {
        if (m_nodes.empty())
            return;
        struct Step {
            std::uint32_t node, depth;
        };
        Step stack[kMaxDepth + 2];
        int top = 0;
        stack[top++] = {0, 0};
        while (top > 0) {
            const Step step = stack[--top];
            if (!nodeTest(m_nodes[step.node].bounds))
                continue;
            if (pending(m_nodes[step.node]) && step.depth + kSplitLevels < kMaxDepth)
                split(step.node, boundsOf);
            const Node& n = m_nodes[step.node];
            if (n.count == 0) {
                stack[top++] = {n.first, step.depth + 1};
                stack[top++] = {n.first + 1, step.depth + 1};
            } else {
                for (std::uint32_t i = 0; i < n.count; ++i)
                    itemVisit(m_ids[n.first + i]);
            }
        }
    }

    static constexpr std::uint32_t kLeafSize = 8;
    // The query stack holds one entry a level and the sibling of each; a
    // split adds up to six levels.
    static constexpr std::uint32_t kMaxDepth = 48;
    static constexpr std::uint32_t kSplitLevels = 6;

private:
    struct Node {
        Bounds bounds;
        std::uint32_t first = 0; // items: first id; inner: left child (right = first + 1)
        std::uint32_t count = 0; // 0 for an inner node
    };
    static bool pending(const Node& n) { return n.count > kLeafSize; }

    template <typename BoundsOf>
    void split(std::uint32_t node, BoundsOf&& boundsOf)
    {
        const Node n = m_nodes[node];
        // One pass sorts the items into up to 4 x 4 x 4 cells by their
        // centres, fewer across the node's short sides; the cells become a
        // small binary tree under the node, each cell a node of its own
        // that is split in turn when a query reaches it.
        float extent[3], longest = 0.0f;
        for (int a = 0; a < 3; ++a) {
            extent[a] = n.bounds.max[a] - n.bounds.min[a];
            longest = std::max(longest, extent[a]);
        }
        int k[3];
        float scale[3];
        for (int a = 0; a < 3; ++a) {
            k[a] = !(extent[a] > 0.0f) ? 1 : extent[a] >= 0.5f * longest ? 4 : extent[a] >= 0.25f * longest ? 2 : 1;
            scale[a] = k[a] > 1 ? static_cast<float>(k[a]) / (2.0f * extent[a]) : 0.0f;
        }
        std::uint32_t* ids = m_ids.data() + n.first;
        m_cells.resize(n.count);
        std::array<std::uint32_t, kCells + 1> start{};
        std::array<Bounds, kCells> cellBounds;
        for (std::uint32_t i = 0; i < n.count; ++i) {
            const Bounds b = boundsOf(ids[i]);
            int cell = 0;
            for (int a = 2; a >= 0; --a) {
                const float t = (b.min[a] + b.max[a] - 2.0f * n.bounds.min[a]) * scale[a];
                cell = cell * 4 + std::clamp(static_cast<int>(t), 0, k[a] - 1);
            }
            m_cells[i] = static_cast<std::uint8_t>(cell);
            ++start[static_cast<std::size_t>(cell) + 1];
            cellBounds[static_cast<std::size_t>(cell)].extend(b);
        }
        std::array<std::uint32_t, kCells> used{};
        std::size_t usedCount = 0;
        for (std::size_t c = 0; c < kCells; ++c) {
            if (start[c + 1] > 0)
                used[usedCount++] = static_cast<std::uint32_t>(c);
            start[c + 1] += start[c];
        }
        if (usedCount < 2) {
            splitInHalves(node, boundsOf);
            return;
        }
        m_sorted.resize(n.count);
        std::array<std::uint32_t, kCells> next{};
        std::copy(start.begin(), start.end() - 1, next.begin());
        for (std::uint32_t i = 0; i < n.count; ++i)
            m_sorted[next[m_cells[i]]++] = ids[i];
        std::copy(m_sorted.begin(), m_sorted.end(), ids);
        if (m_sorted.capacity() > 65536) { // the first splits are large; the rest are not
            m_sorted = {};
            m_cells = {};
        }

        // The cells in order, halved into a binary tree under the node.
        struct Range {
            std::uint32_t node, begin, end; // into used
        };
        Range todo[16];
        int top = 0;
        todo[top++] = {node, 0, static_cast<std::uint32_t>(usedCount)};
        while (top > 0) {
            const Range r = todo[--top];
            if (r.end - r.begin == 1) {
                const std::uint32_t c = used[r.begin];
                m_nodes[r.node] = Node{cellBounds[c], n.first + start[c], start[c + 1] - start[c]};
                continue;
            }
            const std::uint32_t mid = (r.begin + r.end) / 2;
            Bounds all;
            for (std::uint32_t u = r.begin; u < r.end; ++u)
                all.extend(cellBounds[used[u]]);
            const auto child = static_cast<std::uint32_t>(m_nodes.size());
            m_nodes.push_back(Node{});
            m_nodes.push_back(Node{});
            m_nodes[r.node] = Node{all, child, 0};
            todo[top++] = {child, r.begin, mid};
            todo[top++] = {child + 1, mid, r.end};
        }
    }

    // Items whose centres share one place: two halves by count, which ends
    // at the leaf size or the depth limit.
    template <typename BoundsOf>
    void splitInHalves(std::uint32_t node, BoundsOf&& boundsOf)
    {
        const Node n = m_nodes[node];
        const std::uint32_t half = n.count / 2;
        Bounds left, right;
        for (std::uint32_t i = 0; i < n.count; ++i)
            (i < half ? left : right).extend(boundsOf(m_ids[n.first + i]));
        const auto child = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.push_back(Node{left, n.first, half});
        m_nodes.push_back(Node{right, n.first + half, n.count - half});
        m_nodes[node].first = child;
        m_nodes[node].count = 0;
    }

    static constexpr std::size_t kCells = 64;
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_ids;
    std::vector<std::uint8_t> m_cells;    // scratch of a split
    std::vector<std::uint32_t> m_sorted;  // scratch of a split
};

} // namespace scene
