// SPDX-License-Identifier: GPL-3.0-or-later
// A worker-thread base: a virtual Main run on a thread of its own, and three
// auto-reset events (finished, signal, stop) to talk to it.
#pragma once

#include <memory>

class CThread {
public:
    // An auto-reset event: a wait that sees it set resets it.
    class Event;

    CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // The virtual operations keep their slot order: Start, Stop, Main, then
    // the destructor.
    // Starts a thread running Main when none runs; nonzero when a thread exists.
    virtual int Start();
    // Sets the stop event; when wait is nonzero, waits for the thread to finish.
    virtual void Stop(int wait);
    // The thread's work. The base waits for the signal or stop event and returns 0.
    virtual unsigned Main();
    // Stops the thread and waits for it, unless called from the thread itself.
    virtual ~CThread();

    int IsAlive() const;
    void Signal();
    // Wait for the signal event (or the given event) or the stop event: nonzero
    // for the first event or a time-out, 0 when the stop event ended the wait.
    // A negative time waits without limit.
    int Wait(int milliseconds);
    int WaitOnHandle(Event* handle, int milliseconds);
    // Nonzero when the stop event is set; does not wait. Like every test of
    // an auto-reset event it takes the event: the next test gives 0.
    int IsExit();
    // The result of the last wait: 0 the first event, 1 the stop event, 2 time-out.
    int WaitResult() const { return m_waitResult; }

    Event* FinishedEvent() const;

protected:
    static unsigned StartAddress(void* parameter);

private:
    struct Control;
    std::shared_ptr<Control> m_control;
    int m_waitResult = 0;
};
