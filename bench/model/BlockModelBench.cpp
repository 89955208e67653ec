// SPDX-License-Identifier: GPL-3.0-or-later
// The block model as the program drives it, with its progress windows and
// wait cursor on an offscreen display: a model of 10^6 and of 10^7 stored
// blocks (one seam entry, five loaded variables, two legacy formulas
// calculated), three envelopes given by block runs and a top and
// a bottom surface. Figures: blocks a second and the peak memory of the
// process (which the largest size sets); for the block record, the memory
// the save or load took beyond what was resident before it and the floor
// (BenchFloors.h): for the save, the store read and the record's bytes
// copied once into memory the process holds; for the load, one pass over the
// record's bytes and the store's bytes written once.
#include "BenchFolder.h"
#include "BenchFloors.h"
#include "BenchModelParts.h"
#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include "model/BlockModel.h"
#include "model/CalculatedField.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLoaded = 5;

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void application()
{
    offscreenApplication("BlockModelBench");
}

// The grid of n blocks (10^6: 100 x 100 x 100; 10^7: 250 x 200 x 200), its
// variables, envelopes and surfaces; the store emptied.
void setUpModel(std::int64_t n)
{
    application();
    static std::int64_t current = 0;
    BlockModel& model = theBlockModel();
    if (current == n) {
        model.InitializeBlocks();
        return;
    }
    current = n;
    const std::int32_t columns = n >= 10'000'000 ? 250 : 100;
    const std::int32_t rows = n >= 10'000'000 ? 200 : 100;
    const auto benches = static_cast<std::int32_t>(n / (std::int64_t{columns} * rows));

    bench_model::defineBenchVariables(model, kLoaded);
    model.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, columns - 1, rows - 1, benches - 1);

    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 0;
    ps.m_nThicknessVariable = -1;
    ps.m_nTopSurface = 0;
    ps.m_nBottomSurface = 1;
    ps.m_nOverburdenSurface = -1;

    bench_model::runEnvelopes(rows, benches);
    theSeamSet().Reset();

    bench_model::slopingTopFlatBottom(columns, rows, benches * 5.0);
}

Block valuedBlock(std::int64_t number)
{
    const CompositeModel& composites = theCompositeModel();
    Block b(composites.loadedCount, composites.calculatedCount, theBlockModel().seamEntryCount);
    b.status = Block::kEstimated;
    for (std::size_t v = 0; v < b.blockValues.size(); ++v) {
        b.values[0][v] = static_cast<float>((number + static_cast<std::int64_t>(v)) % 1000) * 0.01f;
        b.sampleCounts[0][v] = 8;
    }
    return b;
}

void fill(std::int64_t n)
{
    setUpModel(n);
    BlockModel& model = theBlockModel();
    Block b = valuedBlock(0);
    for (std::int64_t number = 0; number < n; ++number) {
        b.values[0][0] = static_cast<float>(number % 1000) * 0.01f;
        model.PutBlock(number, b);
    }
    theProjectSettings().m_bBlocksLoaded = 1;
}

std::vector<std::int64_t> shuffled(std::int64_t n)
{
    std::vector<std::int64_t> numbers(static_cast<std::size_t>(n));
    std::iota(numbers.begin(), numbers.end(), 0);
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937_64(26));
    return numbers;
}

void report(benchmark::State& state, std::int64_t items)
{
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["peakMB"] = peakMegabytes();
}

// A new store filled block by block, as the block loader fills it.
void BM_PutBlockSequential(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    for (auto _ : state)
        fill(n);
    report(state, n);
}

// Every stored block rewritten in random order, as an estimation run does.
void BM_PutBlockRandom(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    fill(n);
    const std::vector<std::int64_t> order = shuffled(n);
    BlockModel& model = theBlockModel();
    Block b = valuedBlock(1);
    for (auto _ : state)
        for (const std::int64_t number : order)
            benchmark::DoNotOptimize(model.PutBlock(number, b));
    report(state, n);
}

// Every block read with every part derived: envelope, surface and seam
// fractions, calculated values.
template <bool Random>
void getBlocks(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    fill(n);
    std::vector<std::int64_t> order = Random ? shuffled(n) : std::vector<std::int64_t>{};
    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    Block b(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t number = Random ? order[static_cast<std::size_t>(i)] : i;
            model.GetBlock(number, b, true, true, true, true, 5);
            benchmark::DoNotOptimize(b.fracBetweenTopos);
        }
    }
    report(state, n);
}

