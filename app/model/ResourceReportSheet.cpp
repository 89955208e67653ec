// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ResourceReportSheet.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "model/RunSelections.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"

#include <algorithm>

namespace {

// Compares whole names, case included. Entries that share a name are therefore chosen or left out
// together.
bool Chosen(const std::vector<std::string>& chosen, const std::string& name)
{
    return std::find(chosen.begin(), chosen.end(), name) != chosen.end();
}

} // namespace

ResourceReportSheet::ResourceReportSheet(QWidget* parent) : sheet("Resource Reporting", parent, 0)
{
    // With no Apply button, the settings go back through a single WriteBack once the sheet is
    // closed with OK.
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    // The report offers no framework envelope.
    envelopes.m_showExternal = 0;
}

// Call it once per sheet and before showing it, as each call adds the pages again. Every page is
// loaded, even one that is not added, because WriteBack reads them all without asking which were
// shown.
void ResourceReportSheet::Fill()
{
    const bool threeD = theProjectSettings().m_nModelType != 1;
    sheet.AddPage(&options);
    sheet.AddPage(&assays);
    if (threeD && !theSurfaceSet().surfaces.empty())
        sheet.AddPage(&surfaces);
    sheet.AddPage(&envelopes);
    // A single seam is not offered, since the first one only stands for "Entire Model".
    if (theSeamSet().seams.size() > 1 && threeD)
        sheet.AddPage(&seams);

    ResourceReport& r = theResourceReport();
    // Has to come before the copies below, which take the report's arrays at the size they have by
    // then.
    r.InitializeTotals();
    options.reportByClass = r.byClass;
    // The page counts from 1 and the report from 0: columns 0 to 9 are shown as 1 to 10. WriteBack
    // takes the 1 off again.
    options.minColumn = r.minColumn + 1;
    options.minRow = r.minRow + 1;
    options.minBench = r.minBench + 1;
    options.maxColumn = r.maxColumn + 1;
    options.maxRow = r.maxRow + 1;
    options.maxBench = r.maxBench + 1;
    options.reportMode = r.byBench == 1 ? 1 : 0;

    const CompositeModel& c = theCompositeModel();
    assays.loadedNames.clear();
    for (std::int32_t v = 0; v < c.loadedCount; ++v)
        assays.loadedNames.push_back(c.fieldNames.at(static_cast<std::size_t>(CompositeModel::kFixedFields + v)));
    assays.calculatedNames = c.calcNames;
    // Cuts or pads the names to the number of calculated variables in use; a negative count leaves
    // none.
    assays.calculatedNames.resize(static_cast<std::size_t>(std::max(0, c.calculatedCount)));
    assays.loadedSelected = r.loadedSelected;
    assays.calculatedSelected = r.calculatedSelected;
    // The page has one cutoff array for both kinds, the loaded variables first. With 3 loaded and
    // 2 calculated, index 3 is the first calculated one. WriteBack splits it at the number of
    // loaded names, so the loaded part must have exactly that length.
    assays.assayMaxCutoffs = r.loadedMaxCutoffs;
    assays.assayMaxCutoffs.insert(assays.assayMaxCutoffs.end(), r.calculatedMaxCutoffs.begin(),
                                  r.calculatedMaxCutoffs.end());
    assays.assayMinCutoffs = r.loadedMinCutoffs;
    assays.assayMinCutoffs.insert(assays.assayMinCutoffs.end(), r.calculatedMinCutoffs.begin(),
                                  r.calculatedMinCutoffs.end());

    // "None" takes position 0 and moves the surfaces up by one: index -1 becomes 0 and index 2
    // becomes 3.
    surfaces.m_names = {"None"};
    for (const auto& surface : theSurfaceSet().surfaces)
        surfaces.m_names.push_back(surface.name);
    surfaces.m_top = r.topSurface + 1;
    surfaces.m_bottom = r.bottomSurface + 1;
    surfaces.m_overburden = r.overburdenSurface + 1;
    surfaces.m_startAtNone = 0;

    // Both lists are emptied first and each name then goes into exactly one of them, so a choice
    // is neither doubled nor lost.
    envelopes.m_chosen.clear();
    envelopes.m_other.clear();
    (r.outsideAllEnvelopes == 1 ? envelopes.m_chosen : envelopes.m_other).push_back(kOutsideAllEnvelopes);
    for (const Envelope& e : theEnvelopeSet().envelopes)
        (e.reportSelected == 1 ? envelopes.m_chosen : envelopes.m_other).push_back(e.name);

    FillSeamChoice(seams, r.outsideAllSeams == 1, &Seam::report);
}

