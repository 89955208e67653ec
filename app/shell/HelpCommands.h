// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <string>

class CMainFrame;

// The desktop's browser, which shows a page of the installed manual; tests
// install their own.
class DesktopBrowser {
public:
    virtual ~DesktopBrowser() = default;
    // Shows the page; false when the desktop cannot.
    virtual bool Open(const QUrl& url);

    // The installed browser, or the desktop's. The caller keeps ownership;
    // nullptr restores the desktop's.
    static DesktopBrowser& Current();
    static void Install(DesktopBrowser* browser);
};

// The frame's help commands: "&Help Topics" (and F1, which the status bar
// offers) opens the manual's index page installed beside the program in the
// desktop's browser, and says where it looked when there is none; context
// help (the tool bar's arrow) enters the What's This mode, where the next
// click on a control shows its help text.
void InstallHelpCommands(CMainFrame& frame, std::string manualPage);
