// SPDX-License-Identifier: GPL-3.0-or-later
// The view's modes driven by mouse and key messages as the window gets
// them; the scene converts pixels without a display.
#include "ViewSceneFixture.h"

#include "../ModalHelper.h"
#include "../model/ExportFixture.h"

#include "view/CQuarrixView.h"
#include "view/ElementDescription.h"
#include "view/ViewCommands.h"
#include "view/SceneWindow.h"
#include "view/ViewInteraction.h"
#include "view/ZoomScale.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/UserBreak.h"

#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "platform/ClassicFormat.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace CommandIds;
using namespace InteractionModes;

namespace {

// A section whose field of 600 x 600 fills the 800 x 600 window's height:
// one pixel is one metre, pixel (400, 300) is the view centre.
CSection sectionOf(float azimuth, float dip)
{
    // Dip -90 looks straight down, so the window's right is east and its top is north. Dip 0 with
    // azimuth 0 is the vertical section in which right is east and up is Z. The tests use these
    // two orientations to turn pixel offsets into metres.
    CSection s;
    s.azimuth = azimuth;
    s.dip = dip;
    s.viewWidth = s.viewHeight = 600.0f;
    return s;
}

// Drives a real CQuarrixView inside a real CMainFrame by sending Qt events straight to the window
// and triggering the frame's actions. Settings, sections and interaction state are reached through
// global accessors, so SetUp and TearDown both have to reset what one test could leave for the
// next.
class CQuarrixViewTest : public ViewSceneTest {
protected:
    // The order matters: the tool states are cleared before the view exists, the view must be the
    // central widget before the commands are installed on the frame, and the modified flag is
    // cleared last, so that a later doc.IsModified() reports what the test did and not the set-up.
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        theViewInteraction().Reset();
        CQuarrixView::ResetToolStates();
        frame = std::make_unique<CMainFrame>(&doc);
        window = new CQuarrixView(frame.get());
        frame->setCentralWidget(window);
        InstallViewCommands(*frame);
        view().InitializeScene(1);
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bBlocksLoaded = 1; // any data
        ps.m_bOriginSet = 1;
        show(sectionOf(0.0f, -90.0f));
        doc.SetModifiedFlag(false);
    }
    // The frame goes first and takes the view with it, since Qt deletes a central widget with its
    // main window; window dangles from here on. The shared state is reset only after that, when no
    // widget is left to use it.
    void TearDown() override
    {
        frame.reset();
        theViewInteraction().Reset();
        CQuarrixView::ResetToolStates();
        g_bUserBreak = 0;
        ViewSceneTest::TearDown();
    }

    // Starts from the given section with an empty history, so tests can expect absolute centres
    // and a history of exactly one entry after a command. A top index of -1 stands for an empty
    // stack; the first entry has index 0.
    void show(const CSection& section)
    {
        CSectionSet& sections = theSectionSet();
        sections.currentSection = section;
        sections.undoStack.clear();
        sections.redoStack.clear();
        sections.undoTop = sections.redoTop = -1;
        view().UpdateView();
    }

    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(x, y);
        // A move is sent with no button held, even in the middle of a drag. A tool that follows a
        // drag must therefore remember its own press and can't rely on buttons() of the move
        // event.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
            ? Qt::MouseButtons{}
            : Qt::MouseButtons{button};
        QMouseEvent event(type, at, window->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, x, y, b); }
    void move(int x, int y) { mouse(QEvent::MouseMove, x, y); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, x, y, b); }
    void doubleClick(int x, int y) { mouse(QEvent::MouseButtonDblClick, x, y); }
    void key(int k)
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    void wheel(int delta)
    {
        // The delta goes in as the angle delta, the pixel delta stays empty, and the pointer is
        // fixed at the window centre. A delta of 120 is one notch of an ordinary wheel.
        QWheelEvent event(QPointF(400, 300), window->mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &event);
    }
    void tick()
    {
        // Delivers a timer event by hand, so the auto-spin tests choose the number of ticks
        // themselves and don't wait for real time to pass.
        QTimerEvent event(1);
        QApplication::sendEvent(window, &event);
    }
    // Runs a command as the menu would. The enabled states are refreshed first because they depend
    // on the current mode, and a disabled QAction ignores trigger() silently, which the assertion
    // turns into a failure. The ASSERT macros only leave this helper; the calling test carries on
    // after a failure.
    void command(int id)
    {
        frame->UpdateCommandUI();
        QAction* act = frame->action(id);
        ASSERT_NE(act, nullptr);
        ASSERT_TRUE(act->isEnabled()) << id;
        act->trigger();
    }
    static std::int32_t mode() { return theViewInteraction().InteractionMode; }
    static const CSection& current() { return theSectionSet().currentSection; }
    // Compares centre and field size exactly, with no tolerance, so it suits views that were
    // restored or computed by the same path. Azimuth and dip are not compared.
    static bool sameView(const CSection& a, const CSection& b)
    {
        return a.viewCentreX == b.viewCentreX && a.viewCentreY == b.viewCentreY && a.viewCentreZ == b.viewCentreZ &&
            a.viewWidth == b.viewWidth && a.viewHeight == b.viewHeight;
    }
    // What the zoom to a window box makes of the view section now.
    static CSection zoomed(double x1, double y1, double x2, double y2)
    {
        // Gets the expected section from the view's own zoom and then puts the old one back. Only
        // currentSection is restored, so the call must come before the command under test, with
        // the same section showing.
        const CSection before = current();
        view().ZoomToWindowRect(x1, y1, x2, y2);
        const CSection after = current();
        theSectionSet().currentSection = before;
        return after;
    }
    static bool hasModelling(const char* path) { return scene().hasModellingMatrix(path); }

    ProcessBlockModelGuard modelGuard;
    // Declared before frame, which keeps a pointer to it: members are destroyed in reverse order,
    // so the document outlives the frame even if TearDown has not reset it.
    CQuarrixDoc doc;
    std::unique_ptr<CMainFrame> frame;
    // Not owned here; the frame deletes it.
    CQuarrixView* window = nullptr;
};

