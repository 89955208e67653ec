// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

// FNV-1a over 64-bit words: a recorded answer of many numbers in one, which
// any change of one bit of one of them changes.
struct Fingerprint {
    std::uint64_t hash = 1469598103934665603ULL;
    void add(std::uint64_t word)
    {
        for (int b = 0; b < 8; ++b) {
            hash ^= (word >> (8 * b)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    }
    void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
    void add(float value) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    void add(std::int32_t value) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
};
