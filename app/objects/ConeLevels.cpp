// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ConeLevels.h"

#include "objects/ContourExpansion.h"
#include "objects/Figure.h"
#include "objects/FigureCone.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The stored degree factor, kept so that offsets match the original's.
constexpr double kDegree = 0.017453292519943;

// Compass bearing of a horizontal unit vector, clockwise from north, with
// the axes snapped.
double bearingOf(float ux, float uy)
{
    // Within 0.001 of an axis the exact bearing is returned, so that rounding in the float
    // coordinates can't push a wall facing due east into the sector on the wrong side of 90.
    if (std::fabs(uy) < 0.001f) {
        if (ux > 0.0f)
            return 90.0;
        if (ux < 0.0f)
            return 270.0;
    } else if (std::fabs(ux) < 0.001f) {
        return uy > 0.0f ? 0.0 : 180.0;
    }
    // The arguments are x then y, the reverse of the usual order, which measures the angle
    // clockwise from north. For (-0.6, 0.8) this gives about -36.87, and adding 360 makes it
    // 323.13.
    double b = std::atan2(static_cast<double>(ux), static_cast<double>(uy)) / kDegree;
    if (b < 0.0)
        b += 360.0;
    // Keeps the bearing at or above 0 and below 360, the form the half-open sector test in
    // ComputeConeBenchOffsets compares with.
    if (b >= 360.0)
        b -= 360.0;
    return b;
}

FPoint3D plus(const FPoint3D& a, const FPoint3D& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Whether every moved edge runs against its old one: a contraction went
// past the outline's size and turned it inside out.
bool turnedInsideOut(const FPoint3D* before, const FPoint3D* after, std::int32_t n)
{
    // Both outlines must still have the same points in the same order, since edge i is compared
    // with edge i. A square 10 wide drawn in by 6 turns the edge (0,0)-(10,0) into (6,6)-(4,6):
    // the dot product is 10 * -2 = -20, and the other three edges reverse likewise.
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t j = (i + 1) % n;
        const double dot = (static_cast<double>(before[j].x) - before[i].x) * (static_cast<double>(after[j].x) - after[i].x) +
            (static_cast<double>(before[j].y) - before[i].y) * (static_cast<double>(after[j].y) - after[i].y);
        // One edge that keeps its direction, or has shrunk to nothing, is enough to answer no;
        // such an outline goes on to the clean-up in BuildConeLevels.
        if (dot >= 0.0)
            return false;
    }
    return n > 0;
}

// Anticlockwise seen from above, so that the right-hand side of each edge
// is the outside: the outline's normal (Newell) summed over its components.
void orientAnticlockwise(std::vector<FPoint3D>& p)
{
    double nx = 0.0, ny = 0.0, nz = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const FPoint3D& a = p[i];
        const FPoint3D& b = p[(i + 1) % p.size()];
        nx += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        ny += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        nz += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    // On a level outline nx and ny cancel out and nz is twice the signed area, positive when
    // anticlockwise: the unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and is left as it is. An
    // empty outline sums to 0 and stays empty.
    if (nx + ny + nz < 0.0)
        std::reverse(p.begin(), p.end());
}

} // namespace

std::int32_t ComputeConeBenchOffsets(const FigureCone& cone, const FPoint3D* points, FPoint3D* offsets,
                                     std::int32_t n)
{
    const double h = theBlockModel().blockSizeZ;
    std::vector<double> step(cone.coneAngles.size(), 0.0);
    for (std::size_t a = 0; a < step.size(); ++a) {
        const double angle = cone.coneAngles[a];
        // The horizontal run of a wall that rises one bench: a bench of 10 at 45 degrees gives 10,
        // at 60 degrees about 5.77. An angle of about 0 gives no run, which avoids dividing by a
        // zero tangent.
        step[a] = std::fabs(angle) > 0.001 ? std::fabs(h) / std::tan(angle * kDegree) : 0.0;
        if (cone.contract == 1)
            step[a] = -step[a];
    }
    double dz = std::fabs(h);
    // A positive block size means that bench numbers grow upwards, a negative one downwards. The
    // outline therefore sinks when the benches run against that sense, as from bench 5 to bench 2
    // with a positive size.
    if ((h > 0.0 && cone.finishBench < cone.startBench) || (h < 0.0 && cone.finishBench > cone.startBench))
        dz = -dz;
    // The three lists describe one sector per index, so the shortest one limits how many sectors
    // can be read.
    const std::size_t rows =
        std::min({cone.startAzimuths.size(), cone.endAzimuths.size(), cone.coneAngles.size()});
    for (std::int32_t i = 0; i < n; ++i) {
        const FPoint3D& p = points[i];
        const FPoint3D& q = points[(i + 1) % n];
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        offsets[i] = {0.0f, 0.0f, static_cast<float>(dz)};
        if (!(length > 0.0f))
            continue; // no facing direction: the edge only rises or falls
        // The edge direction turned a quarter to the right, which is outwards only on an
        // anticlockwise outline. An edge running east gives (0, -1), so it faces south with
        // bearing 180.
        const float ux = dy / length, uy = -dx / length;
        const double beta = bearingOf(ux, uy);
        for (std::size_t a = 0; a < rows; ++a) {
            // The start belongs to the sector and the end doesn't, so with sectors 0-90 and 90-180
            // a bearing of 90 takes the second. The first match wins. A sector across north has to
            // be given as two rows, because 350-10 matches no bearing.
            if (cone.startAzimuths[a] <= beta && beta < cone.endAzimuths[a]) {
                offsets[i].x = static_cast<float>(ux * step[a]);
                offsets[i].y = static_cast<float>(uy * step[a]);
                break;
            }
        }
    }
    return 1;
}

