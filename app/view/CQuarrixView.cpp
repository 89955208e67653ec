// SPDX-License-Identifier: GPL-3.0-or-later
// The view's interaction modes and navigation. Each message goes by the
// mode to one tool; the tools keep their working state between messages
// in this file, one set per tool.
#include "view/CQuarrixView.h"
#include "view/ViewPicture.h"

#include "view/ProcessScene.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"
#include "view/ZoomScale.h"

#include "model/BlockModel.h"
#include "objects/PlaneGeometry.h"
#include "sections/CSectionSet.h"
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"
#include "shell/ProgramIcons.h"
#include "project/UserBreak.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "platform/ClassicFormat.h"

#include "scene/Scene.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cmath>
#include <string>

using scene::Point3;
using namespace InteractionModes;

namespace {

// Corners are window pixels. press stays fixed while current is rebuilt from it on each move, so
// current is ordered left to right and top to bottom whichever way the mouse goes.
struct ZoomBoxState {
    bool dragging = false;
    QPoint press;
    QRect current; // left, top, right, bottom as drawn
    QRect previous;
};

// press and currentEnd are the two ends of the pan in window pixels. Both are needed until the
// button is released, because the camera moves only then.
struct PanState {
    bool dragging = false;
    QPoint press;
    QPoint previousEnd;
    QPoint currentEnd;
};

// The pixel points serve the band on screen, the scene points p1 and p2 serve the result. first
// tells that p1 was taken in this measurement; dragging tells only that the band follows the
// mouse.
struct MeasureState {
    bool dragging = false;
    bool first = false;
    QPoint press;
    QPoint lineEnd;
    Point3 p1;
    Point3 p2;
};

// The first three flags choose what a mouse move or a timer tick does. dx and dy are the
// auto-spin's movement per tick, and step is the size the arrow keys give them.
struct SpinState {
    bool leftDrag = false;
    bool rightDrag = false;
    bool autoSpin = false;
    Point3 previousDirection{-1.0, -1.0, -1.0};
    Point3 previousMove{-1.0, -1.0, -1.0};
    float dx = -1.0f; // the first auto-spin turns as the Right arrow does
    float dy = 0.0f;
    float step = 1.0f;
};

// These belong to the file and not to a view object, so every CQuarrixView shares them. One tool
// runs at a time, because EnterMode and OnSpin refuse to start unless the interaction is idle.
ZoomBoxState zoomBox;
PanState pan;
MeasureState measure;
SpinState spin;

// "outer pixels" of the picture to scene world coordinates.
Point3 windowToWorld(int x, int y)
{
    // The result is in the scene's local coordinates. A caller that wants project coordinates adds
    // m_ptOrigin, as TrackPointer does; a caller that needs only differences can leave it out.
    Point3 out;
    theScene().computeCoordinates("?Picture", "outer pixels", {static_cast<double>(x), static_cast<double>(y), 0.0},
                                  "world", out);
    return out;
}

// Puts a copy of the present section on the undo history. It has to run before the camera or the
// section changes, or Undo Zoom/Pan would lead back to the view already changed.
void pushView()
{
    CSectionSet& sections = theSectionSet();
    sections.PushUndo(sections.currentSection);
}

bool anyData()
{
    return CommandState::current().anyData();
}

// Spinning hides the grid lines and EndSpin shows them again. A scene with no grid segment is left
// as it is.
void setGridLines(bool on)
{
    scene::Scene& s = theScene();
    if (s.findSegment("?Univers/grid") == 0)
        return;
    s.openSegment("?Univers/grid");
    s.setVisibility(on ? "lines=on" : "lines=off");
    s.closeSegment();
}

} // namespace