TEST_F(CQuarrixViewTest, ZoomBoxZoomsToTheDraggedBoxWithOneHistoryEntry)
{
    // Has to be worked out before the drag, as the same pixels mean another box once the view has
    // zoomed.
    const CSection expected = zoomed(100, 120, 300, 250);
    command(ID_ZOOM);
    EXPECT_EQ(mode(), kZoomBox);
    EXPECT_EQ(window->zoomCursor, 1);
    press(100, 120);
    EXPECT_TRUE(window->mouseCaptured());
    move(200, 200);
    move(300, 250);
    // A QRect made from two points includes both corners, so its width() would be 201 here, while
    // the zoom uses the 200 pixels between the corners.
    EXPECT_EQ(window->bandRect(), QRect(QPoint(100, 120), QPoint(300, 250)));
    release(310, 260); // the box is the one drawn by the last move
    EXPECT_EQ(mode(), kIdle);
    EXPECT_EQ(window->zoomCursor, 0);
    EXPECT_FALSE(window->mouseCaptured());
    EXPECT_TRUE(window->bandRect().isNull());
    EXPECT_TRUE(sameView(current(), expected));
    // At one metre a pixel the box of 300 - 100 by 250 - 120 pixels becomes a field of 200 by 130
    // m. Had the release point been used, it would be 210 by 140.
    EXPECT_FLOAT_EQ(current().viewWidth, 200.0f);
    EXPECT_FLOAT_EQ(current().viewHeight, 130.0f);
    EXPECT_EQ(theSectionSet().undoStack.size(), 1u);
    EXPECT_EQ(theSectionSet().undoTop, 0);
    EXPECT_TRUE(doc.IsModified());
    // The camera follows the new field.
    EXPECT_NEAR(scene().cameraOf("?Picture").fieldWidth, 200.0, 1e-3);
}

TEST_F(CQuarrixViewTest, ZoomBoxPressedAndReleasedInPlaceFallsBackToAHundredSquare)
{
    command(ID_ZOOM);
    press(500, 200);
    release(500, 200);
    EXPECT_EQ(mode(), kIdle);
    // The section keeps the zero size of the empty box; the square of 100 is applied only in the
    // camera, as the checks below show. Code that reads viewWidth must be ready for zero.
    EXPECT_EQ(current().viewWidth, 0.0f);
    // Pixel (500, 200) lies 100 right of and 100 above the window centre (400, 300), which gives
    // the point (100, 100).
    EXPECT_NEAR(current().viewCentreX, 100.0f, 1e-3); // the pressed point
    EXPECT_NEAR(current().viewCentreY, 100.0f, 1e-3);
    const scene::Camera camera = scene().cameraOf("?Picture");
    EXPECT_DOUBLE_EQ(camera.fieldWidth, 100.0);
    EXPECT_DOUBLE_EQ(camera.fieldHeight, 100.0);
    EXPECT_EQ(theSectionSet().undoStack.size(), 1u);
}

