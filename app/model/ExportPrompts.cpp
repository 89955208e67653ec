// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ExportPrompts.h"

#include "model/CEstimateTaggingPage.h"

#include "exchange/CDialogRotationParams.h"
#include "exchange/export/CExportBlocksOtherPage.h"
#include "exchange/export/CExportBlocksPage.h"
#include "exchange/export/CExportBlocksSlicePage.h"
#include "exchange/export/CExportPropertySheet.h"

#include "columnview/GeoFlatEditor.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"
#include "propsheet/CPropertySheet.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

// Puts the questions of the exports, the report and the block removal to the user through Qt
// windows, behind one replaceable object. Current hands out the override while one is set,
// otherwise a shared instance. The two page dialogs copy the caller's values into their pages, run
// modally and copy them back only after acceptance, so cancelling leaves the caller's struct as it
// was. Apart from ExportFile and ShowTable, the methods first check for a widgets application;
// without one they answer as if cancelled, and Message shows nothing.
ExportPrompts* g_override = nullptr;

// Null when no window of the program has the focus; the dialogs then open without a parent.
QWidget* ParentWindow()
{
    return QApplication::activeWindow();
}

bool HasWidgets()
{
    // The cast also gives null when there is no application object or only a QCoreApplication or
    // QGuiApplication. Qt aborts when a widget is made without a QApplication, so this has to be
    // asked before any window is built.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// "Export Blocks" that refuses Finish while envelope by envelope is chosen
// without an envelope to go by.
class BlockExportWizard : public CExportPropertySheet {
public:
    BlockExportWizard(CExportBlocksPage* fields, CExportBlocksOtherPage* other, QWidget* parent)
        : CExportPropertySheet(QStringLiteral("Export Blocks"), parent), m_fields(fields), m_other(other)
    {
    }

    bool validateCurrentPage() override
    {
        // The base class decides first, so the envelope warning comes up only on a page that is
        // otherwise accepted.
        if (!CExportPropertySheet::validateCurrentPage())
            return false;
        // Order 1 is envelope by envelope. It is chosen on the last page, so the other pages pass
        // here without a look at the envelopes.
        if (currentPage() != m_other || m_other->m_nOrder != 1)
            return true;
        // The entire-model entry is no envelope to go by: an empty list, or one holding only that
        // entry, falls through to the warning, while a single other name is enough.
        for (const std::string& name : m_fields->m_exported)
            if (name != CExportBlocksPage::kEntireModel)
                return true;
        QMessageBox::warning(this, QString(), QString::fromLatin1(ExportPrompts::kNoEnvelopeToExport));
        return false;
    }

private:
    // Both pages belong to the wizard once addPage has taken them; these pointers only serve to
    // read their values and must not be deleted here.
    CExportBlocksPage* m_fields;
    CExportBlocksOtherPage* m_other;
};

} // namespace

ExportPrompts& ExportPrompts::Current()
{
    // Kept for the whole run, so the returned reference stays valid. The override is looked up on
    // each call, so a caller that stores the reference would miss a later SetOverride.
    static QtExportPrompts windows;
    return g_override ? *g_override : windows;
}

void ExportPrompts::SetOverride(ExportPrompts* prompts)
{
    // Not owned: the object has to live until another override or null is set. Null brings the
    // windows back.
    g_override = prompts;
}

bool QtExportPrompts::BlockWizard(BlockExportPages& pages)
{
    if (!HasWidgets())
        return false;
    // On the heap because QWizard takes ownership in addPage and deletes its pages with the
    // wizard, which lives on the stack here.
    auto* fields = new CExportBlocksPage;
    auto* slices = new CExportBlocksSlicePage;
    auto* other = new CExportBlocksOtherPage;
    BlockExportWizard sheet(fields, other, ParentWindow());
    fields->m_nTopSurface = pages.topChoice;
    fields->m_nOverburdenSurface = pages.overburdenChoice;
    fields->m_nBottomSurface = pages.bottomChoice;
    fields->m_nSeam = pages.seamChoice;
    fields->m_exported = pages.exported;
    slices->m_bLimitBySlices = pages.bySlices;
    slices->m_nOrientation = pages.sliceKind;
    slices->m_nEastWestFrom = pages.eastWestFrom;
    slices->m_nEastWestTo = pages.eastWestTo;
    slices->m_nNorthSouthFrom = pages.northSouthFrom;
    slices->m_nNorthSouthTo = pages.northSouthTo;
    slices->m_nPlanFrom = pages.planFrom;
    slices->m_nPlanTo = pages.planTo;
    slices->m_bLimitByEnvelope = pages.limitByEnvelope;
    slices->m_strEnvelope = pages.limitEnvelope;
    other->m_nOrder = pages.order;
    other->m_bEmptyBlocks = pages.emptyBlocks;
    // The order of adding is the order of the pages. The one with the export order comes last, so
    // its check in validateCurrentPage runs on Finish.
    sheet.addPage(fields);
    sheet.addPage(slices);
    sheet.addPage(other);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // The pages live until the sheet leaves this scope, so their values can still be read after
    // exec has returned.
    pages.topChoice = fields->m_nTopSurface;
    pages.overburdenChoice = fields->m_nOverburdenSurface;
    pages.bottomChoice = fields->m_nBottomSurface;
    pages.seamChoice = fields->m_nSeam;
    pages.exported = fields->m_exported;
    pages.bySlices = slices->m_bLimitBySlices;
    pages.sliceKind = slices->m_nOrientation;
    pages.eastWestFrom = slices->m_nEastWestFrom;
    pages.eastWestTo = slices->m_nEastWestTo;
    pages.northSouthFrom = slices->m_nNorthSouthFrom;
    pages.northSouthTo = slices->m_nNorthSouthTo;
    pages.planFrom = slices->m_nPlanFrom;
    pages.planTo = slices->m_nPlanTo;
    pages.limitByEnvelope = slices->m_bLimitByEnvelope;
    pages.limitEnvelope = slices->m_strEnvelope;
    pages.order = other->m_nOrder;
    pages.emptyBlocks = other->m_bEmptyBlocks;
    return true;
}