// m_frame is set in the initialiser list because BuildContextMenu, called below, takes its actions
// from the frame. The frame may be null, and then the menus stay empty.
CQuarrixView::CQuarrixView(CMainFrame* frame, QWidget* parent) : SceneWindow(parent ? parent : frame), m_frame(frame)
{
    setObjectName(QStringLiteral("quarrixView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and the pointer position in
    // idle mode would stand still.
    setMouseTracking(true);
    // Nothing is drawn until the scene is built for this window.
    theViewSettings().sceneInitialised = 0;

    // Cursors from the program's pictures: zoom box, pan, pick, measure, spin.
    const int ids[5] = {CommandIds::ID_ZOOM, CommandIds::ID_PAN, CommandIds::ID_SELECT_ANCHOR, CommandIds::ID_MEASURE,
                        CommandIds::ID_SPIN};
    // The order of ids is the order of the flags in UpdateCursor, which uses the same index into
    // m_cursors. The two lists must change together. A command with no picture gets the cross
    // cursor.
    for (int i = 0; i < 5; ++i) {
        const QIcon icon = ProgramIcons::commandIcon(ids[i]);
        m_cursors[static_cast<std::size_t>(i)] =
            icon.isNull() ? QCursor(Qt::CrossCursor) : QCursor(icon.pixmap(32, 32), 4, 4);
    }
    BuildContextMenu();
    // Both handlers are replaceable members. The mouse and key events test them before the call,
    // so an empty one just ignores the click.
    digitizedClick = [this](int x, int y) { DigitizedClick(x, y); };
    pickClick = [this](int x, int y, int key) { PickClick(x, y, key); };
}

CQuarrixView::~CQuarrixView()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

// Gives null both for a null frame and for a frame whose central widget is of another type, so
// callers have to test the result.
CQuarrixView* CQuarrixView::Of(const CMainFrame* frame)
{
    return frame ? dynamic_cast<CQuarrixView*>(frame->centralWidget()) : nullptr;
}

// Clears only the state kept in this file. The interaction mode, the cursor flags, the mouse
// capture and the spin timer are not touched. The auto-spin movement goes back to its starting -1,
// 0 with step 1.
void CQuarrixView::ResetToolStates()
{
    zoomBox = {};
    pan = {};
    measure = {};
    spin = {};
}

std::array<float, 3> CQuarrixView::SpinSteps()
{
    return {spin.dx, spin.dy, spin.step};
}

// --- host services --------------------------------------------------------

void CQuarrixView::CaptureMouse()
{
    // The capture is noted even while the window is hidden, but Qt lets only a visible widget grab
    // the mouse, hence the test.
    m_captured = true;
    if (isVisible())
        grabMouse();
}

// May be called with no capture held, and then does nothing to the mouse. The tools rely on this
// when Escape comes before any button was pressed.
void CQuarrixView::ReleaseMouse()
{
    if (m_captured && isVisible())
        releaseMouse();
    m_captured = false;
}

void CQuarrixView::Modified()
{
    if (m_frame && m_frame->document())
        m_frame->document()->SetModifiedFlag(true);
}

void CQuarrixView::StatusText(const QString& text)
{
    if (m_frame && m_frame->messagePane())
        m_frame->messagePane()->setText(text);
}

void CQuarrixView::SetBand(const QRect& rect, const QLine& line)
{
    // A band starts only when neither shape was there before, so the picture is taken without a
    // band in it. Two null shapes end the band and drop the picture, and the next paint draws the
    // scene. Qt counts a line with equal ends as null, so dragging a pan line back onto its press
    // point ends the band until the next move.
    const bool starting = m_bandRect.isNull() && m_bandLine.isNull() && (!rect.isNull() || !line.isNull());
    // The picture as it stands is kept once, when a band starts; the drag
    // then repaints only the kept image and the band over it.
    if (starting && isValid() && isVisible())
        m_snapshot = KeptFrame();
    m_bandRect = rect;
    m_bandLine = line;
    if (m_bandRect.isNull() && m_bandLine.isNull())
        m_snapshot = QImage();
    update();
}

QImage CQuarrixView::KeptFrame()
{
    // The window's framebuffer still holds the last frame drawn: read it
    // back rather than draw the scene again.
    return ShownFrame(*this);
}

void CQuarrixView::UpdateCursor()
{
    // The flags stand in the order of m_cursors, and the first one set wins. Tools change their
    // flag first and call this afterwards, since the flags alone decide the cursor.
    const std::int32_t flags[5] = {zoomCursor, panCursor, pickCursor, measureCursor, spinCursor};
    int chosen = -1;
    for (int i = 0; i < 5 && chosen < 0; ++i)
        if (flags[i])
            chosen = i;
    // The pick cursor holds the mouse until the pick ends.
    if (chosen == 2 && !m_captured) {
        CaptureMouse();
        // Marks the capture as the pick's own. The branch below releases only such a capture, so a
        // cursor update does not take the mouse from a tool that captured it for a drag.
        m_pickCapture = true;
    } else if (chosen != 2 && m_pickCapture) {
        ReleaseMouse();
        m_pickCapture = false;
    }
    if (chosen >= 0)
        setCursor(m_cursors[static_cast<std::size_t>(chosen)]);
    else
        unsetCursor();
}

void CQuarrixView::paintGL()
{
    // While a band is up, the kept picture is painted with the dotted shape over it and the scene
    // is not drawn. If no picture could be kept, the scene is drawn in the usual way, without the
    // band.
    const bool band = !m_bandRect.isNull() || !m_bandLine.isNull();
    if (band && !m_snapshot.isNull()) {
        QPainter painter(this);
        painter.drawImage(rect(), m_snapshot);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        if (!m_bandRect.isNull())
            painter.drawRect(m_bandRect.normalized());
        if (!m_bandLine.isNull())
            painter.drawLine(m_bandLine);
        return;
    }
    // Counts real scene draws only; band repaints return above and are not in it.
    ++m_sceneFrames;
    SceneWindow::paintGL();
    if (m_frame && theViewSettings().sceneInitialised != 0 && theProjectSettings().m_bProjectInitialised == 1)
        m_frame->RefreshSectionList(0);
}

// --- message routing ------------------------------------------------------

void CQuarrixView::Route(Message message, int x, int y, int key, int wheelDelta)
{
    // The spin timer ticks in every mode.
    if (message == Message::Timer) {
        SpinTool(message, x, y, key, wheelDelta);
        return;
    }
    // Idle and pick are not tools here. Their clicks go to digitizedClick and pickClick in the
    // event handlers, so anything that reaches the default is dropped.
    switch (theViewInteraction().InteractionMode) {
    case kSpin: SpinTool(message, x, y, key, wheelDelta); break;
    case kMeasure: MeasureTool(message, x, y, key); break;
    case kZoomBox: ZoomBoxTool(message, x, y, key); break;
    case kPan: PanTool(message, x, y, key); break;
    default: break;
    }
}

// The left button goes by the mode: to digitizedClick when idle, to pickClick in a pick, to the
// active tool otherwise. The right button opens the context menu when idle and drags in a spin;
// the middle button acts only in a spin.
void CQuarrixView::mousePressEvent(QMouseEvent* event)
{
    const int x = qRound(event->position().x());
    const int y = qRound(event->position().y());
    const std::int32_t mode = theViewInteraction().InteractionMode;
    if (event->button() == Qt::LeftButton) {
        if (mode == kIdle) {
            if (digitizedClick)
                digitizedClick(x, y);
        } else if (mode == kPick) {
            if (pickClick)
                pickClick(x, y, KeyNone);
        } else {
            Route(Message::LeftDown, x, y);
        }
    } else if (event->button() == Qt::RightButton) {
        if (mode == kIdle)
            ShowContextMenu(x, y);
        else if (mode == kSpin)
            SpinTool(Message::RightDown, x, y);
    } else if (event->button() == Qt::MiddleButton) {
        if (mode == kSpin)
            SpinTool(Message::MiddleDown, x, y);
    }
    event->accept();
}

// Left releases in idle and pick modes are ignored, since the press already did the work. In a
// spin, any button other than left or right counts as the middle one; SpinTool handles all the
// releases alike.
void CQuarrixView::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = qRound(event->position().x());
    const int y = qRound(event->position().y());
    const std::int32_t mode = theViewInteraction().InteractionMode;
    if (event->button() == Qt::LeftButton) {
        if (mode != kIdle && mode != kPick)
            Route(Message::LeftUp, x, y);
    } else if (mode == kSpin) {
        SpinTool(event->button() == Qt::RightButton ? Message::RightUp : Message::MiddleUp, x, y);
    }
    event->accept();
}

// Qt sends this event in place of the second press. Other buttons are passed on as presses, so two
// quick right clicks still count as two. For the left button only idle and spin have an action;
// the other tools do not see it.
void CQuarrixView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const int x = qRound(event->position().x());
    const int y = qRound(event->position().y());
    const std::int32_t mode = theViewInteraction().InteractionMode;
    if (mode == kIdle)
        SelectAt(x, y);
    else if (mode == kSpin)
        SpinTool(Message::LeftDoubleClick, x, y);
    event->accept();
}

