// SPDX-License-Identifier: GPL-3.0-or-later
// Rewriting every stored block's list, whole or not at all where there is
// room for it.
#include "model/BlockModel.h"

#include "model/BlockProgress.h"

#include <memory>
#include <string>
#include <utility>

bool BlockModel::RewriteStoredBlocks(const char* progressTitle, const StoredValueMap& value)
{
    GeoGridValues& store = *blockStore;
    const std::int64_t count = store.size();
    BlockProgress progress(progressTitle, count);
    // The new store's records are appended in large writes.
    auto fresh = std::make_unique<GeoGridValues>(store.grid());
    fresh->reserve(static_cast<std::size_t>(count));
    bool whole = !fresh->hasError();
    store.resetIterator();
    std::int32_t key = 0;
    std::int64_t i = 0;
    while (whole && store.getNext(&key)) {
        if (progress.Due(i)) {
            progress.SetText(std::to_string(count - i) + " Blocks Left To Update");
            progress.StepIt();
        }
        ++i;
        fresh->clearValues();
        const std::int32_t n = store.getValueCount();
        for (std::int32_t v = 0; v < n && whole; ++v) {
            const GeoValue* to = value(v, n);
            const GeoValue* stored = to ? to : store.getValueAt(v);
            whole = stored && fresh->pushValue(*stored);
        }
        whole = whole && fresh->setNext(key);
    }
    whole = whole && i == count && fresh->flush();
    if (whole) {
        blockStore.reset(fresh.release());
        return true;
    }

    // No room for a second store (a full disk): each record is rewritten in
    // its place, which takes no room. The values are copied out first, as
    // one may come from another element of the same list.
    fresh.reset();
    bool rewritten = true;
    std::vector<std::pair<std::int32_t, GeoValue>> changed;
    store.resetIterator();
    while (store.getNextRW(&key)) {
        const std::int32_t n = store.getValueCount();
        changed.clear();
        for (std::int32_t v = 0; v < n; ++v) {
            const GeoValue* to = value(v, n);
            if (to && to != store.getValueAt(v))
                changed.emplace_back(v, *to);
        }
        if (changed.empty())
            continue;
        for (const auto& [v, to] : changed)
            store.setValue(v, to);
        rewritten = store.putCurrentBlockRW() && rewritten;
    }
    return store.flush() && rewritten;
}
