// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EstimationSettingsSheet.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"
#include "model/RunSelections.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

namespace {

// Reads 0 past the end, so a model whose parameter lists are shorter than its variable count still
// fills the page.
double valueOf(const std::vector<double>& values, std::size_t v)
{
    return v < values.size() ? values[v] : 0.0;
}

// Counterpart of valueOf for writing: an index missing from either list changes nothing, and the
// model's list is never lengthened.
void store(std::vector<double>& values, std::size_t v, const std::vector<double>& from)
{
    if (v < values.size() && v < from.size())
        values[v] = from[v];
}

} // namespace

// The sheet is a go-between for the settings and the pages: Fill copies the model's state into the
// pages, and WriteBack copies the pages into the model. In between, edits live in the pages alone.
EstimationSettingsSheet::EstimationSettingsSheet(QWidget* parent) : sheet("Estimation Settings", parent, 0)
{
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    // This sheet offers no external envelope on these two pages.
    envelopes.m_showExternal = 0;
    composites.m_showExternal = 0;
}

// The order of the calls is the order of the pages. A page left out here is still filled and
// written back, so it must hold valid values even when the user cannot see it.
void EstimationSettingsSheet::AddPages()
{
    const SelectionPagesShown shown = ShownSelectionPages();
    sheet.AddPage(&estimate);
    sheet.AddPage(&extents);
    sheet.AddPage(&assays);
    if (shown.surfaces)
        sheet.AddPage(&surfaces);
    if (shown.envelopes)
        sheet.AddPage(&envelopes);
    if (shown.envelopePriority)
        sheet.AddPage(&envelopePriority);
    sheet.AddPage(&composites);
    if (shown.seams)
        sheet.AddPage(&seams);
    if (shown.seamPriority)
        sheet.AddPage(&seamPriority);
}

// Adds the pages and loads them from the model. Call it once per sheet, as a second call would add
// the pages again.
void EstimationSettingsSheet::Fill()
{
    AddPages();
    const CEstimationSettings& s = theEstimationSettings();
    estimate.m_reEstimate = s.m_reEstimate;
    estimate.m_useDefaults = s.m_useDefaults;
    estimate.m_maxSamples = s.m_maxSamples;
    estimate.m_minSamples = s.m_minSamples;
    estimate.m_minOctants = s.m_minOctants;
    estimate.m_ellipsoidDistances = s.m_ellipsoidDistances;
    estimate.m_maxPerOctant = s.m_maxPerOctant;
    estimate.m_sameNameMax = s.m_sameNameMax;
    estimate.m_limitSameNames = s.m_limitSameNames;
    estimate.m_octantSearch = s.m_octantSearch;
    estimate.m_method = s.m_method;
    const BlockModel& m = theBlockModel();
    // The page loads these itself once shown; a page never shown writes
    // back what the model holds.
    estimate.m_discretisationX = m.discretisationX;
    estimate.m_discretisationY = m.discretisationY;
    estimate.m_discretisationZ = m.discretisationZ;

    extents.m_title = "Extents to Estimate";
    const std::int32_t first[3] = {s.m_firstX, s.m_firstY, s.m_firstZ};
    const std::int32_t last[3] = {s.m_lastX, s.m_lastY, s.m_lastZ};
    // The model's indices count from 0 here, while the page's fields read by WriteBack count from
    // 1.
    extents.ShowModel(first, last, s.m_extentsChosen);

    const CompositeModel& c = theCompositeModel();
    // The lists are emptied and then grow together, so that position v means the same variable in
    // all six.
    assays.m_names.clear();
    assays.m_powers.clear();
    assays.m_minCutoffs.clear();
    assays.m_maxCutoffs.clear();
    assays.m_defaults.clear();
    assays.m_missings.clear();
    for (std::int32_t v = 0; v < c.loadedCount; ++v) {
        // Names of loaded variables follow the fixed fields, so variable v is found at
        // kFixedFields + v. A missing name becomes an empty string and keeps the lists aligned.
        const auto field = static_cast<std::size_t>(CompositeModel::kFixedFields + v);
        const auto i = static_cast<std::size_t>(v);
        assays.m_names.push_back(field < c.fieldNames.size() ? c.fieldNames[field] : std::string());
        assays.m_powers.push_back(valueOf(c.powers, i));
        assays.m_minCutoffs.push_back(valueOf(c.minCutoffs, i));
        assays.m_maxCutoffs.push_back(valueOf(c.maxCutoffs, i));
        assays.m_defaults.push_back(valueOf(c.defaultValues, i));
        assays.m_missings.push_back(valueOf(c.missingValues, i));
    }
    assays.m_selected = s.m_assays;

    FillSurfacesPage(surfaces, s.m_topSurface, s.m_bottomSurface, s.m_overburdenSurface);

    FillEnvelopes();
    FillSeams();
    FillComposites();
}

// The external envelope is loaded although its controls are hidden, because WriteEnvelopes writes
// it back from the page. Left unfilled, confirming the sheet would lose the choice.
void EstimationSettingsSheet::FillEnvelopes()
{
    const EnvelopeSet& set = theEnvelopeSet();
    FillEnvelopeSelection(envelopes, envelopePriority, kEstimationSelections);
    envelopes.m_useExternal = set.estimationLimit.selected != 0 ? 1 : 0;
    envelopes.m_externalName = ShownFrameworkEnvelope(set.estimationLimit);
}

void EstimationSettingsSheet::FillSeams()
{
    FillSeamSelection(seams, seamPriority, kEstimationSelections);
}

