// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RunSelections.h"

#include "model/CEstimateEnvPage.h"
#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateSeamPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSelectionPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CEstimateTaggingPage.h"


#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"

#include <algorithm>

// Moves the choice of envelopes, seams and composite tags between the project's shared sets and
// the dialog pages, for estimation and classification alike. Each of the two runs has a table of
// member pointers, and the Fill and Write functions reach the run's own fields only through the
// table they are given. Fill functions load the pages from the sets; Write functions store the
// pages back, rebuild the priority lists and fill the composite filter. The entries go by
// position, so their order must follow RunSelectionFields.
const RunSelectionFields kEstimationSelections{
    &EnvelopeSet::estimateOutside,
    &Envelope::estimationSelected,
    &SeamSet::estimateOutside,
    &SeamSet::estimateEntireModel,
    &Seam::estimate,
    true,
    &EnvelopeSet::estimationOutsideTagSelected,
    &SeamSet::estimationOutsideTagSelected,
    CompositeTagSet::kEstimationNoManualTag,
    CompositeTagSet::kEstimationNotInEnvelope,
    CompositeTagSet::kEstimationNotInSeam,
    &Tag::m_nReserved1,
    &Envelope::estimationTagSelected,
    &Seam::estimateMark,
    CEstimateTaggingPage::kEstimation,
};

// Apart from the fields it points to, this table differs in its false: the seam priority gets no
// entry for the space outside all seams.
const RunSelectionFields kClassificationSelections{
    &EnvelopeSet::classifyOutside,
    &Envelope::classificationSelected,
    &SeamSet::classifyOutside,
    &SeamSet::classifyEntireModel,
    &Seam::classify,
    false,
    &EnvelopeSet::classificationOutsideTagSelected,
    &SeamSet::classificationOutsideTagSelected,
    CompositeTagSet::kClassificationNoManualTag,
    CompositeTagSet::kClassificationNotInEnvelope,
    CompositeTagSet::kClassificationNotInSeam,
    &Tag::m_nReserved2,
    &Envelope::classificationTagSelected,
    &Seam::classifyMark,
    CEstimateTaggingPage::kClassification,
};

namespace {

bool chosen(const CEstimateSelectionPage& page, const std::string& name)
{
    return std::find(page.m_chosen.begin(), page.m_chosen.end(), name) != page.m_chosen.end();
}

} // namespace

// Turns names in ranked order into their positions in the second list: {"B", "A"} looked up in
// {"A", "B"} gives {1, 0}. A name that is not found is dropped, and one that occurs twice there
// gives both positions.
std::vector<std::int32_t> PriorityFromNames(const std::vector<std::string>& order,
                                            const std::vector<std::string>& names)
{
    std::vector<std::int32_t> out;
    for (const std::string& name : order)
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == name)
                out.push_back(static_cast<std::int32_t>(k));
    return out;
}

void FillEnvelopeSelection(CEstimateEnvPage& page, CEstimateEnvPriorityPage& priority, const RunSelectionFields& f)
{
    const EnvelopeSet& set = theEnvelopeSet();
    page.m_chosen.clear();
    page.m_other.clear();
    (set.*f.envelopesOutside == 1 ? page.m_chosen : page.m_other).push_back(kOutsideAllEnvelopes);
    for (const Envelope& e : set.envelopes)
        (e.*f.envelopeChosen == 1 ? page.m_chosen : page.m_other).push_back(e.name);
    // The priority list is one for both runs, as it is not reached through the table.
    priority.m_order = CEstimatePriorityPage::ShownOrder(set.priority, CEstimateEnvPriorityPage::CollectionNames(), 0);
}

void WriteEnvelopeSelection(const CEstimateEnvPage& page, const CEstimateEnvPriorityPage& priority,
                            const RunSelectionFields& f)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.*f.envelopesOutside = chosen(page, kOutsideAllEnvelopes) ? 1 : 0;
    for (Envelope& e : set.envelopes)
        e.*f.envelopeChosen = chosen(page, e.name) ? 1 : 0;
    set.priority = PriorityFromNames(priority.m_order, CEstimateEnvPriorityPage::CollectionNames());
    // The space outside all envelopes has no position of its own, so it goes in as -1, behind the
    // named ones. This must follow the assignment above, which replaces the whole list.
    if (set.*f.envelopesOutside == 1)
        set.priority.push_back(-1);
}

