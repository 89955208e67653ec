// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CTableGrid.h"

// A Fenwick tree over the sizes: prefix sums and the index at an offset in
// logarithmic time.

void SizeSums::rebuild()
{
    const std::size_t n = m_sizes.size();
    m_tree.assign(n + 1, 0);
    m_total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        m_total += m_sizes[i];
        // Added, not assigned: smaller nodes have already pushed their sums into this one.
        m_tree[i + 1] += m_sizes[i];
        // k & (~k + 1) is the lowest set bit of k, the number of sizes node k sums. Node 6 covers
        // 2 sizes and passes its sum to node 8. Each node is complete when reached, so one pass
        // builds the tree.
        const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i + 1];
    }
}

void SizeSums::set(std::int32_t i, std::uint32_t size)
{
    if (i < 0 || i >= count())
        return;
    // Signed, as a size may shrink, and taken before the old size is overwritten.
    const std::int64_t delta = static_cast<std::int64_t>(size) - m_sizes[static_cast<std::size_t>(i)];
    m_sizes[static_cast<std::size_t>(i)] = size;
    m_total += delta;
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k < m_tree.size(); k += k & (~k + 1))
        m_tree[k] += delta;
}

void SizeSums::resize(std::int32_t n, std::uint32_t size)
{
    // Sizes already there are kept; size fills only the added places.
    m_sizes.resize(static_cast<std::size_t>(n < 0 ? 0 : n), size);
    rebuild();
}

void SizeSums::assign(std::vector<std::uint32_t> sizes)
{
    m_sizes = std::move(sizes);
    rebuild();
}

void SizeSums::insert(std::int32_t i, std::uint32_t size)
{
    // Later sizes change their index, so every node may be stale and the tree is made anew. i may
    // equal count(), which appends.
    m_sizes.insert(m_sizes.begin() + i, size);
    rebuild();
}

void SizeSums::erase(std::int32_t i)
{
    m_sizes.erase(m_sizes.begin() + i);
    rebuild();
}

void SizeSums::clear()
{
    m_sizes.clear();
    rebuild();
}

std::int64_t SizeSums::before(std::int32_t i) const
{
    std::int64_t sum = 0;
    std::size_t k = static_cast<std::size_t>(i < 0 ? 0 : (i > count() ? count() : i));
    // before(6) adds node 6 (indices 4 and 5) and node 4 (indices 0 to 3).
    for (; k > 0; k -= k & (~k + 1))
        sum += m_tree[k];
    return sum;
}

std::int32_t SizeSums::indexAt(std::int32_t from, std::int64_t offset) const
{
    if (offset < 0)
        return from;
    // The smallest index whose running sum from the start exceeds target.
    std::int64_t target = before(from) + offset;
    const std::size_t n = m_sizes.size();
    std::size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    std::size_t position = 0;
    for (; step > 0; step /= 2) {
        // With sizes 10, 0, 20, 5, from 1 and offset 0, target is 10: node 4 (35) is too big, node
        // 2 (10) is taken, node 3 (20) is not, giving index 2. The <= is what passes over the zero
        // size at index 1.
        if (position + step <= n && m_tree[position + step] <= target) {
            position += step;
            target -= m_tree[position];
        }
    }
    const std::int32_t index = static_cast<std::int32_t>(position);
    // Matters when from lies past the end, where the search stops at count().
    return index < from ? from : index;
}
