// SPDX-License-Identifier: GPL-3.0-or-later
// A project saved and opened as the File commands do it, with the progress
// windows on an offscreen display: 1,000,000 blocks (100 x 100 x 100) of
// five loaded variables and 100,000 composites. Figures: seconds per save
// and per open, the file's size, and the memory the operation took beyond
// the project already loaded (the peak resident size during the operation
// less the resident size before it), to set against the file's size; beside
// them the floors of writing and syncing the same bytes and of reading the
// file, from the cache and from the disk.
#include "BenchModelParts.h"
#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include "shell/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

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
    const std::vector<std::string> names = bench_model::loadedAssays(kLoaded);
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

// Drops the file's pages from the cache, so that the next read comes from
// the disk (clean pages only, which a saved and synced file has).
void evict(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void savedProject()
{
    buildProject();
    if (!std::filesystem::exists(projectPath().toStdString())) {
        CQuarrixDoc doc;
        doc.OnSaveDocument(projectPath());
    }
}

// Arg: 0 the file in the cache, 1 read from the disk.
void BM_OpenProject(benchmark::State& state)
{
    savedProject();
    CQuarrixDoc doc;
    double before = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            evict(projectPath().toStdString());
            state.ResumeTiming();
        }
        before = statusMegabytes("VmRSS");
        resetPeak();
        if (!doc.OnOpenDocument(projectPath()))
            state.SkipWithError("the project could not be opened");
        peak = statusMegabytes("VmHWM");
    }
    report(state, before, peak);
}

// The floors, on the same bytes: writing them to a new file beside the
// project, syncing it and renaming it over an older one, as a safe save
// does at the least; reading the file whole (arg as for the open).
void BM_WriteAndSyncFloor(benchmark::State& state)
{
    savedProject();
    const std::string path = projectPath().toStdString();
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    {
        std::ifstream in(path, std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string copy = folder().filePath(QStringLiteral("floor.qrd")).toStdString();
    for (auto _ : state) {
        const std::string temporary = copy + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0)
            state.SkipWithError("the floor file could not be written");
        if (fd >= 0)
            ::close(fd);
        std::filesystem::rename(temporary, copy);
    }
    state.counters["fileMB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}

void BM_ReadFloor(benchmark::State& state)
{
    savedProject();
    const std::string path = projectPath().toStdString();
    std::string bytes;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            evict(path);
            state.ResumeTiming();
        }
        bytes.assign(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
        std::ifstream in(path, std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["fileMB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteAndSyncFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenProject)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFloor)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
