// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ArchiveCounts.h"

#include "platform/CArchive.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// The arrays of the model's records: a 32-bit count followed by the elements;
// a nested array is its count followed by each inner array in the same form.
template <typename T>
void StoreArray(platform::CArchive& ar, const std::vector<T>& list)
{
    ar << static_cast<std::int32_t>(list.size());
    for (const T& element : list) {
        if constexpr (std::is_arithmetic_v<T>)
            ar << element;
        else
            StoreArray(ar, element);
    }
}

// Reading replaces the list; a count that the rest of the data cannot hold
// raises the archive's error.
template <typename T>
void LoadArray(platform::CArchive& ar, std::vector<T>& list)
{
    // An element takes at least its own size, an inner array its count.
    constexpr std::size_t minBytes = std::is_arithmetic_v<T> ? sizeof(T) : sizeof(std::int32_t);
    list.assign(static_cast<std::size_t>(ReadStoredCount(ar, minBytes)), T{});
    for (T& element : list) {
        if constexpr (std::is_arithmetic_v<T>)
            ar >> element;
        else
            LoadArray(ar, element);
    }
}

template <typename T>
void SerializeArray(platform::CArchive& ar, std::vector<T>& list)
{
    if (ar.IsStoring())
        StoreArray(ar, list);
    else
        LoadArray(ar, list);
}
