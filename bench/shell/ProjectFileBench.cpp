// SPDX-License-Identifier: GPL-3.0-or-later
// A project saved and opened as the File commands do it, with the progress
// windows on an offscreen display: 1,000,000 blocks (100 x 100 x 100) of
// five loaded variables and 100,000 composites. Figures: seconds per save
// and per open, the file's size, and the memory the operation took beyond
// the project already loaded (the peak resident size during the operation
// less the resident size before it), to set against the file's size; beside
// each, its floor measured after it in the same run (BenchFloors.h): for the
// save, writing and syncing the same bytes; for the open, reading the file
// (from the cache and from the disk) plus writing the block store's bytes.
// The least of the runs is set against the least of the floor's runs: the
// machine's other work only ever adds to either.
#include "BenchFloors.h"
#include "LargeProject.h"
#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include "shell/CQuarrixDoc.h"

#include "model/BlockModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Why a target is not met, from the profile of the last run.
// What a profile of each found (perf, load about 15).
const char* const kOpenWhy =
    "the open builds each block's store record from its archived form (Block::Serialize, BuildRecord, placeRecord: "
    "28% of the open) and writes the store in pieces through its own buffer (24%, the floor's write), reads the "
    "100,000 composites into objects made one by one (19%), and repaints its progress window (7%)";
const char* const kSaveWhy =
    "the bytes go to the compound file through its stream writer and stdio in the archive's pieces: the write is "
    "two thirds of the save, each block serialised from its store record most of the rest, and the progress "
    "window's repaints 9%";

void buildProject()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    offscreenApplication("ProjectFileBench");
    large_project::build();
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

// Beside the save, its floor: the file's bytes written once, synced and
// renamed into place as the safe writer does.
void BM_SaveProject(benchmark::State& state)
{
    buildProject();
    bench_floor::define("save", "one sequential write of the saved file's bytes to a new file, synced and renamed "
                                "over the old one with its folder synced, as the safe writer does");
    CQuarrixDoc doc;
    double before = 0.0;
    double peak = 0.0;
    double save = 1e300;
    for (auto _ : state) {
        before = statusMegabytes("VmRSS");
        resetPeak();
        save = std::min(save, bench_floor::secondsOf([&] {
            if (!doc.OnSaveDocument(projectPath()))
                state.SkipWithError("the project could not be saved");
        }));
        peak = statusMegabytes("VmHWM");
    }
    report(state, before, peak);
    const std::filesystem::path copy = folder().filePath(QStringLiteral("floor.qrd")).toStdString();
    const double floor = bench_floor::writeBytes(copy, bench_floor::fileBytes(projectPath().toStdString()), true);
    std::filesystem::remove(copy);
    bench_floor::target(state, "save", save, floor, 2.0, kSaveWhy);
}

void savedProject()
{
    buildProject();
    if (!std::filesystem::exists(projectPath().toStdString())) {
        CQuarrixDoc doc;
        doc.OnSaveDocument(projectPath());
    }
}

// Arg: 0 the file in the cache, 1 read from the disk. Beside it the floor:
// the project file read once plus the block store's bytes written once.
void BM_OpenProject(benchmark::State& state)
{
    savedProject();
    const bool disk = state.range(0) == 1;
    bench_floor::define("open", "one sequential read of the project file plus one sequential write of as many "
                                "bytes as the block store holds after the open (the store is not synced)");
    CQuarrixDoc doc;
    double before = 0.0;
    double peak = 0.0;
    double open = 1e300;
    for (auto _ : state) {
        if (disk) {
            state.PauseTiming();
            bench_floor::evict(projectPath().toStdString());
            state.ResumeTiming();
        }
        before = statusMegabytes("VmRSS");
        resetPeak();
        open = std::min(open, bench_floor::secondsOf([&] {
            if (!doc.OnOpenDocument(projectPath()))
                state.SkipWithError("the project could not be opened");
        }));
        peak = statusMegabytes("VmHWM");
    }
    report(state, before, peak);
    const auto storeBytes = static_cast<std::size_t>(theBlockModel().Store().fileBytes());
    const std::filesystem::path copy = folder().filePath(QStringLiteral("floor.store")).toStdString();
    const double floor = bench_floor::readFile(projectPath().toStdString(), disk)
        + bench_floor::writeSize(copy, storeBytes, false);
    std::filesystem::remove(copy);
    state.counters["storeMB"] = static_cast<double>(storeBytes) / (1024.0 * 1024.0);
    bench_floor::target(state, disk ? "open from the disk" : "open from the cache",
                        open, floor, 3.0, kOpenWhy);
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenProject)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
