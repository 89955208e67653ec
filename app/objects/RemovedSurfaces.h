// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Surfaces taken out of the collection, and where a stored index of a
// surface points afterwards: the surfaces after them move down.
struct RemovedSurfaces {
    // Every surface from first on.
    static constexpr std::int32_t kAllFromFirst = -1;

    std::int32_t first = 0;
    std::int32_t count = 1; // or kAllFromFirst

    // Whether k named one of them.
    bool Removes(std::int32_t k) const;
    // Surface k afterwards: -1 for one of them, one count lower past them;
    // none (below 0) and those before them stay.
    std::int32_t Follow(std::int32_t k) const;
};
