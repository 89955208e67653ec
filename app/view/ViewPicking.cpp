// SPDX-License-Identifier: GPL-3.0-or-later
// The view's left clicks outside the navigation tools: the two-phase pick
// that resumes a waiting command, the modal pick of a dialog, and the
// digitized point of a line being drawn or a vertex edit.
#include "view/CQuarrixView.h"

#include "view/OutlineDigitizing.h"
#include "view/PickFilter.h"
#include "view/ProcessScene.h"
#include "view/Snapping.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "objects/PlaneGeometry.h"

#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"

#include "scene/Scene.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <cstdlib>

using namespace InteractionModes;

namespace {

std::array<std::function<void(CQuarrixView&)>, 10>& pickCallbacks()
{
    static std::array<std::function<void(CQuarrixView&)>, 10> callbacks;
    return callbacks;
}

std::array<std::function<void(CQuarrixView&)>, 10>& givenUpCallbacks()
{
    static std::array<std::function<void(CQuarrixView&)>, 10> callbacks;
    return callbacks;
}

// The selection at a client pixel of the picture with one kind selectable;
// the current pick type is put back (and applied) afterwards.
bool selectAt(int x, int y, std::int32_t type, std::string& name, std::int32_t& key, std::int32_t offsets[3])
{
    CProjectSettings& ps = theProjectSettings();
    const std::int32_t saved = ps.m_nPickObject;
    ps.m_nPickObject = type;
    SetPickFilter(type);
    scene::Scene& s = theScene();
    scene::Point3 local;
    s.computeCoordinates("?Picture", "outer pixels", {static_cast<double>(x), static_cast<double>(y), 0.0},
                         "local window", local);
    bool hit = false;
    if (s.computeSelection("?Picture", "v", local.x, local.y) >= 1) {
        scene::Key element = 0;
        std::int32_t found[3] = {-1, -1, -1};
        if (s.selectionElement(element, found)) {
            name = s.selectedSegmentName();
            key = PickedItemNumber(name, static_cast<std::int32_t>(element), s.selectedSegmentPath());
            for (int i = 0; i < 3; ++i)
                offsets[i] = found[i];
            hit = true;
        }
    }
    ps.m_nPickObject = saved;
    SetPickFilter(saved);
    return hit;
}

// Holds every input event of the application while a modal pick waits: the
// first left press on the view or key press anywhere decides; the pointer's
// last place over the view is where a key picks. Paints, timers and the
// rest go on.
class PickWait : public QObject {
public:
    PickWait(QWidget* view, QEventLoop& loop) : m_view(view), m_loop(loop)
    {
        const QPoint at = view->mapFromGlobal(QCursor::pos());
        pointer = view->rect().contains(at) ? at : QPoint(-1, -1);
    }

    bool decided = false;
    bool escaped = false;
    QPoint pointer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            if (watched == m_view) {
                pointer = static_cast<QMouseEvent*>(event)->position().toPoint();
                m_pointerSeen = true;
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (watched == m_view && mouse->button() == Qt::LeftButton && !decided) {
                pointer = mouse->position().toPoint();
                decide(false);
            }
            return true;
        }
        case QEvent::KeyPress: {
            if (!decided) {
                auto* key = static_cast<QKeyEvent*>(event);
                if (!m_pointerSeen) {
                    const QPoint at = m_view->mapFromGlobal(QCursor::pos());
                    if (m_view->rect().contains(at))
                        pointer = at;
                }
                decide(key->key() == Qt::Key_Escape);
            }
            return true;
        }
        case QEvent::ShortcutOverride:
            // No menu or tool-bar shortcut runs meanwhile: the key comes here.
            event->accept();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
        }
    }

private:
    void decide(bool escape)
    {
        decided = true;
        escaped = escape;
        m_loop.quit();
    }

    QWidget* m_view;
    QEventLoop& m_loop;
    bool m_pointerSeen = false;
};

} // namespace

std::int32_t CQuarrixView::BeginPick(const std::string& prompt, std::int32_t type, std::int32_t key)
{
    pickPrompt = prompt;
    pickType = type;
    pickedKey = key;
    ++m_pickSerial;
    pickCursor = 1;
    theViewInteraction().InteractionMode = kPick;
    UpdateCursor();
    // The status bar asks for the pick until the view is idle again.
    if (m_frame && !prompt.empty())
        m_frame->ShowPickStatus(QString::fromStdString(prompt));
    return 1;
}

