// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/EnvelopeSet.h"

#include <algorithm>

EnvelopeSet& theEnvelopeSet()
{
    static EnvelopeSet set;
    return set;
}

void EnvelopeSet::Reset()
{
    limitsValid = 0;
    count = 0;
    envelopes.clear();
    outsideRuns.clear();
    priority.clear();
}

std::int32_t EnvelopeSet::ComputeBenchEstimationLimits()
{
    if (limitsValid == 1)
        return 1;
    ++limitComputations;
    limitsValid = 1;
    return 1;
}

void EnvelopeSet::CompletedPriority(std::vector<std::int32_t>& order) const
{
    const auto n = static_cast<std::size_t>(std::max<std::int32_t>(0, count));
    order.assign(priority.begin(), priority.begin() + static_cast<std::ptrdiff_t>(std::min(priority.size(), n)));
    for (std::int32_t e = 0; order.size() < n && static_cast<std::size_t>(e) < n; ++e)
        if (std::find(order.begin(), order.end(), e) == order.end())
            order.push_back(e);
}
