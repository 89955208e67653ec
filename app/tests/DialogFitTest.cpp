// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own dialogs and sheets, each built as its command builds it:
// every page fits a 1280 x 800 screen and Tab walks its fields in reading
// order.
#include "DialogLayoutChecks.h"
#include "GeologistProject.h"
#include "ModalHelper.h"

#include "model/BlockFixture.h"

#include "exchange/CDialogRotationParams.h"
#include "exchange/CDxfLoadDialog.h"
#include "exchange/export/CExportPropertySheet.h"
#include "exchange/whittle/CWhittleBenchDialog.h"
#include "model/CFormulaDialog.h"
#include "model/EstimationSettingsSheet.h"
#include "objects/CContourRetagDialog.h"
#include "objects/CCreateConeDialog.h"
#include "objects/CCreateEnvelopeDialog.h"
#include "objects/CCreateFigureDlg.h"
#include "objects/CEnvelopePropertiesDialog.h"
#include "objects/CSeamDefineDialog.h"
#include "sections/CGenMapProfiles.h"
#include "sections/CGenSectionMaps.h"
#include "sections/CGenerateDialog.h"
#include "sections/CSectionDialog.h"
#include "shell/CAboutDlg.h"
#include "shell/CBinVisDialog.h"
#include "shell/CIntersectionDlg.h"
#include "shell/CNameEntryDialog.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CPromptComboDialog.h"
#include "shell/CPromptDlg.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CCompositeEditDlg.h"
#include "shell/CRetagCompositesDialog.h"
#include "shell/OACDialog.h"
#include "shell/loaders/CLoadBlocksPage.h"
#include "shell/options/CGridSettingsDialog.h"
#include "view/CFigureBlendDialog.h"
#include "view/CVisibleExtentsDlg.h"
#include "view/ZoomScale.h"

#include "propsheet/CPropertySheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTabBar>

#include <functional>
#include <memory>

// Each case builds one dialog and returns its layout failures as text. These are gathered over the
// whole table before the one check at the end, so a single run names all the dialogs that fail.
TEST(DialogFitTest, EveryDialogFitsTheSmallestScreenAndTabsInReadingOrder)
{
    // Declared first and so destroyed last, after the other locals of the test.
    ProcessWideGuard guard;
    // A project on the way to a kriged model, so that the sheets add the
    // pages such a project calls for.
    geologist::LoadComposites(20, {100.0, 200.0, 50.0}, {10.0, 10.0, -5.0});
    using dialog_checks::DialogCase;
    using dialog_checks::dialogCase;
    // dialogCase covers the dialogs that need nothing but their type. The cases written as lambdas
    // need an argument or a step before the check.
    const DialogCase cases[] = {
        dialogCase<CAboutDlg>("About"),
        dialogCase<OACDialog>("Load Options"),
        dialogCase<CGridSettingsDialog>("Block Grid Settings"),
        dialogCase<CVisibleExtentsDlg>("Model Visible Extents"),
        dialogCase<CBinVisDialog>("Bin Visibility Settings"),
        dialogCase<CIntersectionDlg>("Select Envelope"),
        dialogCase<CRetagCompositesDialog>("Retag Composites"),
        dialogCase<ZoomScale>("Zoom Scale"),
        dialogCase<CPromptDlg>("Prompt"),
        dialogCase<CPromptComboDialog>("Prompt Combo"),
        dialogCase<CNameEntryDialog>("Name Entry"),
        dialogCase<CProjectSetupWizard>("Project Setup"),
        dialogCase<CLoadBlocksPage>("Load Blocks"),
        dialogCase<CLoadCompositesPage>("Load Composites"),
        dialogCase<CFormulaDialog>("Formula"),
        dialogCase<CAddFieldEntry>("Add Field"),
        dialogCase<CCreateEnvelopeDialog>("Create Envelope"),
        dialogCase<CEnvelopePropertiesDialog>("Envelope Properties"),
        dialogCase<CCreateConeDialog>("Cone Properties"),
        dialogCase<CCreateFigureDlg>("Create Figure"),
        dialogCase<CContourRetagDialog>("Retag Contour"),
        dialogCase<CFigureBlendDialog>("Figure Blending"),
        dialogCase<CCompositeEditDlg>("Add/Edit/Delete Composites"),
        dialogCase<CSeamDefineDialog>("Seam Definition"),
        dialogCase<CSectionDialog>("Define Sections"),
        {"Generate Sections",
         [](const QString& n) {
             // The generate dialog is given a pointer to the section dialog, which is declared
             // first so that it outlives it.
             CSectionDialog sections;
             CGenerateDialog dialog(&sections);
             return dialog_checks::layoutFailures(dialog, n);
         }},
        dialogCase<CGenSectionMaps>("Generate Section Maps"),
        dialogCase<CGenMapProfiles>("Map Profiles"),
        dialogCase<CDxfLoadDialog>("DXF Load"),
        dialogCase<CDialogRotationParams>("Rotation Parameters"),
        dialogCase<CWhittleBenchDialog>("Whittle Bench"),
        {"Export",
         [](const QString& n) {
             CExportPropertySheet dialog(QStringLiteral("Export Blocks"));
             return dialog_checks::layoutFailures(dialog, n);
         }},
        {"Estimation Settings",
         [](const QString& n) {
             EstimationSettingsSheet settings;
             // The check is given the sheet held inside the settings object, so Fill() has to run
             // before it is measured.
             settings.Fill();
             return dialog_checks::layoutFailures(settings.sheet, n);
         }},
    };
    // In place before the cases run. A dialog that raises a message while it is built is answered
    // rather than left waiting, and the text turns up in the last check.
    ModalAnswerer unexpected;
    QStringList failures = dialog_checks::failuresOf(cases);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}

