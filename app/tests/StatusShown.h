// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/CMainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

// What the user reads of the status bar's message in the main window at
// 1280 x 1024, the pointer over the view so that the coordinate pane beside
// it shows its text: the part of the text its width holds. The window goes
// back to its size and showing after.
inline QString StatusShownAt1280x1024(CMainFrame& main)
{
    const QSize size = main.size();
    const bool visible = main.isVisible();
    const auto pointer = main.m_cursorPosition;
    main.m_cursorPosition = [](double& x, double& y, double& z) {
        x = 150.0, y = 150.0, z = 50.0;
        return true;
    };
    main.resize(1280, 1024);
    main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.OnIdleUpdatePanes();
    EXPECT_FALSE(main.coordinatePane()->text().isEmpty());
    QApplication::processEvents();
    QLabel* pane = main.messagePane();
    const int room = pane->contentsRect().width();
    QString shown = pane->text();
    while (!shown.isEmpty() && pane->fontMetrics().horizontalAdvance(shown) > room)
        shown.chop(1);
    main.m_cursorPosition = pointer;
    main.resize(size);
    main.setVisible(visible);
    return shown;
}