// Loads the composite choices together with the screening framework envelope, which is kept
// through the hidden controls as on the envelopes page.
void EstimationSettingsSheet::FillComposites()
{
    FillCompositeSelection(composites, theEstimationSettings().m_betweenSurfaces, kEstimationSelections);
    const EnvelopeSet& envelopeSet = theEnvelopeSet();
    composites.m_useExternal = envelopeSet.estimationScreen.selected != 0 ? 1 : 0;
    composites.m_externalName = ShownFrameworkEnvelope(envelopeSet.estimationScreen);
}

// Copies the pages into the model and settings. It expects Fill to have run, since pages the user
// never opened are written too.
void EstimationSettingsSheet::WriteBack()
{
    CompositeModel& c = theCompositeModel();
    for (std::int32_t v = 0; v < c.loadedCount; ++v) {
        const auto i = static_cast<std::size_t>(v);
        store(c.powers, i, assays.m_powers);
        store(c.maxCutoffs, i, assays.m_maxCutoffs);
        store(c.minCutoffs, i, assays.m_minCutoffs);
        store(c.defaultValues, i, assays.m_defaults);
        store(c.missingValues, i, assays.m_missings);
    }
    CEstimationSettings& s = theEstimationSettings();
    s.m_assays = assays.m_selected;
    // The count is stored beside the list and has to be renewed whenever the list is replaced.
    s.m_assayCount = static_cast<std::int32_t>(s.m_assays.size());

    s.m_maxSamples = estimate.m_maxSamples;
    s.m_method = estimate.m_method;
    s.m_reEstimate = estimate.m_reEstimate;
    s.m_maxPerOctant = estimate.m_maxPerOctant;
    s.m_minSamples = estimate.m_minSamples;
    s.m_minOctants = estimate.m_minOctants;
    s.m_limitSameNames = estimate.m_limitSameNames;
    s.m_ellipsoidDistances = estimate.m_ellipsoidDistances;
    s.m_octantSearch = estimate.m_octantSearch;
    s.m_sameNameMax = estimate.m_sameNameMax;
    s.m_useDefaults = estimate.m_useDefaults;
    // The page identifies the ellipsoid by name, so it is given the current names and the present
    // index, and returns the index to keep.
    std::vector<std::string> ellipsoids;
    for (const Ellipsoid& e : s.m_ellipsoids)
        ellipsoids.push_back(e.name);
    s.m_ellipsoidIndex = estimate.ChosenEllipsoid(ellipsoids, s.m_ellipsoidIndex);

    BlockModel& m = theBlockModel();
    m.discretisationX = estimate.m_discretisationX;
    m.discretisationY = estimate.m_discretisationY;
    m.discretisationZ = estimate.m_discretisationZ;

    ResourceReport& report = theResourceReport();
    // The page counts from 1 with both ends included, so an end of 40 is stored as 39. Each
    // assignment also sets the matching limit of the resource report, which therefore follows the
    // estimation extents.
    s.m_lastX = report.maxColumn = extents.m_endIndex[0] - 1;
    s.m_lastY = report.maxRow = extents.m_endIndex[1] - 1;
    s.m_lastZ = report.maxBench = extents.m_endIndex[2] - 1;
    s.m_firstX = report.minColumn = extents.m_startIndex[0] - 1;
    s.m_firstY = report.minRow = extents.m_startIndex[1] - 1;
    s.m_firstZ = report.minBench = extents.m_startIndex[2] - 1;
    // Once the extents have been chosen the mark stays; confirming the sheet without touching the
    // box does not clear it.
    s.m_extentsChosen = s.m_extentsChosen || extents.BoxChosen();

    // The page uses 0 for no surface and 1 for the first, so subtracting one gives -1 for none and
    // 0 for surface 0.
    s.m_topSurface = surfaces.m_top - 1;
    s.m_bottomSurface = surfaces.m_bottom - 1;
    s.m_overburdenSurface = surfaces.m_overburden - 1;
    // Without a top surface, an overburden choice is dropped.
    if (s.m_topSurface == -1)
        s.m_overburdenSurface = -1;

    WriteEnvelopes();
    WriteSeams();
    WriteComposites();
}

// Writes the limiting framework envelope and the envelope selection. The choice is reported as
// confirmed last, once the new selection is in place.
void EstimationSettingsSheet::WriteEnvelopes()
{
    EnvelopeSet& set = theEnvelopeSet();
    PointFrameworkEnvelope(set.estimationLimit, envelopes.m_useExternal != 0 ? 1 : 0, envelopes.m_externalName);
    WriteEnvelopeSelection(envelopes, envelopePriority, kEstimationSelections);
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kEstimation);
}

void EstimationSettingsSheet::WriteSeams()
{
    WriteSeamSelection(seams, seamPriority, kEstimationSelections);
}

// Writes the composite choices into the estimation filter and the screen. The three kinds
// confirmed here are the ones every estimation run checks for its composites before it starts.
void EstimationSettingsSheet::WriteComposites()
{
    theEstimationSettings().m_betweenSurfaces = composites.m_betweenSurfaces;
    EnvelopeSet& envelopeSet = theEnvelopeSet();
    PointFrameworkEnvelope(envelopeSet.estimationScreen, composites.m_useExternal != 0 ? 1 : 0, composites.m_externalName);
    WriteCompositeSelection(composites, theCompositeModel().estimationFilter, kEstimationSelections);
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kEstimationComposites
                                   | GoneEnvelopeChoices::kEstimationSeamComposites
                                   | GoneEnvelopeChoices::kEstimationUserTags);
}