Figure MakeConeLevelFigure(const char* nameFormat, std::int32_t bench, const FPoint3D* points, std::int32_t n)
{
    const std::array<double, 3> o = FigureSceneOrigin();
    Figure f;
    char name[64];
    // The stored bench counts from 0 and the name from 1, so bench 0 becomes "Level 1". The format
    // must take exactly one int.
    std::snprintf(name, sizeof name, nameFormat, static_cast<int>(bench + 1));
    f.name = name;
    f.level = bench;
    f.orientation = 0;
    f.pointCount = n;
    f.specificGravity = theProjectSettings().m_dDefaultSG;
    f.thickness = std::fabs(theBlockModel().blockSizeZ);
    // The limits start inverted so that the first point replaces them all; an outline without
    // points keeps them inverted.
    f.minX = f.minY = f.minZ = 1e38;
    f.maxX = f.maxY = f.maxZ = -1e38;
    f.outline.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        // The scene's float coordinates are relative to the scene origin; adding it in double
        // gives the coordinates that the figure stores.
        const DPoint3D w{points[i].x + o[0], points[i].y + o[1], points[i].z + o[2]};
        f.outline.push_back(w);
        f.minX = std::min(f.minX, w.x), f.maxX = std::max(f.maxX, w.x);
        f.minY = std::min(f.minY, w.y), f.maxY = std::max(f.maxY, w.y);
        f.minZ = std::min(f.minZ, w.z), f.maxZ = std::max(f.maxZ, w.z);
    }
    f.plane = {0.0, 0.0, 1.0, n > 0 ? f.outline.front().z : 0.0};
    return f;
}

std::int32_t BuildConeLevels(FigureCone& cone, std::vector<FPoint3D> base)
{
    if (base.size() > 1) {
        const FPoint3D& a = base.front();
        const FPoint3D& b = base.back();
        // The edges are closed implicitly, so a repeated first point would add an edge of no
        // length, with no direction to intersect.
        if (a.x == b.x && a.y == b.y && a.z == b.z)
            base.pop_back();
    }
    // Has to come before the first offsets are computed, because they take the right-hand side of
    // each edge as the outside.
    orientAnticlockwise(base);
    auto n = static_cast<std::int32_t>(base.size());
    std::vector<FPoint3D> offsets(base.size());
    ComputeConeBenchOffsets(cone, base.data(), offsets.data(), n);
    cone.levels.clear();
    cone.levels.push_back(MakeConeLevelFigure("Level %d", cone.startBench, base.data(), n));

    // Lets CleanOffsetOutline ask for the offsets of an outline with another number of points,
    // using this cone's own sectors.
    const OffsetRecompute recompute = [&cone](const FPoint3D* p, FPoint3D* o, std::int32_t count) {
        ComputeConeBenchOffsets(cone, p, o, count);
    };
    const std::int32_t stepSign = cone.startBench < cone.finishBench ? 1 : -1;
    // The vectors keep their first size while n follows the current outline, so just the first n
    // entries of base, next and offsets count.
    std::vector<FPoint3D> next(base.size());
    // The loop has no end bench in its condition: it leaves after storing the finish bench.
    // Benches 2 to 5 run k = 3, 4, 5 and give four levels with the base. Equal start and finish
    // benches leave the base level alone.
    for (std::int32_t k = cone.startBench + stepSign; n >= 3 && cone.startBench != cone.finishBench;
         k += stepSign) {
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t prev = (i + n - 1) % n, after = (i + 1) % n;
            const FPoint3D& oi = offsets[static_cast<std::size_t>(i)];
            const FPoint3D& op = offsets[static_cast<std::size_t>(prev)];
            FPoint3D x;
            // The new vertex is where the moved outgoing edge meets the moved incoming edge. At
            // the corner (0,0) of an anticlockwise square, with west and south walls both stepping
            // out by 10, that is (-10,-10).
            const std::int32_t code =
                IntersectLines2D(plus(base[static_cast<std::size_t>(after)], oi), plus(base[static_cast<std::size_t>(i)], oi),
                                 plus(base[static_cast<std::size_t>(i)], op), plus(base[static_cast<std::size_t>(prev)], op), x);
            // Parallel neighbours (a vertex on a straight wall) move with their edge.
            next[static_cast<std::size_t>(i)] = code == LineContact::kParallel ? plus(base[static_cast<std::size_t>(i)], oi) : x;
        }
        // Checked before the clean-up, which may drop points and so break the pairing of edges. A
        // square 10 wide that draws in by 3 a bench becomes 4 wide, then turns over and the
        // building ends there.
        if (turnedInsideOut(base.data(), next.data(), n))
            break;
        std::int32_t m = n;
        std::vector<FPoint3D> moved(next.begin(), next.begin() + n);
        CleanOffsetOutline(recompute, moved.data(), offsets.data(), m);
        if (m < 3)
            break;
        n = m;
        std::copy(moved.begin(), moved.begin() + n, base.begin());
        // The cleaned outline may have fewer points, so the old entry i may no longer belong to
        // edge i.
        ComputeConeBenchOffsets(cone, base.data(), offsets.data(), n);
        cone.levels.push_back(MakeConeLevelFigure("Level %d", k, base.data(), n));
        if (k == cone.finishBench)
            break;
    }
    return 1;
}
