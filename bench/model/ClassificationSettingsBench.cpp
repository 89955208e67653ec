// SPDX-License-Identifier: GPL-3.0-or-later
// What "Classification Settings" and "Define &Loaded Assays..." do to a
// large model, as the program runs them (progress windows and wait cursor on
// an offscreen display): the classes of 10^6 classified blocks following
// five selected rules that OK reorders (every block's class moves), with
// the blocks stored in grid order and in a random order; and the removal of
// one of three loaded variables over 10^5 composites and 10^6 stored
// blocks. The floor beside them reads and writes the store's bytes once.
#include "BenchFolder.h"
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/ClassificationSettingsSheet.h"
#include "model/CompositeModel.h"
#include "model/VariableEdits.h"

#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"

#include "project/CProjectSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// setUpModel must lay out a grid of exactly this many blocks: its last indices 99, 99 and 99 give
// 100 cells each way. storeBlocks numbers the blocks from 0 to kBlocks - 1 on that basis.
constexpr std::int64_t kBlocks = 1'000'000; // 100 x 100 x 100
// Both the number of rules and the divisor that spreads the blocks over classes, so a stored class
// index (0 to 4) has a rule behind it.
constexpr int kRules = 5;
constexpr int kComposites = 100'000;

// Sets up the shared program objects for the given variables. The per-variable lists are all sized
// from the same names, so adding a variable takes only a longer list from the caller. The variable
// counts and seamEntryCount must be settled before storeBlocks, which sizes its Block from them.
void setUpModel(const std::vector<std::string>& loaded)
{
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    composites.UpdateLoadedVariables(loaded);
    composites.defaultValues.assign(loaded.size(), 0.0);
    composites.missingValues.assign(loaded.size(), -999.0);
    theProjectSettings().m_aShowErrors.assign(loaded.size(), 0);
    theProjectSettings().m_aShowSamples.assign(loaded.size(), 0);
    BlockModel& model = theBlockModel();
    model.RemoveVariableFields(loaded, 0);
    model.seamEntryCount = 1;
    model.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, 99, 99, 99);
    theEnvelopeSet().Reset();
    theSeamSet().Reset();
    theFigureSet().UpdateLoadedAssays(loaded);
}

// Every block stored, class = number mod 5, in grid or random order.
void storeBlocks(bool random)
{
    BlockModel& model = theBlockModel();
    // Starts from an empty store, so a repeated call does not rewrite the blocks of the call
    // before.
    model.InitializeBlocks();
    std::vector<std::int64_t> order(static_cast<std::size_t>(kBlocks));
    std::iota(order.begin(), order.end(), 0);
    // The fixed seed gives the same permutation in each run of the same build, which keeps runs
    // comparable.
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937_64(61));
    const CompositeModel& c = theCompositeModel();
    // One Block serves for the whole loop. The class and the first row of values are overwritten
    // on each pass; the status and the rest stay as set here.
    Block b(c.loadedCount, c.calculatedCount, model.seamEntryCount);
    b.status = Block::kLoaded;
    for (const std::int64_t n : order) {
        b.classIndex = static_cast<std::int32_t>(n % kRules);
        // Block 100 with three variables gets 3, 4 and 5, since 100 % 97 is 3.
        for (std::size_t v = 0; v < b.values[0].size(); ++v)
            b.values[0][v] = static_cast<float>(n % 97) + static_cast<float>(v);
        model.PutBlock(n, b);
    }
    // Set by hand, because the blocks came straight from PutBlock and not from a classification
    // run or a load.
    model.classified = 1;
    theProjectSettings().m_bBlocksLoaded = 1;
}

void defineRules()
{
    BlockClassificationSettings& s = theClassificationSettings();
    s.Clear();
    for (int r = 0; r < kRules; ++r) {
        BlockClassification rule;
        rule.name = "Rule" + std::to_string(r);
        rule.classLabel = "Class" + std::to_string(r);
        rule.ellipsoidName = "default";
        // Gives each rule a different threshold, 1 for Rule0 up to 5 for Rule4.
        rule.minSamples = r + 1;
        rule.selected = 1;
        s.definedClasses.push_back(rule);
    }
    // The selection starts in the order of definition, so class index r belongs to "Rule" r until
    // a benchmark reorders it.
    s.selectedClasses = s.definedClasses;
}

// The floor: the store's paging file read once and as many bytes written
// once to a new file (the store is not synced).
double floorSeconds()
{
    bench_floor::define("store", "the block store's paging file read once plus as many bytes written once to a new "
                                 "file, unsynced as the store writes");
    // Blocks still held in memory must reach the paging file first, or the read and the size taken
    // below would miss them.
    theBlockModel().Store().flush();
    const std::string path = theBlockModel().Store().getFilePath();
    const std::filesystem::path out = bench_folder::file("classification-floor.bin");
    const double seconds = bench_floor::readFile(path)
        + bench_floor::writeSize(out, static_cast<std::size_t>(std::filesystem::file_size(path)), false);
    std::filesystem::remove(out);
    return seconds;
}

