// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window entered through its peer, as a caller of the library
// enters it.
#include "ModalDriver.h"
#include "SolidFixtures.h"

#include "dialog/CSolidEditorDlg.h"
#include "editor/GeoSolidEditor.h"
#include "solideditor/GeoSolidPeer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <functional>

using namespace solid_test;

namespace {

// Runs action on the editor's window once it is shown modally.
void whenEditorShown(std::function<void(CSolidEditorDlg*)> action)
{
    whenModal<CSolidEditorDlg>(std::move(action));
}

} // namespace

TEST(GeoSolidPeer, EmptySolidComesBackEmpty)
{
    GeoSolid solid;
    bool shown = false;
    // Registered before edit() is called, because edit() does not return until the modal window
    // closes, and the key press in this action is what closes it.
    whenEditorShown([&](CSolidEditorDlg* window) {
        shown = true;
        EXPECT_EQ("Solid Editor", window->windowTitle().toStdString());
        EXPECT_TRUE(window->editor().displayed().empty());
        QTest::keyClick(window, Qt::Key_Return);
    });
    EXPECT_TRUE(GeoSolidPeer(&solid).edit());
    // The expectations inside the action count only if it ran; an edit() that returned true
    // without a window would otherwise pass.
    EXPECT_TRUE(shown);
    EXPECT_EQ(0, solid.planeCount());
}

TEST(GeoSolidPeer, EscapeLeavesTheSolidAndEnterBringsTheEdits)
{
    for (const bool ok : {false, true}) {
        GeoSolid solid;
        fill(solid, {{7, 0, 0, 0}, {7, 0, 0, 0}});
        // Taken while the tag is still 7, so the Escape run also shows that cleaning 7 to 10
        // stayed in the working copy.
        const std::string before = solid.getStream();
        whenEditorShown([&](CSolidEditorDlg* window) {
            // The working copy was cleaned as the window opened.
            EXPECT_EQ(10, tagsOf(window->solid(), 0)[0]);
            // Ties vertex 1 of both planes in the working copy. Vertex 0 already holds 10, so the
            // new tie is expected to get 20.
            window->solid().link(0, 1, 1, 1);
            QTest::keyClick(window, ok ? Qt::Key_Enter : Qt::Key_Escape);
        });
        EXPECT_EQ(ok, GeoSolidPeer(&solid).edit());
        if (ok)
            EXPECT_EQ((std::vector<std::vector<std::int32_t>>{{10, 20, 0, 0}, {10, 20, 0, 0}}), allTags(solid));
        else
            EXPECT_EQ(before, solid.getStream());
    }
}

TEST(GeoSolidPeer, WideIsCheckedExactlyWhileThreePlanesShow)
{
    CSolidEditorDlg window;
    fill(window.solid(), {{}, {}, {}, {}});
    window.show();
    QAction* wide = window.action(CSolidEditorDlg::kWide);
    ASSERT_EQ(wide, window.wideAction());
    EXPECT_FALSE(wide->isChecked());
    EXPECT_EQ(2u, window.editor().displayed().size());
    wide->trigger();
    EXPECT_TRUE(wide->isChecked());
    EXPECT_EQ(3u, window.editor().displayed().size());
    wide->trigger();
    EXPECT_FALSE(wide->isChecked());
    EXPECT_EQ(2u, window.editor().displayed().size());
    // With two of the four planes shown, the last window starts at plane 4 - 2 = 2.
    window.action(CSolidEditorDlg::kEnd)->trigger();
    EXPECT_EQ(2, window.editor().firstPlane());
}

TEST(GeoSolidPeer, WindowPassesKeysAndMouseToTheEditor)
{
    CSolidEditorDlg window;
    // Half sides of 10, 8 and 6 keep the vertices of different planes apart in x and y, so each
    // click below can mean just one vertex.
    for (int i = 0; i < 3; ++i)
        window.solid().add3Dpolygon(square(10.0 * i, 10.0 - 2.0 * i).get(), {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_End);
    EXPECT_EQ(1, window.editor().firstPlane());
    // Ctrl held through the modifiers alone, as a test or a lost key-up gives it.
    GeoSolidEditor& editor = window.editor();
    const SolidViewMapping mapping = editor.setupMapping();
    double x = 0, y = 0, z = 0;
    // Indexes into displayed() count from the first plane shown: after End, 0 is plane 1 and 1 is
    // plane 2. That is why the tags are read from plane 1 below.
    editor.displayed()[0]->getControlPoint(0, &x, &y, &z);
    // Outlines are in plane coordinates but mouse events need canvas pixels, so each vertex goes
    // through the mapping first.
    const QPoint first = mapping.toWindow(QPoint(static_cast<int>(x), static_cast<int>(y)));
    editor.displayed()[1]->getControlPoint(0, &x, &y, &z);
    const QPoint second = mapping.toWindow(QPoint(static_cast<int>(x), static_cast<int>(y)));
    QWidget* canvas = window.canvas();
    QTest::mouseMove(canvas, first);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, first);
    QTest::mouseMove(canvas, second);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, second);
    EXPECT_EQ(10, tagsOf(window.solid(), 1)[0]);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(0, tagsOf(window.solid(), 1)[0]);
}
