// SPDX-License-Identifier: GPL-3.0-or-later
// The data layers of section maps on the path the generator takes (the
// writer's prompts installed): a plan through one bench of 1,000 x 1,000
// blocks, each outlined in its bin's colour with one value text, written as
// a plot file and as DXF, then drawn from the plot file's records into a
// page image; and 50 maps of 10^5 composites and a 200,000-point surface
// (one triangulation per surface for the run). Grades run smoothly across
// the model (sequential bins) or at random. Beside each figure the floor
// measured in the same run (BenchFloors.h): writing the same bytes as the
// safe writer does, or reading and parsing the file that is painted.
#include "MachineLoad.h"
#include "OffscreenBenchMain.h"
#include "ResidentMemory.h"
#include "SectionMapBenchSupport.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ModelSources.h"
#include "objects/SurfaceSet.h"
#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"
#include "sections/PlotFilePainter.h"
#include "sections/SectionMapGenerator.h"
#include "sections/SectionMapWriter.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

namespace {

using map_bench::CountingPrompts;
using map_bench::floorOf;
using map_bench::readAll;
using map_bench::scratch;
using map_bench::seconds;

// 10 km square, 1,000 x 1,000 blocks of 10 m on one bench; AU binned 0..25.
void project(bool randomGrades)
{
    // Remembers which grades the global models hold: -1 for none yet, 0 for smooth, 1 for random.
    // A call for the same kind returns at once and spares refilling a million blocks, which holds
    // good as long as nothing else has changed those globals in between.
    static int built = -1;
    if (built == static_cast<int>(randomGrades))
        return;
    built = randomGrades;
    InstallModelSources();
    CProjectSettings& p = theProjectSettings();
    p.m_ptMin = {500000, 7000000, 0};
    p.m_ptMax = {510000, 7010000, 10};
    p.m_ptOrigin = {505000, 7005000, 5};
    p.m_nModelType = 0;
    CompositeModel& c = theCompositeModel();
    c.UpdateLoadedVariables({"AU"});
    c.defaultValues = {0.0};
    c.missingValues = {-1.0};
    BlockModel& m = theBlockModel();
    m.AddVariableFields({});
    // Block centres start half a block inside the project's corner: 500005 - 5 = 500000. The
    // highest index, 999, puts the last centre at 500005 + 9990 = 509995 and its far edge at
    // 510000, the project's maximum.
    m.SetUpGrid(10, 10, 10, 500005, 7000005, 5, 0, 0, 0, 999, 999, 0);
    m.Store().reserve(1000000);
    std::mt19937 rng(57);
    std::uniform_real_distribution<float> grade(0.0f, 25.0f);
    Block b(1, 0, m.seamEntryCount);
    b.status = Block::kEstimated;
    for (std::int32_t iy = 0; iy < 1000; ++iy)
        for (std::int32_t ix = 0; ix < 1000; ++ix) {
            // Smooth grades rise along x by one bin every 40 columns: ix 39 gives 0.975 in bin 0,
            // ix 40 gives 1.0 in bin 1, and ix 999 gives 24.975, still inside the last bin. The
            // cast comes before the division, which would otherwise drop the fraction.
            b.values[0][0] = randomGrades ? grade(rng) : static_cast<float>(ix) / 40.0f;
            m.AppendBlock(m.GetBlockNumber(ix, iy, 0), b);
        }
    // The bins join end to end from 0 to 25 and so span both kinds of grade. Red climbs from 0 to
    // 240 while blue falls from 250 to 10, so both fit in a byte; more bins would need smaller
    // colour steps.
    for (int i = 0; i < 25; ++i) {
        ColorBin& bin = theColorTable().Bin(0, i);
        bin.SetVariableName("AU");
        bin.m_dLow = i;
        bin.m_dHigh = i + 1;
        bin.m_red = static_cast<std::uint8_t>(10 * i);
        bin.m_blue = static_cast<std::uint8_t>(250 - 10 * i);
    }
    MapProfileDef profile;
    profile.name = "Blocks";
    profile.frame.frameType = 1;
    profile.graduations.graduationMode = {0, 0, 0};
    // At 1:10,000 the 10 km side becomes 1 m on paper and a 10 m block becomes 1 mm.
    profile.style.mapScale = 10000;
    profile.style.plotComposites = profile.style.plotFigures = profile.style.plotEnvelopes = 0;
    profile.style.plotTopography = 0;
    MapVariablesDef au;
    au.name = "AU";
    au.plot = 1;
    profile.blockVariables = {au};
    // Emptied first so that front(), which the benchmarks copy into the current profile, is the
    // one built here.
    MapProfiles().clear();
    MapProfiles().push_back(profile);
}

CSection planOfBench()
{
    CSection plan;
    plan.name = "Plan 5.00";
    plan.anchorX = 505000;
    plan.anchorY = 7005000;
    plan.anchorZ = 5;
    // Five to each side of z = 5 spans 0 to 10, the full height of the single bench.
    plan.corridorMinus = plan.corridorPlus = 5;
    plan.planeKind = 0;
    return plan;
}

// Arguments: output type (0 plot file, 1 DXF), grades (0 smooth, 1 random).
void BM_BlockPlanMap(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    project(state.range(1) == 1);
    CountingPrompts prompts;
    // The global keeps a pointer to a local object, so it is set back to nullptr before this
    // function returns.
    quarrix::sectionMapPrompts() = &prompts;
    // One folder for each output type, because floorOf measures the files it finds in the folder
    // and would otherwise mix the plot file with the DXF.
    const auto dir = scratch() / ("blocks" + std::to_string(type));
    std::filesystem::create_directories(dir);
    const CSection plan = planOfBench();
    const std::string path = quarrix::SectionMapFilePath(dir.string(), plan.name, type);
    // Taken after project() so that the model's own memory is part of the baseline. With 300 MB
    // resident here and a later peak of 450 MB, extra_MB is 150.
    const double before = statusMegabytes("VmRSS");
    resetPeak();
    double took = 0.0;
    for (auto _ : state) {
        // The plot works from the global current profile, so a new copy is put there before each
        // pass, outside the timed call.
        CurrentMapProfile() = MapProfiles().front();
        took += bench_floor::secondsOf(
            [&] { benchmark::DoNotOptimize(quarrix::PlotSectionMap("Bench", plan, path, type, 0)); });
    }
    // Read before floorOf runs, whose own memory could raise the peak.
    state.counters["extra_MB"] = statusMegabytes("VmHWM") - before;
    bench_floor::target(state, type == 1 ? "block plan as DXF" : "block plan as a plot file",
                        took / static_cast<double>(state.iterations()), floorOf(dir), 2.0,
                        "from a profile (perf, load about 15): each block of the plan is asked of the store by its "
                        "indices and read with a read of its own (a third of the plot), and each item is formatted "
                        "by the classic printf (a quarter); the floor writes the finished bytes");
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["load"] = machineLoad();
    state.counters["messages"] = prompts.messages;
    quarrix::sectionMapPrompts() = nullptr;
}
// The pairs are ordered so that the model is filled twice at most: smooth for the first, random
// for the second, and the third and BM_PaintBlockPlan find the random one in place.
BENCHMARK(BM_BlockPlanMap)->Args({0, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kSecond)->Iterations(1);

// The plot file of the plan drawn into a page image at 40 dots an inch.
void BM_PaintBlockPlan(benchmark::State& state)
{
    project(true);
    const auto dir = scratch() / "paint";
    std::filesystem::create_directories(dir);
    const CSection plan = planOfBench();
    const std::string path = quarrix::SectionMapFilePath(dir.string(), plan.name, 0);
    CurrentMapProfile() = MapProfiles().front();
    quarrix::PlotSectionMap("Bench", plan, path, 0, 0);
    // Valid for the map plotted last, so it is read straight after the plot.
    const double W = quarrix::lastSectionMapGeometry().W, H = quarrix::lastSectionMapGeometry().H;
    constexpr double dpi = 40;
    bool whole = false;
    double took = 0.0;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        // Half an inch is added to each side length, and the + 1 makes up for the fraction the
        // cast drops. A width of 40 inches gives 40.5 * 40 + 1 = 1621 pixels.
        QImage image(static_cast<int>((W + 0.5) * dpi) + 1, static_cast<int>((H + 0.5) * dpi) + 1,
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The file is read inside the timed span because the floor reads it too.
        whole = PaintPlotFile(readAll(path), painter, dpi, H + 0.5);
        took += seconds(from);
    }
    bench_floor::define("paint", "the plot file read once and its numbers parsed with from_chars, on one thread");
    state.counters["whole"] = whole;
    bench_floor::target(state, "plan painted from its plot file", took / static_cast<double>(state.iterations()),
                        bench_floor::readAndParse(path, 1), 2.0,
                        "from a profile (perf, load about 15): the painter draws each label as shaped text (more "
                        "than half of the painting), where the floor only parses the file's numbers");
}
BENCHMARK(BM_PaintBlockPlan)->Unit(benchmark::kSecond)->Iterations(1);

// 50 plans of 10^5 composites and a 200,000-point surface through the
// generator; argument 1 spreads the composites at random, 0 in rows.
void BM_CompositesAndSurface(benchmark::State& state)
{
    const bool random = state.range(0) == 1;
    CProjectSettings& p = theProjectSettings();
    p.m_ptMin = {500000, 7000000, 0};
    p.m_ptMax = {510000, 7010000, 500};
    p.m_ptOrigin = {505000, 7005000, 250};
    CompositeModel& c = theCompositeModel();
    c.UpdateLoadedVariables({"AU"});
    // Both arguments run in one process, so the composites of the first run must go before the
    // second adds its own.
    c.composites.clear();
    std::mt19937 rng(57);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 100000; ++i) {
        Composite comp(1, 0);
        comp.name = "DH" + std::to_string(i / 50);
        // In rows, i % 316 is the column and i / 316 the row, an integer division before the real
        // one. For i = 1000 that is column 52 and row 3, so x is about 501645.6 and y about
        // 7000094.9. As 316 * 316 is 99,856, the last 144 composites form a part row on the north
        // edge.
        comp.x = 500000 + (random ? u(rng) : (i % 316) / 316.0) * 10000;
        comp.y = 7000000 + (random ? u(rng) : (i / 316) / 316.0) * 10000;
        comp.z = random ? u(rng) * 500 : (i % 50) * 10.0;
        comp.values[0] = static_cast<float>(u(rng) * 25);
        c.composites.push_back(comp);
    }
    // The count is kept apart from the vector and must be set to match it, as with pointCount
    // below.
    c.compositeCount = static_cast<std::int32_t>(c.composites.size());
    SurfaceStd surface;
    surface.name = "Topo";
    for (int i = 0; i < 200000; ++i) {
        // The same x and y set both position and height, which makes the heights a smooth surface
        // between 50 and 450, inside the project's 0 to 500. As floats, values near 7,000,000 are
        // half a metre apart, so northings are rounded to that.
        const double x = u(rng), y = u(rng);
        surface.points.push_back({static_cast<float>(500000 + x * 10000), static_cast<float>(7000000 + y * 10000),
                                  static_cast<float>(250 + 200 * std::sin(6 * x) * std::cos(5 * y))});
    }
    surface.pointCount = 200000;
    theSurfaceSet().surfaces = {surface};
    MapProfileDef profile;
    profile.name = "Composites";
    profile.frame.frameType = 1;
    profile.graduations.graduationMode = {0, 0, 0};
    profile.style.mapScale = 10000;
    profile.style.plotBlocks = profile.style.plotFigures = profile.style.plotEnvelopes = 0;
    MapProfiles().clear();
    MapProfiles().push_back(profile);
    CountingPrompts prompts;
    quarrix::sectionMapPrompts() = &prompts;
    const auto dir = scratch() / (random ? "composites1" : "composites0");
    std::filesystem::create_directories(dir);
    quarrix::SectionMapSettings settings;
    BlockModel& m = theBlockModel();
    // Replaces the one-bench grid that project() sets up with 50 benches, centred from 5 to 495,
    // to match the range of 1 to 50 below. The marker in project() does not notice this, so this
    // benchmark is registered after those that rely on it.
    m.SetUpGrid(10, 10, 10, 500005, 7000005, 5, 0, 0, 0, 999, 999, 49);
    settings.ranges[quarrix::SectionMapSettings::kPlan] = {1, 50, 1};
    int maps = 0;
    double took = 0.0;
    for (auto _ : state)
        took += bench_floor::secondsOf([&] { maps = quarrix::GenerateSectionMaps(settings, {}, 0, dir.string(), "Bench", {}); });
    state.counters["maps"] = maps;
    bench_floor::target(state, random ? "50 plans of composites at random" : "50 plans of composites in rows",
                        took / static_cast<double>(state.iterations()), floorOf(dir), 2.0,
                        "from a profile (perf, load about 15): each map's topography line is found by testing every "
                        "triangle of the surface against the map's plane (two thirds of the run), after the surface "
                        "is triangulated once (a fifth); the floor writes the finished maps");
    state.counters["messages"] = prompts.messages;
    quarrix::sectionMapPrompts() = nullptr;
}
BENCHMARK(BM_CompositesAndSurface)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// BM_PaintBlockPlan draws text through QPainter, which needs a Qt GUI application, so the
// benchmarks start through the offscreen runner.
int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
