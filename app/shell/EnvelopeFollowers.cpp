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

    for (const std::int32_t j : change.Replacements())
        if (Tag* tag = envelopeTag(change.NewNames()[static_cast<std::size_t>(j)]))
            tag->m_nReserved1 = tag->m_nReserved2 = tag->m_nReserved3 = 0;
}

class EnvelopeFollowers : public EnvelopeListFollower {
public:
    ClearedChoices Follow(const ListChange& change) override { return FollowEnvelopeList(change); }
};

} // namespace

ClearedChoices FollowEnvelopeList(const ListChange& change)
{
    ClearedChoices cleared;
    for (const auto& [settings, filter] : theCompositeModel().NamedFilters())
        if (change.FollowAll(filter->envelopeTags))
            cleared.Add(settings);
    if (change.FollowAll(theBlockModel().exportEnvelopes))
        cleared.Add("Export Blocks");
    // Rebuilt by each report from the envelopes' own choices: it only keeps
    // naming the envelopes it was made of.
    change.FollowAll(theResourceReport().envelopeList);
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