void FillSeamSelection(CEstimateSeamPage& page, CEstimateSeamPriorityPage& priority, const RunSelectionFields& f)
{
    const SeamSet& set = theSeamSet();
    priority.m_order = CEstimatePriorityPage::ShownOrder(set.priorities, CEstimateSeamPriorityPage::CollectionNames(), 1);
    FillSeamChoice(page, set.*f.seamsOutside == 1, f.seamChosen);
}

void FillSeamChoice(CEstimateSeamPage& page, bool outsideChosen, std::int32_t Seam::*seamChosen)
{
    const SeamSet& set = theSeamSet();
    page.m_chosen.clear();
    page.m_other.clear();
    (outsideChosen ? page.m_chosen : page.m_other).push_back(SeamSet::kOutsideAllSeams);
    // Starts at 1 because entry 0 is not offered by name; WriteSeamSelection marks it when the
    // entire model is chosen.
    for (std::size_t k = 1; k < set.seams.size(); ++k)
        (set.seams[k].*seamChosen == 1 ? page.m_chosen : page.m_other).push_back(set.seams[k].name);
    // With neither a seam nor the outside chosen, the page shows the entire model, which
    // WriteSeamSelection reads back as such.
    if (page.m_chosen.empty())
        page.m_chosen.push_back(CEstimateSelectionPage::kEntireModel);
}

void WriteSeamSelection(const CEstimateSeamPage& page, const CEstimateSeamPriorityPage& priority,
                        const RunSelectionFields& f)
{
    SeamSet& set = theSeamSet();
    set.*f.seamsOutside = chosen(page, SeamSet::kOutsideAllSeams) ? 1 : 0;
    // A set with only entry 0 has no seam to choose, so the entire model is taken whatever the
    // page holds.
    const bool entire = chosen(page, CEstimateSelectionPage::kEntireModel) || set.seams.size() == 1;
    set.*f.entireModel = entire ? 1 : 0;
    for (Seam& seam : set.seams)
        seam.*f.seamChosen = chosen(page, seam.name) ? 1 : 0;
    // Must come after the loop, which sets entry 0 by its name and would clear this mark again.
    if (entire && !set.seams.empty())
        set.seams.front().*f.seamChosen = 1;
    set.priorities = PriorityFromNames(priority.m_order, CEstimateSeamPriorityPage::CollectionNames());
    // Adds one 0, the mark for outside all seams, for each time the page's chosen list names it.
    // With the named seams ranked {2, 1} and the outside chosen, estimation stores {2, 1, 0} and
    // classification {2, 1}.
    if (f.outsideSeamsRanked)
        set.priorities.insert(set.priorities.end(),
                              static_cast<std::size_t>(std::count(page.m_chosen.begin(), page.m_chosen.end(),
                                                                  std::string(SeamSet::kOutsideAllSeams))),
                              0);
}

void FillCompositeSelection(CEstimateTaggingPage& page, std::int32_t betweenSurfaces, const RunSelectionFields& f)
{
    CompositeTagSet& tags = theCompositeTags();
    // Runs before the switches and tags are read, so that the page gets the list as SyncTags
    // leaves it.
    tags.SyncTags();
    page.m_notInEnvelope = theEnvelopeSet().*f.envelopeUntagged;
    page.m_notInSeam = theSeamSet().*f.seamUntagged;
    page.m_noManualTag = tags.m_nSwitch[static_cast<std::size_t>(f.noManualTagSwitch)];
    page.m_betweenSurfaces = betweenSurfaces;
    page.m_mode = f.taggingMode;
    page.m_tags = tags;
}

