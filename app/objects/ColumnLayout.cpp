// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ColumnLayout.h"

#include "project/ArchiveCounts.h"

#include "platform/CArchive.h"

#include <utility>

// Keeps the fields of a fixed-column layout in four parallel lists, refits them when the variable
// list is edited, and stores or reads them through an archive. Index i means the same field in all
// four lists, so the constructor, Resize and FollowAfter change the lists together.
// SerializeCounted sizes the layout before SerializeEntries walks it, and each entry goes through
// SerializeEntry, which checks starts and widths on reading only.
ColumnLayout::ColumnLayout(const std::vector<std::string>& fieldNames, std::int32_t start, std::int32_t width,
                           std::int32_t decimal)
    : names(fieldNames), starts(fieldNames.size(), start), widths(fieldNames.size(), width),
      decimals(fieldNames.size(), decimal)
{
}

void ColumnLayout::Resize(std::size_t n, std::int32_t start, std::int32_t width, std::int32_t decimal)
{
    names.resize(n);
    starts.resize(n, start);
    widths.resize(n, width);
    decimals.resize(n, decimal);
}

void ColumnLayout::FollowAfter(std::size_t prefix, const ListChange& change, std::int32_t decimal)
{
    if (size() < prefix)
        Resize(prefix);
    // The new layout is built in a copy because fields may change places: writing in place could
    // overwrite an old entry before it is read.
    ColumnLayout followed = *this;
    followed.Resize(prefix);
    const std::vector<std::int32_t> origins = change.Origins();
    for (std::size_t j = 0; j < origins.size(); ++j) {
        followed.names.push_back(change.NewNames()[j]);
        const std::size_t at = prefix + static_cast<std::size_t>(origins[j]);
        // An origin counts from the first variable, so the prefix is added to find its old entry.
        // With prefix 5 and origins 2, kGone, 0, new entry 5 takes its numbers from old entry 7,
        // entry 6 starts blank, and entry 7 takes those of old entry 5. A variable whose old field
        // lies past the end of the layout is treated as new.
        const bool kept = origins[j] != ListChange::kGone && at < size();
        followed.starts.push_back(kept ? starts[at] : 0);
        followed.widths.push_back(kept ? widths[at] : 0);
        followed.decimals.push_back(kept ? decimals[at] : decimal);
    }
    *this = std::move(followed);
}

void ColumnLayout::SerializeEntry(platform::CArchive& ar, std::size_t i, Order order)
{
    if (ar.IsStoring()) {
        if (order == Order::NameFirst)
            ar << names.at(i);
        // Width comes before start in the archive, unlike the order of the members; the reading
        // branch below must keep the same order.
        ar << widths.at(i) << starts.at(i) << decimals.at(i);
        if (order == Order::NameLast)
            ar << names.at(i);
        return;
    }
    if (order == Order::NameFirst)
        ar >> names.at(i);
    ar >> widths.at(i) >> starts.at(i) >> decimals.at(i);
    if (order == Order::NameLast)
        ar >> names.at(i);
    // A column is bounded where it is read, above and below, so that no
    // reader or writer of the dataset files adds up one that a damaged
    // record holds. A start of 0 and a width of 0 are what a field never
    // placed holds (the load page gives columns from 0, widths from 0).
    const std::string field = "the layout's field \"" + names[i] + "\" ";
    const auto refuse = [](const std::string& why) {
        throw platform::CArchiveException(platform::CArchiveException::badSchema, why);
    };
    // Both limits are inclusive: a start of 2000 passes and 2001 is refused. The values are
    // already in the lists at this point, so a throw leaves the refused entry in this layout.
    if (starts[i] > kLastStart)
        refuse(field + "begins at column " + std::to_string(starts[i]) + ", past column " +
               std::to_string(kLastStart) + ", the last a field may begin at");
    if (starts[i] < 0)
        refuse(field + "begins at column " + std::to_string(starts[i]) +
               ", before column 1, the first a field may begin at (0 when it is not placed)");
    if (widths[i] > kMostWidth)
        refuse(field + "is " + std::to_string(widths[i]) + " columns wide, more than the " +
               std::to_string(kMostWidth) + " a field may take");
    if (widths[i] < 0)
        refuse(field + "is " + std::to_string(widths[i]) + " columns wide, below 0, the width of a field left out");
}

void ColumnLayout::SerializeEntries(platform::CArchive& ar, Order order)
{
    for (std::size_t i = 0; i < size(); ++i)
        SerializeEntry(ar, i, order);
}

void ColumnLayout::SerializeCounted(platform::CArchive& ar, Order order)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(size());
    } else {
        // An entry takes three numbers and at least the length of its name.
        const std::int32_t n = ReadStoredCount(ar, 3 * sizeof(std::int32_t) + 1);
        // SerializeEntries reads into existing entries through at() and loops over size(), so the
        // lists need their full length first.
        Resize(static_cast<std::size_t>(n));
    }
    SerializeEntries(ar, order);
}
