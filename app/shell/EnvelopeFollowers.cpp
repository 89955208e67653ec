// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EnvelopeFollowers.h"

#include "shell/options/TagRenames.h"

#include "exchange/WhittleExportSettings.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "sections/MapProfileEnvelopes.h"

#include "project/CompositeTagSet.h"
#include "project/EnvelopeListFollower.h"


namespace {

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
    // The tag of an envelope that went goes at once: a new envelope of its
    // name, loaded or digitized later, gets a tag of its own.
    CompositeTagSet& tags = theCompositeTags();
    FollowObjectTags(tags, Tag::kEnvelope, change);
    tags.SyncTags();
    return cleared;
}

void InstallEnvelopeFollowers()
{
    static EnvelopeFollowers followers;
    SetEnvelopeListFollower(&followers);
}
