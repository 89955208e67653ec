// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// The column layout of a fixed-column dataset file: field names, 1-based
// start positions, widths and decimals in four parallel lists (a field of
// width below 1 is absent).
struct ColumnLayout {
    std::vector<std::string> names;
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> decimals;

    // The last column a field begins at and the widest a field is, as the
    // program's dialogs lay them out (the export format page's ranges, the
    // widest: a field may begin past the lines a dataset file holds, and its
    // export is then refused). A stored layout holds none past them.
    static constexpr std::int32_t kLastStart = 2000;
    static constexpr std::int32_t kMostWidth = 1000;

    ColumnLayout() = default;
    // Fields with these names, every number the same.
    ColumnLayout(const std::vector<std::string>& fieldNames, std::int32_t start, std::int32_t width,
                 std::int32_t decimal);

    std::size_t size() const { return names.size(); }
    // Keeps the first entries; new ones get the given numbers.
    void Resize(std::size_t n, std::int32_t start = 0, std::int32_t width = 0, std::int32_t decimal = 0);

    bool operator==(const ColumnLayout&) const = default;

    // A list of variables whose fields follow the first prefix entries
    // changed in one edit: each field follows its variable under its new
    // name; a new variable's field gets width and start 0 and these decimals.
    void FollowAfter(std::size_t prefix, const ListChange& change, std::int32_t decimal = 2);

    // The stored orders of one entry: width, position, decimals, name; or
    // the name first. Reading refuses (platform::CArchiveException) an entry
    // that begins past kLastStart or below 0, or is wider than kMostWidth or
    // narrower than 0, which no layout the program made holds.
    enum class Order { NameLast, NameFirst };
    void SerializeEntry(platform::CArchive& ar, std::size_t i, Order order);
    // Every entry, without a count.
    void SerializeEntries(platform::CArchive& ar, Order order);
    // A count, then the entries; reading sizes the layout to the count.
    void SerializeCounted(platform::CArchive& ar, Order order);
};
