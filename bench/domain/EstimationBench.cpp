// SPDX-License-Identifier: GPL-3.0-or-later
// Block estimation: 2,000 composites spread over 1000 x 1000 x 200 m and an
// ellipsoid that holds about 24 of them. The built-in inverse distance over
// 200,000 blocks, the ready-made inverse-distance script through the script
// engine, and the sample search alone at 2,000 and 50,000 composites, block
// after block as a run searches and at random centres as the enlarged search
// of the classification does; the two inverse distances again on the plan
// case (500 composites over 260 x 300 m, 78,000 blocks of 1 m, a search
// beyond the data). Every run goes the program's way: composites added, the
// block store written, the progress pump installed. The inverse distances
// give the machine's load when they began and "xPlain", how many times
// faster they are than one run of the same case with the search of before
// (the whole row window scanned, every candidate ranked by a stable sort).
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoProgressBlock.h"

#include "scripthost/ScriptHost.h"

#include "MachineLoad.h"
#include "estimation/KrigingFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <vector>

namespace {

struct Composite {
    double x, y, z, value, gravity, recovery;
    std::string hole;
};

// Composites in drill holes of 20 samples each, spread over the volume.
std::vector<Composite> makeComposites(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> across(0, 1000), down(0, 200), grade(0, 8), factor(1, 3);
    std::vector<Composite> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n)
        out.push_back({across(random), across(random), down(random), grade(random), factor(random), factor(random),
                       "DH" + std::to_string(n / 20)});
    return out;
}

// 10 m blocks over the volume: 100 x 100 columns and the given benches.
GeoBlocksGrid makeGrid(std::int32_t benches)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 100, 100, benches);
    return grid;
}

// Axes that hold about 24 composites at this many over the volume.
GeoEllipsoid makeEllipsoid(int composites)
{
    const double scale = std::cbrt(2000.0 / composites);
    GeoEllipsoid ellipsoid;
    ellipsoid.setEllipsoid(120 * scale, 80 * scale, 60 * scale);
    ellipsoid.setOrientation(30, 10, 0);
    return ellipsoid;
}

void setUp(GeoEstimationAlgorithm& estimator, const std::vector<Composite>& composites, std::int32_t benches)
{
    estimator.setGrid(makeGrid(benches));
    estimator.setEllipsoid(makeEllipsoid(static_cast<int>(composites.size())));
    estimator.setSearchParameters(0, 1, 1, 0, 0, 0);
    estimator.clearComposite();
    for (const Composite& c : composites)
        estimator.addComposite(c.x, c.y, c.z, c.value, c.hole, c.gravity, c.recovery);
}

std::int64_t g_pumps = 0;

void countPump()
{
    ++g_pumps;
}

// The by-script estimator whose searches scan the whole row window and rank
// every candidate: the search of before, to measure against.
class PlainByScript : public GeoEstimationByScript {
public:
    explicit PlainByScript(bool plain) { setExhaustiveSearch(plain); }
};

// The plan case: 500 composites over 260 x 300 m, 78,000 blocks of 1 m on
// one bench, a search beyond the data.
std::vector<Composite> makePlanComposites()
{
    std::mt19937 random(23);
    std::uniform_real_distribution<double> x(0, 260), y(0, 300), grade(0, 8), factor(1, 3);
    std::vector<Composite> out;
    for (int n = 0; n < 500; ++n)
        out.push_back({x(random), y(random), 0.0, grade(random), factor(random), factor(random), "DH" + std::to_string(n)});
    return out;
}

void setUpPlan(GeoEstimationAlgorithm& estimator, const std::vector<Composite>& composites)
{
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0, 1, 1, 1, 260, 300, 1);
    estimator.setGrid(grid);
    estimator.setEllipsoid(searchEllipsoid(1000, 1000, 1000));
    estimator.setSearchParameters(0, 1, 24, 0, 0, 0);
    estimator.clearComposite();
    for (const Composite& c : composites)
        estimator.addComposite(c.x, c.y, c.z, c.value, c.hole, c.gravity, c.recovery);
}

