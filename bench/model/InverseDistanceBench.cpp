// SPDX-License-Identifier: GPL-3.0-or-later
// Inverse distance as the program runs it, on one thread, beside the landed
// search measured in the same run: the scan of each row's window that ranks
// every candidate (the search before the bucket grid, kept behind a test
// switch). Each case runs "Estimate Blocks" over the extents with the
// progress window, its row-by-row events and the wait cursor, into an empty
// store; "walk ms" leaves out the reprocessing of every block that ends a
// run (the same for both searches, "process ms"). Cases:
// - plan: 500 composites over 260 x 300 m, 78,000 blocks of 1 m on one
//   bench, a search beyond the data, the 24 nearest; normal and octant
//   search (at most 6 an octant);
// - 3-D: 2,000 composites over 1000 x 1000 x 200 m, 200,000 blocks of 10 m,
//   a rotated ellipsoid that holds about 30 of them, the 24 nearest; normal
//   and octant search, and the normal search with a same-name limit;
// - hard: 10^5 composites in 500 clusters over a kilometre cube, 10^6
//   blocks of 10 m, a search beyond the data (the ellipsoid holds every
//   sample), the 24 nearest. The landed search would take most of an hour
//   here: it is timed over two rows of blocks of the middle bench beside
//   the grid over the same rows, and what it adds per block is put beside
//   the grid's time per block over the whole run.
// Beside each: the machine's load when the case began, the cores the
// process got (its processor time over the wall time), the ratio to the
// landed search, whether the stores of the two searches are identical, and
// the target (at least 3 times the landed search; the hard case under 60 s)
// met or by how much not.
//
// The framework's inverse distance by script, run by "Estimate By Script"
// on the plan and 3-D cases, gives its time beside that of a script that
// only searches: the search is the part of the run the bucket grid can
// speed up, the rest is the script's own work for every sample found.
#include "OffscreenApplication.h"

#include "BenchTargets.h"
#include "ClusteredSamples.h"
#include "EstimationBenchParts.h"
#include "MachineLoad.h"

#include "model/BlockEstimation.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/RowPipeline.h"
#include "model/SampleSearch.h"

#include "objects/SeamSet.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingLegacy.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    std::int32_t columns, rows, benches;
    double blockSize, originZ;
    std::vector<BenchSample> samples;
    double major, median, minor, azimuth, dip;
    bool octants = false;
    std::int32_t sameName = 0;
};

std::vector<BenchSample> spread(int count, double x, double y, double z0, double z1, unsigned seed, int perHole)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> across(0, x), along(0, y), down(z0, z1), grade(0.1, 8.0);
    std::vector<BenchSample> out;
    for (int n = 0; n < count; ++n)
        out.push_back({across(random), along(random), down(random), grade(random), "DH" + std::to_string(n / perHole)});
    return out;
}

Case planCase(bool octants)
{
    Case c{260, 300, 1, 1.0, 0.0, spread(500, 260, 300, 0, 0, 23, 1), 1000, 1000, 1000, 90, 0};
    c.octants = octants;
    return c;
}

Case solidCase(bool octants, std::int32_t sameName = 0)
{
    Case c{100, 100, 20, 10.0, 5.0, spread(2000, 1000, 1000, 0, 200, 11, 20), 132, 88, 66, 30, 10};
    c.octants = octants;
    c.sameName = sameName;
    return c;
}

Case hardCase()
{
    return {100, 100, 100, 10.0, 5.0, clusteredSamples(), 5000, 5000, 5000, 90, 0};
}

void application()
{
    offscreenApplication("InverseDistanceBench");
}

