// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>
#include <string>

class CMainFrame;

// The frame's help commands: "&Help Topics" opens the program's help file
// (the document's help file beside the program) with the desktop's viewer,
// saying "Documentation files not found." when that fails; context help
// (the tool bar's arrow) enters the What's This mode, where the next click
// on a control shows its help text. The opener stands in for the desktop.
void InstallHelpCommands(CMainFrame& frame, std::string helpFile, std::function<bool(const QUrl&)> open = {});
