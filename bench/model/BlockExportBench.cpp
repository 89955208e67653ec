// SPDX-License-Identifier: GPL-3.0-or-later
// Block exports and the resource report as the program runs them, with
// their prompts answered, progress windows and wait cursor on an offscreen
// display: a model of 10^6 or 10^7 stored blocks (one seam entry, five
// loaded variables), filled in block order ("sequential") or in a random
// order ("random", so the store's order is not the grid's).
// Figures: blocks (or grid positions) a second, with the floor measured in
// the same run beside them (BenchFloors.h): the same bytes written as the
// safe writer does for the export, the store's bytes read once for the
// report; the growth
// of the resident memory during the export (rows are streamed).
#include "BenchFloors.h"
#include "BenchModelParts.h"
#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ExportPrompts.h"
#include "model/ResourceReport.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"

#include "columnview/GeoFlatEditor.h"
#include "flatfile/GeoUserFlatFile.h"
#include "platform/SafeFileWriter.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLoaded = 5;

// The wizard finished with the order asked for; no rotation; the file given.
class BenchPrompts : public ExportPrompts {
public:
    bool BlockWizard(BlockExportPages& pages) override
    {
        pages.order = order;
        pages.emptyBlocks = 0;
        return true;
    }
    bool CompositeSheet(CompositeExportPage&) override { return true; }
    bool ExportFile(GeoUserFlatFile& file, const std::string&, const std::string&) override
    {
        file.setFullPath(path);
        file.setFileType(GeoUserFlatFile::TypeDelimited);
        // Every column, as the column selector gives them.
        std::vector<GeoUserFlatFile::OutputField> fields;
        for (const GeoUserFlatFile::InputColumn& c : file.columns())
            fields.push_back({c.name, c.type, c.precision, c.length, c.position});
        file.setFields(fields);
        return true;
    }
    bool AskRotate() override { return false; }
    bool RotationDialog(CParamsRotation&) override { return false; }
    bool AskYesNo(const std::string&) override { return false; }
    void Message(const std::string&) override {}
    void ShowTable(GeoFlatEditor&) override {}
    std::string ReportFileName() override { return {}; }

    std::int32_t order = 2;
    std::string path;
};

BenchPrompts& prompts()
{
    static BenchPrompts p;
    ExportPrompts::SetOverride(&p);
    return p;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A grid of columns x rows x benches blocks of 10 x 10 x 5, stored blocks
// at every step-th position (in block order or shuffled), classes 0 to 2,
// ten envelopes of 20 columns each.
void setUpModel(std::int32_t columns, std::int32_t rows, std::int32_t benches, std::int64_t step, bool random)
{
    static std::string current;
    const std::string key = std::to_string(columns) + "x" + std::to_string(rows) + "x" + std::to_string(benches) + "/" +
                            std::to_string(step) + (random ? "r" : "s");
    if (current == key)
        return;
    current = key;
    BlockModel& model = theBlockModel();
    bench_model::defineBenchAssays(model, kLoaded);
    const CompositeModel& composites = theCompositeModel();
    model.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, columns - 1, rows - 1, benches - 1);
    model.classified = 1;
    theClassificationSettings().selectedClasses.resize(3);
    for (int c = 0; c < 3; ++c)
        theClassificationSettings().selectedClasses[static_cast<std::size_t>(c)].classLabel = "Class" + std::to_string(c);
    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 0;
    ps.m_nTopSurface = ps.m_nBottomSurface = ps.m_nOverburdenSurface = -1;
    ps.m_aShowErrors.assign(kLoaded, 0);
    ps.m_aShowSamples.assign(kLoaded, 0);
    theSurfaceSet().Reset();
    theSeamSet().Reset();
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.Reset();
    envelopes.envelopes.resize(10);
    envelopes.count = 10;
    for (std::int32_t e = 0; e < 10; ++e) {
        Envelope& env = envelopes.envelopes[static_cast<std::size_t>(e)];
        env.name = "Envelope" + std::to_string(e);
        const std::int32_t first = (e * columns) / 10;
        env.blockRuns.assign(static_cast<std::size_t>(benches),
                             BlockRuns::value_type(static_cast<std::size_t>(rows),
                                                   {first, std::min(columns - 1, first + columns / 10 - 1)}));
    }

    const std::int64_t positions = model.BlockCount();
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = 0; n < positions; n += step)
        numbers.push_back(n);
    if (random)
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937_64(63));
    Block b(composites.loadedCount, 0, 1);
    b.status = Block::kEstimated;
    for (const std::int64_t n : numbers) {
        for (int v = 0; v < kLoaded; ++v)
            b.values[0][static_cast<std::size_t>(v)] = static_cast<float>((n + v) % 1000) * 0.01f;
        b.classIndex = static_cast<std::int32_t>(n % 3);
        model.PutBlock(n, b);
    }
    theProjectSettings().m_bBlocksLoaded = 1;
}

