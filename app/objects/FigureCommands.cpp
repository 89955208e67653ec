// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/FigureCommands.h"

#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"

#include "shell/CQuarrixDoc.h"

// Passes the figure commands on to the shared envelope and figure sets; the document supplies the
// title and is told once recalculation is done.
void OnRecalculateAllFigures(CQuarrixDoc& doc)
{
    theEnvelopeSet().ComputeBenchEstimationLimits();
    theFigureSet().RecalculateAllFigures();
    emit doc.viewsUpdated();
    doc.SetModifiedFlag(true);
}

void OnFigureReport(CQuarrixDoc& doc)
{
    theFigureSet().WriteReport(doc.GetTitle().toStdString());
}
