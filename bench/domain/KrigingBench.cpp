// SPDX-License-Identifier: GPL-3.0-or-later
// Kriging: 2,000 composites spread over 1000 x 1000 x 200 m, 200,000 blocks
// of 10 m, a distance search whose ellipsoid holds about 32 composites and
// the 24 nearest kriged, one rotated spherical structure. Ordinary kriging
// at point support and with a 2 x 2 x 2 discretisation, on 1 to 8 workers;
// then the output file of the kriged blocks, read back from the store block
// by block in grid order. The plan case: 500 random composites over 260 x
// 300 m, 78,000 blocks of 1 m on one bench, the 24 nearest of a search
// beyond the data, a nugget and a spherical structure. Every run goes the
// program's way: composites added, the progress pump installed, the calling
// thread polling.
//
// Beside the blocks a second, the figures give the peak of the resident
// memory during the run above what the process held before it, the load
// of the machine (one-minute average) when the case began, and "xPlain":
// how many times faster the run is than the same run, timed once in the
// same case, with the plain scan that ranks every candidate and no more
// workers than benches (the search and the work sharing of before);
// "xPlainCpu" the same ratio of the processor time of all threads.
// "Workers" runs 1, 2 and 8 workers on the plan case (one bench), on the
// 3-D case (20 benches) and on 10^5 composites in clusters (16,000 blocks,
// a search beyond the data) in the same run: the ratio of 8 workers to 1 beside
// the cores the 8 got, the peak memory of each, whether the three stores
// are identical, and the targets (8 workers at least 5 times 1; at most 1.5
// times its memory).
#include "domain/estimation/GeoKrigingThreaded.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoProgressBlock.h"
#include "estimation/KrigingFixtures.h"
#include "flatfile/GeoUserFlatFile.h"

#include "BenchFolder.h"
#include "BenchTargets.h"
#include "ClusteredSamples.h"
#include "MachineLoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

struct Composite {
    double x, y, z, value;
    std::string hole;
};

std::vector<Composite> makeComposites()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> across(0, 1000), down(0, 200), grade(0, 8);
    std::vector<Composite> out;
    for (int n = 0; n < 2000; ++n)
        out.push_back({across(random), across(random), down(random), grade(random), "DH" + std::to_string(n / 20)});
    return out;
}

std::vector<Composite> makePlanComposites()
{
    std::mt19937 random(23);
    std::uniform_real_distribution<double> x(0, 260), y(0, 300), grade(0, 8);
    std::vector<Composite> out;
    for (int n = 0; n < 500; ++n)
        out.push_back({x(random), y(random), 0.0, grade(random), "DH" + std::to_string(n)});
    return out;
}

void setUpPlan(GeoKrigingThreaded& kriging, const std::vector<Composite>& composites, std::int32_t)
{
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0, 1, 1, 1, 260, 300, 1);
    kriging.setGrid(grid);
    kriging.setEllipsoid(searchEllipsoid(1000, 1000, 1000));
    kriging.setSearchParameters(0, 1, 24, 0, 0, 0);
    setStructures(kriging, {structure(GEO_VARIO_NUGGET, 0.2, 0, 0, 0), structure(GEO_VARIO_SPHERICAL, 1, 80, 80, 80)});
    kriging.clearComposite();
    for (const Composite& c : composites)
        kriging.addComposite(c.x, c.y, c.z, c.value, c.hole, 1, 1);
}

void setUp(GeoKrigingThreaded& kriging, const std::vector<Composite>& composites, std::int32_t discretisation)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 100, 100, 20);
    grid.setDiscretization(discretisation, discretisation, discretisation);
    kriging.setGrid(grid);
    kriging.setEllipsoid(searchEllipsoid(132, 88, 66, 30, 10));
    kriging.setSearchParameters(0, 1, 24, 0, 0, 0);
    setStructures(kriging, {structure(GEO_VARIO_SPHERICAL, 1.5, 150, 100, 70, 30, 10, 0)});
    kriging.clearComposite();
    for (const Composite& c : composites)
        kriging.addComposite(c.x, c.y, c.z, c.value, c.hole, 1, 1);
}

std::int64_t g_pumps = 0;