// The block model, the composites (Au) and the estimation settings of a case.
void setUp(const Case& c)
{
    application();
    bench_estimation::auModel();
    CompositeModel& model = theCompositeModel();
    BlockModel& blocks = theBlockModel();
    const double half = c.blockSize / 2;
    blocks.SetUpGrid(c.blockSize, c.blockSize, c.blockSize, half, half, c.originZ, 0, 0, 0, c.columns - 1, c.rows - 1,
                     c.benches - 1);
    model.composites.clear();
    for (const BenchSample& s : c.samples) {
        Composite composite(1, 0);
        composite.name = s.hole;
        composite.x = s.x;
        composite.y = s.y;
        composite.z = s.z;
        composite.values[0] = static_cast<float>(s.grade);
        model.composites.push_back(std::move(composite));
    }
    model.compositeCount = static_cast<std::int32_t>(model.composites.size());
    model.sortedByElevation = 0;
    bench_estimation::wholeModelSettings();

    CEstimationSettings& s = theEstimationSettings();
    s.Reset();
    s.m_assays = {0};
    s.m_maxSamples = 24;
    s.m_minSamples = 1;
    s.m_octantSearch = c.octants ? 1 : 0;
    s.m_minOctants = 1;
    s.m_maxPerOctant = 6;
    s.m_limitSameNames = c.sameName > 0 ? 1 : 0;
    s.m_sameNameMax = c.sameName;
    Ellipsoid& e = s.m_ellipsoids.at(0);
    e.majorAxis = c.major;
    e.medianAxis = c.median;
    e.minorAxis = c.minor;
    e.azimuth = c.azimuth;
    e.dip = c.dip;
    s.m_lastX = c.columns - 1;
    s.m_lastY = c.rows - 1;
    s.m_lastZ = c.benches - 1;
}

struct Timing {
    double wall = 0.0, cpu = 0.0;
};

Timing timed(const auto& work)
{
    const auto start = Clock::now();
    const double cpu = processCpuSeconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), processCpuSeconds() - cpu};
}

// One estimation into an empty store, the reprocessing at its end left out
// (timed again alone over the same stored blocks).
Timing estimateOnce(double* processSeconds = nullptr)
{
    theBlockModel().InitializeBlocks();
    Timing t = timed([] { EstimateBlocksInExtents(); });
    const Timing process = timed([] { theBlockModel().ProcessBlocks(); });
    t.wall -= process.wall;
    t.cpu -= process.cpu;
    if (processSeconds)
        *processSeconds = process.wall;
    return t;
}

// Every block's search alone, as a run searches: through the grid, or by
// the scan of each row's candidates.
double searchSeconds(bool indexed)
{
    const CEstimationSettings& s = theEstimationSettings();
    const CompositeModel& model = theCompositeModel();
    const BlockModel& m = theBlockModel();
    SampleSearch::UseIndex(indexed);
    const SampleSearch search(model, s, theProjectSettings());
    const std::size_t keep = !search.SameNameLimited() && s.m_maxSamples >= 1
        ? static_cast<std::size_t>(s.m_maxSamples)
        : std::numeric_limits<std::size_t>::max();
    SampleSearch::Scratch scratch;
    SampleLists lists;
    std::int64_t found = 0;
    const double seconds = timed([&] {
        for (std::int32_t k = s.m_firstZ; k <= s.m_lastZ; ++k)
            for (std::int32_t j = s.m_firstY; j <= s.m_lastY; ++j) {
                const auto b = static_cast<std::size_t>(k - m.minIndexZ);
                const std::int32_t first = model.windowFirst.at(b), last = model.windowLast.at(b);
                bool row = false;
                for (std::int32_t i = s.m_firstX; i <= s.m_lastX; ++i) {
                    double centre[3];
                    m.GetBlockCoordinates(i, j, k, centre[0], centre[1], centre[2]);
                    if (!search.SearchBlock(lists, first, last, centre, scratch, keep)) {
                        if (!row)
                            search.Composites().RowCandidates(first, last, centre[1], search.Ellipsoid().ReachY(),
                                                              scratch.candidates);
                        row = true;
                        if (search.OctantSearch())
                            search.SearchCandidatesByOctant(lists, scratch.candidates, centre, scratch);
                        else
                            search.SearchCandidates(lists, scratch.candidates, centre, keep);
                    }
                    found += lists.counts.at(0);
                }
            }
    }).wall;
    SampleSearch::UseIndex(true);
    benchmark::DoNotOptimize(found);
    return seconds;
}

