// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CHtmlToolTip.h"

#include "scripthost/controls/SystemColours.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scriptel {

namespace {

// The alignment along an edge after fitting it between lo and hi: 0 from
// the start, 1 from the end, 2 centred.
int fitAlong(int align, int p, int length, int offset, int lo, int hi)
{
    // Alignment 0 lays the window from p - offset to p - offset + length, and alignment 1 mirrors
    // that. With p 950, length 200, offset 20 and a range of 0 to 1000, alignment 0 would end at
    // 1130, while alignment 1 starts at 770 and fits, so the result is 1. When neither fits, the
    // tip is centred.
    switch (align) {
    case 0:
        if (p + length - offset > hi)
            return p + offset - length < lo ? 2 : 1;
        return 0;
    case 1:
        if (p + offset - length < lo)
            return p + length - offset > hi ? 2 : 0;
        return 1;
    default:
        // A centred tip moves to an end when the point lies within offset of a limit: p 15 with
        // offset 20 and lo 0 gives 0.
        if (offset >= p - lo)
            return 0;
        if (offset >= hi - p)
            return 1;
        return 2;
    }
}

// Where the anchor tip lies along its edge, shifted so that the window
// stays between lo and hi.
int tipAlong(int align, int p, int length, int offset, int lo, int hi)
{
    // t is the distance from the window's start to the tip, so the window starts at p - t. For a
    // centred tip, p 60 and length 200 give t 100 and a start at -40; with lo 0, t becomes 60 and
    // the window starts at 0.
    int t = align == 0 ? offset : align == 1 ? length - offset : length / 2;
    if (align == 2) {
        if (p - t < lo)
            t = p - lo;
        else if (p - t + length > hi)
            t = p - (hi - length);
    }
    // When a centred window is longer than the range, the shift to hi pushes its start below lo;
    // this second test puts the start back at lo.
    if (align != 1) {
        if (p - t < lo)
            t = p - lo;
    } else if (p - t + length > hi) {
        t = p + length - hi;
    }
    return t;
}

// The corner sizes are whole ellipse axes while addRoundedRect() takes radii, hence the halves.
// Zero or less in either direction gives a plain rectangle.
QRegion roundedRegion(const QRect& rect, int cornerWidth, int cornerHeight)
{
    if (cornerWidth <= 0 || cornerHeight <= 0)
        return QRegion(rect);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), cornerWidth / 2.0, cornerHeight / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

// The tip and rectangles returned are in window coordinates, so prepare() puts the window at the
// point minus the tip. A direction holds the edge in its multiples of 16 and the alignment in the
// remainder: 33 is edge 2, the left one, with alignment 1.
CHtmlToolTip::Placement CHtmlToolTip::Place(QPoint point, QSize textSize, int direction, const QRect& screen,
                                            const Shape& shape)
{
    Placement out;
    const QSize body(textSize.width() + 2 * shape.marginX, textSize.height() + 2 * shape.marginY);
    // Values out of range are pulled in: 100 gives edge 6, cut to 3, and alignment 4, cut to 2; a
    // negative direction gives 0 for both.
    int group = std::clamp(direction / 16, 0, 3);
    int align = std::clamp(direction % 16, 0, 2);
    const bool vertical = group <= 1; // the anchor on the top or bottom edge
    const QSize window = vertical ? QSize(body.width(), body.height() + shape.anchorHeight)
                                  : QSize(body.width() + shape.anchorHeight, body.height());
    const int w = window.width();
    const int h = window.height();
    const int px = point.x();
    const int py = point.y();
    const int left = screen.left();
    const int top = screen.top();
    // These limits are one past the last pixel, unlike QRect::right() and bottom(), because they
    // are compared with a start plus a length.
    const int right = screen.left() + screen.width();
    const int bottom = screen.top() + screen.height();
    const int offset = shape.anchorOffset;

    // Across: the side of the point; along: the alignment.
    if (vertical) {
        align = fitAlong(align, px, w, offset, left, right);
        // The edge flips at most once: the else keeps the second test from turning it back,
        // whether or not the other side has more room.
        if (group == 0 && py + h > bottom)
            group = 1;
        else if (group == 1 && py - h < top)
            group = 0;
    } else {
        if (group == 2 && px + w > right)
            group = 3;
        else if (group == 3 && px - w < left)
            group = 2;
        align = fitAlong(align, py, h, offset, top, bottom);
    }

    QPoint tip;
    if (vertical) {
        tip.setX(tipAlong(align, px, w, offset, left, right));
        tip.setY(group == 0 ? 0 : h);
    } else {
        tip.setY(tipAlong(align, py, h, offset, top, bottom));
        tip.setX(group == 2 ? 0 : w);
    }

    out.direction = group * 16 + align;
    out.window = window;
    out.tip = tip;
    out.body = QRect(QPoint(0, 0), body);
    out.text = QRect(QPoint(shape.marginX, shape.marginY), textSize);
    // For edges 0 and 2 the anchor strip comes before the body, so body and text move past it. For
    // 1 and 3 the strip follows the body and both stay where they are.
    if (group == 0) {
        out.body.translate(0, shape.anchorHeight);
        out.text.translate(0, shape.anchorHeight);
    } else if (group == 2) {
        out.body.translate(shape.anchorHeight, 0);
        out.text.translate(shape.anchorHeight, 0);
    }
    return out;
}

QRegion CHtmlToolTip::ShapeRegion(const Placement& placement, const Shape& shape)
{
    QRegion region = roundedRegion(placement.body, shape.cornerWidth, shape.cornerHeight);
    if (shape.anchorHeight == 0 || shape.anchorBase == 0)
        return region;
    const int group = placement.direction / 16;
    const int align = placement.direction % 16;
    const QRect& b = placement.body;
    const bool vertical = group <= 1;
    const int length = vertical ? b.width() : b.height();
    const int tipAlong = vertical ? placement.tip.x() - b.left() : placement.tip.y() - b.top();
    // The base keeps its fixed place at alignments 0 and 1: length 200, offset 20 and base 16 at
    // alignment 1 give 164 to 180. The tip comes from the placement, so the triangle leans if
    // Place() had to shift it.
    int start = align == 0 ? shape.anchorOffset
              : align == 1 ? length - shape.anchorOffset - shape.anchorBase
                           : tipAlong - shape.anchorBase / 2;
    const int end = start + shape.anchorBase;
    QPolygon triangle;
    triangle << placement.tip;
    switch (group) {
    case 0: triangle << QPoint(b.left() + start, b.top()) << QPoint(b.left() + end, b.top()); break;
    // Top plus height is the row just past the body, as QRect::bottom() would be its last row; the
    // base of the triangle thus lies against the body.
    case 1: triangle << QPoint(b.left() + start, b.top() + b.height()) << QPoint(b.left() + end, b.top() + b.height()); break;
    case 2: triangle << QPoint(b.left(), b.top() + start) << QPoint(b.left(), b.top() + end); break;
    default: triangle << QPoint(b.left() + b.width(), b.top() + start) << QPoint(b.left() + b.width(), b.top() + end); break;
    }
    return region.united(QRegion(triangle));
}

// Sets up the timers that drive the tip through Hidden, Appearing, Shown and Disappearing, and the
// signals that end or refresh it. The window is shown without being activated, so the one in use
// keeps the focus.
CHtmlToolTip::CHtmlToolTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    frameColour = SystemColours::Colour(SystemColours::InfoText);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    for (int i = 0; i < 5; ++i) {
        // Ids count on from TimerShow, and timer() turns an id back into an index by the same
        // rule, so the order of the ids must stay unbroken.
        const int id = TimerShow + i;
        m_timers[i] = new QTimer(this);
        m_timers[i]->setTimerType(Qt::PreciseTimer);
        connect(m_timers[i], &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    // The tip is a top-level window and would otherwise stay up after the user has switched to
    // another program, where eventFilter() sees no clicks.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            PopTip();
    });
    m_drawer.SetHoverNotify([this](int) {
        if (repaintOnHover && isVisible())
            repaintAt(0);
    });
}