TEST_F(CQuarrixViewTest, EscapeEndsZoomAndPanLeavingViewHistoryAndDocument)
{
    for (int id : {ID_ZOOM, ID_PAN}) {
        SCOPED_TRACE(id);
        const CSection before = current();
        command(id);
        press(100, 100);
        move(250, 220);
        // Zoom draws a rectangle and pan a line, so one of the two must be there for either tool.
        // This makes sure that the null checks after Escape see something disappear.
        EXPECT_FALSE(window->bandRect().isNull() && window->bandLine().isNull());
        key(Qt::Key_Escape);
        EXPECT_EQ(mode(), kIdle);
        EXPECT_FALSE(window->mouseCaptured());
        // The sum stands for both cursor flags, so one check covers whichever tool is in this
        // round.
        EXPECT_EQ(window->zoomCursor + window->panCursor, 0);
        EXPECT_TRUE(window->bandRect().isNull() && window->bandLine().isNull());
        EXPECT_TRUE(sameView(current(), before));
        EXPECT_TRUE(theSectionSet().undoStack.empty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(g_bUserBreak, 1); // Escape also stops a running estimation
        // A release after Escape is an idle message: nothing moves.
        release(250, 220);
        EXPECT_TRUE(sameView(current(), before));
    }
}

TEST_F(CQuarrixViewTest, PanMovesTheModelWithThePointerToTheLastPointMoved)
{
    command(ID_PAN);
    EXPECT_EQ(mode(), kPan);
    move(10, 10); // no press yet: nothing
    press(400, 300);
    move(450, 300);
    move(450, 340);
    // The band runs from the press to the last move and replaces the one drawn at (450, 300); it
    // doesn't collect the path in between.
    EXPECT_EQ(window->bandLine(), QLine(400, 300, 450, 340));
    // With this point the shift would be 200 by 300 pixels, far from the 50 by 40 expected below,
    // so a pan that read the release position would show up at once.
    release(600, 600); // the release point is not used
    EXPECT_EQ(mode(), kIdle);
    // In plan, 50 pixels right and 40 down move the centre 50 m west and 40 m north.
    EXPECT_NEAR(current().viewCentreX, -50.0f, 1e-3);
    EXPECT_NEAR(current().viewCentreY, 40.0f, 1e-3);
    EXPECT_EQ(theSectionSet().undoStack.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CQuarrixViewTest, ToolsIgnoreMessagesWithoutAPress)
{
    for (int id : {ID_ZOOM, ID_PAN}) {
        SCOPED_TRACE(id);
        const CSection before = current();
        command(id);
        // Without a press there is no starting point, so neither message may end the mode or
        // change the view. The tool has to stay on and wait for its first click.
        release(30, 30);
        move(60, 60);
        EXPECT_NE(mode(), kIdle);
        EXPECT_TRUE(sameView(current(), before));
        key(Qt::Key_Escape);
    }
    // A second mode command while one is on does nothing.
    command(ID_ZOOM);
    // Called directly, past the action and the enabled check in command(), so that the guard
    // inside the handlers themselves is tested. They must leave both the mode and the cursor flags
    // as they are.
    window->OnPan();
    window->OnMeasure();
    EXPECT_EQ(mode(), kZoomBox);
    EXPECT_EQ(window->panCursor + window->measureCursor, 0);
}

// One measurement: the section, the two pixels and the full text expected. An azimuth written as
// "*" is left out of the comparison, because the horizontal part of such a line is only rounding
// noise and its direction is arbitrary.
struct MeasureCase {
    const char* name;
    float azimuth, dip; // the section looked through
    QPoint from, to;
    const char* text; // in a vertical section the azimuth of a vertical line is the conversion's noise
};

TEST_F(CQuarrixViewTest, MeasureWritesDistanceAzimuthAndDipIntoTheInformationBar)
{
    // In plan, (403, 296) is 3 m east and 4 m north of the start: distance 5, azimuth atan(3/4) =
    // 36.87 degrees from north. In the vertical section, 10 right and 10 up give sqrt(200) = 14.14
    // and dip 45. The components are printed as magnitudes, so a line going 12 m down still shows
    // 12.00(Z) and only the dip of -90 tells its direction.
    const MeasureCase cases[] = {
        {"plan 3-4-5", 0.0f, -90.0f, {400, 300}, {403, 296},
         "Distance 5.00 (3.00(X), 4.00(Y), 0.00(Z)), Azimuth: 36.87, Dip: 0.00"},
        {"straight up", 0.0f, 0.0f, {400, 300}, {400, 290},
         "Distance 10.00 (0.00(X), 0.00(Y), 10.00(Z)), Azimuth: *, Dip: 90.00"},
        {"straight down", 0.0f, 0.0f, {400, 300}, {400, 312},
         "Distance 12.00 (0.00(X), 0.00(Y), 12.00(Z)), Azimuth: *, Dip: -90.00"},
        {"rising east", 0.0f, 0.0f, {400, 300}, {410, 290},
         "Distance 14.14 (10.00(X), 0.00(Y), 10.00(Z)), Azimuth: 90.00, Dip: 45.00"},
        {"one point", 0.0f, -90.0f, {400, 300}, {400, 300},
         "Distance 0.00 (0.00(X), 0.00(Y), 0.00(Z)), Azimuth: 0.00, Dip: 0.00"},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        show(sectionOf(c.azimuth, c.dip));
        command(ID_MEASURE);
        EXPECT_EQ(mode(), kMeasure);
        press(c.from.x(), c.from.y());
        // Measuring doesn't capture the mouse, unlike the zoom box, which does so on its press.
        EXPECT_FALSE(window->mouseCaptured());
        move(c.to.x(), c.to.y());
        release(c.to.x(), c.to.y());
        EXPECT_EQ(mode(), kIdle);
        EXPECT_EQ(window->measureCursor, 0);
        const std::string shown = frame->infoEdit()->toPlainText().toStdString();
        const std::string expected = c.text;
        // With a starred azimuth the text is compared in two pieces, up to "Azimuth" and from ",
        // Dip" on, which skips just the number between them.
        if (expected.find("Azimuth: *") == std::string::npos) {
            EXPECT_EQ(shown, expected);
        } else {
            EXPECT_EQ(shown.substr(0, shown.find("Azimuth")), expected.substr(0, expected.find("Azimuth")));
            EXPECT_EQ(shown.substr(shown.find(", Dip")), expected.substr(expected.find(", Dip")));
        }
        // The result is also kept as the pick prompt, with its shown flag at 0. The idle update of
        // the panes must agree with that text, or the measurement would vanish from the bar at the
        // next idle pass.
        EXPECT_EQ(theProjectSettings().m_strPickPrompt, shown);
        EXPECT_EQ(theProjectSettings().m_bPickPromptShown, 0);
        // The text stays through the information bar's idle update.
        frame->OnIdleUpdatePanes();
        EXPECT_EQ(frame->infoEdit()->toPlainText().toStdString(), shown);
    }
}

TEST_F(CQuarrixViewTest, MeasureReleaseWithoutPressAndEscapeShowNothing)
{
    frame->infoEdit()->setPlainText(QStringLiteral("before"));
    command(ID_MEASURE);
    release(420, 300);
    // A release without a press leaves the mode on, so the drag that follows still belongs to the
    // same command.
    EXPECT_EQ(mode(), kMeasure);
    EXPECT_EQ(frame->infoEdit()->toPlainText(), QStringLiteral("before"));
    press(400, 300);
    move(420, 300);
    key(Qt::Key_Escape);
    EXPECT_EQ(mode(), kIdle);
    EXPECT_EQ(window->measureCursor, 0);
    EXPECT_TRUE(window->bandLine().isNull());
    EXPECT_EQ(frame->infoEdit()->toPlainText(), QStringLiteral("before"));
}

TEST_F(CQuarrixViewTest, PanStepsMoveTenXBlocksWhateverTheirOtherSizes)
{
    // The X size gives the step for both directions: 10 x |-10| = 100 m. A step taken from Y would
    // be 200 m, and one that kept the sign would go the other way.
    BlockModel& model = theBlockModel();
    model.blockSizeX = -10.0; // the size's magnitude counts
    model.blockSizeY = 20.0;
    struct Step {
        int id;
        // The expected move of the view centre, not of the picture: Left raises X and Right lowers
        // it, while Up raises Y and Down lowers it.
        float dx, dy;
    } steps[] = {{ID_PAN_UP, 0, 100}, {ID_PAN_DOWN, 0, -100}, {ID_PAN_LEFT, 100, 0}, {ID_PAN_RIGHT, -100, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        // Puts the centre back to zero and empties the history, so the expected values are
        // absolute and don't add up from round to round.
        show(sectionOf(0.0f, -90.0f));
        doc.SetModifiedFlag(false);
        command(s.id);
        EXPECT_NEAR(current().viewCentreX, s.dx, 1e-3);
        EXPECT_NEAR(current().viewCentreY, s.dy, 1e-3);
        EXPECT_EQ(theSectionSet().undoStack.size(), 1u);
        EXPECT_TRUE(doc.IsModified());
        // The camera looks at the new centre.
        EXPECT_NEAR(scene().cameraOf("?Picture").target.y, s.dy, 1e-3);
    }
}

TEST_F(CQuarrixViewTest, ZoomAllFitsTheVisibleExtentsAndFullExtentsTheProjects)
{
    CProjectSettings& ps = theProjectSettings();
    // The two pairs of extents differ on purpose, so a command that read the wrong pair would give
    // a wrong size and centre.
    ps.m_ptZoomMin = {0.0, 0.0, 0.0};
    ps.m_ptZoomMax = {100.0, 50.0, 10.0};
    ps.m_ptMin = {-200.0, -100.0, 0.0};
    ps.m_ptMax = {200.0, 300.0, 10.0};
    struct Case {
        int id;
        float width, height, x, y;
    } cases[] = {{ID_ZOOM_ALL, 105.0f, 52.5f, 50.0f, 25.0f}, {ID_ZOOM_FULL_EXTENTS, 420.0f, 420.0f, 0.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        show(sectionOf(0.0f, -90.0f));
        doc.SetModifiedFlag(false);
        command(c.id);
        EXPECT_NEAR(current().viewWidth, c.width, 1e-3);
        EXPECT_NEAR(current().viewHeight, c.height, 1e-3);
        EXPECT_NEAR(current().viewCentreX, c.x, 1e-3);
        EXPECT_NEAR(current().viewCentreY, c.y, 1e-3);
        EXPECT_NEAR(scene().cameraOf("?Picture").fieldWidth, c.width, 1e-3);
        EXPECT_EQ(theSectionSet().undoStack.size(), 1u);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(CQuarrixViewTest, UndoAndRedoWalkTheViewHistory)
{
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->action(ID_UNDO_ZOOM)->isEnabled());
    EXPECT_FALSE(frame->action(ID_REDO_ZOOM)->isEnabled());
    const CSection first = current();
    command(ID_ZOOM);
    press(100, 100);
    move(300, 300);
    release(300, 300);
    const CSection second = current();
    // If the zoom had not changed the view, the undo and redo checks below would pass without
    // proving anything.
    ASSERT_FALSE(sameView(first, second));

    doc.SetModifiedFlag(false);
    command(ID_UNDO_ZOOM);
    EXPECT_TRUE(sameView(current(), first));
    EXPECT_NEAR(scene().cameraOf("?Picture").fieldHeight, 600.0, 1e-3);
    EXPECT_TRUE(doc.IsModified());
    frame->UpdateCommandUI();
    // One zoom made one entry, so a single undo uses up the history and the command goes grey
    // again, while redo becomes available.
    EXPECT_FALSE(frame->action(ID_UNDO_ZOOM)->isEnabled());
    command(ID_REDO_ZOOM);
    EXPECT_TRUE(sameView(current(), second));

    // Not while a mode is on or a digitizing run is open.
    command(ID_ZOOM);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->action(ID_UNDO_ZOOM)->isEnabled());
    key(Qt::Key_Escape);
    theViewInteraction().digitize.figureMode = 1;
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->action(ID_UNDO_ZOOM)->isEnabled());
    theViewInteraction().digitize.figureMode = 0;
    frame->UpdateCommandUI();
    // Available again with the same history, which shows that it was the open mode and the figure
    // run that held it back, and not an empty stack.
    EXPECT_TRUE(frame->action(ID_UNDO_ZOOM)->isEnabled());
}

TEST_F(CQuarrixViewTest, ZoomScaleDividesTheFieldByTheFactorsSize)
{
    // The field is 600 divided by the factor's magnitude: 600 / 0.5 = 1200 and 600 / |-2| = 300.
    // Zero can't divide and leaves 600, yet accepting the dialog still adds a history entry.
    struct Case {
        const char* typed;
        float width;
        std::size_t history;
    } cases[] = {{"0.5", 1200.0f, 1}, {"-2", 300.0f, 1}, {"0", 600.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        show(sectionOf(0.0f, -90.0f));
        // Must exist before the command runs: the dialog is modal, so trigger() doesn't return
        // until something inside its event loop has answered it.
        ModalAnswerer answer([&c](QWidget* w) {
            auto* dialog = qobject_cast<ZoomScale*>(w);
            // An ASSERT in the lambda leaves only the lambda, but that is enough to keep the null
            // pointer from being used below.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zoom Scale"));
            // Expected in all rounds, so a factor typed earlier must not be carried over into the
            // next dialog.
            EXPECT_EQ(dialog->scaleEdit()->text(), QStringLiteral("0.5"));
            dialog->scaleEdit()->setText(QString::fromLatin1(c.typed));
            dialog->accept();
        });
        command(ID_ZOOM_SCALE);
        EXPECT_FLOAT_EQ(current().viewWidth, c.width);
        EXPECT_EQ(theSectionSet().undoStack.size(), c.history);
    }
    // Cancel changes nothing.
    show(sectionOf(0.0f, -90.0f));
    ModalAnswerer cancel([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    command(ID_ZOOM_SCALE);
    EXPECT_FLOAT_EQ(current().viewWidth, 600.0f);
    EXPECT_TRUE(theSectionSet().undoStack.empty());
}

TEST(ZoomScaleTest, TextThatIsNoNumberKeepsTheDialogOpen)
{
    ZoomScale dialog;
    dialog.show();
    dialog.scaleEdit()->setText(QStringLiteral("two"));
    ModalAnswerer answer;
    // Text that doesn't parse ends accept() early: the message comes up, the dialog stays open and
    // m_dScale keeps its old value, so a caller can't pick up a half-read number.
    dialog.accept();
    EXPECT_EQ(answer.messages, QStringList{QStringLiteral("Please enter a number.")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_dScale, 0.5);
    // Blanks around the number and an exponent are accepted: 1.5e1 is 15.
    dialog.scaleEdit()->setText(QStringLiteral(" 1.5e1 "));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_dScale, 15.0);
}

TEST_F(CQuarrixViewTest, SpinNeedsASelectedBlockOrComposite)
{
    doc.m_bObjectSelected = 0;
    ModalAnswerer answer;
    // command() asserts that the action is enabled even without a selection. The refusal comes
    // from the handler as a message, before any mode or cursor is set.
    command(ID_SPIN);
    EXPECT_EQ(answer.messages, QStringList{QStringLiteral("You must select a block or a composite before.")});
    EXPECT_EQ(mode(), kIdle);
    EXPECT_EQ(window->spinCursor, 0);
}

TEST_F(CQuarrixViewTest, SpinTurnsMovesAndScalesUntilEscapePutsTheModelBack)
{
    doc.m_bObjectSelected = 1;
    // Set by hand here; in use, describing a composite or block sets it, as the double-click and
    // description tests check.
    window->spinCentre = {5.0f, 5.0f, 0.0f};
    command(ID_SPIN);
    EXPECT_EQ(mode(), kSpin);
    EXPECT_EQ(frame->messagePane()->text(), QStringLiteral("Press escape or double click to quit."));
    // A key other than 0 means the segment exists. The spin draws its axes under this path, and
    // leaving the mode has to clear them again.
    EXPECT_NE(scene().findSegment("?Univers/model/manipulation feedback/x"), 0);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->action(ID_PAN)->isEnabled()); // not while spinning
    EXPECT_FALSE(frame->action(ID_ZOOM)->isEnabled());

    press(400, 300);
    move(420, 310);
    move(440, 330);
    release(440, 330);
    // The left drag puts its matrix on the model segment, while the right drag and the wheel show
    // up on "?Model". Leaving the mode must therefore clean several segments, not one.
    EXPECT_TRUE(hasModelling("?Univers/model"));
    press(400, 300, Qt::RightButton);
    move(410, 300);
    move(430, 300);
    release(430, 300, Qt::RightButton);
    wheel(120);
    EXPECT_TRUE(hasModelling("?Model"));
    // Spinning works through modelling matrices alone. The section and its history stay as they
    // were, which is why Escape can restore the picture without an undo.
    const CSection before = current();

    key(Qt::Key_Escape);
    EXPECT_EQ(mode(), kIdle);
    EXPECT_EQ(window->spinCursor, 0);
    EXPECT_EQ(frame->messagePane()->text(), QStringLiteral("For Help, press F1"));
    for (const char* path : {"?Picture", "?Model", "?Univers/model", "?Univers/3DBox"})
        EXPECT_FALSE(hasModelling(path)) << path;
    std::string type;
    scene::Key found = 0;
    // Searches the feedback segment for any geometry left behind. The segment itself may remain,
    // but it must be empty. The search is opened and closed explicitly, with the lookup in
    // between.
    scene().beginContentsSearch("?Univers/model/manipulation feedback", "geometry");
    EXPECT_FALSE(scene().findContents(type, found));
    scene().endContentsSearch();
    EXPECT_TRUE(sameView(current(), before));
    EXPECT_TRUE(theSectionSet().undoStack.empty());
}

TEST_F(CQuarrixViewTest, SpinStepsAndAutoSpin)
{
    doc.m_bObjectSelected = 1;
    command(ID_SPIN);
    // The first auto-spin turns as the Right arrow would.
    EXPECT_EQ(CQuarrixView::SpinSteps(), (std::array<float, 3>{-1.0f, 0.0f, 1.0f}));
    key(Qt::Key_Return);
    EXPECT_TRUE(window->autoSpinTimerRunning());
    tick(); // records the directions
    tick();
    tick();
    // Taken before Escape, which removes the matrix. Both runs get the same three ticks, since
    // another number of ticks would turn the model by another angle.
    const scene::Matrix4 first = scene().modellingMatrix("?Univers/model");
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->autoSpinTimerRunning());
    EXPECT_FALSE(hasModelling("?Univers/model"));

    // The steps outlive a spin, so they are put back to their defaults before the second run. Only
    // then do both runs start alike and can be compared.
    CQuarrixView::ResetToolStates();
    command(ID_SPIN);
    key(Qt::Key_Right);
    key(Qt::Key_Enter);
    tick();
    tick();
    tick();
    const scene::Matrix4 right = scene().modellingMatrix("?Univers/model");
    // A plain identity matrix in both runs would also compare equal, so this first makes sure that
    // the ticks turned the model at all.
    EXPECT_FALSE(first == scene::Matrix4());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(first.m[static_cast<std::size_t>(i)], right.m[static_cast<std::size_t>(i)], 1e-9);
    key(Qt::Key_Return); // auto-spin off: ticks do nothing
    const scene::Matrix4 held = scene().modellingMatrix("?Univers/model");
    tick();
    EXPECT_TRUE(held == scene().modellingMatrix("?Univers/model"));

    // + and - scale the step in single precision, with or without auto-spin.
    key(Qt::Key_Up);
    key(Qt::Key_Plus);
    // Computed in float like the code under test, because the comparisons are exact. In double,
    // 1.1 would differ in the last digits and EXPECT_EQ would fail.
    const float up = 1.0f * 1.1f;
    EXPECT_EQ(CQuarrixView::SpinSteps(), (std::array<float, 3>{0.0f, up, up}));
    key(Qt::Key_Minus);
    // Plus multiplies by 1.1 and Minus by 0.9, so one of each gives 0.99 and not the step they
    // started from.
    EXPECT_EQ(CQuarrixView::SpinSteps()[2], up * 0.9f);
    key(Qt::Key_Left);
    // An arrow key takes over the step as it now is: Left gives it a positive sign in the first
    // entry, the opposite of Right.
    EXPECT_EQ(CQuarrixView::SpinSteps()[0], up * 0.9f);
    // A double-click ends the spin too, and the steps carry over.
    doubleClick(400, 300);
    EXPECT_EQ(mode(), kIdle);
    // Ending the spin doesn't reset the steps. They are shared by all views of the class, which is
    // why SetUp and TearDown call ResetToolStates().
    EXPECT_EQ(CQuarrixView::SpinSteps()[2], up * 0.9f);
}

TEST_F(CQuarrixViewTest, WheelAndRightClickOutsideTheirModesDoNothing)
{
    wheel(120);
    EXPECT_FALSE(hasModelling("?Model"));
    // In idle a right click shows the popup of the state.
    theViewInteraction().digitize.kindChosen = 1;
    press(200, 200, Qt::RightButton);
    EXPECT_TRUE(window->contextPopup(1)->isVisible());
    EXPECT_FALSE(window->contextPopup(0)->isVisible());
    // Hidden again so that the loop at the end, which expects none of the four popups to be
    // visible, isn't misled by this one.
    window->contextPopup(1)->hide();
    theViewInteraction().digitize.kindChosen = 0;
    command(ID_ZOOM);
    press(200, 200, Qt::RightButton);
    EXPECT_EQ(mode(), kZoomBox);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(window->contextPopup(i)->isVisible());
}

TEST_F(CQuarrixViewTest, IdleMovesTrackThePointerInWorldCoordinates)
{
    theProjectSettings().m_ptOrigin = {1000.0, 2000.0, 300.0};
    show(sectionOf(0.0f, -90.0f));
    // The section centre is in world coordinates, origin included, so it is moved onto the origin
    // to bring the local point (0, 0) back to the window centre.
    theSectionSet().currentSection.viewCentreX = 1000.0f;
    theSectionSet().currentSection.viewCentreY = 2000.0f;
    view().UpdateView();
    // Ten pixels right and twenty up from the centre: 1000 + 10 = 1010 and 2000 + 20 = 2020.
    move(410, 280);
    EXPECT_NEAR(window->pointerPosition[0], 1010.0, 1e-3);
    EXPECT_NEAR(window->pointerPosition[1], 2020.0, 1e-3);
    double x = 0, y = 0, z = 0;
    // The frame gets the position through a callback that returns false when there is none; it
    // hands out the view's own numbers, hence the exact comparison.
    ASSERT_TRUE(frame->m_cursorPosition(x, y, z));
    EXPECT_EQ(x, window->pointerPosition[0]);
    // Without a local origin the position stays.
    theProjectSettings().m_bOriginSet = 0;
    // With an origin set this corner would read 600 and 2300, so an unchanged 1010 shows that the
    // move was ignored.
    move(0, 0);
    EXPECT_NEAR(window->pointerPosition[0], 1010.0, 1e-3);
}

// One digitizing state and the popup expected for it; set changes a freshly reset state, so only
// the flags it names are on.
struct PopupCase {
    const char* name;
    std::function<void(DigitizeState&)> set;
    int popup;
};

TEST_F(CQuarrixViewTest, ContextMenuPopupFollowsTheDigitizingState)
{
    // The cases fix an order of precedence: an open figure or envelope run wins over an edit, an
    // edit wins over a chosen kind, and with none of them the main popup is used. The cases with
    // two or more flags set are the ones that prove the order.
    const PopupCase cases[] = {
        {"nothing", [](DigitizeState&) {}, 0},
        {"kind chosen", [](DigitizeState& d) { d.kindChosen = 1; }, 1},
        {"figure run", [](DigitizeState& d) { d.kindChosen = d.figureMode = d.digitizing = 1; }, 2},
        {"envelope run", [](DigitizeState& d) { d.envelopeMode = 1; }, 2},
        {"figure edit", [](DigitizeState& d) { d.editingFigure = 1; }, 3},
        {"contour edit", [](DigitizeState& d) { d.editingContour = d.kindChosen = 1; }, 3},
        {"run over edit", [](DigitizeState& d) { d.editingContour = d.envelopeMode = 1; }, 2},
    };
    // Indexed by popup number, so the order here must match that of ContextPopupIndex().
    const char* titles[] = {"Main", "StartCreateFigure", "CreateVertex", "ModifVertex"};
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        theViewInteraction().Reset();
        c.set(theViewInteraction().digitize);
        EXPECT_EQ(CQuarrixView::ContextPopupIndex(), c.popup);
        QMenu* menu = window->contextPopup(c.popup);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromLatin1(titles[c.popup]));
    }
    // The popups hold the frame's own QAction objects, not copies, so a command that is greyed by
    // UpdateCommandUI() is greyed in the popup as well.
    EXPECT_TRUE(window->contextPopup(0)->actions().contains(frame->action(ID_ZOOM)));
    EXPECT_TRUE(window->contextPopup(1)->actions().contains(frame->action(ID_START_LINE)));
    EXPECT_TRUE(window->contextPopup(2)->actions().contains(frame->action(ID_FINISH_LINE)));
    EXPECT_TRUE(window->contextPopup(3)->actions().contains(frame->action(ID_SELECT_ANCHOR)));
    // An index past the last popup gives null, so callers can test the result and needn't know how
    // many there are.
    EXPECT_EQ(window->contextPopup(4), nullptr);
}

TEST_F(CQuarrixViewTest, IdleLeftClicksGoToTheDigitizedClickAndPickClicksToThePick)
{
    std::vector<QPoint> clicks;
    std::vector<int> picks;
    // The callbacks refer to the two local vectors, while the window lives on until TearDown, so
    // they may only fire while this test body runs.
    window->digitizedClick = [&](int x, int y) { clicks.emplace_back(x, y); };
    window->pickClick = [&](int, int, int k) { picks.push_back(k); };
    press(12, 34);
    EXPECT_EQ(clicks, (std::vector<QPoint>{{12, 34}}));
    g_bUserBreak = 0;
    key(Qt::Key_Escape); // in idle Escape stops a running estimation
    EXPECT_EQ(g_bUserBreak, 1);
    EXPECT_EQ(mode(), kIdle);
    // Pick mode is set up by hand: the mode decides where clicks go, and pickCursor together with
    // UpdateCursor() makes the window capture the mouse.
    theViewInteraction().InteractionMode = kPick;
    window->pickCursor = 1;
    window->UpdateCursor();
    EXPECT_TRUE(window->mouseCaptured());
    press(1, 2);
    key(Qt::Key_Escape);
    // A click in pick mode arrives as KeyNone and Escape as KeyEscape. Both go through the same
    // callback, so the receiver must look at the key before it uses the point.
    EXPECT_EQ(picks, (std::vector<int>{CQuarrixView::KeyNone, CQuarrixView::KeyEscape}));
    // Still the one click made in idle: the press in pick mode must not reach the digitizing
    // callback too.
    EXPECT_EQ(clicks.size(), 1u);
    window->pickCursor = 0;
    window->UpdateCursor();
    EXPECT_FALSE(window->mouseCaptured());
}

TEST_F(CQuarrixViewTest, DoubleClickOnACompositeDescribesItAndMakesItTheSpinCentre)
{
    // The composite is stored in world coordinates, but the marker and the spin centre are local:
    // 1010 - 1000 = 10 and 2020 - 2000 = 20. Mixing the two would put the marker a thousand metres
    // away from the pointer.
    theProjectSettings().m_ptOrigin = {1000.0, 2000.0, 0.0};
    CompositeModel& composites = theCompositeModel();
    composites = CompositeModel();
    composites.composites.emplace_back(0, 0);
    composites.compositeCount = 1;
    composites.UpdateLoadedVariables({"Cu", "Au"});
    // One default and one missing value for each loaded variable. The values below follow the same
    // order, Cu and then Au.
    composites.defaultValues.assign(2, 0.0);
    composites.missingValues.assign(2, -999.0);
    Composite& c = composites.composites[0];
    c.name = "DH1-3";
    c.x = 1010.0;
    c.y = 2020.0;
    c.z = 0.0;
    c.values = {1.5f, 0.25f};
    theProjectSettings().m_bCompositesLoaded = 1;
    view().compositesSelectable = 1;
    view().InitializeScene(1);
    view().InsertCompositeMarker(0, 0, 10.0f, 20.0f, 0.0f);
    CSection plan = sectionOf(0.0f, -90.0f);
    plan.viewCentreX = 1000.0f;
    plan.viewCentreY = 2000.0f;
    show(plan);

    doubleClick(300, 100); // nothing there
    // A double-click that hits nothing gives -1. Zero can't serve for that, being a valid key, as
    // the next double-click shows.
    EXPECT_EQ(window->selectedKey, -1);
    doubleClick(410, 280);
    EXPECT_EQ(window->selectedKey, 0);
    // The double-click leaves the flag at 1, and the idle pass writes the text and sets it back to
    // 0. The message pane must therefore be updated once before the text can be checked.
    EXPECT_EQ(window->selectionShown, 1);
    frame->OnIdleUpdatePanes();
    EXPECT_EQ(frame->infoEdit()->toPlainText().toStdString(),
              "Composite: \"DH1-3\"  Envelope: \"No Envelope\"   X: 1010.00   Y: 2020.00   Z: 0.00 Cu: 1.5000 Au: 0.2500");
    EXPECT_EQ(window->selectionShown, 0); // described once
    EXPECT_EQ(window->spinCentre, (std::array<float, 3>{10.0f, 20.0f, 0.0f}));
    EXPECT_EQ(doc.m_bObjectSelected, 1);
    // The next idle pass keeps the text.
    frame->OnIdleUpdatePanes();
    EXPECT_TRUE(frame->infoEdit()->toPlainText().startsWith(QStringLiteral("Composite: ")));
}

TEST_F(CQuarrixViewTest, BlockDescriptionNamesIndicesStatusAndClassAndSetsTheSpinCentre)
{
    BlockModel& model = theBlockModel();
    defineVariables(model, {{"Cu"}, {0.0}, {-1.0}, {}, {}});
    // The last three numbers are the highest indices, not counts, so this grid has 5 x 5 x 3
    // blocks of 10 m with the first centre at 5.
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 4, 4, 2));
    Block b = numberedBlock(model, 1.5f, Block::kEstimated | Block::kLoaded);
    model.GetBlockCoordinates(2, 1, 0, b.x, b.y, b.z);
    ASSERT_TRUE(model.PutBlock(model.GetBlockNumber(2, 1, 0), b));
    view().blocksSelectable = 1;
    const std::string text =
        DescribeElement(static_cast<std::int32_t>(model.GetBlockNumber(2, 1, 0)), *window, &doc);
    // Only the part before the grades is compared. Block (2, 1, 0) has its centre at 5 + 2 x 10 =
    // 25, 5 + 10 = 15 and 5, and the text shows its indices counted from 1: 3, 2 and 1.
    EXPECT_EQ(text.substr(0, text.find("\r\n    Cu")),
              "Block  X: 25.00 (3)   Y: 15.00 (2)   Z: 5.00 (1)\r\nEnvelope: \"None\"    ESTIMATED     "
              "Classification: UNCLASSIFIED");
    EXPECT_NE(text.find("\r\n    Cu: "), std::string::npos);
    EXPECT_EQ(window->spinCentre, (std::array<float, 3>{25.0f, 15.0f, 5.0f}));
    EXPECT_EQ(doc.m_bObjectSelected, 1);
}

