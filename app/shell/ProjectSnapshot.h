// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// Every process-wide object that reading a project changes, as it was
// before the reading began, so that a project that cannot be read leaves
// the program exactly as it was. The large parts are taken, never copied:
// the composites and the blocks when their records are about to be read,
// the scene's block items at once (the reading draws the scene anew).
class ProjectSnapshot {
public:
    ProjectSnapshot();
    ~ProjectSnapshot();
    ProjectSnapshot(const ProjectSnapshot&) = delete;
    ProjectSnapshot& operator=(const ProjectSnapshot&) = delete;

    // The composites move into the snapshot (the record replaces them).
    void TakeComposites();
    // The block model is set aside with its blocks; the live one keeps its
    // fields over an empty store.
    void TakeBlocks();

    // Puts every object back as it was; the snapshot is spent.
    void Restore();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
