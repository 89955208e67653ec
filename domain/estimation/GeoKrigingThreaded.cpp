// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoKrigingThreaded.h"

#include "domain/estimation/GeoKrigingThread.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// Spreads one kriging run over several workers and gathers their counts afterwards. The composites
// are screened and prepared once, then shared, and each worker is made as a copy of this object's
// settings. While the threads work, the calling thread wakes regularly to show progress, call the
// poll callback and pass on a stop. The steps depend on their order: preparation comes before the
// workers are made, and joining comes before their results are read.
GeoKrigingThreaded::GeoKrigingThreaded() = default;

GeoKrigingThreaded::GeoKrigingThreaded(const GeoKrigingThreaded& other)
    : GeoKrigingLegacy(other), m_workerCount(other.m_workerCount), m_pollCallback(other.m_pollCallback)
{
}

GeoKrigingThreaded& GeoKrigingThreaded::operator=(const GeoKrigingThreaded& other)
{
    if (this == &other)
        return *this;
    GeoKrigingLegacy::operator=(other);
    m_workerCount = other.m_workerCount;
    m_pollCallback = other.m_pollCallback;
    return *this;
}

GeoKrigingThreaded::~GeoKrigingThreaded() = default;

std::int32_t GeoKrigingThreaded::getWorkerCount() const
{
    if (m_workerCount > 0)
        return m_workerCount;
    // hardware_concurrency may return 0 when the number is unknown, so one worker is the least.
    return static_cast<std::int32_t>(std::max(1U, std::thread::hardware_concurrency()));
}

std::unique_ptr<GeoKrigingThread> GeoKrigingThreaded::createWorker()
{
    return std::make_unique<GeoKrigingThread>(*this);
}

bool GeoKrigingThreaded::run(GeoGridValues* values)
{
    if (refuseComposites() || refuseEnvelopes())
        return false;
    nbSamplesLoaded = static_cast<std::int32_t>(composites.size());
    resetStatistics();
    setProgressValue(0);
    // Screened here once for all the workers, which copy the result.
    bEstimateByIndicator = type == GEO_KRIGING_INDICATOR;
    bEstimateLogNormal = type == GEO_KRIGING_LOGNORMAL;
    if (!compositesScreened)
        screenComposites();
    nbCompositesCounted = static_cast<std::int32_t>(composites.size());
    // With nothing to krige the run still succeeds, unless it was stopped.
    if (composites.empty())
        return !getBreakFlag();

    const bool fromFile = m_bUseSimpleKriging && !FixedLocalMean;
    KrigingRunShare share;
    const std::int32_t firstBench = theGrid.getZMinGridIndex() - 1;
    const std::int32_t lastBench = theGrid.getZMaxGridIndex() - 1;
    share.divide(firstBench, lastBench, theGrid.getYMaxGridIndex() - theGrid.getYMinGridIndex() + 1,
                 getWorkerCount());
    if (fromFile)
        share.records.assign(1, KrigingBlockStatistics{});
    share.progress = this;
    share.breakFlag = &breakFlag;
    // The file's prompts and wait cursor belong to the calling thread.
    std::vector<KrigingLocalMean> localMeans;
    if (fromFile) {
        // Leaving here needs no clean-up, as the composites have not been touched yet.
        if (!readLocalMeans(&localMeans))
            return false;
        share.localMeans = &localMeans;
    }
    // The runs of the estimation envelope, which every worker copies.
    CreateL3D();

    // The composites ordered, classed and put into the ellipsoid's frame
    // once for every worker, which shares them rather than copying them;
    // this object's screened list comes back after the run.
    std::vector<EstimationComposite> screened = composites;
    // Must come before the list is cleared and before createWorker, as the workers copy this
    // object afterwards. The empty list then costs them nothing to copy.
    prepareComposites();
    composites.clear();
    composites.shrink_to_fit();
    setPreparedByRun(true);
    shareBenchLists(std::make_shared<BenchLists>());
    // The destructor puts the screened list back however the function is left, by an exception
    // too.
    struct Restore {
        GeoKrigingThreaded& run;
        std::vector<EstimationComposite>& screened;
        ~Restore()
        {
            run.setPreparedByRun(false);
            run.shareBenchLists(nullptr);
            run.composites = std::move(screened);
        }
    } restore{*this, screened};

    std::vector<std::unique_ptr<GeoKrigingThread>> workers;
    // No more workers than units of work to share.
    const std::int32_t count =
        fromFile ? 1 : static_cast<std::int32_t>(std::clamp<std::int64_t>(share.units, 1, getWorkerCount()));
    // A local mean file limits the run to one worker; otherwise 3 units with 8 workers allowed
    // make 3. The clamp keeps at least one, which workers.front() below relies on.
    for (std::int32_t n = 0; n < count; ++n) {
        std::unique_ptr<GeoKrigingThread> worker = createWorker();
        worker->setGridValues(values);
        worker->setRunShare(&share);
        worker->setKrigeFinish(false);
        workers.push_back(std::move(worker));
    }
    std::vector<GeoKrigingThread*> started;
    for (const std::unique_ptr<GeoKrigingThread>& worker : workers)
        if (worker->Start())
            started.push_back(worker.get());

    if (started.empty()) {
        // No thread: the calling thread does the work.
        workers.front()->Run();
    } else {
        // Evaluated with the lock held, the same one under which a worker marks its end.
        auto allEnded = [&started] {
            return std::all_of(started.begin(), started.end(),
                               [](const GeoKrigingThread* worker) { return worker->hasEnded(); });
        };
        std::unique_lock lock(share.lock);
        // Wakes when all have ended, or after 100 ms for a round of progress. The lock is let go
        // during that round, so a slow callback does not hold up workers that want to store a row.
        while (!share.ended.wait_for(lock, std::chrono::milliseconds(100), allEnded)) {
            lock.unlock();
            setProgressText(progressText(getProgressValue()));
            if (m_pollCallback)
                m_pollCallback();
            // Workers are only asked to finish. The loop goes on until they have ended, so no
            // thread outlives the share on this stack.
            if (getBreakFlag())
                for (GeoKrigingThread* worker : started)
                    worker->setKrigeFinish(true);
            lock.lock();
        }
        lock.unlock();
        for (GeoKrigingThread* worker : started)
            worker->Join();
    }
    setProgressText(progressText(getProgressValue()));

    // Row by row in bench and row order: the same totals for any number of
    // workers.
    takeStatistics(share.records);
    bool failed = false;
    for (const std::unique_ptr<GeoKrigingThread>& worker : workers) {
        // Added after the joins, so no worker is still counting.
        nbEquationErrors += worker->getNbEquationErrors();
        nbNegativeVarianceErrors += worker->getNbNegativeVarianceErrors();
        nbNegativeGradeErrors += worker->getNbNegativeGradeErrors();
        nbMergedSamples += worker->getNbMergedSamples();
        failed = failed || worker->hasFailed();
    }
    // Taken from a worker that did run; one whose thread failed to start may not have computed it.
    VARPBL = (started.empty() ? workers.front().get() : started.front())->getVARPBL();
    nbCompositesCounted = static_cast<std::int32_t>(screened.size());
    workers.clear();
    ReleaseL3D();
    // One failed worker fails the whole run, although the blocks already stored remain.
    return !getBreakFlag() && !failed;
}
