// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Refuses a 32-bit element count of a stored record that is negative or
// larger than the rest of the data can hold when every element takes at
// least minBytesPerElement bytes, so that a damaged record gives the
// archive's error instead of a huge allocation.
inline void CheckStoredCount(const platform::CArchive& ar, std::int32_t count, std::size_t minBytesPerElement)
{
    const std::size_t per = minBytesPerElement == 0 ? 1 : minBytesPerElement;
    if (count < 0 || static_cast<std::size_t>(count) > ar.remaining() / per)
        throw platform::CArchiveException(platform::CArchiveException::badIndex,
                                          "Stored count " + std::to_string(count) +
                                              " does not fit the data that follows it");
}

// Reads such a count and checks it.
inline std::int32_t ReadStoredCount(platform::CArchive& ar, std::size_t minBytesPerElement)
{
    std::int32_t count = 0;
    ar >> count;
    CheckStoredCount(ar, count, minBytesPerElement);
    return count;
}
