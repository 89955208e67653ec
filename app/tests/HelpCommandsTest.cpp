// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's help commands and the application's printer set-up.
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CommandIds.h"
#include "shell/HelpCommands.h"
#include "view/ViewPicture.h"

#include "ModalHelper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPageSetupDialog>
#include <QTemporaryDir>
#include <QWhatsThis>

#include <fstream>

using namespace CommandIds;

namespace {

struct HelpCase {
    const char* name;
    bool filePresent;
    bool viewerOpens;
    bool opened;     // the viewer was asked for the file
    bool message;    // "Documentation files not found." shown
};

} // namespace

TEST(HelpCommands, HelpTopicsOpensTheHelpFileOrSaysItIsMissing)
{
    const HelpCase cases[] = {
        {"file and viewer", true, true, true, false},
        {"no file", false, true, false, true},
        {"viewer fails", true, false, true, true},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string helpFile = dir.filePath(QStringLiteral("quarrix.chm")).toStdString();
        if (c.filePresent)
            std::ofstream(helpFile) << "help";
        CMainFrame frame;
        QList<QUrl> asked;
        InstallHelpCommands(frame, helpFile, [&](const QUrl& url) {
            asked << url;
            return c.viewerOpens;
        });
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.action(ID_HELP_FINDER)->isEnabled());
        ModalAnswerer answers;
        frame.action(ID_HELP_FINDER)->trigger();
        EXPECT_EQ(!asked.isEmpty(), c.opened);
        if (c.opened) {
            EXPECT_EQ(asked.value(0).toLocalFile().toStdString(), helpFile);
        }
        EXPECT_EQ(answers.messages, c.message ? QStringList{"Documentation files not found."} : QStringList{});
    }
}

TEST(HelpCommands, ContextHelpEntersWhatsThisMode)
{
    CMainFrame frame;
    InstallHelpCommands(frame, "/nowhere/quarrix.chm", [](const QUrl&) { return true; });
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
