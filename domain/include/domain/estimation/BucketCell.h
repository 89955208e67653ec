// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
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

// The cells of ring r around cell c within the cells lo..hi of a bucket
// grid (per axis): the cells r steps from c along some axis. They go to
// run(i, j, first, last) as runs along the third axis: the whole column
// where a side of the ring passes through it, else its cell r below c and
// its cell r above.
template <typename Run>
void forEachRingRun(const std::int32_t c[3], std::int32_t r, const std::int32_t lo[3], const std::int32_t hi[3],
                    Run&& run)
{
    const std::int32_t i0 = std::max(c[0] - r, lo[0]), i1 = std::min(c[0] + r, hi[0]);
    const std::int32_t j0 = std::max(c[1] - r, lo[1]), j1 = std::min(c[1] + r, hi[1]);
    const std::int32_t k0 = std::max(c[2] - r, lo[2]), k1 = std::min(c[2] + r, hi[2]);
    for (std::int32_t i = i0; i <= i1; ++i)
        for (std::int32_t j = j0; j <= j1; ++j) {
            if (i == c[0] - r || i == c[0] + r || j == c[1] - r || j == c[1] + r) {
                run(i, j, k0, k1);
            } else {
                if (c[2] - r >= lo[2])
                    run(i, j, c[2] - r, c[2] - r);
                if (r > 0 && c[2] + r <= hi[2])
                    run(i, j, c[2] + r, c[2] + r);
            }
        }
}
