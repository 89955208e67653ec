// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/GeoKrigingLegacy.h"

#include <cstdint>
#include <functional>
#include <memory>

class GeoKrigingThread;

// The program's kriging object: its settings are saved in the project, and
// its run kriges on worker threads. The composites are screened, ordered and
// indexed once, on the calling thread, for every worker to share; the
// workers (by default one per processor) take the work from a shared
// counter, whole benches or, with fewer benches than the workers can share,
// runs of rows of a bench, and store their blocks into the caller's store
// under one lock. The calling thread polls about every 100 ms: it writes the
// percentage as the progress text and calls the poll callback (the
// program's shows the progress and takes Escape); once the break flag is set
// it tells the workers to stop. It waits for every started worker before it
// adds up their statistics in bench and row order, so that the store and
// the summary do not depend on the number of workers.
//
// A worker whose thread cannot start takes no bench; when none starts, the
// calling thread kriges alone. Simple kriging without a fixed local mean
// walks the local-mean file on one worker; the file is read beforehand on
// the calling thread.
class GeoKrigingThreaded : public GeoKrigingLegacy {
public:
    using PollCallback = std::function<void()>;

    GeoKrigingThreaded();
    GeoKrigingThreaded(const GeoKrigingThreaded& other);
    GeoKrigingThreaded& operator=(const GeoKrigingThreaded& other);
    ~GeoKrigingThreaded() override;

    // True when the run was not broken off, no worker failed, the
    // local-mean file could be read and no composite refused the run.
    bool run(GeoGridValues* values) override;

    // Workers of a run; 0 (the default) for one per processor.
    void setWorkerCount(std::int32_t count) { m_workerCount = count; }
    std::int32_t getWorkerCount() const;
    void setPollCallback(PollCallback callback) { m_pollCallback = std::move(callback); }

protected:
    // A new worker on this object's settings.
    virtual std::unique_ptr<GeoKrigingThread> createWorker();

private:
    std::int32_t m_workerCount = 0;
    PollCallback m_pollCallback;
};
