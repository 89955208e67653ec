// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LongNames.h"

#include <algorithm>
#include <functional>

namespace bindora {

// Keeps whole names beside the shorter text stored for them, so that a record can be given its
// whole name again. add() appends each name to one text and indexes it by its whole; only the
// first name with a given stored text is indexed by that text, and later ones hang on its chain.
// noteRecord() notes the records whose name is not the first, and wholeOf() looks there before it
// falls back on the stored text. countRow() and takeRead() tally the rows read for each name.
std::size_t LongNames::hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

// The view points into m_text, so it holds only until add() appends to that text or dropFrom(0)
// resets it.
std::string_view LongNames::whole(uint32_t name) const
{
    const Name& n = m_names[name];
    return std::string_view(m_text).substr(n.at, n.length);
}

std::string_view LongNames::stored(uint32_t name) const
{
    const Name& n = m_names[name];
    return std::string_view(m_text).substr(n.at, n.storedLength);
}

namespace {
// The slot a hash begins at, and the hash bits a slot keeps: its low bits
// choose the slot, its high bits are kept.
std::size_t slotOf(std::size_t hash, std::size_t mask) { return hash & mask; }
uint32_t tagOf(std::size_t hash) { return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32); }
} // namespace

// Probes one slot after another until the name or an empty slot turns up. The search ends because
// insert() keeps at least half of the slots empty. The tag spares most text comparisons, but only
// equal text decides.
uint32_t LongNames::lookUp(const Index& index, std::size_t hash, std::string_view text, bool byStored) const
{
    if (index.cells.empty())
        return kNone;
    const std::size_t mask = index.cells.size() - 1;
    const uint32_t tag = tagOf(hash);
    for (std::size_t at = slotOf(hash, mask);; at = (at + 1) & mask) {
        const Slot& slot = index.cells[at];
        if (slot.name == kNone)
            return kNone;
        if (slot.tag == tag && key(slot.name, byStored) == text)
            return slot.name;
    }
}

void LongNames::place(std::vector<Slot>& cells, std::size_t hash, uint32_t name)
{
    // The mask works only for a power of two, which holds because insert() starts at 64 slots and
    // doubles them.
    const std::size_t mask = cells.size() - 1;
    std::size_t at = slotOf(hash, mask);
    while (cells[at].name != kNone)
        at = (at + 1) & mask;
    cells[at] = {tagOf(hash), name};
}

void LongNames::insert(Index& index, std::size_t hash, uint32_t name, bool byStored)
{
    // Grows before the table is more than half full: with 64 slots the 33rd name gives 2 * 33 =
    // 66, and the table becomes 128.
    if (2 * (index.count + 1) > index.cells.size()) {
        // The slots keep part of the hash: each name is hashed again.
        std::vector<Slot> grown(std::max<std::size_t>(64, 2 * index.cells.size()));
        for (const Slot& slot : index.cells)
            if (slot.name != kNone)
                place(grown, hashOf(key(slot.name, byStored)), slot.name);
        index.cells.swap(grown);
    }
    place(index.cells, hash, name);
    ++index.count;
}

uint32_t LongNames::find(std::string_view whole)
{
    // Rows of one hole often follow each other, so the last name is tried before anything is
    // hashed.
    if (m_last != kNone && this->whole(m_last) == whole)
        return m_last;
    const uint32_t found = lookUp(m_byWhole, hashOf(whole), whole, false);
    if (found != kNone)
        m_last = found;
    return found;
}

uint32_t LongNames::add(std::string_view whole, std::size_t storedLength, bool atColumn)
{
    const std::size_t hash = hashOf(whole);
    const std::string_view storedText = whole.substr(0, storedLength);
    const std::size_t storedHash = hashOf(storedText);
    uint32_t last = lookUp(m_byStored, storedHash, storedText, true);
    const bool first = last == kNone;
    // Walks to the end of the chain. If "ABCDEF" and "ABCDXY" are both stored as "ABCD", the
    // second is linked behind the first and is not itself indexed by "ABCD".
    while (last != kNone && m_names[last].next != kNone)
        last = m_names[last].next;
    const auto name = static_cast<uint32_t>(m_names.size());
    const bool cut = storedLength < whole.size();
    m_names.push_back({static_cast<uint32_t>(m_text.size()), static_cast<uint32_t>(whole.size()),
                       static_cast<uint32_t>(storedLength), kNone, cut, first, cut && atColumn});
    m_counts.emplace_back();
    m_text.append(whole);
    m_anyCut = m_anyCut || cut;
    insert(m_byWhole, hash, name, false);
    if (first)
        insert(m_byStored, storedHash, name, true);
    else
        m_names[last].next = name;
    return m_last = name;
}

bool LongNames::wholeCutAtColumn(std::string_view whole) const
{
    const uint32_t name = lookUp(m_byWhole, hashOf(whole), whole, false);
    return name != kNone && m_names[name].atColumn;
}

// Needs ascending record indexes, since wholeOf() searches m_others by halves and dropFrom() pops
// from its end.
void LongNames::noteRecord(long index, uint32_t name)
{
    if (!m_names[name].first)
        m_others.emplace_back(index, name);
}

std::string_view LongNames::wholeOf(long index, std::string_view storedText) const
{
    if (!m_anyCut)
        return {};
    const auto other = std::lower_bound(m_others.begin(), m_others.end(), index,
                                        [](const std::pair<long, uint32_t>& o, long i) { return o.first < i; });
    uint32_t name = kNone;
    if (other != m_others.end() && other->first == index)
        name = other->second;
    else
        name = lookUp(m_byStored, hashOf(storedText), storedText, true);
    // A name stored in full gives an empty view, as does an unknown one: the stored text already
    // says it all.
    return name != kNone && cut(name) ? whole(name) : std::string_view();
}

void LongNames::dropFrom(long index)
{
    // A chain keeps its first name: the records still there were read
    // against it.
    while (!m_others.empty() && m_others.back().first >= index)
        m_others.pop_back();
    if (index == 0) {
        *this = LongNames();
        return;
    }
    // Names and chains stay; only the tallies of the read and the remembered last name are reset.
    for (Count& count : m_counts)
        count.rows = 0;
    m_read.clear();
    m_last = kNone;
}

// True only for the first row of a name since the tallies were last reset, which is also when the
// name joins m_read.
bool LongNames::countRow(uint32_t name)
{
    if (m_counts[name].rows++ != 0)
        return false;
    m_read.push_back(name);
    return true;
}

std::vector<LongNames::Told> LongNames::takeRead()
{
    std::vector<Told> told;
    told.reserve(m_read.size());
    for (const uint32_t name : m_read) {
        told.push_back({whole(name), stored(name), m_counts[name].rows, m_counts[name].firstLine,
                        m_names[name].atColumn});
        // Zeroed so that the next countRow() of this name counts as its first again.
        m_counts[name].rows = 0;
    }
    m_read.clear();
    return told;
}

} // namespace bindora
