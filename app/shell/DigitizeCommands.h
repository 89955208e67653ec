// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CMainFrame;

// The frame's commands that draw and edit on the section plane: the kind
// of the next line, start, finish and undo of a line, the snaps and the
// snap distance, the vertex commands, and Modify Figure and Modify
// Envelope, which pick the outline to edit.
void InstallDigitizeCommands(CMainFrame& frame);
