// SPDX-License-Identifier: GPL-3.0-or-later
// The document's settings commands.
#include "shell/CQuarrixDoc.h"

#include "shell/options/COptionsAssaysPage.h"
#include "shell/options/COptionsBlockCalculationPage.h"
#include "shell/options/COptionsConePage.h"
#include "shell/options/COptionsFigureGroupsPage.h"
#include "shell/options/COptionsFigurePropSheet.h"
#include "shell/options/COptionsFiguresPage.h"
#include "shell/options/CSpecGravDialog.h"

#include "shell/CProjectSettings.h"

#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CompositeModel.h"
#include "model/RunSelections.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "objects/FigureSet.h"

#include "view/ViewSettings.h"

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
// stored order kept after it as they stood.
std::vector<std::int32_t> PriorityWithMarkers(const std::vector<std::string>& order,
                                              const std::vector<std::string>& names,
                                              const std::vector<std::int32_t>& stored, std::int32_t marker)
{
    std::vector<std::int32_t> out = PriorityFromNames(order, names);
    out.insert(out.end(), static_cast<std::size_t>(std::count(stored.begin(), stored.end(), marker)), marker);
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
    ViewSettings& view = theViewSettings();
    view.UpdateFigureSegments();
    coneSet.ApplyColourTable();
    view.UpdateConeSegments();
    emit viewsUpdated();
    SetModifiedFlag(true);
}

void CQuarrixDoc::OnObjectSettings()
{
    FigureSet& figureSet = theFigureSet();
    ConeSet& coneSet = theConeSet();
    EnvelopeSet& envelopeSet = theEnvelopeSet();
    SeamSet& seamSet = theSeamSet();
    const bool threeD = theProjectSettings().m_nModelType != 1;
    COptionsFigurePropSheet sheet("Envelope/Surface/Figure Settings", m_pMessageParent);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    COptionsFiguresPage* figures = AddFigureAndConePages(sheet, figureSet.figureCount > 0);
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
    if (!accepted)
        return;
    // The figure and cone pages that were shown wrote their lists at OK.
    if (figures && figures->isCreated())
        figureSet.useDilution = figures->m_bUseDilution;
    if (envelopePriority && envelopePriority->isCreated())
        envelopeSet.priority = PriorityWithMarkers(envelopePriority->m_order,
                                                   CEstimateEnvPriorityPage::CollectionNames(),
                                                   envelopeSet.priority, -1);
    if (seamPriority && seamPriority->isCreated())
        seamSet.priorities = PriorityWithMarkers(seamPriority->m_order, CEstimateSeamPriorityPage::CollectionNames(),
                                                 seamSet.priorities, 0);
    ViewSettings& view = theViewSettings();
    view.UpdateVisibility();
    coneSet.ApplyColourTable();
    view.UpdateConeSegments();
    figureSet.ApplyColourTable();
    emit viewsUpdated();
    SetModifiedFlag(true);
}
