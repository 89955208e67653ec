// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppSettings.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixApp.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include "model/CookieStores.h"
#include "platform/SettingsStore.h"
#include "sections/SectionMapWriter.h"

#include "ModalHelper.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Three sources of the decimal point are checked apart: the C locale that snprintf follows, the
// global C++ locale a new stream takes, and Qt's default QLocale. A decimal comma in one of them
// would not show in the others. 1234.5 is large enough to show a thousands separator too, should
// the C++ locale add one.
TEST(StartupTest, numberLocaleIsCAfterTheApplicationStarts)
{
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1.25);
    EXPECT_STREQ(text, "1.25");
    std::ostringstream os;
    os << 1234.5;
    EXPECT_EQ(os.str(), "1234.5");
    // The fields of the dialogs show the decimal point as well.
    EXPECT_EQ(QLocale().toString(2.5, 'f', 4), QStringLiteral("2.5000"));
}

TEST(StartupTest, programStartsWithItsFrameAndTheLoopEndsCleanly)
{
    // The cast is unchecked, so a CQuarrixApp must already exist as the process's application
    // object before this test runs.
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    ASSERT_TRUE(app->InitInstance(CMainFrame::StartUpOptions{false, false, 0}));
    ASSERT_NE(app->mainFrame(), nullptr);
    ASSERT_NE(app->document(), nullptr);
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_EQ(app->mainFrame()->windowTitle(), QStringLiteral("Quarrix"));
    // QUARRIX_SCREENSHOT names a picture file of the started window (run
    // under xvfb-run with the xcb platform to see it as a user does).
    if (const char* shot = std::getenv("QUARRIX_SCREENSHOT"))
        QTimer::singleShot(500, app, [app, shot] { EXPECT_TRUE(app->mainFrame()->grab().save(QString::fromLocal8Bit(shot))); });
    // The close has to be queued before exec() is entered, since exec() does not return until the
    // loop ends. With a screenshot asked for it waits 700 ms, so that the picture taken at 500 ms
    // still finds the window open; otherwise 50 ms will do.
    QTimer::singleShot(std::getenv("QUARRIX_SCREENSHOT") ? 700 : 50, app, [app] { app->mainFrame()->close(); });
    EXPECT_EQ(app->ExitInstance(app->exec()), 0);
    EXPECT_FALSE(app->mainFrame()->isVisible());
}

TEST(StartupTest, theSectionMapsOwnerIsTheRegisteredOrganisationElseTheUser)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    const CMainFrame::StartUpOptions quiet{false, false, 0};
    // The user's own name, as the account gives it.
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    std::string gecos = account->pw_gecos ? account->pw_gecos : "";
    // The account's name field may hold several parts set apart by commas, the full name first:
    // "Site Office,Room 4" gives "Site Office". Without a comma find() returns npos and substr
    // keeps the whole text.
    gecos = gecos.substr(0, gecos.find(','));
    // A name that is empty or made of spaces counts as none, and the login name is expected
    // instead.
    const std::string user = gecos.find_first_not_of(' ') != std::string::npos ? gecos : account->pw_name;
    struct Case {
        const char* registered; // nullptr: no entry
        // An owner of its own for each case: a registered name wins, while a missing entry and one
        // of blanks both lead to the user.
        std::string owner;
    } cases[] = {{"Kestrel Mining Ltd", "Kestrel Mining Ltd"}, {nullptr, user}, {"  ", user}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered ? c.registered : "(none)");
        {
            auto settings = OpenAppSettings();
            if (c.registered)
                settings->writeProfileString("Registration", "Organization", c.registered);
            else
                settings->remove("Registration", "Organization");
            // The entry is synced, and this settings object gone, before InitInstance runs, so the
            // start meets a stored value and not a pending one.
            ASSERT_TRUE(settings->sync());
        }
        // The owner text outlives a start. Uncleared, the third case, which expects the same user
        // as the second, would pass even if InitInstance set nothing.
        quarrix::mapOwnerText().clear();
        ASSERT_TRUE(app->InitInstance(QStringList{"quarrix"}, quiet));
        EXPECT_EQ(quarrix::mapOwnerText(), c.owner);
        EXPECT_FALSE(c.owner.empty());
        app->mainFrame()->close();
    }
    // The last case leaves an organisation of two blanks in the settings; it is removed so that
    // later starts do not find it.
    OpenAppSettings()->remove("Registration", "Organization");
}

