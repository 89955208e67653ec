// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TagFollowers.h"

#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "project/CompositeTagSet.h"

#include <algorithm>

namespace {

// A run's choice of composites by their user tags, where choosing none
// (neither a user tag nor the composites without one) lets every composite
// through. The composite export's filter is made again by each export, and
// its empty list holds none.
struct UserTagChoice {
    CompositeFilter CompositeModel::*filter;
    bool (Tag::*chosen)() const;
    int noManualTag;
    std::int32_t gone;
};

constexpr UserTagChoice kUserTagChoices[] = {
    {&CompositeModel::estimationFilter, &Tag::SelectedForEstimation, CompositeTagSet::kEstimationNoManualTag,
     GoneEnvelopeChoices::kEstimationUserTags},
    {&CompositeModel::classificationFilter, &Tag::SelectedForClassification,
     CompositeTagSet::kClassificationNoManualTag, GoneEnvelopeChoices::kClassificationUserTags},
};

// Whether the choice still holds a user tag, or the composites without
// one, as its run counts them.
bool stands(const UserTagChoice& choice)
{
    const CompositeTagSet& tags = theCompositeTags();
    if (tags.m_nSwitch[static_cast<std::size_t>(choice.noManualTag)] != 0)
        return true;
    return std::any_of(tags.m_aTags.begin(), tags.m_aTags.end(),
                       [&choice](const Tag& tag) { return tag.m_nKind == Tag::kManual && (tag.*choice.chosen)(); });
}

} // namespace

ClearedChoices FollowTagChoices(const ListChange& change)
{
    CompositeModel& model = theCompositeModel();
    // The choices that lose a user tag they held, taken before they follow.
    std::int32_t lost = 0;
    for (const UserTagChoice& choice : kUserTagChoices) {
        const std::vector<std::int32_t>& held = (model.*choice.filter).userTags;
        if (std::any_of(held.begin(), held.end(), [&change](std::int32_t t) { return t >= 0 && change.Removes(t); }))
            lost |= choice.gone;
    }
    ClearedChoices cleared;
    for (const auto& [settings, filter] : model.NamedFilters())
        if (change.FollowAll(filter->userTags))
            cleared.Add(settings);
    // One that held only user tags that went is none, not every composite.
    for (const UserTagChoice& choice : kUserTagChoices)
        if ((lost & choice.gone) != 0 && !stands(choice))
            theEnvelopeSet().choicesGone |= choice.gone;
    return cleared;
}

ClearedChoices FollowTagList(const ListChange& change)
{
    for (Composite& c : theCompositeModel().composites)
        c.userTag = change.Follow(c.userTag);
    return FollowTagChoices(change);
}
