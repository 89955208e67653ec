// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/GeoKrigingLegacy.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class GeoKrigingThreaded;

// One worker of a threaded kriging run: a full solver on a copy of the run's
// settings (variograms, grid, ellipsoid, search, block runs and local-mean
// description) that shares the composites the run prepared (their order,
// bench windows and bucket grid) rather than copying them, takes its
// benches from the run's share and stores its blocks into the run's store
// under the share's lock, a row at a time.
class GeoKrigingThread : public GeoKrigingLegacy {
public:
    GeoKrigingThread();
    explicit GeoKrigingThread(const GeoKrigingThreaded& settings);
    GeoKrigingThread(const GeoKrigingThread&) = delete;
    GeoKrigingThread& operator=(const GeoKrigingThread&) = delete;
    // Waits for the thread when one runs.
    ~GeoKrigingThread() override;

    void setGridValues(GeoGridValues* store) { m_store = store; }
    void setRunShare(KrigingRunShare* share);

    // Starts the run on a thread of its own; nonzero when the thread runs.
    virtual int Start();
    // The same run on the calling thread, its progress written so that the
    // user interface can repaint.
    void Run();
    // Waits until the thread has ended (at once when none was started).
    void Join();
    // Whether the run has ended (the finished signal).
    bool hasEnded() const { return m_ended.load(); }
    // Whether the run ended on an exception rather than by its end or a stop.
    bool hasFailed() const { return m_failed.load(); }

protected:
    // Keeps the block's values until the row ends.
    void addBlock(std::int32_t i, std::int32_t j, std::int32_t k, bool defaultGrade) override;
    // Stores the row's blocks under the run's lock, once per row rather than
    // once per block.
    void rowEnded() override;

private:
    unsigned Main();
    std::vector<StoredBlock> m_pending;

    GeoGridValues* m_store = nullptr;
    KrigingRunShare* m_share = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_failed{false};
};
