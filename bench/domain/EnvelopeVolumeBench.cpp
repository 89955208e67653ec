// SPDX-License-Identifier: GPL-3.0-or-later
// Volume and block fractions of a closed ore body of 119,400 triangles at
// mine coordinates, on grids of 200, 100, 50 and 25 m blocks: seconds, and
// the volume error against the volume the divergence theorem gives for the
// same mesh.
#include "envelopes/TestMeshEnvelope.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A lumpy lens about 1.6 km long, 0.9 km wide and 0.5 km thick.
TestMeshEnvelope& oreBody()
{
    static TestMeshEnvelope body = makeStarShapedMesh(
        512345.6, 7012345.6, 310.3, 300, 200, [](double theta, double phi, int axis) {
            const double radii[3] = {800, 450, 250};
            const double lumps = 1 + 0.12 * std::sin(3 * theta) * std::sin(2 * phi) + 0.06 * std::cos(5 * theta + 1) +
                                 0.05 * std::sin(4 * phi + 0.5);
            return radii[axis] * lumps;
        });
    return body;
}

// Blocks of the given size over the body's box and one block beyond it.
GeoBlocksGrid gridAround(TestMeshEnvelope& body, double size)
{
    double box[6];
    body.getBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    std::int32_t last[3];
    double first[3];
    for (int axis = 0; axis < 3; ++axis) {
        first[axis] = std::floor(box[2 * axis] / size) * size - size / 2;  // centre of block 1
        last[axis] = static_cast<std::int32_t>(std::ceil((box[2 * axis + 1] - first[axis]) / size)) + 1;
    }
    GeoBlocksGrid grid;
    grid.setGridA(size, size, size, first[0], first[1], first[2], 1, 1, 1, last[0], last[1], last[2]);
    return grid;
}

void BM_VolumeOfOreBody(benchmark::State& state)
{
    TestMeshEnvelope& body = oreBody();
    const double size = static_cast<double>(state.range(0));
    const GeoBlocksGrid grid = gridAround(body, size);
    double volume = 0;
    for (auto _ : state) {
        volume = body.computeVolume(grid);
        benchmark::DoNotOptimize(volume);
    }
    const double exact = body.exactVolume();
    state.counters["triangles"] = static_cast<double>(body.triangleCount());
    state.counters["blocks"] = static_cast<double>(grid.getNumberOfBlocks());
    state.counters["volume_Mm3"] = volume / 1e6;
    state.counters["exact_Mm3"] = exact / 1e6;
    state.counters["error_pct"] = (volume - exact) / exact * 100;
}
BENCHMARK(BM_VolumeOfOreBody)->Arg(200)->Arg(100)->Arg(50)->Arg(25)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
