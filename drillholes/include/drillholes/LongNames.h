// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The long hole names one table read: those a cut to the 31 bytes of a
// record could leave (28 bytes or more, 31 less the continuing bytes of a
// UTF-8 character), and those a fixed-width column cut, whatever their
// length, read whole as they ran on past it. Each is kept once, however many rows carry it, in one
// block of text with flat indexes beside it, so that a load of long names
// keeps and looks up what a load of short names does, whatever the order of
// its rows. The names stored alike form a chain whose first is the name of
// every record stored so, but those noted apart: a second hole cut to a
// first one's name, which is rare.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bindora {

class LongNames {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr std::size_t kShortestCut = 28;

    // The number of the name read whole (unpadded, upper case); kNone when
    // it is new.
    uint32_t find(std::string_view whole);
    // A new name, stored as its first stored bytes: its number. atColumn:
    // the file's column cut it (the stored bytes are what the column held,
    // or their first 31 bytes).
    uint32_t add(std::string_view whole, std::size_t stored, bool atColumn = false);
    bool cut(uint32_t name) const { return m_names[name].cut; }
    bool cutAtColumn(uint32_t name) const { return m_names[name].atColumn; }
    // Whether the name read whole was cut by its file's column.
    bool wholeCutAtColumn(std::string_view whole) const;
    std::string_view whole(uint32_t name) const;
    std::string_view stored(uint32_t name) const;
    bool anyCut() const { return m_anyCut; }

    // The record at index, of the read, carries the name; only the records
    // whose name is not the first of its chain are kept, in index order.
    void noteRecord(long index, uint32_t name);
    // The whole name the record at index was read with when it was cut;
    // empty when the stored name is the whole name.
    std::string_view wholeOf(long index, std::string_view stored) const;
    // The records from index on are gone: none left at 0, which lets every
    // name go.
    void dropFrom(long index);

    // A row of the current read carries the cut name: true for its first,
    // whose line the caller gives.
    bool countRow(uint32_t name);
    void setFirstLine(uint32_t name, long line) { m_counts[name].firstLine = line; }
    // The cut names of the current read, in the order first met, with their
    // rows and the line of the first; the next read counts anew.
    struct Told {
        std::string_view whole, stored;
        long rows, firstLine;
        bool atColumn;
    };
    std::vector<Told> takeRead();

    // Each name: its stored name and, when it was cut, its whole name (else
    // empty).
    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (uint32_t name = 0; name < m_names.size(); ++name)
            visit(stored(name), cut(name) ? whole(name) : std::string_view());
    }

private:
    // Small, to be looked up on every row: the rest apart.
    struct Name {
        uint32_t at, length, storedLength; // in m_text
        uint32_t next;                     // the next name stored alike; kNone at the end
        bool cut, first;                   // first: of its chain
        bool atColumn;
    };
    struct Count {
        long rows = 0; // of the current read
        long firstLine = 0;
    };
    // Open addressing, linear probing, at most half full: a name's number
    // by the hash of its whole name, and the first of a chain by the hash
    // of its stored name. A slot keeps half the hash bits, to try a name
    // only when they match.
    struct Slot {
        uint32_t tag = 0;
        uint32_t name = kNone;
    };
    struct Index {
        std::vector<Slot> cells;
        std::size_t count = 0;
    };
    static std::size_t hashOf(std::string_view text);
    uint32_t lookUp(const Index& index, std::size_t hash, std::string_view text, bool byStored) const;
    static void place(std::vector<Slot>& cells, std::size_t hash, uint32_t name);
    void insert(Index& index, std::size_t hash, uint32_t name, bool byStored);
    std::string_view key(uint32_t name, bool byStored) const { return byStored ? stored(name) : whole(name); }

    std::vector<Name> m_names;
    std::vector<Count> m_counts;
    std::string m_text;
    Index m_byWhole, m_byStored;
    std::vector<std::pair<long, uint32_t>> m_others; // records not of their chain's first name
    std::vector<uint32_t> m_read;                    // the cut names of the current read
    uint32_t m_last = kNone;                         // tried first: a hole's rows mostly follow one another
    bool m_anyCut = false;
};

} // namespace bindora
