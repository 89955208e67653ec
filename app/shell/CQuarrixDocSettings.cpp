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
#include "shell/options/ObjectSheetLists.h"
#include "shell/options/OptionPagePrompts.h"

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

// The names of everything the object pages delete at once, to tell after
// Cancel whether the project changed.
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
    const bool threeD = theProjectSettings().m_nModelType != 1;
    // The envelopes, seams, tags and priorities the pages share; declared
    // first, so that it outlives the pages.
    ObjectSheetLists lists;
    const std::vector<std::string> namesBefore = ObjectNames();
    COptionsFigurePropSheet sheet("Envelope/Surface/Figure Settings", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    if (!lists.EnvelopeNames().empty())
        sheet.AddPage(new COptionsEnvelopesPage(lists));
    if (!theSurfaceSet().surfaces.empty() && threeD)
        sheet.AddPage(new COptionsSurfacePage(&lists));
    auto* tagging = new COptionsTaggingDialog(lists);
    sheet.AddPage(tagging);
    COptionsFiguresPage* figures = AddFigureAndConePages(sheet, figureSet.figureCount > 0);
    if (!theDxfSet().objects.empty())
        sheet.AddPage(new COptionsDxfObjectsPage(this));
    const auto addPriority = [&sheet](CEstimatePriorityPage* page, PriorityOrderSource& order) {
        page->m_source = &order;
        page->m_order = order.Order();
        sheet.AddPage(page);
    };
    if (lists.EnvelopeNames().size() > 1)
        addPriority(new CEstimateEnvPriorityPage, lists.EnvelopePriority());
    if (lists.SeamNames().size() > 2 && threeD)
        addPriority(new CEstimateSeamPriorityPage, lists.SeamPriority());
    const bool accepted = m_runObjectSettings ? m_runObjectSettings(sheet)
                                              : sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted) {
        // What the pages did at once (composites and surfaces deleted) is
        // kept and must be saved.
        if (tagging->m_bDataChanged || ObjectNames() != namesBefore) {
            emit viewsUpdated();
            SetModifiedFlag(true);
        }
        return;
    }
    // The object, figure and cone pages that were shown wrote their display
    // at OK; the lists the pages share change now, one change a list.
    const ObjectSheetLists::Applied applied = lists.Apply();
    if (figures && figures->isCreated())
        figureSet.useDilution = figures->m_bUseDilution;
    ViewSettings& view = theViewSettings();
    view.UpdateVisibility();
    view.UpdateSurfaceSegments();
    view.UpdateEnvelopeSegments();
    view.UpdateDxfSegments();
    coneSet.ApplyColourTable();
    view.UpdateConeSegments();
    figureSet.ApplyColourTable();
    if (applied.envelopesRemoved) {
        CPersistentWaitCursor wait;
        theCompositeModel().TagCompositesByEnvelope();
    }
    emit viewsUpdated();
    SetModifiedFlag(true);
    if (!applied.told.empty())
        OptionPagePrompts::Current().Message(m_pMessageParent, applied.told, true);
}