// Overwrites the report's settings and the flags of the envelopes and seams from the pages. It
// relies on an earlier Fill: without one, the pages' initial contents would replace the settings.
void ResourceReportSheet::WriteBack()
{
    ResourceReport& r = theResourceReport();
    // Position 0, "None", becomes -1 again, the value that the report text tests for.
    r.topSurface = surfaces.m_top - 1;
    r.bottomSurface = surfaces.m_bottom - 1;
    r.overburdenSurface = surfaces.m_overburden - 1;
    r.settingsConfirmed = 1;

    EnvelopeSet& envelopeSet = theEnvelopeSet();
    // Sets the flag of every envelope, so one that was taken off the list is cleared as well.
    for (Envelope& e : envelopeSet.envelopes)
        e.reportSelected = Chosen(envelopes.m_chosen, e.name) ? 1 : 0;
    r.outsideAllEnvelopes = Chosen(envelopes.m_chosen, kOutsideAllEnvelopes) ? 1 : 0;
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kReport);
    SeamSet& seamSet = theSeamSet();
    for (std::size_t k = 1; k < seamSet.seams.size(); ++k)
        seamSet.seams[k].report = Chosen(seams.m_chosen, seamSet.seams[k].name) ? 1 : 0;
    r.outsideAllSeams = Chosen(seams.m_chosen, SeamSet::kOutsideAllSeams) ? 1 : 0;
    r.entireModelSeams = Chosen(seams.m_chosen, CEstimateSelectionPage::kEntireModel) ? 1 : 0;
    // The first seam stands for "Entire Model" in the report: it goes with it.
    if (!seamSet.seams.empty())
        seamSet.seams.front().report = r.entireModelSeams;
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kReportSeams);

    r.byBench = options.reportMode == 1 ? 1 : 0;
    // Kept as the exact opposite of byBench, so the two must be changed together.
    r.wholeModelOnly = 1 - r.byBench;
    r.byClass = options.reportByClass;
    const BlockModel& m = theBlockModel();
    // Back to counting from 0, and each end is held within the model. With a highest column index
    // of 39, an entry of 50 becomes 49 and then 39, and a first column of 0 becomes -1 and then
    // the model's lowest.
    r.maxColumn = std::min(m.maxIndexX, options.maxColumn - 1);
    r.maxRow = std::min(m.maxIndexY, options.maxRow - 1);
    r.maxBench = std::min(m.maxIndexZ, options.maxBench - 1);
    r.minColumn = std::max(m.minIndexX, options.minColumn - 1);
    r.minRow = std::max(m.minIndexY, options.minRow - 1);
    r.minBench = std::max(m.minIndexZ, options.minBench - 1);

    // The split point is the number of names that Fill gave the page, not the present count of the
    // composites, so it matches the way the arrays were joined.
    const std::size_t L = assays.loadedNames.size();
    r.loadedSelected = assays.loadedSelected;
    r.calculatedSelected = assays.calculatedSelected;
    r.loadedMaxCutoffs.assign(assays.assayMaxCutoffs.begin(), assays.assayMaxCutoffs.begin() + static_cast<std::ptrdiff_t>(L));
    r.loadedMinCutoffs.assign(assays.assayMinCutoffs.begin(), assays.assayMinCutoffs.begin() + static_cast<std::ptrdiff_t>(L));
    r.calculatedMaxCutoffs.assign(assays.assayMaxCutoffs.begin() + static_cast<std::ptrdiff_t>(L), assays.assayMaxCutoffs.end());
    r.calculatedMinCutoffs.assign(assays.assayMinCutoffs.begin() + static_cast<std::ptrdiff_t>(L), assays.assayMinCutoffs.end());
}