CHtmlToolTip::~CHtmlToolTip()
{
    watchInput(false);
}

// The window flags are passed again because setParent() replaces them. The animation timer starts
// here and keeps running while the tip is hidden; OnTimer() ignores it then.
bool CHtmlToolTip::Create(QWidget* parent, bool balloon)
{
    setParent(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Where the screen cannot be read back, the window is translucent
    // instead of painting over a copy of what lies beneath.
    m_translucent = QGuiApplication::platformName() != QLatin1String("xcb");
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    m_shape = balloon ? Shape::Balloon() : Shape::Rectangle();
    startTimer(TimerAnimate, 100);
    return true;
}

// Types 2 to 5 are stored and count from the next time their timer starts, while 6 acts on the
// running animation timer at once. A hide delay of 0 means no hiding by time, and a fade step of 0
// skips that fade.
void CHtmlToolTip::SetDelayTime(int type, int milliseconds)
{
    switch (type) {
    case 2: hideDelay = milliseconds; break;
    case 3: initialDelay = milliseconds; break;
    case 4: fadeInStep = milliseconds; break;
    case 5: fadeOutStep = milliseconds; break;
    case 6:
        if (milliseconds == 0)
            stopTimer(TimerAnimate);
        else
            startTimer(TimerAnimate, milliseconds);
        break;
    default: break;
    }
}

void CHtmlToolTip::ShowHelpText(QPoint screenPoint, const std::string& text, uint32_t iconHandle)
{
    TipInfo tip;
    if (iconHandle != 0) {
        char head[96];
        // With eight hex digits the head is 48 characters long, well within the buffer.
        std::snprintf(head, sizeof head, "<table><tr><td><icon handle=0x%X></td><td>", iconHandle);
        tip.text = head + text + "</td></tr></table>";
    } else {
        tip.text = text;
    }
    ShowAtPoint(screenPoint, tip);
}

void CHtmlToolTip::ShowAtPoint(QPoint screenPoint, const TipInfo& tip)
{
    m_point = screenPoint;
    TipInfo pending = tip;
    // A text shown at a point stays until it is hidden.
    pending.behaviour = m_defaultBehaviour | NoAutoHide;
    // As this is the one bit set, prepare() replaces the tip's style, effect, colours, direction
    // and transparency with its defaults.
    pending.mask = MaskBehaviour;
    // A tip still up has to go first. Without a fade-out, hideStep() reaches Hidden before it
    // returns and clears m_pendingMode, so the new mode and tip must be stored after it.
    if (m_state == Appearing || m_state == Shown) {
        stopTimer(TimerFadeIn);
        hideStep();
    }
    m_pendingMode = 1;
    m_pending = pending;
    // The old tip is still fading out: the new one waits, and the end of the fade in OnTimer()
    // shows it. A later call replaces the one waiting.
    if (m_state != Hidden) {
        m_queued = true;
        m_queuedDelayed = false;
    } else {
        showStep();
    }
}

// Takes the normal way out, with a fade if one is set. A tip that is hidden or already fading out
// is left as it is.
void CHtmlToolTip::HideTip()
{
    if (m_state == Appearing)
        stopTimer(TimerFadeIn);
    if (m_state == Appearing || m_state == Shown)
        hideStep();
}

// Cuts straight to Hidden without a fade and drops a queued tip as well. It may be called in any
// state, also when nothing is up. The animation timer is not among those stopped.
void CHtmlToolTip::PopTip()
{
    m_state = Hidden;
    m_pendingMode = m_shownMode = 0;
    m_queued = false;
    for (int id = TimerShow; id <= TimerFadeOut; ++id)
        stopTimer(id);
    if (isVisible()) {
        if (m_shown.behaviour & ForgetOnHide)
            m_shown = TipInfo();
        hide();
    }
    watchInput(false);
}

void CHtmlToolTip::showStep()
{
    stopTimer(TimerShow);
    // In mode 1 the stored point is compared with itself and so passes; in another mode the mouse
    // must still rest where it was when the tip was asked for.
    const QPoint point = m_pendingMode == 1 ? m_point : QCursor::pos();
    if (point != m_point) {
        if (m_state == Appearing)
            stopTimer(TimerFadeIn);
        if (m_state == Appearing || m_state == Shown)
            hideStep();
        return;
    }
    if (m_state != Hidden)
        return;
    m_state = Appearing;
    prepare();
    // prepare() makes the same test to choose the first transparency, 100 for a fade. The two must
    // agree, or a tip would stay invisible with no timer to bring it up.
    if (fadeInEffect && fadeInStep != 0) {
        startTimer(TimerFadeIn, fadeInStep);
    } else {
        m_state = Shown;
        if (hideDelay != 0 && !(m_shown.behaviour & NoAutoHide))
            startTimer(TimerHide, hideDelay);
    }
}

// Turns m_pending into a visible window: defaults, placement, background, screen copy, first
// frame. A bit absent from the mask means that the field is overwritten with its default, whatever
// the caller left in it.
void CHtmlToolTip::prepare()
{
    TipInfo& tip = m_pending;
    if (!(tip.mask & MaskStyle))
        tip.style = 0;
    if (!(tip.mask & MaskEffect)) {
        tip.effect = 0;
        tip.granularity = 0;
    }
    if (!(tip.mask & MaskColours))
        tip.colour1 = tip.colour2 = tip.colour3 = SystemColours::Colour(SystemColours::InfoBackground);
    // 16 is the bottom edge with alignment 0: the tip stands above the point and reaches to the
    // right.
    if (!(tip.mask & MaskDirection))
        tip.direction = 16;
    if (!(tip.mask & MaskBehaviour))
        tip.behaviour = m_defaultBehaviour;
    if (!(tip.mask & MaskTransparency))
        tip.transparency = 0;
    m_shown = tip;
    m_shownMode = m_pendingMode;
    m_capture = QImage();
    if (tip.text.empty())
        return; // nothing to show; the state moves on all the same

    // Measuring needs a painter, and the window has no size yet, so a one-pixel image lends one.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QSize textSize;
    {
        QPainter measure(&scratch);
        measure.setFont(font());
        textSize = m_drawer.Measure(measure, tip.text);
    }
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry()
                                                          : QRect(0, 0, 1024, 768);
    m_placement = Place(m_point, textSize, tip.direction, screen, m_shape);
    m_shapeRegion = ShapeRegion(m_placement, m_shape);

    // The body with its effect; the anchor strip repeats the body's line
    // next to it, so that the anchor shows the same colours.
    const QSize size = m_placement.window;
    m_body = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_body.fill(Qt::transparent);
    {
        QPainter painter(&m_body);
        m_drawer.DrawManager().PaintBackground(painter, tip.effect, m_placement.body, tip.colour1, tip.colour2,
                                               tip.colour3, tip.granularity, 5);
        const QRect& b = m_placement.body;
        const int anchor = m_shape.anchorHeight;
        if (anchor > 0) {
            // The painter draws into m_body itself, so the line to repeat is read from a copy.
            const QImage source = m_body.copy();
            switch (m_placement.direction / 16) {
            case 0:
                CDrawManager::RepeatCopy(painter, QRect(0, 0, size.width(), anchor), source, QPoint(0, b.top()),
                                         size.width(), 1);
                break;
            case 1:
                CDrawManager::RepeatCopy(painter, QRect(0, b.bottom() + 1, size.width(), anchor), source,
                                         QPoint(0, b.bottom()), size.width(), 1);
                break;
            case 2:
                CDrawManager::RepeatCopy(painter, QRect(0, 0, anchor, size.height()), source, QPoint(b.left(), 0), 1,
                                         size.height());
                break;
            default:
                CDrawManager::RepeatCopy(painter, QRect(b.right() + 1, 0, anchor, size.height()), source,
                                         QPoint(b.right(), 0), 1, size.height());
                break;
            }
        }
    }
    m_transparency = fadeInEffect && fadeInStep != 0 ? 100 : tip.transparency;

    QSize windowSize = size;
    m_windowRegion = m_shapeRegion;
    // The shadow is the tip's shape moved by the offset. Window and mask grow by it, as the mask
    // would otherwise cut the shadow off.
    if (!shadowOffset.isNull()) {
        m_windowRegion = m_shapeRegion.united(m_shapeRegion.translated(shadowOffset));
        windowSize += QSize(shadowOffset.x(), shadowOffset.y());
    }
    const QPoint topLeft = m_point - m_placement.tip;
    if (!m_translucent && QGuiApplication::primaryScreen()) {
        // What lies beneath, read before the window covers it.
        m_capture = QGuiApplication::primaryScreen()
                        ->grabWindow(0, topLeft.x(), topLeft.y(), windowSize.width(), windowSize.height())
                        .toImage()
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    setGeometry(QRect(topLeft, windowSize));
    setMask(m_windowRegion);
    // The first frame must be ready before show(), because paintEvent() does nothing but copy
    // m_frame.
    compose(m_transparency);
    show();
    watchInput(true);
}

void CHtmlToolTip::DrawBorder(QPainter& painter, const QRegion& region)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return;
    // Intersecting the region with shifted copies of itself shrinks it from each side, and what is
    // lost is the border; it thus follows round corners and the anchor. A row of pixels 0 to 9
    // with frameWidth 1 shrinks to 1 to 8 and leaves 0 and 9 for the frame.
    QRegion inner = region;
    for (int i = 1; i <= frameWidth; ++i)
        inner &= region.translated(i, 0) & region.translated(-i, 0);
    for (int i = 1; i <= frameHeight; ++i)
        inner &= region.translated(0, i) & region.translated(0, -i);
    const QColor colour(frameColour & 0xFF, (frameColour >> 8) & 0xFF, (frameColour >> 16) & 0xFF);
    for (const QRect& rect : region.subtracted(inner))
        painter.fillRect(rect, colour);
}

// Builds m_frame for a transparency from 0, opaque, to 100, invisible. m_body is copied and not
// drawn on, so every fade or animation step starts from the same background.
void CHtmlToolTip::compose(int transparency)
{
    const int n = std::clamp(transparency, 0, 100);
    if (m_shown.text.empty())
        return;
    QImage work = m_body.copy();
    {
        QPainter painter(&work);
        painter.setFont(font());
        m_drawer.Draw(painter, m_placement.text);
        DrawBorder(painter, m_shapeRegion);
    }
    const QSize size = m_windowRegion.boundingRect().size().expandedTo(m_placement.window);
    // The screen copy serves as the ground if it has exactly the frame's size; otherwise the frame
    // starts out fully transparent.
    QImage composed = m_capture.size() == size ? m_capture.copy() : QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (m_capture.size() != size)
        composed.fill(Qt::transparent);
    {
        QPainter painter(&composed);
        if (!shadowOffset.isNull()) {
            // The shadow fades with the tip by turning its grey towards white. A darkness of 40
            // gives 153; at transparency 50 that becomes 153 + 102 * 50 / 100 = 204, and at 100 it
            // is 255, the same as the mask's empty ground.
            const int a = static_cast<int>(std::lround(255.0 * (100 - shadowDarkness) / 100.0));
            const int grey = a + (255 - a) * n / 100;
            QImage mask(m_placement.window, QImage::Format_RGB32);
            mask.fill(Qt::white);
            {
                QPainter maskPainter(&mask);
                for (const QRect& rect : m_shapeRegion)
                    maskPainter.fillRect(rect, QColor(grey, grey, grey));
            }
            m_drawer.DrawManager().PaintSoftShadow(painter, shadowOffset, mask.width(), mask.height(), mask,
                                                   softShadow, shadowWindow.width(), shadowWindow.height());
        }
        painter.setClipRegion(m_shapeRegion);
        CDrawManager::BlendOver(painter, QRect(QPoint(0, 0), work.size()), work, QPoint(0, 0), 100 - n);
    }
    m_frame = composed;
}

void CHtmlToolTip::repaintAt(int transparency)
{
    compose(transparency);
    update();
}

void CHtmlToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the pixels together with their alpha; blending would pile the steps of
    // a fade on top of each other.
    if (m_translucent)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_frame);
}