// The blocks are stored once, ahead of the loop, and not refilled between iterations. That works
// because each pass turns the order left by the pass before, so there are classes to move again.
// "took" sums the write-back alone, while the floor is measured after each pass with timing
// paused.
void BM_ReorderRulesRemapsClasses(benchmark::State& state)
{
    const bool random = state.range(0) != 0;
    setUpModel({"Au"});
    storeBlocks(random);
    defineRules();
    double floor = 0.0, took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        ClassificationSettingsSheet sheet;
        sheet.Fill();
        // The select page's order turned by one: every class moves.
        auto& order = sheet.sheet.selectedClasses;
        // Rules 0 1 2 3 4 become 1 2 3 4 0: the rule at position 0 goes to 4 and the others move
        // down by one, so no rule keeps its index.
        std::rotate(order.begin(), order.begin() + 1, order.end());
        state.ResumeTiming();
        took += bench_floor::secondsOf([&] { sheet.WriteBack(); });
        state.PauseTiming();
        floor += floorSeconds();
        state.ResumeTiming();
    }
    // Both sums are divided by the iteration count, so the comparison is between the mean of one
    // write-back and the mean of one floor.
    bench_floor::target(state, random ? "classes remapped, blocks at random" : "classes remapped, blocks in order",
                        took / static_cast<double>(state.iterations()), floor / static_cast<double>(state.iterations()),
                        2.0,
                        "from a profile (perf, load about 12): the classes are remapped block by block through the store: each record read, "
                        "looked up in the index (half of the run) and encoded again (two fifths); the floor reads and "
                        "writes the paging file once");
    // The count covers all iterations because kIsRate divides by the time of the whole run, not of
    // one pass.
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(kBlocks) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["floor s"] = floor / static_cast<double>(state.iterations());
    state.SetLabel(random ? "blocks stored in random order" : "blocks stored in grid order");
}

// Unlike the reordering, a removal uses up its own setup, so model, composites and blocks are
// rebuilt in each iteration with timing paused. The floor is taken before the removal, while the
// store still holds three variables.
void BM_RemoveLoadedVariable(benchmark::State& state)
{
    double floor = 0.0, took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        setUpModel({"Au", "Cu", "Zn"});
        CompositeModel& c = theCompositeModel();
        c.composites.assign(static_cast<std::size_t>(kComposites), Composite{});
        for (std::size_t i = 0; i < c.composites.size(); ++i) {
            Composite& composite = c.composites[i];
            // Lays the composites out as 1000 columns by 100 rows in one plane; composite 2500
            // lies at x 500, y 2.
            composite.x = static_cast<double>(i % 1000);
            composite.y = static_cast<double>(i / 1000);
            composite.z = 250.0;
            composite.values = {1.0f, 2.0f, 3.0f};
        }
        // The count is a separate field, so it has to be set along with the vector.
        c.compositeCount = kComposites;
        storeBlocks(state.range(0) != 0);
        floor += floorSeconds();
        VariableEdits edits = VariableEdits::FromProject();
        // Index 1 is "Cu", the middle variable, so one that stays lies on either side of the one
        // removed.
        edits.editStates[1] = VariableEdits::kRemoved;
        VariablePrompts prompts;
        // Answers the confirmation in code, as nobody is there to do so during a run.
        prompts.confirmClear = [] { return true; };
        state.ResumeTiming();
        took += bench_floor::secondsOf([&] {
            // A refusal marks the run as failed, so that the time of a removal that did not happen
            // is not taken for a result.
            if (!ApplyLoadedVariables(edits, prompts))
                state.SkipWithError("the removal was refused");
        });
    }
    bench_floor::target(state, "loaded variable removed", took / static_cast<double>(state.iterations()),
                        floor / static_cast<double>(state.iterations()), 2.0,
                        "from a profile (perf, load about 12): removing the variable processes every composite again (seven tenths of the "
                        "run) under a progress window whose repaints are two fifths; the floor only reads and writes "
                        "the store");
    state.counters["floor s"] = floor / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) != 0 ? "blocks stored in random order" : "blocks stored in grid order");
}

} // namespace

// Argument 0 stores the blocks in grid order and 1 in random order. Wall-clock time is used
// because the work includes file access, which processor time would understate.
BENCHMARK(BM_ReorderRulesRemapsClasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RemoveLoadedVariable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