void CQuarrixView::mouseMoveEvent(QMouseEvent* event)
{
    const int x = qRound(event->position().x());
    const int y = qRound(event->position().y());
    const std::int32_t mode = theViewInteraction().InteractionMode;
    if (mode == kIdle)
        TrackPointer(x, y);
    else if (mode != kPick)
        Route(Message::Move, x, y);
    // The base class gets every move, also those a tool has used, while presses and releases stay
    // in this class.
    SceneWindow::mouseMoveEvent(event);
}

void CQuarrixView::keyPressEvent(QKeyEvent* event)
{
    int key = KeyNone;
    switch (event->key()) {
    case Qt::Key_Escape: key = KeyEscape; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = KeyEnter; break;
    case Qt::Key_Left: key = KeyLeft; break;
    case Qt::Key_Up: key = KeyUp; break;
    case Qt::Key_Right: key = KeyRight; break;
    case Qt::Key_Down: key = KeyDown; break;
    // The main keyboard's + and - act as the keypad's.
    case Qt::Key_Plus: key = KeyAdd; break;
    case Qt::Key_Minus: key = KeySubtract; break;
    default: break;
    }
    // Escape stops a running estimation, classification or report in any mode.
    if (key == KeyEscape)
        g_bUserBreak = 1;
    // The mode is read before the key is handled. An Escape that ends a tool makes the mode idle,
    // but is still accepted here and not passed on to the base class as an idle key.
    const std::int32_t mode = theViewInteraction().InteractionMode;
    if (mode == kPick) {
        // A key has no window point, so -1, -1 is passed with it. Keys without a translation
        // arrive as KeyNone.
        if (pickClick)
            pickClick(-1, -1, key);
    } else if (mode != kIdle) {
        Route(Message::Key, 0, 0, key);
    }
    if (mode == kIdle)
        SceneWindow::keyPressEvent(event);
    else
        event->accept();
}

// Outside a spin the wheel does nothing. The position is sent as 0, 0 because SpinTool scales
// about the spin centre and does not read it.
void CQuarrixView::wheelEvent(QWheelEvent* event)
{
    if (theViewInteraction().InteractionMode == kSpin)
        SpinTool(Message::Wheel, 0, 0, KeyNone, event->angleDelta().y());
    event->accept(); // always handled
}

