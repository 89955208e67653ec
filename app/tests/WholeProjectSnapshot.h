// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ProjectParts.h"
#include "shell/ProjectSnapshot.h"

#include <cstddef>

// The whole project as a test found it, put back by Restore: the snapshot a
// project read takes, with the parts that a read sets aside only when their
// record comes (the composites, the blocks) set aside at once, since a test
// changes them without reading a file.
class WholeProjectSnapshot {
public:
    WholeProjectSnapshot()
    {
        for (std::size_t i = 0; i < ProjectParts().size(); ++i)
            m_snapshot.Take(i);
    }
    WholeProjectSnapshot(const WholeProjectSnapshot&) = delete;
    WholeProjectSnapshot& operator=(const WholeProjectSnapshot&) = delete;

    void Restore() { m_snapshot.Restore(); }

private:
    ProjectSnapshot m_snapshot;
};