// The tabbed sheets of the settings commands, opened by their commands: each
// opens at the size of its largest page, so that clicking through its tabs
// changes neither its size nor where its tab row stands.
TEST(DialogFitTest, TabbedSheetsOpenAtTheirLargestPageAndKeepTheirSizeAndTabs)
{
    // The guard comes before the document and is destroyed after it.
    ProcessWideGuard guard;
    geologist::LoadComposites(20, {100.0, 200.0, 50.0}, {10.0, 10.0, -5.0});
    CQuarrixDoc doc;
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"Classification Setup", [&doc] { doc.OnClassificationSettings(); }},
        {"Estimation Settings", [&doc] { doc.OnEstimationSettings(); }},
        {"Display Properties", [&doc] { doc.OnDisplaySettings(); }},
        {"Calculation Settings", [&doc] { doc.OnCalculationSettings(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        int sheets = 0;
        int pages = 0;
        // The command does not return until its modal sheet is closed, so the checks have to run
        // from this callback, while the sheet is open.
        ModalAnswerer answer([&](QWidget* modal) {
            auto* sheet = qobject_cast<propsheet::CPropertySheet*>(modal);
            // Another kind of modal window is passed over and not counted, so it cannot stand in
            // for the sheet expected below.
            if (!sheet)
                return;
            ++sheets;
            // Lets pending show and layout events finish, so that the size recorded next is the
            // settled one.
            QApplication::processEvents();
            const QSize opened = sheet->size();
            auto* tabs = sheet->findChild<QTabBar*>();
            // Taken in screen coordinates, so a sheet that moves is noticed as well as a tab row
            // that moves within it.
            const QPoint tabRow = tabs->mapToGlobal(QPoint(0, 0));
            pages = tabs->count();
            // Walks from the last page back to the first. Setting a tab bar to its current index
            // changes nothing, so starting at page 0 would waste the first step on a sheet that
            // opens there.
            for (int p = pages - 1; p >= 0; --p) {
                tabs->setCurrentIndex(p);
                QApplication::processEvents();
                // Shows that the sheet followed its tab bar; otherwise the size would be compared
                // without the page having changed.
                EXPECT_EQ(sheet->GetActiveIndex(), p);
                EXPECT_EQ(sheet->size(), opened) << "page " << p;
                EXPECT_EQ(tabs->mapToGlobal(QPoint(0, 0)), tabRow) << "page " << p;
            }
            // Ends the modal sheet so that the command can return.
            sheet->pressCancel();
        });
        c.command();
        // The checks above sit in a callback and would be skipped in silence if no sheet opened.
        // One sheet with more than one page shows that they ran and had something to compare.
        EXPECT_EQ(sheets, 1);
        EXPECT_GT(pages, 1);
    }
}
