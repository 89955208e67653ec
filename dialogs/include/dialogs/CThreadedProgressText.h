// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window of long framework operations. The operation runs on
// the user-interface thread and writes a progress value (per mille), a title
// and a text into a progress block, and polls the block's break flag. This
// object's thread reads the block every 20 ms and hands each change to the
// window, which lives on the user-interface thread: the line shows
// "title - text" (the title alone for an empty text), and a new title alone
// waits for the next new text. Escape in the window sets the break flag.
//
// While such a window exists, every progress write of the framework lets
// the user-interface thread process its events (at most every 20 ms, with
// user input held back but for the window), so the window stays painted.
//
// Calling order: fill the title and text; create the object with new;
// Start(); Show(true); run the operation; Destroy(). Destroy returns once the
// thread no longer reads the block, so the block's owner may free it at
// once; the object frees itself, the caller never deletes it.
#pragma once

#include "scripthost/CThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CProgressText;
class GeoObject;
class GeoProgressBlock;

class CThreadedProgressText : public CThread {
public:
    static constexpr int kTurnMs = 20;
    // The window is repainted at least once in this many turns.
    static constexpr int kRepaintTurns = 21;

    // Binds the object's progress block and clears its break flag.
    explicit CThreadedProgressText(GeoObject& object);
    // Binds a caller's own block and clears its break flag.
    explicit CThreadedProgressText(GeoProgressBlock* block);
    ~CThreadedProgressText() override;

    unsigned Main() override;

    // Shows or hides the window with the focus; a request made before the
    // window exists applies when it is made.
    void Show(bool show);
    // Ends the window; see the calling order above.
    void Destroy();
    bool IsBreaked() const;
    bool IsShow() const;

    // The window, once made (user-interface thread only).
    CProgressText* window() const;
    // Objects that are not yet freed.
    static int liveCount();

    struct Shared;

private:
    std::string m_lastText;
    GeoProgressBlock* m_block;
    std::shared_ptr<Shared> m_shared;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_show{false};
};
