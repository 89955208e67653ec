// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopOpener.h"

#include "FakeDesktopOpener.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

using platform::DesktopOpener;
using quarrix_test::FakeDesktopOpener;

namespace {

// The opener is run through the application's events.
std::unique_ptr<QCoreApplication> application()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "PlatformTests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

// The exit status of the desktop's opener says whether the page was shown;
// one still running when the wait ends has handed it on. The page is the
// opener's one argument, as it is, whatever a shell would make of its name.
TEST(DesktopOpener, TellsWhatTheDesktopsOpenerSaid)
{
    const auto app = application();
    struct Case {
        const char* name;
        const char* opener; // nullptr: none on the path
        int waitMs;         // 0: the opener's own wait
        DesktopOpener::Result result;
    } cases[] = {
        {"no opener", nullptr, 0, DesktopOpener::Result::NotShown},
        {"no browser", FakeDesktopOpener::kNoBrowser, 0, DesktopOpener::Result::NotShown},
        {"opener killed", FakeDesktopOpener::kKilled, 0, DesktopOpener::Result::NotShown},
        {"browser shows it", FakeDesktopOpener::kShows, 0, DesktopOpener::Result::Shown},
        {"opener runs on", FakeDesktopOpener::kRunsOn, 200, DesktopOpener::Result::HandedOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktopOpener opener(c.opener);
        const std::filesystem::path folder = opener.folder() / FakeDesktopOpener::kShellWords;
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        const std::filesystem::path page = folder / "index $HOME.html";
        std::ofstream(page) << "<html></html>";
        const DesktopOpener desktop = c.waitMs ? DesktopOpener(std::chrono::milliseconds(c.waitMs)) : DesktopOpener();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(desktop.open(QUrl::fromLocalFile(QString::fromStdString(page.string()))), c.result);
        if (c.waitMs) {
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "waited past its bound";
        }
        EXPECT_EQ(opener.given(std::chrono::milliseconds(c.opener ? 5000 : 0)),
                  c.opener ? "1\n" + page.string() + "\n" : std::string());
    }
}

// An opener still running at the end of the wait is taken as handed on,
// yet it may then fail, having shown nothing (xdg-open looks up the file's
// program first, which on a busy desktop outlasts the wait): the caller
// hears of it from the event loop. One that ends well says nothing.
TEST(DesktopOpener, AnOpenerThatFailsAfterTheWaitIsToldLater)
{
    const auto app = application();
    const struct {
        const char* name;
        const char* opener;
        bool told;
    } cases[] = {
        {"fails after its look-up", FakeDesktopOpener::kFailsAfterItsLookUp, true},
        {"ends well after the wait", FakeDesktopOpener::kEndsWellLater, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktopOpener opener(c.opener);
        const std::filesystem::path page = opener.folder() / "log.txt";
        std::ofstream(page) << "entries\n";
        auto told = std::make_shared<int>(0);
        EXPECT_EQ(DesktopOpener(std::chrono::milliseconds(200))
                      .open(QUrl::fromLocalFile(QString::fromStdString(page.string())), [told] { ++*told; }),
                  DesktopOpener::Result::HandedOn);
        EXPECT_EQ(*told, 0) << "told before the opener ended";
        // The opener ends about a second after its start.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(c.told ? 10 : 3);
        while (*told == 0 && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(*told, c.told ? 1 : 0);
    }
}

// What reaches the opener: a local file as its absolute path, so that none
// begins with "-" and reads as an option; an address whole and encoded; one
// without a scheme not at all.
TEST(DesktopOpener, HandsOnAbsolutePathsAndWholeAddresses)
{
    const auto app = application();
    const QString here = QDir::currentPath();
    struct Case {
        QUrl url;
        std::string given; // empty: the opener is not run
    } cases[] = {
        {QUrl::fromLocalFile(QStringLiteral("--help.html")), "1\n" + here.toStdString() + "/--help.html\n"},
        {QUrl(QStringLiteral("https://example.com/a b?q=$(x);y&z='1'")),
         "1\nhttps://example.com/a%20b?q=$(x);y&z='1'\n"},
        {QUrl(QStringLiteral("mailto:someone@example.org")), "1\nmailto:someone@example.org\n"},
        {QUrl(QStringLiteral("-x")), ""},
        {QUrl(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        FakeDesktopOpener opener(FakeDesktopOpener::kShows);
        EXPECT_EQ(DesktopOpener().open(c.url),
                  c.given.empty() ? DesktopOpener::Result::NotShown : DesktopOpener::Result::Shown);
        EXPECT_EQ(opener.given(), c.given);
    }
}

// An opener that runs on past the wait (it runs the browser until it
// closes) outlives the program that started it: quitting never kills it.
TEST(DesktopOpener, OneThatRunsOnOutlivesTheProgram)
{
    auto app = application();
    ASSERT_TRUE(app);
    FakeDesktopOpener opener("/bin/sleep 1\n: > \"${0%/*}/../lived\"\n");
    EXPECT_EQ(DesktopOpener(std::chrono::milliseconds(100)).open(QUrl(QStringLiteral("https://example.com/"))),
              DesktopOpener::Result::HandedOn);
    app.reset();
    const std::filesystem::path lived = opener.folder() / "lived";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(lived) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(lived)) << "the opener was killed when the program quit";
}
