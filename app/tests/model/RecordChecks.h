// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// What an object writes: the form in which tests compare whole records.
template <typename T>
std::string storedBytes(T& object)
{
    platform::CArchive out;
    object.Serialize(out);
    return out.buffer();
}

// Reads the whole record into the object; every byte is taken.
template <typename T>
void readRecord(T& object, const std::string& bytes)
{
    platform::CArchive in(bytes);
    object.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
}

// Every record cut short, at every byte, gives the archive's error and
// leaves the live object as it was.
template <typename T>
void expectEveryCutRefused(T& live, const std::string& record)
{
    const std::string before = storedBytes(live);
    for (std::size_t n = 0; n < record.size(); ++n) {
        platform::CArchive in(record.substr(0, n));
        EXPECT_THROW(live.Serialize(in), platform::CArchiveException) << "cut after " << n << " bytes";
        ASSERT_EQ(storedBytes(live), before) << "cut after " << n << " bytes";
    }
}

// The record with the 32-bit value at offset replaced.
inline std::string patchedInt32(std::string record, std::size_t offset, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return record;
}

// A count damaged to 2^30 gives the archive's error, not an allocation, and
// leaves the live object as it was.
template <typename T>
void expectHugeCountRefused(T& live, const std::string& record, std::size_t countOffset)
{
    const std::string before = storedBytes(live);
    platform::CArchive in(patchedInt32(record, countOffset, std::int32_t{1} << 30));
    EXPECT_THROW(live.Serialize(in), platform::CArchiveException) << "count at " << countOffset;
    EXPECT_EQ(storedBytes(live), before);
}
