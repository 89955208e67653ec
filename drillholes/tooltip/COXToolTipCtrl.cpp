// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/COXToolTipCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
// Shared by tipSize() and paintEvent(), so that text wraps when drawn just as it was measured.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

bool sameFont(const QFont& a, const QFont& b)
{
    return a.weight() == b.weight() && a.italic() == b.italic() && a.pointSizeF() == b.pointSizeF() &&
           a.pixelSize() == b.pixelSize() && a.family() == b.family();
}
} // namespace

COXToolTipCtrl::COXToolTipCtrl()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, [this] { showDelayElapsed(); });
    connect(&m_checkTimer, &QTimer::timeout, this, [this] { check(); });
}

COXToolTipCtrl::~COXToolTipCtrl()
{
    m_showTimer.stop();
    m_checkTimer.stop();
}

QFont COXToolTipCtrl::statusBarFont() { return QApplication::font("QStatusBar"); }

// Must succeed before registerTool(), which refuses a tool without an owner. It also sets the font
// back to the status bar's, so a call of setTipFont() belongs after it.
bool COXToolTipCtrl::attachToOwner(QWidget* owner)
{
    if (!owner)
        return false;
    m_owner = owner;
    // Owned by the owner's window, so that the owner's modal loop lets the
    // tip be clicked.
    setParent(owner->window(), windowFlags());
    setGeometry(0, 0, 10, 10);
    m_font = statusBarFont();
    m_followsSystemFont = true;
    return true;
}

// Takes rect in the control's coordinates, or the whole control for a null one, and stores it in
// the owner's: the left half (0, 0, 40, 20) of a button at (150, 50) becomes (150, 50, 40, 20).
// The area is fixed here and does not follow a control moved later.
bool COXToolTipCtrl::registerTool(QWidget* control, const QString& text, const QRect& rect, int id)
{
    if (!control || !m_owner)
        return false;
    const QRect local = rect.isNull() ? QRect(QPoint(0, 0), control->size()) : rect;
    const QPoint topLeft = control->mapTo(m_owner->window(), local.topLeft());
    const QPoint ownerTopLeft = m_owner->mapFrom(m_owner->window(), topLeft);
    m_tools.push_back({control, id, QRect(ownerTopLeft, local.size()), false, text, m_defaultMaxWidth, m_defaultText,
                       m_defaultBackground});
    return true;
}

bool COXToolTipCtrl::registerOwnerTextTool(QWidget* control, const QRect& rect, int id)
{
    if (!registerTool(control, {}, rect, id))
        return false;
    m_tools.back().fromOwner = true;
    return true;
}

QString COXToolTipCtrl::toolText(const Tool& tool) const
{
    if (tool.fromOwner)
        return m_textSource ? m_textSource(tool.id) : QString();
    return tool.text;
}

// Splits at carriage returns: the short form stands before the first, the long one between the
// first and the second or the end, and text past a second is dropped. In "A\rB\rC" first is 1 and
// second 3, so the long part is 3 - 1 - 1 = 1 character, "B". The two blanks make room for the
// arrow.
QString COXToolTipCtrl::displayText() const
{
    if (m_current < 0)
        return {};
    const QString text = toolText(m_tools[static_cast<std::size_t>(m_current)]);
    const int first = text.indexOf(QChar('\r'));
    if (first < 0)
        return text;
    if (!m_expanded)
        return text.left(first) + "  ";
    const int second = text.indexOf(QChar('\r'), first + 1);
    return "  " + text.mid(first + 1, second < 0 ? -1 : second - first - 1);
}

int COXToolTipCtrl::toolAt(const QPoint& globalPos) const
{
    if (!m_owner)
        return -1;
    const QPoint local = m_owner->mapFromGlobal(globalPos);
    if (!m_owner->rect().contains(local))
        return -1;
    // Disabled children count: a disabled option keeps its tip.
    QWidget* under = m_owner->childAt(local);
    if (!under || under == m_owner)
        return -1;
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        QWidget* window = m_tools[i].window;
        if (!window || !(window == under || window->isAncestorOf(under)))
            continue;
        // The first tool whose control matches decides, even when its area misses the point; a
        // later entry for the same control is not reached.
        return m_tools[i].rect.contains(local) ? static_cast<int>(i) : -1;
    }
    return -1;
}

