// SPDX-License-Identifier: GPL-3.0-or-later
// The document's block and composite exports and viewers and the resource
// report commands.
#include "shell/CQuarrixDoc.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ExportPrompts.h"
#include "model/ResourceReport.h"
#include "model/ResourceReportSheet.h"
#include "model/RunEndTexts.h"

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
    std::int64_t written = 0;
    const int result = model.ExportBlocksFile(&cancelled, &reason, &written);
    if (cancelled)
        return;
    if (!result) {
        ExportPrompts::Current().Message(WithReason("Error in exporting Blocks", reason));
        return;
    }
    SetModifiedFlag(true);
    const std::string path = model.exportFile->getFullPath();
    AppendLogEntry("BLOCK EXPORT", path);
    emit statusMessage(QString::fromStdString(FileWrittenText("Blocks exported", path, CountOf(written, "block", "blocks"))));
}

void CQuarrixDoc::OnExportComposites()
{
    CompositeModel& composites = theCompositeModel();
    bool cancelled = false;
    std::string reason;
    // A cancel anywhere, the rotation's included, is no failure.
    std::int64_t written = 0;
    const int result = composites.ExportCompositesFile(&cancelled, &reason, &written);
    if (cancelled)
        return;
    if (!result) {
        ExportPrompts::Current().Message(WithReason("Error in exporting Composites", reason));
        return;
    }
    SetModifiedFlag(true);
    const std::string path = composites.exportFile->getFullPath();
    AppendLogEntry("COMPOSITE EXPORT", path);
    emit statusMessage(QString::fromStdString(
        FileWrittenText("Composites exported", path, CountOf(written, "composite", "composites"))));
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
    std::string path;
    if (!report.WriteReport(title, &path)) {
        ExportPrompts::Current().Message(WithReason("Error in writing to Resource Report File", report.error));
        return;
    }
    if (path.empty())
        return;
    // The blocks reported, the classes and benches they are split by, and
    // whether a grade is among them.
    std::string holds = CountOf(report.blockCount, "block", "blocks");
    if (report.computedByClass == 1)
        holds += " in " + CountOf(static_cast<std::int64_t>(theClassificationSettings().selectedClasses.size()),
                                  "class", "classes");
    if (report.byBench == 1)
        holds += ", bench by bench";
    if (report.applied.NotWeighed() > 0)
        holds += ", " + CountOf(report.applied.NotWeighed(), "block", "blocks") + " not weighed";
    // A report without a grade is still written; its end says so, as an
    // assay typed in but never added with "Add / Update" is not chosen. The
    // reason comes before the path, which may be long: the status bar's
    // permanent panes would hide what follows it.
    const std::string written = report.ReportsAGrade()
                                    ? "Resource report written"
                                    : "Resource report written without a grade (no assay was chosen in \"Resource "
                                      "Report Settings\")";
    emit statusMessage(QString::fromStdString(FileWrittenText(written, path, holds)));
}