// A double-click on a block tells its weighted grades: those of the block
// export's row, counted by hand. One column of four benches of 10 m (bench
// 1 from 0 to 10 m); Au 1 outside all seams and 3 in the seam "Ore"
// (surfaces 0 at 32 m and 1 at 14 m, specific gravity 3.0, outside 2.5);
// surface 2 at 35 m is the topography. Its class is named as the export
// names it: the rule "M" gives the class "Measured".
TEST_F(CQuarrixViewTest, ABlocksGradesAreThoseOfItsExportRow)
{
    ProcessBlockModelGuard modelGuard;
    ScriptedExportPrompts prompts;
    // Puts the classification settings back when the scope ends, also when an ASSERT leaves the
    // test early. It must be created before the settings are changed, as it copies them on
    // construction.
    struct Classes {
        BlockClassificationSettings saved = theClassificationSettings();
        ~Classes() { theClassificationSettings() = saved; }
    } classes;
    BlockClassification measured;
    measured.name = "M";
    measured.classLabel = "Measured";
    theClassificationSettings().selectedClasses = {measured};
    BlockModel& model = theBlockModel();
    defineVariables(model, {{"Au"}, {0.0}, {-99.0}, {{"Au2", "au * 2"}}, {0.0}});
    // Two sets of grades for a block: entry 0 for the rock outside all seams, entry 1 for the
    // first seam. It is set before the grid and the blocks are made, and values[1] below relies on
    // it.
    model.seamEntryCount = 2;
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 0, 0, 3));
    for (std::int32_t iz = 0; iz < 4; ++iz) {
        Block b = numberedBlock(model, 1.0f);
        b.values[1][0] = 3.0f;
        // Index into selectedClasses, whose only entry is the class built above.
        b.classIndex = 0;
        model.GetBlockCoordinates(0, 0, iz, b.x, b.y, b.z);
        ASSERT_TRUE(model.PutBlock(model.GetBlockNumber(0, 0, iz), b));
        view().InsertBlockItem(model.GetBlockNumber(0, 0, iz), 0, b.x, b.y, b.z, 1);
    }
    // The position in the list is the surface's number, which the seam and m_nTopSurface refer to.
    setSurfaces({flatSurface(model, 32.0f), flatSurface(model, 14.0f), flatSurface(model, 35.0f)});
    CProjectSettings& ps = theProjectSettings();
    ps.m_dDefaultSG = 2.5;
    ps.m_bVariableSG = 0;
    ps.m_bIgnoreSeams = 0;
    ps.m_nBottomSurface = ps.m_nOverburdenSurface = -1;
    CSection eastWest = sectionOf(0.0f, 0.0f);
    // Centred on the single column and at half the height of the four benches, so that all the
    // blocks lie within the window.
    eastWest.viewCentreX = eastWest.viewCentreY = 5.0f;
    eastWest.viewCentreZ = 20.0f;
    show(eastWest);
    ViewCommands::InstallDisplayCommands(*frame);
    // Makes the blocks selectable, without which a double-click would not find them. The display
    // commands have to be installed on the frame first.
    command(ID_SELECT_BLOCKS);

    // The bench is counted from 0 here, so 1 reaches from 10 to 20 m and 3 from 30 to 40 m. The
    // seam from 14 to 32 m fills 6 m of bench 1. In bench 3 the topography at 35 m leaves 5 m, of
    // which the seam takes the 2 m up to 32, or 40 percent. Au2 is twice the weighted Au.
    const struct {
        const char* what;
        bool seam, topography, full;
        std::int32_t bench;
        const char *au, *au2, *parts;
    } cases[] = {
        {"no seam", false, false, false, 1, "1.0000", "2.0000", ""},
        {"no seam, half under the topography", false, true, false, 3, "1.0000", "2.0000", "Topo%: 50.00"},
        // 0.4 outside and 0.6 in the seam: (0.4 x 2.5 x 1 + 0.6 x 3.0 x 3) / (0.4 x 2.5 + 0.6 x 3.0).
        {"a seam", true, false, false, 1, "2.2857", "4.5714", ""},
        // Of the 5 m under the topography, 3 outside and 2 in the seam:
        // (0.6 x 2.5 x 1 + 0.4 x 3.0 x 3) / (0.6 x 2.5 + 0.4 x 3.0).
        {"a seam under the topography", true, true, false, 3, "1.8889", "3.7778", "Topo%: 50.00"},
        {"a seam under the topography, full block data", true, true, true, 3, "1.8889", "3.7778",
         "Seam: Ore   Block % in Seam: 40.00"},
    };
    // The last number after the name, as the text ends with the weighted grades.
    auto last = [](const std::string& text, const std::string& name) {
        // The colon belongs to the pattern, so that "Au" doesn't match the line of "Au2". The line
        // break and indent keep it from matching in the middle of a word.
        const std::string head = "\n    " + name + ": ";
        const std::size_t at = text.rfind(head);
        if (at == std::string::npos)
            return std::string();
        const std::size_t from = at + head.size();
        // Reads up to the next blank. If none follows, find() gives npos and substr() simply takes
        // the rest of the text.
        return text.substr(from, text.find(' ', from) - from);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.seam) {
            setSeams({{0, 1}});
            // Seam 0 stands for the rock outside, so the first real seam is number 1, matching
            // entry 1 of the block's values.
            theSeamSet().seams[1].name = "Ore";
            theSeamSet().seams[1].specificGravity = 3.0;
        } else {
            theSeamSet().Reset();
        }
        // Surface 2 is the topography; -1 means that nothing cuts the blocks from above.
        ps.m_nTopSurface = c.topography ? 2 : -1;
        ps.m_bFullBlockQuery = c.full ? 1 : 0;

        const std::int64_t number = model.GetBlockNumber(0, 0, c.bench);
        scene::Point3 pixel;
        // The block's centre in world coordinates is turned into the pixel to click on. Bench 1
        // has its centre at 15 m, 5 m below the view centre, and bench 3 at 35 m, 15 m above it.
        ASSERT_TRUE(scene().computeCoordinates("?Picture", "world", {5.0, 5.0, 10.0 * c.bench + 5.0}, "outer pixels", pixel));
        // Cleared so that a key left over from the previous case can't pass for a hit.
        window->selectedKey = -1;
        doubleClick(static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y)));
        ASSERT_EQ(window->selectedKey, number);
        frame->OnIdleUpdatePanes();
        const std::string text = frame->infoEdit()->toPlainText().toStdString();
        EXPECT_EQ(last(text, "Au"), c.au) << text;
        EXPECT_EQ(last(text, "Au2"), c.au2) << text;
        EXPECT_NE(text.find("     Classification: Measured"), std::string::npos) << text;
        if (*c.parts) {
            EXPECT_NE(text.find(c.parts), std::string::npos) << text;
        }

        // The export of the same surfaces writes the same grades.
        prompts.editBlocks = [&c](BlockExportPages& pages) {
            // The choices of the export pages count from 1, with 0 for none, so surface 2 is
            // choice 3. It must name the same surface as m_nTopSurface above, or the two grades
            // would be cut differently.
            pages.topChoice = c.topography ? 3 : 0;
            pages.overburdenChoice = pages.bottomChoice = 0;
            pages.seamChoice = 0;
            pages.order = 0;
            pages.exported.clear();
        };
        RecordedRows rows;
        ASSERT_EQ(model.ExportBlocks(rows), 1);
        std::vector<std::string> names;
        std::vector<long> types;
        std::vector<double> defaults;
        model.GetExportColumns(names, types, defaults);
        // Gives the position of a column by its name. A missing name gives names.size(), which the
        // check on the largest of the four positions catches before a row is read.
        auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        };
        const std::size_t bench = column("IZ (Bench)"), au = column("Au"), au2 = column("Au2"),
                          label = column("Classification");
        ASSERT_LT(std::max({bench, au, au2, label}), names.size());
        // The export counts benches from 1, so the case's bench 1 is found as "2".
        const auto row = std::find_if(rows.rows.begin(), rows.rows.end(),
                                      [&](const std::vector<std::string>& r) { return r.at(bench) == std::to_string(c.bench + 1); });
        ASSERT_NE(row, rows.rows.end());
        // The row may carry more digits than the description shows, so it is read as a number and
        // written again with four decimals before the comparison.
        EXPECT_EQ(platform::formatClassic("%.4lf", std::stod(row->at(au))), c.au);
        EXPECT_EQ(platform::formatClassic("%.4lf", std::stod(row->at(au2))), c.au2);
        EXPECT_EQ(row->at(label), "Measured");
    }
}

