// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CThreadedProgressText.h"

#include "CProgressText.h"

#include "domain/framework/GeoObject.h"
#include "domain/framework/GeoProgressBlock.h"
#include "scripthost/ScriptEventPump.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Shows the progress of a GeoProgressBlock in a window that a worker thread keeps up to date.
// Main() polls the block on the worker and posts changes to the user-interface thread, the only
// one that touches the window. Escape travels the other way, from the window through Shared to the
// block's break flag. Shared is held by shared_ptr because queued calls can outlive the object.
// Destroy() ends everything, and the object then deletes itself, so it must come from new and must
// not be used afterwards.
std::atomic<int> g_objects{0};
// Windows between construction and Destroy; the pump is installed meanwhile.
std::atomic<int> g_windows{0};

bool onUserInterfaceThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs on the user-interface thread: now when called there, else queued.
template <typename F>
void onUserInterface(F function)
{
    // On another thread the call returns before the function has run. Without an application
    // object the function is dropped.
    if (onUserInterfaceThread())
        function();
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

// Queues even when called on the user-interface thread, so posted steps run in the order they were
// posted.
template <typename F>
void postToUserInterface(F function)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

// Called by every progress write of the framework while a window exists.
void pumpProgressEvents()
{
    static bool pumping = false;
    // The thread test comes first, so the plain static flag is read and written on one thread
    // only. The flag stops recursion when an event handled by the pump writes progress itself.
    if (!onUserInterfaceThread() || pumping)
        return;
    pumping = true;
    scriptel::ScriptEventPump::pumpIfDue();
    pumping = false;
}

void windowMade()
{
    // fetch_add returns the count before the addition, so 0 means that this is the first window
    // and the hook has to be installed.
    if (g_windows.fetch_add(1) == 0)
        GeoProgressBlock::setPumpHook(&pumpProgressEvents);
    onUserInterface([] { scriptel::ScriptEventPump::addClient(); });
}

void windowEnded()
{
    // The old count 1 means that the last window has ended.
    if (g_windows.fetch_sub(1) == 1)
        GeoProgressBlock::setPumpHook(nullptr);
    onUserInterface([] { scriptel::ScriptEventPump::removeClient(); });
}

} // namespace

// What outlives the object: the window side (user-interface thread only),
// the link from the window's Escape to the break flag, and the end of the
// thread's loop that Destroy waits for.
struct CThreadedProgressText::Shared {
    // Turns null when the window is deleted, so calls still in the queue find no window and do
    // nothing.
    QPointer<CProgressText> window;
    // Remembers the wish, since Show() may be called before the window exists; applyShow() runs
    // again once it has been created.
    bool show = false;
    // Set by Destroy(), so that a creation still waiting in the queue makes no window afterwards.
    bool closed = false;

    // Guards loopLeft and breakTarget; the window side above needs no lock because it stays on one
    // thread.
    std::mutex mutex;
    std::condition_variable loopLeftChanged;
    bool loopLeft = false;
    GeoProgressBlock* breakTarget = nullptr;

    void applyShow()
    {
        if (!window)
            return;
        if (show) {
            window->show();
            window->raise();
            window->activateWindow();
            window->setFocus();
        } else {
            window->hide();
        }
    }

    void escape()
    {
        // The lock is held while the flag is written, so once Destroy() has cleared the target
        // under the same lock, no write to the block can still be under way.
        std::lock_guard lock(mutex);
        if (breakTarget)
            breakTarget->setBreakFlag(true);
    }
};

CThreadedProgressText::CThreadedProgressText(GeoObject& object)
    : CThreadedProgressText(static_cast<GeoProgressBlock*>(&object))
{
}

CThreadedProgressText::CThreadedProgressText(GeoProgressBlock* block)
    : m_block(block), m_shared(std::make_shared<Shared>())
{
    // Clears a break left over from an earlier operation, which would otherwise make IsBreaked()
    // true from the start.
    m_block->setBreakFlag(false);
    m_shared->breakTarget = m_block;
    ++g_objects;
    windowMade();
}

CThreadedProgressText::~CThreadedProgressText()
{
    --g_objects;
}

