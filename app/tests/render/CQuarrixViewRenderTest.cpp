// SPDX-License-Identifier: GPL-3.0-or-later
// Rubber bands over the kept picture: a drag repaints the band, not the scene.
#include "../model/BlockFixture.h"

#include "view/CQuarrixView.h"
#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "sections/CSectionSet.h"
#include "project/ProjectLoadSteps.h"

#include "scene/Scene.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>

namespace {

// Drags a zoom band across a shown view and checks that the scene is not drawn again until Escape
// ends the drag. A picture taken before the drag is the reference for pixels on, inside and
// outside the band, and the view's count of scene frames tells whether the scene was redrawn. The
// scene, the interaction state and the section set are shared by the whole process, so the test
// resets the first two before and after, and puts back its copy of the section set at the end.
TEST(CQuarrixViewRenderTest, ZoomDragPaintsTheBandOverTheKeptPictureWithoutDrawingTheScene)
{
    ProcessWideGuard guard;
    CSectionSet sections = theSectionSet();
    theScene().reset();
    theViewInteraction().Reset();
    CQuarrixView::ResetToolStates();
    theProjectSettings().m_bProjectInitialised = 1;
    QMainWindow frame;
    InstallSceneWindow(frame);
    GetProjectLoadSteps().InitializeScene();
    CSection& section = theSectionSet().currentSection;
    section = CSection{};
    section.viewWidth = section.viewHeight = 100.0f;
    theViewSettings().UpdateView();
    // Something dark to see under the band.
    theScene().openSegment("?Model/figures/mark");
    theScene().setColour("lines=black");
    theScene().insertLine({-40, 0, 0}, {40, 0, 0});
    theScene().closeSegment();
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* view = dynamic_cast<CQuarrixView*>(frame.centralWidget());
    ASSERT_NE(view, nullptr);
    const QImage still = view->grabFramebuffer();

    // A move is sent with no button held, so the drag rests on the press sent before it. sendEvent
    // returns after the view has handled the event, so no event loop has to run in between.
    auto mouse = [view](QEvent::Type type, int x, int y) {
        QMouseEvent e(type, QPointF(x, y), view->mapToGlobal(QPointF(x, y)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    view->OnZoom();
    // Read after the tool is entered, so a frame drawn for that does not count against the drag.
    const int scenes = view->sceneFrames();
    mouse(QEvent::MouseButtonPress, 50, 50);
    mouse(QEvent::MouseMove, 100, 80); // the picture is kept here, read back
    QImage banded;
    for (int x = 120; x <= 300; x += 20) {
        mouse(QEvent::MouseMove, x, 200);
        // Grabbing after each move makes the view paint every step; the last band runs from (50,
        // 50) to (300, 200).
        banded = view->grabFramebuffer();
    }
    EXPECT_EQ(view->sceneFrames(), scenes);
    // The band's border is drawn; inside and outside it the kept picture.
    const int w = banded.width() / view->width(); // device pixels per pixel
    if (qEnvironmentVariableIsSet("QUARRIX_SAVE_PICTURES")) {
        banded.save(QStringLiteral("/tmp/banded.png"));
        still.save(QStringLiteral("/tmp/still.png"));
    }
    int border = 0;
    for (int y = 60; y < 190; ++y)
        for (int x = 48; x <= 52; ++x) // the pen's pixel column
            border += banded.pixelColor(x * w, y * w) != still.pixelColor(x * w, y * w) ? 1 : 0;
    // The scan covers 130 rows of the band's left edge, five columns wide, so a line one pixel
    // wide passes even with gaps in it.
    EXPECT_GT(border, 30);
    EXPECT_EQ(banded.pixelColor(200 * w, 150 * w), still.pixelColor(200 * w, 150 * w));
    EXPECT_EQ(banded.pixelColor(350 * w, 250 * w), still.pixelColor(350 * w, 250 * w));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view, &escape);
    const QImage after = view->grabFramebuffer();
    // Exactly one new scene frame is allowed for Escape and the grab together.
    EXPECT_EQ(view->sceneFrames(), scenes + 1);
    // This point lay on the band's left edge, so it shows that the band is gone.
    EXPECT_EQ(after.pixelColor(50 * w, 120 * w), still.pixelColor(50 * w, 120 * w));

    frame.hide();
    RemoveSceneWindow();
    theScene().reset();
    theViewInteraction().Reset();
    theSectionSet() = sections;
}

} // namespace