void CQuarrixView::timerEvent(QTimerEvent* event)
{
    // The timer's id is not compared. A tick that comes while auto-spin is off is ignored in
    // SpinTool.
    Route(Message::Timer, 0, 0);
    event->accept();
}

// --- commands -------------------------------------------------------------

void CQuarrixView::EnterMode(std::int32_t mode, std::int32_t& cursorFlag)
{
    // Refuses to start while another mode runs, so that mode keeps its flag and its drag.
    // cursorFlag is the caller's own flag, and it must be set before UpdateCursor, which reads it.
    ViewInteraction& vi = theViewInteraction();
    if (!vi.idle())
        return;
    vi.InteractionMode = mode;
    cursorFlag = 1;
    UpdateCursor();
    setFocus(); // Escape and the spin keys come here
}

void CQuarrixView::OnZoom()
{
    EnterMode(kZoomBox, zoomCursor);
}

void CQuarrixView::OnPan()
{
    EnterMode(kPan, panCursor);
}

void CQuarrixView::OnMeasure()
{
    EnterMode(kMeasure, measureCursor);
}

void CQuarrixView::OnSpin()
{
    // Does not go through EnterMode, because the selection has to be checked after the idle test
    // and before the mode changes. With nothing selected the user is told and the mode stays idle.
    ViewInteraction& vi = theViewInteraction();
    if (!vi.idle())
        return;
    const CQuarrixDoc* doc = m_frame ? m_frame->document() : nullptr;
    if (!doc || doc->m_bObjectSelected == 0) {
        QMessageBox::information(this, QStringLiteral("Quarrix"),
                                 QStringLiteral("You must select a block or a composite before."));
        return;
    }
    vi.InteractionMode = kSpin;
    StatusText(QStringLiteral("Press escape or double click to quit."));
    spinCursor = 1;
    UpdateCursor();
    setFocus(); // Escape and the spin keys come here
    // The feedback is drawn about the spin centre and the grid is hidden for the length of the
    // spin. EndSpin undoes both.
    theViewSettings().CreateManipulationFeedback({spinCentre[0], spinCentre[1], spinCentre[2]});
    setGridLines(false);
    theScene().updateDisplay();
}

void CQuarrixView::OnZoomAll()
{
    CPersistentWaitCursor wait;
    pushView();
    FitViewToExtents();
    theViewSettings().UpdateView();
    Modified();
    update();
}

void CQuarrixView::OnZoomFullExtents()
{
    CPersistentWaitCursor wait;
    pushView();
    theViewSettings().FitViewToProjectExtents();
    Modified();
    update();
}

void CQuarrixView::OnZoomScale()
{
    // Cancel leaves before pushView, so the undo history and the document's modified flag do not
    // change.
    ZoomScale dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CPersistentWaitCursor wait;
    pushView();
    theViewSettings().ZoomByFactor(dialog.m_dScale);
    Modified();
    update();
}

void CQuarrixView::OnPanStep(int id)
{
    CPersistentWaitCursor wait;
    pushView();
    // Ten blocks along X whichever way the camera moves.
    const double d = static_cast<float>(std::abs(theBlockModel().blockSizeX) * 10.0);
    // Moving the camera one way shifts the picture the other way. With blocks 20 long d is 200:
    // ID_PAN_LEFT moves the camera by 200, 0 and ID_PAN_DOWN by 0, -200. The absolute value keeps
    // a negative block size from turning the directions round.
    double right = 0.0, up = 0.0;
    switch (id) {
    case CommandIds::ID_PAN_LEFT: right = d; break;
    case CommandIds::ID_PAN_RIGHT: right = -d; break;
    case CommandIds::ID_PAN_UP: up = d; break;
    case CommandIds::ID_PAN_DOWN: up = -d; break;
    default: return;
    }
    scene::Scene& s = theScene();
    s.openSegment("?Picture");
    s.dollyCamera(right, up, 0.0);
    const Point3 position = s.camera().position;
    s.closeSegment();
    // The section holds its view centre in project coordinates, while the camera is in local ones.
    // A camera x of 150 with an origin x of 5000 is stored as 5150. The section must have the new
    // centre before UpdateView, and it is also what the next pushView puts on the history.
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    CSection& section = theSectionSet().currentSection;
    section.viewCentreX = static_cast<float>(position.x + o[0]);
    section.viewCentreY = static_cast<float>(position.y + o[1]);
    section.viewCentreZ = static_cast<float>(position.z + o[2]);
    theViewSettings().UpdateView();
    update();
    Modified();
}

void CQuarrixView::OnUndoZoom()
{
    StepHistory(&CSectionSet::Undo);
}

void CQuarrixView::OnRedoZoom()
{
    StepHistory(&CSectionSet::Redo);
}

