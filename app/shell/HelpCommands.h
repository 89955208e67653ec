// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopOpener.h"

#include <QUrl>

#include <chrono>
#include <functional>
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
    // while it is waited for. notShown tells the user when the desktop could
    // not show it: at once, with false, when there is no opener or it ended
    // with a failure within the wait; or later, from the event loop, when
    // one still running at the end of the wait (taken as handed on, true)
    // then ends with a failure.
    virtual bool Open(const QUrl& url, std::function<void()> notShown);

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