void setUpBySize(std::int64_t n, std::int64_t step, bool random)
{
    if (n >= 10'000'000)
        setUpModel(250, 200, 200, step, random);
    else
        setUpModel(100, 100, 100, step, random);
}

// The same bytes as the export writes, written once, synced and renamed
// into place as the safe writer does: the floor of the export.
double writeFloor(const std::filesystem::path& exported)
{
    bench_floor::define("export", "the exported file's bytes written once to a new file, synced and renamed into "
                                  "place with the folder synced, as the safe writer does");
    const std::filesystem::path copy = std::filesystem::path(scratch().path().toStdString()) / "floor.csv";
    const double seconds = bench_floor::writeBytes(copy, bench_floor::fileBytes(exported), true);
    std::filesystem::remove(copy);
    return seconds;
}

// Export "&Blocks" to a comma-delimited file: order 2 over every stored
// block, or order 0 over every grid position with one block in ten stored.
void BM_ExportBlocks(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const auto order = static_cast<std::int32_t>(state.range(1));
    const bool random = state.range(2) != 0;
    const std::int64_t step = order == 0 ? 10 : 1;
    setUpBySize(n, step, random);
    BenchPrompts& p = prompts();
    p.order = order;
    p.path = (std::filesystem::path(scratch().path().toStdString()) / "blocks.csv").string();
    double floor = 0.0, growth = 0.0, took = 0.0;
    for (auto _ : state) {
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        took = bench_floor::secondsOf([] { benchmark::DoNotOptimize(theBlockModel().ExportBlocksFile()); });
        growth = statusMegabytes("VmHWM") - before;
        state.PauseTiming();
        floor = writeFloor(p.path);
        state.ResumeTiming();
    }
    const std::int64_t items = order == 0 ? n : theBlockModel().storedBlockCount;
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(p.path)) / 1e6;
    state.counters["floorSameBytesS"] = floor;
    state.counters["memoryGrowthMB"] = growth;
    bench_floor::target(state, "block export", took, floor, 2.0,
                        "from a profile (perf, load about 13): each value is formatted to its decimals one after "
                        "another on one thread (formatting 47% of the export, the line writer 61% in all), each "
                        "block read from the store and its surfaces and filters worked out (a quarter); the write "
                        "itself is 7%");
}

// The resource report by bench and class over the whole model, or envelope
// by envelope over the ten envelopes; beside it, the floor of reading every
// stored block once.
void BM_ResourceReport(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const bool envelopes = state.range(1) != 0;
    const bool random = state.range(2) != 0;
    setUpBySize(n, 1, random);
    prompts();
    BlockModel& model = theBlockModel();
    ResourceReport& r = theResourceReport();
    r.byBench = 1;
    r.byClass = 1;
    r.minColumn = r.minRow = r.minBench = 0;
    r.maxColumn = model.maxIndexX;
    r.maxRow = model.maxIndexY;
    r.maxBench = model.maxIndexZ;
    r.loadedSelected.assign(kLoaded, 1);
    r.loadedMinCutoffs.assign(kLoaded, 0.0);
    r.loadedMaxCutoffs.assign(kLoaded, 0.0);
    r.outsideAllEnvelopes = envelopes ? 1 : 0;
    for (Envelope& e : theEnvelopeSet().envelopes)
        e.reportSelected = envelopes ? 1 : 0;
    theEnvelopeSet().limitsValid = 0;
    double floor = 0.0, took = 0.0;
    bench_floor::define("report", "the block store's paging file read once");
    for (auto _ : state) {
        took = bench_floor::secondsOf([&] { benchmark::DoNotOptimize(r.Compute()); });
        state.PauseTiming();
        floor = bench_floor::readFile(model.Store().getFilePath());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.blockCount));
    state.counters["blocksCounted"] = r.blockCount;
    state.counters["floorReadStoreS"] = floor;
    bench_floor::target(state, "resource report", took, floor, 2.0,
                        "from a profile (perf, load about 11): the report asks for each block of the grid by its "
                        "indices and the store reads each record with a read of its own from the paging file "
                        "(three fifths of the report), where the floor reads the file in one pass");
}

} // namespace

BENCHMARK(BM_ExportBlocks)
    ->Args({1'000'000, 2, 0})
    ->Args({1'000'000, 2, 1})
    ->Args({10'000'000, 2, 0})
    ->Args({10'000'000, 2, 1})
    ->Args({10'000'000, 0, 0})
    ->Args({10'000'000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ResourceReport)
    ->Args({1'000'000, 0, 0})
    ->Args({10'000'000, 0, 0})
    ->Args({10'000'000, 0, 1})
    ->Args({10'000'000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
