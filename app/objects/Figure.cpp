// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/Figure.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "shell/ArchiveCounts.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>

namespace {

std::size_t variableCount(std::int32_t n)
{
    return static_cast<std::size_t>(std::max<std::int32_t>(0, n));
}

// A count, then the values; reading keeps at least minimum entries, those
// the record does not hold at 0.
void serializeValues(platform::CArchive& ar, std::vector<double>& values, std::size_t minimum)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(values.size());
        for (const double v : values)
            ar << v;
        return;
    }
    const auto n = static_cast<std::size_t>(ReadStoredCount(ar, sizeof(double)));
    values.assign(std::max(n, minimum), 0.0);
    for (std::size_t i = 0; i < n; ++i)
        ar >> values[i];
}

} // namespace

Figure::Figure() : Figure(theCompositeModel().loadedCount)
{
}

Figure::Figure(std::int32_t loadedCount)
    : grades(variableCount(loadedCount), 0.0), calculatedValues(variableCount(theCompositeModel().calculatedCount), 0.0)
{
}

int Figure::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        pointCount = static_cast<std::int32_t>(outline.size());
        ar << name << red << green << blue << level << orientation << zoneFlag << group << reserved;
        ar << area << volume << specificGravity << visible << renderMode << pointCount;
        ar << coverage << thickness << minX << minY << minZ << maxX << maxY << maxZ;
        for (const double p : plane)
            ar << p;
        ar << wasteTonnage << overburdenTonnage << totalTonnage << oreTonnage;
        for (DPoint3D& p : outline)
            p.Serialize(ar);
    } else {
        ar >> name >> red >> green >> blue >> level >> orientation >> zoneFlag >> group >> reserved;
        ar >> area >> volume >> specificGravity >> visible >> renderMode >> pointCount;
        ar >> coverage >> thickness >> minX >> minY >> minZ >> maxX >> maxY >> maxZ;
        for (double& p : plane)
            ar >> p;
        ar >> wasteTonnage >> overburdenTonnage >> totalTonnage >> oreTonnage;
        CheckStoredCount(ar, pointCount, 3 * sizeof(double));
        outline.assign(static_cast<std::size_t>(pointCount), DPoint3D{});
        for (DPoint3D& p : outline)
            p.Serialize(ar);
    }
    const CompositeModel& composites = theCompositeModel();
    serializeValues(ar, grades, variableCount(composites.loadedCount));
    serializeValues(ar, calculatedValues, variableCount(composites.calculatedCount));
    if (ar.IsLoading())
        RemoveDuplicatePoints();
    return 1;
}

std::int32_t Figure::RemoveDuplicatePoints()
{
    const BlockModel& model = theBlockModel();
    const double tolerance =
        0.01 * std::min({model.blockSizeX, model.blockSizeY, std::fabs(model.blockSizeZ)});
    // Each point is compared with its predecessor as the outline stood, so
    // the points that go can be found first and dropped in one pass.
    std::size_t kept = std::min<std::size_t>(outline.size(), 1);
    for (std::size_t d = 1; d < outline.size(); ++d)
        if (!outline[d - 1].IsNear(outline[d], tolerance))
            outline[kept++] = outline[d];
    const auto removed = static_cast<std::int32_t>(outline.size() - kept);
    outline.resize(kept);
    pointCount = static_cast<std::int32_t>(outline.size());
    return removed;
}
