// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CMainFrame.h"
#include "shell/QuarrixApplication.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <clocale>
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
}

TEST(StartupTest, mainWindowShowsAndTheLoopEndsCleanly)
{
    auto* app = static_cast<QuarrixApplication*>(QCoreApplication::instance());
    ASSERT_NE(app->mainFrame(), nullptr);
    QTimer::singleShot(50, app, [app] { app->mainFrame()->close(); app->quit(); });
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(app->mainFrame()->windowTitle(), QStringLiteral("Quarrix"));
}
