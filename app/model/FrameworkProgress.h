// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

class GeoProgressBlock;

// The window that follows a framework run or the write-back of its results:
// it shows the progress block's value, title and text on a thread of its
// own, and the user's Escape there sets the block's break flag. Open binds
// it to a block whose title and text are set; Close ends it when it is
// still shown (also from the destructor), after which the block may go.
class FrameworkProgress {
public:
    using Factory = std::function<std::unique_ptr<FrameworkProgress>()>;

    virtual ~FrameworkProgress() = default;
    virtual void Open(GeoProgressBlock& block) = 0;
    virtual void Close() = 0;

    // A new window: the one the tests install, else the program's.
    static std::unique_ptr<FrameworkProgress> Make();
    // Null puts the program's window back.
    static void SetFactory(Factory factory);
};

// The program's: a threaded progress text window of the shared dialogs;
// nothing is shown without widgets.
class ThreadedFrameworkProgress : public FrameworkProgress {
public:
    ~ThreadedFrameworkProgress() override;
    void Open(GeoProgressBlock& block) override;
    void Close() override;

private:
    class CThreadedProgressText* m_window = nullptr;
};
