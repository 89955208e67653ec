// SPDX-License-Identifier: GPL-3.0-or-later
// The document's settings commands.
#include "shell/CQuarrixDoc.h"

#include "shell/options/COptionsAssaysPage.h"
#include "shell/options/COptionsBlockCalculationPage.h"
#include "shell/options/COptionsConePage.h"
#include "shell/options/COptionsDxfObjectsPage.h"
#include "shell/options/COptionsEnvelopesPage.h"
#include "shell/options/COptionsFigureGroupsPage.h"
#include "shell/options/COptionsFigurePropSheet.h"
#include "shell/options/COptionsFiguresPage.h"
#include "shell/options/COptionsSurfacePage.h"
#include "shell/options/COptionsTaggingDialog.h"
#include "shell/options/CSpecGravDialog.h"

#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"

#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CompositeModel.h"
#include "model/RunSelections.h"

#include "exchange/DxfSet.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "objects/FigureSet.h"

#include "view/ViewSettings.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "propsheet/CPropertySheet.h"

#include <algorithm>

void CQuarrixDoc::OnCalculationSettings()
{
    CProjectSettings& ps = theProjectSettings();
    propsheet::CPropertySheet sheet("Settings", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    auto* variables = new CSpecGravDialog;
    std::vector<std::string> names;
    std::vector<bool> calculated;
    theCompositeModel().GetVariableNames(names, calculated);
    variables->LoadFrom(ps, names);
    sheet.AddPage(variables);
    auto* calculation = new COptionsBlockCalculationPage;
    calculation->LoadFrom(ps, theFigureSet());
    sheet.AddPage(calculation);
    const bool accepted = m_runCalculationSettings ? m_runCalculationSettings(sheet)
                                                   : sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted)
        return;
    variables->StoreTo(ps);
    // A page never shown keeps the values it was given.
    calculation->StoreTo(ps, theFigureSet());
    // The figures' colours may follow the settings; the visibility pass
    // redraws their segments with them.
    theFigureSet().ApplyColourTable();
    theViewSettings().UpdateVisibility();
    emit viewsUpdated();
    SetModifiedFlag(true);
}

namespace {

// "Figures" and "Figure Groups" on the sheet's lists of the figures (when
// asked for), then the cone page when there are cones. The figures page,
// or null.
COptionsFiguresPage* AddFigureAndConePages(COptionsFigurePropSheet& sheet, bool withFigures)
{
    COptionsFiguresPage* figures = nullptr;
    if (withFigures) {
        sheet.LoadFrom(theFigureSet());
        figures = new COptionsFiguresPage(&sheet);
        figures->m_bUseDilution = theFigureSet().useDilution;
        sheet.AddPage(figures);
        sheet.AddPage(new COptionsFigureGroupsPage(&sheet));
    }
    if (!theConeSet().cones.empty()) {
        auto* cones = new COptionsConePage;
        cones->LoadFrom(theConeSet());
        sheet.AddPage(cones);
    }
    return figures;
}

// A priority order from its page, with the outside marker entries of the
// stored order kept after it as they stood. A page that no longer names
// every item (one was renamed on another page after it was filled) would
// drop that item: the stored order, which deletions keep up to date,
// stands then.
std::vector<std::int32_t> PriorityWithMarkers(const std::vector<std::string>& order,
                                              const std::vector<std::string>& names,
                                              const std::vector<std::int32_t>& stored, std::int32_t marker,
                                              std::size_t first)
{
    for (std::size_t i = first; i < names.size(); ++i)
        if (std::find(order.begin(), order.end(), names[i]) == order.end())
            return stored;
    std::vector<std::int32_t> out = PriorityFromNames(order, names);
    out.insert(out.end(), static_cast<std::size_t>(std::count(stored.begin(), stored.end(), marker)), marker);
    return out;
}

// An envelope or seam renamed at once on another page after the tag page
// was last shown renamed the project's tag in place; the tag page's copy
// takes that name, so the tag keeps its place and its selections.
void KeepObjectRenames(CompositeTagSet& edited, const CompositeTagSet& project)
{
    std::vector<std::string> objects;
    for (const Envelope& e : theEnvelopeSet().envelopes)
        objects.push_back(e.name);
    for (const Seam& s : theSeamSet().seams)
        objects.push_back(s.name);
    const auto named = [&objects](const std::string& name) {
        return std::find(objects.begin(), objects.end(), name) != objects.end();
    };
    for (std::size_t k = 0; k < edited.m_aTags.size() && k < project.m_aTags.size(); ++k) {
        Tag& mine = edited.m_aTags[k];
        const Tag& theirs = project.m_aTags[k];
        if (mine.m_nKind != Tag::kManual && mine.m_nKind == theirs.m_nKind && !named(mine.m_strName)
            && named(theirs.m_strName))
            mine.m_strName = theirs.m_strName;
    }
}

// The names of everything the object pages delete or rename at once, to
// tell after Cancel whether the project changed.
std::vector<std::string> ObjectNames()
{
    std::vector<std::string> out;
    const auto add = [&out](const auto& objects) {
        for (const auto& o : objects)
            out.push_back(o.name);
        out.emplace_back(); // keeps the collections apart
    };
    add(theEnvelopeSet().envelopes);
    add(theSeamSet().seams);
    add(theSurfaceSet().surfaces);
    add(theDxfSet().objects);
    for (const Tag& t : theCompositeTags().m_aTags)
        out.push_back(t.m_strName);
    return out;
}

} // namespace

