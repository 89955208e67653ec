// SPDX-License-Identifier: GPL-3.0-or-later
// The block model as the view draws it: one keyed box shell a block, spread
// over 26 bin segments. Measures building the scene, its memory, replacing
// one block by its number, selecting at a point and building the batches.
#include "scene/Scene.h"
#include "scene/SegmentBatch.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>
#include <string>

using namespace scene;

namespace {

constexpr int kBins = 26;
const std::int32_t kBoxFaces[30] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};

void boxAt(int n, int side, Point3f out[8])
{
    const float x = static_cast<float>(n % side) * 10.0f;
    const float y = static_cast<float>((n / side) % side) * 10.0f;
    const float z = static_cast<float>(n / (side * side)) * 10.0f;
    const float s = 9.0f;
    const Point3f p[8] = {{x, y, z},     {x + s, y, z},     {x + s, y + s, z},     {x, y + s, z},
                          {x, y, z + s}, {x + s, y, z + s}, {x + s, y + s, z + s}, {x, y + s, z + s}};
    for (int i = 0; i < 8; ++i)
        out[i] = p[i];
}

struct BlockScene {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    Key bins[kBins] = {};
    int side = 0;
};

// n blocks in a cube of side n^(1/3); block i goes to bin i % 26 with number i.
BlockScene buildBlocks(int n)
{
    BlockScene b;
    b.side = 1;
    while (b.side * b.side * b.side < n)
        ++b.side;
    Scene& s = *b.scene;
    s.defineAlias("?Univers", "/univers");
    s.defineAlias("?Model", "/univers/model/objects");
    s.openSegment("?Picture");
    s.includeSegment("/univers");
    s.setSelectability("off");
    s.closeSegment();
    s.openSegment("?Model/blocks");
    s.setSelectability("everything=!on");
    for (int i = 0; i < kBins; ++i) {
        b.bins[i] = s.openSegment("bin" + std::to_string(i));
        s.closeSegment();
    }
    s.closeSegment();
    Point3f p[8];
    for (int i = 0; i < n; ++i) {
        s.openSegmentByKey(b.bins[i % kBins]);
        boxAt(i, b.side, p);
        s.renumberKey(s.insertShell(p, kBoxFaces), i, "local");
        s.closeSegment();
    }
    return b;
}

// Memory a box is everything the CPU keeps after building: the heap growth
// (records, corner and point pools, key table, number index, with the
// allocator's slack) and the scene's own count of it. The vertex arrays the
// GPU gets are built and uploaded on the first paint, the CPU copy dropped;
// their size is given apart.
void BM_BuildBlockScene(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::size_t heap = 0, own = 0, gpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();
        BlockScene b = buildBlocks(n);
        state.PauseTiming();
        heap = mallinfo2().uordblks + mallinfo2().hblkhd - before;
        own = b.scene->memoryBytes();
        gpu = 0;
        for (const DrawEntry& e : b.scene->collectDrawList().entries)
            gpu += e.segment->geometry.vertexCount() * sizeof(Point3f);
        b.scene.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_box"] = static_cast<double>(heap) / n;
    state.counters["counted_bytes_per_box"] = static_cast<double>(own) / n;
    state.counters["gpu_vertex_bytes_per_box"] = static_cast<double>(gpu) / n;
}
BENCHMARK(BM_BuildBlockScene)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Replacing a block: open its bin, delete by number, insert the new shell,
// number it, close. Flat across model sizes.
void BM_ReplaceBlockByNumber(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BlockScene b = buildBlocks(n);
    std::mt19937 random(7);
    Point3f p[8];
    for (auto _ : state) {
        const int block = static_cast<int>(random() % static_cast<unsigned>(n));
        Scene& s = *b.scene;
        s.openSegmentByKey(b.bins[block % kBins]);
        s.deleteByKey(block);
        boxAt(block, b.side, p);
        s.renumberKey(s.insertShell(p, kBoxFaces), block, "local");
        s.closeSegment();
    }
}
BENCHMARK(BM_ReplaceBlockByNumber)->Arg(10000)->Arg(100000)->Arg(1000000);

void aimCamera(Scene& s, int side, Projection projection)
{
    const double centre = side * 5.0;
    s.setWindowPixels(1000, 800);
    s.openSegment("?Picture");
    s.setCamera(Camera{{centre + 3 * side * 10.0, centre - 2 * side * 10.0, centre + 2 * side * 10.0},
                       {centre, centre, centre}, {0, 0, 1}, side * 14.0, side * 14.0, projection});
    s.closeSegment();
}

// Selecting at a point among the blocks; the index is built before timing.
void BM_SelectAtPoint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BlockScene b = buildBlocks(n);
    aimCamera(*b.scene, b.side, state.range(1) ? Projection::Perspective : Projection::Orthographic);
    b.scene->computeSelection("?Picture", "v", 0.0, 0.0);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> where(-0.5, 0.5);
    long hits = 0;
    for (auto _ : state) {
        hits += b.scene->computeSelection("?Picture", "v", where(random), where(random));
    }
    state.counters["hits_per_pick"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelectAtPoint)->Args({100000, 1})->Args({1000000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond);

// The first selection after a rebuild pays for the index of every bin.
void BM_BuildSelectionIndex(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BlockScene b = buildBlocks(n);
        aimCamera(*b.scene, b.side, Projection::Perspective);
        state.ResumeTiming();
        b.scene->computeSelection("?Picture", "v", 0.0, 0.0);
        state.PauseTiming();
        b.scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSelectionIndex)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The CPU side of uploading: one batch a bin, four index lists each, so the
// draw calls of a frame stay at four a segment whatever the block count.
void BM_BuildBatches(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BlockScene b = buildBlocks(n);
    std::size_t drawCalls = 0;
    for (auto _ : state) {
        drawCalls = 0;
        const DrawList list = b.scene->collectDrawList();
        for (const DrawEntry& e : list.entries) {
            const SegmentBatch batch = SegmentBatch::build(e.segment->geometry, b.scene->faceLists(), false);
            drawCalls += !batch.triangles.empty() + !batch.edges.empty() + !batch.lines.empty() + !batch.markers.empty();
            benchmark::DoNotOptimize(batch.positions.data());
        }
    }
    state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls);
}
BENCHMARK(BM_BuildBatches)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
