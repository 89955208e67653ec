// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <chrono>
#include <string>

class CMainFrame;

// The desktop's browser, which shows a page of the installed manual; tests
// install their own.
class DesktopBrowser {
public:
    // How long the desktop's opener is waited for: it hands the page to the
    // browser and ends at once, or fails at once where there is none.
    static constexpr std::chrono::milliseconds kOpenerWait{2000};

    explicit DesktopBrowser(std::chrono::milliseconds openerWait = kOpenerWait) : m_openerWait(openerWait) {}
    virtual ~DesktopBrowser() = default;
    // Shows the page through the desktop's opener ("xdg-open" on the path);
    // false when there is none, or it ends with a failure within the wait.
    // One still running then has handed the page on: some run the browser
    // until it closes.
    virtual bool Open(const QUrl& url);

    // The installed browser, or the desktop's. The caller keeps ownership;
    // nullptr restores the desktop's.
    static DesktopBrowser& Current();
    static void Install(DesktopBrowser* browser);

private:
    std::chrono::milliseconds m_openerWait;
};

// The frame's help commands: "&Help Topics" (and F1, which the status bar
// offers) opens the manual's index page installed beside the program in the
// desktop's browser, and says where it looked when there is none; context
// help (the tool bar's arrow) enters the What's This mode, where the next
// click on a control shows its help text.
void InstallHelpCommands(CMainFrame& frame, std::string manualPage);