void compareWithLanded(benchmark::State& state, const Case& c)
{
    const double load = machineLoad();
    setUp(c);
    RowPipeline::SetThreads(1);
    SampleSearch::UseIndex(true);
    PrepareEstimation(); // sorts the composites once, as the first run of a project does

    SampleSearch::UseIndex(false);
    const Timing landed = estimateOnce();
    const std::uint64_t landedStore = bench_estimation::storedBlockPrint();
    SampleSearch::UseIndex(true);
    Timing indexed;
    double process = 0.0;
    for (auto _ : state) {
        const Timing t = estimateOnce(&process);
        indexed.wall += t.wall;
        indexed.cpu += t.cpu;
    }
    const bool same = bench_estimation::storedBlockPrint() == landedStore;
    RowPipeline::SetThreads(0);
    const double landedSearch = searchSeconds(false);
    const double search = searchSeconds(true);
    const auto runs = static_cast<double>(state.iterations());
    const double ratio = landed.wall / (indexed.wall / runs);
    state.counters["search ms"] = 1000.0 * search;
    state.counters["landed search ms"] = 1000.0 * landedSearch;
    state.counters["xSearch"] = landedSearch / search;
    // The part of the landed walk that is its search: what a faster search
    // can take away at most.
    state.counters["search share"] = landedSearch / landed.wall;
    state.counters["load"] = load;
    state.counters["walk ms"] = 1000.0 * indexed.wall / runs;
    state.counters["landed ms"] = 1000.0 * landed.wall;
    state.counters["process ms"] = 1000.0 * process;
    state.counters["xLanded"] = ratio;
    state.counters["xLandedCpu"] = landed.cpu / (indexed.cpu / runs);
    state.counters["cores"] = coresObtained(indexed.cpu, indexed.wall);
    state.counters["stored"] = static_cast<double>(LastEstimationRun().stored);
    char why[120];
    std::snprintf(why, sizeof why, "the landed search is %.0f%% of the landed walk, the rest is the walk's own",
                  100.0 * landedSearch / landed.wall);
    state.SetLabel(std::string(same ? "stores identical; " : "STORES DIFFER; ")
                   + targetText("xLanded", 3.0, ratio, false, why) + "; "
                   + targetText("xSearch", 3.0, landedSearch / search, false));
}

void BM_PlanNormal(benchmark::State& state)
{
    compareWithLanded(state, planCase(false));
}

void BM_PlanOctants(benchmark::State& state)
{
    compareWithLanded(state, planCase(true));
}

void BM_SolidNormal(benchmark::State& state)
{
    compareWithLanded(state, solidCase(false));
}

void BM_SolidOctants(benchmark::State& state)
{
    compareWithLanded(state, solidCase(true));
}

void BM_SolidSameName(benchmark::State& state)
{
    compareWithLanded(state, solidCase(false, 3));
}

// Kriging's search, open to the benchmark: the bench's working list, the
// row's window and the nearest samples.
class KrigingSearch : public GeoKrigingLegacy {
public:
    using GeoKrigingLegacy::CalcCompositeRangeForBenches;
    using GeoKrigingLegacy::CalcCompositeRangeForColumn;
    using GeoKrigingLegacy::NearestSearch;
};

