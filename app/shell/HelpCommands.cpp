// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HelpCommands.h"

#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

#include "scripthost/DesktopPage.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QWhatsThis>

#include <filesystem>
#include <system_error>

namespace {

// Opens the manual in the desktop's browser and starts the What's This mode from the frame's help
// commands. InstallHelpCommands sets a handler for each, and the manual's handler goes through
// DesktopBrowser::Current(), which gives the installed browser or, without one, the default object
// held here.
DesktopBrowser desktop;
DesktopBrowser* installed = nullptr;

} // namespace

bool DesktopBrowser::Open(const QUrl& url, const QString& notShown)
{
    return scriptel::ShowOnDesktopWithin(url, m_openerWait, notShown);
}

DesktopBrowser& DesktopBrowser::Current()
{
    return installed ? *installed : desktop;
}

void DesktopBrowser::Install(DesktopBrowser* browser)
{
    installed = browser;
}

void InstallHelpCommands(CMainFrame& frame, std::string manualPage)
{
    CMainFrame* main = &frame;
    main->SetCommandHandler(CommandIds::ID_HELP_FINDER, [main, manualPage] {
        // The handler runs long after the installing call returned, so it works on its own copy of
        // the path.
        const std::filesystem::path page(manualPage);
        const auto tell = [main](const QString& failure) {
            QMessageBox::critical(main, QApplication::applicationName(), failure);
        };
        // With an error code the test doesn't throw: a path that can't be examined counts as not
        // found.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(page, ec)) {
            tell(QStringLiteral("Documentation files not found.\nThe manual was looked for in %1.")
                     .arg(QString::fromStdString(page.parent_path().string())));
            return;
        }
        const QString shown = QString::fromStdString(page.string());
        const QString notShown =
            QStringLiteral("The manual %1 could not be shown: the desktop has no browser for it.").arg(shown);
        // The browser is looked up at each use, so one installed after the handlers still takes
        // effect.
        if (!DesktopBrowser::Current().Open(QUrl::fromLocalFile(shown), notShown))
            tell(notShown);
    });
    // The status bar says "For Help, press F1".
    if (QAction* help = main->action(CommandIds::ID_HELP_FINDER))
        help->setShortcut(QKeySequence(Qt::Key_F1));
    main->SetCommandHandler(CommandIds::ID_CONTEXT_HELP, [] {
        if (!QWhatsThis::inWhatsThisMode())
            QWhatsThis::enterWhatsThisMode();
    });
}
