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
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>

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
