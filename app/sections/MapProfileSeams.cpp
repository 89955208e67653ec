// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapProfileSeams.h"

#include "sections/MapProfileDef.h"

#include <algorithm>
#include <string_view>

namespace {

// How a block entry names a seam.
constexpr std::string_view kSeamEntry = "%Seam: ";

// Whether an entry of a seam that went was plotted, and if so, whether the
// profile's blocks still plot another entry.
ChoiceLeft followProfile(const ListChange& seams, MapProfileDef& profile)
{
    const std::vector<std::string>& held = seams.OldNames();
    bool plottedGone = false;
    std::vector<MapVariablesDef> kept;
    kept.reserve(profile.blockVariables.size());
    for (MapVariablesDef& entry : profile.blockVariables) {
        if (entry.name.starts_with(kSeamEntry)) {
            const std::string seam = entry.name.substr(kSeamEntry.size());
            if (std::find(held.begin(), held.end(), seam) != held.end()) {
                const std::string now = seams.FollowName(seam);
                if (now.empty()) {
                    plottedGone = plottedGone || entry.plot != 0;
                    continue;
                }
                entry.name = std::string(kSeamEntry) + now;
            }
        }
        kept.push_back(std::move(entry));
    }
    profile.blockVariables = std::move(kept);
    if (!plottedGone)
        return ChoiceLeft::kWhole;
    return ChoiceLeftHolding(std::any_of(profile.blockVariables.begin(), profile.blockVariables.end(),
                                         [](const MapVariablesDef& entry) { return entry.plot != 0; }));
}

} // namespace

ClearedChoices FollowMapProfileSeams(const ListChange& seams)
{
    return FollowMapProfiles([&seams](MapProfileDef& profile) { return followProfile(seams, profile); });
}