int CThreadedProgressText::liveCount()
{
    return g_objects.load();
}

CProgressText* CThreadedProgressText::window() const
{
    return m_shared->window.data();
}

bool CThreadedProgressText::IsBreaked() const
{
    return m_block->getBreakFlag();
}

bool CThreadedProgressText::IsShow() const
{
    return m_show.load();
}

void CThreadedProgressText::Show(bool show)
{
    // Set at once, so IsShow() reports the request even while the window change is still queued.
    m_show = show;
    std::shared_ptr<Shared> shared = m_shared;
    onUserInterface([shared, show] {
        shared->show = show;
        shared->applyShow();
    });
}

void CThreadedProgressText::Destroy()
{
    std::shared_ptr<Shared> shared = m_shared;
    {
        // From here on Escape no longer reaches the caller's block.
        std::lock_guard lock(shared->mutex);
        shared->breakTarget = nullptr;
    }
    onUserInterface([shared] {
        shared->closed = true;
        shared->show = false;
        shared->applyShow();
    });
    windowEnded();
    // Must be read before m_running is cleared: after that the thread may leave its loop and
    // delete this object at any moment, and no member may be touched.
    const bool threadRunning = IsAlive() != 0;
    m_running = false;
    if (!threadRunning) {
        // Never started: nobody else will free it.
        delete this;
        return;
    }
    // The thread frees the object; wait only until it has left its loop.
    std::unique_lock lock(shared->mutex);
    // Works on the local shared pointer because the object may already be gone. The predicate
    // covers a thread that left its loop before the wait began.
    shared->loopLeftChanged.wait(lock, [&shared] { return shared->loopLeft; });
}

unsigned CThreadedProgressText::Main()
{
    std::shared_ptr<Shared> shared = m_shared;
    postToUserInterface([shared] {
        if (shared->window || shared->closed)
            return;
        // The callback holds Shared weakly, so it does not keep it alive, and an Escape that comes
        // too late does nothing.
        shared->window = new CProgressText([weak = std::weak_ptr<Shared>(shared)] {
            if (auto s = weak.lock())
                s->escape();
        });
        scriptel::ScriptEventPump::markScriptWindow(shared->window);
        shared->applyShow();
    });

    // Differs from any text, so the first turn always shows the texts.
    m_lastText = "abcdefghij1234567890";
    // A start value that differs from ordinary progress, so the first turn posts the value even
    // when it is 0.
    std::int32_t lastValue = INT32_MIN;
    int turns = 0;
    while (m_running) {
        const std::int32_t value = m_block->getProgressValue();
        if (value != lastValue) {
            lastValue = value;
            postToUserInterface([shared, value] {
                if (shared->window)
                    shared->window->setProgress(value);
            });
        }
        std::string text = m_block->getProgressText();
        if (text != m_lastText) {
            const std::string title = m_block->getProgressTitle();
            std::string line = title;
            // Title "Grid" and text "row 5" give "Grid - row 5"; an empty text leaves just "Grid".
            if (!text.empty())
                line += " - " + text;
            m_lastText = std::move(text);
            postToUserInterface([shared, line, title] {
                if (!shared->window)
                    return;
                shared->window->setLine(line);
                shared->window->setWindowTitle(QString::fromStdString(title));
                shared->window->redraw();
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kTurnMs));
        // Repaints the window every kRepaintTurns turns even if neither value nor text has
        // changed.
        if (++turns >= kRepaintTurns) {
            turns = 0;
            postToUserInterface([shared] {
                if (shared->window)
                    shared->window->redraw();
            });
        }
    }
    {
        // Set under the mutex, so Destroy() cannot miss the change between testing the predicate
        // and going to sleep. From here on m_block is not used, as the caller may free it once
        // Destroy() returns.
        std::lock_guard lock(shared->mutex);
        shared->loopLeft = true;
    }
    shared->loopLeftChanged.notify_all();
    // Posted last, so it runs after the updates queued above. If no window was ever made, it
    // deletes a null pointer, which does nothing.
    postToUserInterface([shared] { delete shared->window.data(); });
    delete this;
    return 0;
}
