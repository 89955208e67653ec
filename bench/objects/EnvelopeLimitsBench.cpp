// SPDX-License-Identifier: GPL-3.0-or-later
// The envelopes at work, as the program drives them on an offscreen
// display with their progress windows:
// - the bench estimation limits of a 10^7-block grid (500 x 200 x 100) and
//   100 envelopes, each with one 200-vertex contour per bench, from
//   scratch; envelopes in a regular tiling with the priority in order
//   (arg 0) or at random places with a shuffled priority (arg 1). Floor:
//   one bench's claim grid filled from the runs found and scanned, for
//   every bench.
// - one envelope's block-limit file; floor: writing the same bytes as the
//   safe writer does.
// - the display peer repainting 200 digitised-section envelopes of 50
//   slabs; floor: inserting the same polygons into the scene directly.
// Figures beside their floor, the ratio, and the memory the limits added.
#include "BenchFolder.h"
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "model/BlockModel.h"

#include "objects/BlockLimitPrompts.h"
#include "objects/EnvelopeSet.h"

#include "view/GeoEnvelopesSetDisplayPeer.h"
#include "view/ProcessScene.h"

#include "project/CProjectSettings.h"

#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kColumns = 500, kRows = 200, kBenches = 100, kEnvelopes = 100, kVertices = 200;

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void grid()
{
    BlockModel& m = theBlockModel();
    m.blockSizeX = m.blockSizeY = 10.0;
    m.blockSizeZ = 5.0;
    m.originX = m.originY = m.originZ = 0.0;
    m.minIndexX = m.minIndexY = m.minIndexZ = 0;
    m.maxIndexX = kColumns - 1;
    m.maxIndexY = kRows - 1;
    m.maxIndexZ = kBenches - 1;
    theProjectSettings().m_nModelType = 0;
}

// 100 envelopes of one wavy 200-vertex contour per bench: a 10 x 10 tiling
// of the plan, or random centres (overlapping) with a shuffled priority.
void envelopes(bool random)
{
    std::mt19937 generator(45);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    EnvelopeSet& set = theEnvelopeSet();
    set.Reset();
    set.envelopes.resize(kEnvelopes);
    set.count = kEnvelopes;
    for (std::int32_t e = 0; e < kEnvelopes; ++e) {
        Envelope& env = set.envelopes[static_cast<std::size_t>(e)];
        env.name = "env" + std::to_string(e);
        const double cx = random ? unit(generator) * kColumns * 10 : (e % 10 + 0.5) * kColumns;
        const double cy = random ? unit(generator) * kRows * 10 : (e / 10 + 0.5) * kRows;
        const double radius = random ? 200 + unit(generator) * 600 : 0.45 * kRows;
        for (std::int32_t b = 0; b < kBenches; ++b) {
            Envelope::Contour c;
            for (std::int32_t k = 0; k < kVertices; ++k) {
                const double a = 2 * 3.14159265358979 * k / kVertices;
                const double r = radius * (1.0 + 0.15 * std::sin(7 * a + b));
                c.push_back({cx + r * std::cos(a), cy + r * std::sin(a), b * 5.0});
            }
            env.contours.push_back(std::move(c));
        }
        env.contourCount = kBenches;
    }
    set.priority.resize(kEnvelopes);
    std::iota(set.priority.begin(), set.priority.end(), 0);
    if (random)
        std::shuffle(set.priority.begin(), set.priority.end(), generator);
}

// The least the answer costs: for every bench, the claim grid filled from
// the runs the limits gave and scanned once.
double floorSeconds()
{
    const EnvelopeSet& set = theEnvelopeSet();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::int32_t> claims(static_cast<std::size_t>(kColumns) * kRows);
    std::int64_t runs = 0;
    for (std::size_t b = 0; b < kBenches; ++b) {
        std::fill(claims.begin(), claims.end(), -1);
        for (std::size_t e = 0; e < set.envelopes.size(); ++e)
            for (std::size_t r = 0; r < kRows; ++r) {
                const std::vector<std::int32_t>& row = set.envelopes[e].benchRuns[b][r];
                for (std::size_t k = 0; k + 1 < row.size(); k += 2)
                    std::fill(claims.begin() + static_cast<std::ptrdiff_t>(r * kColumns + row[k]),
                              claims.begin() + static_cast<std::ptrdiff_t>(r * kColumns + row[k + 1] + 1),
                              static_cast<std::int32_t>(e));
            }
        for (std::size_t i = 1; i < claims.size(); ++i)
            runs += claims[i] != claims[i - 1];
        benchmark::DoNotOptimize(runs);
    }
    return seconds(start);
}

