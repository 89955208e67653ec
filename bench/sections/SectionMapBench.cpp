// SPDX-License-Identifier: GPL-3.0-or-later
// Section maps as the generator writes them, with the writer's prompts and
// the run's status line in place: one standard-frame map of a 10 km model
// at 1:1000 (frame, title block, a 25-bin colour key and 100 graduations
// per axis) as a plot file and as DXF, beside writing and reading its bytes
// once as the safe writer does; and 100 maps of an empty model, plans in
// bench order and user sections at random anchors, beside writing the same
// files' bytes so. The ratio to the floor measured in the same run is the
// figure to watch; the target is twice the floor.
#include "MachineLoad.h"
#include "SectionMapBenchSupport.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"
#include "sections/SectionMapGenerator.h"
#include "sections/SectionMapWriter.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

namespace {

// What a profile found (perf, load about 16): the path's processor time is a
// small part of its clock time; the rest is waiting on the disk's syncs.
const char* const kMapWhy =
    "each map goes through the safe writer as the floor's write does (a temporary file, synced, renamed, the folder "
    "synced), but the temporary is made by mkstemp after a scan of the folder for stale ones, and the map is written "
    "in the plotter's small pieces; the processor time is a sixth of the clock time, the rest waits on syncs that "
    "vary with the other work on the disk (the ratio ran 2.3x to 5.5x on the same build)";

using map_bench::CountingPrompts;
using map_bench::floorOf;
using map_bench::scratch;

void project()
{
    CProjectSettings& p = theProjectSettings();
    p.m_ptMin = {500000, 7000000, 0};
    p.m_ptMax = {510000, 7010000, 500};
    p.m_ptOrigin = {505000, 7005000, 250};
    p.m_nModelType = 0;
    BlockModel& m = theBlockModel();
    m.originX = 500005;
    m.originY = 7000005;
    m.originZ = 5;
    m.blockSizeX = m.blockSizeY = m.blockSizeZ = 10;
    m.maxIndexX = m.maxIndexY = 999;
    m.maxIndexZ = 49;
    CompositeModel& c = theCompositeModel();
    c.loadedCount = 1;
    c.fieldNames = {"Name", "X", "Y", "Z", "Tag", "AU"};
    for (int i = 0; i < 25; ++i) {
        ColorBin& bin = theColorTable().Bin(0, i);
        bin.SetVariableName("AU");
        bin.m_dLow = i;
        bin.m_dHigh = i + 1;
    }
    MapProfileDef profile;
    profile.name = "Bench";
    profile.graduations.interval = {100, 100, 100};
    MapVariablesDef au;
    au.name = "AU";
    au.plot = 1;
    au.searchTable = 0;
    profile.blockVariables = {au};
    MapProfiles().clear();
    MapProfiles().push_back(profile);
}

void BM_StandardMap(benchmark::State& state)
{
    project();
    CountingPrompts prompts;
    quarrix::sectionMapPrompts() = &prompts;
    const int type = static_cast<int>(state.range(0));
    const auto dir = scratch() / (type == 1 ? "dxf" : "plt");
    std::filesystem::create_directories(dir);
    CSection plan;
    plan.name = "Plan 250.00";
    plan.anchorX = 505000;
    plan.anchorY = 7005000;
    plan.anchorZ = 250;
    const std::string path = quarrix::SectionMapFilePath(dir.string(), plan.name, type);
    double seconds = 0.0;
    for (auto _ : state) {
        CurrentMapProfile() = MapProfiles().front();
        seconds += bench_floor::secondsOf(
            [&] { benchmark::DoNotOptimize(quarrix::PlotSectionMap("Bench", plan, path, type, 0)); });
    }
    const double floor = floorOf(dir);
    state.counters["floor_ms"] = floor * 1000;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    bench_floor::target(state, type == 1 ? "standard map as DXF" : "standard map as a plot file",
                        seconds / static_cast<double>(state.iterations()), floor, 2.0, kMapWhy);
    state.counters["messages"] = prompts.messages;
    quarrix::sectionMapPrompts() = nullptr;
}
BENCHMARK(BM_StandardMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100 maps of an empty model: plans in bench order (0), or user sections
// of the four sides and plans at random anchors (1).
void BM_HundredMaps(benchmark::State& state)
{
    project();
    CountingPrompts prompts;
    quarrix::sectionMapPrompts() = &prompts;
    const bool random = state.range(0) == 1;
    const auto dir = scratch() / (random ? "random" : "plans");
    std::filesystem::create_directories(dir);
    quarrix::SectionMapSettings settings;
    std::vector<std::string> names;
    theSectionSet().Reset();
    if (random) {
        std::mt19937 rng(51);
        std::uniform_real_distribution<float> x(500000, 510000), y(7000000, 7010000), z(0, 500);
        const float angles[4][2] = {{0, -90}, {0, 0}, {90, 0}, {180, 0}};
        for (int i = 0; i < 100; ++i) {
            CSection s;
            s.name = "Random " + std::to_string(i);
            s.anchorX = x(rng);
            s.anchorY = y(rng);
            s.anchorZ = z(rng);
            s.azimuth = angles[i % 4][0];
            s.dip = angles[i % 4][1];
            theSectionSet().AddSection(s);
            names.push_back(s.name);
        }
    } else {
        settings.ranges[quarrix::SectionMapSettings::kPlan] = {1, 50, 1};
        settings.ranges[quarrix::SectionMapSettings::kReversePlan] = {1, 50, 1};
    }
    long lines = 0;
    double seconds = 0.0;
    for (auto _ : state)
        seconds += bench_floor::secondsOf([&] {
            benchmark::DoNotOptimize(quarrix::GenerateSectionMaps(
                settings, names, 0, dir.string(), "Bench", [&](const std::string& s) { lines += static_cast<long>(s.size()); }));
        });
    const double floor = floorOf(dir);
    state.counters["floor_ms"] = floor * 1000;
    bench_floor::target(state, random ? "a hundred user sections at random" : "a hundred plans",
                        seconds / static_cast<double>(state.iterations()), floor, 2.0, kMapWhy);
    state.counters["messages"] = prompts.messages;
    quarrix::sectionMapPrompts() = nullptr;
}
BENCHMARK(BM_HundredMaps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
