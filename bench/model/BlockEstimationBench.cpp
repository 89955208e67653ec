// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own estimator and the block classification as the commands
// run them, with the progress window, its row-by-row events and the wait
// cursor: 200,000 blocks estimated from 2,000 composites (at most 24
// samples, one assay, no discretisation) into an empty store and again over
// the stored blocks, on 1 to 8 threads; the same from 20,000 composites of a
// flat deposit; 10^6 stored blocks classified by 3 rules from 50,000
// composites. "blocks/s" is the walk over the blocks; "process ms" the
// reprocessing of every block that ends a run (the same whatever the
// threads). On a machine that others keep busy the wall clock says little
// about the threads: "walk cpu ms" is the processor time of all threads per
// walk, "caller cpu ms" that of the calling thread, which reads and commits
// the rows alone; their ratio bounds the speed-up on an idle machine.
// "Workers" runs 1, 2 and 8 threads on a one-bench model (300 x 300 blocks
// over a flat deposit) and on a many-bench one (100 x 100 x 20) in the same
// run: the ratio of 8 threads to 1 beside the cores the 8 got, the peak of
// the resident memory of each, whether the three stores are identical, and
// the targets (8 threads at least 5 times 1; at most 1.5 times its memory).
#include "OffscreenApplication.h"

#include "model/BlockClassification.h"
#include "model/BlockClassificationRun.h"
#include "model/BlockEstimation.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/RowPipeline.h"

#include "objects/SeamSet.h"
#include "project/CProjectSettings.h"

#include "BenchTargets.h"
#include "MachineLoad.h"
#include "ResidentMemory.h"
#include "EstimationBenchParts.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

void application()
{
    offscreenApplication("EstimationBench");
}

// A model of columns x rows x benches blocks of 10 m and composites spread
// over it (or over a layer 10 m thick around z = 100 when flat).
void buildModel(std::int32_t columns, std::int32_t rows, std::int32_t benches, int composites, bool flat,
                unsigned seed)
{
    application();
    bench_estimation::auModel();
    CompositeModel& model = theCompositeModel();
    BlockModel& blocks = theBlockModel();
    blocks.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, columns - 1, rows - 1, benches - 1);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0.0, 10.0 * columns), y(0.0, 10.0 * rows);
    std::uniform_real_distribution<double> z(flat ? 95.0 : 0.0, flat ? 105.0 : 10.0 * benches);
    std::uniform_real_distribution<float> grade(0.1f, 5.0f);
    model.composites.clear();
    for (int i = 0; i < composites; ++i) {
        Composite c(1, 0);
        c.name = "DH" + std::to_string(i / 20);
        c.x = x(random);
        c.y = y(random);
        c.z = z(random);
        c.values[0] = grade(random);
        model.composites.push_back(std::move(c));
    }
    model.compositeCount = composites;
    model.sortedByElevation = 0;
    bench_estimation::wholeModelSettings();
}

void estimationSettings(double radius, std::int32_t columns, std::int32_t rows, std::int32_t benches)
{
    CEstimationSettings& s = theEstimationSettings();
    s.Reset();
    s.m_assays = {0};
    s.m_maxSamples = 24;
    s.m_minSamples = 1;
    Ellipsoid& e = s.m_ellipsoids.at(0);
    e.majorAxis = e.medianAxis = e.minorAxis = radius;
    e.azimuth = 90.0;
    s.m_lastX = columns - 1;
    s.m_lastY = rows - 1;
    s.m_lastZ = benches - 1;
}

double millisecondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double cpuMilliseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The processor time of the calling thread and of the whole process that
// work takes.
struct CpuTimes {
    double caller = 0.0, all = 0.0;
};
CpuTimes cpuOf(const auto& work)
{
    const double caller = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID), all = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    work();
    return {cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - caller, cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - all};
}

// One run over every block; "again" first estimates once, then measures a
// run over the stored blocks.
void estimate(benchmark::State& state, int composites, bool flat, bool again)
{
    constexpr std::int32_t kColumns = 100, kRows = 100, kBenches = 20;
    buildModel(kColumns, kRows, kBenches, composites, flat, 11);
    estimationSettings(100.0, kColumns, kRows, kBenches);
    RowPipeline::SetThreads(static_cast<int>(state.range(0)));
    EstimateBlocksInExtents(); // sorts the composites once, as the first run of a project does
    double process = 0.0;
    const CpuTimes processCpu = cpuOf([&] { process = millisecondsOf([] { theBlockModel().ProcessBlocks(); }); });
    double walk = 0.0;
    CpuTimes walkCpu;
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            theBlockModel().InitializeBlocks();
            state.ResumeTiming();
        }
        const CpuTimes cpu = cpuOf([&] { walk += millisecondsOf([] { EstimateBlocksInExtents(); }) - process; });
        walkCpu.caller += cpu.caller - processCpu.caller;
        walkCpu.all += cpu.all - processCpu.all;
    }
    const double blocks = static_cast<double>(theBlockModel().BlockCount());
    const auto runs = static_cast<double>(state.iterations());
    state.counters["blocks/s"] = blocks * runs / (walk / 1000.0);
    state.counters["process ms"] = process;
    state.counters["walk cpu ms"] = walkCpu.all / runs;
    state.counters["caller cpu ms"] = walkCpu.caller / runs;
    state.counters["stored"] = static_cast<double>(LastEstimationRun().stored);
    RowPipeline::SetThreads(0);
}

