// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The Windows point and rectangle records in which outlines hand out their
// points and box as whole numbers (32-bit, as the original's LONG).
struct tagPOINT
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct tagRECT
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// v truncated toward zero and held within the 32-bit range (a NaN gives 0),
// so that no coordinate is converted with undefined behaviour.
std::int32_t truncateToInt32(double v);
