// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TagFollowers.h"

#include "model/CompositeModel.h"

#include <algorithm>

ClearedChoices FollowTagChoices(const ListChange& change)
{
    ClearedChoices cleared;
    for (const auto& [settings, filter] : theCompositeModel().NamedFilters())
        if (change.FollowAll(filter->userTags))
            cleared.Add(settings);
    return cleared;
}

ClearedChoices FollowTagList(const ListChange& change)
{
    for (Composite& c : theCompositeModel().composites)
        c.userTag = change.Follow(c.userTag);
    return FollowTagChoices(change);
}