TEST(StartupTest, aboutBoxShowsTheFirstThreeVersionNumbers)
{
    EXPECT_TRUE(CQuarrixApp::AboutVersionText().startsWith(QStringLiteral("Quarra Version ")));
    EXPECT_EQ(CQuarrixApp::AboutVersionText().count(QLatin1Char('.')), 2);
}

TEST(StartupTest, embeddingStartsShowNoWindowAndAMissingProjectLeavesAnEmptyWindow)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    const CMainFrame::StartUpOptions quiet{false, false, 0};
    for (const char* option : {"-Embedding", "/Embedding", "-Automation"}) {
        CQuarrixApp::closeAllWindows();
        // The check is on the return value: InitInstance gives false for these options, with "-"
        // or "/" in front, where an ordinary start gives true.
        EXPECT_FALSE(app->InitInstance(QStringList{"quarrix", QString::fromLatin1(option)}, quiet)) << option;
    }
    // The message, then the program stays open with no project.
    ModalAnswerer answer;
    // The answerer above must exist before this call, because the message comes up while
    // InitInstance is still running. A project that cannot be opened does not make the start fail,
    // so true is expected.
    EXPECT_TRUE(app->InitInstance(QStringList{"quarrix", "/no/such/pit.qrd"}, quiet));
    ASSERT_EQ(answer.messages.size(), 1);
    EXPECT_TRUE(answer.messages.first().startsWith(QStringLiteral("Cannot open the project file pit.qrd")));
    EXPECT_TRUE(app->mainFrame()->isVisible());
    // The failed open must leave no trace in the document: it neither takes the missing file's
    // path nor counts as changed.
    EXPECT_TRUE(app->document()->GetPathName().isEmpty());
    EXPECT_FALSE(app->document()->IsModified());
    EXPECT_TRUE(app->mainFrame()->action(CommandIds::ID_FILE_OPEN)->isEnabled());
    app->mainFrame()->close();
}

