// SPDX-License-Identifier: GPL-3.0-or-later
// The document's block and composite exports and viewers and the resource
// report commands.
#include "shell/CQuarrixDoc.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ExportPrompts.h"
#include "model/ResourceReport.h"
#include "model/ResourceReportSheet.h"

void CQuarrixDoc::OnExportBlocks()
{
    BlockModel& model = theBlockModel();
    bool cancelled = false;
    // A cancel anywhere, the rotation's included, is no failure.
    const int result = model.ExportBlocksFile(&cancelled);
    if (cancelled)
        return;
    if (!result) {
        ExportPrompts::Current().Message("Error in exporting Blocks");
        return;
    }
    SetModifiedFlag(true);
    AppendLogEntry("BLOCK EXPORT", model.exportFile->getFullPath());
}

void CQuarrixDoc::OnExportComposites()
{
    CompositeModel& composites = theCompositeModel();
    bool cancelled = false;
    // A cancel anywhere, the rotation's included, is no failure.
    const int result = composites.ExportCompositesFile(&cancelled);
    if (cancelled)
        return;
    if (!result) {
        ExportPrompts::Current().Message("Error in exporting Composites");
        return;
    }
    SetModifiedFlag(true);
    AppendLogEntry("COMPOSITE EXPORT", composites.exportFile->getFullPath());
}

void CQuarrixDoc::OnViewBlocks()
{
    theBlockModel().ViewBlocks();
}

void CQuarrixDoc::OnViewComposites()
{
    theCompositeModel().ViewComposites();
}

void CQuarrixDoc::OnReportSettings()
{
    ResourceReportSheet settings(m_pMessageParent);
    settings.Fill();
    const bool accepted = m_runReportSettings ? m_runReportSettings(settings)
                                              : settings.sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted)
        return;
    settings.WriteBack();
    SetModifiedFlag(true);
}

void CQuarrixDoc::OnResourceReport()
{
    ResourceReport& report = theResourceReport();
    if (!report.Compute()) {
        ExportPrompts::Current().Message(report.error);
        return;
    }
    const std::string title = GetTitle().isEmpty() ? std::string("Unnamed Project") : GetTitle().toStdString();
    if (!report.WriteReport(title))
        ExportPrompts::Current().Message("Error in writing to Resource Report File");
}