// Undo and Redo differ only in the member function passed in. When it returns false, nothing is
// redrawn and the document is not marked. The view is not pushed here, as stepping through the
// history is no new view.
void CQuarrixView::StepHistory(bool (CSectionSet::*step)())
{
    if (!(theSectionSet().*step)())
        return; // nothing that way
    theViewSettings().UpdateView();
    if (m_frame)
        m_frame->RefreshSectionList(1);
    update();
    Modified();
}

// --- tools ----------------------------------------------------------------

void CQuarrixView::ZoomBoxTool(Message message, int x, int y, int key)
{
    ZoomBoxState& z = zoomBox;
    // Order matters here: the old view is pushed before the zoom, and the rectangle is read before
    // the state is cleared. Clearing the band drops the kept picture, so the next paint shows the
    // zoomed scene.
    auto finish = [this] {
        ZoomBoxState& z = zoomBox;
        zoomCursor = 0;
        pushView();
        theViewSettings().ZoomToWindowRect(z.current.left(), z.current.top(), z.current.right(), z.current.bottom());
        theViewSettings().UpdateView();
        Modified();
        theViewInteraction().InteractionMode = kIdle;
        z = {};
        SetBand({}, {});
        UpdateCursor();
    };
    switch (message) {
    case Message::LeftDown:
        CaptureMouse();
        z.dragging = true;
        z.press = {x, y};
        // The fall through treats the press as a first move to the same point, which shows the
        // band at once and leaves current valid if no move follows.
        z.current.setCoords(x, y, x + 1, y + 1);
        [[fallthrough]];
    case Message::Move:
        if (!z.dragging)
            return;
        z.previous = z.current;
        // A press at 100, 80 and a move to 60, 120 give left 60, top 80, right 100, bottom 120.
        // QRect counts both edges as inside, so right() and bottom() return these same numbers in
        // finish.
        z.current.setCoords(std::min(z.press.x(), x), std::min(z.press.y(), y), std::max(z.press.x(), x),
                            std::max(z.press.y(), y));
        SetBand(z.current.isNull() ? QRect(z.current.topLeft(), QSize(1, 1)) : z.current, {});
        return;
    case Message::LeftUp:
        // A release without a press in this mode is ignored, and the tool goes on waiting for its
        // box.
        if (!z.dragging)
            return;
        ReleaseMouse();
        z.dragging = false;
        finish();
        return;
    case Message::Key:
        if (key != KeyEscape)
            return;
        // Nothing is zoomed and the document stays as it was.
        theViewInteraction().InteractionMode = kIdle;
        zoomCursor = 0;
        z = {};
        ReleaseMouse();
        SetBand({}, {});
        UpdateCursor();
        return;
    default:
        return;
    }
}

void CQuarrixView::PanTool(Message message, int x, int y, int key)
{
    PanState& p = pan;
    switch (message) {
    case Message::LeftDown:
        CaptureMouse();
        p.dragging = true;
        p.press = p.previousEnd = p.currentEnd = {x, y};
        return; // as a move to the pressed point, which draws nothing
    case Message::Move:
        // A move that reports the same point again is skipped, which saves a repaint.
        if (!p.dragging || QPoint(x, y) == p.currentEnd)
            return;
        p.currentEnd = {x, y};
        SetBand({}, QLine(p.press, p.currentEnd));
        p.previousEnd = p.currentEnd;
        return;
    case Message::LeftUp:
        if (!p.dragging)
            return;
        // The mouse is let go first. The state is cleared only after PanByWindowPoints has read
        // both ends, and the cursor is updated last, when the flag and the mode are already back
        // to idle.
        p.dragging = false;
        ReleaseMouse();
        // The pan runs from the press to the last point moved to.
        pushView();
        theViewSettings().PanByWindowPoints(p.press.x(), p.press.y(), p.currentEnd.x(), p.currentEnd.y());
        panCursor = 0;
        Modified();
        theViewInteraction().InteractionMode = kIdle;
        p = {};
        SetBand({}, {});
        UpdateCursor();
        return;
    case Message::Key:
        if (key != KeyEscape)
            return;
        // Escape leaves without pushView or Modified, so neither the history nor the document
        // shows a trace of the dropped pan.
        theViewInteraction().InteractionMode = kIdle;
        p = {};
        ReleaseMouse();
        panCursor = 0;
        SetBand({}, {});
        UpdateCursor();
        return;
    default:
        return;
    }
}

