// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CMainFrame;

// The frame's cone commands: "&Generate Figure Cone" (the user picks a plan
// figure as the base), "Modif&y Figure Cone" (the user picks a cone), both
// resumed by the view's pick, and "Cone &Report".
void InstallConeCommands(CMainFrame& frame);
