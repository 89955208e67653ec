// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the stored blocks' classes with their rules.
#include "model/BlockModel.h"

#include <vector>

namespace {

// Element 2 of a stored block's list is its class.
constexpr std::int32_t kClassElement = 2;

} // namespace

bool BlockModel::RemapClasses(const std::vector<std::int32_t>& positions)
{
    GeoGridValues& store = *blockStore;
    // The values written, made once: a class outside the list becomes -1.
    const GeoValue none(std::int32_t{-1});
    std::vector<GeoValue> moved;
    moved.reserve(positions.size());
    for (const std::int32_t p : positions)
        moved.emplace_back(std::int32_t{p < 0 ? -1 : p});
    return RewriteStoredBlocks("Updating Block Classes", [&](std::int32_t v, std::int32_t) -> const GeoValue* {
        if (v != kClassElement)
            return nullptr;
        const GeoValue* value = store.getValueAt(v);
        if (!value || !value->isLong() || value->longSlot() < 0)
            return nullptr;
        const auto c = static_cast<std::size_t>(value->longSlot());
        const GeoValue* to = c < moved.size() ? &moved[c] : &none;
        return to->longSlot() == value->longSlot() ? nullptr : to;
    });
}
