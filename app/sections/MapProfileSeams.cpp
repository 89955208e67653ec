// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapProfileSeams.h"

#include "sections/MapProfileDef.h"

#include <algorithm>
#include <string_view>

namespace {

// How a block entry names a seam.
constexpr std::string_view kSeamEntry = "%Seam: ";

void followProfile(const ListChange& seams, MapProfileDef& profile, ClearedChoices& cleared)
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
    if (plottedGone)
        cleared.Add(profile.SettingsName());
}

} // namespace

ClearedChoices FollowMapProfileSeams(const ListChange& seams)
{
    ClearedChoices cleared;
    for (MapProfileDef& profile : MapProfiles())
        followProfile(seams, profile, cleared);
    // The profile maps are drawn from follows as the listed ones do.
    followProfile(seams, CurrentMapProfile(), cleared);
    return cleared;
}
