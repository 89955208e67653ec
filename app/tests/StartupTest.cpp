// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CMainFrame.h"
#include "shell/CQuarrixApp.h"
#include "shell/CQuarrixDoc.h"

#include "ModalHelper.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QPixmap>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <sstream>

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
    QTimer::singleShot(std::getenv("QUARRIX_SCREENSHOT") ? 700 : 50, app, [app] { app->mainFrame()->close(); });
    EXPECT_EQ(app->ExitInstance(app->exec()), 0);
    EXPECT_FALSE(app->mainFrame()->isVisible());
}

TEST(StartupTest, aboutBoxShowsTheFirstThreeVersionNumbers)
{
    EXPECT_TRUE(CQuarrixApp::AboutVersionText().startsWith(QStringLiteral("Quarra Version ")));
    EXPECT_EQ(CQuarrixApp::AboutVersionText().count(QLatin1Char('.')), 2);
}

TEST(StartupTest, embeddingStartsShowNoWindowAndAnUnreadableProjectEndsStartUp)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    const CMainFrame::StartUpOptions quiet{false, false, 0};
    for (const char* option : {"-Embedding", "/Embedding", "-Automation"}) {
        CQuarrixApp::closeAllWindows();
        EXPECT_FALSE(app->InitInstance(QStringList{"quarrix", QString::fromLatin1(option)}, quiet)) << option;
    }
    ModalAnswerer answer;
    EXPECT_FALSE(app->InitInstance(QStringList{"quarrix", "/no/such/pit.qrd"}, quiet));
    ASSERT_EQ(answer.messages.size(), 1);
    EXPECT_TRUE(answer.messages.first().startsWith(QStringLiteral("Cannot open the project file pit.qrd")));
    EXPECT_FALSE(app->mainFrame()->isVisible());
}