QPoint COXToolTipCtrl::cursorPosition() const { return QCursor::pos(); }

QRect COXToolTipCtrl::screenRect() const
{
    const QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

bool COXToolTipCtrl::cursorOverCurrent() const { return m_current >= 0 && toolAt(cursorPosition()) == m_current; }

bool COXToolTipCtrl::cursorInTip() const
{
    return !m_hidden && isVisible() && geometry().contains(cursorPosition());
}

// Marks the tip as dismissed but keeps m_current, so that more moves over the same tool do not
// bring it back. The flag says more than invisible: while the show delay runs it is false, though
// the window is not visible yet.
void COXToolTipCtrl::hideTip()
{
    hide();
    m_hidden = true;
}

void COXToolTipCtrl::startTracking(int tool)
{
    m_showTimer.stop();
    m_checkTimer.stop();
    hideTip();
    // Has to follow hideTip(), which sets the flag; left set, it would make showDelayElapsed()
    // give up.
    m_hidden = false;
    m_current = tool;
    m_showTimer.start(m_showDelay);
}

void COXToolTipCtrl::followOwnerEvent(QEvent::Type type, const QPoint& globalPos, Qt::MouseButton button)
{
    switch (type) {
    case QEvent::MouseMove: {
        const int tool = toolAt(globalPos);
        if (tool >= 0) {
            if (tool == m_current || (m_current >= 0 && cursorInTip()))
                return;
            startTracking(tool);
        } else if (m_hidden || !isVisible()) {
            // Forgetting the tool also voids a pending delay and lets a new one start on return. A
            // visible tip keeps its tool, so that check() can decide about it.
            m_current = -1;
        }
        return;
    }
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        // A left click on the tip is the tip's own.
        if (button != Qt::LeftButton || !cursorInTip())
            hideTip();
        return;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::ContextMenu:
        hideTip();
        return;
    default:
        return;
    }
}

void COXToolTipCtrl::showDelayElapsed()
{
    m_showTimer.stop();
    if (m_current < 0 || m_hidden || !cursorOverCurrent())
        return;
    showTip(cursorPosition() + m_offset, false);
    m_displayed = 0;
    m_checkTimer.start(m_checkPeriod);
}

void COXToolTipCtrl::check()
{
    if (m_current < 0 || m_hidden) {
        m_checkTimer.stop();
        return;
    }
    m_displayed += m_checkPeriod;
    const int under = toolAt(cursorPosition());
    // Another tool under the cursor ends the display even where the tip covers it. On the tip,
    // with no other tool beneath, the time limit does not apply.
    const bool stays = under < 0 || under == m_current
                           ? (cursorOverCurrent() && m_displayed < m_longestDisplay) || cursorInTip()
                           : false;
    if (!stays) {
        m_checkTimer.stop();
        hideTip();
    }
}

void COXToolTipCtrl::showTip(const QPoint& globalPos, bool expanded)
{
    if (!m_active || m_current < 0)
        return;
    m_expanded = expanded;
    m_hasLong = toolText(m_tools[static_cast<std::size_t>(m_current)]).contains(QChar('\r'));
    const QString text = displayText();
    if (text.isEmpty())
        return;
    const QRect rect = tipPosition(QRect(globalPos, tipSize(text, m_tools[static_cast<std::size_t>(m_current)].maxWidth)),
                                   globalPos);
    hide();
    setGeometry(rect);
    show();
    m_hidden = false;
    update();
}

// A positive maxWidth is taken as the width of the text area itself, even for shorter text, and
// lines wrap at it. With 0 the widest line counts, but only down to the first empty one; longer
// lines after that are wrapped.
QSize COXToolTipCtrl::tipSize(const QString& text, int maxWidth) const
{
    const QFontMetrics metrics(m_font);
    int width = maxWidth;
    if (maxWidth == 0) {
        for (const QString& line : text.split(QChar('\n'))) {
            width = std::max(width, metrics.horizontalAdvance(line + "  "));
            if (line.isEmpty())
                break;
        }
    }
    width = std::max(width, 0);
    const int height = metrics.boundingRect(QRect(0, 0, width, 100000), kTextFlags, text).height();
    return {width + m_marginLeft + m_marginRight, height + m_marginTop + m_marginBottom};
}

// Shifts left by the overflow: at x 115 and 60 wide, on a screen ending at 125, the right edge of
// 175 is 50 over, so x becomes 65. The left edge is settled after that, so a tip wider than the
// screen begins at its left side.
QRect COXToolTipCtrl::tipPosition(QRect rect, const QPoint& point) const
{
    rect.moveTopLeft(point);
    const QRect screen = screenRect();
    const int right = rect.x() + rect.width();
    if (right > screen.x() + screen.width())
        rect.moveLeft(rect.x() - (right - screen.x() - screen.width()));
    if (rect.x() < screen.x())
        rect.moveLeft(screen.x());
    if (rect.y() + rect.height() > screen.y() + screen.height() && m_current >= 0) {
        // Above the tool instead.
        const QWidget* tool = m_tools[static_cast<std::size_t>(m_current)].window;
        if (tool)
            rect.moveBottom(tool->mapToGlobal(QPoint(0, 0)).y() - 1);
    }
    return rect;
}

// Repaints at most; the window keeps its size until the next showTip() measures again. Whether the
// font equals the status bar's decides if event() replaces it when the application font changes.
void COXToolTipCtrl::setTipFont(const QFont& font, bool redraw)
{
    m_font = font;
    m_followsSystemFont = sameFont(font, statusBarFont());
    if (redraw)
        update();
}

void COXToolTipCtrl::paintEvent(QPaintEvent*)
{
    const QString text = displayText();
    if (m_current < 0 || text.isEmpty())
        return;
    const Tool& tool = m_tools[static_cast<std::size_t>(m_current)];
    QPainter painter(this);
    painter.fillRect(rect(), tool.background.isValid() ? tool.background : palette().color(QPalette::ToolTipBase));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect area = rect().adjusted(m_marginLeft, m_marginTop, -m_marginRight, -m_marginBottom);
    painter.setFont(m_font);
    painter.setPen(tool.textColour.isValid() ? tool.textColour : palette().color(QPalette::ToolTipText));
    painter.drawText(area, kTextFlags, text);
    if (!m_hasLong)
        return;
    // The arrow: after the short text, before the long one.
    const QFontMetrics metrics(m_font);
    const int d = std::max(metrics.descent(), metrics.leading());
    const int h = metrics.averageCharWidth() / 2;
    const int w = metrics.horizontalAdvance("  ");
    // Made even so that the point lies halfway between the corners: 15 becomes 14, with the point
    // at 7.
    const int e = metrics.height() & ~1;
    // The short form points right at the area's right edge, the long one left at its left edge.
    // With an area from 2, 60 wide, w 8 and h 3, the point is at 62 and the base at 57, or at 2
    // and 7.
    const int tipX = m_expanded ? area.left() : area.left() + area.width();
    const int baseX = m_expanded ? area.left() + w - h : tipX + h - w;
    QPainterPath arrow;
    arrow.moveTo(baseX, area.top() + d);
    arrow.lineTo(tipX, area.top() + e / 2);
    arrow.lineTo(baseX, area.top() + e - d);
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::black);
}

// Shows the other form at the same corner, moved only if it would leave the screen. m_displayed
// runs on, so switching gives no new time once the cursor is back on the tool.
void COXToolTipCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_current < 0 || m_hidden)
        return;
    if (m_hasLong)
        showTip(pos(), !m_expanded);
}

bool COXToolTipCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange && m_followsSystemFont) {
        m_font = statusBarFont();
        update();
    }
    return QWidget::event(event);
}
