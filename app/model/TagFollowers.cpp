// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TagFollowers.h"

#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "project/CompositeTagSet.h"

#include <algorithm>

namespace {

// A choice of composites by their user tags, where choosing none (neither a
// user tag nor the composites without one) lets every composite through the
// estimation and the classification, and lets the composite export's other
// lists choose alone.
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
    {&CompositeModel::exportFilter, &Tag::SelectedForExport, CompositeTagSet::kExportNoManualTag,
     GoneEnvelopeChoices::kExportUserTags},
};

// Whether a choice still holds a tag of the kind, or the composites outside
// all of them (the switch), as its run counts them.
bool stands(std::int32_t kind, bool (Tag::*chosen)() const, int outside)
{
    const CompositeTagSet& tags = theCompositeTags();
    if (tags.m_nSwitch[static_cast<std::size_t>(outside)] != 0)
        return true;
    return std::any_of(tags.m_aTags.begin(), tags.m_aTags.end(),
                       [kind, chosen](const Tag& tag) { return tag.m_nKind == kind && (tag.*chosen)(); });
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
    // A filter's list holds -1 for the composites without a user tag: one
    // that holds nothing now is none.
    ClearedChoices cleared;
    for (const auto& [settings, filter] : model.NamedFilters())
        if (change.FollowAll(filter->userTags))
            cleared.Add(settings, ChoiceLeftHolding(!filter->userTags.empty()));
    // One that held only user tags that went is none, not every composite.
    for (const UserTagChoice& choice : kUserTagChoices)
        if ((lost & choice.gone) != 0 && !stands(Tag::kManual, choice.chosen, choice.noManualTag))
            theEnvelopeSet().choicesGone |= choice.gone;
    return cleared;
}

ClearedChoices FollowTagList(const ListChange& change)
{
    for (Composite& c : theCompositeModel().composites)
        c.userTag = change.Follow(c.userTag);
    return FollowTagChoices(change);
}

void MarkExportChoiceIfNone(std::int32_t kind)
{
    const int outside = kind == Tag::kEnvelope ? CompositeTagSet::kExportNotInEnvelope
                                               : CompositeTagSet::kExportNotInSeam;
    if (!stands(kind, &Tag::SelectedForExport, outside))
        theEnvelopeSet().choicesGone |=
            kind == Tag::kEnvelope ? GoneEnvelopeChoices::kExportComposites : GoneEnvelopeChoices::kExportSeamComposites;
}
