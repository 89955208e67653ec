// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SeamFollowers.h"

#include "shell/options/TagRenames.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "model/TagFollowers.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "project/CompositeTagSet.h"
#include "sections/MapProfileSeams.h"

#include <algorithm>

namespace {

// A single choice of a seam by its place: it follows its seam, or becomes
// none (0) when its seam went, which is told under settings. A place past
// the old list named no seam and becomes none untold.
void followChoice(const ListChange& seams, std::int32_t& seam, const char* settings, ClearedChoices& cleared)
{
    if (seams.Removes(seam))
        cleared.Add(settings);
    const std::int32_t now = seams.Follow(seam);
    seam = now < 0 ? 0 : now;
}

// A selection of seams that lost a chosen seam is told under its settings,
// as one that lost an envelope is: as none when nothing else stays chosen
// there, else as one that keeps the rest. One whose chosen seams all went
// now chooses none of them: where its run reads choosing none as every
// block or every composite, it is marked none, unless seam 0 stays chosen
// (as "Outside All Seams" or "Entire Model" choose it where the run reads
// it) or the composites in no seam stand for it. The report reads its own
// "Entire Model", not seam 0. The estimation of no seam estimates no block:
// it needs no mark.
void tellEmptiedSelections(const ListChange& seams, const std::vector<Seam>& before, const SeamSet& set,
                           ClearedChoices& cleared)
{
    using namespace GoneEnvelopeChoices;
    const ResourceReport& report = theResourceReport();
    struct Selection {
        std::int32_t Seam::*flag;
        const char* settings;
        std::int32_t gone;
        std::int32_t SeamSet::*outside;
    };
    static constexpr Selection kSelections[] = {
        {&Seam::classify, "Classification Setup", kClassificationSeams, nullptr},
        {&Seam::classifyMark, "Classification Setup", kClassificationSeamComposites,
         &SeamSet::classificationOutsideTagSelected},
        {&Seam::estimate, "Estimation Settings", 0, nullptr},
        {&Seam::estimateMark, "Estimation Settings", kEstimationSeamComposites, &SeamSet::estimationOutsideTagSelected},
        {&Seam::report, "Resource Report Settings", kReportSeams, nullptr},
    };
    const std::vector<Seam>& after = set.seams;
    for (const Selection& selection : kSelections) {
        bool went = false;
        for (std::size_t k = 1; k < before.size(); ++k)
            went = went || (before[k].*selection.flag != 0 && seams.Removes(static_cast<std::int32_t>(k)));
        if (!went)
            continue;
        const bool left = std::any_of(after.begin() + std::min<std::ptrdiff_t>(1, std::ssize(after)), after.end(),
                                      [&selection](const Seam& seam) { return seam.*selection.flag != 0; });
        const bool entireModel = selection.flag == &Seam::report
                                     ? report.entireModelSeams != 0
                                     : !after.empty() && after.front().*selection.flag != 0;
        const bool stands = (selection.outside != nullptr && set.*selection.outside != 0) || entireModel;
        // The report keeps its "Outside All Seams" apart from seam 0.
        const bool outsideReported = selection.flag == &Seam::report && report.outsideAllSeams != 0;
        cleared.Add(selection.settings, ChoiceLeftHolding(left || stands || outsideReported));
        if (!left && !stands && selection.gone != 0)
            theEnvelopeSet().choicesGone |= selection.gone;
    }
}

// The composite tags are named after their seams: a renamed seam takes its
// tag along, a seam that went leaves its tag to go, and a new seam of the
// name of one that went starts with a tag chosen nowhere.
void followTags(const ListChange& seams)
{
    CompositeTagSet& tags = theCompositeTags();
    FollowObjectTags(tags, Tag::kSeam, seams);
    tags.SyncTags();
}

} // namespace

SeamFollowers FollowSeams(const ListChange& seams, const std::vector<Seam>& before)
{
    SeamFollowers followers;
    if (!seams.Changes())
        return followers;
    ClearedChoices& cleared = followers.choicesCleared;

    BlockModel& blocks = theBlockModel();
    // A rename alone changes no block.
    followers.blocksChanged = !seams.KeepsPlaces();
    if (!blocks.MoveSeamEntries(seams))
        followers.blocksNotMoved = blocks.Store().getError();
    // The export's seam, where none (0) is the whole model: one that went is
    // none until the export is confirmed. The part outside all seams stays.
    if (blocks.exportSeam > 0 && seams.Removes(blocks.exportSeam))
        theEnvelopeSet().choicesGone |= GoneEnvelopeChoices::kBlockExportSeam;
    if (blocks.exportSeam != BlockModel::kExportOutsideAllSeams)
        followChoice(seams, blocks.exportSeam, "Export Blocks", cleared);
    followChoice(seams, blocks.displaySeam, "Block Display", cleared);
    SeamSet& set = theSeamSet();
    tellEmptiedSelections(seams, before, set, cleared);
    seams.FollowAll(set.priorities);
    seams.FollowAll(set.estimationSeams);
    seams.FollowAll(set.classificationSeams);

    // A composite in a seam that went is in no known seam until it is
    // tagged again (every run and the export tag first).
    CompositeModel& composites = theCompositeModel();
    for (Composite& c : composites.composites)
        c.seamTag = seams.Follow(c.seamTag);
    // The composite export's choice is told whenever a seam it chose went.
    bool exportLost = false;
    for (const auto& named : composites.NamedFilters())
        if (seams.FollowAll(named.filter->seamTags) && named.filter == &composites.exportFilter) {
            cleared.Add(named.settings, ChoiceLeftHolding(!named.filter->seamTags.empty()));
            exportLost = true;
        }

    seams.FollowAll(theResourceReport().seamList);
    followTags(seams);
    if (exportLost)
        MarkExportChoiceIfNone(Tag::kSeam);
    cleared.Add(FollowMapProfileSeams(seams));
    return followers;
}

void ProcessBlocksAfterSeams(const SeamFollowers& followers)
{
    BlockModel& blocks = theBlockModel();
    if (followers.blocksChanged && blocks.gridDefined != 0)
        blocks.ProcessBlocks();
}

std::string SeamFollowersText(const SeamFollowers& followers)
{
    std::string text = followers.choicesCleared.Told("Seams", "removed");
    if (!followers.blocksNotMoved.empty())
        text += (text.empty() ? "" : "\n") + std::string("The values of some blocks could not be moved with their seams: ")
                + followers.blocksNotMoved + "\nEstimate the blocks again.";
    return text;
}
