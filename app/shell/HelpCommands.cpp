// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HelpCommands.h"

#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

#include "scripthost/ScriptingManual.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QWhatsThis>

void InstallHelpCommands(CMainFrame& frame, std::string helpFile, std::function<bool(const QUrl&)> open)
{
    if (!open)
        open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    CMainFrame* main = &frame;
    main->SetCommandHandler(CommandIds::ID_HELP_FINDER, [main, helpFile, open] {
        if (!scriptel::OpenDocumentationFile(helpFile, open))
            QMessageBox::critical(main, QApplication::applicationName(),
                                  QStringLiteral("Documentation files not found."));
    });
    main->SetCommandHandler(CommandIds::ID_CONTEXT_HELP, [] {
        if (!QWhatsThis::inWhatsThisMode())
            QWhatsThis::enterWhatsThisMode();
    });
}
