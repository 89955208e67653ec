// SPDX-License-Identifier: GPL-3.0-or-later
// Desurvey, interval placement and a whole load from an in-memory source,
// each beside the floor of writing and reading the same record bytes.
#include "drillholes/HoleTrace.h"
#include "drillholes/IntervalPlacement.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/LoaderPrompts.h"

#include "flatfile/FlatFileReader.h"

#include "BenchFolder.h"
#include "MachineLoad.h"
#include "MemoryReader.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/resource.h>

using namespace bindora;

namespace {
// Ten curved surveys over 500 m, azimuths and dips drawn at random.
std::vector<SurveyReading> curvedSurveys(std::mt19937& random)
{
    // The generator comes by reference, so successive calls give different holes, while the
    // callers' fixed seeds make them repeatable. Depths run from 50 to 500, the last one at the
    // collar's length.
    std::uniform_real_distribution<double> azimuth(0, 360), dip(-89, -45);
    std::vector<SurveyReading> surveys;
    for (int i = 1; i <= 10; ++i)
        surveys.push_back({i * 50.0, azimuth(random), dip(random), false});
    return surveys;
}

// Returns the seconds taken to write the given number of bytes and read them back. There is no
// sync to disk, so the system's file cache may serve much of it. If the file cannot be opened,
// only the removal is timed.
double floorSeconds(std::size_t bytes)
{
    const auto path = bench_folder::file("floor.tmp");
    // Allocated and filled before the clock starts, so that memory set-up stays out of the floor.
    std::vector<unsigned char> data(bytes, 1);
    const auto start = std::chrono::steady_clock::now();
    if (std::FILE* f = std::fopen(path.c_str(), "wb+")) {
        std::fwrite(data.data(), 1, data.size(), f);
        std::fflush(f);
        std::rewind(f);
        benchmark::DoNotOptimize(std::fread(data.data(), 1, data.size(), f));
        std::fclose(f);
    }
    std::filesystem::remove(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Desurvey(benchmark::State& state)
{
    std::mt19937 random(7);
    const HoleTrace tracer(3.048);
    std::vector<std::vector<SurveyReading>> holes;
    // All 10,000 holes are drawn before the loop, which keeps random generation out of the timing.
    for (int i = 0; i < 10000; ++i)
        holes.push_back(curvedSurveys(random));
    std::string log;
    for (auto _ : state) {
        ExtentBox extent;
        for (const auto& surveys : holes) {
            // Reset for every hole, so that nothing set for one reaches the next; missing goes
            // through stations first and then on to process.
            bool ignoreAll = false, missing = false;
            const CollarSurvey collar{"DH", 0, 0, 0, 30, -60, 500};
            auto input = tracer.stations(collar, surveys, ignoreAll, missing, log);
            std::vector<Dev> output;
            benchmark::DoNotOptimize(tracer.process(collar, std::move(*input), missing, extent, output, log));
        }
    }
    // kIsRate divides by the elapsed time, so the counter is given the total number of holes over
    // all iterations.
    state.counters["holes/s"] = benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["load"] = machineLoad();
}
BENCHMARK(BM_Desurvey)->Unit(benchmark::kMillisecond);

void BM_Placement(benchmark::State& state)
{
    std::mt19937 random(11);
    const HoleTrace tracer(3.048);
    bool ignoreAll = false, missing = false;
    std::string log;
    const CollarSurvey collar{"DH", 0, 0, 0, 30, -60, 500};
    ExtentBox extent;
    std::vector<Dev> stations;
    // A single hole is traced before the timing, and its stations serve all 10,000 placements.
    tracer.process(collar, *tracer.stations(collar, curvedSurveys(random), ignoreAll, missing, log), missing, extent,
                   stations, log);
    std::vector<std::pair<double, double>> intervals;
    // A hundred adjoining intervals, from 0-5 to 495-500, end exactly at the hole's length of 500.
    for (int i = 0; i < 100; ++i)
        intervals.emplace_back(i * 5.0, i * 5.0 + 5.0);
    for (auto _ : state) {
        IntervalPlacement placement("assay");
        for (int hole = 0; hole < 10000; ++hole)
            benchmark::DoNotOptimize(placement.place("DH", 500, stations, intervals, log));
    }
    // 10,000 holes of 100 intervals make the 1e6 per iteration.
    state.counters["intervals/s"] = benchmark::Counter(1e6 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["load"] = machineLoad();
}
BENCHMARK(BM_Placement)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole load: holes in random order, ten curved surveys each, assays.
void BM_Load(benchmark::State& state)
{
    const int holes = static_cast<int>(state.range(0));
    const int assaysPerHole = 100;
    std::mt19937 random(3);
    std::vector<std::vector<std::string>> collars, surveys, assays;
    std::vector<int> order(holes);
    for (int i = 0; i < holes; ++i)
        order[i] = i;
    // Only the holes are shuffled: the survey and assay rows are added hole by hole in this same
    // order, so each hole's rows stay together.
    std::shuffle(order.begin(), order.end(), random);
    for (int i : order) {
        const std::string name = "DH" + std::to_string(i);
        collars.push_back({"", name, std::to_string(i * 10), "0", "100", "30", "-60", "500"});
        for (const SurveyReading& s : curvedSurveys(random))
            surveys.push_back({"A", name, std::to_string(s.azimuth), std::to_string(s.dip), std::to_string(s.depth)});
        for (int a = 0; a < assaysPerHole; ++a)
            assays.push_back({name, std::to_string(a * 5), std::to_string(a * 5 + 5), "1.25"});
    }
    LoaderPrompts silent;
    LoaderPrompts::install(&silent);
    for (auto _ : state) {
        LoaderGeoDatabase loader;
        loader.setAssaysSchema({"Au"}, {0}, {0});
        // New readers for each load, over the rows prepared above.
        MemoryReader c(collars), s(surveys), a(assays);
        benchmark::DoNotOptimize(
            loader.loadFromReaders({&c, &s, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
        // The floor's own file work must not count as load time. The loader is destroyed after the
        // timing resumes, so its clean-up does count.
        state.PauseTiming();
        // Each assay counted adds 368 * 2 = 736 bytes and each survey 104 * 2 = 208, so 100,000
        // assays alone make 73.6 MB.
        const std::size_t bytes = static_cast<std::size_t>(loader.getNbAssays()) * 368 * 2 +
                                  static_cast<std::size_t>(loader.getNbSurveys()) * 104 * 2;
        state.counters["floor_s"] = floorSeconds(bytes);
        state.ResumeTiming();
    }
    // Uninstalled before silent goes out of scope, so that no pointer to this local is left
    // behind.
    LoaderPrompts::install(nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process so far, including
    // the source rows, the floor's buffer and any benchmark run earlier.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["load"] = machineLoad();
}
// At 100 assays a hole, the two sizes load 100,000 and 1,000,000 assay rows.
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
