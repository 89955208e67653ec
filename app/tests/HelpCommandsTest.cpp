// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's help commands and the application's printer set-up.
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CommandIds.h"
#include "shell/HelpCommands.h"
#include "view/ViewPicture.h"

#include "scripthost/DesktopPage.h"

#include "FirstModelRoad.h"
#include "ModalHelper.h"
#include "RecordingBrowser.h"

#include "FakeDesktopOpener.h"
#include "NotShownLaterBoxes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace CommandIds;
using quarrix_test::FakeDesktopOpener;
using quarrix_test::TakeNotShownLaterBoxes;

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
        if (c.opened) {
            EXPECT_EQ(browser.asked.value(0).toLocalFile(), page);
        }
        const QString said = QString::fromLatin1(c.message).arg(c.pagePresent ? page : folder);
        EXPECT_EQ(answers.messages, *c.message ? QStringList{said} : QStringList{});
    }
}

// The desktop's own opener, played by a script on the path: the page is
// shown when it ends well; where there is none, or it ends with a failure as
// xdg-open does on a desktop without a browser, the user is told with the
// manual's path, also when it fails only after the wait (its look-up of the
// file's program outlasting it), then in a box that stops nothing. One still
// running when the wait ends has handed the page on.
TEST(HelpCommands, HelpTopicsTellsWhatTheDesktopsOpenerSaid)
{
    struct Case {
        const char* name;
        const char* opener; // nullptr: no opener on the path
        int waitMs;         // 0: the desktop's own wait
        bool shown;
        bool late; // told after the wait
    } cases[] = {
        {"no opener", nullptr, 0, false, false},
        {"no browser", FakeDesktopOpener::kNoBrowser, 0, false, false},
        {"opener killed", FakeDesktopOpener::kKilled, 0, false, false},
        {"browser shows it", FakeDesktopOpener::kShows, 0, true, false},
        {"opener runs on", FakeDesktopOpener::kRunsOn, 200, true, false},
        {"opener fails after the wait", FakeDesktopOpener::kFailsAfterItsLookUp, 200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktopOpener opener(c.opener);
        // A folder name a shell would split and run.
        const QString folder = QString::fromStdString((opener.folder() / FakeDesktopOpener::kShellWords).string());
        const QString page = folder + QStringLiteral("/index.html");
        ASSERT_TRUE(QDir().mkpath(folder));
        std::ofstream(page.toStdString()) << "<html></html>";

        CMainFrame frame;
        InstallHelpCommands(frame, page.toStdString());
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.action(ID_HELP_FINDER)->isEnabled());
        DesktopBrowser quick{std::chrono::milliseconds(c.waitMs)};
        if (c.waitMs)
            DesktopBrowser::Install(&quick);
        QStringList said, later;
        {
            ModalAnswerer answers;
            frame.action(ID_HELP_FINDER)->trigger();
            // A failure after the wait is told from the event loop.
            if (c.late) {
                EXPECT_TRUE(QTest::qWaitFor(
                    [&later] {
                        later << TakeNotShownLaterBoxes();
                        return !later.isEmpty();
                    },
                    10000));
            }
            said = answers.messages;
        }
        DesktopBrowser::Install(nullptr);

        const std::string told =
            QStringLiteral("The manual %1 could not be shown: the desktop has no browser for it.").arg(page).toStdString();
        EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), c.shown || c.late ? std::string() : told);
        EXPECT_EQ(later.join(QLatin1Char('|')).toStdString(), c.late ? told : std::string());
        // The page is the opener's one argument, as it is (one that runs on
        // may note it after the wait).
        EXPECT_EQ(opener.given(std::chrono::milliseconds(c.opener ? 5000 : 0)),
                  c.opener ? "1\n" + page.toStdString() + "\n" : std::string());
    }
}

