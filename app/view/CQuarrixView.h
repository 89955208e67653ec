// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/SceneWindow.h"

#include <QCursor>
#include <QImage>
#include <QLine>
#include <QPointer>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CMainFrame;
class CSectionSet;
class CQuarrixDoc;
class QMenu;

// The project's 3-D view: the scene's picture, with the mouse, keys and the
// spin timer routed by the interaction mode to the zoom box, pan, measure
// and spin tools, the navigation commands, pointer tracking, double-click
// selection and the context menu. Rubber bands are painted over a kept
// image of the last frame, so a drag draws no scene.
class CQuarrixView : public SceneWindow {
public:
    explicit CQuarrixView(CMainFrame* frame, QWidget* parent = nullptr);
    ~CQuarrixView() override;

    // The view that a frame shows, or null.
    static CQuarrixView* Of(const CMainFrame* frame);

    // The tools' working state lives between messages, one set per tool;
    // the spin's steps carry over from one spin to the next. Tests start
    // afresh with this.
    static void ResetToolStates();
    // The spin's auto step and step length: dx, dy, length.
    static std::array<float, 3> SpinSteps();

    // --- commands -----------------------------------------------------------
    void OnZoom();
    void OnPan();
    void OnMeasure();
    void OnSpin();
    void OnZoomAll();
    void OnZoomFullExtents();
    void OnZoomScale();
    void OnPanStep(int id); // ID_PAN_LEFT .. ID_PAN_DOWN
    void OnUndoZoom();
    void OnRedoZoom();

    // --- messages, in client pixels (the tools' own entry points) ------------
    enum class Message {
        LeftDown,
        LeftUp,
        LeftDoubleClick,
        RightDown,
        RightUp,
        MiddleDown,
        MiddleUp,
        Move,
        Key,
        Wheel,
        Timer
    };
    // Keys as the tools know them.
    enum Key { KeyNone = 0, KeyEscape, KeyEnter, KeyLeft, KeyUp, KeyRight, KeyDown, KeyAdd, KeySubtract };
    void ZoomBoxTool(Message message, int x, int y, int key = KeyNone);
    void PanTool(Message message, int x, int y, int key = KeyNone);
    void MeasureTool(Message message, int x, int y, int key = KeyNone);
    void SpinTool(Message message, int x, int y, int key = KeyNone, int wheelDelta = 0);

    // The context menu's popup for the state now: 0 "Main", 1
    // "StartCreateFigure", 2 "CreateVertex", 3 "ModifVertex".
    static int ContextPopupIndex();
    QMenu* contextPopup(int index) const;

    // Left clicks in idle (a digitized point) and in pick mode go here:
    // DigitizedClick and PickClick, unless a test plays them.
    std::function<void(int x, int y)> digitizedClick;
    std::function<void(int x, int y, int key)> pickClick;

    // --- picking --------------------------------------------------------------
    // A command that needs an object writes its callback number, shows its
    // prompt and calls BeginPick; the next click on an object of the pick
    // type resumes it through its callback, which finds the view still in
    // pick mode and reads what was picked. Returns 1.
    std::int32_t BeginPick(const std::string& prompt, std::int32_t type, std::int32_t key);
    // Pick mode's left click (key KeyNone) or key: Escape gives up, a click
    // on nothing keeps waiting, a hit resumes the waiting command.
    void PickClick(int x, int y, int key);
    // Runs the command of the callback number; false when none is set.
    bool ResumePickedCommand();
    // The commands resumed by number: the frame's 1 to 7, the blend
    // dialog's 8 and 9. Other numbers are refused; an empty one clears.
    // givenUp, when set, runs instead when Escape gives the pick up, so
    // that a command can undo what it changed for the pick.
    static void SetPickCallback(std::int32_t number, std::function<void(CQuarrixView&)> command,
                                std::function<void(CQuarrixView&)> givenUp = {});
    // Modal pick: waits for the first left press on the view or any key
    // (a key picks at the pointer, Escape gives up) while the view keeps
    // painting and other windows take no input. True when an object of the
    // type was hit, with its segment's name, key and vertex offsets; escaped
    // (when given) tells Escape from a miss.
    bool PickObject(const std::string& prompt, std::string& name, std::int32_t type, std::int32_t& key,
                    std::int32_t offsets[3], bool* escaped = nullptr);
    // What the picked name and key say: the number after the segment
    // name's first three characters ("fig3", "env7"), the contour of an
    // envelope and the cone of a cone level.
    std::int32_t PickedNameIndex() const;
    void PickedContour(std::int32_t& envelope, std::int32_t& contour) const;
    std::int32_t PickedConeIndex() const;

    std::string pickPrompt;
    std::int32_t pickType = 0;
    std::int32_t pickedKey = 0;
    std::string pickedName;
    std::int32_t pickCallback = -1; // none waiting
    std::uint8_t blendFlag = 0;     // set before the blend dialog is resumed

    // The idle left click while digitizing: the world point, snapped, goes
    // to AddDigitizedPoint.
    void DigitizedClick(int x, int y);

    // --- state that other parts read ----------------------------------------
    std::array<double, 3> pointerPosition{}; // world coordinates in idle
    std::int32_t selectedKey = -1;
    std::int32_t selectionShown = 0;          // a double-click hit waits for the information pane
    std::array<float, 3> spinCentre{};        // scene coordinates
    // Cursor wanted: zoom, pan, pick, measure, spin (the first set wins).
    std::int32_t zoomCursor = 0;
    std::int32_t panCursor = 0;
    std::int32_t pickCursor = 0;
    std::int32_t measureCursor = 0;
    std::int32_t spinCursor = 0;

    bool mouseCaptured() const { return m_captured; }
    bool autoSpinTimerRunning() const { return m_timerId != 0; }
    // Frames in which the scene was drawn (a drag over the kept image draws none).
    int sceneFrames() const { return m_sceneFrames; }
    // The rubber band drawn now: a rectangle or a line, or neither.
    QRect bandRect() const { return m_bandRect; }
    QLine bandLine() const { return m_bandLine; }
    // Sets the cursor that the flags ask for; the pick cursor holds the
    // mouse until its flag is cleared and this runs again.
    void UpdateCursor();

protected:
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void EnterMode(std::int32_t mode, std::int32_t& cursorFlag);
    void StepHistory(bool (CSectionSet::*step)());
    void Route(Message message, int x, int y, int key = KeyNone, int wheelDelta = 0);
    void TrackPointer(int x, int y);
    void SelectAt(int x, int y);
    void ShowContextMenu(int x, int y);
    void EndSpin();
    void CaptureMouse();
    void ReleaseMouse();
    void Modified();
    // The band over the kept image; an empty band ends it.
    void SetBand(const QRect& rect, const QLine& line);
    void BuildContextMenu();
    QImage KeptFrame();
    void StatusText(const QString& text);

    CMainFrame* m_frame = nullptr;
    bool m_captured = false;
    bool m_pickCapture = false;
    int m_timerId = 0;
    int m_sceneFrames = 0;
    QImage m_snapshot;
    QRect m_bandRect;
    QLine m_bandLine;
    std::array<QCursor, 5> m_cursors;
    std::array<QPointer<QMenu>, 4> m_popups;
    int m_pickSerial = 0; // counts BeginPick: a resumed command may begin another
};