void CQuarrixDoc::OnFigureSettings()
{
    FigureSet& figureSet = theFigureSet();
    ConeSet& coneSet = theConeSet();
    COptionsFigurePropSheet sheet("Figure Options", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    COptionsFiguresPage* figures = AddFigureAndConePages(sheet, true);
    auto* assays = new COptionsAssaysPage;
    assays->LoadFrom(figureSet, theCompositeModel());
    sheet.AddPage(assays);
    CEstimateSurfacePage* surfaces = nullptr;
    if (theProjectSettings().m_nModelType != 1 && !theSurfaceSet().surfaces.empty()) {
        surfaces = new CEstimateSurfacePage;
        FillSurfacesPage(*surfaces, figureSet.topSurface, figureSet.bottomSurface, figureSet.overburdenSurface);
        sheet.AddPage(surfaces);
    }
    const bool accepted = m_runFigureSettings ? m_runFigureSettings(sheet)
                                              : sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted)
        return;
    // The figure and cone pages that were shown wrote their lists at OK.
    if (surfaces) {
        figureSet.topSurface = surfaces->m_top - 1;
        figureSet.bottomSurface = surfaces->m_bottom - 1;
        figureSet.overburdenSurface = surfaces->m_overburden - 1;
    }
    assays->StoreTo(figureSet);
    if (figures->isCreated())
        figureSet.useDilution = figures->m_bUseDilution;
    figureSet.ApplyColourTable();
    coneSet.ApplyColourTable();
    theViewSettings().UpdateConeSegments();
    emit viewsUpdated();
    SetModifiedFlag(true);
}

void CQuarrixDoc::OnObjectSettings()
{
    FigureSet& figureSet = theFigureSet();
    ConeSet& coneSet = theConeSet();
    EnvelopeSet& envelopeSet = theEnvelopeSet();
    SeamSet& seamSet = theSeamSet();
    CompositeTagSet& tags = theCompositeTags();
    const bool threeD = theProjectSettings().m_nModelType != 1;
    COptionsFigurePropSheet sheet("Envelope/Surface/Figure Settings", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    COptionsEnvelopesPage* envelopes = nullptr;
    if (!envelopeSet.envelopes.empty()) {
        envelopes = new COptionsEnvelopesPage;
        sheet.AddPage(envelopes);
    }
    if (!theSurfaceSet().surfaces.empty() && threeD)
        sheet.AddPage(new COptionsSurfacePage);
    tags.SyncTags();
    const std::vector<std::string> namesBefore = ObjectNames();
    auto* tagging = new COptionsTaggingDialog;
    tagging->m_tags = tags;
    sheet.AddPage(tagging);
    COptionsFiguresPage* figures = AddFigureAndConePages(sheet, figureSet.figureCount > 0);
    if (!theDxfSet().objects.empty())
        sheet.AddPage(new COptionsDxfObjectsPage(this));
    CEstimateEnvPriorityPage* envelopePriority = nullptr;
    if (envelopeSet.envelopes.size() > 1) {
        envelopePriority = new CEstimateEnvPriorityPage;
        envelopePriority->m_order = CEstimatePriorityPage::ShownOrder(
            envelopeSet.priority, CEstimateEnvPriorityPage::CollectionNames(), 0);
        sheet.AddPage(envelopePriority);
    }
    CEstimateSeamPriorityPage* seamPriority = nullptr;
    if (seamSet.seams.size() > 2 && threeD) {
        seamPriority = new CEstimateSeamPriorityPage;
        seamPriority->m_order = CEstimatePriorityPage::ShownOrder(
            seamSet.priorities, CEstimateSeamPriorityPage::CollectionNames(), 1);
        sheet.AddPage(seamPriority);
    }
    const bool accepted = m_runObjectSettings ? m_runObjectSettings(sheet)
                                              : sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    // Deleting an envelope acts at once, so the composites are assigned to
    // the envelopes left whether or not the sheet was accepted.
    const auto retagByEnvelope = [&] {
        if (envelopes && envelopes->m_bEnvelopeDeleted) {
            CPersistentWaitCursor wait;
            theCompositeModel().TagCompositesByEnvelope();
        }
    };
    if (!accepted) {
        retagByEnvelope();
        // What the pages did at once is kept and must be saved.
        if (tagging->m_bDataChanged || ObjectNames() != namesBefore) {
            emit viewsUpdated();
            SetModifiedFlag(true);
        }
        return;
    }
    // The object, figure and cone pages that were shown wrote their lists
    // at OK. The tag page's copy stands where the project's tags stand
    // only once it was shown; a page never shown leaves them as they are.
    if (tagging->isCreated()) {
        CompositeTagSet edited = tagging->EditedTags();
        KeepObjectRenames(edited, tags);
        tags = edited;
        // Envelopes and seams deleted on another page since.
        tags.SyncTags();
    }
    if (figures && figures->isCreated())
        figureSet.useDilution = figures->m_bUseDilution;
    if (envelopePriority && envelopePriority->isCreated())
        envelopeSet.priority = PriorityWithMarkers(envelopePriority->m_order,
                                                   CEstimateEnvPriorityPage::CollectionNames(),
                                                   envelopeSet.priority, -1, 0);
    if (seamPriority && seamPriority->isCreated())
        seamSet.priorities = PriorityWithMarkers(seamPriority->m_order, CEstimateSeamPriorityPage::CollectionNames(),
                                                 seamSet.priorities, 0, 1);
    ViewSettings& view = theViewSettings();
    view.UpdateVisibility();
    view.UpdateSurfaceSegments();
    view.UpdateEnvelopeSegments();
    view.UpdateDxfSegments();
    coneSet.ApplyColourTable();
    view.UpdateConeSegments();
    figureSet.ApplyColourTable();
    retagByEnvelope();
    emit viewsUpdated();
    SetModifiedFlag(true);
}
