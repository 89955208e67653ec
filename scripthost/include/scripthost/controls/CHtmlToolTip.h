// SPDX-License-Identifier: GPL-3.0-or-later
// A tool tip that shows one HTML text (laid out and painted by its HTML
// drawer) next to a screen point: a rounded balloon whose pointed anchor
// touches the point, or a plain rectangle, with a background effect, a
// frame, a soft shadow and transparency, appearing after a delay and hiding
// after one, with optional fading. It flips its side and alignment to stay
// on the screen (the virtual desktop of all monitors).
//
// The tip is a frameless window shown without activation and shaped by a
// mask; it paints itself over a copy of the screen beneath it where the
// platform can grab the screen, else over a translucent background.
#pragma once

#include "scripthost/controls/CHtmlDrawer.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <string>

class QTimer;

namespace scriptel {

class CHtmlToolTip : public QWidget {
    Q_OBJECT

public:
    // One tip: a field whose mask bit is clear takes the tip's default.
    struct TipInfo {
        int32_t toolId = 0;
        QRect toolRect;
        std::string text;
        int mask = 0;
        int style = 0; // carried, not interpreted
        int direction = 16;
        int effect = 0;
        int behaviour = 0;
        uint8_t granularity = 0;
        uint8_t transparency = 0; // 0 opaque to 100 invisible
        uint32_t colour1 = 0;
        uint32_t colour2 = 0;
        uint32_t colour3 = 0;
    };
    enum MaskBit : int {
        MaskStyle = 0x01,
        MaskEffect = 0x02,
        MaskColours = 0x04,
        MaskDirection = 0x08,
        MaskBehaviour = 0x10,
        MaskTransparency = 0x20,
    };
    enum BehaviourBit : int { ForgetOnHide = 0x01, NoAutoHide = 0x10 };
    enum State : int { Hidden = 0, Appearing = 1, Shown = 2, Disappearing = 3 };
    enum TimerId : int { TimerShow = 256, TimerHide = 257, TimerFadeIn = 258, TimerFadeOut = 259, TimerAnimate = 260 };

    // The shape's sizes in pixels.
    struct Shape {
        int cornerWidth = 16;
        int cornerHeight = 16;
        int marginX = 12;
        int marginY = 12;
        int anchorBase = 12;
        int anchorHeight = 16;
        int anchorOffset = 16;

        static Shape Balloon() { return {}; }
        static Shape Rectangle() { return {0, 0, 3, 1, 0, 0, 0}; }
    };

    // Where a tip goes: the final direction, the window's size, the anchor
    // tip inside the window, and the body and text rectangles in it.
    struct Placement {
        int direction = 16;
        QSize window;
        QPoint tip;
        QRect body;
        QRect text;
    };
    // Places a text of the size at the point on the screen, flipping the
    // direction to stay on it.
    static Placement Place(QPoint point, QSize textSize, int direction, const QRect& screen, const Shape& shape);
    // The rounded body with its anchor triangle, in window coordinates.
    static QRegion ShapeRegion(const Placement& placement, const Shape& shape);

    CHtmlToolTip();
    ~CHtmlToolTip() override;

    // Makes the tip a window owned by the parent, with the balloon's or the
    // rectangle's shape; starts the animation tick.
    bool Create(QWidget* parent, bool balloon);
    // 2 the automatic hide delay, 3 the initial delay, 4 the fade-in step,
    // 5 the fade-out step (milliseconds), 6 the animation tick (0 stops it).
    void SetDelayTime(int type, int milliseconds);
    void SetDefaultBehaviour(int behaviour) { m_defaultBehaviour = behaviour; }
    // The text (beside the icon of a registered image handle, if any) at
    // the screen point, until it is hidden.
    void ShowHelpText(QPoint screenPoint, const std::string& text, uint32_t iconHandle = 0);
    void ShowAtPoint(QPoint screenPoint, const TipInfo& tip);
    // Hides by the hide step (fading when set).
    void HideTip();
    // Hides at once.
    void PopTip();

    // One tick of a timer (the tip's timers call it; tests may too).
    void OnTimer(int id);
    bool TimerActive(int id) const;

    int CurrentState() const { return m_state; }
    int Transparency() const { return m_transparency; }
    const Placement& CurrentPlacement() const { return m_placement; }
    const TipInfo& ShownTip() const { return m_shown; }
    const Shape& CurrentShape() const { return m_shape; }
    // The last composed picture of the window (body, text, frame, shadow
    // over what lay beneath).
    const QImage& Frame() const { return m_frame; }
    CHtmlDrawer& Drawer() { return m_drawer; }

    // Settings.
    int initialDelay = 500;
    int hideDelay = 5000;
    int fadeInStep = 0;
    int fadeOutStep = 0;
    bool fadeInEffect = true;
    bool fadeOutEffect = true;
    uint32_t frameColour;
    int frameWidth = 1;
    int frameHeight = 1;
    QPoint shadowOffset{6, 6};
    int shadowDarkness = 50;
    QSize shadowWindow{7, 7};
    bool softShadow = true;
    bool repaintOnHover = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Frames the region with the frame colour and sizes.
    virtual void DrawBorder(QPainter& painter, const QRegion& region);

private:
    void showStep();
    void hideStep();
    void prepare();
    void compose(int transparency);
    void repaintAt(int transparency);
    void startTimer(int id, int milliseconds);
    void stopTimer(int id);
    QTimer* timer(int id) const;
    void watchInput(bool on);

    CHtmlDrawer m_drawer;
    Shape m_shape;
    int m_defaultBehaviour = 0;
    TipInfo m_pending;
    TipInfo m_shown;
    int m_pendingMode = 0;
    int m_shownMode = 0;
    QPoint m_point;
    int m_state = Hidden;
    int m_transparency = 0;
    bool m_queued = false;
    bool m_queuedDelayed = false;
    bool m_watching = false;
    bool m_translucent = false;
    Placement m_placement;
    QRegion m_shapeRegion;  // body and anchor
    QRegion m_windowRegion; // with the shadow
    QImage m_body;
    QImage m_capture;
    QImage m_frame;
    QTimer* m_timers[5] = {};
};

} // namespace scriptel
