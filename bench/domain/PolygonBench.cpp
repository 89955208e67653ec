// SPDX-License-Identifier: GPL-3.0-or-later
// Section outlines of a few hundred points: adding points under the
// no-crossing rule, a boolean union, a bench expansion, a spline, and the
// meshing of two neighbouring outlines.
#include "domain/geometry/GeoPolyLine.h"
#include "domain/geometry/GeoPolygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A wavy closed outline of n points around (cx, cy), radius about r.
std::vector<std::pair<double, double>> wavy(long n, double cx, double cy, double r)
{
    std::vector<std::pair<double, double>> points;
    for (long i = 0; i < n; ++i) {
        // Dividing by n puts the last point one step short of a full turn, so the first point is
        // not repeated: with n = 200 it lies at 199/200 of the circle. polygonOf closes the ring
        // itself; lineOf leaves it open.
        const double t = kTwoPi * static_cast<double>(i) / static_cast<double>(n);
        // Seven lobes keep the radius between 0.9 r and 1.1 r. As it stays positive while the
        // angle only grows, the outline never crosses itself, which the no-crossing rule needs.
        const double radius = r * (1.0 + 0.1 * std::sin(7.0 * t));
        points.emplace_back(cx + radius * std::cos(t), cy + radius * std::sin(t));
    }
    return points;
}

GeoPolygon polygonOf(const std::vector<std::pair<double, double>>& points)
{
    GeoPolygon polygon;
    for (const auto& [x, y] : points)
        polygon.addControlPoint(x, y, 0.0);
    polygon.close();
    return polygon;
}

void BM_AddPointsAndClose(benchmark::State& state)
{
    const auto points = wavy(state.range(0), 0, 0, 1000);
    for (auto _ : state) {
        // Built afresh in each iteration, so adding, closing and destroying are all timed, while
        // the coordinates are computed once beforehand.
        GeoPolygon polygon = polygonOf(points);
        benchmark::DoNotOptimize(polygon.isClosed());
    }
}
BENCHMARK(BM_AddPointsAndClose)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Union(benchmark::State& state)
{
    const GeoPolygon a = polygonOf(wavy(state.range(0), 0, 0, 1000));
    // The centres lie about 608 apart, with radii of 900 to 1100 and 810 to 990, so the outlines
    // overlap and neither holds the other.
    const GeoPolygon b = polygonOf(wavy(state.range(0), 600, 100, 900));
    for (auto _ : state) {
        std::vector<GeoPolygon*> result = a.operationOR(b);
        benchmark::DoNotOptimize(result.size());
        // The caller owns the returned polygons; freeing them here is part of the measured time.
        for (GeoPolygon* p : result)
            delete p;
    }
}
BENCHMARK(BM_Union)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Expand(benchmark::State& state)
{
    const GeoPolygon source = polygonOf(wavy(state.range(0), 0, 0, 1000));
    for (auto _ : state) {
        // Expanding a copy keeps source the same for every iteration, at the price of timing the
        // copy too.
        GeoPolygon polygon(source);
        std::vector<GeoPolygon*> result = polygon.operationEXPAND({}, {}, {}, 10.0);
        benchmark::DoNotOptimize(result.size());
        for (GeoPolygon* p : result)
            delete p;
    }
}
BENCHMARK(BM_Expand)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_Spline(benchmark::State& state)
{
    const GeoPolygon source = polygonOf(wavy(state.range(0), 0, 0, 1000));
    for (auto _ : state) {
        std::unique_ptr<GeoPolygon> splined(source.makeSplinedPolygon(5.0));
        benchmark::DoNotOptimize(splined->getControlPointsCount());
    }
}
BENCHMARK(BM_Spline)->Arg(200)->Unit(benchmark::kMillisecond);

GeoPolyLine lineOf(const std::vector<std::pair<double, double>>& points, double z)
{
    GeoPolyLine line;
    for (const auto& [x, y] : points)
        line.addPoint(x, y, z, 0);
    return line;
}

void BM_OptimalMesh(benchmark::State& state)
{
    const GeoPolyLine a = lineOf(wavy(state.range(0), 0, 0, 1000), 0);
    // Seventeen extra points (317 against 300), a shifted centre and a smaller radius keep the two
    // lines from matching point for point; they lie 10 apart in z.
    const GeoPolyLine b = lineOf(wavy(state.range(0) + 17, 30, -20, 950), 10);
    GeoPolyLine outA, outB;
    for (auto _ : state) {
        GeoPolyLine::optimalMesh(a, b, &outA, &outB);
        benchmark::DoNotOptimize(outA.size());
    }
}
BENCHMARK(BM_OptimalMesh)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_AutoTags(benchmark::State& state)
{
    GeoPolyLine a = lineOf(wavy(state.range(0), 0, 0, 1000), 0);
    // Run once, outside the timing. The loop then times the other overload on the same two lines,
    // so anything it changes in them carries over to the next iteration.
    a.autoTags(true);
    GeoPolyLine b = lineOf(wavy(state.range(0) + 17, 30, -20, 950), 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.autoTags(&b));
}
BENCHMARK(BM_AutoTags)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
