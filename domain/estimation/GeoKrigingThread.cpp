// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoKrigingThread.h"

#include "domain/estimation/GeoKrigingThreaded.h"

#include <system_error>

// Runs one worker's part of a kriging run, on its own thread or on the caller's. Both ways go
// through Main, which kriges, stores what is left and then reports the end. Finished blocks wait
// in a list private to the worker until a row ends, so the shared lock is taken once per batch and
// not per block.
GeoKrigingThread::GeoKrigingThread() = default;

GeoKrigingThread::GeoKrigingThread(const GeoKrigingThreaded& settings) : GeoKrigingLegacy(settings)
{
}

GeoKrigingThread::~GeoKrigingThread()
{
    Join();
}

void GeoKrigingThread::setRunShare(KrigingRunShare* share)
{
    m_share = share;
    GeoKrigingLegacy::setRunShare(share);
}

int GeoKrigingThread::Start()
{
    if (m_thread.joinable())
        return 1;
    m_ended = false;
    try {
        m_thread = std::thread([this] { Main(); });
    } catch (const std::system_error&) {
        // Returning 0 lets the run go on with the other workers or on the calling thread.
        return 0;
    }
    return 1;
}

unsigned GeoKrigingThread::Main()
{
    try {
        run(m_store);
        // Blocks kriged before a stop are stored too.
        rowEnded();
    } catch (...) {
        // An exception may not leave the thread; the run learns of it.
        m_failed = true;
    }
    setKrigeFinish(true);
    if (m_share) {
        {
            // Set under the lock the run waits with, so the wake-up cannot fall between its test
            // and its wait.
            std::lock_guard lock(m_share->lock);
            m_ended = true;
        }
        m_share->ended.notify_all();
    } else {
        m_ended = true;
    }
    return 0;
}

void GeoKrigingThread::Run()
{
    setProgressOnCallingThread(true);
    Main();
    setProgressOnCallingThread(false);
}

void GeoKrigingThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void GeoKrigingThread::addBlock(std::int32_t i, std::int32_t j, std::int32_t k, bool defaultGrade)
{
    countBlock(defaultGrade);
    if (m_store)
        m_pending.push_back(blockValues(i, j, k, defaultGrade));
}

void GeoKrigingThread::rowEnded()
{
    if (m_pending.empty())
        return;
    {
        std::unique_lock<std::mutex> lock;
        if (m_share)
            lock = std::unique_lock(m_share->lock);
        for (const StoredBlock& block : m_pending)
            storeBlock(*m_store, block);
    }
    m_pending.clear();
}
