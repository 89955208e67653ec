// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// The progress of a long operation, shared with a progress window on another
// thread: the operation writes the value, title and text and polls the break
// flag; the window reads them and sets the break flag. The value and the flag
// are atomics, the title and the text sit behind a small lock. Every
// framework object carries one; a caller with no object at hand keeps its own.
//
// Long operations run on the user-interface thread and do not return to its
// event loop. A user-interface library that shows such progress installs a
// pump: every progress write calls it, so that the library can keep its
// windows alive (it decides itself on which thread and how often it acts).
class GeoProgressBlock {
public:
    static constexpr std::size_t kProgressTextLength = 99;
    using PumpHook = void (*)();

    GeoProgressBlock() = default;
    GeoProgressBlock(const GeoProgressBlock& other);
    GeoProgressBlock& operator=(const GeoProgressBlock& other);
    ~GeoProgressBlock() = default;

    // Texts are cut to 99 characters.
    void setProgressTitle(const std::string& title);
    void setProgressText(const std::string& text);
    std::string getProgressTitle() const;
    std::string getProgressText() const;
    // Per mille, 0 to 1000.
    void setProgressValue(std::int32_t value);
    std::int32_t getProgressValue() const { return progressValue.load(std::memory_order_relaxed); }
    void setBreakFlag(bool value) { breakFlag.store(value, std::memory_order_relaxed); }
    bool getBreakFlag() const { return breakFlag.load(std::memory_order_relaxed); }

    // The pump every progress write calls; null for none.
    static void setPumpHook(PumpHook hook);
    static PumpHook pumpHook();

    std::atomic<std::int32_t> progressValue{0};
    std::atomic<bool> breakFlag{false};

private:
    static void pump();

    mutable std::mutex m_progressLock;
    std::string m_progressTitle;
    std::string m_progressText;
};
