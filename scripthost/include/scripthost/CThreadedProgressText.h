// SPDX-License-Identifier: GPL-3.0-or-later
// The script progress window's thread: every 20 ms it reads the shared
// progress texts and, when the text changed, has the window on the
// user-interface thread show it with the title as window text. The window
// itself lives on the user-interface thread. After the end request the
// thread closes the window and deletes its own object.
#pragma once

#include "scripthost/CThread.h"

#include <atomic>
#include <memory>
#include <string>

class CMessageDialog;

namespace scriptel {

struct ProgressTexts;

// The script's own small progress window. It lives in the library's
// namespace: the program also links the shared dialogs library, whose
// CThreadedProgressText is the one for framework operations.
class CThreadedProgressText : public CThread {
public:
    static constexpr int kPassMs = 20;

    explicit CThreadedProgressText(ProgressTexts* texts);
    ~CThreadedProgressText() override;

    unsigned Main() override;

    // User-interface thread: shows (1) or hides (0) the window; a request
    // before the window exists is applied when it is created.
    void show(int state);
    // User-interface thread: asks the thread to close the window and end.
    void requestEnd();

    // The window, once created (user-interface thread only).
    CMessageDialog* window() const;
    // Objects of this class that still exist (their thread has not ended).
    static int liveCount();

    struct WindowSlot;

private:
    std::string m_lastText;
    ProgressTexts* m_texts;
    std::shared_ptr<WindowSlot> m_slot;
    std::atomic<bool> m_running{true};
    int m_showState = 0;
    bool m_endRequested = false;
};

} // namespace scriptel