void CQuarrixView::MeasureTool(Message message, int x, int y, int key)
{
    MeasureState& m = measure;
    switch (message) {
    case Message::LeftDown:
        // No capture is taken here, as Qt sends the moves to the pressed widget until the button
        // is released. The ReleaseMouse call on release therefore changes nothing unless a capture
        // is held.
        m.dragging = true;
        m.press = m.lineEnd = {x, y};
        // Only differences are used: the local origin is not added.
        m.p1 = windowToWorld(x, y);
        m.first = true;
        return; // as a move to the pressed point, which draws nothing
    case Message::Move:
        if (!m.dragging || QPoint(x, y) == m.lineEnd)
            return;
        m.lineEnd = {x, y};
        SetBand({}, QLine(m.press, m.lineEnd));
        return;
    case Message::LeftUp: {
        if (m.dragging) {
            SetBand({}, {});
            m.dragging = false;
            ReleaseMouse();
        }
        m.p2 = windowToWorld(x, y);
        // For differences of 3, 4 and 5 the horizontal length h is 5, the distance is the root of
        // 50, shown as 7.07, and the dip is 45.00. With dz at -5 the dip is -45.00.
        const double dx = m.p2.x - m.p1.x;
        const double dy = m.p2.y - m.p1.y;
        const double dz = m.p2.z - m.p1.z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double azimuth = SegmentAzimuth(m.p1.x, m.p1.y, m.p2.x, m.p2.y);
        const double h = std::sqrt(dx * dx + dy * dy);
        // Straight up +90, straight down -90, one point 0.
        const double dip = h > 0.0 ? std::atan(dz / h) * 180.0 / 3.141592654 : dz > 0.0 ? 90.0 : dz < 0.0 ? -90.0 : 0.0;
        // A release with no press before it has no p1 to measure from. Nothing is shown and the
        // mode goes on.
        if (!m.first)
            return;
        // The three components are shown without their sign; the direction from p1 to p2 remains
        // in the azimuth and in the sign of the dip.
        const std::string text = platform::formatClassic(
            "Distance %.2lf (%.2lf(X), %.2lf(Y), %.2lf(Z)), Azimuth: %.2lf, Dip: %.2lf", distance, std::abs(dx),
            std::abs(dy), std::abs(dz), azimuth, dip);
        CProjectSettings& ps = theProjectSettings();
        if (m_frame) {
            m_frame->ShowPrompt(QString::fromStdString(text)); // the prompt text, shown at once
        } else {
            ps.m_strPickPrompt = text;
            ps.m_bPickPromptShown = 1;
        }
        // One measurement ends the mode. It changes neither the view nor the document, so there is
        // no pushView and no Modified.
        theViewInteraction().InteractionMode = kIdle;
        m = {};
        measureCursor = 0;
        // The text stays in the information bar until the frame replaces it.
        ps.m_bPickPromptShown = 0;
        UpdateCursor();
        update();
        return;
    }
    case Message::Key:
        if (key != KeyEscape)
            return;
        theViewInteraction().InteractionMode = kIdle;
        // Clearing first is enough to make the old p1 unusable; the points themselves can stay.
        m.dragging = false;
        m.first = false;
        measureCursor = 0;
        SetBand({}, {});
        UpdateCursor();
        return;
    default:
        return;
    }
}

void CQuarrixView::SpinTool(Message message, int x, int y, int key, int wheelDelta)
{
    SpinState& s = spin;
    const Point3 centre{spinCentre[0], spinCentre[1], spinCentre[2]};
    switch (message) {
    case Message::LeftDown:
        // The two kinds of drag exclude each other, and the button pressed last decides. The press
        // point is stored so that the first move turns from there.
        s.leftDrag = true;
        s.rightDrag = false;
        s.previousDirection.x = x;
        s.previousDirection.y = y;
        return;
    case Message::RightDown:
    case Message::MiddleDown:
        s.rightDrag = true;
        s.leftDrag = false;
        // Goes back to the starting values, so that no point of an earlier drag carries over into
        // this one.
        s.previousMove = {-1.0, -1.0, -1.0};
        return;
    case Message::LeftUp:
    case Message::RightUp:
    case Message::MiddleUp:
        // Any release stops both kinds of drag, even if another button is still held.
        s.leftDrag = s.rightDrag = false;
        s.previousDirection = {-1.0, -1.0, -1.0};
        return;
    case Message::Move:
        if (s.leftDrag)
            SpinRotate(s.previousDirection, {static_cast<double>(x), static_cast<double>(y), 0.0}, centre);
        else if (s.rightDrag)
            SpinTranslate(s.previousMove, {static_cast<double>(x), static_cast<double>(y), 0.0}, centre);
        return;
    case Message::Wheel:
        SpinScale(static_cast<float>(wheelDelta), centre);
        return;
    case Message::Timer:
        if (!s.autoSpin)
            return;
        // Each tick imitates a mouse drag. After a call that ends at 0, 0, the previous point gets
        // x and y of zero and the second call goes to dx, dy. With the starting values that is a
        // drag from 0, 0 to -1, 0.
        SpinRotate(s.previousDirection, {0.0, 0.0, 0.0}, centre);
        s.previousDirection.x = 0.0;
        s.previousDirection.y = 0.0;
        SpinRotate(s.previousDirection, {s.dx, s.dy, 0.0}, centre);
        return;
    case Message::LeftDoubleClick:
        EndSpin();
        return;
    case Message::Key:
        switch (key) {
        case KeyEnter:
            // Enter switches auto-spin on and off. The id is tested so that a second timer is
            // never started over a running one. An interval of 25 ms gives at most 40 ticks a
            // second.
            s.autoSpin = !s.autoSpin;
            if (s.autoSpin && m_timerId == 0)
                m_timerId = startTimer(25);
            else if (!s.autoSpin && m_timerId != 0) {
                killTimer(m_timerId);
                m_timerId = 0;
            }
            return;
        // An arrow sets the direction for the auto-spin and turns nothing by itself. It clears the
        // other axis, so the arrows do not add up to a slanting turn.
        case KeyLeft: s.dx = s.step; s.dy = 0.0f; return;
        case KeyUp: s.dx = 0.0f; s.dy = s.step; return;
        case KeyRight: s.dx = -s.step; s.dy = 0.0f; return;
        case KeyDown: s.dx = 0.0f; s.dy = -s.step; return;
        case KeyAdd:
        case KeySubtract: {
            // step is scaled along with dx and dy, so an arrow pressed later keeps the new speed.
            // The signs, and so the direction, do not change. Plus and then minus takes a step of
            // 1 to 1.1 and then to 0.99, not quite back to 1.
            const float f = key == KeyAdd ? 1.1f : 0.9f;
            s.dx *= f;
            s.dy *= f;
            s.step *= f;
            return;
        }
        case KeyEscape: EndSpin(); return;
        default: return;
        }
    default:
        return;
    }
}