void countPump()
{
    ++g_pumps;
}

// Resident memory in bytes: now, or at its peak since the last reset.
std::int64_t residentBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size())) * 1024;
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The same settings kriged the plain way: every candidate ranked, no more
// workers than benches.
class PlainKriging : public GeoKrigingThreaded {
public:
    PlainKriging() { setExhaustiveSearch(true); }
};

using SetUp = void (*)(GeoKrigingThreaded&, const std::vector<Composite>&, std::int32_t);

void runKriging(benchmark::State& state, const std::vector<Composite>& composites, SetUp setUpCase,
                std::int32_t discretisation)
{
    const auto workers = static_cast<std::int32_t>(state.range(0));
    const double load = machineLoad();
    GeoProgressBlock::setPumpHook(countPump);
    double plainSeconds = 0, plainCpu = 0, cpu = 0;
    {
        PlainKriging plain;
        setUpCase(plain, composites, discretisation);
        const std::int32_t benches = plain.getGrid().getZMaxGridIndex() - plain.getGrid().getZMinGridIndex() + 1;
        plain.setWorkerCount(std::min(workers, benches));
        GeoGridValues store(plain.getGrid());
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        plain.run(&store);
        store.flush();
        plainCpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::int64_t blocks = 0, kriged = 0, polls = 0, peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GeoKrigingThreaded kriging;
        setUpCase(kriging, composites, discretisation);
        kriging.setWorkerCount(workers);
        kriging.setPollCallback([&polls] { ++polls; });
        kriging.setProgressTitle("Kriging");
        auto store = std::make_unique<GeoGridValues>(kriging.getGrid());
        // What earlier iterations freed goes back first, so that the peak
        // counts this run's memory.
        ::malloc_trim(0);
        resetPeak();
        const std::int64_t before = residentBytes("VmRSS:");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        if (!kriging.run(store.get()))
            state.SkipWithError("the run was broken off");
        store->flush();
        cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        peak = std::max(peak, residentBytes("VmHWM:") - before);
        blocks += kriging.getGrid().getNumberOfBlocks();
        kriged += kriging.getNbKrigedBlocks();
        store.reset();
        state.ResumeTiming();
    }
    GeoProgressBlock::setPumpHook(nullptr);
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(blocks);
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    state.counters["kriged"] = static_cast<double>(kriged) / iterations;
    state.counters["polls"] = static_cast<double>(polls) / iterations;
    state.counters["peakMiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["load"] = load;
    state.counters["xPlain"] = seconds > 0 ? plainSeconds / (seconds / iterations) : 0.0;
    // The same from the processor time of every thread: steadier on a
    // loaded machine, and the work the workers add up to.
    state.counters["xPlainCpu"] = cpu > 0 ? plainCpu / (cpu / iterations) : 0.0;
}

void BM_KrigingPoint(benchmark::State& state)
{
    runKriging(state, makeComposites(), setUp, 1);
}

void BM_KrigingBlock2x2x2(benchmark::State& state)
{
    runKriging(state, makeComposites(), setUp, 2);
}

void BM_KrigingPlan(benchmark::State& state)
{
    runKriging(state, makePlanComposites(), setUpPlan, 1);
}

// 1, 2 and 8 workers on one case in the same run: the ratio of 8 to 1
// beside the cores the 8 got, the peak of the resident memory of each above
// what the process held before, and whether the three stores are the same.
void workers(benchmark::State& state, const std::vector<Composite>& composites, SetUp setUpCase)
{
    const double load = machineLoad();
    GeoProgressBlock::setPumpHook(countPump);
    struct Run {
        double wall = 0.0, cpu = 0.0;
        std::int64_t peak = 0;
        StoredValues stored;
    };
    std::map<int, Run> runs;
    for (auto _ : state) {
        for (const int count : {1, 2, 8}) {
            GeoKrigingThreaded kriging;
            setUpCase(kriging, composites, 1);
            kriging.setWorkerCount(count);
            auto store = std::make_unique<GeoGridValues>(kriging.getGrid());
            ::malloc_trim(0);
            resetPeak();
            const std::int64_t before = residentBytes("VmRSS:");
            const double cpu = processCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            if (!kriging.run(store.get()))
                state.SkipWithError("the run was broken off");
            store->flush();
            Run& r = runs[count];
            r.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            r.cpu += processCpuSeconds() - cpu;
            r.peak = std::max(r.peak, residentBytes("VmHWM:") - before);
            r.stored = storedValues(*store);
        }
    }
    GeoProgressBlock::setPumpHook(nullptr);
    const Run& one = runs[1];
    const Run& eight = runs[8];
    const double ratio = one.wall / eight.wall;
    const double cores = coresObtained(eight.cpu, eight.wall);
    const bool same = one.stored == runs[2].stored && one.stored == eight.stored;
    const double memory = one.peak > 0 ? static_cast<double>(eight.peak) / static_cast<double>(one.peak) : 0.0;
    state.counters["load"] = load;
    state.counters["1 worker ms"] = 1000.0 * one.wall / static_cast<double>(state.iterations());
    state.counters["8 workers ms"] = 1000.0 * eight.wall / static_cast<double>(state.iterations());
    state.counters["x8"] = ratio;
    state.counters["cores of 8"] = cores;
    state.counters["cores of 1"] = coresObtained(one.cpu, one.wall);
    state.counters["1 worker MiB"] = static_cast<double>(one.peak) / (1024.0 * 1024.0);
    state.counters["8 workers MiB"] = static_cast<double>(eight.peak) / (1024.0 * 1024.0);
    state.SetLabel(workersLabel(same, ratio, cores, memory));
}

// 10^5 composites in 500 clusters over a kilometre cube, 40 x 40 x 10
// blocks of 25 x 25 x 100 m, the 24 nearest of a search beyond the data:
// the memory the composites take beside the workers' own.
std::vector<Composite> makeClusters()
{
    std::vector<Composite> out;
    for (const BenchSample& s : clusteredSamples())
        out.push_back({s.x, s.y, s.z, s.grade, s.hole});
    return out;
}

void setUpClusters(GeoKrigingThreaded& kriging, const std::vector<Composite>& composites, std::int32_t)
{
    GeoBlocksGrid grid;
    grid.setGridA(25, 25, 100, 12.5, 12.5, 50, 1, 1, 1, 40, 40, 10);
    kriging.setGrid(grid);
    kriging.setEllipsoid(searchEllipsoid(5000, 5000, 5000));
    kriging.setSearchParameters(0, 1, 24, 0, 0, 0);
    setStructures(kriging, {structure(GEO_VARIO_NUGGET, 0.2, 0, 0, 0), structure(GEO_VARIO_SPHERICAL, 1, 200, 200, 200)});
    kriging.clearComposite();
    for (const Composite& c : composites)
        kriging.addComposite(c.x, c.y, c.z, c.value, c.hole, 1, 1);
}

void BM_KrigingWorkersManySamples(benchmark::State& state)
{
    workers(state, makeClusters(), setUpClusters);
}

void BM_KrigingWorkersOneBench(benchmark::State& state)
{
    workers(state, makePlanComposites(), setUpPlan);
}

void BM_KrigingWorkersManyBenches(benchmark::State& state)
{
    workers(state, makeComposites(), setUp);
}

// The output file of the 200,000 kriged blocks: every block looked up in
// the store by its indices and written as a row.
void BM_KrigingOutputFile(benchmark::State& state)
{
    GeoKrigingThreaded kriging;
    setUp(kriging, makeComposites(), 1);
    GeoGridValues store(kriging.getGrid());
    kriging.run(&store);
    store.flush();
    const std::filesystem::path path = bench_folder::file("kriging.csv");
    kriging.getOutputFile()->setFullPath(path.string());
    kriging.getOutputFile()->setFileType(GeoUserFlatFile::TypeDelimited);
    std::int64_t rows = 0;
    for (auto _ : state) {
        if (!kriging.writeBlock(&store))
            state.SkipWithError("the output file was not written");
        rows += store.size();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(rows);
}

} // namespace

BENCHMARK(BM_KrigingPoint)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KrigingBlock2x2x2)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KrigingPlan)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KrigingWorkersOneBench)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_KrigingWorkersManyBenches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_KrigingWorkersManySamples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_KrigingOutputFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
