// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Whether a block's value of a variable (loaded, then calculated; -1 none)
// is the variable's missing value. Only loaded variables have one; blocks
// hold values as floats.
bool IsMissingValue(double value, std::int32_t variable);

// Whether a factor of a block's weight (its thickness, its recovery) weighs:
// a number not below 0 that is not its variable's missing value. A block
// whose factor does not weigh adds no tonnage to any figure.
bool WeighsAsFactor(double value, std::int32_t variable);
