// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/UserNumberIndex.h"

namespace scene {

// Maps numbers to slots in an open-addressed hash table with linear probing. Lookups walk from the
// hashed bucket to the first kNone entry, so erase leaves a kTomb behind to keep later entries
// reachable. The mask stands in for a modulo and needs a power-of-two table size, which grow
// keeps. kNone and kTomb are reserved and must not be inserted as slots.
std::size_t UserNumberIndex::bucket(std::int32_t number) const
{
    std::uint32_t h = static_cast<std::uint32_t>(number) * 2654435761u;
    h ^= h >> 16;
    return h & (m_table.size() - 1);
}

void UserNumberIndex::grow()
{
    std::vector<Entry> old = std::move(m_table);
    std::size_t capacity = 16;
    // Sized by live entries alone, so tombs are dropped: 12 live entries need 26 places and get
    // 32, while 5 live among 12 used stay at 16.
    while (capacity < (m_size + 1) * 2)
        capacity *= 2;
    m_table.assign(capacity, Entry{0, kNone});
    m_used = 0;
    m_size = 0;
    for (const Entry& e : old)
        if (e.slot != kNone && e.slot != kTomb)
            insert(e.number, e.slot);
}

void UserNumberIndex::insert(std::int32_t number, std::uint32_t slot)
{
    // m_used counts tombs too, which keeps a quarter of the table kNone so that every probe ends.
    if ((m_used + 1) * 4 > m_table.size() * 3)
        grow();
    std::size_t i = bucket(number);
    std::size_t tomb = m_table.size();
    while (m_table[i].slot != kNone) {
        if (m_table[i].slot == kTomb) {
            // Remember the first tomb but probe on, as the number may still sit further along.
            if (tomb == m_table.size())
                tomb = i;
        } else if (m_table[i].number == number) {
            m_table[i].slot = slot;
            return;
        }
        i = (i + 1) & (m_table.size() - 1);
    }
    if (tomb != m_table.size())
        i = tomb;
    else
        ++m_used;
    m_table[i] = Entry{number, slot};
    ++m_size;
}

std::uint32_t UserNumberIndex::find(std::int32_t number) const
{
    if (m_table.empty())
        return kNone;
    std::size_t i = bucket(number);
    while (m_table[i].slot != kNone) {
        if (m_table[i].slot != kTomb && m_table[i].number == number)
            return m_table[i].slot;
        i = (i + 1) & (m_table.size() - 1);
    }
    return kNone;
}

void UserNumberIndex::erase(std::int32_t number)
{
    if (m_table.empty())
        return;
    std::size_t i = bucket(number);
    while (m_table[i].slot != kNone) {
        if (m_table[i].slot != kTomb && m_table[i].number == number) {
            m_table[i].slot = kTomb;
            --m_size;
            return;
        }
        i = (i + 1) & (m_table.size() - 1);
    }
}

void UserNumberIndex::clear()
{
    m_table.clear();
    m_table.shrink_to_fit();
    m_size = 0;
    m_used = 0;
}

} // namespace scene
