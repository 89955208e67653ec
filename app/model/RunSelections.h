// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CompositeModel.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"

#include "project/Tag.h"

#include <cstdint>
#include <string>
#include <vector>

class CEstimateEnvPage;
class CEstimateSurfacePage;
class CEstimateEnvPriorityPage;
class CEstimateSeamPage;
class CEstimateSeamPriorityPage;
class CEstimateTaggingPage;

// The switches through which one kind of run (the estimation or the
// classification) keeps its choice of envelopes, seams and composites. The
// two settings sheets fill the shared selection pages from them and write
// the pages back into them; the priority orders are shared by both runs.
struct RunSelectionFields {
    // Blocks outside all envelopes, and each envelope's blocks, are run.
    std::int32_t EnvelopeSet::*envelopesOutside;
    std::int32_t Envelope::*envelopeChosen;
    // Blocks outside all seams, the whole model in the first seam, each
    // seam's blocks.
    std::int32_t SeamSet::*seamsOutside;
    std::int32_t SeamSet::*entireModel;
    std::int32_t Seam::*seamChosen;
    // The blocks outside all seams rank last in the seam priority order.
    bool outsideSeamsRanked;
    // Composites in no envelope, in no seam, without a manual tag; the
    // tag list's copies of those switches.
    std::int32_t EnvelopeSet::*envelopeUntagged;
    std::int32_t SeamSet::*seamUntagged;
    int noManualTagSwitch, notInEnvelopeSwitch, notInSeamSwitch;
    // The tags a run uses, and the envelopes' and seams' copies of them.
    std::int32_t Tag::*tagUsed;
    std::int32_t Envelope::*envelopeTagged;
    std::int32_t Seam::*seamTagged;
    // The composites page's mode.
    std::int32_t taggingMode;
};

extern const RunSelectionFields kEstimationSelections;
extern const RunSelectionFields kClassificationSelections;

// The name that stands for the blocks outside all envelopes.
inline constexpr const char* kOutsideAllEnvelopes = "Outside All Envelopes";

// The positions in the collection's names of the names of a priority
// page's order, in that order (a name met twice counts twice).
std::vector<std::int32_t> PriorityFromNames(const std::vector<std::string>& order,
                                            const std::vector<std::string>& names);

// The envelopes page's lists and the envelope priority page's order.
void FillEnvelopeSelection(CEstimateEnvPage& page, CEstimateEnvPriorityPage& priority, const RunSelectionFields& f);
// The chosen envelopes back into their switches, then the shared priority
// order: the envelopes by the page's order, -1 last when the blocks outside
// all envelopes are chosen.
void WriteEnvelopeSelection(const CEstimateEnvPage& page, const CEstimateEnvPriorityPage& priority,
                            const RunSelectionFields& f);
void FillSeamSelection(CEstimateSeamPage& page, CEstimateSeamPriorityPage& priority, const RunSelectionFields& f);
// The seams page's lists: "Outside All Seams" and every seam after it, each
// chosen by its switch. With none chosen the page shows "Entire Model", and
// its chosen list holds it from the start: OK stores what the page shows,
// whether it was shown or not.
void FillSeamChoice(CEstimateSeamPage& page, bool outsideChosen, std::int32_t Seam::*seamChosen);
// A seam set of one seam always runs the entire model.
void WriteSeamSelection(const CEstimateSeamPage& page, const CEstimateSeamPriorityPage& priority,
                        const RunSelectionFields& f);
// The composites page from the tag list (brought up to date first) and the
// collections' switches; the between-surfaces switch is the caller's.
void FillCompositeSelection(CEstimateTaggingPage& page, std::int32_t betweenSurfaces, const RunSelectionFields& f);
// The page's tag list and switches back, and the composite filter of the
// run rebuilt from them.
void WriteCompositeSelection(const CEstimateTaggingPage& page, CompositeFilter& filter, const RunSelectionFields& f);

// Which of the shared selection pages a settings sheet shows for the
// project: surfaces (3-D, with surfaces), envelopes (one with contours) and
// their priorities (two), seams (3-D, a seam besides "Outside All Seams")
// and their priorities (two such seams).
struct SelectionPagesShown {
    bool surfaces, envelopes, envelopePriority, seams, seamPriority;
};
SelectionPagesShown ShownSelectionPages();

// The surfaces page: "None" and the surfaces, the run's three surfaces
// (-1 none) chosen.
void FillSurfacesPage(CEstimateSurfacePage& page, std::int32_t top, std::int32_t bottom, std::int32_t overburden);
