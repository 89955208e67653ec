// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EnvelopeFollowers.h"

#include "shell/options/TagRenames.h"

#include "exchange/WhittleExportSettings.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "model/TagFollowers.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "sections/MapProfileEnvelopes.h"

#include "project/CompositeTagSet.h"
#include "project/EnvelopeListFollower.h"


namespace {

// The choices that lost envelopes are told: those left holding none, nor
// the blocks outside all envelopes, as none, and are none; the others as
// keeping the rest.
void markGoneChoices(std::int32_t removed, ClearedChoices& cleared)
{
    using namespace GoneEnvelopeChoices;
    EnvelopeSet& set = theEnvelopeSet();
    std::int32_t standing = Held(set);
    standing |= set.estimateOutside != 0 ? kEstimation : 0;
    standing |= set.classifyOutside == 1 ? kClassification : 0;
    standing |= theResourceReport().outsideAllEnvelopes == 1 ? kReport : 0;
    standing |= set.whittleOutside != 0 ? kWhittle : 0;
    // The composites in no envelope stand for the composites' choice.
    standing |= set.estimationOutsideTagSelected != 0 ? kEstimationComposites : 0;
    standing |= set.classificationOutsideTagSelected == 1 ? kClassificationComposites : 0;
    for (const Choice choice :
         {kEstimation, kClassification, kReport, kWhittle, kEstimationComposites, kClassificationComposites}) {
        if ((removed & choice) == 0)
            continue;
        cleared.Add(Settings(choice), ChoiceLeftHolding((standing & choice) != 0));
        if ((standing & choice) == 0)
            set.choicesGone |= choice;
    }
}

class EnvelopeFollowers : public EnvelopeListFollower {
public:
    ClearedChoices Follow(const ListChange& change, std::int32_t removedChoices) override
    {
        return FollowEnvelopeList(change, removedChoices);
    }
};

} // namespace

ClearedChoices FollowEnvelopeList(const ListChange& change, std::int32_t removedChoices)
{
    ClearedChoices cleared;
    CompositeModel& composites = theCompositeModel();
    // Whether the composite export chose the composites of one that went.
    bool exportLost = false;
    // A filter's list holds -1 for the composites outside all envelopes: one
    // that holds nothing now is none.
    for (const auto& [settings, filter] : composites.NamedFilters())
        if (change.FollowAll(filter->envelopeTags)) {
            cleared.Add(settings, ChoiceLeftHolding(!filter->envelopeTags.empty()));
            exportLost = exportLost || filter == &composites.exportFilter;
        }
    // The block export's envelopes, an empty list of which is the whole
    // model: one left empty by the change is none.
    std::vector<std::int32_t>& exported = theBlockModel().exportEnvelopes;
    if (change.FollowAll(exported)) {
        cleared.Add("Export Blocks", ChoiceLeftHolding(!exported.empty()));
        if (exported.empty())
            theEnvelopeSet().choicesGone |= GoneEnvelopeChoices::kBlockExport;
    }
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
    if (exportLost)
        MarkExportChoiceIfNone(Tag::kEnvelope);
    markGoneChoices(removedChoices, cleared);
    return cleared;
}

void InstallEnvelopeFollowers()
{
    static EnvelopeFollowers followers;
    SetEnvelopeListFollower(&followers);
}
