// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SeamSet.h"

#include <algorithm>

SeamSet& theSeamSet()
{
    static SeamSet set;
    return set;
}

SeamSet::SeamSet()
{
    Reset();
}

void SeamSet::Reset()
{
    seams.clear();
    Seam outside;
    outside.name = kOutsideAllSeams;
    seams.push_back(outside);
    count = 1;
    priorities.clear();
    estimationSeamCount = 0;
    estimationSeams.clear();
    classificationSeams.clear();
}

void SeamSet::CompletedPriority(std::vector<std::int32_t>& order) const
{
    const auto n = static_cast<std::size_t>(std::max<std::int32_t>(0, count - 1));
    order.assign(priorities.begin(),
                 priorities.begin() + static_cast<std::ptrdiff_t>(std::min(priorities.size(), n)));
    for (std::int32_t s = 1; order.size() < n && static_cast<std::size_t>(s) <= n; ++s)
        if (std::find(order.begin(), order.end(), s) == order.end())
            order.push_back(s);
}
