// SPDX-License-Identifier: GPL-3.0-or-later
// The document's settings commands.
#include "shell/CQuarrixDoc.h"

#include "shell/options/COptionsBlockCalculationPage.h"
#include "shell/options/CSpecGravDialog.h"

#include "shell/CProjectSettings.h"

#include "model/CompositeModel.h"

#include "objects/FigureSet.h"

#include "view/ViewSettings.h"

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
