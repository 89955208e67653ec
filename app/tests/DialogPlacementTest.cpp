// SPDX-License-Identifier: GPL-3.0-or-later
// Where a dialog goes: centred on the main window, moved into the screen's
// available area, and cut to it when larger.
#include "shell/CQuarrixApp.h"
#include "shell/DialogPlacement.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

TEST(DialogPlacementTest, AFrameIsCentredThenMovedAndCutIntoTheAvailableArea)
{
    const QRect screen(0, 24, 1280, 776); // a panel above
    const struct {
        const char* what;
        QSize frame;
        QPoint centre;
        QRect placed;
    } cases[] = {
        {"centred", {400, 300}, {640, 400}, {441, 251, 400, 300}},
        {"below the bottom", {600, 700}, {640, 700}, {341, 100, 600, 700}},
        {"past the right", {600, 200}, {1200, 400}, {680, 301, 600, 200}},
        {"above the top", {300, 300}, {500, 0}, {351, 24, 300, 300}},
        {"left of the screen", {300, 100}, {-50, 300}, {0, 251, 300, 100}},
        {"taller than the screen", {500, 1041}, {640, 512}, {391, 24, 500, 776}},
        {"the screen's size", {1280, 776}, {0, 0}, {0, 24, 1280, 776}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = DialogPlacement::PlacedFrame(c.frame, c.centre, screen);
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(screen.contains(placed));
    }
}

TEST(DialogPlacementTest, ADialogIsShownOverItsWindowAndKeepsItsCentreWhenItSizesItself)
{
    // The program's placement, over the dialog's window while the main
    // window is hidden.
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    if (CMainFrame* frame = app->mainFrame())
        frame->hide();
    QWidget main;
    main.setGeometry(100, 80, 600, 400);
    main.show();
    QDialog dialog(&main);
    dialog.resize(200, 100);
    dialog.show();
    EXPECT_EQ(dialog.frameGeometry().center(), main.frameGeometry().center());
    // A message box, or a sheet making a page, grows once shown.
    dialog.resize(300, 160);
    EXPECT_EQ(dialog.frameGeometry().center(), main.frameGeometry().center());
    // Shown again, a dialog the user moved stays where it is.
    dialog.hide();
    dialog.move(20, 30);
    dialog.show();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(20, 30));
    // Larger than the screen: made as small as its layout lets it.
    const QRect available = dialog.screen()->availableGeometry();
    dialog.hide();
    dialog.setMinimumSize(100, 100);
    dialog.resize(available.width() + 200, available.height() + 300);
    dialog.show();
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << dialog.frameGeometry().height();
}