// Kriging's search for the nearest the program's run keeps, over the blocks
// of benches first..last of the case, in seconds.
double krigingSearchSeconds(const Case& c, std::int32_t first, std::int32_t last)
{
    KrigingSearch kriging;
    GeoBlocksGrid grid;
    // The centres of the program's model; the search counts blocks from 0.
    const double half = c.blockSize / 2;
    grid.setGridA(c.blockSize, c.blockSize, c.blockSize, half, half, c.originZ, 1, 1, 1, c.columns, c.rows,
                  c.benches);
    kriging.setGrid(grid);
    GeoEllipsoid ellipsoid;
    ellipsoid.setEllipsoid(c.major, c.median, c.minor);
    ellipsoid.setOrientation(c.azimuth, c.dip, 0);
    kriging.setEllipsoid(ellipsoid);
    const std::int32_t most = theEstimationSettings().m_maxSamples;
    kriging.setSearchParameters(0, 1, most, 0, 0, 0);
    for (const BenchSample& sample : c.samples)
        kriging.addComposite(sample.x, sample.y, sample.z, sample.grade, sample.hole, 1, 1);
    kriging.initialize();
    std::int64_t found = 0;
    const double seconds = timed([&] {
        for (std::int32_t k = first; k <= last; ++k) {
            kriging.CalcCompositeRangeForBenches(k);
            for (std::int32_t j = 0; j < c.rows; ++j) {
                kriging.CalcCompositeRangeForColumn(j);
                for (std::int32_t i = 0; i < c.columns; ++i)
                    found += kriging.NearestSearch(grid.getXGridOrigin() + i * c.blockSize,
                                                   grid.getYGridOrigin() + j * c.blockSize,
                                                   grid.getZGridOrigin() + k * c.blockSize, most);
            }
        }
    }).wall;
    benchmark::DoNotOptimize(found);
    return seconds;
}

// The hard case: the whole run through the grid, the landed search over two
// rows of the middle bench, both per block.
void BM_HardEveryBlock(benchmark::State& state)
{
    const double load = machineLoad();
    const Case c = hardCase();
    setUp(c);
    RowPipeline::SetThreads(1);
    SampleSearch::UseIndex(true);
    const double sort = timed([] { PrepareEstimation(); }).wall;
    Timing whole;
    double process = 0.0;
    for (auto _ : state)
        whole = estimateOnce(&process);
    const double blocks = static_cast<double>(theBlockModel().BlockCount());

    CEstimationSettings& s = theEstimationSettings();
    s.m_firstZ = s.m_lastZ = c.benches / 2;
    s.m_firstY = c.rows / 2;
    s.m_lastY = s.m_firstY + 1;
    const double slice = 2.0 * c.columns;
    const Timing fast = estimateOnce();
    const std::uint64_t fastStore = bench_estimation::storedBlockPrint();
    SampleSearch::UseIndex(false);
    const Timing landed = estimateOnce();
    const bool same = bench_estimation::storedBlockPrint() == fastStore;
    SampleSearch::UseIndex(true);

    // Both searches alone over the same benches: the program's and kriging's.
    s.m_firstZ = c.benches / 2 - 2;
    s.m_lastZ = c.benches / 2 + 2;
    s.m_firstY = 0;
    s.m_lastY = c.rows - 1;
    const double searchBlocks = 5.0 * c.rows * c.columns;
    const double search = searchSeconds(true) / searchBlocks;
    const double kriging = krigingSearchSeconds(c, s.m_firstZ, s.m_lastZ) / searchBlocks;
    RowPipeline::SetThreads(0);

    // The slice's fixed costs (preparation, the grid's making) are the same
    // for both searches: the landed search's cost per block is what it
    // adds to them, on top of the grid's own per block.
    const double perBlock = whole.wall / blocks;
    const double landedPerBlock = std::max(0.0, landed.wall - fast.wall) / slice + perBlock;
    const double run = whole.wall + process + sort;
    state.counters["load"] = load;
    state.counters["walk s"] = whole.wall;
    state.counters["run s"] = run;
    state.counters["us/block"] = 1e6 * perBlock;
    state.counters["landed us/block"] = 1e6 * landedPerBlock;
    state.counters["slice us/block"] = 1e6 * fast.wall / slice;
    state.counters["xLanded"] = landedPerBlock / perBlock;
    state.counters["cores"] = coresObtained(whole.cpu, whole.wall);
    state.counters["search us/block"] = 1e6 * search;
    state.counters["kriging search us/block"] = 1e6 * kriging;
    state.counters["xKriging"] = kriging / search;
    state.SetLabel(std::string(same ? "slice stores identical; " : "SLICE STORES DIFFER; ")
                   + targetText("run s", 60.0, run, true, "the machine is shared: see the cores obtained") + "; "
                   + targetText("search against kriging's", 1.0, kriging / search, false));
}