// Both ways out of a spin, Escape and the double click, come here. The release that follows the
// double click finds the mode idle and is ignored.
void CQuarrixView::EndSpin()
{
    SpinState& s = spin;
    s.leftDrag = s.rightDrag = false;
    ReleaseMouse();
    // The model goes back to where the view section puts it.
    scene::Scene& sc = theScene();
    // Each path is tested for its existence and for a matrix first, since not every segment need
    // have one. The turns and moves made in the spin are thereby dropped and not kept in the
    // section.
    for (const char* path :
         {"?Picture", "?Model", "?Univers/model", "?Univers/3DBox", "?Include Library/CuttingPlanes"})
        if (sc.findSegment(path) != 0 && sc.hasModellingMatrix(path))
            sc.removeModellingMatrix(path);
    spinCursor = 0;
    setGridLines(true);
    // Only the geometry of the feedback is emptied, parent and children each by its own path; the
    // segments themselves stay.
    for (const char* path : {"?Univers/model/manipulation feedback", "?Univers/model/manipulation feedback/bounding box",
                             "?Univers/model/manipulation feedback/x", "?Univers/model/manipulation feedback/y",
                             "?Univers/model/manipulation feedback/z"})
        if (sc.findSegment(path) != 0)
            sc.flushContents(path, "geometry");
    theViewInteraction().InteractionMode = kIdle;
    // Only the flag and the timer are reset. dx, dy and step keep their values, so the next
    // auto-spin goes on with the last direction and speed.
    if (s.autoSpin) {
        if (m_timerId != 0)
            killTimer(m_timerId);
        m_timerId = 0;
        s.autoSpin = false;
    }
    StatusText(QStringLiteral("For Help, press F1"));
    UpdateCursor();
    sc.updateDisplay();
    update();
}

// --- idle -------------------------------------------------------------------

void CQuarrixView::TrackPointer(int x, int y)
{
    // Until the project origin is set, pointerPosition keeps its last value. Afterwards the origin
    // is added to the local point: a local x of 12.5 with an origin x of 1000 gives 1012.5.
    const CProjectSettings& ps = theProjectSettings();
    if (ps.m_bOriginSet != 1)
        return;
    const Point3 w = windowToWorld(x, y);
    pointerPosition = {w.x + ps.m_ptOrigin[0], w.y + ps.m_ptOrigin[1], w.z + ps.m_ptOrigin[2]};
}

void CQuarrixView::SelectAt(int x, int y)
{
    scene::Scene& s = theScene();
    s.openSegment("?Picture");
    // The proximity holds for this one selection and is taken back at the end, so no early return
    // may be put in between.
    s.setDriverOptions("selection proximity = 0.2");
    s.setHeuristics("related selection limit = 1");
    s.closeSegment();
    if (anyData()) {
        Point3 local;
        s.computeCoordinates("?Picture", "outer pixels", {static_cast<double>(x), static_cast<double>(y), 0.0},
                             "local window", local);
        // The selection calls take window coordinates and not pixels, hence the conversion above.
        // When envelopes are not selectable, the search is by an area whose opposite corners are
        // the same point.
        const int hits = theViewSettings().envelopesSelectable
            ? s.computeSelection("?Picture", "v", local.x, local.y)
            : s.computeSelectionByArea("?Picture", "v", local.x, local.x, local.y, local.y);
        scene::Key key = 0;
        std::int32_t offsets[3];
        // With no hit the earlier selectedKey and selectionShown stay as they were; a double click
        // on empty space does not clear the selection.
        if (hits > 0 && s.selectionElement(key, offsets)) {
            selectedKey = static_cast<std::int32_t>(key);
            selectionShown = 1;
        }
    }
    s.openSegment("?Picture");
    s.setDriverOptions("no selection proximity");
    s.closeSegment();
}

