// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HelpCommands.h"

#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeySequence>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QWhatsThis>

#include <filesystem>
#include <system_error>

namespace {

DesktopBrowser desktop;
DesktopBrowser* installed = nullptr;

} // namespace

bool DesktopBrowser::Open(const QUrl& url)
{
    // QDesktopServices::openUrl reports success once the opener has started,
    // though it may then find no browser ("no method available"): its exit
    // status is what says whether the page was shown.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // The page is one argument of the opener itself, never a shell's text.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    process->start();
    const QDeadlineTimer deadline(m_openerWait);
    const bool started = process->waitForStarted(static_cast<int>(deadline.remainingTime()));
    const bool finished = started && process->waitForFinished(static_cast<int>(deadline.remainingTime()));
    QApplication::restoreOverrideCursor();
    if (started && !finished) {
        // Killing it could take the browser down with it: it ends on its own.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool shown = finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return shown;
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
        const std::filesystem::path page(manualPage);
        std::error_code ec;
        QString failure;
        if (!std::filesystem::is_regular_file(page, ec))
            failure = QStringLiteral("Documentation files not found.\nThe manual was looked for in %1.")
                          .arg(QString::fromStdString(page.parent_path().string()));
        else if (!DesktopBrowser::Current().Open(QUrl::fromLocalFile(QString::fromStdString(page.string()))))
            failure = QStringLiteral("The manual %1 could not be shown: the desktop has no browser for it.")
                          .arg(QString::fromStdString(page.string()));
        if (!failure.isEmpty())
            QMessageBox::critical(main, QApplication::applicationName(), failure);
    });
    // The status bar says "For Help, press F1".
    if (QAction* help = main->action(CommandIds::ID_HELP_FINDER))
        help->setShortcut(QKeySequence(Qt::Key_F1));
    main->SetCommandHandler(CommandIds::ID_CONTEXT_HELP, [] {
        if (!QWhatsThis::inWhatsThisMode())
            QWhatsThis::enterWhatsThisMode();
    });
}
