// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/RemovedSurfaces.h"

// Range test on one run of removed surfaces, and the renumbering built on it.
bool RemovedSurfaces::Removes(std::int32_t k) const
{
    if (k < first)
        return false;
    return count == kAllFromFirst || std::int64_t{k} < std::int64_t{first} + count;
}

std::int32_t RemovedSurfaces::Follow(std::int32_t k) const
{
    if (k < 0 || k < first)
        return k;
    if (Removes(k))
        return -1;
    // kAllFromFirst never gets this far, so count is a real length: first 3 and count 2 turn 5
    // into 3.
    return k - count;
}