void CQuarrixView::PickClick(int x, int y, int key)
{
    setFocus();
    if (key == KeyEscape) {
        // Nothing is resumed; the waiting command's number stays.
        theViewInteraction().InteractionMode = kIdle;
        pickCursor = 0;
        UpdateCursor();
        StatusText(QStringLiteral("Ready"));
        if (pickCallback >= 1 && pickCallback <= 9) {
            // A copy: the command may set its callbacks again.
            const std::function<void(CQuarrixView&)> givenUp =
                givenUpCallbacks()[static_cast<std::size_t>(pickCallback)];
            if (givenUp)
                givenUp(*this);
        }
        return;
    }
    if (key != KeyNone)
        return;
    std::string name;
    std::int32_t element = 0;
    std::int32_t offsets[3];
    if (!selectAt(x, y, pickType, name, element, offsets))
        return; // a miss: still waiting
    pickedName = name;
    pickedKey = element;
    // The pick is over; a command that picks again asks anew.
    StatusText(QStringLiteral("Ready"));
    // The mouse is let go before the command goes on: a question or a
    // window it opens must take the clicks the view's grab would divert.
    pickCursor = 0;
    UpdateCursor();
    const int serial = m_pickSerial;
    const bool resumed = ResumePickedCommand();
    // The pick ends here unless the resumed command began another one; a
    // number without a command leaves the view idle, never stuck in pick mode.
    if (m_pickSerial == serial && (!resumed || theViewInteraction().InteractionMode == kPick))
        theViewInteraction().InteractionMode = kIdle;
}

bool CQuarrixView::ResumePickedCommand()
{
    const std::int32_t number = pickCallback;
    if (number < 1 || number > 9)
        return false;
    const std::function<void(CQuarrixView&)> command = pickCallbacks()[static_cast<std::size_t>(number)];
    if (!command)
        return false;
    if (number == 8 || number == 9)
        blendFlag = 1;
    command(*this);
    return true;
}

void CQuarrixView::SetPickCallback(std::int32_t number, std::function<void(CQuarrixView&)> command,
                                   std::function<void(CQuarrixView&)> givenUp)
{
    if (number < 1 || number > 9)
        return;
    pickCallbacks()[static_cast<std::size_t>(number)] = std::move(command);
    givenUpCallbacks()[static_cast<std::size_t>(number)] = std::move(givenUp);
}

bool CQuarrixView::PickObject(const std::string& prompt, std::string& name, std::int32_t type, std::int32_t& key,
                              std::int32_t offsets[3], bool* escaped)
{
    pickPrompt = prompt;
    if (m_frame && !prompt.empty())
        m_frame->ShowPrompt(QString::fromStdString(prompt));
    if (!prompt.empty())
        StatusText(QString::fromStdString(prompt));
    pickCursor = 1;
    UpdateCursor();
    QPointer<CQuarrixView> self(this);
    QEventLoop loop;
    PickWait wait(this, loop);
    qApp->installEventFilter(&wait);
    loop.exec();
    qApp->removeEventFilter(&wait);
    if (escaped)
        *escaped = !self || wait.escaped;
    if (!self)
        return false;
    bool hit = false;
    if (!wait.escaped && wait.pointer.x() >= 0)
        hit = selectAt(wait.pointer.x(), wait.pointer.y(), type, name, key, offsets);
    else
        SetPickFilter(theProjectSettings().m_nPickObject);
    pickCursor = 0;
    UpdateCursor();
    if (!prompt.empty())
        StatusText(QStringLiteral("Ready"));
    return hit;
}

std::int32_t CQuarrixView::PickedNameIndex() const
{
    return pickedName.size() > 3 ? static_cast<std::int32_t>(std::strtol(pickedName.c_str() + 3, nullptr, 10)) : 0;
}

void CQuarrixView::PickedContour(std::int32_t& envelope, std::int32_t& contour) const
{
    // The segment names the envelope; its contours are numbered envelope +
    // 100 x contour, so a hundred envelopes and more decode alike.
    envelope = PickedNameIndex();
    contour = (pickedKey - envelope) / 100;
}

std::int32_t CQuarrixView::PickedConeIndex() const
{
    return pickedKey % 100 - 1;
}

void CQuarrixView::DigitizedClick(int x, int y)
{
    if (theViewSettings().sceneInitialised == 0)
        return;
    double wx = 0.0, wy = 0.0, wz = 0.0;
    PixelToWorld(x, y, wx, wy, wz);
    DigitizeState& d = theViewInteraction().digitize;
    if (!d.clicksDigitize)
        return;
    SnapPoint(x, y, wx, wy, wz, wx, wy, wz);
    std::int32_t use = 1;
    if (d.snapMiddle)
        use = ApplyMidpointSnap(wx, wy, wz);
    if (d.snapDistance)
        use = ApplyDistanceSnap(wx, wy, wz);
    if (use) {
        AddDigitizedPoint(wx, wy, wz);
        update();
    }
}
