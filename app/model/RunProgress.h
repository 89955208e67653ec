// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

class CProgressBar;

// The progress of a run that the user can stop: a caption, a bar with a
// range and steps, a text line, and once per row of blocks a chance for the
// user's Escape to arrive (it sets g_bUserBreak, which the run then reads).
// Every call comes from the user-interface thread.
class RunProgress {
public:
    virtual ~RunProgress() = default;

    virtual void Open(const std::string& caption) = 0;
    // Range 0 to range, step 1, position 0.
    virtual void SetRange(int range) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void StepIt() = 0;
    // Before each row.
    virtual void PollRow() = 0;
    virtual void Close() = 0;

    // The runs' progress: the one set for tests, else the program's window.
    static RunProgress& Current();
    static void SetOverride(RunProgress* progress);
};

// The program's: the shell's progress bar, application-modal, with the
// pending events processed before each row, so that Escape reaches the
// window and nothing the user does is lost. Nothing is shown without widgets.
// The text is shown at once, then at most every kTextInterval: repainting it
// for each of thousands of rows a second held up the thread that reads and
// commits the rows, and nobody reads that fast; the newest text is the one
// shown.
class WindowRunProgress : public RunProgress {
public:
    ~WindowRunProgress() override;
    void Open(const std::string& caption) override;
    void SetRange(int range) override;
    void SetText(const std::string& text) override;
    void StepIt() override;
    void PollRow() override;
    void Close() override;

    static constexpr std::chrono::milliseconds kTextInterval{50};

private:
    void ShowText();

    CProgressBar* m_window = nullptr;
    std::string m_text;
    bool m_textPending = false;
    std::chrono::steady_clock::time_point m_textShown{};
};

// Opens the current progress for a run and closes it however the run ends.
class RunProgressScope {
public:
    explicit RunProgressScope(const std::string& caption) : m_progress(RunProgress::Current())
    {
        m_progress.Open(caption);
    }
    ~RunProgressScope() { m_progress.Close(); }
    RunProgressScope(const RunProgressScope&) = delete;
    RunProgressScope& operator=(const RunProgressScope&) = delete;

    RunProgress* operator->() const { return &m_progress; }
    RunProgress& get() const { return m_progress; }

private:
    RunProgress& m_progress;
};
