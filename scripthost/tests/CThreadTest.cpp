// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/CThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The condition is polled about once a millisecond and tested before the clock, so one that
// already holds succeeds even with a limit of zero. False means that it was still unmet after the
// limit. The steady clock keeps changes of the system time out of the measurement.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 2000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(CThreadTest, baseMainEndsOnSignalOrStop)
{
    CThread thread;
    EXPECT_EQ(thread.IsAlive(), 0);
    EXPECT_NE(thread.Start(), 0);
    EXPECT_NE(thread.IsAlive(), 0);
    EXPECT_NE(thread.Start(), 0) << "a second start keeps the running thread";
    thread.Signal();
    // Signal returns without waiting for Main to end, so the end is polled for. After Stop(1)
    // below, the state can be checked directly.
    EXPECT_TRUE(waitUntil([&] { return thread.IsAlive() == 0; }));

    EXPECT_NE(thread.Start(), 0);
    thread.Stop(1);
    EXPECT_EQ(thread.IsAlive(), 0);
}

// Main goes through three waits in a row, one for each way a wait can end. Time-out and signal
// both give 1, and only the stop event gives 0.
class Waiter : public CThread {
public:
    unsigned Main() override
    {
        results[0] = Wait(10);  // time-out
        results[1] = Wait(-1);  // signalled
        results[2] = Wait(-1);  // stopped
        return 0;
    }
    // The thread writes these while the test may read them, hence the atomics. A value of -1 means
    // that the wait has not returned yet.
    std::atomic<int> results[3] = {-1, -1, -1};
};

TEST(CThreadTest, waitTellsTheStopEventApart)
{
    Waiter waiter;
    waiter.Start();
    // The pause must outlast the 10 ms time-out. A signal sent earlier would end the first wait
    // instead, and the second would then run into the stop.
    std::this_thread::sleep_for(50ms);
    waiter.Signal();
    // This leaves time for the second wait to take the signal and the third to begin before the
    // stop event is set.
    std::this_thread::sleep_for(20ms);
    waiter.Stop(1);
    EXPECT_EQ(waiter.results[0], 1);
    EXPECT_EQ(waiter.results[1], 1);
    EXPECT_EQ(waiter.results[2], 0);
}

// The thread waits for the end of another thread. It keeps only a reference, so the other object
// must outlive it; the test declares the other one first, and it is therefore destroyed last.
class HandleWaiter : public CThread {
public:
    explicit HandleWaiter(CThread& other) : m_other(other) {}
    unsigned Main() override
    {
        result = WaitOnHandle(m_other.FinishedEvent(), -1);
        which = WaitResult();
        return 0;
    }
    std::atomic<int> result{-1};
    std::atomic<int> which{-1};

private:
    CThread& m_other;
};

TEST(CThreadTest, waitOnHandleEndsWithAnotherThreadsEnd)
{
    CThread other;
    other.Start();
    HandleWaiter waiter(other);
    waiter.Start();
    // The waiter gets time to reach its wait, so that being alive afterwards means it is held up
    // by the other thread.
    std::this_thread::sleep_for(20ms);
    EXPECT_NE(waiter.IsAlive(), 0);
    other.Signal();
    EXPECT_TRUE(waitUntil([&] { return waiter.IsAlive() == 0; }));
    EXPECT_EQ(waiter.result, 1);
    EXPECT_EQ(waiter.which, 0) << "the given handle, not the stop event";
    EXPECT_EQ(waiter.IsExit(), 0);
}

// The object must come from new, as Main deletes it. The flag lives in the test because no member
// can be read once the object is gone.
class SelfDeleting : public CThread {
public:
    explicit SelfDeleting(std::atomic<bool>& done) : m_done(done) {}
    ~SelfDeleting() override { m_done = true; }
    unsigned Main() override
    {
        // Nothing after this line may touch a member; the constant result needs none.
        delete this;
        return 7;
    }

private:
    std::atomic<bool>& m_done;
};

TEST(CThreadTest, objectDeletedFromItsOwnMainDoesNotWaitForItself)
{
    std::atomic<bool> done{false};
    (new SelfDeleting(done))->Start();
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
}

TEST(CThreadTest, destructorStopsAndWaitsForTheThread)
{
    std::atomic<bool> ended{false};
    std::atomic<bool> started{false};
    struct Worker : CThread {
        // A derived class stops its thread before its own members go.
        ~Worker() override { Stop(1); }
        std::atomic<bool>* ended;
        std::atomic<bool>* started;
        unsigned Main() override
        {
            *started = true;
            while (!IsExit())
                std::this_thread::sleep_for(1ms);
            *ended = true;
            return 0;
        }
    };
    {
        // The inner block destroys the worker before the check of ended, so the destructor is what
        // stops the thread.
        Worker worker;
        worker.ended = &ended;
        worker.started = &started;
        worker.Start();
        // Without this wait the stop could arrive before Main has entered its loop.
        ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    }
    EXPECT_TRUE(ended);
}

} // namespace