bool QtExportPrompts::CompositeSheet(CompositeExportPage& values)
{
    if (!HasWidgets())
        return false;
    propsheet::CPropertySheet sheet("Export Composites", ParentWindow(), 0);
    sheet.setApplyButtonShown(false);
    sheet.setHelpButtonShown(false);
    // Declared after the sheet and therefore destroyed before it, so that the page leaves the
    // sheet while that still exists.
    CEstimateTaggingPage page;
    // The same page class serves the estimation settings; the mode is set before the page is
    // shown, to make it the export variant.
    page.m_mode = CEstimateTaggingPage::kExport;
    page.m_tags = values.tags;
    page.m_notInEnvelope = values.notInEnvelope;
    page.m_notInSeam = values.notInSeam;
    page.m_noManualTag = values.noManualTag;
    page.m_betweenSurfaces = values.betweenSurfaces;
    page.m_useExternal = values.useExternal;
    page.m_externalName = values.externalName;
    sheet.AddPage(&page);
    if (sheet.DoModal() != propsheet::CPropertySheet::IDOK)
        return false;
    values.tags = page.m_tags;
    values.notInEnvelope = page.m_notInEnvelope;
    values.notInSeam = page.m_notInSeam;
    values.noManualTag = page.m_noManualTag;
    values.betweenSurfaces = page.m_betweenSurfaces;
    values.useExternal = page.m_useExternal;
    values.externalName = page.m_externalName;
    return true;
}

bool QtExportPrompts::ExportFile(GeoUserFlatFile& file, const std::string& extension, const std::string& title)
{
    // The export function takes the address of a pointer. A local one is passed, so the caller's
    // reference cannot be redirected.
    GeoUserFlatFile* pointer = &file;
    return UserFlatFileExport(&pointer, extension, title);
}

bool QtExportPrompts::AskRotate()
{
    if (!HasWidgets())
        return false;
    // Only Yes gives true; No and closing the box both count as a refusal.
    return QMessageBox::question(ParentWindow(), QString(), QStringLiteral("Rotate the output coordinates?"),
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool QtExportPrompts::RotationDialog(CParamsRotation& rotation)
{
    if (!HasWidgets())
        return false;
    CDialogRotationParams dialog(ParentWindow());
    // The dialog edits its own values; the caller's rotation is written only after OK.
    dialog.FromRotation(rotation);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    dialog.ToRotation(rotation);
    return true;
}

bool QtExportPrompts::AskYesNo(const std::string& text)
{
    if (!HasWidgets())
        return false;
    return QMessageBox::question(ParentWindow(), QString(), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void QtExportPrompts::Message(const std::string& text)
{
    if (HasWidgets())
        QMessageBox::warning(ParentWindow(), QString(), QString::fromStdString(text));
}

void QtExportPrompts::ShowTable(GeoFlatEditor& table)
{
    // The viewer builds its grid under its own wait cursor and then waits
    // for the user; a cursor held here would stay over the open viewer.
    table.view(4);
}

std::string QtExportPrompts::ReportFileName()
{
    if (!HasWidgets())
        return {};
    QFileDialog dialog(ParentWindow(), QStringLiteral("Save Resource Report"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Resource Report Files (*.txt)"), QStringLiteral("All Files (*.*)")});
    // Added to a name typed without an extension: "report" becomes "report.txt", while
    // "report.dat" stays.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The test for an empty selection protects the front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}
