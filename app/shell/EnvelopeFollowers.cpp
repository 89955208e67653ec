// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EnvelopeFollowers.h"

#include "exchange/WhittleExportSettings.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "sections/MapProfileEnvelopes.h"

#include "project/CompositeTagSet.h"
#include "project/EnvelopeListFollower.h"

#include <algorithm>

namespace {

// A list of envelope places follows them; "none" (-1) stays. True when an
// entry's envelope went.
bool followPlaces(const ListChange& change, std::vector<std::int32_t>& places)
{
    const bool lost = std::any_of(places.begin(), places.end(), [&change](std::int32_t e) { return change.Removes(e); });
    change.FollowAll(places);
    return lost;
}

// The composite tags hold the envelopes by name: a renamed envelope takes
// its tag along, and the tag of an envelope replaced by a new one of its
// name keeps none of the old one's selections.
void followTagNames(const ListChange& change)
{
    std::vector<Tag>& tags = theCompositeTags().m_aTags;
    const auto envelopeTag = [&tags](const std::string& name) -> Tag* {
        for (Tag& tag : tags)
            if (tag.m_nKind == Tag::kEnvelope && tag.m_strName == name)
                return &tag;
        return nullptr;
    };
    // Found before any is renamed, so that two envelopes that swap names
    // swap their tags.
    std::vector<std::pair<Tag*, std::string>> renamed;
    for (const auto& [from, to] : change.Renames())
        if (Tag* tag = envelopeTag(from))
            renamed.emplace_back(tag, to);
    for (auto& [tag, to] : renamed)
        tag->m_strName = to;

    std::vector<bool> followed(static_cast<std::size_t>(change.NewCount()), false);
    for (std::int32_t k = 0; k < change.OldCount(); ++k)
        if (const std::int32_t now = change.Follow(k); now != ListChange::kGone)
            followed[static_cast<std::size_t>(now)] = true;
    const std::vector<std::string> removed = change.RemovedNames();
    for (std::size_t j = 0; j < followed.size(); ++j) {
        const std::string& name = change.NewNames()[j];
        if (followed[j] || std::find(removed.begin(), removed.end(), name) == removed.end())
            continue;
        if (Tag* tag = envelopeTag(name))
            tag->m_nReserved1 = tag->m_nReserved2 = tag->m_nReserved3 = 0;
    }
}

class EnvelopeFollowers : public EnvelopeListFollower {
public:
    ClearedChoices Follow(const ListChange& change) override { return FollowEnvelopeList(change); }
};

} // namespace

ClearedChoices FollowEnvelopeList(const ListChange& change)
{
    ClearedChoices cleared;
    CompositeModel& composites = theCompositeModel();
    const std::pair<const char*, CompositeFilter*> filters[] = {
        {"Estimation Settings", &composites.estimationFilter},
        {"Classification Setup", &composites.classificationFilter},
        {"Export Composites", &composites.exportFilter},
    };
    for (const auto& [settings, filter] : filters)
        if (followPlaces(change, filter->envelopeTags))
            cleared.Add(settings);
    if (followPlaces(change, theBlockModel().exportEnvelopes))
        cleared.Add("Export Blocks");
    // Rebuilt by each report from the envelopes' own choices: it only keeps
    // naming the envelopes it was made of.
    followPlaces(change, theResourceReport().envelopeList);
    theWhittleExportSettings().FollowEnvelopes(change);
    cleared.Add(FollowMapProfileEnvelopes(change));
    followTagNames(change);
    return cleared;
}

void InstallEnvelopeFollowers()
{
    static EnvelopeFollowers followers;
    SetEnvelopeListFollower(&followers);
}
