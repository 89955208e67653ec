// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/CThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CThread::Event {
public:
    void set()
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
        m_changed.notify_all();
    }
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_set = false;
    }
    // Takes the event when it is set (auto reset).
    bool tryTake()
    {
        std::lock_guard lock(m_mutex);
        const bool was = m_set;
        m_set = false;
        return was;
    }
    bool wait(int milliseconds)
    {
        std::unique_lock lock(m_mutex);
        if (milliseconds < 0)
            m_changed.wait(lock, [this] { return m_set; });
        else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_set; }))
            return false;
        m_set = false;
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

// Lives as long as either the object or its thread needs it, so that an
// object deleted from inside its own Main leaves the thread something to
// report its end to.
struct CThread::Control {
    std::mutex mutex;
    std::thread thread;
    std::thread::id threadId;
    bool alive = false;
    Event finished;
    Event signal;
    Event stop;
};

namespace {

// Waits for either of two events; 0 the first, 1 the second, 2 time-out.
int waitForEither(CThread::Event* first, CThread::Event* second, int milliseconds);

} // namespace

CThread::CThread() : m_control(std::make_shared<Control>()) {}

CThread::~CThread()
{
    bool ownThread;
    {
        std::lock_guard lock(m_control->mutex);
        ownThread = m_control->alive && m_control->threadId == std::this_thread::get_id();
    }
    // Deleted from its own Main: the thread forgets itself once Main returns.
    if (!ownThread)
        Stop(1);
}

int CThread::Start()
{
    std::lock_guard lock(m_control->mutex);
    if (!m_control->alive) {
        m_control->finished.reset();
        m_control->alive = true;
        if (m_control->thread.joinable())
            m_control->thread.detach();
        m_control->thread = std::thread(&CThread::StartAddress, this);
        m_control->threadId = m_control->thread.get_id();
    }
    return m_control->alive ? 1 : 0;
}

unsigned CThread::StartAddress(void* parameter)
{
    auto* self = static_cast<CThread*>(parameter);
    std::shared_ptr<Control> control = self->m_control;
    {
        // Start holds the lock until the thread object is stored.
        std::lock_guard lock(control->mutex);
    }
    const unsigned result = self->Main();
    // The object may be gone now; only the control block is touched.
    {
        std::lock_guard lock(control->mutex);
        if (control->thread.joinable() && control->thread.get_id() == std::this_thread::get_id())
            control->thread.detach();
        control->alive = false;
    }
    control->finished.set();
    return result;
}

void CThread::Stop(int wait)
{
    std::unique_lock lock(m_control->mutex);
    if (!m_control->alive)
        return;
    const bool ownThread = m_control->threadId == std::this_thread::get_id();
    lock.unlock();
    m_control->stop.set();
    if (wait && !ownThread) {
        while (IsAlive())
            m_control->finished.wait(50);
    }
}

unsigned CThread::Main()
{
    waitForEither(&m_control->signal, &m_control->stop, -1);
    return 0;
}

int CThread::IsAlive() const
{
    std::lock_guard lock(m_control->mutex);
    return m_control->alive ? 1 : 0;
}

void CThread::Signal()
{
    m_control->signal.set();
}

int CThread::Wait(int milliseconds)
{
    return WaitOnHandle(&m_control->signal, milliseconds);
}

int CThread::WaitOnHandle(Event* handle, int milliseconds)
{
    m_waitResult = waitForEither(handle, &m_control->stop, milliseconds);
    return m_waitResult == 1 ? 0 : 1;
}

int CThread::IsExit()
{
    return m_control->stop.tryTake() ? 1 : 0;
}

CThread::Event* CThread::FinishedEvent() const
{
    return &m_control->finished;
}

namespace {

int waitForEither(CThread::Event* first, CThread::Event* second, int milliseconds)
{
    // Events are polled in short slices; the waits here are for threads that
    // tick every few tens of milliseconds, so the slice costs nothing.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (first->tryTake())
            return 0;
        if (second->tryTake())
            return 1;
        if (milliseconds >= 0) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (waited.count() >= milliseconds)
                return 2;
        }
        if (first->wait(2))
            return 0;
    }
}

} // namespace