namespace {

// A thread whose Main runs the case's body and records what it saw.
class Probe : public CThread {
public:
    // The thread must be over before body, the mutex and the recorded values are destroyed,
    // because Main uses them.
    ~Probe() override { Stop(1); }
    unsigned Main() override
    {
        ++runs;
        return body(*this);
    }
    void record(int value)
    {
        std::lock_guard lock(mutex);
        seen.push_back(value);
    }
    // A copy is returned, so the caller compares it without holding the lock.
    std::vector<int> recorded()
    {
        std::lock_guard lock(mutex);
        return seen;
    }

    std::function<unsigned(Probe&)> body;
    std::atomic<int> runs{0};
    // Bodies that wait for this flag stay put until the driver has set its events, which fixes the
    // order of the two threads.
    std::atomic<bool> go{false};

private:
    std::mutex mutex;
    std::vector<int> seen;
};

struct ThreadCase {
    const char* name;
    std::function<unsigned(Probe&)> main;
    // Drives the thread from outside; the probe has been started.
    std::function<void(Probe&)> drive;
    // The values passed to record, in order; runs is the number of times Main was entered.
    std::vector<int> expected;
    int runs;
};

TEST(CThreadTest, eventsAreAutoResetAndStartStopKeepTheirContract)
{
    const std::vector<ThreadCase> cases = {
        {"two signals before a wait are one event",
         [](Probe& p) {
             while (!p.go)
                 std::this_thread::sleep_for(1ms);
             // Both signals are set by now. The first wait takes them as one event and gives 1
             // with wait result 0; the second finds nothing and times out, giving 1 with wait
             // result 2. That makes 1, 0, 1, 2.
             p.record(p.Wait(0));
             p.record(p.WaitResult());
             p.record(p.Wait(10));
             p.record(p.WaitResult());
             return 0u;
         },
         [](Probe& p) {
             p.Signal();
             p.Signal();
             p.go = true;
             ASSERT_TRUE(waitUntil([&] { return p.IsAlive() == 0; }));
         },
         {1, 0, 1, 2}, 1},
        {"the stop test takes the stop event",
         [](Probe& p) {
             while (!p.go)
                 std::this_thread::sleep_for(1ms);
             // The first test finds the stop event and resets it, so the second gives 0.
             p.record(p.IsExit());
             p.record(p.IsExit());
             return 0u;
         },
         [](Probe& p) {
             // Stop must not wait here, as Main is held until go is set on the next line.
             p.Stop(0);
             p.go = true;
             ASSERT_TRUE(waitUntil([&] { return p.IsAlive() == 0; }));
         },
         {1, 0}, 1},
        {"a second start keeps the running thread",
         [](Probe& p) {
             while (!p.IsExit())
                 std::this_thread::sleep_for(1ms);
             return 0u;
         },
         [](Probe& p) {
             EXPECT_NE(p.Start(), 0);
             EXPECT_NE(p.IsAlive(), 0);
             p.Stop(1);
             EXPECT_EQ(p.IsAlive(), 0) << "Stop with waiting returns after the end";
         },
         {}, 1},
        {"stop without waiting returns while Main still runs",
         [](Probe& p) {
             while (!p.IsExit())
                 std::this_thread::sleep_for(1ms);
             // The stop has been taken, yet Main stays here until go, so the driver can rely on
             // finding the thread alive.
             while (!p.go)
                 std::this_thread::sleep_for(1ms);
             p.record(7);
             return 0u;
         },
         [](Probe& p) {
             p.Stop(0);
             std::this_thread::sleep_for(20ms);
             EXPECT_NE(p.IsAlive(), 0);
             p.go = true;
             ASSERT_TRUE(waitUntil([&] { return p.IsAlive() == 0; }));
         },
         {7}, 1},
        {"a Main that returns at once leaves no thread recorded",
         [](Probe&) { return 3u; },
         [](Probe& p) {
             // The first run must be over before the second start, which would otherwise keep the
             // running thread and leave runs at 1.
             ASSERT_TRUE(waitUntil([&] { return p.IsAlive() == 0; }));
             EXPECT_NE(p.Start(), 0) << "it can be started again";
             ASSERT_TRUE(waitUntil([&] { return p.IsAlive() == 0; }));
         },
         {}, 2},
    };
    for (const ThreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        probe.body = c.main;
        ASSERT_NE(probe.Start(), 0);
        c.drive(probe);
        // A failed ASSERT inside drive leaves only that lambda, so control still gets here.
        // Waiting for the end makes the recorded values and the run count final before they are
        // compared.
        probe.Stop(1);
        EXPECT_EQ(probe.recorded(), c.expected);
        EXPECT_EQ(probe.runs, c.runs);
    }
}

} // namespace
