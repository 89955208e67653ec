// SPDX-License-Identifier: GPL-3.0-or-later
// The block model as the view draws it: one keyed box shell a block, spread
// over 26 bin segments, inserted by the sequence the block display uses.
// Measures building the scene, its memory, replacing one block by its
// number, the first selection after a rebuild and later ones, and the frame
// itself: milliseconds a frame and GPU bytes a box while the model spins and
// after one block is replaced. The frames need a display: run the program
// under xvfb-run -a (software OpenGL) for comparable figures.
#include "view/DisplayBench.h"

#include "scene/Scene.h"
#include "scene/view/SceneView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <malloc.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

using namespace scene;

namespace {

constexpr int kBins = 26;
constexpr float kBlockSize = 10.0f;

// The block box: corners by the signs of their offsets, six outward faces.
const float kCornerSigns[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1},
                                  {1, 1, -1},   {1, -1, -1}, {1, -1, 1}, {1, 1, 1}};
const std::int32_t kBoxFaces[30] = {4, 0, 1, 2, 3, 4, 0, 3, 4, 5, 4, 2, 7, 4, 3,
                                    4, 1, 6, 7, 2, 4, 6, 1, 0, 5, 4, 7, 6, 5, 4};

struct BlockScene {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    Key bins[kBins] = {};
    int side = 0;
    int count = 0;

    Point3 centre() const { return {side * kBlockSize / 2.0, side * kBlockSize / 2.0, side * kBlockSize / 2.0}; }
    void boxOf(int n, Point3f out[8]) const
    {
        const float c[3] = {(static_cast<float>(n % side) + 0.5f) * kBlockSize,
                            (static_cast<float>((n / side) % side) + 0.5f) * kBlockSize,
                            (static_cast<float>(n / (side * side)) + 0.5f) * kBlockSize};
        const float h = 0.49f * kBlockSize;
        for (int i = 0; i < 8; ++i)
            out[i] = {c[0] + kCornerSigns[i][0] * h, c[1] + kCornerSigns[i][1] * h, c[2] + kCornerSigns[i][2] * h};
    }
    // Replacing one block in place: its bin open, the old box deleted by
    // its number, the new one inserted and numbered.
    void replaceBlock(int n)
    {
        Scene& s = *scene;
        s.openSegmentByKey(bins[n % kBins]);
        s.deleteByKey(n);
        Point3f p[8];
        boxOf(n, p);
        s.renumberKey(s.insertShell(p, kBoxFaces), n, "local");
        s.closeSegment();
    }
    // What the view does for every block it draws as a box, the bins
    // having been emptied first.
    void insertBlock(int n)
    {
        Scene& s = *scene;
        s.setSystemOptions("no errors");
        s.deleteByKey(n);
        s.setSystemOptions("errors");
        s.openSegmentByKey(bins[n % kBins]);
        s.setVisibility("edges=off, markers=off");
        s.setHeuristics("backplane cull");
        Point3f p[8];
        boxOf(n, p);
        s.renumberKey(s.insertShell(p, kBoxFaces), n, "local");
        s.closeSegment();
    }
};

// The tree the view builds, and n blocks in a cube of side n^(1/3); block i
// goes to bin i % 26 with number i. The bins then show faces and edges,
// lit, as after a load in the shaded-box display mode.
BlockScene buildBlocks(int n)
{
    BlockScene b;
    b.count = n;
    b.side = 1;
    while (b.side * b.side * b.side < n)
        ++b.side;
    Scene& s = *b.scene;
    s.defineAlias("?Univers", "/univers");
    s.defineAlias("?Model", "/univers/model/objects");
    s.openSegment("?Picture");
    s.setSelectability("off");
    s.setHandedness("right");
    s.setHeuristics("hidden surfaces");
    s.setRenderingOptions("hsr algorithm=software z-buffer");
    s.includeSegment("/univers");
    s.closeSegment();
    s.openSegment("?Univers");
    s.setColour("lights = white");
    s.insertDistantLight({-1, -2, -3});
    s.setVisibility("lights=on");
    s.closeSegment();
    s.openSegment("?Model");
    s.setColour("ambient=(R=0.5 G=0.5 B=0.5)");
    s.setSelectability("everything=off");
    s.setVisibility("cutting planes=on");
    s.setRenderingOptions("lighting, no lighting interpolation");
    s.closeSegment();
    s.openSegment("?Model/blocks");
    s.setColour("black");
    s.setRenderingOptions("lighting, no lighting interpolation");
    s.setSelectability("everything=!on");
    for (int i = 0; i < kBins; ++i) {
        b.bins[i] = s.openSegment("bin" + std::to_string(i));
        s.closeSegment();
    }
    s.closeSegment();
    for (int i = 0; i < n; ++i)
        b.insertBlock(i);
    for (int i = 0; i < kBins; ++i) {
        s.openSegmentByKey(b.bins[i]);
        s.setColour("faces=(R=" + std::to_string((i % 5) / 4.0) + " G=" + std::to_string((i % 3) / 2.0) +
                    " B=" + std::to_string(i / 25.0) + ")");
        s.setVisibility("cutting planes=on, polygons=on, markers=off");
        s.setVisibility("edges=on, faces=on, markers=off");
        s.closeSegment();
    }
    return b;
}

