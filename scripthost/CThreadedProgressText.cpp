// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/CThreadedProgressText.h"

#include "scripthost/CMessageDialog.h"
#include "scripthost/ScriptEventPump.h"
#include "scripthost/ScriptRunState.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>
#include <thread>

namespace scriptel {

namespace {
// Runs a progress window for a script from a worker thread. Main() polls the shared ProgressTexts
// under its mutex and posts every change to the user-interface thread, which creates, updates and
// deletes the widget. Both sides share a WindowSlot, which show() and requestEnd() change
// directly. After requestEnd() the thread closes the window and deletes the object, so the caller
// must drop its pointer.
std::atomic<int> g_liveCount{0};

template <typename F>
void postToUserInterface(F function)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}
} // namespace

// The window's side, touched only on the user-interface thread. Shared with
// the queued calls, so that they stay valid after the object is gone.
struct CThreadedProgressText::WindowSlot {
    QPointer<CMessageDialog> window;
    // Kept apart from the window because show() can run before Main()'s first posted call has
    // created one; apply() then gives the new window the state last asked for.
    int showState = 0;

    void apply()
    {
        if (!window)
            return;
        if (showState) {
            window->show();
            window->raise();
            window->activateWindow();
        } else {
            window->hide();
        }
        ScriptEventPump::setWindowShown(window, showState != 0);
    }
};

CThreadedProgressText::CThreadedProgressText(ProgressTexts* texts)
    : m_texts(texts), m_slot(std::make_shared<WindowSlot>())
{
    ++g_liveCount;
    // The pump must run even with no window shown, since creating the window is itself a queued
    // call.
    ScriptEventPump::addClient();
}

CThreadedProgressText::~CThreadedProgressText()
{
    --g_liveCount;
}

int CThreadedProgressText::liveCount()
{
    return g_liveCount.load();
}

CMessageDialog* CThreadedProgressText::window() const
{
    return m_slot->window.data();
}

void CThreadedProgressText::show(int state)
{
    m_showState = state ? 1 : 0;
    m_slot->showState = m_showState;
    m_slot->apply();
}

void CThreadedProgressText::requestEnd()
{
    if (m_endRequested)
        return;
    m_endRequested = true;
    // Hidden at once: the caller may run the next script before the event
    // loop gets to the thread's request to close the window.
    m_showState = 0;
    m_slot->showState = 0;
    m_slot->apply();
    ScriptEventPump::removeClient();
    // From here on the thread owns the object and deletes it.
    m_running = false;
}

unsigned CThreadedProgressText::Main()
{
    // The posted calls capture this copy and not the object, which is deleted while they may still
    // be queued.
    std::shared_ptr<WindowSlot> slot = m_slot;
    postToUserInterface([slot] {
        if (slot->window)
            return;
        slot->window = new CMessageDialog(nullptr);
        ScriptEventPump::markScriptWindow(slot->window);
        slot->apply();
    });

    m_lastText.clear();
    for (int pass = 1; m_running; ++pass) {
        std::string text;
        std::string title;
        bool changed = false;
        {
            std::lock_guard lock(m_texts->mutex);
            // Only the text is compared; the title travels along with a changed text.
            if (m_texts->text != m_lastText) {
                text = m_texts->text;
                title = m_texts->title;
                changed = true;
            }
        }
        if (changed) {
            m_lastText = text;
            postToUserInterface([slot, text, title] {
                if (!slot->window)
                    return;
                slot->window->setText(text);
                slot->window->setWindowTitle(QString::fromStdString(title));
                slot->window->repaint();
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
        // A plain repaint after every 21 sleeps of kPassMs, whether or not the text changed.
        if (pass % 21 == 0)
            postToUserInterface([slot] {
                if (slot->window)
                    slot->window->update();
            });
    }
    // Queued last, so it runs after the text updates posted before it.
    postToUserInterface([slot] {
        if (!slot->window)
            return;
        ScriptEventPump::setWindowShown(slot->window, false);
        delete slot->window.data();
    });
    delete this;
    return 0;
}

} // namespace scriptel
