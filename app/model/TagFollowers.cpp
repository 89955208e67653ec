// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TagFollowers.h"

#include "model/CompositeModel.h"

#include <algorithm>

namespace {

// A filter's list of tag places follows the tags; "none" (-1) stays. True
// when an entry's tag went.
bool followPlaces(const ListChange& change, std::vector<std::int32_t>& places)
{
    const bool lost = std::any_of(places.begin(), places.end(),
                                  [&change](std::int32_t k) { return k >= 0 && change.Follow(k) == ListChange::kGone; });
    change.FollowAll(places);
    return lost;
}

} // namespace

ClearedChoices FollowTagChoices(const ListChange& change)
{
    CompositeModel& model = theCompositeModel();
    ClearedChoices cleared;
    const std::pair<const char*, CompositeFilter*> filters[] = {
        {"Estimation Settings", &model.estimationFilter},
        {"Classification Setup", &model.classificationFilter},
        {"Export Composites", &model.exportFilter},
    };
    for (const auto& [settings, filter] : filters)
        if (followPlaces(change, filter->userTags))
            cleared.Add(settings);
    return cleared;
}

ClearedChoices FollowTagList(const ListChange& change)
{
    for (Composite& c : theCompositeModel().composites)
        c.userTag = change.Follow(c.userTag);
    return FollowTagChoices(change);
}
