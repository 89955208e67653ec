// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EstimationSettingsSheet.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "shell/CProjectSettings.h"
#include "shell/CompositeTagSet.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

#include <algorithm>

namespace {

bool twoDimensional()
{
    return theProjectSettings().m_nModelType == 1;
}

double valueOf(const std::vector<double>& values, std::size_t v)
{
    return v < values.size() ? values[v] : 0.0;
}

void store(std::vector<double>& values, std::size_t v, const std::vector<double>& from)
{
    if (v < values.size() && v < from.size())
        values[v] = from[v];
}

} // namespace

EstimationSettingsSheet::EstimationSettingsSheet(QWidget* parent) : sheet("Estimation Settings", parent, 0)
{
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    // This sheet offers no external envelope on these two pages.
    envelopes.m_showExternal = 0;
    composites.m_showExternal = 0;
}

void EstimationSettingsSheet::AddPages()
{
    const bool threeD = !twoDimensional();
    std::size_t withContours = 0;
    for (const Envelope& e : theEnvelopeSet().envelopes)
        withContours += e.contourCount > 0 ? 1 : 0;
    const std::size_t seamCount = theSeamSet().seams.size();
    sheet.AddPage(&estimate);
    sheet.AddPage(&extents);
    sheet.AddPage(&assays);
    if (!theSurfaceSet().surfaces.empty() && threeD)
        sheet.AddPage(&surfaces);
    if (withContours >= 1)
        sheet.AddPage(&envelopes);
    if (withContours >= 2)
        sheet.AddPage(&envelopePriority);
    sheet.AddPage(&composites);
    if (seamCount > 1 && threeD)
        sheet.AddPage(&seams);
    if (seamCount > 2 && threeD)
        sheet.AddPage(&seamPriority);
}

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
    extents.ShowModel(first, last);

    const CompositeModel& c = theCompositeModel();
    assays.m_names.clear();
    assays.m_powers.clear();
    assays.m_minCutoffs.clear();
    assays.m_maxCutoffs.clear();
    assays.m_defaults.clear();
    assays.m_missings.clear();
    for (std::int32_t v = 0; v < c.loadedCount; ++v) {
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

    surfaces.m_names = {"None"};
    for (const auto& surface : theSurfaceSet().surfaces)
        surfaces.m_names.push_back(surface.name);
    surfaces.m_top = s.m_topSurface + 1;
    surfaces.m_bottom = s.m_bottomSurface + 1;
    surfaces.m_overburden = s.m_overburdenSurface + 1;
    surfaces.m_startAtNone = 0;

    FillEnvelopes();
    FillSeams();
    FillComposites();
}

void EstimationSettingsSheet::FillEnvelopes()
{
    const EnvelopeSet& set = theEnvelopeSet();
    envelopes.m_chosen.clear();
    envelopes.m_other.clear();
    (set.estimateOutside == 1 ? envelopes.m_chosen : envelopes.m_other).push_back(kOutsideAllEnvelopes);
    for (const Envelope& e : set.envelopes)
        (e.estimationSelected == 1 ? envelopes.m_chosen : envelopes.m_other).push_back(e.name);
    envelopes.m_useExternal = set.estimationLimit.selected != 0 ? 1 : 0;
    envelopes.m_externalName = set.estimationLimit.name;
    envelopePriority.m_order = CEstimatePriorityPage::ShownOrder(set.priority, CEstimateEnvPriorityPage::CollectionNames(), 0);
}

void EstimationSettingsSheet::FillSeams()
{
    const SeamSet& set = theSeamSet();
    seamPriority.m_order = CEstimatePriorityPage::ShownOrder(set.priorities, CEstimateSeamPriorityPage::CollectionNames(), 1);
    seams.m_chosen.clear();
    seams.m_other.clear();
    (set.estimateOutside == 1 ? seams.m_chosen : seams.m_other).push_back(SeamSet::kOutsideAllSeams);
    for (std::size_t k = 1; k < set.seams.size(); ++k)
        (set.seams[k].estimate == 1 ? seams.m_chosen : seams.m_other).push_back(set.seams[k].name);
}

void EstimationSettingsSheet::FillComposites()
{
    CompositeTagSet& tags = theCompositeTags();
    tags.SyncTags();
    const EnvelopeSet& envelopeSet = theEnvelopeSet();
    composites.m_notInEnvelope = envelopeSet.estimationOutsideTagSelected;
    composites.m_notInSeam = theSeamSet().estimationOutsideTagSelected;
    composites.m_noManualTag = tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag];
    composites.m_betweenSurfaces = theEstimationSettings().m_betweenSurfaces;
    composites.m_useExternal = envelopeSet.estimationScreen.selected != 0 ? 1 : 0;
    composites.m_externalName = envelopeSet.estimationScreen.name;
    composites.m_mode = CEstimateTaggingPage::kEstimation;
    composites.m_tags = tags;
}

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
    std::vector<std::string> ellipsoids;
    for (const Ellipsoid& e : s.m_ellipsoids)
        ellipsoids.push_back(e.name);
    s.m_ellipsoidIndex = estimate.ChosenEllipsoid(ellipsoids, s.m_ellipsoidIndex);

    BlockModel& m = theBlockModel();
    m.discretisationX = estimate.m_discretisationX;
    m.discretisationY = estimate.m_discretisationY;
    m.discretisationZ = estimate.m_discretisationZ;

    ResourceReport& report = theResourceReport();
    s.m_lastX = report.maxColumn = extents.m_endIndex[0] - 1;
    s.m_lastY = report.maxRow = extents.m_endIndex[1] - 1;
    s.m_lastZ = report.maxBench = extents.m_endIndex[2] - 1;
    s.m_firstX = report.minColumn = extents.m_startIndex[0] - 1;
    s.m_firstY = report.minRow = extents.m_startIndex[1] - 1;
    s.m_firstZ = report.minBench = extents.m_startIndex[2] - 1;

    s.m_topSurface = surfaces.m_top - 1;
    s.m_bottomSurface = surfaces.m_bottom - 1;
    s.m_overburdenSurface = surfaces.m_overburden - 1;
    if (s.m_topSurface == -1)
        s.m_overburdenSurface = -1;

    WriteEnvelopes();
    WriteSeams();
    WriteComposites();
}

