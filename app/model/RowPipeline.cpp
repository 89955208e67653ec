// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RowPipeline.h"

#include "model/RunProgress.h"

#include "project/UserBreak.h"

#include <algorithm>
#include <atomic>

namespace {

// The thread count for pipelines that do not name their own; 0 or less leaves it to the hardware.
std::atomic<int> g_threads{0};

// Rows read but not yet taken by a thread: enough to keep the workers busy
// while the reader is away committing, few enough to stop soon.
constexpr std::int64_t kQueued = 2;

} // namespace

// Takes effect for pipelines built afterwards. An existing one keeps the workers it started with.
void RowPipeline::SetThreads(int threads)
{
    g_threads = threads;
}

int RowPipeline::DefaultThreads()
{
    const int chosen = g_threads;
    if (chosen > 0)
        return chosen;
    // hardware_concurrency may return 0 when the number is unknown, hence the lower limit of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

RowPipeline::RowPipeline(int threads)
{
    const int n = threads > 0 ? threads : DefaultThreads();
    // With one thread the caller computes each row itself, in turn; with
    // more, the caller reads and commits while the others compute.
    if (n > 1) {
        const int workers = n - 1;
        // Four threads give 3 workers and 8 slots. The slots limit how many rows can be between
        // reading and commit, and so the memory that the callers need per slot.
        m_slots = 2 * workers + 2;
        m_workers.reserve(static_cast<std::size_t>(workers));
        for (int t = 0; t < workers; ++t)
            m_workers.emplace_back([this, t] { WorkerLoop(t); });
    }
    m_state.assign(static_cast<std::size_t>(m_slots), State::Empty);
}

// The flag is set under the mutex so that a worker about to sleep cannot miss it. The join then
// waits for any row still being computed.
RowPipeline::~RowPipeline()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutdown = true;
    }
    m_work.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

// Holds the lock except while computing. Rows are taken in reading order but may finish in any
// order.
void RowPipeline::WorkerLoop(int thread)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_shutdown || (m_compute && m_started < m_read); });
        if (m_shutdown)
            return;
        // Row numbers run on and the slots are reused in a ring: with 8 slots, row 9 goes to slot
        // 1. The count moves under the lock, so no two workers get the same row.
        const auto slot = static_cast<std::size_t>(m_started++ % m_slots);
        m_state[slot] = State::Computing;
        ++m_computing;
        const Compute& compute = *m_compute;
        lock.unlock();
        std::exception_ptr error;
        try {
            compute(static_cast<int>(slot), thread);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // An exception leaving a thread would end the program, so it is kept for Run to rethrow,
        // the first one only. The slot still becomes Done, but Run looks at m_error before it
        // commits, so the failed row is not committed.
        if (error && !m_error)
            m_error = error;
        m_state[slot] = State::Done;
        --m_computing;
        m_done.notify_one();
    }
}

// Called with the lock held. It returns only when no worker is computing, because they use a
// function that belongs to Run's caller.
void RowPipeline::Abandon(std::unique_lock<std::mutex>& lock)
{
    m_started = m_read; // rows not yet taken are dropped
    m_done.wait(lock, [this] { return m_computing == 0; });
    m_compute = nullptr;
    std::fill(m_state.begin(), m_state.end(), State::Empty);
    m_read = m_started = 0;
}

// Reads and commits on the calling thread, with the lock released, and commits strictly in reading
// order. The counts keep committed <= m_started <= m_read. An exception from any of the three
// functions reaches the caller after the workers have come to rest.
void RowPipeline::Run(const Read& read, const Compute& compute, const Commit& commit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_read = m_started = m_computing = 0;
    m_error = nullptr;
    m_compute = &compute;
    std::int64_t committed = 0;
    bool reading = true;
    try {
        for (;;) {
            if (m_error)
                std::rethrow_exception(m_error);
            // Keep the workers fed first (reading a row is quick), then
            // commit what is done, in reading order.
            if (reading && m_read - committed < m_slots && m_read - m_started < kQueued) {
                const auto slot = static_cast<int>(m_read % m_slots);
                lock.unlock();
                const bool row = read(slot);
                lock.lock();
                if (!row) {
                    // The slot was not filled, so m_read stays as it is. read is not called again,
                    // and the loop goes on until the rows already read are committed.
                    reading = false;
                    continue;
                }
                m_state[static_cast<std::size_t>(slot)] = State::Queued;
                ++m_read;
                m_work.notify_one();
                continue;
            }
            const auto next = static_cast<std::size_t>(committed % m_slots);
            // Looks only at the oldest uncommitted row. If row 5 is done before row 4, it waits in
            // its slot.
            if (committed < m_read && m_state[next] == State::Done) {
                lock.unlock();
                commit(static_cast<int>(next));
                lock.lock();
                m_state[next] = State::Empty;
                ++committed;
                continue;
            }
            if (!reading && committed == m_read)
                break;
            if (m_workers.empty()) {
                // Alone: compute the row just read.
                const auto slot = static_cast<std::size_t>(m_started++ % m_slots);
                lock.unlock();
                compute(static_cast<int>(slot), 0);
                lock.lock();
                m_state[slot] = State::Done;
                continue;
            }
            // Needs no condition of its own: whatever wakes it, the loop tests everything again.
            // The lock has been held since those tests, so a finished row cannot slip by
            // unnoticed.
            m_done.wait(lock);
        }
    } catch (...) {
        // read, compute and commit run unlocked, so an exception from them arrives here without
        // the lock that Abandon needs.
        if (!lock.owns_lock())
            lock.lock();
        Abandon(lock);
        throw;
    }
    m_compute = nullptr;
    m_read = m_started = 0;
}

// Hands the rows to the pipeline bench by bench. Returns false only if the user stopped the walk;
// an empty range counts as complete.
bool WalkBlockRows(RowPipeline& pipeline, RunProgress& progress, const RowExtents& extents, bool stepPerBench,
                   const std::function<std::string(std::int32_t, std::int32_t)>& text,
                   const std::function<void(int, std::int32_t, std::int32_t)>& read, const RowPipeline::Compute& compute,
                   const RowPipeline::Commit& commit)
{
    if (extents.firstZ > extents.lastZ || g_bUserBreak)
        return g_bUserBreak == 0;
    if (extents.firstY > extents.lastY) {
        // Without rows the benches still advance the progress, so a bar sized in benches reaches
        // its end.
        if (stepPerBench)
            for (std::int64_t b = extents.firstZ; b <= extents.lastZ; ++b)
                progress.StepIt();
        return true;
    }
    std::int32_t bench = extents.firstZ;
    std::int32_t row = extents.firstY;
    bool done = false;
    bool stopped = false;
    // Run calls this on its own thread, so the progress is not touched by the workers. After a
    // stop it yields no more rows, but those already read are still computed and committed.
    const auto next = [&](int slot) {
        if (done)
            return false;
        progress.PollRow();
        if (g_bUserBreak) {
            stopped = true;
            return false;
        }
        progress.SetText(text(bench, row));
        read(slot, bench, row);
        // Compares before counting on. With rows 0 to 2, reading row 2 sets row back to 0 and
        // moves to the next bench; after the last bench, done ends the walk at the next call. The
        // progress therefore steps when a bench is read, not when it is committed.
        if (row++ == extents.lastY) {
            row = extents.firstY;
            if (stepPerBench)
                progress.StepIt();
            done = bench++ == extents.lastZ;
        }
        return true;
    };
    pipeline.Run(next, compute, commit);
    // A break that comes after the last row was read is not seen here, and the walk counts as
    // complete.
    return !stopped;
}
