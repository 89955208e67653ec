// SPDX-License-Identifier: GPL-3.0-or-later
// A project saved and opened as the File commands do it, with the progress
// windows on an offscreen display: 1,000,000 blocks (100 x 100 x 100) of
// five loaded variables and 100,000 composites. Figures: seconds per save
// and per open, the file's size, and the memory the operation took beyond
// the project already loaded (the peak resident size during the operation
// less the resident size before it), to set against the file's size.
#include "OffscreenApplication.h"

#include "shell/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLoaded = 5;
constexpr std::int32_t kSide = 100;
constexpr int kComposites = 100'000;

void application()
{
    offscreenApplication("ProjectFileBench");
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0.0;
}

// Starts a new peak of the resident size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void buildProject()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    application();
    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;

    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    std::vector<std::string> names;
    for (int v = 0; v < kLoaded; ++v)
        names.push_back("Assay" + std::to_string(v));
    composites.UpdateLoadedVariables(names);
    composites.defaultValues.assign(kLoaded, 0.0);
    composites.missingValues.assign(kLoaded, -999.0);
    composites.composites.reserve(kComposites);
    for (int c = 0; c < kComposites; ++c) {
        Composite comp(kLoaded, 0);
        comp.name = "DH" + std::to_string(c / 50);
        comp.x = 5.0 + c % 997;
        comp.y = 5.0 + c % 991;
        comp.z = 5.0 + c % 499;
        for (int v = 0; v < kLoaded; ++v)
            comp.values[static_cast<std::size_t>(v)] = static_cast<float>((c + v) % 1000) * 0.01f;
        composites.composites.push_back(std::move(comp));
    }
    composites.compositeCount = kComposites;
    ps.m_bCompositesLoaded = 1;

    BlockModel& blocks = theBlockModel();
    blocks.RemoveVariableFields(names, 0);
    blocks.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, kSide - 1, kSide - 1, kSide - 1);
    blocks.gridDefined = 1;
    Block b(composites.loadedCount, composites.calculatedCount, blocks.seamEntryCount);
    b.status = Block::kEstimated;
    const std::int64_t count = std::int64_t{kSide} * kSide * kSide;
    for (std::int64_t number = 0; number < count; ++number) {
        for (std::size_t v = 0; v < b.blockValues.size(); ++v)
            b.values[0][v] = static_cast<float>((number + static_cast<std::int64_t>(v)) % 1000) * 0.01f;
        blocks.PutBlock(number, b);
    }
    ps.m_bBlocksLoaded = 1;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString projectPath()
{
    return folder().filePath(QStringLiteral("bench.qrd"));
}

void report(benchmark::State& state, double before, double peak)
{
    state.counters["fileMB"] =
        static_cast<double>(std::filesystem::file_size(projectPath().toStdString())) / (1024.0 * 1024.0);
    state.counters["extraMB"] = peak - before;
}

void BM_SaveProject(benchmark::State& state)
{
    buildProject();
    CQuarrixDoc doc;
    double before = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        before = statusMegabytes("VmRSS");
        resetPeak();
        if (!doc.OnSaveDocument(projectPath()))
            state.SkipWithError("the project could not be saved");
        peak = statusMegabytes("VmHWM");
    }
    report(state, before, peak);
}

void BM_OpenProject(benchmark::State& state)
{
    buildProject();
    CQuarrixDoc doc;
    if (!std::filesystem::exists(projectPath().toStdString()))
        doc.OnSaveDocument(projectPath());
    double before = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        before = statusMegabytes("VmRSS");
        resetPeak();
        if (!doc.OnOpenDocument(projectPath()))
            state.SkipWithError("the project could not be opened");
        peak = statusMegabytes("VmHWM");
    }
    report(state, before, peak);
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(3);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
