// SPDX-License-Identifier: GPL-3.0-or-later
// What the script host hands to the desktop, and what it tells when the
// desktop could not show it.
#include "editor/EditorTestSupport.h"

#include "FakeDesktopOpener.h"
#include "NotShownLaterBoxes.h"

#include "scripthost/controls/CHtmlMessageArea.h"
#include "scripthost/controls/CHtmlMessageBox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using quarrix_test::FakeDesktopOpener;
using namespace scriptel;

class DesktopPageTest : public EditorFixture {};

// The editor's Help (F1) and the message box's Help button open the manual
// beside the program and say "Documentation files not found." when the
// desktop's opener fails, as xdg-open does on a desktop without a browser;
// a link in a message opens through the same opener and, as every link,
// tells nothing. An opener that fails after the wait, as xdg-open does when
// its look-up of the file's program outlasts the wait, is told when it
// fails, in a box that stops nothing (the editor may be running a script).
TEST_F(DesktopPageTest, EveryOpenerHandsThePageToTheDesktopAndTellsItsFailure)
{
    const std::string manual =
        QCoreApplication::applicationDirPath().toStdString() + "/scripting_manual/index.html";
    ASSERT_TRUE(std::filesystem::is_regular_file(manual));
    open("start\n");

    struct Caller {
        const char* name;
        bool tells; // says "Documentation files not found." on a failure
        std::function<std::string(const FakeDesktopOpener&)> run; // the page it opens
    } callers[] = {
        {"script editor's Help", true,
         [this, &manual](const FakeDesktopOpener&) {
             key(Qt::Key_F1);
             return manual;
         }},
        {"message box's Help", true,
         [&manual](const FakeDesktopOpener&) {
             HtmlMessageBoxParams p;
             p.caption = "Pit";
             p.messageText = "Is the pit final?";
             p.style = kStyleHelp | kStyleNoSound;
             CHtmlMessageBoxTemplate box(p);
             box.show();
             QTest::mouseClick(box.button(kButtonHelp), Qt::LeftButton);
             EXPECT_TRUE(box.isVisible());
             return manual;
         }},
        {"link in a message", false,
         [](const FakeDesktopOpener& opener) {
             const std::string page = (opener.folder() / "pit notes.html").string();
             std::ofstream(page) << "<html></html>";
             HtmlMessageBoxParams p;
             p.caption = "Pit";
             p.messageText = "See <a href=\"" + page + "\">the notes</a>.";
             p.style = kStyleNoSound;
             CHtmlMessageBoxTemplate box(p);
             box.show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
             CHtmlMessageArea* area = box.messageLabel();
             area->repaint();
             const auto& links = area->Drawer().LinkAreas();
             if (links.size() != 1u) {
                 ADD_FAILURE() << links.size() << " links drawn";
                 return page;
             }
             QTest::mouseClick(area, Qt::LeftButton, {},
                               QPoint((links[0].left + links[0].right) / 2, (links[0].top + links[0].bottom) / 2));
             return page;
         }},
    };
    // Beyond the desktop's wait of 2 s.
    const std::string failsAfterTheWait =
        "/bin/sleep 2.5\necho \"/usr/bin/xdg-open: 811: x-terminal-emulator: not found\" >&2\nexit 4\n";
    struct Desktop {
        const char* name;
        const char* opener;
        bool shown;
        bool late; // fails after the wait
    } desktops[] = {
        {"shows it", FakeDesktopOpener::kShows, true, false},
        {"no browser", FakeDesktopOpener::kNoBrowser, false, false},
        {"opener killed", FakeDesktopOpener::kKilled, false, false},
        {"opener fails after the wait", failsAfterTheWait.c_str(), false, true},
    };
    for (const Caller& caller : callers)
        for (const Desktop& desktop : desktops) {
            SCOPED_TRACE(std::string(caller.name) + ", " + desktop.name);
            messages.clear();
            FakeDesktopOpener opener(desktop.opener);
            const std::string page = caller.run(opener);
            QStringList later;
            if (desktop.late) {
                // The link tells nothing: its opener is given time to fail.
                const bool told = QTest::qWaitFor(
                    [&later] {
                        later << quarrix_test::TakeNotShownLaterBoxes();
                        return !later.isEmpty();
                    },
                    caller.tells ? 10000 : 4000);
                EXPECT_EQ(told, caller.tells);
            }
            EXPECT_EQ(opener.given(), "1\n" + page + "\n");
            EXPECT_EQ(later, desktop.late && caller.tells ? QStringList{QStringLiteral("Documentation files not found.")}
                                                          : QStringList{});
            if (!desktop.shown && caller.tells && !desktop.late) {
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0].first, "Documentation files not found.");
                EXPECT_EQ(messages[0].second, MessageIcon::Error);
            } else {
                EXPECT_TRUE(messages.empty()) << messages.front().first;
            }
        }
}