int CQuarrixView::ContextPopupIndex()
{
    // The order of the tests is the priority: an open run wins over editing, and editing over a
    // kind that is merely chosen. The numbers are positions in the popups table of
    // BuildContextMenu.
    const DigitizeState& d = theViewInteraction().digitize;
    if (d.runOpen())
        return 2;
    if (d.editing() || d.vertexEditActive)
        return 3;
    if (d.kindChosen)
        return 1;
    return 0;
}

QMenu* CQuarrixView::contextPopup(int index) const
{
    // An index outside 0 to 3 gives null, and ShowContextMenu then shows nothing.
    return index >= 0 && index < 4 ? m_popups[static_cast<std::size_t>(index)].data() : nullptr;
}

void CQuarrixView::ShowContextMenu(int x, int y)
{
    // popup() returns at once and does not wait for a choice. It takes screen coordinates, hence
    // mapToGlobal.
    if (QMenu* menu = contextPopup(ContextPopupIndex()))
        menu->popup(mapToGlobal(QPoint(x, y)));
}

// The context menu ("menu 192"), built from the frame's commands so that
// each item carries the command's text, picture and enabling:
// - "Main": Zoom, Zoom All, Zoom Full Extents, Scale, Pan, Pan Left, Right,
//   Up, Down, Undo Zoom/Pan, Redo Zoom/Pan, Spin, Measure;
// - "StartCreateFigure": Start Line, Create Figure, Create Envelope, then
//   Zoom, Zoom All, Pan, Undo and Redo Zoom/Pan;
// - "CreateVertex": End Line, Undo Point, the snaps (none chosen by the
//   modes: Block, Figure, Envelope, Grid, Side, Coordinate; Middle and
//   Distance), then Zoom, Zoom All, Pan;
// - "ModifVertex": Select Anchor, Previous, Next, Move, Add, Remove, the
//   snaps, Save (Accept), Cancel, then Zoom, Zoom All, Pan.
void CQuarrixView::BuildContextMenu()
{
    using namespace CommandIds;
    constexpr int kSeparator = 0;
    const std::vector<int> navigation{ID_ZOOM, ID_ZOOM_ALL, ID_PAN, ID_UNDO_ZOOM, ID_REDO_ZOOM};
    const std::vector<int> snaps{ID_SNAP_BLOCK, ID_SNAP_FIGURE, ID_SNAP_ENVELOPE,  ID_SNAP_GRID,
                                 ID_SNAP_SIDE,  ID_SNAP_COORDINATE, ID_SNAP_MIDDLE, ID_SNAP_DISTANCE};
    struct Popup {
        const char* title;
        std::vector<std::vector<int>> groups;
    };
    // The order is fixed by ContextPopupIndex: 0 Main, 1 StartCreateFigure, 2 CreateVertex, 3
    // ModifVertex. A popup put elsewhere in the table would open in the wrong state.
    const Popup popups[4] = {
        {"Main",
         {{ID_ZOOM, ID_ZOOM_ALL, ID_ZOOM_FULL_EXTENTS, ID_ZOOM_SCALE},
          {ID_PAN, ID_PAN_LEFT, ID_PAN_RIGHT, ID_PAN_UP, ID_PAN_DOWN},
          {ID_UNDO_ZOOM, ID_REDO_ZOOM},
          {ID_SPIN, ID_MEASURE}}},
        {"StartCreateFigure", {{ID_START_LINE, ID_CREATE_FIGURE, ID_CREATE_ENVELOPE}, navigation}},
        {"CreateVertex", {{ID_FINISH_LINE, ID_UNDO_POINT}, snaps, {ID_ZOOM, ID_ZOOM_ALL, ID_PAN}}},
        {"ModifVertex",
         {{ID_SELECT_ANCHOR, ID_PREVIOUS_POINT, ID_NEXT_POINT, ID_MOVE_POINT, ID_ADD_POINT, ID_ERASE_POINT},
          snaps,
          {ID_ACCEPT_CHANGES, ID_CANCEL_CHANGES},
          {ID_ZOOM, ID_ZOOM_ALL, ID_PAN}}},
    };
    for (int i = 0; i < 4; ++i) {
        // The view is the parent and so owns the menu. The title is also the object name, by which
        // the menu can be found.
        auto* menu = new QMenu(QString::fromLatin1(popups[i].title), this);
        menu->setObjectName(QString::fromLatin1(popups[i].title));
        for (const std::vector<int>& group : popups[i].groups) {
            // The separator goes in before a group and only if the menu already has an entry, so a
            // menu never starts with one.
            if (!menu->isEmpty())
                menu->addSeparator();
            for (int id : group) {
                if (id == kSeparator)
                    continue;
                // The frame's own action is added, not a copy, and the menu does not take
                // ownership of it. An id for which the frame has no action is left out.
                if (QAction* act = m_frame ? m_frame->action(id) : nullptr)
                    menu->addAction(act);
            }
        }
        // Before the menu shows, its items follow the commands' rules.
        if (m_frame)
            connect(menu, &QMenu::aboutToShow, m_frame, [frame = m_frame] { frame->UpdateCommandUI(); });
        m_popups[static_cast<std::size_t>(i)] = menu;
    }
}
