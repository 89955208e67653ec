// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's help commands and the application's printer set-up.
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CommandIds.h"
#include "shell/HelpCommands.h"
#include "view/ViewPicture.h"

#include "FirstModelRoad.h"
#include "ModalHelper.h"
#include "RecordingBrowser.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace CommandIds;

TEST(HelpCommands, HelpTopicsOpensTheManualOrSaysWhereItLooked)
{
    struct Case {
        const char* name;
        bool pagePresent;
        bool browserOpens;
        bool opened;          // the browser was asked for the page
        const char* message;  // what is said, "%1" the folder or the page
    } cases[] = {
        {"page and browser", true, true, true, ""},
        {"no page", false, true, false, "Documentation files not found.\nThe manual was looked for in %1."},
        {"no browser", true, false, true, "The manual %1 could not be shown: the desktop has no browser for it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("scripting_manual"));
        const QString page = folder + QStringLiteral("/index.html");
        if (c.pagePresent) {
            QDir().mkpath(folder);
            std::ofstream(page.toStdString()) << "<html></html>";
        }
        CMainFrame frame;
        RecordingBrowser browser(c.browserOpens);
        InstallHelpCommands(frame, page.toStdString());
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.action(ID_HELP_FINDER)->isEnabled());
        ModalAnswerer answers;
        frame.action(ID_HELP_FINDER)->trigger();
        EXPECT_EQ(!browser.asked.isEmpty(), c.opened);
        if (c.opened)
            EXPECT_EQ(browser.asked.value(0).toLocalFile(), page);
        const QString said = QString::fromLatin1(c.message).arg(c.pagePresent ? page : folder);
        EXPECT_EQ(answers.messages, *c.message ? QStringList{said} : QStringList{});
    }
}

// The desktop's own opener, played by a script on the path: the page is
// shown when it ends well; where there is none, or it ends with a failure as
// xdg-open does on a desktop without a browser, the user is told with the
// manual's path. One still running when the wait ends has handed the page on.
TEST(HelpCommands, HelpTopicsTellsWhatTheDesktopsOpenerSaid)
{
    struct Case {
        const char* name;
        const char* opener; // the script's body; nullptr: no opener on the path
        int waitMs;         // 0: the desktop's own wait
        bool shown;
    } cases[] = {
        {"no opener", nullptr, 0, false},
        {"no browser", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", 0, false},
        {"opener killed", "kill -TERM $$\n", 0, false},
        {"browser shows it", "exit 0\n", 0, true},
        {"opener runs on", "exec /bin/sleep 5\n", 200, true},
    };
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // A folder name a shell would split and run.
        const QString folder = dir.filePath(QStringLiteral("help files; $(touch x) 'manual'"));
        const QString page = folder + QStringLiteral("/index.html");
        ASSERT_TRUE(QDir().mkpath(folder));
        std::ofstream(page.toStdString()) << "<html></html>";
        const QString bin = dir.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        const QString asked = dir.filePath(QStringLiteral("asked"));
        if (c.opener) {
            const std::string script = bin.toStdString() + "/xdg-open";
            std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"${0%/*}/../asked\"\n" << c.opener;
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }

        CMainFrame frame;
        InstallHelpCommands(frame, page.toStdString());
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.action(ID_HELP_FINDER)->isEnabled());
        DesktopBrowser quick{std::chrono::milliseconds(c.waitMs)};
        if (c.waitMs)
            DesktopBrowser::Install(&quick);
        qputenv("PATH", bin.toLocal8Bit());
        QStringList said;
        {
            ModalAnswerer answers;
            frame.action(ID_HELP_FINDER)->trigger();
            said = answers.messages;
        }
        DesktopBrowser::Install(nullptr);
        qputenv("PATH", path);

        const QString told =
            QStringLiteral("The manual %1 could not be shown: the desktop has no browser for it.").arg(page);
        EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), c.shown ? std::string() : told.toStdString());
        if (c.opener) {
            // The page is the opener's one argument, as it is (one that runs
            // on may note it after the wait).
            const QString expected = QStringLiteral("1\n") + page + QStringLiteral("\n");
            QString got;
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    QFile args(asked);
                    got = args.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(args.readAll()) : QString();
                    return got == expected;
                },
                5000));
            EXPECT_EQ(got.toStdString(), expected.toStdString());
        }
    }
}

// The program as it starts: Help Topics, from the menu and from F1, opens
// the manual the build puts beside the program.
TEST(HelpCommands, TheProgramsHelpOpensTheManualBesideIt)
{
    first_model::Program program;
    ASSERT_TRUE(program.started);
    CMainFrame& frame = *first_model::Program::frame();
    const QString page = QCoreApplication::applicationDirPath() + QStringLiteral("/scripting_manual/index.html");
    ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    RecordingBrowser browser(true);
    ModalAnswerer unexpected;
    ASSERT_TRUE(first_model::Run(frame, ID_HELP_FINDER));
    frame.show();
    QApplication::setActiveWindow(&frame);
    QTest::keyClick(&frame, Qt::Key_F1);
    EXPECT_EQ(browser.asked, (QList<QUrl>{QUrl::fromLocalFile(page), QUrl::fromLocalFile(page)}));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}

TEST(HelpCommands, ContextHelpEntersWhatsThisMode)
{
    CMainFrame frame;
    InstallHelpCommands(frame, "/nowhere/scripting_manual/index.html");
    frame.UpdateCommandUI();
    ASSERT_TRUE(frame.action(ID_CONTEXT_HELP)->isEnabled());
    ASSERT_FALSE(QWhatsThis::inWhatsThisMode());
    frame.action(ID_CONTEXT_HELP)->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // A second press keeps the one mode; Escape leaves it.
    frame.action(ID_CONTEXT_HELP)->trigger();
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
}

TEST(PrintSetup, EditsTheApplicationsPrinterUnderItsRule)
{
    const CProjectSettings saved = theProjectSettings();
    CMainFrame frame;
    InstallViewOutputCommands(frame);
    QAction* setup = frame.action(ID_FILE_PRINT_SETUP);
    ASSERT_TRUE(setup);
    CommandState state;
    state.project = false;
    state.scene = true;
    frame.UpdateCommandUI(state);
    EXPECT_FALSE(setup->isEnabled()) << "no project";
    state.project = true;
    state.scene = false;
    frame.UpdateCommandUI(state);
    EXPECT_FALSE(setup->isEnabled()) << "no scene";
    state.scene = true;
    frame.UpdateCommandUI(state);
    ASSERT_TRUE(setup->isEnabled());

    QPrinter* edited = nullptr;
    {
        ModalAnswerer answer([&](QWidget* w) {
            if (auto* d = qobject_cast<QPageSetupDialog*>(w))
                edited = d->printer();
            w->close();
        });
        setup->trigger();
    }
    EXPECT_EQ(edited, &ApplicationPrinter());
    theProjectSettings() = saved;
}
