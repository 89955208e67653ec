// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopOpener.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <string>

class CMainFrame;

// The desktop's program for a page or a file: the manual, a log, an exported
// file's description, a web address. Tests install their own.
class DesktopBrowser {
public:
    // How long the desktop's opener is waited for.
    static constexpr std::chrono::milliseconds kOpenerWait = platform::DesktopOpener::kWait;

    explicit DesktopBrowser(std::chrono::milliseconds openerWait = kOpenerWait) : m_openerWait(openerWait) {}
    virtual ~DesktopBrowser() = default;
    // Shows the page through the desktop's opener, with the wait cursor
    // while it is waited for. False when the desktop could not show it at
    // once (no opener, or one that ended with a failure within the wait):
    // the caller tells the user, notShown as a rule, while its command runs.
    // One still running at the end of the wait is taken as having handed the
    // page on (true); when it then ends with a failure, notShown is told in
    // a box that stops nothing, as that comes inside whatever runs then
    // (scriptel::ShowOnDesktopWithin).
    virtual bool Open(const QUrl& url, const QString& notShown);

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