// What a run killed part-way left in the temporary folder (a settings save's
// scratch file, a block store's paging file made but not yet unlinked) goes
// when the program starts again; what a running process holds stays.
TEST(StartupTest, theStartRemovesTheScratchFilesOfKilledRuns)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    QTemporaryDir tmp;
    const std::filesystem::path folder = tmp.path().toStdString();
    const char* saved = std::getenv("TMPDIR");
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    // Afterwards the pointer serves only to tell an unset TMPDIR from a set one.
    const std::string previous = saved ? saved : "";
    ::setenv("TMPDIR", folder.c_str(), 1);
    // A child that ends at once supplies the number of a process that has run and is gone. It
    // leaves by _exit, so it runs none of the exit handlers copied from this process, and waitpid
    // reaps it; until then its number would still belong to a zombie.
    const pid_t killed = ::fork();
    if (killed == 0)
        ::_exit(0);
    ::waitpid(killed, nullptr, 0);
    // The parent of the test process serves as the running one: it is alive, yet it is not the
    // process doing the clean-up.
    const std::string dead = std::to_string(killed), running = std::to_string(::getppid());
    // The owner's process number is part of both kinds of name: process 4711 gives
    // "quarrix-settings-4711-AbCdEf.ini" and "blocksdata_4711_12.bin". The two lists differ in
    // that number alone, so nothing else can decide which files go.
    const std::vector<std::string> left = {"quarrix-settings-" + dead + "-AbCdEf.ini", "blocksdata_" + dead + "_12.bin"};
    const std::vector<std::string> kept = {"quarrix-settings-" + running + "-AbCdEf.ini",
                                           "blocksdata_" + running + "_12.bin"};
    for (const auto& names : {left, kept})
        for (const std::string& name : names)
            std::ofstream(folder / name);
    CQuarrixApp::closeAllWindows();
    // The clean-up happens inside InitInstance, so TMPDIR must point to the test's folder and the
    // files must exist by now.
    ASSERT_TRUE(app->InitInstance(QStringList{"quarrix"}, CMainFrame::StartUpOptions{false, false, 0}));
    app->mainFrame()->close();
    if (saved)
        ::setenv("TMPDIR", previous.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    for (const std::string& name : left)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

// A project set up (so that the commands that save are enabled), saved as
// first, and the program started anew with first named on its command line.
static void startWithSavedProject(CQuarrixApp* app, const QString& first)
{
    theProjectSettings().m_bProjectInitialised = 1;
    {
        // The writing document lives in a block of its own, so it is gone before the program
        // starts and reads the project back from the file.
        CQuarrixDoc writer;
        // A failed ASSERT leaves just this function, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop their test as well.
        ASSERT_TRUE(writer.OnSaveDocument(first));
    }
    CQuarrixApp::closeAllWindows();
    ASSERT_TRUE(app->InitInstance(QStringList{"quarrix", first}, CMainFrame::StartUpOptions{false, false, 0}));
}

TEST(StartupTest, projectFilesOpenFromTheCommandLineAndTheFileCommands)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.qrd"));
    const QString second = dir.filePath(QStringLiteral("second.qrd"));
    // A project named on the command line opens and leads the recent files.
    ASSERT_NO_FATAL_FAILURE(startWithSavedProject(app, first));
    CQuarrixDoc* doc = app->document();
    CMainFrame* frame = app->mainFrame();
    EXPECT_EQ(doc->GetPathName(), QFileInfo(first).absoluteFilePath());
    EXPECT_EQ(app->recentFiles().files().value(0), doc->GetPathName());
    EXPECT_FALSE(doc->IsModified());

    // "Save As" asks for the name, writes the file and makes it the project's.
    QString asked = second;
    // The lambda holds asked by reference and answers for both Save As and Open, so the test picks
    // the next file by assigning to asked before it triggers a command.
    doc->m_askFileName = [&asked](bool, const QString&) { return asked; };
    // The mark tells the two projects apart: first was saved before it was set, second is saved
    // with it.
    theCookieStores().integers["mark"] = 42;
    doc->SetModifiedFlag();
    frame->action(CommandIds::ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(doc->GetPathName(), QFileInfo(second).absoluteFilePath());
    EXPECT_EQ(app->recentFiles().files().value(0), doc->GetPathName());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(QFileInfo::exists(second));

    // "Open" of a changed project asks first; Yes saves it, then the other
    // project replaces it (its stores empty).
    theCookieStores().integers["mark"] = 43;
    doc->SetModifiedFlag();
    asked = first;
    {
        // The answerer must be in place before the trigger, which does not return until the
        // question has been answered.
        BoxAnswer box(QMessageBox::Yes);
        frame->action(CommandIds::ID_FILE_OPEN)->trigger();
        EXPECT_TRUE(box.seen);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Save changes to "))) << box.text.toStdString();
    }
    EXPECT_EQ(doc->GetPathName(), QFileInfo(first).absoluteFilePath());
    EXPECT_TRUE(theCookieStores().Empty());
    // Opening first again moves its entry to the front instead of adding another. Only two entries
    // are compared, since older ones from the settings may follow.
    EXPECT_EQ(app->recentFiles().files().mid(0, 2),
              (QStringList{QFileInfo(first).absoluteFilePath(), QFileInfo(second).absoluteFilePath()}));

    // The saved project held the change.
    asked = second;
    frame->action(CommandIds::ID_FILE_OPEN)->trigger();
    // 43 and not 42 shows that Yes wrote the later change to second before first replaced it.
    EXPECT_EQ(theCookieStores().integers["mark"], 43);
    CQuarrixApp::closeAllWindows();
    // Settings and cookie stores are shared by the whole process, so they are put back for the
    // tests that follow.
    theProjectSettings() = CProjectSettings();
    theCookieStores().Clear();
}

// The File menu's items below "P&rint Setup..." as the user sees them, one
// a line ("-" a separator).
static std::string fileMenuTail(CMainFrame& frame)
{
    QStringList texts;
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->text() != QStringLiteral("&File") || !top->menu())
            continue;
        bool tail = false;
        for (QAction* a : top->menu()->actions()) {
            if (tail && a->isVisible())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // The flag is raised after the item has been looked at, so "Print Setup" itself stays
            // out and the list begins with the item below it.
            tail = tail || a->text() == QStringLiteral("P&rint Setup...");
        }
    }
    return texts.join(QLatin1Char('\n')).toStdString();
}