TEST_F(CQuarrixViewTest, DescriptionsOfFiguresConesAndEnvelopes)
{
    // Copies both sets on construction and puts them back on destruction, so the test may replace
    // them freely, even if it stops early.
    struct Restore {
        FigureSet figures = theFigureSet();
        ConeSet cones = theConeSet();
        ~Restore()
        {
            theFigureSet() = figures;
            theConeSet() = cones;
        }
    } restore;
    CompositeModel& composites = theCompositeModel();
    composites = CompositeModel();
    composites.UpdateLoadedVariables({"Cu"});
    // The percentage of ore in the expected text is worked out from the tonnages: 50 of 200 gives
    // 25.0, and the cone's 10 of 10 gives 100.0.
    Figure figure;
    figure.name = "F1";
    figure.group = "G";
    figure.totalTonnage = 200.0;
    figure.oreTonnage = 50.0;
    figure.wasteTonnage = 150.0;
    figure.area = 12.5;
    figure.volume = 80.0;
    figure.grades = {0.75};
    theFigureSet().figures = {figure};
    theFigureSet().figureCount = 1;
    FigureCone cone;
    cone.name = "C1";
    cone.totalTonnage = 10.0;
    cone.oreTonnage = 10.0;
    cone.volume = 4.0;
    cone.loadedGrades = {2.0};
    theConeSet().cones = {cone};
    theConeSet().count = 1;
    Envelope envelope;
    envelope.name = "E1";
    Envelope blocks;
    blocks.name = "F2";
    theBlockModel().benchCount = 2;
    // Bench 0: columns 1-3 and 5-6 of row 0; bench 1: column 4 of row 1 and 0-1 of row 2.
    blocks.blockRuns = {{{1, 3, 5, 6}}, {{}, {4, 4}, {0, 1}}};
    theEnvelopeSet().envelopes = {envelope, blocks};
    theEnvelopeSet().count = 2;
    CProjectSettings& ps = theProjectSettings();
    ps.m_bEnvelopesLoaded = 1;
    ps.m_nModelType = 1; // 2-D

    struct Case {
        const char* name;
        // Points at the one flag of the view settings to turn on; null leaves all three off.
        std::int32_t ViewSettings::*selectable;
        // Figures count from 1, so 1 is the first and 2 is past the end, and the cone's 201 also
        // names the first cone. Envelopes count from 0 with the contour in the hundreds: 300 is
        // envelope 0, contour 3, and 101 is envelope 1, contour 1. An index past the end gives an
        // empty text.
        std::int32_t id;
        const char* text;
    } cases[] = {
        {"figure", &ViewSettings::figuresSelectable, 1,
         "Figure: F1    [Normal Figure] Group G\r\nTotal Tonnage: 200.0   Percent Ore: 25.0   Surface Area: 12.5   "
         "Total Volume: 80.0\r\nOre Tonnage: 50.0     Waste Tonnage: 150.0\r\nCu:     0.7500     "},
        {"figure beyond", &ViewSettings::figuresSelectable, 2, ""},
        {"cone", &ViewSettings::conesSelectable, 201,
         "Cone: C1\r\nTotal Tonnage: 10.0   Percent Ore: 100.0   Total Volume: 4.0\r\nCu:     2.0000     "},
        {"envelope contour", &ViewSettings::envelopesSelectable, 300, "Envelope: E1  Contour: 3\r\n"},
        {"envelope with its blocks", &ViewSettings::envelopesSelectable, 101,
         "Envelope: F2  Contour: 1\r\n#Blocks in Envelope L3D: 8"},
        {"envelope beyond", &ViewSettings::envelopesSelectable, 2, ""},
        {"nothing selectable", nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only one kind may be selectable at a time, because the same id can name elements of
        // different kinds: 2 is tried both as a figure and as an envelope, and the flags decide
        // how it is read.
        view().figuresSelectable = view().conesSelectable = view().envelopesSelectable = 0;
        if (c.selectable)
            view().*c.selectable = 1;
        EXPECT_EQ(DescribeElement(c.id, *window, &doc), c.text);
    }
    EXPECT_EQ(doc.m_bObjectSelected, 0); // only composites and blocks spin
}

} // namespace
