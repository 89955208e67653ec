// SPDX-License-Identifier: GPL-3.0-or-later
// The solid editor's window fits the smallest screen and tabs in reading
// order.
#include "dialog/CSolidEditorDlg.h"

#include "DialogLayoutChecks.h"

#include <gtest/gtest.h>

TEST(SolidEditorFitTest, TheWindowFitsTheSmallestScreenAndTabsInReadingOrder)
{
    CSolidEditorDlg window;
    const QStringList failures = dialog_checks::layoutFailures(window, QStringLiteral("Solid Editor"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}
