// SPDX-License-Identifier: GPL-3.0-or-later
// The document's block and composite exports and viewers and the resource
// report commands.
#include "shell/CQuarrixDoc.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ExportPrompts.h"
#include "model/ResourceReport.h"
#include "model/ResourceReportSheet.h"

#include <string>

namespace {

// The message of a failed command, then what the system said.
std::string WithReason(const std::string& message, const std::string& reason)
{
    return reason.empty() ? message : message + "\n" + reason;
}

} // namespace

void CQuarrixDoc::OnExportBlocks()
{
    BlockModel& model = theBlockModel();
    bool cancelled = false;
    std::string reason;
    // A cancel anywhere, the rotation's included, is no failure.
    const int result = model.ExportBlocksFile(&cancelled, &reason);
    if (cancelled)
        return;
    if (!result) {
        ExportPrompts::Current().Message(WithReason("Error in exporting Blocks", reason));
        return;
    }
    SetModifiedFlag(true);
    AppendLogEntry("BLOCK EXPORT", model.exportFile->getFullPath());
}

void CQuarrixDoc::OnExportComposites()
{
    CompositeModel& composites = theCompositeModel();
    bool cancelled = false;
    std::string reason;
    // A cancel anywhere, the rotation's included, is no failure.
    const int result = composites.ExportCompositesFile(&cancelled, &reason);
    if (cancelled)
        return;
    if (!result) {
        ExportPrompts::Current().Message(WithReason("Error in exporting Composites", reason));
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
        ExportPrompts::Current().Message(WithReason("Error in writing to Resource Report File", report.error));
}
