// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window does on every idle pass and what "Display Settings"
// costs on a large model, with the program's window on an offscreen
// display. Figures: the command state of every command gathered from the
// project and applied to the menus and bars, beside the floor of setting
// every action's enabled state to a constant; OK of "Display Settings" on
// 10^6 stored blocks (100 x 100 x 100, five loaded variables, stored in
// block order and at random) after a bin was selected, which bins every
// block anew, beside the floor of processing the same blocks once; and the
// same OK when nothing was touched.
#include "BenchModelParts.h"
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandState.h"
#include "shell/options/COptionsSearchTable.h"

#include "model/BlockModel.h"
#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "view/ViewSettings.h"

#include "propsheet/CPropertySheet.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QListWidget>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kLoaded = 5;
constexpr std::int32_t kSide = 100;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program's window with every command the program registers.
CMainFrame* frame()
{
    static CMainFrame* f = [] {
        offscreenApplication("CommandStateBench");
        static CQuarrixDoc doc;
        auto* made = new CMainFrame(&doc);
        InstallSceneWindow(*made);
        return made;
    }();
    return f;
}

// A project with a block grid of 10^6 blocks, every one stored (in block
// order, or in a random order), the scene built.
void buildModel(bool random)
{
    static int built = -1;
    if (built == static_cast<int>(random))
        return;
    const bool first = built < 0;
    built = static_cast<int>(random);
    frame();
    CProjectSettings& ps = theProjectSettings();
    BlockModel& model = theBlockModel();
    if (first) {
        ps.m_bProjectInitialised = 1;
        ps.m_nModelType = 0;
        bench_model::defineBenchVariables(model, kLoaded);
        model.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, kSide - 1, kSide - 1, kSide - 1);
    } else {
        model.InitializeBlocks();
    }
    std::vector<std::int64_t> order(static_cast<std::size_t>(model.BlockCount()));
    std::iota(order.begin(), order.end(), 0);
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937_64(69));
    const CompositeModel& composites = theCompositeModel();
    Block b(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    b.status = Block::kEstimated;
    for (const std::int64_t n : order) {
        for (std::size_t v = 0; v < b.blockValues.size(); ++v)
            b.values[0][v] = static_cast<float>((n + static_cast<std::int64_t>(v)) % 1000) * 0.01f;
        model.PutBlock(n, b);
    }
    ps.m_bBlocksLoaded = 1;
    ViewSettings& view = theViewSettings();
    theScene().reset();
    view.sceneInitialised = 0;
    view.InitializeScene(1);
    view.blockDisplayMode = 1;
}

void BM_CommandStateGatheredAndApplied(benchmark::State& state)
{
    CMainFrame* f = frame();
    theProjectSettings().m_bProjectInitialised = 1;
    const auto actions = f->actions();
    double floor = 0.0, took = 0.0;
    std::int64_t passes = 0;
    bench_floor::define("command state", "every action's enabled state set once, no rule asked");
    for (auto _ : state) {
        took += bench_floor::secondsOf([&] {
            const CommandState s = CommandState::current();
            f->UpdateCommandUI(s);
        });
        state.PauseTiming();
        // The floor: every action's enabled state set, no rule asked.
        const auto start = std::chrono::steady_clock::now();
        for (QAction* a : actions)
            a->setEnabled((passes & 1) != 0);
        floor += secondsSince(start);
        ++passes;
        state.ResumeTiming();
    }
    state.counters["commands"] = static_cast<double>(actions.size());
    state.counters["floor_us"] = passes ? floor / static_cast<double>(passes) * 1e6 : 0.0;
    if (passes > 0)
        bench_floor::target(state, "command state gathered and applied", took / static_cast<double>(passes),
                            floor / static_cast<double>(passes), 2.0);
}

// OK of "Display Settings" with the search table's changed mark set by
// selecting a bin (first argument 1) or with nothing touched (0), on blocks
// stored in block order (second argument 0) or at random (1).
void BM_DisplaySettingsOk(benchmark::State& state)
{
    buildModel(state.range(1) != 0);
    CQuarrixDoc* doc = frame()->document();
    const bool touched = state.range(0) != 0;
    BlockModel& model = theBlockModel();
    double floor = 0.0, took = 0.0;
    bench_floor::define("display settings", "the same blocks processed once");
    for (auto _ : state) {
        state.PauseTiming();
        std::chrono::steady_clock::time_point pressed;
        // The floor: the same blocks processed once.
        const auto start = std::chrono::steady_clock::now();
        model.ProcessBlocks();
        floor = secondsSince(start);
        doc->m_runDisplaySettings = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            if (touched) {
                sheet.SetActivePage(0);
                if (auto* page = dynamic_cast<COptionsSearchTable*>(sheet.GetPage(0)))
                    page->m_bins->setCurrentRow(1);
            }
            // Timed from OK to the end of the command.
            state.ResumeTiming();
            pressed = std::chrono::steady_clock::now();
            return sheet.pressOk();
        };
        doc->OnDisplaySettings();
        took = secondsSince(pressed);
    }
    state.counters["blocks"] = static_cast<double>(model.BlockCount());
    state.counters["floor_s"] = floor;
    bench_floor::target(state, touched ? "display settings OK, bins touched" : "display settings OK, untouched", took,
                        floor, 2.0);
    state.SetItemsProcessed(state.iterations() * model.BlockCount());
}

} // namespace

BENCHMARK(BM_CommandStateGatheredAndApplied)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_DisplaySettingsOk)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
