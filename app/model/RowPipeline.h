// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Walks rows of blocks on every core with the result one thread gives. The
// calling thread reads the rows one after the other (block store, checks:
// everything that is not safe to share) and commits them in the order it
// read them; the work in between, which depends only on what the run took
// when it started, runs on worker threads that take the rows from a shared
// counter. A row is held by one thread at a time, in a slot that the caller
// keeps its row's data in.
//
// When the reader answers that no row is left (the end, or the user stopped
// the run) the rows already read are finished and committed, and no more:
// only a few rows are read ahead, so every worker stops within about a row.
class RowPipeline {
public:
    // threads: the threads that work, the calling one included; every core
    // when 0 or below (see SetThreads).
    explicit RowPipeline(int threads = 0);
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // The slots the caller keeps row data in, and the threads that compute
    // (thread numbers 0 .. Threads() - 1 for scratch of their own): the
    // caller alone, or the workers while the caller reads and commits.
    int Slots() const { return m_slots; }
    int Threads() const { return m_workers.empty() ? 1 : static_cast<int>(m_workers.size()); }

    // read(slot): fill the slot with the next row; false when none is left.
    // compute(slot, thread): any thread. commit(slot): the calling thread,
    // in reading order. An exception from any of them ends the walk once no
    // thread holds a row any more, and passes to the caller.
    using Read = std::function<bool(int slot)>;
    using Compute = std::function<void(int slot, int thread)>;
    using Commit = std::function<void(int slot)>;
    void Run(const Read& read, const Compute& compute, const Commit& commit);

    // The threads of the runs: every core when 0 (the default).
    static void SetThreads(int threads);
    static int DefaultThreads();

private:
    enum class State : std::uint8_t { Empty, Queued, Computing, Done };

    void WorkerLoop(int thread);
    // Lets the computing rows finish and drops the others (after an error).
    void Abandon(std::unique_lock<std::mutex>& lock);

    int m_slots = 1;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    bool m_shutdown = false;
    std::vector<State> m_state;
    std::int64_t m_read = 0;   // rows read
    std::int64_t m_started = 0; // rows handed to a thread
    std::int64_t m_computing = 0;
    const Compute* m_compute = nullptr;
    std::exception_ptr m_error;
};

class RunProgress;

// The benches and rows that a run of the blocks walks, 0-based and
// inclusive; a run with first above last on an axis has none on it.
struct RowExtents {
    std::int32_t firstX = 0, lastX = -1;
    std::int32_t firstY = 0, lastY = -1;
    std::int32_t firstZ = 0, lastZ = -1;
};

// Walks benches firstZ..lastZ and in each the rows firstY..lastY through the
// pipeline. Before each row the progress may take the user's Escape
// (g_bUserBreak), which ends the walk there; then the row's text is shown
// and read(slot, bench, row) reads it. With stepPerBench the bar advances
// after each bench (also over benches without rows). Returns false when the
// user stopped the walk.
bool WalkBlockRows(RowPipeline& pipeline, RunProgress& progress, const RowExtents& extents, bool stepPerBench,
                   const std::function<std::string(std::int32_t bench, std::int32_t row)>& text,
                   const std::function<void(int slot, std::int32_t bench, std::int32_t row)>& read,
                   const RowPipeline::Compute& compute, const RowPipeline::Commit& commit);
