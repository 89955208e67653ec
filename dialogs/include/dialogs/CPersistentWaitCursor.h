// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A wait cursor counted in one process-wide count, so that windows of the
// library keep the wait cursor while any such cursor lives, across nested
// and overlapping operations and the progress windows. The cursor is the
// application's override cursor; the count is kept under a lock, as cursors
// of several threads are counted together.
class CPersistentWaitCursor {
public:
    CPersistentWaitCursor();
    ~CPersistentWaitCursor();
    CPersistentWaitCursor(const CPersistentWaitCursor&) = delete;
    CPersistentWaitCursor& operator=(const CPersistentWaitCursor&) = delete;

    // True while any persistent wait cursor lives.
    static bool isActive();

private:
    // Only the user-interface thread can change the application's cursor.
    bool m_cursorShown;
};
