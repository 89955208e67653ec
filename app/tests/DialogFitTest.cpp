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
#include "shell/CCompositeEditDlg.h"
#include "shell/CRetagCompositesDialog.h"
#include "shell/OACDialog.h"
#include "shell/loaders/CLoadBlocksPage.h"
#include "shell/options/CGridSettingsDialog.h"
#include "view/CFigureBlendDialog.h"
#include "view/CVisibleExtentsDlg.h"
#include "view/ZoomScale.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <memory>

TEST(DialogFitTest, EveryDialogFitsTheSmallestScreenAndTabsInReadingOrder)
{
    ProcessWideGuard guard;
    // A project on the way to a kriged model, so that the sheets add the
    // pages such a project calls for.
    geologist::LoadComposites(20, {100.0, 200.0, 50.0}, {10.0, 10.0, -5.0});
    using dialog_checks::DialogCase;
    using dialog_checks::dialogCase;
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
             settings.Fill();
             return dialog_checks::layoutFailures(settings.sheet, n);
         }},
    };
    ModalAnswerer unexpected;
    QStringList failures = dialog_checks::failuresOf(cases);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}