// Help Topics handed the manual on, and its opener fails only after the
// wait, while the next command runs and lets the window's events through
// (as a save, an export or an estimation does from its progress): the
// failure comes inside that command. It is told in a box that stops
// nothing, over the main window: no modal box holds the command, which runs
// on while the word is shown.
TEST(HelpCommands, AFailureAfterTheWaitHoldsNoCommandThatRunsThen)
{
    FakeDesktopOpener opener(FakeDesktopOpener::kFailsAfterItsLookUp);
    const std::string page = (opener.folder() / "index.html").string();
    std::ofstream(page) << "<html></html>";
    CMainFrame frame;
    InstallHelpCommands(frame, page);
    frame.UpdateCommandUI();
    frame.show();
    DesktopBrowser quick{std::chrono::milliseconds(200)};
    DesktopBrowser::Install(&quick);
    ModalAnswerer answers;
    frame.action(ID_HELP_FINDER)->trigger();
    EXPECT_TRUE(answers.messages.isEmpty()) << "told before the opener failed";

    // The next command: its progress lets the events through for up to
    // 10 s, until it has gone on for a while after the word came.
    QStringList later;
    int pumpsAfterTheWord = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && pumpsAfterTheWord < 20) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (!later.isEmpty()) {
            ++pumpsAfterTheWord;
            continue;
        }
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == QLatin1String(scriptel::kNotShownLaterBox)) {
                EXPECT_EQ(w->parentWidget(), &frame);
            }
        }
        later = TakeNotShownLaterBoxes();
    }
    DesktopBrowser::Install(nullptr);
    EXPECT_EQ(pumpsAfterTheWord, 20);
    EXPECT_EQ(later, QStringList{QStringLiteral("The manual %1 could not be shown: the desktop has no browser for it.")
                                     .arg(QString::fromStdString(page))});
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// Every other command that hands a file to the desktop tells, in its own
// words and with the file's path, when the desktop could not show it: the
// project and debug logs, and the page of an export's "View Format". Also
// when the opener fails only after the wait, as xdg-open does where the
// file's program is for a terminal and there is none ("x-terminal-emulator:
// not found") and its look-up of that program outlasts the wait: the opener
// was taken as having handed the file on, and the failure is told in a box
// that stops nothing.
TEST(DesktopBrowser, EveryCommandTellsWhenTheDesktopCouldNotShowItsFile)
{
    first_model::Program program;
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(first_model::NewModelWithComposites(program));
    CMainFrame& frame = *first_model::Program::frame();
    const std::filesystem::path logs = program.logFolder.path().toStdString();
    const std::string projectLog = theProjectSettings().m_strLogFile;
    ASSERT_TRUE(std::filesystem::path(projectLog).is_absolute()) << projectLog;
    // Named on the logging options page, and written to once.
    const std::string debugLog = (logs / "debug log.txt").string();
    theProjectSettings().m_strDebugLogFile = debugLog;
    std::ofstream(debugLog) << "Final Grade\n";
    ASSERT_TRUE(std::filesystem::exists(projectLog)) << projectLog;

    // The export's windows: its file named, its columns' "View Format"
    // pressed, what that says noted, then Cancel.
    const auto viewFormat = [&logs](QWidget* modal, QStringList& said) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->selectFile(QString::fromStdString((logs / "composites.csv").string()));
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else if (auto* view = modal->findChild<QPushButton*>(QStringLiteral("viewFormat"))) {
            {
                ModalAnswerer inner;
                QTest::mouseClick(view, Qt::LeftButton);
                said << inner.messages;
            }
            static_cast<QDialog*>(modal)->reject();
        }
    };
    struct Case {
        const char* name;
        int command;
        std::string file; // empty: the page the command writes
        const char* told; // "%1" the file
        std::function<void(QWidget*, QStringList&)> windows;
    } cases[] = {
        {"Open Project Log", ID_OPEN_PROJECT_LOG, projectLog, "There is no program associated with the file %1", {}},
        {"Open Debug Log", ID_OPEN_DEBUG_LOG, debugLog, "There is no program associated with the file %1", {}},
        {"Export Composites, View Format", ID_EXPORT_COMPOSITES, {},
         "The file %1 could not be shown: the desktop has no program for it.", viewFormat},
    };
    const struct {
        const char* name;
        const char* opener;
        int waitMs; // 0: the desktop's own wait; else told after it
    } desktops[] = {
        {"shown", FakeDesktopOpener::kShows, 0},
        {"not shown", FakeDesktopOpener::kNoBrowser, 0},
        {"not shown, told after the wait", FakeDesktopOpener::kFailsAfterItsLookUp, 200},
    };
    for (const auto& desktop : desktops) {
        const bool shown = desktop.opener == FakeDesktopOpener::kShows;
        const bool late = desktop.waitMs != 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + desktop.name);
            FakeDesktopOpener opener(desktop.opener);
            DesktopBrowser quick{std::chrono::milliseconds(desktop.waitMs)};
            if (desktop.waitMs)
                DesktopBrowser::Install(&quick);
            QStringList said, later;
            {
                ModalAnswerer answers([&](QWidget* modal) {
                    if (c.windows)
                        c.windows(modal, said);
                });
                const ::testing::AssertionResult ran = first_model::Run(frame, c.command);
                if (late) {
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&later] {
                            later << TakeNotShownLaterBoxes();
                            return !later.isEmpty();
                        },
                        10000));
                }
                DesktopBrowser::Install(nullptr);
                ASSERT_TRUE(ran);
                said << answers.messages;
            }
            const std::string given = opener.given();
            if (given.rfind("1\n", 0) != 0) {
                ADD_FAILURE() << "the opener was not run with one argument: " << given;
                continue;
            }
            const std::string file = given.substr(2, given.size() - 3);
            if (c.file.empty()) {
                // The page the command wrote, named as it names it, whole path.
                EXPECT_TRUE(std::filesystem::path(file).is_absolute()) << file;
                EXPECT_EQ(std::filesystem::path(file).filename().string(), "flatfile.html") << file;
            } else {
                EXPECT_EQ(file, c.file);
            }
            const std::string told = QString::fromLatin1(c.told).arg(QString::fromStdString(file)).toStdString();
            EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), shown || late ? std::string() : told);
            EXPECT_EQ(later.join(QLatin1Char('|')).toStdString(), late ? told : std::string());
        }
    }
}

