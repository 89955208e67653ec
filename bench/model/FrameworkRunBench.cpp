// SPDX-License-Identifier: GPL-3.0-or-later
// The framework runs as the document's commands drive them, with the
// threaded progress windows and the wait cursor: the write-back over 10^6
// grid positions of which every other one holds an estimate (the blocks
// processed after it included); Krige on 200,000 blocks from 2,000
// composites with 8 workers, where "run ms" is the framework's kriging and
// "command ms" the rest of the command (composites handed over, write-back,
// processing); a script walking 100,000 stored blocks with GetBlockValue,
// SetBlockValue and GetNextBlock, run as the script host runs scripts under
// the run limit the script sets itself, beside the same walk called from C++.
#include "OffscreenApplication.h"

#include "model/BlockModel.h"
#include "model/BlockScriptFunctions.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/FrameworkProgress.h"
#include "model/FrameworkWriteBack.h"

#include "objects/SeamSet.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include "domain/estimation/GeoKrigingThreaded.h"
#include "domain/framework/GeoGridValues.h"
#include "estimation/KrigingFixtures.h"
#include "scripthost/ScriptHost.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <angelscript.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void application()
{
    offscreenApplication("FrameworkRunBench");
}

// A model of columns x rows x benches blocks of 10 m with Au loaded.
void buildModel(std::int32_t columns, std::int32_t rows, std::int32_t benches)
{
    application();
    CompositeModel& model = theCompositeModel();
    model.Reset();
    model.compiledFormulas.clear();
    model.UpdateLoadedVariables({"Au"});
    model.defaultValues = {0.0};
    model.missingValues = {-99.0};
    BlockModel& blocks = theBlockModel();
    blocks.RemoveVariableFields({"Au"}, 0);
    blocks.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, columns - 1, rows - 1, benches - 1);
    theSeamSet().Reset();
    theProjectSettings().m_bBlocksLoaded = 0;
    theProjectSettings().m_bBlocksEstimated = 0;
}

// The program's window, with the time of the run it follows.
class TimedProgress : public FrameworkProgress {
public:
    static inline double runSeconds = 0.0;

    void Open(GeoProgressBlock& block) override
    {
        m_timed = block.getProgressTitle() == "Kriging";
        m_start = Clock::now();
        m_window.Open(block);
    }
    void Close() override
    {
        m_window.Close();
        if (m_timed)
            runSeconds += std::chrono::duration<double>(Clock::now() - m_start).count();
        m_timed = false;
    }

private:
    ThreadedFrameworkProgress m_window;
    bool m_timed = false;
    Clock::time_point m_start;
};

void BM_WriteBackMillionPositions(benchmark::State& state)
{
    buildModel(100, 100, 100);
    BlockModel& blocks = theBlockModel();
    const GeoBlocksGrid grid = blocks.GetBlocksGrid();
    GeoGridValues results(grid);
    for (std::int32_t k = 0; k < 100; ++k)
        for (std::int32_t j = 0; j < 100; ++j)
            for (std::int32_t i = (j + k) % 2; i < 100; i += 2) {
                results.clearValues();
                results.pushValue(GeoValue(std::int32_t{8}));
                results.pushValue(GeoValue(0.5 + i));
                results.setNext(i, j, k);
            }
    results.flush();
    for (auto _ : state) {
        state.PauseTiming();
        blocks.InitializeBlocks();
        state.ResumeTiming();
        benchmark::DoNotOptimize(WriteBackResults(grid, results, FrameworkResult::Estimate, 0));
    }
    state.counters["positions/s"] = benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_KrigeCommand(benchmark::State& state)
{
    buildModel(100, 100, 20);
    CompositeModel& model = theCompositeModel();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, 1000.0), y(0.0, 1000.0), z(0.0, 200.0);
    std::uniform_real_distribution<float> grade(0.1f, 5.0f);
    model.composites.clear();
    for (int i = 0; i < 2000; ++i) {
        Composite c(1, 0);
        c.name = "DH" + std::to_string(i / 20);
        c.x = x(random);
        c.y = y(random);
        c.z = z(random);
        c.values[0] = grade(random);
        model.composites.push_back(std::move(c));
    }
    model.compositeCount = 2000;
    GeoKrigingThreaded& kriging = theKrigingObject();
    kriging.setEllipsoid(searchEllipsoid(80, 80, 40));
    kriging.setSearchParameters(0, 2, 16, 0, 0, 0);
    setStructures(kriging, {structure(GEO_VARIO_SPHERICAL, 1, 120, 120, 60)});
    kriging.setWorkerCount(static_cast<std::int32_t>(state.range(0)));
    kriging.setAssayToEstimate("Au");
    FrameworkProgress::SetFactory([] { return std::make_unique<TimedProgress>(); });
    CQuarrixDoc doc;
    TimedProgress::runSeconds = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        doc.OnKrige();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    FrameworkProgress::SetFactory({});
    const auto n = static_cast<double>(state.iterations());
    state.counters["run ms"] = 1000.0 * TimedProgress::runSeconds / n;
    state.counters["command ms"] = 1000.0 * (total - TimedProgress::runSeconds) / n;
    state.counters["blocks"] = static_cast<double>(theBlockModel().storedBlockCount);
}