void CHtmlToolTip::hideStep()
{
    stopTimer(TimerShow);
    stopTimer(TimerFadeIn);
    stopTimer(TimerHide);
    // A fade-out already running goes on from where it is and is not started again.
    if (m_state == Disappearing)
        return;
    m_state = Disappearing;
    if (fadeOutEffect && fadeOutStep != 0) {
        startTimer(TimerFadeOut, fadeOutStep);
    } else {
        // Without a fade the last timer step is run by hand: from 100 it goes straight to the
        // closing part, so the tip is gone when this returns.
        m_transparency = 100;
        OnTimer(TimerFadeOut);
    }
}

void CHtmlToolTip::OnTimer(int id)
{
    switch (id) {
    case TimerShow: showStep(); break;
    case TimerHide: hideStep(); break;
    case TimerFadeIn:
        // Each tick takes off 20 until the tip's own transparency is reached: for 30 the steps are
        // 80, 60, 40 and then 20, which is set back to 30 and ends the fade.
        m_transparency = std::max(0, m_transparency - 20);
        if (m_transparency <= m_shown.transparency) {
            m_transparency = m_shown.transparency;
            stopTimer(TimerFadeIn);
            m_state = Shown;
            if (hideDelay != 0 && !(m_shown.behaviour & NoAutoHide))
                startTimer(TimerHide, hideDelay);
        }
        repaintAt(m_transparency);
        break;
    case TimerFadeOut:
        // The way back: from 30 the steps are 50, 70, 90 and then 100, where the tip is closed.
        m_transparency = m_transparency >= 80 ? 100 : m_transparency + 20;
        if (m_transparency < 100) {
            repaintAt(m_transparency);
            break;
        }
        stopTimer(TimerFadeOut);
        if (m_shown.behaviour & ForgetOnHide)
            m_shown = TipInfo();
        hide();
        watchInput(false);
        // The state must be Hidden before a queued tip is started, because showStep() turns back
        // in any other state.
        m_state = Hidden;
        if (m_queued) {
            m_queued = false;
            if (m_queuedDelayed)
                startTimer(TimerShow, initialDelay);
            else
                showStep();
        } else {
            m_pendingMode = m_shownMode = 0;
        }
        break;
    case TimerAnimate:
        // Animation waits for Shown, so it does not repaint between the steps of a fade.
        if (isVisible() && m_state == Shown && m_drawer.AdvanceAnimation())
            repaintAt(m_transparency);
        break;
    default: break;
    }
}

