// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

class ListChange;

// What followed a change of the selected class rules.
struct SelectedClassFollowers {
    // Blocks whose rule went (no longer selected, or removed and replaced
    // by a new rule of its name) and that are unclassified now.
    std::int64_t blocksUnclassified = 0;
    // Why the stored blocks' classes could not all follow (the store's
    // error); empty when they did.
    std::string blocksFailed;
};

// The selected class rules changed (old place to new place, an item gone,
// a rule removed and a new one of its name added being a new rule): every
// holder of a selected rule by its place follows it: the stored blocks'
// classes and the resource report's class columns.
SelectedClassFollowers FollowSelectedClasses(const ListChange& change);
