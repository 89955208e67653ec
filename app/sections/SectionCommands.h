// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CMainFrame;
class CSectionDialog;

namespace SectionCommands {

// What OK of "Define Sections" does: the project's section list becomes the
// dialog's working list, the "View Slice" combo box is refilled, the view
// section goes on the undo history and takes the dialog's name, anchor,
// angles and corridor (its field and centre stay), and the view is redrawn.
void ApplySectionDialog(const CSectionDialog& dialog, CMainFrame* frame);

// "&View Sections Dialog...": runs "Define Sections"; Cancel changes nothing.
void OnViewSections(CMainFrame& frame);

// Registers the section commands with the frame.
void Install(CMainFrame& frame);

} // namespace SectionCommands
