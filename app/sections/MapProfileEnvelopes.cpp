// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapProfileEnvelopes.h"

#include "sections/MapProfileDef.h"

#include <cstddef>

namespace {

// True when a list plotted an envelope that went.
bool follow(const ListChange& change, std::vector<std::int32_t>& plotted)
{
    bool lost = false;
    for (std::size_t k = 0; k < plotted.size(); ++k)
        lost = lost || (plotted[k] != 0 && change.Removes(static_cast<std::int32_t>(k)));
    change.Carry(plotted, std::int32_t{0});
    return lost;
}

} // namespace

ClearedChoices FollowMapProfileEnvelopes(const ListChange& change)
{
    return FollowMapProfiles([&change](MapProfileDef& profile) {
        MapExtentDef& extent = profile.extent;
        const bool blocks = follow(change, extent.envelopePlotBlocks);
        const bool composites = follow(change, extent.envelopePlotComposites);
        return blocks || composites;
    });
}