// The walk's run limit in milliseconds. The host gives every run 1 s, for
// the short scripts of a command; a script that walks the model sets its
// own with SetMaxRunTime, as this one does: 10^5 blocks take some tenths of
// a second here and over a second on a busy machine.
constexpr int kWalkLimitMs = 60000;

std::string seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

// Why a run of the walk measured nothing. The host returns the engine's
// result and gives no text for an abort, so each result is named here.
std::string walkFailure(int result, AngelScript::asIScriptContext& context, double ranSeconds)
{
    const double limit = kWalkLimitMs / 1000.0;
    if (result == AngelScript::asEXECUTION_ABORTED)
        return ranSeconds >= limit ? "the script was aborted by its run limit of " + seconds(limit)
                                   : "the script was aborted after " + seconds(ranSeconds)
                                         + ", within its run limit of " + seconds(limit);
    if (result == AngelScript::asEXECUTION_EXCEPTION) {
        const char* text = context.GetExceptionString();
        return "the script ended with an exception at line " + std::to_string(context.GetExceptionLineNumber())
               + (text && *text ? std::string(": ") + text : std::string());
    }
    return "the script did not finish: the engine's result was " + std::to_string(result);
}

void BM_ScriptBlockWalk(benchmark::State& state)
{
    buildModel(100, 100, 10);
    BlockModel& blocks = theBlockModel();
    const CompositeModel& model = theCompositeModel();
    Block block(model.loadedCount, model.calculatedCount, blocks.seamEntryCount);
    for (std::int64_t n = 0; n < blocks.BlockCount(); ++n) {
        block.values[0][0] = block.blockValues[0] = static_cast<float>(n % 7);
        blocks.AppendBlock(n, block);
    }
    CQuarrixDoc doc;
    const std::string text = "int walk() { SetMaxRunTime(" + std::to_string(kWalkLimitMs)
                             + "); int n = 0; ResetBlock(); do { double v = GetBlockValue(0);"
                               " SetBlockValue(0, v + 1); ++n; } while (GetNextBlock()); return n; }";
    AngelScript::asIScriptEngine* engine = doc.ScriptEngine();
    if (!engine) {
        state.SkipWithError("the document gives no script engine");
        return;
    }
    if (CompileScript(engine, &text) != 1) {
        state.SkipWithError("the walk does not compile");
        return;
    }
    AngelScript::asIScriptContext* context = doc.ScriptContext();
    AngelScript::asIScriptFunction* walk = doc.ScriptModule()->GetFunctionByDecl("int walk()");
    int walked = 0;
    double walkSeconds = 0.0;
    for (auto _ : state) {
        const int prepared = context->Prepare(walk);
        if (prepared < 0) {
            const std::string why = "the walk could not be prepared: the engine's result was " + std::to_string(prepared);
            state.SkipWithError(why.c_str());
            break;
        }
        const auto start = Clock::now();
        const int result = RunScript(context);
        walkSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (result != AngelScript::asEXECUTION_FINISHED) {
            const std::string why =
                walkFailure(result, *context, std::chrono::duration<double>(Clock::now() - start).count());
            state.SkipWithError(why.c_str());
            break;
        }
        walked = static_cast<int>(context->GetReturnDWord());
    }
    context->Unprepare();
    // The floor: the same walk through the same functions, called from
    // C++ rather than by the script, measured in this run.
    const auto floorStart = Clock::now();
    int floorWalked = 0;
    namespace functions = BlockScriptFunctions;
    functions::ResetBlock();
    do {
        const double v = functions::GetBlockValue(0);
        functions::SetBlockValue(0, v + 1);
        ++floorWalked;
    } while (functions::GetNextBlock());
    const double floorSeconds = std::chrono::duration<double>(Clock::now() - floorStart).count();
    benchmark::DoNotOptimize(floorWalked);
    state.counters["floor_ms"] = 1000.0 * floorSeconds;
    if (state.iterations() > 0 && floorSeconds > 0.0)
        state.counters["x_floor"] = walkSeconds / static_cast<double>(state.iterations()) / floorSeconds;
    state.counters["blocks"] = walked;
    state.counters["blocks/s"] = benchmark::Counter(walked, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_WriteBackMillionPositions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KrigeCommand)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ScriptBlockWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