void BM_GetBlockSequential(benchmark::State& state)
{
    getBlocks<false>(state);
}

void BM_GetBlockRandom(benchmark::State& state)
{
    getBlocks<true>(state);
}

// Every block processed and drawn into the scene, as markers (display
// mode 1) or shaded boxes (mode 2).
void BM_ProcessBlocks(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    fill(n);
    ViewSettings& view = theViewSettings();
    theScene().reset();
    view.sceneInitialised = 0;
    view.InitializeScene(1);
    view.blockDisplayMode = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state)
        theBlockModel().ProcessBlocks();
    report(state, n);
    state.counters["sceneMB"] = static_cast<double>(theScene().memoryBytes()) / (1024.0 * 1024.0);
    theScene().reset();
    view.sceneInitialised = 0;
}

// Beside the figure: the memory the operation took beyond what was resident
// before it, and its floor in this run.
void reportRecord(benchmark::State& state, double extra, double floorSeconds, std::size_t bytes)
{
    state.counters["extraMB"] = extra;
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["floor_ms"] = floorSeconds * 1000.0;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The store's paging file read once: what a save reads at the least.
double storeReadSeconds()
{
    return bench_floor::readFile(theBlockModel().Store().getFilePath());
}

// As many bytes as the store holds written once (unsynced, as the store
// writes): what a load writes at the least.
double storeWriteSeconds()
{
    const std::filesystem::path copy = bench_folder::file("block-store-floor.bin");
    const double seconds =
        bench_floor::writeSize(copy, static_cast<std::size_t>(theBlockModel().Store().fileBytes()), false);
    std::filesystem::remove(copy);
    return seconds;
}

void BM_SaveBlocks(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    fill(n);
    std::size_t bytes = 0;
    double extra = 0.0, floor = 0.0, took = 0.0;
    bench_floor::define("save", "the block store's paging file read once plus the record's bytes copied once into "
                                "memory the process holds");
    for (auto _ : state) {
        state.PauseTiming();
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        state.ResumeTiming();
        const auto from = std::chrono::steady_clock::now();
        platform::CArchive ar;
        theBlockModel().Serialize(ar);
        bytes = ar.buffer().size();
        benchmark::DoNotOptimize(ar.buffer().data());
        took = secondsSince(from);
        state.PauseTiming();
        extra = statusMegabytes("VmHWM") - before;
        // The floor: the store read and the record's bytes written once.
        floor = storeReadSeconds() + bench_floor::copyBytes(ar.buffer());
        state.ResumeTiming();
    }
    report(state, n);
    reportRecord(state, extra, floor, bytes);
    bench_floor::target(state, "block record save", took, floor, 2.0);
}

// Loading draws every visible block. The record is handed over as the
// document hands over the project's stream: moved, not copied.
void BM_LoadBlocks(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    fill(n);
    std::string record;
    {
        platform::CArchive ar;
        theBlockModel().Serialize(ar);
        record = ar.takeBuffer();
    }
    theProjectSettings().m_nFileVersion = CProjectSettings::kCurrentFileVersion;
    bench_floor::define("load", "one pass over the record's bytes in memory plus as many bytes as the block store "
                                "holds written once to a new file, unsynced as the store writes");
    double extra = 0.0, floor = 0.0, took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes(record);
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        state.ResumeTiming();
        const auto from = std::chrono::steady_clock::now();
        platform::CArchive ar(std::move(bytes));
        theBlockModel().Serialize(ar);
        took = secondsSince(from);
        state.PauseTiming();
        extra = statusMegabytes("VmHWM") - before;
        state.ResumeTiming();
    }
    // The floor: the record's bytes read once where they lie, and the
    // store's written once.
    floor = bench_floor::readBytes(record) + storeWriteSeconds();
    report(state, n);
    reportRecord(state, extra, floor, record.size());
    bench_floor::target(state, "block record load", took, floor, 2.0);
}

} // namespace

BENCHMARK(BM_PutBlockSequential)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PutBlockRandom)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GetBlockSequential)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GetBlockRandom)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProcessBlocks)->Args({1'000'000, 1})->Args({1'000'000, 2})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveBlocks)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadBlocks)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
