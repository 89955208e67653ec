// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace scene {

// Open-addressing map from an item's local user number to its slot in the
// segment: eight bytes an entry, so that a block model can number every
// block without a node allocation per block.
class UserNumberIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    void insert(std::int32_t number, std::uint32_t slot); // replaces
    std::uint32_t find(std::int32_t number) const;
    void erase(std::int32_t number);
    void clear();
    std::size_t size() const { return m_size; }
    std::size_t memoryBytes() const { return m_table.capacity() * sizeof(Entry); }

private:
    struct Entry {
        std::int32_t number;
        std::uint32_t slot; // kNone: empty, kTomb: erased
    };
    static constexpr std::uint32_t kTomb = 0xFFFFFFFEu;
    void grow();
    std::size_t bucket(std::int32_t number) const;

    std::vector<Entry> m_table;
    std::size_t m_size = 0;
    std::size_t m_used = 0; // live and erased entries
};

} // namespace scene