// The recent files stay between their separators above "E&xit" after every
// save, Save As and open, however many the program started with; a click on
// one opens its project.
TEST(StartupTest, theRecentFilesStayAboveExitAfterEverySaveAndOpen)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    // The three counts cover an empty list with its placeholder, a partly filled one, and a full
    // one in which a new file pushes out the oldest.
    for (int seeded : {0, 1, 4}) {
        SCOPED_TRACE(seeded);
        QTemporaryDir dir;
        QStringList recent;
        {
            auto settings = OpenAppSettings();
            // All four entries are either written or removed, so nothing left in the settings by
            // an earlier start mixes with the seeded files.
            for (int i = 0; i < 4; ++i) {
                const std::string entry = "File" + std::to_string(i + 1);
                if (i < seeded) {
                    recent << dir.filePath(QStringLiteral("older%1.qrd").arg(i + 1));
                    settings->writeProfileString("Recent File List", entry, recent.last().toStdString());
                } else {
                    settings->remove("Recent File List", entry);
                }
            }
            ASSERT_TRUE(settings->sync());
        }
        // Builds the text fileMenuTail should return. One file /a/pit.qrd gives "-", "&1
        // /a/pit.qrd", "-", "E&xit", a line each; with no files "Recent File" stands in the
        // middle.
        const auto menuOf = [](const QStringList& files) {
            QStringList texts{QStringLiteral("-")};
            for (int i = 0; i < files.size(); ++i)
                texts << QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]);
            if (files.isEmpty())
                texts << QStringLiteral("Recent File");
            texts << QStringLiteral("-") << QStringLiteral("E&xit");
            return texts.join(QLatin1Char('\n')).toStdString();
        };
        // Keeps the expected list in step: newest first, no file twice, four at most. From older1
        // to older4, saving pit gives pit, older1, older2, older3; saving dump then gives dump,
        // pit, older1, older2; opening pit gives pit, dump, older1, older2.
        const auto recorded = [&recent](const QString& path) {
            recent.removeAll(path);
            recent.prepend(path);
            recent = recent.mid(0, 4);
        };

        CQuarrixApp::closeAllWindows();
        ASSERT_TRUE(app->InitInstance(QStringList{"quarrix"}, CMainFrame::StartUpOptions{false, false, 0}));
        CMainFrame* frame = app->mainFrame();
        CQuarrixDoc* doc = app->document();
        EXPECT_EQ(fileMenuTail(*frame), menuOf(recent)) << "at start-up";

        theProjectSettings().m_bProjectInitialised = 1;
        // Triggering a disabled action does nothing, so the command states are refreshed once the
        // project counts as initialised, and both save commands are checked before use.
        frame->UpdateCommandUI();
        ASSERT_TRUE(frame->action(CommandIds::ID_FILE_SAVE_AS)->isEnabled());
        ASSERT_TRUE(frame->action(CommandIds::ID_FILE_SAVE)->isEnabled());
        // No step should bring up a window. One that does is answered here instead of blocking the
        // test, and its message fails the check at the end.
        ModalAnswerer unexpected;
        const QString pit = QFileInfo(dir.filePath(QStringLiteral("pit.qrd"))).absoluteFilePath();
        const QString dump = QFileInfo(dir.filePath(QStringLiteral("dump.qrd"))).absoluteFilePath();
        QString asked;
        doc->m_askFileName = [&asked](bool, const QString&) { return asked; };
        struct Step {
            const char* name;
            int command;
            QString file;
        } steps[] = {
            {"Save As", CommandIds::ID_FILE_SAVE_AS, pit},
            {"Save", CommandIds::ID_FILE_SAVE, pit},
            {"Save again", CommandIds::ID_FILE_SAVE, pit},
            {"Save As another", CommandIds::ID_FILE_SAVE_AS, dump},
            {"Open", CommandIds::ID_FILE_OPEN, pit},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            asked = step.file;
            frame->action(step.command)->trigger();
            EXPECT_EQ(doc->GetPathName(), step.file);
            recorded(step.file);
            EXPECT_EQ(fileMenuTail(*frame), menuOf(recent));
        }

        // A click on the second entry opens that project and puts it first.
        QAction* second = nullptr;
        // The entry is looked up after the steps, by its full text. After the last Open, pit is
        // first and dump second, so "&2 " with dump's path must be there.
        for (QAction* top : frame->menuBar()->actions())
            if (top->text() == QStringLiteral("&File"))
                for (QAction* a : top->menu()->actions())
                    if (a->isVisible() && a->text() == QStringLiteral("&2 ") + dump)
                        second = a;
        ASSERT_NE(second, nullptr);
        second->trigger();
        EXPECT_EQ(doc->GetPathName(), dump);
        recorded(dump);
        EXPECT_EQ(fileMenuTail(*frame), menuOf(recent)) << "after a recent file";
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
        CQuarrixApp::closeAllWindows();
    }
    // The entries now name files in temporary folders that are gone, so they are taken out of the
    // settings.
    auto settings = OpenAppSettings();
    for (int i = 0; i < 4; ++i)
        settings->remove("Recent File List", "File" + std::to_string(i + 1));
    settings->sync();
    theProjectSettings() = CProjectSettings();
}

