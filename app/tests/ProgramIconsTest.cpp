// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CAboutDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/MainMenu.h"
#include "shell/ProgramIcons.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>

#include <set>

namespace {

// Pixels dark enough to stand out on a light bar and light enough to stand
// out on a dark one.
struct Contrast {
    int dark = 0;
    int light = 0;
};

// Counts the pixels of each kind over the whole image. One picture must score on both counts to be
// readable on either bar, so the tests check dark and light separately.
Contrast contrastOf(const QImage& image)
{
    Contrast c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Alpha runs from 0 to 255; a pixel below 200 lets the bar show through, so its own
            // colour says little about contrast.
            if (pixel.alpha() < 200)
                continue;
            const int lightness = pixel.lightness();
            // Lightness also runs from 0 to 255: 79 counts as dark, 201 as light, and 80 to 200 as
            // neither.
            if (lightness < 80)
                ++c.dark;
            else if (lightness > 200)
                ++c.light;
        }
    return c;
}

} // namespace

TEST(ProgramIconsTest, everyToolBarCommandShowsAPictureOfItsOwnThatReadsOnLightAndDarkBars)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    std::set<QString> files;
    int buttons = 0;
    for (const ToolBarDef* bar :
         {&MainMenu::standardBar(), &MainMenu::digitizeBar(), &MainMenu::modifyBar(), &MainMenu::viewSettingsBar()}) {
        for (int id : bar->buttons) {
            // Skipped before the count, so these entries are not part of the total checked below.
            if (id == 0 || id == CommandIds::ID_SNAP_EDIT_PLACE)
                continue;
            ++buttons;
            const QString file = ProgramIcons::commandIconFile(id);
            ASSERT_FALSE(file.isEmpty()) << id;
            // insert() gives false in second when an earlier button already uses the file.
            EXPECT_TRUE(files.insert(file).second) << "shared picture " << file.toStdString();
            const QIcon icon = frame.action(id)->icon();
            ASSERT_FALSE(icon.isNull()) << file.toStdString();
            const Contrast c = contrastOf(icon.pixmap(24, 24).toImage());
            // 12 of the 576 pixels of a 24 x 24 picture, about 2%.
            EXPECT_GE(c.dark, 12) << file.toStdString();
            EXPECT_GE(c.light, 12) << file.toStdString();
        }
    }
    // 49 in all; this also fails if the bars come back empty and the loop checks nothing. Adding
    // or removing a button means changing this sum.
    EXPECT_EQ(buttons, 7 + 11 + 11 + 20);
    // Commands that no tool bar holds have none.
    EXPECT_TRUE(ProgramIcons::commandIconFile(CommandIds::ID_APP_EXIT).isEmpty());
    EXPECT_TRUE(ProgramIcons::commandIcon(CommandIds::ID_APP_EXIT).isNull());
}

TEST(ProgramIconsTest, theProgramIconShowsOnTheWindowAndInTheAboutBox)
{
    const QIcon icon = ProgramIcons::programIcon();
    ASSERT_FALSE(icon.isNull());
    const Contrast c = contrastOf(icon.pixmap(48, 48).toImage());
    EXPECT_GE(c.dark, 50);
    EXPECT_GE(c.light, 50);

    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    // QIcon has no equality operator, so both icons are rendered at one size and their pixels
    // compared.
    EXPECT_EQ(frame.windowIcon().pixmap(32, 32).toImage(), icon.pixmap(32, 32).toImage());
    CAboutDlg about;
    const auto* picture = about.findChild<QLabel*>(QStringLiteral("128"));
    // findChild gives null when no label has that object name, and the lines below dereference it.
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().toImage(), icon.pixmap(48, 48).toImage());
}
