// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

// The cell of a value along an axis of `cells` cells of one size from an
// origin, for the bucket grids of the searches: the first or the last for a
// value beyond them, the first for one that is not a number.
inline std::int32_t bucketCell(double value, double origin, double size, std::int32_t cells)
{
    const double cell = std::floor((value - origin) / size);
    if (!(cell > 0))
        return 0;
    if (cell >= cells - 1)
        return cells - 1;
    return static_cast<std::int32_t>(cell);
}
