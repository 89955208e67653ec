// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the stored blocks' seam entries with their seams.
#include "model/BlockModel.h"

#include "project/ListChange.h"

#include <algorithm>
#include <vector>

namespace {

// The four values of a loaded variable in a seam entry: value, error,
// extra value, sample count.
constexpr std::int32_t kPartsPerVariable = 4;

} // namespace

bool BlockModel::MoveSeamEntries(const ListChange& seams)
{
    const std::int32_t entries = std::max(0, seamEntryCount);
    // Where each entry of the room takes its values from: an old entry, or
    // kGone for an entry that starts as a block never estimated. Entries
    // past both lists hold no seam and stay as they are.
    std::vector<std::int32_t> from(static_cast<std::size_t>(entries), ListChange::kGone);
    const std::int32_t listed = std::max(seams.OldCount(), seams.NewCount());
    for (std::int32_t j = listed; j < entries; ++j)
        from[static_cast<std::size_t>(j)] = j;
    for (std::int32_t k = 0; k < seams.OldCount() && k < entries; ++k) {
        const std::int32_t to = seams.Follow(k);
        if (to >= 0 && to < entries)
            from[static_cast<std::size_t>(to)] = k;
    }
    bool moves = false;
    for (std::int32_t j = 0; j < entries; ++j)
        moves = moves || from[static_cast<std::size_t>(j)] != j;
    GeoGridValues& store = *blockStore;
    if (!moves || store.isEmpty())
        return true;

    const CompositeModel& composites = theCompositeModel();
    const std::int32_t loaded = std::max(0, composites.loadedCount);
    const std::int32_t group = loaded * kPartsPerVariable;
    const std::int32_t length = kListHead + entries * group;
    // What a block never estimated holds in an entry: the variables'
    // defaults, not estimated (as GetBlock fills an absent block).
    std::vector<GeoValue> fresh;
    fresh.reserve(static_cast<std::size_t>(group));
    for (std::int32_t v = 0; v < loaded; ++v) {
        fresh.emplace_back(composites.defaultValues.at(static_cast<std::size_t>(v)));
        fresh.emplace_back(0.0);
        fresh.emplace_back(0.0);
        fresh.emplace_back(std::int32_t{-1});
    }
    // The source of value n of the moved list: an element of the old list,
    // or -1 - i for element i of a fresh entry.
    std::vector<std::int32_t> source(static_cast<std::size_t>(length));
    for (std::int32_t n = 0; n < kListHead; ++n)
        source[static_cast<std::size_t>(n)] = n;
    for (std::int32_t j = 0; j < entries; ++j) {
        const std::int32_t k = from[static_cast<std::size_t>(j)];
        for (std::int32_t i = 0; i < group; ++i)
            source[static_cast<std::size_t>(kListHead + j * group + i)] =
                k == ListChange::kGone ? -1 - i : kListHead + k * group + i;
    }
    // A list of another length is no block of this layout: it stays as it is.
    return RewriteStoredBlocks("Updating Block Seams", [&](std::int32_t v, std::int32_t n) -> const GeoValue* {
        if (n != length)
            return nullptr;
        const std::int32_t s = source[static_cast<std::size_t>(v)];
        return s >= 0 ? store.getValueAt(s) : &fresh[static_cast<std::size_t>(-1 - s)];
    });
}
