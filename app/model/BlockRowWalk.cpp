// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockRowWalk.h"

#include <algorithm>

// Turns absolute bench and row numbers into lookups in the stored runs, and trims a walk's extents
// to the block model's grid. Runs are indexed from the model's lowest bench and row: with
// minIndexZ 3, bench 5 reads runs[2]. Positions outside the runs add nothing. Ranges are appended,
// so the caller clears the list between rows.
void AppendBlockRuns(const BlockRuns& runs, std::int32_t bench, std::int32_t row, ColumnRanges& out)
{
    const BlockModel& m = theBlockModel();
    const std::int64_t b = std::int64_t{bench} - m.minIndexZ;
    const std::int64_t r = std::int64_t{row} - m.minIndexY;
    if (b < 0 || static_cast<std::size_t>(b) >= runs.size())
        return;
    const auto& rows = runs[static_cast<std::size_t>(b)];
    if (r < 0 || static_cast<std::size_t>(r) >= rows.size())
        return;
    const std::vector<std::int32_t>& pairs = rows[static_cast<std::size_t>(r)];
    // Pairs lie flat: 2, 5, 9, 9 gives (2, 5) and (9, 9). An unpaired last value is ignored.
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2)
        out.emplace_back(pairs[k], pairs[k + 1]);
}

void ClampToModel(RowExtents& extents)
{
    const BlockModel& m = theBlockModel();
    extents.firstX = std::max(extents.firstX, m.minIndexX);
    extents.lastX = std::min(extents.lastX, m.maxIndexX);
    extents.firstY = std::max(extents.firstY, m.minIndexY);
    extents.lastY = std::min(extents.lastY, m.maxIndexY);
    extents.firstZ = std::max(extents.firstZ, m.minIndexZ);
    extents.lastZ = std::min(extents.lastZ, m.maxIndexZ);
}
