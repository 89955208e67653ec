// SPDX-License-Identifier: GPL-3.0-or-later
// The view's keys on the main window as the program shows it, pressed as a
// user presses them: each runs its command in the view.
#include "../FirstModelRoad.h"

#include "project/CProjectSettings.h"
#include "sections/CSectionSet.h"
#include "shell/CommandIds.h"
#include "view/CQuarrixView.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace CommandIds;

TEST(ViewKeys, TheKeysTheViewMenuShowsRunTheirCommandsInTheView)
{
    first_model::Program program;
    ASSERT_TRUE(program.started);
    CMainFrame& frame = *first_model::Program::frame();
    frame.resize(1024, 768);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(first_model::NewModelWithComposites(program));
    CQuarrixView* view = CQuarrixView::Of(&frame);
    ASSERT_NE(view, nullptr) << "no OpenGL view in the frame";
    ModalAnswerer unexpected;
    const auto press = [&](const QKeySequence& key) {
        frame.UpdateCommandUI();
        QApplication::setActiveWindow(&frame);
        view->setFocus();
        QTest::keySequence(view, key);
        frame.UpdateCommandUI();
    };
    ViewInteraction& interaction = theViewInteraction();

    // Zoom and Pan enter their modes; Escape leaves them.
    for (const auto& [key, mode] : {std::pair{"Z", InteractionModes::kZoomBox}, {"P", InteractionModes::kPan}}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(interaction.InteractionMode, InteractionModes::kIdle);
        press(QKeySequence(QString::fromLatin1(key)));
        EXPECT_EQ(interaction.InteractionMode, mode);
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_EQ(interaction.InteractionMode, InteractionModes::kIdle);
    }

    // Zoom All keeps the view before it, which Undo brings back and Redo
    // takes forward again.
    const CSectionSet& sections = theSectionSet();
    const std::int32_t undoBefore = sections.undoTop;
    press(QKeySequence(QStringLiteral("X")));
    EXPECT_EQ(sections.undoTop, undoBefore + 1);
    press(QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(sections.undoTop, undoBefore);
    ASSERT_GE(sections.redoTop, 0);
    const std::int32_t redoBefore = sections.redoTop;
    press(QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(sections.redoTop, redoBefore - 1);
    EXPECT_EQ(sections.undoTop, undoBefore + 1);

    // The composites hidden and shown again; the grid shown and hidden.
    const ViewSettings& settings = theViewSettings();
    ASSERT_EQ(settings.compositesVisible, 1);
    press(QKeySequence(QStringLiteral("Shift+C")));
    EXPECT_EQ(settings.compositesVisible, 0);
    press(QKeySequence(QStringLiteral("Shift+C")));
    EXPECT_EQ(settings.compositesVisible, 1);
    const std::int32_t grid = theProjectSettings().m_bGridShown;
    press(QKeySequence(QStringLiteral("G")));
    EXPECT_NE(theProjectSettings().m_bGridShown, grid);
    press(QKeySequence(QStringLiteral("G")));
    EXPECT_EQ(theProjectSettings().m_bGridShown, grid);
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}
