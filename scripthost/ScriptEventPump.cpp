// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptEventPump.h"

#include "scripthost/SystemTimer.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace scriptel {

namespace {

// Keeps windows responding while a script occupies the user-interface thread. pumpIfDue() handles
// waiting events now and then, provided a script window is shown or a client is registered;
// runLoop() stays in a given loop until it quits. Both work through processWithFilter(), which
// holds back keys and mouse input for windows not marked by markScriptWindow().
const char* const kScriptWindowProperty = "scriptelScriptWindow";

// Swallows user input meant for windows other than the script's own and
// modal dialogs opened meanwhile.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        // Input reaches the native window object first; it passes here and is judged when it is
        // handed on to the widget.
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (window->property(kScriptWindowProperty).toBool())
            return false;
        // Dialogs and menus opened during the run must stay usable, or a modal wait could not be
        // answered.
        if (QApplication::activeModalWidget() == window || QApplication::activePopupWidget() == window)
            return false;
        return true;
    }
};

struct PumpState {
    uint32_t lastPass = 0;
    int clients = 0;
    std::vector<QPointer<QWidget>> shown;
};

PumpState& pumpState()
{
    static PumpState state;
    return state;
}

bool onGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

void processWithFilter(QEventLoop* loop)
{
    InputFilter filter;
    qApp->installEventFilter(&filter);
    // Without a loop, events get at most about half the interval, which leaves the script time to
    // run.
    if (loop)
        loop->exec();
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents, ScriptEventPump::kIntervalMs / 2);
    qApp->removeEventFilter(&filter);
    // Taken after the events, so the interval counts from the end of a pass.
    pumpState().lastPass = systemMilliseconds();
}

} // namespace

void ScriptEventPump::pumpIfDue()
{
    // Called before every script statement: the common case, no script
    // window at all, must cost next to nothing.
    PumpState& state = pumpState();
    if (state.shown.empty() && state.clients <= 0)
        return;
    // Windows deleted meanwhile leave null pointers, which would otherwise keep the pump running.
    std::erase_if(state.shown, [](const QPointer<QWidget>& window) { return window.isNull(); });
    if ((state.shown.empty() && state.clients <= 0) || !onGuiThread())
        return;
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    if (systemMilliseconds() - state.lastPass < static_cast<uint32_t>(kIntervalMs))
        return;
    processWithFilter(nullptr);
}

bool ScriptEventPump::runLoop(QEventLoop& loop)
{
    if (!onGuiThread())
        return false;
    processWithFilter(&loop);
    return true;
}

void ScriptEventPump::markScriptWindow(QWidget* window)
{
    window->setProperty(kScriptWindowProperty, true);
}

void ScriptEventPump::setWindowShown(QWidget* window, bool shown)
{
    PumpState& state = pumpState();
    // Taking the window out first keeps it from being listed twice when shown repeatedly.
    std::erase_if(state.shown, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    if (shown)
        state.shown.emplace_back(window);
}

void ScriptEventPump::addClient()
{
    ++pumpState().clients;
}

void ScriptEventPump::removeClient()
{
    --pumpState().clients;
}

} // namespace scriptel
