// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the stored blocks' seam entries with their seams.
#include "model/BlockModel.h"

#include "model/BlockProgress.h"

#include "project/ListChange.h"

#include <algorithm>
#include <memory>
#include <string>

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
    auto valueOf = [&](std::int32_t n) -> const GeoValue* {
        if (store.getValueCount() != length)
            return store.getValueAt(n);
        const std::int32_t s = source[static_cast<std::size_t>(n)];
        return s >= 0 ? store.getValueAt(s) : &fresh[static_cast<std::size_t>(-1 - s)];
    };

    const std::int64_t count = store.size();
    BlockProgress progress("Updating Block Seams", count);
    // The blocks are copied in record order into a new store, which replaces
    // the old one only when every block reached it: a failed write (a full
    // disk) leaves the blocks as they were.
    auto moved = std::make_unique<GeoGridValues>(store.grid());
    moved->reserve(static_cast<std::size_t>(count));
    bool whole = !moved->hasError();
    store.resetIterator();
    std::int32_t key = 0;
    std::int64_t i = 0;
    while (whole && store.getNext(&key)) {
        if (progress.Due(i)) {
            progress.SetText(std::to_string(count - i) + " Blocks Left To Update");
            progress.StepIt();
        }
        ++i;
        moved->clearValues();
        const std::int32_t n = store.getValueCount();
        for (std::int32_t v = 0; v < n && whole; ++v) {
            const GeoValue* value = valueOf(v);
            whole = value && moved->pushValue(*value);
        }
        whole = whole && moved->setNext(key);
    }
    whole = whole && i == count && moved->flush();
    if (whole) {
        blockStore.reset(moved.release());
        return true;
    }

    // No room for a second store: each record is rewritten in its place. A
    // moved list has the types and so the length of the old one, which
    // takes no room.
    moved.reset();
    bool rewritten = true;
    std::vector<GeoValue> list;
    store.resetIterator();
    while (store.getNextRW(&key)) {
        const std::int32_t n = store.getValueCount();
        if (n != length)
            continue;
        list.clear();
        for (std::int32_t v = 0; v < n; ++v) {
            const GeoValue* value = valueOf(v);
            list.push_back(value ? *value : GeoValue());
        }
        for (std::int32_t v = 0; v < n; ++v)
            store.setValue(v, list[static_cast<std::size_t>(v)]);
        rewritten = store.putCurrentBlockRW() && rewritten;
    }
    return store.flush() && rewritten;
}
