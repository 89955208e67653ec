// SPDX-License-Identifier: GPL-3.0-or-later
// Surfaces and block envelopes on the paths the program takes:
// - triangulating 200,000 scattered points, walking the outline and closing
//   the surface down to a level (target: under 5 s), then crossings at
//   random and in row order;
// - loading a 1,000,000-row ".blk" through the column step, rasterising it
//   and building its block-limit solid (target: under 10 s).
#include "BenchFolder.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/solids/GeoSurfaceEnvelope.h"
#include "flatfile/DialogImportCol.h"
#include "flatfile/FlatFileDialogs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// A hilly topography over 2,000 x 2,000 metres.
double height(double x, double y)
{
    return 500.0 + 40.0 * std::sin(x / 170.0) * std::cos(y / 230.0) + 0.01 * x;
}

void addScatteredPoints(GeoSurfaceEnvelope& surface, long count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 2000.0);
    for (long i = 0; i < count; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        surface.addPoint(x, y, height(x, y));
    }
}

void BM_TriangulateOutlineAndCloseSurface(benchmark::State& state)
{
    long faces = 0;
    for (auto _ : state) {
        GeoSurfaceEnvelope surface;
        addScatteredPoints(surface, 200000);
        surface.triangulate();
        std::unique_ptr<GeoFacesEnvelope> closed(surface.createFaces(300.0, nullptr));
        faces = closed->sizeFaces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["points"] = 200000;
    state.counters["closed faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_TriangulateOutlineAndCloseSurface)->Unit(benchmark::kMillisecond)->Iterations(2);

// Crossings of 100,000 lines, in row order or at random, through the
// surface's face index.
void BM_SurfaceCrossings(benchmark::State& state)
{
    const bool random = state.range(0) != 0;
    GeoSurfaceEnvelope surface;
    addScatteredPoints(surface, 200000);
    surface.triangulate();
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> coordinate(0.0, 2000.0);
    std::vector<std::pair<double, double>> lines;
    for (int r = 0; r < 100000; ++r)
        lines.emplace_back(random ? coordinate(generator) : 1.0 + (r % 1000) * 2.0,
                           random ? 460.0 + coordinate(generator) / 20.0 : 460.0 + (r / 1000) * 1.0);
    long values = 0;
    for (auto _ : state) {
        values = 0;
        for (const auto& [y, z] : lines)
            values += static_cast<long>(surface.crossByYZ(y, z).size());
        benchmark::DoNotOptimize(values);
    }
    state.counters["crossings"] = static_cast<double>(values);
}
BENCHMARK(BM_SurfaceCrossings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The column step of a fixed-width import, answered as a user would: ix,
// iy and iz five characters wide from column 1.
class BlockColumns : public FlatFileDialogs {
public:
    BlockColumns() { FlatFileDialogs::install(this); }
    ~BlockColumns() override { FlatFileDialogs::install(nullptr); }
    bool runImportCol(DialogImportCol& dialog) override
    {
        dialog.onInitDialog();
        for (int i = 0; i < 3; ++i) {
            dialog.selectField(i);
            dialog.leaveEdits(1 + 5 * i, 5);
        }
        std::string message;
        return dialog.onOk(message);
    }
};

// A block ore body of about 1,000,000 blocks in a grid of 140^3, written
// once as a ".blk" of one row per block.
std::string writeBlockFile(long* rows)
{
    const std::string path = bench_folder::file("blocks.blk").string();
    FILE* file = std::fopen(path.c_str(), "w");
    *rows = 0;
    for (int k = 1; k <= 140; ++k)
        for (int j = 1; j <= 140; ++j)
            for (int i = 1; i <= 140; ++i) {
                const double dx = i - 70.5, dy = j - 70.5, dz = (k - 70.5) * 1.3;
                const double r = 66.0 + 4.0 * std::sin(j / 9.0) * std::cos(k / 7.0);
                if (dx * dx + dy * dy + dz * dz > r * r)
                    continue;
                std::fprintf(file, "%5d%5d%5d\n", i, j, k);
                ++*rows;
            }
    std::fclose(file);
    return path;
}

void BM_LoadRasteriseAndFaceBlockFile(benchmark::State& state)
{
    long rows = 0;
    const std::string path = writeBlockFile(&rows);
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 5, 1000, 2000, 300, 1, 1, 1, 140, 140, 140);
    BlockColumns dialogs;
    long faces = 0;
    for (auto _ : state) {
        GeoBlocksEnvelope blocks(grid);
        blocks.loadBlk(path.c_str(), 1);
        GeoL3d runs(grid);
        blocks.getL3d(&runs);
        std::unique_ptr<GeoFacesEnvelope> solid(blocks.createFace());
        faces = solid->sizeFaces();
        benchmark::DoNotOptimize(faces);
    }
    std::filesystem::remove(path);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_LoadRasteriseAndFaceBlockFile)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
