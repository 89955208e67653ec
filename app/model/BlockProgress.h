// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CProgressBar;

// The progress window of a walk over blocks or composites: a bar from 0 to
// 51 in steps of 1 and a text refreshed every n / 50 + 1 items. The walk
// cannot be cancelled; the window paints whenever its text changes.
class BlockProgress {
public:
    BlockProgress(const std::string& title, std::int64_t itemCount);
    ~BlockProgress();
    BlockProgress(const BlockProgress&) = delete;
    BlockProgress& operator=(const BlockProgress&) = delete;

    // The walk's item count, once it is known.
    void SetItemCount(std::int64_t itemCount);
    // Whether item i (as the walk counts it) refreshes the text.
    bool Due(std::int64_t i) const { return i % m_interval == 0; }
    void StepIt();
    void SetText(const std::string& text);

    // Sees every text set (title, text); for tests and logs.
    using Observer = std::function<void(const std::string& title, const std::string& text)>;
    static void SetObserver(Observer observer);

private:
    CProgressBar* m_window = nullptr;
    std::string m_title;
    std::int64_t m_interval = 1;
};
