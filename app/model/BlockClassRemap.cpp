// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the stored blocks' classes with their rules.
#include "model/BlockModel.h"

#include "model/BlockProgress.h"

#include <string>

namespace {

// Element 2 of a stored block's list is its class.
constexpr std::int32_t kClassElement = 2;

} // namespace

void BlockModel::RemapClasses(const std::vector<std::int32_t>& positions)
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
    store.resetIterator();
    std::int32_t key = 0;
    std::int64_t i = 0;
    // File order: every record is read and rewritten in place, forwards.
    while (store.getNextRW(&key)) {
        if (progress.Due(i)) {
            progress.SetText(std::to_string(count - i) + " Blocks Left To Update");
            progress.StepIt();
        }
        ++i;
        const GeoValue* value = store.getValueAt(kClassElement);
        if (!value || !value->isLong() || value->longSlot() < 0)
            continue;
        const auto c = static_cast<std::size_t>(value->longSlot());
        const GeoValue& to = c < moved.size() ? moved[c] : none;
        if (to.longSlot() == value->longSlot())
            continue;
        store.setValue(kClassElement, to);
        store.putCurrentBlockRW();
    }
    store.flush();
}
