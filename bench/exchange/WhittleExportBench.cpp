// SPDX-License-Identifier: GPL-3.0-or-later
// The Whittle hand-over as the command runs it (file asked through the
// prompts, progress window on an offscreen display): a model of 10^6 and
// 10^7 stored blocks (five loaded variables, three envelopes given by block
// runs, a top and a bottom surface, fixed costs) exported as the 3-D
// economic file and as a 4X multi-model file, blocks stored in order or in
// random order. Beside each figure the floor of the same run (BenchFloors.h):
// the block store's bytes read once and the same file's bytes written as the
// safe writer does. Then a 3-D result file of as many lines read into a pit
// shell, beside reading and parsing it once. Memory: the peak beyond what
// was resident before the export.
#include "BenchFolder.h"
#include "BenchModelParts.h"
#include "BenchFloors.h"
#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include "exchange/WhittleExportSettings.h"
#include "exchange/whittle/CWhittleSurfaceImportDialog.h"
#include "exchange/whittle/WhittlePrompts.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"

#include "platform/SafeFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLoaded = 5;

class AnsweredPrompts : public WhittlePrompts {
public:
    std::string SaveFileName(const std::string&, const std::string&, const std::string&) override { return file; }
    std::string OpenFileName(const std::string&, const std::string&) override { return file; }
    bool RunSurfaceImport(CWhittleSurfaceImportDialog& d) override
    {
        d.m_strName = "Pit" + std::to_string(++pits);
        return true;
    }
    void Warning(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void Information(const std::string&) override {}
    std::string file;
    int pits = 0;
};

AnsweredPrompts& prompts()
{
    static AnsweredPrompts p;
    WhittlePrompts::Install(&p);
    return p;
}

std::string scratch(const std::string& name)
{
    return bench_folder::file(name).string();
}

// The grid of n blocks (10^6: 100 x 100 x 100; 10^7: 250 x 200 x 200), its
// variables, envelopes and surfaces, every block stored (in order or in
// random order), and the Whittle settings for it.
void setUpModel(std::int64_t n, bool random)
{
    offscreenApplication("WhittleExportBench");
    static std::pair<std::int64_t, bool> current{0, false};
    if (current == std::make_pair(n, random))
        return;
    current = {n, random};
    const std::int32_t columns = n >= 10'000'000 ? 250 : 100;
    const std::int32_t rows = n >= 10'000'000 ? 200 : 100;
    const auto benches = static_cast<std::int32_t>(n / (std::int64_t{columns} * rows));

    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    const std::vector<std::string> names = bench_model::loadedAssays(kLoaded);
    model.RemoveVariableFields(names, 0);
    model.seamEntryCount = 1;
    model.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, columns - 1, rows - 1, benches - 1);

    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 0;
    ps.m_nThicknessVariable = -1;

    bench_model::runEnvelopes(rows, benches);
    EnvelopeSet& envelopes = theEnvelopeSet();
    for (std::int32_t e = 0; e < 3; ++e) {
        Envelope& env = envelopes.envelopes[static_cast<std::size_t>(e)];
        env.name = "Env" + std::to_string(e);
        env.whittleSelected = 1;
    }
    envelopes.whittleOutside = 1;
    theSeamSet().Reset();
    bench_model::slopingTopFlatBottom(columns, rows, benches * 5.0);

    model.InitializeBlocks();
    std::vector<std::int64_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937_64(58));
    Block b(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    b.status = Block::kEstimated;
    for (const std::int64_t number : order) {
        for (std::size_t v = 0; v < b.blockValues.size(); ++v)
            b.values[0][v] = static_cast<float>((number + static_cast<std::int64_t>(v)) % 1000) * 0.001f;
        model.PutBlock(number, b);
    }

    WhittleExportSettings& ws = theWhittleExportSettings();
    ws = WhittleExportSettings{};
    ws.ResetForModel(kLoaded, 3);
    ws.variableNames = names;
    ws.topSurface = 0;
    ws.bottomSurface = 1;
}