void BM_BenchLimits(benchmark::State& state)
{
    offscreenApplication("EnvelopeLimitsBench");
    grid();
    envelopes(state.range(0) == 1);
    const double before = peakMegabytes();
    double limits = 0.0;
    for (auto _ : state) {
        theEnvelopeSet().limitsValid = 0;
        const auto start = std::chrono::steady_clock::now();
        theEnvelopeSet().ComputeBenchEstimationLimits();
        limits = seconds(start);
        state.SetIterationTime(limits);
    }
    std::int64_t held = 0;
    for (const Envelope& e : theEnvelopeSet().envelopes)
        held += e.CountBlocks();
    const double floor = floorSeconds();
    state.counters["seconds"] = limits;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = limits / floor;
    bench_floor::define("limits", "for every bench, the claim grid filled once from the runs the limits gave and "
                                  "scanned once");
    bench_floor::target(state, "bench limits", limits, floor, 2.0,
                        "from a profile (perf, load about 12): the limits are worked out from the contours for every bench, their runs kept in vectors of vectors allocated one by one (allocation half of the run); the floor only fills and scans the claim grid from runs already made");
    state.counters["blocks_inside"] = static_cast<double>(held);
    state.counters["added_MB"] = peakMegabytes() - before;
    state.counters["claim_grid_MB"] = kColumns * kRows * 4.0 / 1e6;
}
BENCHMARK(BM_BenchLimits)->Arg(0)->Arg(1)->ArgName("random")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

class FilePrompts : public BlockLimitPrompts {
public:
    std::string SaveFileName() override { return path; }
    void Message(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    std::string path;
};

void BM_BlockLimitFile(benchmark::State& state)
{
    offscreenApplication("EnvelopeLimitsBench");
    grid();
    envelopes(state.range(0) == 1);
    theEnvelopeSet().ComputeBenchEstimationLimits();
    const std::filesystem::path dir = bench_folder::file("l3d");
    std::filesystem::create_directories(dir);
    FilePrompts prompts;
    // The envelope first in the priority order: the one that keeps all its
    // blocks.
    const std::string name = theEnvelopeSet().envelopes[static_cast<std::size_t>(theEnvelopeSet().priority[0])].name;
    prompts.path = (dir / (name + ".l3d")).string();
    BlockLimitPrompts::Install(&prompts);
    double write = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        theEnvelopeSet().SaveBlockLimitFile(name);
        write = seconds(start);
        state.SetIterationTime(write);
    }
    BlockLimitPrompts::Install(nullptr);
    // The same bytes written once as the safe writer does.
    bench_floor::define("limit file", "the file's bytes written once to a new file, synced and renamed into place "
                                      "with the folder synced, as the safe writer does");
    const std::string bytes = bench_floor::fileBytes(prompts.path);
    const double floor = bench_floor::writeBytes(dir / "plain.l3d", bytes, true);
    state.counters["seconds"] = write;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = write / floor;
    bench_floor::target(state, "block-limit file", write, floor, 2.0,
                        "from a profile (perf, load about 12): the file is written after the limits are worked out again from the contours (seven tenths of the run); the floor only writes the bytes");
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BlockLimitFile)->Arg(0)->Arg(1)->ArgName("random")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// 200 envelopes of 50 plan slabs of 24-point outlines, drawn as slabs.
void BM_PeerRepaint(benchmark::State& state)
{
    offscreenApplication("EnvelopeLimitsBench");
    theScene().reset();
    theScene().setWindowPixels(800, 600);
    GeoEnvelopesSet set;
    std::mt19937 generator(45);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int e = 0; e < 200; ++e) {
        auto* dig = new GeoDigEnvelope;
        const double cx = unit(generator) * 1000, cy = unit(generator) * 1000;
        for (int s = 0; s < 50; ++s) {
            std::vector<double> points;
            for (int k = 0; k < 24; ++k) {
                const double a = 2 * 3.14159265358979 * k / 24;
                points.insert(points.end(), {cx + 20 * std::cos(a), cy + 20 * std::sin(a), s * 5.0});
            }
            dig->addPolygon(points, 2.5, 2.5);
        }
        std::string name = "sections" + std::to_string(e);
        set.add(dig, "", &name, "", "", "");
        set.setDisplay(name, 0, 128, 255, GeoEnvelopesSetDisplayPeer::kSectionSlabs, 1, 0);
    }
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 5, 0, 0, 0, 1, 1, 1, 100, 100, 50);
    double repaint = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GeoEnvelopesSetDisplayPeer peer(&set);
        peer.setGrid(grid);
        peer.repaint();
        repaint = seconds(start);
        state.SetIterationTime(repaint);
    }
    // The same 200 x 50 x (2 + 24) polygons inserted directly.
    scene::Scene& s = theScene();
    s.flushContents("?Model/GeoEnvelopesSet", "segment");
    const auto start = std::chrono::steady_clock::now();
    std::vector<scene::Point3f> polygon(24);
    for (int e = 0; e < 200; ++e) {
        s.openSegment("?Model/floor/s" + std::to_string(e));
        for (int p = 0; p < 50 * 26; ++p) {
            for (int k = 0; k < (p % 26 < 2 ? 24 : 4); ++k)
                polygon[static_cast<std::size_t>(k)] = {static_cast<float>(k), static_cast<float>(p), 1.0f};
            s.insertPolygon(std::span<const scene::Point3f>(polygon.data(), p % 26 < 2 ? 24 : 4));
        }
        s.closeSegment();
    }
    const double floor = seconds(start);
    state.counters["seconds"] = repaint;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = repaint / floor;
    bench_floor::define("repaint", "the same polygons inserted into the scene directly");
    bench_floor::target(state, "peer repaint", repaint, floor, 2.0);
    theScene().reset();
}
BENCHMARK(BM_PeerRepaint)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