// Memory a box is everything the CPU keeps after building: the heap growth
// (records, corner and point pools, key table, number index, with the
// allocator's slack) and the scene's own count of it. What the GPU holds is
// measured by the frame benchmarks.
void BM_BuildBlockScene(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::size_t heap = 0, own = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();
        BlockScene b = buildBlocks(n);
        state.PauseTiming();
        heap = mallinfo2().uordblks + mallinfo2().hblkhd - before;
        own = b.scene->memoryBytes();
        b.scene.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_box"] = static_cast<double>(heap) / n;
    state.counters["counted_bytes_per_box"] = static_cast<double>(own) / n;
}
BENCHMARK(BM_BuildBlockScene)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Replacing a block as the view does it. Flat across model sizes.
void BM_ReplaceBlockByNumber(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BlockScene b = buildBlocks(n);
    std::mt19937 random(7);
    for (auto _ : state)
        b.replaceBlock(static_cast<int>(random() % static_cast<unsigned>(n)));
}
BENCHMARK(BM_ReplaceBlockByNumber)->Arg(10000)->Arg(100000)->Arg(1000000);

void aimCamera(BlockScene& b, Projection projection, int width, int height)
{
    const double span = b.side * kBlockSize;
    const Point3 c = b.centre();
    b.scene->setWindowPixels(width, height);
    b.scene->openSegment("?Picture");
    b.scene->setCamera(Camera{{c.x + 3 * span, c.y - 2 * span, c.z + 2 * span}, c, {0, 0, 1}, span * 1.4,
                              span * 1.4, projection});
    b.scene->closeSegment();
}

// Selecting at a point among the blocks, once the first pick has passed.
void BM_SelectAtPoint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BlockScene b = buildBlocks(n);
    aimCamera(b, state.range(1) ? Projection::Perspective : Projection::Orthographic, 1000, 800);
    b.scene->computeSelection("?Picture", "v", 0.0, 0.0);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> where(-0.5, 0.5);
    long hits = 0;
    for (auto _ : state)
        hits += b.scene->computeSelection("?Picture", "v", where(random), where(random));
    state.counters["hits_per_pick"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelectAtPoint)->Args({100000, 1})->Args({1000000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond);

// The first selection after the blocks were drawn, at a random point: the
// user's first click.
void BM_FirstPickAfterRebuild(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::mt19937 random(5);
    std::uniform_real_distribution<double> where(-0.5, 0.5);
    for (auto _ : state) {
        state.PauseTiming();
        BlockScene b = buildBlocks(n);
        aimCamera(b, Projection::Perspective, 1000, 800);
        const double x = where(random), y = where(random);
        state.ResumeTiming();
        b.scene->computeSelection("?Picture", "v", x, y);
        state.PauseTiming();
        b.scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPickAfterRebuild)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- frames ------------------------------------------------------------------------

QApplication* application()
{
    static int argc = 1;
    static char name[] = "SceneBench";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: the windows' connection to the display
    // must outlive every static that refers to it.
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

// A view of the whole model; the first frame, which builds the buffers, is
// not timed.
struct Frame {
    BlockScene blocks;
    std::unique_ptr<SceneView> view;

    explicit Frame(int n) : blocks(buildBlocks(n))
    {
        application();
        aimCamera(blocks, Projection::Orthographic, kFrameWidth, kFrameHeight);
        view = std::make_unique<SceneView>(*blocks.scene);
        view->resize(kFrameWidth, kFrameHeight);
        view->show();
        (void)QTest::qWaitForWindowExposed(view.get());
        draw();
        processorSeconds = 0.0;
        frames = 0;
    }
    // Draws a frame and waits for its pixels; counts the processor time
    // of every thread (the software rasterizer's too).
    void draw()
    {
        const std::clock_t start = std::clock();
        benchmark::DoNotOptimize(view->grabFramebuffer().constBits());
        processorSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        ++frames;
    }
    double processorSeconds = 0.0;
    long frames = 0;
    void counters(benchmark::State& state) const
    {
        state.counters["all_threads_cpu_ms_per_frame"] = processorSeconds * 1000.0 / static_cast<double>(frames);
        state.counters["gpu_bytes_per_box"] = static_cast<double>(view->gpuBytes()) / blocks.count;
        state.counters["draw_calls"] = view->drawCallsLastFrame();
    }
};

// The spin tool turns "?Univers/model" a little between frames.
void BM_FrameSpinning(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Frame f(static_cast<int>(state.range(0)));
    const Point3 c = f.blocks.centre();
    for (auto _ : state) {
        Scene& s = *f.blocks.scene;
        s.openSegment("?Univers/model");
        s.rotateAbout(c, {0, 0, 1}, 2.0);
        s.closeSegment();
        f.draw();
    }
    f.counters(state);
}
BENCHMARK(BM_FrameSpinning)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One block replaced between frames: only that block travels again.
void BM_FrameAfterReplacingABlock(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Frame f(static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    int full = 0, patched = 0;
    for (auto _ : state) {
        f.blocks.replaceBlock(static_cast<int>(random() % static_cast<unsigned>(f.blocks.count)));
        f.draw();
        full += f.view->fullUploadsLastFrame();
        patched += f.view->patchedItemsLastFrame();
    }
    f.counters(state);
    state.counters["full_uploads_per_frame"] = static_cast<double>(full) / static_cast<double>(state.iterations());
    state.counters["items_sent_per_frame"] = static_cast<double>(patched) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameAfterReplacingABlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
