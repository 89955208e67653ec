// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/Figure.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/SampleSearch.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>

namespace {

// Stores a figure's record, tidies its outline, measures the outline's area and converts points
// between world and plane coordinates. Reading uses the composite model's variable counts and the
// block model's block sizes from shared objects, so both must be in place before figures are
// loaded. pointCount is set again from the outline whenever a record is written or near-duplicates
// are dropped. The plane conversions use the plane passed in, not the stored one.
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
    // A record of 2 values read with a minimum of 5 gives 5 entries, the last three 0; a record of
    // 7 keeps all 7.
    values.assign(std::max(n, minimum), 0.0);
    for (std::size_t i = 0; i < n; ++i)
        ar >> values[i];
}

} // namespace

std::array<double, 3> FigureSceneOrigin()
{
    // Before the project has extents there is no local origin to take off.
    const auto& o = theProjectSettings().m_ptOrigin;
    std::array<double, 3> origin{};
    for (std::size_t i = 0; i < 3; ++i)
        origin[i] = o[i] == CProjectSettings::kEmptyMax ? 0.0 : o[i];
    return origin;
}

Figure::Figure() : Figure(theCompositeModel().loadedCount)
{
}

// The caller chooses only the number of grades; calculated values still take their size from the
// composite model. A negative count gives an empty list.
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
        // The count comes from the record, so it is checked against three doubles a point before
        // it sizes the outline.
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
    // With blocks of 10 by 10 by 5 the tolerance is 0.05: points at x = 0, 0.04, 0.08 and 1 leave
    // 0 and 1, as 0.08 is measured from 0.04. kept never exceeds d, so outline[d - 1] is still
    // unchanged when it is compared. The last point is not compared with the first.
    for (std::size_t d = 1; d < outline.size(); ++d)
        if (!outline[d - 1].IsNear(outline[d], tolerance))
            outline[kept++] = outline[d];
    const auto removed = static_cast<std::int32_t>(outline.size() - kept);
    outline.resize(kept);
    pointCount = static_cast<std::int32_t>(outline.size());
    return removed;
}

std::int32_t Figure::SnapToBenchCentre()
{
    if (orientation != 0 || outline.empty())
        return 1;
    const BlockModel& model = theBlockModel();
    std::int32_t ix = 0, iy = 0, iz = 0;
    // With a block height of 10 and a bench centre at 105, a first point at 105.8 leaves the
    // outline alone; one at 106.5 is more than 1 away and moves every point to 105.
    WorldToBlockIndex(outline[0].x, outline[0].y, outline[0].z, ix, iy, iz);
    double cx = 0.0, cy = 0.0, cz = 0.0;
    model.GetBlockCoordinates(ix, iy, iz, cx, cy, cz);
    // Only the first point decides: an outline near its bench keeps its
    // elevations however far later points lie.
    if (std::fabs(0.1 * model.blockSizeZ) < std::fabs(cz - outline[0].z))
        for (DPoint3D& p : outline)
            p.z = cz;
    return 1;
}

double Figure::OutlineArea() const
{
    // Single precision in scene coordinates, as the outline is drawn.
    const std::array<double, 3> o = FigureSceneOrigin();
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const DPoint3D& a = outline[i];
        const DPoint3D& b = outline[(i + 1) % n];
        // The origin comes off in double before narrowing, since large world coordinates lose
        // small differences in single precision.
        const float ax = static_cast<float>(a.x - o[0]), ay = static_cast<float>(a.y - o[1]),
                    az = static_cast<float>(a.z - o[2]);
        const float bx = static_cast<float>(b.x - o[0]), by = static_cast<float>(b.y - o[1]),
                    bz = static_cast<float>(b.z - o[2]);
        // Cross products of neighbouring points: the square (0, 0), (10, 0), (10, 10), (0, 10) at
        // height 0 sums to sz = 200, an area of 100. Reversed winding only flips the sign, and an
        // empty outline gives 0.
        sx += ay * bz - az * by;
        sy += az * bx - ax * bz;
        sz += ax * by - ay * bx;
    }
    // The sum projected on the outline's unit normal, which is the sum's own
    // direction for a plane outline: half its length.
    return 0.5 * std::sqrt(double{sx} * sx + double{sy} * sy + double{sz} * sz);
}

void Figure::CalculateArea()
{
    area = OutlineArea();
}

// On the north-south plane (1, 0, 0, 500) the point (503, 20, 30) becomes (20, 30, 3); w is the
// signed distance from the plane.
std::int32_t Figure::ToPlaneCoordinates(const double p[4], const FPoint3D& point, FPoint3D& out) const
{
    if (orientation == 0) {
        out = point;
        return 1;
    }
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    const double X = point.x - d * a, Y = point.y - d * b, Z = point.z - d * c;
    out.x = static_cast<float>(a * Y - b * X);
    out.y = static_cast<float>(Z - c * (a * X + b * Y));
    out.z = static_cast<float>(a * X + b * Y + c * Z);
    return 1;
}

// On the plane (1, 0, 0, 500) the coordinates (20, 30, 3) give (503, 20, 30) again. out must be a
// different object from q, because q.x is read again after out.x is written.
std::int32_t Figure::FromPlaneCoordinates(const double p[4], const FPoint3D& q, FPoint3D& out) const
{
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    if (a * a + b * b + c * c - 1.0 > 0.0001)
        return 0;
    // The plan case is told from the normal here, but from orientation in ToPlaneCoordinates, so
    // the two must agree for a round trip.
    if (a == 0.0 && b == 0.0) {
        out = q;
        return 1;
    }
    out.x = static_cast<float>(a * q.z - b * q.x + a * d);
    out.y = static_cast<float>(b * q.z + a * q.x + b * d);
    out.z = static_cast<float>(q.y + c * d);
    return 1;
}
