// SPDX-License-Identifier: GPL-3.0-or-later
// Importing the 3DFACE entities of a DXF file into the scene, as the
// command does (prompts answered, wait cursor and scene in place), beside
// the floor measured after it on the same file (BenchFloors.h): its faces
// parsed by the tree's DXF reader without building anything.
#include "BenchFolder.h"
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "exchange/DxfLoadPrompts.h"
#include "exchange/DxfSet.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "domain/solids/DxfFaceTokenizer.h"
#include "scene/Scene.h"
#include "scene/ShellTools.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

// A file of count four-corner faces: on a grid in order, or scattered.
const std::string& DxfFile(std::int64_t count, bool random)
{
    static std::map<std::pair<std::int64_t, bool>, std::string> files;
    auto& path = files[{count, random}];
    if (!path.empty())
        return path;
    path = bench_folder::file("faces-" + std::to_string(count) + (random ? "r" : "s") + ".dxf").string();
    std::ofstream out(path, std::ios::binary);
    out << "  0\nSECTION\n  2\nENTITIES\n";
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> any(0.0, 10000.0);
    char buffer[64];
    for (std::int64_t i = 0; i < count; ++i) {
        const double x = random ? any(rng) : static_cast<double>(i % 1000);
        const double y = random ? any(rng) : static_cast<double>(i / 1000);
        const double z = random ? any(rng) : 0.0;
        const double cx[4] = {x, x + 1, x + 1, x}, cy[4] = {y, y, y + 1, y + 1};
        out << "  0\n3DFACE\n  8\n0\n";
        for (int k = 0; k < 4; ++k) {
            std::snprintf(buffer, sizeof buffer, " 1%d\n%.3f\n 2%d\n%.3f\n 3%d\n%.3f\n", k, cx[k], k, cy[k], k, z);
            out << buffer;
        }
    }
    out << "  0\nENDSEC\n  0\nEOF\n";
    return path;
}

// Resident memory in bytes: "VmRSS" now or "VmHWM" the peak since the last
// reset of the peak (writing 5 to clear_refs).
double ResidentBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size() + 1)) * 1024.0;
    return 0.0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

class AnsweredPrompts : public DxfLoadPrompts {
public:
    explicit AnsweredPrompts(std::string file) : m_file(std::move(file)) {}
    std::string AskFile() override { return m_file; }
    bool AskProperties(const std::vector<std::string>&, Properties& p) override
    {
        p.name = "bench";
        return true;
    }

private:
    std::string m_file;
};

// The floor: the same file parsed into faces by the tree's own DXF reader,
// nothing built.
double parseFacesSeconds(const std::string& file)
{
    bench_floor::define("import", "the same file parsed into its faces once by the tree's DXF face reader, nothing "
                                  "built");
    return bench_floor::secondsOf([&] {
        std::ifstream in(file, std::ios::binary);
        DxfFaceTokenizer faces(in);
        std::array<float, 12> c{};
        std::size_t count = 0;
        while (ReadDxfFace(faces, c))
            ++count;
        benchmark::DoNotOptimize(count);
    });
}

void BM_ImportDxf(benchmark::State& state)
{
    offscreenApplication("DxfImportBench");
    const std::string& file = DxfFile(state.range(0), state.range(1) != 0);
    std::size_t sceneBytes = 0;
    double peakBytes = 0.0;
    double took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        theScene().reset();
        theScene().setWindowPixels(800, 600);
        theViewSettings().sceneInitialised = 0; // the aliases went with the reset
        theViewSettings().InitializeScene(1);
        theDxfSet().objects.clear();
        const double before = ResidentBytes("VmRSS:");
        ResetPeak();
        state.ResumeTiming();
        AnsweredPrompts prompts(file);
        took += bench_floor::secondsOf([&] {
            if (!theDxfSet().ImportDxf("", prompts))
                state.SkipWithError("no face read");
        });
        state.PauseTiming();
        peakBytes = ResidentBytes("VmHWM:") - before;
        sceneBytes = theScene().memoryBytes();
        state.ResumeTiming();
    }
    // The shell as the scene holds it: 4 points of 12 bytes and 2 faces of
    // 16 bytes per face; the scene's memory beside it.
    const double shellBytes = static_cast<double>(state.range(0)) * (4 * 12 + 2 * 16);
    state.counters["scene_MB"] = static_cast<double>(sceneBytes) / 1e6;
    state.counters["scene_per_shell"] = static_cast<double>(sceneBytes) / shellBytes;
    // The peak the import added, in shells.
    state.counters["peak_per_shell"] = peakBytes / shellBytes;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    bench_floor::target(state, std::to_string(state.range(0)) + (state.range(1) != 0 ? " faces at random" : " faces"),
                        took / static_cast<double>(state.iterations()), parseFacesSeconds(file), 2.0,
                        "from a profile (perf, load about 12): beside reading the faces the import formats numbers with snprintf (three tenths of the run) and copies each line out of the file; the floor only reads the faces");
}

// The shell optimisation alone, over the points and faces of the file.
void BM_OptimiseShell(benchmark::State& state)
{
    scene::ShellData shell;
    const std::int64_t count = state.range(0);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(0.0f, 10000.0f);
    for (std::int64_t i = 0; i < count; ++i) {
        const auto base = static_cast<std::int32_t>(shell.points.size());
        for (int k = 0; k < 4; ++k)
            shell.points.push_back({any(rng), any(rng), any(rng)});
        shell.faces.insert(shell.faces.end(), {3, base, base + 1, base + 2, 3, base, base + 2, base + 3});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::optimizeShell(shell, "orphan elimination"));
    state.SetItemsProcessed(state.iterations() * count);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (std::int64_t n : {100000, 1000000})
        for (int random : {0, 1})
            b->Args({n, random});
}

} // namespace

BENCHMARK(BM_ImportDxf)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OptimiseShell)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
