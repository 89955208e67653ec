// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the stored blocks' classes with their rules.
#include "model/BlockModel.h"

#include "model/BlockProgress.h"

#include <memory>
#include <string>

namespace {

// Element 2 of a stored block's list is its class.
constexpr std::int32_t kClassElement = 2;

} // namespace

bool BlockModel::RemapClasses(const std::vector<std::int32_t>& positions)
{
    GeoGridValues& store = *blockStore;
    const std::int64_t count = store.size();
    BlockProgress progress("Updating Block Classes", count);
    // The values written, made once: a class outside the list becomes -1.
    const GeoValue none(std::int32_t{-1});
    std::vector<GeoValue> moved;
    moved.reserve(positions.size());
    for (const std::int32_t p : positions)
        moved.emplace_back(std::int32_t{p < 0 ? -1 : p});
    auto classOf = [&](const GeoValue* value) -> const GeoValue* {
        if (!value || !value->isLong() || value->longSlot() < 0)
            return value;
        const auto c = static_cast<std::size_t>(value->longSlot());
        return c < moved.size() ? &moved[c] : &none;
    };

    // The blocks are copied in record order into a new store, whose records
    // are appended in large writes; it replaces the old one only when every
    // block reached it, so a failed write (a full disk) leaves the blocks
    // as they were.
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
            const GeoValue* value = store.getValueAt(v);
            whole = value && fresh->pushValue(v == kClassElement ? *classOf(value) : *value);
        }
        whole = whole && fresh->setNext(key);
    }
    whole = whole && i == count && fresh->flush();
    if (whole) {
        blockStore.reset(fresh.release());
        return true;
    }

    // No room for a second store (a full disk): each record is rewritten in
    // its place, which takes no room.
    bool rewritten = true;
    store.resetIterator();
    while (store.getNextRW(&key)) {
        const GeoValue* value = store.getValueAt(kClassElement);
        const GeoValue* to = classOf(value);
        if (to == value || to->longSlot() == value->longSlot())
            continue;
        store.setValue(kClassElement, *to);
        rewritten = store.putCurrentBlockRW() && rewritten;
    }
    return store.flush() && rewritten;
}