void exportAs(benchmark::State& state, int type, const char* name)
{
    const std::int64_t n = state.range(0);
    setUpModel(n, state.range(1) != 0);
    AnsweredPrompts& p = prompts();
    p.file = scratch(name);
    theWhittleExportSettings().whittleType = type;
    double extraMB = 0.0, took = 0.0;
    for (auto _ : state) {
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        std::string path;
        took += bench_floor::secondsOf([&] {
            if (theWhittleExportSettings().ExportToWhittle(path) != 1)
                state.SkipWithError("the export failed");
        });
        extraMB = std::max(extraMB, statusMegabytes("VmHWM") - before);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["extraMB"] = extraMB;
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(p.file)) / (1024.0 * 1024.0);
    // The floor: the store read once and the file's bytes written once as
    // the safe writer does.
    bench_floor::define("export", "the block store's paging file read once plus the exported file's bytes written "
                                  "once to a new file, synced and renamed into place, as the safe writer does");
    const double floor = bench_floor::readFile(theBlockModel().Store().getFilePath())
        + bench_floor::writeBytes(scratch("floor.out"), bench_floor::fileBytes(p.file), true);
    std::filesystem::remove(scratch("floor.out"));
    std::filesystem::remove(p.file);
    bench_floor::target(state, std::string(type == 0 ? "economic file" : "multi-model file") + ", "
                                   + std::to_string(n) + (state.range(1) != 0 ? " blocks at random" : " blocks"),
                        took / static_cast<double>(state.iterations()), floor, 2.0,
                        "from a profile (perf, load about 15): the file is written in the order its reader wants, "
                        "each block asked of the store by its number and read with a read of its own from the paging "
                        "file (two fifths of the export, more when the blocks were stored at random); the floor reads "
                        "the paging file in one pass");
}

void BM_EconomicFile(benchmark::State& state)
{
    exportAs(state, 0, "model.eco");
}

void BM_MultiModelFile(benchmark::State& state)
{
    exportAs(state, 2, "model.mod");
}

// A 3-D result of as many lines as blocks: every block mined in a phase
// from 1 to 5.
const std::string& resultFile(std::int64_t n)
{
    static std::string path;
    static std::int64_t lines = 0;
    if (lines == n)
        return path;
    lines = n;
    path = scratch("result.res");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    for (std::int64_t i = 1; i <= n; ++i)
        std::fprintf(out, "%10lld%20s%10lld\n", static_cast<long long>(i), "", static_cast<long long>(i % 5 + 1));
    std::fclose(out);
    return path;
}

void BM_ReadResult(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    setUpModel(n, false);
    AnsweredPrompts& p = prompts();
    p.file = resultFile(n);
    double took = 0.0;
    for (auto _ : state) {
        std::string path;
        took += bench_floor::secondsOf([&] {
            if (theWhittleExportSettings().ImportPitShell3D(path) != 1)
                state.SkipWithError("the import failed");
        });
        state.PauseTiming();
        theSurfaceSet().surfaces.resize(2);
        theSurfaceSet().count = 2;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    bench_floor::define("result", "the result file read once and every field parsed with from_chars, on one thread "
                                  "as the import reads");
    bench_floor::target(state, "result of " + std::to_string(n) + " lines read",
                        took / static_cast<double>(state.iterations()), bench_floor::readAndParse(p.file, 1), 2.0);
}

} // namespace

// Each figure measures its floor after it in the same run.
BENCHMARK(BM_EconomicFile)->Args({1000000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MultiModelFile)->Args({1000000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadResult)->Args({1000000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EconomicFile)->Args({1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MultiModelFile)->Args({1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EconomicFile)->Args({10000000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MultiModelFile)->Args({10000000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadResult)->Args({10000000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EconomicFile)->Args({10000000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MultiModelFile)->Args({10000000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
