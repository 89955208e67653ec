// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/EnvelopeSet.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Files up to this version carry two work lists that are read and dropped.
constexpr std::int32_t kVersionLastWorkLists = 1055;
constexpr std::int32_t kVersionLimitsFlag = 537;
constexpr std::int32_t kVersionWhittle = 1052;
constexpr std::int32_t kVersionRotations = 1082;

// The smallest envelope record: counts, name length, numbers and switches.
constexpr std::size_t kMinEnvelopeBytes = 4 + 1 + 4 + 3 + 6 * 8 + 3 * 4 + 4 * 4 + 4 + 4;

} // namespace

EnvelopeSet& theEnvelopeSet()
{
    static EnvelopeSet set;
    return set;
}

EnvelopeSet::EnvelopeSet()
    : digColumns({"Envelope Name", "X Coordinate", "Y Coordinate", "Z Coordinate"}, 0, 10, 2)
{
    digColumns.starts = {1, 2, 12, 22};
    digColumns.widths = {1, 10, 10, 10};
    digColumns.decimals = {0, 2, 2, 2};
    exportRotation.SetInverse(1);
}

void EnvelopeSet::Reset()
{
    limitsValid = 0;
    count = 0;
    envelopes.clear();
    outsideRuns.clear();
    claimRuns.clear();
    priority.clear();
    estimationEntryCount = 0;
    estimationEntries.clear();
    classificationEntries.clear();
    whittleOutside = 0;
    choicesGone = 0;
}

int EnvelopeSet::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return 1;
    }
    // Read into a copy that replaces the collection once the record is whole.
    EnvelopeSet read(*this);
    read.Load(ar);
    *this = std::move(read);
    GetRedrawRequests().UpdateEnvelopeSegments();
    return 1;
}

void EnvelopeSet::Store(platform::CArchive& ar)
{
    count = static_cast<std::int32_t>(envelopes.size());
    if (priority.size() < envelopes.size()) {
        std::vector<std::int32_t> completed;
        CompletedPriority(completed);
        priority.swap(completed);
    }
    // The limits are computed, never stored: a project always reads with
    // them out of date.
    limitsValid = 0;

    ar << count << estimationOutsideTagSelected << classificationOutsideTagSelected << estimateOutside
       << classifyOutside;
    digColumns.SerializeEntries(ar, ColumnLayout::Order::NameLast);
    for (Envelope& envelope : envelopes)
        envelope.Serialize(ar);
    for (std::size_t i = 0; i < envelopes.size(); ++i)
        ar << priority[i];
    ar << limitsValid << whittleOutside;
    importRotation.Serialize(ar);
    exportRotation.Serialize(ar);
}

void EnvelopeSet::Load(platform::CArchive& ar)
{
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    claimRuns.clear();
    ar >> count;
    std::int32_t dropped = 0;
    if (version <= kVersionLastWorkLists)
        ar >> dropped;
    ar >> estimationOutsideTagSelected >> classificationOutsideTagSelected >> estimateOutside >> classifyOutside;
    digColumns.Resize(4);
    digColumns.SerializeEntries(ar, ColumnLayout::Order::NameLast);
    CheckStoredCount(ar, count, kMinEnvelopeBytes);
    envelopes.assign(static_cast<std::size_t>(count), Envelope{});
    for (Envelope& envelope : envelopes)
        envelope.Serialize(ar);
    priority.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t& p : priority)
        ar >> p;
    if (version <= kVersionLastWorkLists) {
        const std::int32_t n = ReadStoredCount(ar, sizeof(std::int32_t));
        for (std::int32_t i = 0; i < n; ++i)
            ar >> dropped;
    }
    if (version >= kVersionLimitsFlag)
        ar >> limitsValid;
    if (version >= kVersionWhittle)
        ar >> whittleOutside;
    if (version >= kVersionRotations) {
        importRotation.Serialize(ar);
        exportRotation.Serialize(ar);
    }
    // The record has no place for it: the project file keeps it beside
    // the records (GoneEnvelopeChoices::kStreamName).
    choicesGone = 0;
}

void EnvelopeSet::CompletedPriority(std::vector<std::int32_t>& order) const
{
    const auto n = static_cast<std::size_t>(std::max<std::int32_t>(0, count));
    const auto given = static_cast<std::ptrdiff_t>(std::min(priority.size(), n));
    order.assign(priority.begin(), priority.begin() + given);
    // The envelopes added come in rising order, so only the given ones can
    // hold one already: each block's lookup stays linear in the envelopes.
    for (std::int32_t e = 0; order.size() < n && static_cast<std::size_t>(e) < n; ++e)
        if (std::find(order.begin(), order.begin() + given, e) == order.begin() + given)
            order.push_back(e);
}

const BlockRuns& EnvelopeSet::EntryRuns(std::int32_t entry) const
{
    if (entry < 0)
        return outsideRuns;
    // Once the limits are computed an envelope given by blocks visits only
    // the blocks no envelope before it in the priority order took.
    const Envelope& e = envelopes.at(static_cast<std::size_t>(entry));
    return limitsValid == 1 && !e.benchRuns.empty() ? e.benchRuns : e.Runs();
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
    // The limits' table answers as the scan below would, in a binary search.
    if (limitsValid == 1 && static_cast<std::uint64_t>(bench) < claimRuns.size()
        && static_cast<std::uint64_t>(row) < claimRuns[static_cast<std::size_t>(bench)].size()) {
        const std::vector<ClaimRun>& table = claimRuns[static_cast<std::size_t>(bench)][static_cast<std::size_t>(row)];
        const auto it = std::upper_bound(table.begin(), table.end(), column,
                                         [](std::int32_t c, const ClaimRun& run) { return c < run.first; });
        if (it == table.begin())
            return -1;
        const ClaimRun& run = *(it - 1);
        return column <= run.last ? run.envelope : -1;
    }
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
