// SPDX-License-Identifier: GPL-3.0-or-later
// The option pages in sheets as the settings commands build them: every
// page fits a 1280 x 800 screen and Tab walks its fields in reading order.
#include "DialogLayoutChecks.h"
#include "../ModalHelper.h"
#include "../objects/ConeFixture.h"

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

// Fills the global figure and cone sets with a small scene, then builds three option sheets from
// it and passes each to the shared layout checks, which return their complaints as text. The scene
// must be in place first, because the pages load from the global sets when a case's function runs.
// The complaints of the three sheets are joined into one assertion message, and a second assertion
// requires that no message turned up while the sheets were built and checked.
class OptionPagesFit : public ConeSceneTest {};

TEST_F(OptionPagesFit, EveryPageFitsTheSmallestScreenAndTabsInReadingOrder)
{
    FigureSet& figures = theFigureSet();
    for (int i = 0; i < 3; ++i) {
        // Figures 0 and 1 share the group "North" and figure 2 has none, so the figure pages meet
        // both grouped and ungrouped figures.
        Figure f = figure("Figure " + std::to_string(i), square(0, 10, 0, 10));
        f.group = i < 2 ? "North" : "";
        figures.figures.push_back(f);
    }
    // The count is a separate field from the vector, so it has to be set to match the three
    // figures pushed above.
    figures.figureCount = 3;
    FigureCone cone;
    cone.name = "Pit";
    theConeSet().cones.push_back(cone);
    using dialog_checks::DialogCase;
    const DialogCase cases[] = {
        {"Figure Options",
         [](const QString& n) {
             // The sheet loads the figure set before its first two pages are made, as both take a
             // pointer to it.
             COptionsFigurePropSheet sheet("Figure Options");
             sheet.LoadFrom(theFigureSet());
             sheet.AddPage(new COptionsFiguresPage(&sheet));
             sheet.AddPage(new COptionsFigureGroupsPage(&sheet));
             auto* cones = new COptionsConePage;
             // This page and the assays page are filled before they join the sheet, so the layout
             // is measured with their contents in place.
             cones->LoadFrom(theConeSet());
             sheet.AddPage(cones);
             auto* assays = new COptionsAssaysPage;
             assays->LoadFrom(theFigureSet(), theCompositeModel());
             sheet.AddPage(assays);
             return dialog_checks::layoutFailures(sheet, n);
         }},
        {"Settings",
         [](const QString& n) {
             propsheet::CPropertySheet sheet("Settings");
             auto* variables = new CSpecGravDialog;
             variables->LoadFrom(theProjectSettings(), {"Cu", "Eq"});
             sheet.AddPage(variables);
             sheet.AddPage(new COptionsBlockCalculationPage);
             return dialog_checks::layoutFailures(sheet, n);
         }},
        {"Envelope/Surface/Figure Settings",
         [](const QString& n) {
             // Declared before the sheet so that it is destroyed after it; the surface page is
             // given its address.
             ObjectSheetLists lists;
             propsheet::CPropertySheet sheet("Envelope/Surface/Figure Settings");
             sheet.AddPage(new COptionsDxfObjectsPage(nullptr));
             sheet.AddPage(new COptionsEnvelopesPage(lists));
             sheet.AddPage(new COptionsSurfacePage(&lists));
             sheet.AddPage(new COptionsTaggingDialog(lists));
             return dialog_checks::layoutFailures(sheet, n);
         }},
    };
    // Must exist before the cases run, so that a message raised while a sheet is built is recorded
    // and fails the last assertion.
    ModalAnswerer unexpected;
    const QStringList failures = dialog_checks::failuresOf(cases);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}
