// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SurfaceStd.h"

#include "project/ArchiveCounts.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

// Stores and loads one surface record through a single method whose two branches list the same
// fields in the same order, so a change to one branch needs the same change in the other. Storing
// takes the counts from the containers. Loading checks each count against the bytes left before it
// allocates anything, and a bad count leaves by exception with the surface partly overwritten.
constexpr std::size_t kPointBytes = 3 * sizeof(float);

} // namespace

int SurfaceStd::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        // The count is refreshed from the vector, so a stale pointCount never reaches the file.
        pointCount = static_cast<std::int32_t>(points.size());
        ar << pointCount << name << red << green << blue;
        ar << minX << minY << minZ << maxX << maxY << maxZ;
        ar << visible << transparency << renderMode;
        for (CPoint3D& p : points)
            p.Serialize(ar);
        ar << gridded;
        if (gridded != 0) {
            const std::size_t rows = grid.empty() ? 0 : grid.front().size();
            ar << static_cast<std::int32_t>(grid.size()) << static_cast<std::int32_t>(rows);
            // One row count for every column: each column is written with
            // exactly that many values, so that the record always reads back.
            for (const std::vector<float>& column : grid)
                for (std::size_t r = 0; r < rows; ++r)
                    ar << (r < column.size() ? column[r] : kNoElevation);
        }
        return 1;
    }

    ar >> pointCount >> name >> red >> green >> blue;
    ar >> minX >> minY >> minZ >> maxX >> maxY >> maxZ;
    ar >> visible >> transparency >> renderMode;
    CheckStoredCount(ar, pointCount, kPointBytes);
    points.assign(static_cast<std::size_t>(pointCount), CPoint3D{});
    for (CPoint3D& p : points)
        p.Serialize(ar);
    ar >> gridded;
    if (gridded != 0) {
        const auto columns = static_cast<std::size_t>(ReadStoredCount(ar, 0));
        // Every value of every column takes 4 bytes of what is left.
        const auto rows = static_cast<std::size_t>(ReadStoredCount(ar, std::max<std::size_t>(columns, 1) * sizeof(float)));
        grid.assign(columns, std::vector<float>(rows));
        for (std::vector<float>& column : grid)
            for (float& v : column)
                ar >> v;
    }
    return 1;
}