// The framework's inverse distance by script through the program's command,
// by the bucket grid and by the landed scan, and the same run with a script
// that only searches.
void scriptCommand(benchmark::State& state, const Case& c)
{
    const double load = machineLoad();
    setUp(c);
    GeoEstimationByScript& script = theEstimationByScript();
    script.setAssayToEstimate("Au");
    script.setAssayDensity("Au");
    script.setAssayRecovery("Au");
    GeoEllipsoid ellipsoid;
    ellipsoid.setEllipsoid(c.major, c.median, c.minor);
    ellipsoid.setOrientation(c.azimuth, c.dip, 0);
    script.setEllipsoid(ellipsoid);
    script.setSearchParameters(c.octants ? 1 : 0, 1, 24, 1, 6, 0);
    script.setMethod(0, 2, 1, 0);
    CQuarrixDoc doc;
    auto command = [&](const std::string& text, bool landed = false) {
        script.setScript(text);
        script.setExhaustiveSearch(landed);
        theBlockModel().InitializeBlocks();
        const double seconds = timed([&] { doc.OnEstimateByScript(); }).wall;
        script.setExhaustiveSearch(false);
        return seconds;
    };
    const std::string searchOnlyScript = "double EstimateBlock( double cx, double cy, double cz )\n"
                                         "{\n   return SearchComposites( cx, cy, cz ) ;\n}\n";
    const std::string idw = GeoEstimationByScript::getPredefinedScript(1, 2, 1, 0);
    const double landedSearchOnly = command(searchOnlyScript, true);
    const double landed = command(idw, true);
    const std::uint64_t landedStore = bench_estimation::storedBlockPrint();
    const double searchOnly = command(searchOnlyScript);
    double full = 0.0;
    const double cpu = processCpuSeconds();
    for (auto _ : state)
        full += command(idw);
    const bool same = bench_estimation::storedBlockPrint() == landedStore;
    const auto runs = static_cast<double>(state.iterations());
    const double run = full / runs;
    state.counters["load"] = load;
    state.counters["command ms"] = 1000.0 * run;
    state.counters["landed ms"] = 1000.0 * landed;
    state.counters["xLanded"] = landed / run;
    state.counters["search-only ms"] = 1000.0 * searchOnly;
    state.counters["landed search-only ms"] = 1000.0 * landedSearchOnly;
    state.counters["xSearch"] = landedSearchOnly / searchOnly;
    state.counters["cores"] = coresObtained(processCpuSeconds() - cpu, full);
    state.counters["stored"] = static_cast<double>(theBlockModel().storedBlockCount);
    // Even a search that took no time at all leaves the script's own work.
    const double bound = landed / std::max(1e-9, landed - landedSearchOnly);
    char why[160];
    std::snprintf(why, sizeof why,
                  "the script's work for every sample found is %.0f%% of the landed run: no search could give "
                  "more than x%.2f",
                  100.0 * (1.0 - landedSearchOnly / landed), bound);
    state.SetLabel(std::string(same ? "stores identical; " : "STORES DIFFER; ")
                   + targetText("xLanded", 3.0, landed / run, false, why));
}

// A fifth of the plan's rows: every block's script weighs all 500
// composites, which the ratio does not need four times over the plan.
void BM_ScriptPlan(benchmark::State& state)
{
    Case c = planCase(false);
    c.rows = 60;
    scriptCommand(state, c);
}

void BM_ScriptSolid(benchmark::State& state)
{
    Case c = solidCase(false);
    c.benches = 2;
    scriptCommand(state, c);
}

} // namespace

BENCHMARK(BM_PlanNormal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlanOctants)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SolidNormal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SolidOctants)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SolidSameName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_HardEveryBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScriptPlan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ScriptSolid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
