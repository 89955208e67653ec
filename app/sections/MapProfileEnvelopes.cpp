// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapProfileEnvelopes.h"

#include "sections/MapProfileDef.h"

#include <algorithm>
#include <cstddef>

namespace {

// Whether a list plotted an envelope that went, and if so, whether it
// still plots anything: another envelope, or every object where the
// envelopes do not limit the plot (noLimit).
ChoiceLeft follow(const ListChange& change, std::vector<std::int32_t>& plotted, std::int32_t noLimit)
{
    bool lost = false;
    for (std::size_t k = 0; k < plotted.size(); ++k)
        lost = lost || (plotted[k] != 0 && change.Removes(static_cast<std::int32_t>(k)));
    change.Carry(plotted, std::int32_t{0});
    if (!lost)
        return ChoiceLeft::kWhole;
    return ChoiceLeftHolding(noLimit != 0
                             || std::any_of(plotted.begin(), plotted.end(), [](std::int32_t p) { return p != 0; }));
}

} // namespace

ClearedChoices FollowMapProfileEnvelopes(const ListChange& change)
{
    return FollowMapProfiles([&change](MapProfileDef& profile) {
        MapExtentDef& extent = profile.extent;
        const ChoiceLeft blocks = follow(change, extent.envelopePlotBlocks, extent.noBlockEnvelopeLimit);
        const ChoiceLeft composites = follow(change, extent.envelopePlotComposites, extent.noCompositeEnvelopeLimit);
        // The plot of blocks or of composites left with nothing is none.
        return std::max(blocks, composites);
    });
}
