// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Keys mapped to non-negative indices in one flat table (open addressing,
// linear probing, power-of-two size): a mesh of a million edges makes no
// allocation per key. Keys are only added, never removed.
template <typename Key, typename Hash>
class FlatKeyIndex {
public:
    // Room for this many keys without growing.
    void reserve(std::size_t keys)
    {
        if (needed(keys) > m_slots.size())
            rehash(needed(keys));
    }
    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }
    // The key's index, or -1.
    long find(const Key& key) const
    {
        if (m_slots.empty())
            return -1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = Hash{}(key) & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.value < 0)
                return -1;
            if (slot.key == key)
                return slot.value;
        }
    }
    // Adds a key not yet present.
    void insert(const Key& key, long value)
    {
        reserve(m_count + 1);
        place(key, value);
        ++m_count;
    }

private:
    struct Slot {
        Key key{};
        long value = -1; // -1: empty
    };

    // The table size that keeps the keys under seven tenths of it.
    static std::size_t needed(std::size_t keys)
    {
        std::size_t size = 16;
        while (keys * 10 > size * 7)
            size *= 2;
        return size;
    }
    void place(const Key& key, long value)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = Hash{}(key) & mask;
        while (m_slots[at].value >= 0)
            at = (at + 1) & mask;
        m_slots[at] = Slot{key, value};
    }
    void rehash(std::size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.value >= 0)
                place(slot.key, slot.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