void EstimationSettingsSheet::WriteEnvelopes()
{
    EnvelopeSet& set = theEnvelopeSet();
    PointFrameworkEnvelope(set.estimationLimit, envelopes.m_useExternal != 0 ? 1 : 0, envelopes.m_externalName);
    set.estimateOutside = 0;
    for (Envelope& e : set.envelopes) {
        e.estimationSelected = 0;
        for (const std::string& name : envelopes.m_chosen) {
            if (name == e.name)
                e.estimationSelected = 1;
            if (name == kOutsideAllEnvelopes)
                set.estimateOutside = 1;
        }
    }
    set.priority.clear();
    for (const std::string& name : envelopePriority.m_order)
        for (std::size_t e = 0; e < set.envelopes.size(); ++e)
            if (set.envelopes[e].name == name)
                set.priority.push_back(static_cast<std::int32_t>(e));
    if (set.estimateOutside == 1)
        set.priority.push_back(-1);
}

void EstimationSettingsSheet::WriteSeams()
{
    SeamSet& set = theSeamSet();
    set.estimateOutside = 0;
    set.estimateEntireModel = 0;
    for (Seam& seam : set.seams) {
        seam.estimate = 0;
        for (const std::string& name : seams.m_chosen) {
            if (name == seam.name)
                seam.estimate = 1;
            if (name == SeamSet::kOutsideAllSeams)
                set.estimateOutside = 1;
            if (name == CEstimateSelectionPage::kEntireModel) {
                set.estimateEntireModel = 1;
                set.seams.front().estimate = 1;
            }
        }
    }
    if (set.seams.size() == 1) {
        set.estimateEntireModel = 1;
        set.seams.front().estimate = 1;
    }
    set.priorities.clear();
    for (const std::string& name : seamPriority.m_order)
        for (std::size_t k = 0; k < set.seams.size(); ++k)
            if (set.seams[k].name == name)
                set.priorities.push_back(static_cast<std::int32_t>(k));
    set.priorities.insert(set.priorities.end(),
                          static_cast<std::size_t>(std::count(seams.m_chosen.begin(), seams.m_chosen.end(),
                                                              std::string(SeamSet::kOutsideAllSeams))),
                          0);
}

void EstimationSettingsSheet::WriteComposites()
{
    CompositeTagSet& tags = theCompositeTags();
    tags = composites.m_tags;
    EnvelopeSet& envelopeSet = theEnvelopeSet();
    SeamSet& seamSet = theSeamSet();
    theEstimationSettings().m_betweenSurfaces = composites.m_betweenSurfaces;
    envelopeSet.estimationOutsideTagSelected = composites.m_notInEnvelope;
    tags.m_nSwitch[CompositeTagSet::kEstimationNotInEnvelope] = composites.m_notInEnvelope;
    seamSet.estimationOutsideTagSelected = composites.m_notInSeam;
    tags.m_nSwitch[CompositeTagSet::kEstimationNotInSeam] = composites.m_notInSeam;
    tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = composites.m_noManualTag;
    PointFrameworkEnvelope(envelopeSet.estimationScreen, composites.m_useExternal != 0 ? 1 : 0, composites.m_externalName);

    CompositeFilter& filter = theCompositeModel().estimationFilter;
    filter.envelopeTags.clear();
    filter.seamTags.clear();
    filter.userTags.clear();
    if (envelopeSet.estimationOutsideTagSelected == 1)
        filter.envelopeTags.push_back(-1);
    if (seamSet.estimationOutsideTagSelected == 1)
        filter.seamTags.push_back(0);
    if (tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] == 1)
        filter.userTags.push_back(-1);
    for (std::size_t t = 0; t < tags.m_aTags.size(); ++t) {
        const Tag& tag = tags.m_aTags[t];
        const bool used = tag.m_nReserved1 != 0;
        if (tag.m_nKind == Tag::kEnvelope) {
            for (std::size_t e = 0; e < envelopeSet.envelopes.size(); ++e) {
                if (envelopeSet.envelopes[e].name != tag.m_strName)
                    continue;
                envelopeSet.envelopes[e].estimationTagSelected = used ? 1 : 0;
                if (used)
                    filter.envelopeTags.push_back(static_cast<std::int32_t>(e));
            }
        } else if (tag.m_nKind == Tag::kSeam) {
            for (std::size_t k = 0; k < seamSet.seams.size(); ++k) {
                if (seamSet.seams[k].name != tag.m_strName)
                    continue;
                seamSet.seams[k].estimateMark = used ? 1 : 0;
                if (used)
                    filter.seamTags.push_back(static_cast<std::int32_t>(k));
            }
        } else if (tag.m_nKind == Tag::kManual && used) {
            filter.userTags.push_back(static_cast<std::int32_t>(t));
        }
    }
    if (envelopeSet.envelopes.empty())
        filter.envelopeTags.push_back(-1);
    if (seamSet.seams.empty())
        filter.seamTags.push_back(-1);
}
