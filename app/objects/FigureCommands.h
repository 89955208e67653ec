// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CQuarrixDoc;

// "Recalculate All Figures": the bench limits first, then every normal
// figure asked and measured; the views redraw and the project is modified.
void OnRecalculateAllFigures(CQuarrixDoc& doc);
// "Figure Report" under the project's title ("Unnamed Project" without one).
void OnFigureReport(CQuarrixDoc& doc);