// A settings file that cannot be written (here a folder stands in its
// place): the recent files of a project save are told lost once a run,
// with the file and the reason, and the save of the project itself stands.
TEST(StartupTest, aFailedSettingsSaveIsToldOnceWithTheFileAndTheReason)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.qrd"));
    const QString second = dir.filePath(QStringLiteral("second.qrd"));
    ASSERT_NO_FATAL_FAILURE(startWithSavedProject(app, first));
    // A QSettings object made just to learn the path of the settings file for this organisation
    // and application.
    const std::string settings =
        QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName()).fileName().toStdString();
    const std::string kept = settings + ".kept";
    std::error_code ec;
    std::filesystem::rename(settings, kept, ec);
    // The rename fails when there is no settings file yet; hadFile remembers this, so that the end
    // puts back only what was moved away.
    const bool hadFile = !ec;
    std::filesystem::create_directories(settings);
    std::vector<std::string> told;
    // The reporter writes to the local told by reference, so it has to be unset before the test
    // returns.
    SetSettingsFailureReporter([&](const std::string& text) { told.push_back(text); });

    CQuarrixDoc* doc = app->document();
    doc->m_askFileName = [&second](bool, const QString&) { return second; };
    doc->SetModifiedFlag();
    app->mainFrame()->action(CommandIds::ID_FILE_SAVE_AS)->trigger();
    EXPECT_TRUE(QFileInfo::exists(second));
    doc->SetModifiedFlag();
    app->mainFrame()->action(CommandIds::ID_FILE_SAVE)->trigger();
    // Save As and Save each met the folder in the file's place, yet one message is expected.
    // ASSERT is used because told[0] is read next.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The settings could not be saved to " + settings + ": Cannot create " + settings +
                           ": it is a folder");

    // Closing the window saves the bar layout: told already, not again.
    CQuarrixApp::closeAllWindows();
    EXPECT_EQ(told.size(), 1u);
    // The folder has to go first, since a file cannot be renamed onto a folder. remove() deletes a
    // folder only when it is empty.
    std::filesystem::remove(settings);
    if (hadFile)
        std::filesystem::rename(kept, settings);
    SetSettingsFailureReporter(nullptr);
    theProjectSettings() = CProjectSettings();
}