QTimer* CHtmlToolTip::timer(int id) const
{
    // An id outside the range gives null, which startTimer(), stopTimer() and TimerActive() take
    // as nothing to do. Starting a timer that runs begins its interval anew.
    return id >= TimerShow && id <= TimerAnimate ? m_timers[id - TimerShow] : nullptr;
}

bool CHtmlToolTip::TimerActive(int id) const
{
    const QTimer* t = timer(id);
    return t && t->isActive();
}

void CHtmlToolTip::startTimer(int id, int milliseconds)
{
    if (QTimer* t = timer(id))
        t->start(milliseconds);
}

void CHtmlToolTip::stopTimer(int id)
{
    if (QTimer* t = timer(id))
        t->stop();
}

void CHtmlToolTip::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drawer.HitTestCursor(event->position().toPoint()))
        setCursor(CHtmlDrawer::HandCursor());
    else
        setCursor(Qt::ArrowCursor);
}

void CHtmlToolTip::watchInput(bool on)
{
    // Repeated calls with the same value do nothing, so the filter is installed once and PopTip()
    // may switch it off freely.
    if (on == m_watching || !qApp)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CHtmlToolTip::eventFilter(QObject* watched, QEvent* event)
{
    // While the tip is up, a click, a key or a wheel turn anywhere in the
    // program pops it; a left click on the tip follows its link first.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == this && event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            m_drawer.ClickAt(mouse->position().toPoint());
        PopTip();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::Wheel: PopTip(); break;
    default: break;
    }
    // The event is never swallowed: the click or key that closes the tip still reaches its target.
    return false;
}

} // namespace scriptel
