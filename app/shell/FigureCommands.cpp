// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FigureCommands.h"

#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"

#include "model/RunEndTexts.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "view/CFigureBlendDialog.h"
#include "view/CQuarrixView.h"

#include <QPointer>

// Carries out the figure commands: recalculating all figures, writing their report and opening a
// blend window. The first two work on the shared figure set and tell the document through its
// signals.
void OnRecalculateAllFigures(CQuarrixDoc& doc)
{
    theEnvelopeSet().ComputeBenchEstimationLimits();
    theFigureSet().RecalculateAllFigures();
    emit doc.viewsUpdated();
    doc.SetModifiedFlag(true);
}

void OnFigureReport(CQuarrixDoc& doc)
{
    const FigureSet& figures = theFigureSet();
    std::string path;
    // A message needs both the result 1 and a path; otherwise the command ends without one here.
    if (figures.WriteReport(doc.GetTitle().toStdString(), &path) == 1 && !path.empty())
        emit doc.statusMessage(QString::fromStdString(FileWrittenText(
            "Figure report written", path,
            CountOf(static_cast<std::int64_t>(figures.figures.size()), "figure", "figures"))));
}

CFigureBlendDialog* OnFigureBlending(CMainFrame& frame)
{
    auto* dialog = new CFigureBlendDialog(&frame);
    dialog->view = CQuarrixView::Of(&frame);
    // The QPointer turns null when the document is destroyed, so a window that outlives it doesn't
    // touch it.
    const QPointer<CQuarrixDoc> doc(frame.document());
    dialog->modified = [doc] {
        if (doc)
            doc->SetModifiedFlag(true);
    };
    dialog->show();
    return dialog;
}
