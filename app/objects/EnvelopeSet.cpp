// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/EnvelopeSet.h"

#include <algorithm>
#include <stdexcept>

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
    estimationEntryCount = 0;
    estimationEntries.clear();
    classificationEntries.clear();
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

const BlockRuns& EnvelopeSet::EntryRuns(std::int32_t entry) const
{
    return entry < 0 ? outsideRuns : envelopes.at(static_cast<std::size_t>(entry)).Runs();
}

std::string EnvelopeSet::EntryName(std::int32_t entry) const
{
    return entry < 0 ? std::string() : envelopes.at(static_cast<std::size_t>(entry)).name;
}

std::int32_t EnvelopeSet::EnvelopeAt(std::int64_t bench, std::int64_t row, std::int32_t column,
                                     std::vector<std::int32_t>& order) const
{
    if (bench < 0 || row < 0)
        return -1;
    CompletedPriority(order);
    for (const std::int32_t e : order) {
        if (e < 0)
            continue;
        const BlockRuns& runs = envelopes.at(static_cast<std::size_t>(e)).Runs();
        if (static_cast<std::uint64_t>(bench) >= runs.size())
            continue;
        const auto& rows = runs[static_cast<std::size_t>(bench)];
        if (static_cast<std::uint64_t>(row) >= rows.size())
            continue;
        const std::vector<std::int32_t>& pairs = rows[static_cast<std::size_t>(row)];
        if (pairs.size() % 2 != 0)
            throw std::out_of_range("A run list of an envelope has an odd length");
        for (std::size_t k = 0; k < pairs.size(); k += 2)
            if (pairs[k] <= column && column <= pairs[k + 1])
                return e;
    }
    return -1;
}