void BM_EstimateEmptyStore(benchmark::State& state)
{
    estimate(state, 2000, false, false);
}

void BM_EstimateStoredBlocks(benchmark::State& state)
{
    estimate(state, 2000, false, true);
}

void BM_EstimateFlatDeposit(benchmark::State& state)
{
    estimate(state, 20000, true, false);
}

// 1, 2 and 8 threads on one model in the same run: the walk's time, the
// cores each run got, the peak of the resident memory above what the
// process held before the run, and whether the three stores are the same.
void workers(benchmark::State& state, std::int32_t columns, std::int32_t rows, std::int32_t benches, bool flat)
{
    const double load = machineLoad();
    buildModel(columns, rows, benches, 2000, flat, 11);
    estimationSettings(flat ? 60.0 : 100.0, columns, rows, benches);
    if (flat) {
        // One bench holding the flat deposit.
        theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 100, 0, 0, 0, columns - 1, rows - 1, 0);
        theEstimationSettings().m_lastZ = 0;
    }
    EstimateBlocksInExtents(); // sorts the composites once, as the first run of a project does
    struct Run {
        double wall = 0.0, cpu = 0.0, peak = 0.0;
        std::uint64_t store = 0;
    };
    std::map<int, Run> runs;
    for (auto _ : state) {
        for (const int threads : {1, 2, 8}) {
            RowPipeline::SetThreads(threads);
            theBlockModel().InitializeBlocks();
            ::malloc_trim(0);
            resetPeak();
            const double before = statusMegabytes("VmRSS");
            const double cpu = processCpuSeconds();
            const double wall = millisecondsOf([] { EstimateBlocksInExtents(); }) / 1000.0;
            Run& r = runs[threads];
            r.cpu += processCpuSeconds() - cpu;
            r.wall += wall;
            r.peak = std::max(r.peak, statusMegabytes("VmHWM") - before);
            r.store = bench_estimation::storedBlockPrint();
        }
    }
    RowPipeline::SetThreads(0);
    const Run& one = runs[1];
    const Run& eight = runs[8];
    const double ratio = one.wall / eight.wall;
    const double cores = coresObtained(eight.cpu, eight.wall);
    const bool same = one.store == runs[2].store && one.store == eight.store;
    state.counters["load"] = load;
    state.counters["1 thread ms"] = 1000.0 * one.wall / static_cast<double>(state.iterations());
    state.counters["8 threads ms"] = 1000.0 * eight.wall / static_cast<double>(state.iterations());
    state.counters["x8"] = ratio;
    state.counters["cores of 8"] = cores;
    state.counters["cores of 1"] = coresObtained(one.cpu, one.wall);
    state.counters["1 thread MiB"] = one.peak;
    state.counters["8 threads MiB"] = eight.peak;
    const double memory = one.peak > 0 ? eight.peak / one.peak : 0.0;
    state.SetLabel(workersLabel(same, ratio, cores, memory));
}

void BM_WorkersOneBench(benchmark::State& state)
{
    workers(state, 300, 300, 1, true);
}

void BM_WorkersManyBenches(benchmark::State& state)
{
    workers(state, 100, 100, 20, false);
}

void BM_ClassifyMillionBlocks(benchmark::State& state)
{
    constexpr std::int32_t kSide = 100;
    static bool built = false;
    if (!built) {
        buildModel(kSide, kSide, kSide, 50000, false, 5);
        BlockModel& blocks = theBlockModel();
        Block b(1, 0, blocks.seamEntryCount);
        b.status = Block::kLoaded;
        for (std::int64_t n = 0; n < blocks.BlockCount(); ++n)
            blocks.AppendBlock(n, b);
        built = true;
    }
    estimationSettings(30.0, kSide, kSide, kSide);
    CEstimationSettings& s = theEstimationSettings();
    for (const double radius : {60.0, 100.0}) {
        Ellipsoid e = s.m_ellipsoids[0];
        e.name = "r" + std::to_string(static_cast<int>(radius));
        e.majorAxis = e.medianAxis = e.minorAxis = radius;
        s.m_ellipsoids.push_back(e);
    }
    BlockClassificationSettings& c = theClassificationSettings();
    c.Clear();
    c.endIx = c.endIy = c.endIz = kSide - 1;
    auto rule = [](const char* label, const std::string& ellipsoid, std::int32_t minSamples) {
        BlockClassification r;
        r.name = r.classLabel = label;
        r.ellipsoidName = ellipsoid;
        r.minSamples = minSamples;
        r.maxSameName = 3;
        r.selected = 1;
        return r;
    };
    c.selectedClasses = {rule("Measured", "default", 4), rule("Indicated", "r60", 20), rule("Inferred", "r100", 60)};
    theCompositeModel().classificationTagCounts = {0, 0, 0};
    RowPipeline::SetThreads(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ClassifyBlocks();
    state.SetItemsProcessed(state.iterations() * theBlockModel().BlockCount());
    state.counters["classified"] = static_cast<double>(LastClassificationRun().classified);
    RowPipeline::SetThreads(0);
}

} // namespace

BENCHMARK(BM_EstimateEmptyStore)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EstimateStoredBlocks)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EstimateFlatDeposit)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkersOneBench)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WorkersManyBenches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClassifyMillionBlocks)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
