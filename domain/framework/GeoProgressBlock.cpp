// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoProgressBlock.h"

namespace {
// Publishes the progress of a running job: a number and a break flag as atomics, and a title and a
// text behind one lock. Each setter stores its value first and then calls pump(), which runs one
// hook shared by all blocks on the caller's own thread.
std::atomic<GeoProgressBlock::PumpHook> g_pumpHook{nullptr};
}

GeoProgressBlock::GeoProgressBlock(const GeoProgressBlock& other)
{
    *this = other;
}

GeoProgressBlock& GeoProgressBlock::operator=(const GeoProgressBlock& other)
{
    if (this == &other)
        return *this;
    progressValue.store(other.progressValue.load());
    breakFlag.store(other.breakFlag.load());
    // Copied through locals so that the two locks are held in turn, never together: threads
    // assigning a = b and b = a at once cannot deadlock.
    std::string title;
    std::string text;
    {
        std::lock_guard lock(other.m_progressLock);
        title = other.m_progressTitle;
        text = other.m_progressText;
    }
    std::lock_guard lock(m_progressLock);
    m_progressTitle = std::move(title);
    m_progressText = std::move(text);
    return *this;
}

void GeoProgressBlock::setProgressTitle(const std::string& title)
{
    {
        std::lock_guard lock(m_progressLock);
        m_progressTitle = title.substr(0, kProgressTextLength);
    }
    // Called after the lock is released, so the hook may read this block's title and text.
    pump();
}

void GeoProgressBlock::setProgressText(const std::string& text)
{
    {
        std::lock_guard lock(m_progressLock);
        m_progressText = text.substr(0, kProgressTextLength);
    }
    pump();
}

std::string GeoProgressBlock::getProgressTitle() const
{
    std::lock_guard lock(m_progressLock);
    return m_progressTitle;
}

std::string GeoProgressBlock::getProgressText() const
{
    std::lock_guard lock(m_progressLock);
    return m_progressText;
}

void GeoProgressBlock::setProgressValue(std::int32_t value)
{
    progressValue.store(value, std::memory_order_relaxed);
    pump();
}

void GeoProgressBlock::setPumpHook(PumpHook hook)
{
    g_pumpHook.store(hook);
}

GeoProgressBlock::PumpHook GeoProgressBlock::pumpHook()
{
    return g_pumpHook.load();
}

void GeoProgressBlock::pump()
{
    // Loaded once: a hook reset to null between test and call does no harm.
    if (PumpHook hook = g_pumpHook.load(std::memory_order_acquire))
        hook();
}