// A log named but not written to yet is told as such, not as a file the
// desktop has no program for, and nothing is handed to the desktop; once it
// holds an entry, it is handed on.
TEST(DesktopBrowser, ALogNotWrittenYetIsToldSo)
{
    first_model::Program program;
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(first_model::NewModelWithComposites(program));
    CMainFrame& frame = *first_model::Program::frame();
    const std::filesystem::path logs = program.logFolder.path().toStdString();
    const struct {
        const char* name;
        int command;
        std::string* stored;
    } cases[] = {
        {"Open Project Log", ID_OPEN_PROJECT_LOG, &theProjectSettings().m_strLogFile},
        {"Open Debug Log", ID_OPEN_DEBUG_LOG, &theProjectSettings().m_strDebugLogFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = (logs / (std::string(c.name) + " later.txt")).string();
        *c.stored = log;
        for (const bool written : {false, true}) {
            if (written)
                std::ofstream(log) << "COMPOSITE LOAD\n";
            FakeDesktopOpener opener(FakeDesktopOpener::kShows);
            ModalAnswerer answers;
            ASSERT_TRUE(first_model::Run(frame, c.command));
            EXPECT_EQ(answers.messages.join(QLatin1Char('|')).toStdString(),
                      written ? std::string()
                              : "The file " + log + " does not exist yet: nothing has been logged to it.");
            EXPECT_EQ(opener.given(), written ? "1\n" + log + "\n" : std::string());
            EXPECT_EQ(std::filesystem::exists(log), written);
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