void WriteCompositeSelection(const CEstimateTaggingPage& page, CompositeFilter& filter, const RunSelectionFields& f)
{
    CompositeTagSet& tags = theCompositeTags();
    // Replaces the whole tag set, switches included, so it has to come before the switches are
    // written below.
    tags = page.m_tags;
    EnvelopeSet& envelopeSet = theEnvelopeSet();
    SeamSet& seamSet = theSeamSet();
    auto switchOf = [&tags](int s) -> std::int32_t& { return tags.m_nSwitch[static_cast<std::size_t>(s)]; };
    envelopeSet.*f.envelopeUntagged = page.m_notInEnvelope;
    // The flag for composites in no envelope is held twice, in the envelope set and among the tag
    // switches; both are written here so that they agree. The seam flag below is treated the same
    // way.
    switchOf(f.notInEnvelopeSwitch) = page.m_notInEnvelope;
    seamSet.*f.seamUntagged = page.m_notInSeam;
    switchOf(f.notInSeamSwitch) = page.m_notInSeam;
    switchOf(f.noManualTagSwitch) = page.m_noManualTag;

    filter.envelopeTags.clear();
    filter.seamTags.clear();
    filter.userTags.clear();
    // In the filter, -1 stands for no envelope and for no manual tag, while 0 stands for no seam.
    // The other entries are positions in the envelopes, the seams or the tag list.
    if (envelopeSet.*f.envelopeUntagged == 1)
        filter.envelopeTags.push_back(-1);
    if (seamSet.*f.seamUntagged == 1)
        filter.seamTags.push_back(0);
    if (switchOf(f.noManualTagSwitch) == 1)
        filter.userTags.push_back(-1);
    for (std::size_t t = 0; t < tags.m_aTags.size(); ++t) {
        const Tag& tag = tags.m_aTags[t];
        // Any value but 0 counts as used, whereas the switches above must be exactly 1.
        const bool used = tag.*f.tagUsed != 0;
        if (tag.m_nKind == Tag::kEnvelope) {
            for (std::size_t e = 0; e < envelopeSet.envelopes.size(); ++e) {
                if (envelopeSet.envelopes[e].name != tag.m_strName)
                    continue;
                // Written for unused tags too, so that a tag switched off clears the earlier mark.
                // An envelope that no tag names keeps its mark.
                envelopeSet.envelopes[e].*f.envelopeTagged = used ? 1 : 0;
                if (used)
                    filter.envelopeTags.push_back(static_cast<std::int32_t>(e));
            }
        } else if (tag.m_nKind == Tag::kSeam) {
            for (std::size_t k = 0; k < seamSet.seams.size(); ++k) {
                if (seamSet.seams[k].name != tag.m_strName)
                    continue;
                seamSet.seams[k].*f.seamTagged = used ? 1 : 0;
                if (used)
                    filter.seamTags.push_back(static_cast<std::int32_t>(k));
            }
        } else if (tag.m_nKind == Tag::kManual && used) {
            // Manual tags have no object to look up, so the filter holds the tag's own position in
            // m_aTags.
            filter.userTags.push_back(static_cast<std::int32_t>(t));
        }
    }
    // Without envelopes no tag can match one, so this entry is added whatever the page's flag
    // says.
    if (envelopeSet.envelopes.empty())
        filter.envelopeTags.push_back(-1);
    if (seamSet.seams.empty())
        filter.seamTags.push_back(-1);
}

void FillSurfacesPage(CEstimateSurfacePage& page, std::int32_t top, std::int32_t bottom, std::int32_t overburden)
{
    page.m_names = {"None"};
    for (const auto& surface : theSurfaceSet().surfaces)
        page.m_names.push_back(surface.name);
    // "None" takes position 0 of the names, so each surface index moves up by one: -1 shows "None"
    // and 2 selects entry 3.
    page.m_top = top + 1;
    page.m_bottom = bottom + 1;
    page.m_overburden = overburden + 1;
    page.m_startAtNone = 0;
}

SelectionPagesShown ShownSelectionPages()
{
    const bool threeD = theProjectSettings().m_nModelType != 1;
    std::size_t withContours = 0;
    // Envelopes without contours do not count, so a project that has only such envelopes gets
    // neither envelope flag.
    for (const Envelope& e : theEnvelopeSet().envelopes)
        withContours += e.contourCount > 0 ? 1 : 0;
    const std::size_t seams = theSeamSet().seams.size();
    // The seam limits are one higher than the envelope limits because entry 0 is not a seam to
    // choose: two entries mean one seam and set the fourth flag, three set the fifth as well.
    // Model type 1 turns off the surface and seam flags but leaves the envelope flags alone.
    return {!theSurfaceSet().surfaces.empty() && threeD, withContours >= 1, withContours >= 2, seams > 1 && threeD,
            seams > 2 && threeD};
}
