// SPDX-License-Identifier: GPL-3.0-or-later
// Block runs of a closed triangulated solid of 200,000 triangles on a grid of
// 500 x 500 x 200 blocks: one crossing list per row of blocks.
#include "envelopes/TestMeshEnvelope.h"
#include "domain/envelopes/GeoL3d.h"

#include <benchmark/benchmark.h>

namespace {

// An ellipsoid filling most of the grid, as a closed mesh of
// 2 x slices x (stacks - 1) triangles.
TestMeshEnvelope makeOreBody(int slices, int stacks)
{
    const double radii[3] = {240, 235, 95};
    return makeStarShapedMesh(250, 250, 100, slices, stacks, [&](double, double, int axis) { return radii[axis]; });
}

void BM_RunsOfTriangulatedSolid(benchmark::State& state)
{
    TestMeshEnvelope body = makeOreBody(400, 251);  // 200,000 triangles
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 500, 500, 200);
    std::int64_t blocks = 0;
    for (auto _ : state) {
        GeoL3d runs(grid);
        body.computeL3d(&runs);
        blocks = 0;
        for (std::int32_t k = 1; k <= 200; ++k)
            for (std::int32_t j = 1; j <= 500; ++j)
                blocks += static_cast<std::int64_t>(runs.getAllX(j, k).size());
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["rows"] = 500.0 * 200.0;
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_RunsOfTriangulatedSolid)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same runs answered from the envelope's cache for an equal grid.
void BM_CachedRuns(benchmark::State& state)
{
    TestMeshEnvelope body = makeOreBody(400, 251);
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 500, 500, 200);
    GeoL3d first(grid);
    body.getL3d(&first);
    for (auto _ : state) {
        GeoL3d runs(grid);
        benchmark::DoNotOptimize(body.getL3d(&runs));
    }
}
BENCHMARK(BM_CachedRuns)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
