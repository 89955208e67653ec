// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CFigureBlendDialog;
class CMainFrame;
class CQuarrixDoc;

// "Recalculate All Figures": the bench limits first, then every normal
// figure asked and measured; the views redraw and the project is modified.
void OnRecalculateAllFigures(CQuarrixDoc& doc);
// "Figure Report" under the project's title ("Unnamed Project" without one).
void OnFigureReport(CQuarrixDoc& doc);
// "Figure Blending": a new blend window each time, picking in the frame's
// view and marking the project modified when it changes it; returned shown.
CFigureBlendDialog* OnFigureBlending(CMainFrame& frame);