// Inverse distance with weighting 1, by the built-in method or the script,
// on the 3-D case or the plan case. One run the plain way is timed first:
// "xPlain" is how many times faster the run is than it.
void runInverseDistance(benchmark::State& state, bool script, bool plan)
{
    const std::int32_t benches = script ? 2 : 20;
    const std::vector<Composite> composites = plan ? makePlanComposites() : makeComposites(2000);
    AngelScript::asIScriptEngine* engine = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
    AngelScript::asIScriptContext* context = ConfigureScriptEngine(engine);
    GeoProgressBlock::setPumpHook(countPump);
    const double load = machineLoad();
    std::int64_t blocks = 0;
    std::int64_t written = 0;
    double plainSeconds = 0, seconds = 0;
    auto once = [&](bool plain, std::int64_t* counted) {
        PlainByScript estimator(plain);
        GeoEstimationByScript::getMaster(&estimator);
        estimator.setMachine(engine, context, "main");
        estimator.setCompileFunction(CompileScript);
        estimator.setRunFunction(RunScript);
        if (plan)
            setUpPlan(estimator, composites);
        else
            setUp(estimator, composites, benches);
        if (script) {
            estimator.setScript(GeoEstimationByScript::getPredefinedScript(1, 2, 1, 0));
            estimator.setMethod(0, 0, 0, 0);
        } else {
            estimator.setMethod(1, 2, 1, 0);
        }
        estimator.setProgressTitle("Estimate");
        GeoGridValues values(estimator.getGrid());
        const auto start = std::chrono::steady_clock::now();
        estimator.run(&values);
        values.flush();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (counted) {
            blocks += estimator.getGrid().getNumberOfBlocks();
            written += values.size();
            *counted += 1;
        }
        if (estimator.inError())
            state.SkipWithError(estimator.getErrorText().c_str());
        return took;
    };
    plainSeconds = once(true, nullptr);
    std::int64_t runs = 0;
    for (auto _ : state)
        seconds += once(false, &runs);
    GeoProgressBlock::setPumpHook(nullptr);
    context->Release();
    engine->ShutDownAndRelease();
    state.SetItemsProcessed(blocks);
    state.counters["blocks"] = static_cast<double>(blocks) / static_cast<double>(state.iterations());
    state.counters["written"] = static_cast<double>(written) / static_cast<double>(state.iterations());
    state.counters["load"] = load;
    state.counters["xPlain"] = seconds > 0 ? plainSeconds / (seconds / static_cast<double>(runs)) : 0.0;
}

void BM_InverseDistanceBuiltIn(benchmark::State& state)
{
    runInverseDistance(state, false, false);
}

void BM_InverseDistanceScript(benchmark::State& state)
{
    runInverseDistance(state, true, false);
}

void BM_InverseDistanceBuiltInPlan(benchmark::State& state)
{
    runInverseDistance(state, false, true);
}

void BM_InverseDistanceScriptPlan(benchmark::State& state)
{
    runInverseDistance(state, true, true);
}

// Searches without estimating: block after block through a run, or at
// random centres through the enlarged search that needs no windows.
class SearchOnly : public GeoEstimationAlgorithm {
public:
    GeoStream* createInstance() const override { return new SearchOnly(); }
    void initialize() override {}
    void finalize() override {}
    void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues*) override
    {
        found += UserSearch(i * 10.0 + 5, j * 10.0 + 5, k * 10.0 + 5);
        ++searches;
    }
    void prepare() { CalcCompositeRangeForAllBenches(); }
    std::int32_t searchAnywhere(double x, double y, double z) { return UserSearchEnlarged(x, y, z); }
    std::int64_t found = 0;
    std::int64_t searches = 0;
};

void BM_SearchBlockAfterBlock(benchmark::State& state)
{
    const std::vector<Composite> composites = makeComposites(static_cast<int>(state.range(0)));
    const auto searchType = static_cast<std::int32_t>(state.range(1));
    GeoProgressBlock::setPumpHook(countPump);
    std::int64_t searches = 0, found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchOnly estimator;
        setUp(estimator, composites, 20);
        estimator.setSearchParameters(searchType, 1, 24, 0, 3, 0);
        state.ResumeTiming();
        estimator.run(nullptr);
        searches += estimator.searches;
        found += estimator.found;
    }
    GeoProgressBlock::setPumpHook(nullptr);
    state.SetItemsProcessed(searches);
    state.counters["found_per_search"] = static_cast<double>(found) / static_cast<double>(searches);
}

void BM_SearchAtRandomCentres(benchmark::State& state)
{
    const std::vector<Composite> composites = makeComposites(static_cast<int>(state.range(0)));
    SearchOnly estimator;
    setUp(estimator, composites, 20);
    estimator.prepare();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> across(0, 1000), down(0, 200);
    std::int64_t searches = 0, found = 0;
    for (auto _ : state) {
        found += estimator.searchAnywhere(across(random), across(random), down(random));
        ++searches;
    }
    state.SetItemsProcessed(searches);
    state.counters["found_per_search"] = static_cast<double>(found) / static_cast<double>(searches);
}

} // namespace

BENCHMARK(BM_InverseDistanceBuiltIn)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_InverseDistanceScript)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InverseDistanceBuiltInPlan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InverseDistanceScriptPlan)->Unit(benchmark::kMillisecond)->Iterations(1);
// Composites, search type (0 distance, 1 octant).
BENCHMARK(BM_SearchBlockAfterBlock)
    ->Args({2000, 0})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchAtRandomCentres)->Arg(2000)->Arg(50000)->Unit(benchmark::kMicrosecond);
