// SPDX-License-Identifier: GPL-3.0-or-later
// Triangulated solids at mine coordinates:
// - validating and indexing a 200,000-triangle solid (target: under 2 s),
//   then 1,000,000 crossByYZ queries row by row and at random (targets: at
//   least 2.45 M and 1.11 M lines a second);
// - union and intersection of two overlapping 100,000-triangle spheres
//   (target: under 10 s each);
// - writing and reading a 1,000,000-triangle solid in mode 0 through a file
//   (target: under 5 s each way).
#include "BenchFolder.h"

#include "domain/geometry/FaceIndexTree.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "envelopes/TestFacesEnvelopes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>

namespace {

constexpr double kX = 512345.6, kY = 7012345.6, kZ = 310.3;

// A sphere of 2 x slices x (stacks - 1) triangles, built once.
const GeoFacesEnvelope& sphere(int slices, int stacks, double dx = 0.0)
{
    static std::map<std::tuple<int, int, double>, std::unique_ptr<GeoFacesEnvelope>> made;
    auto& e = made[{slices, stacks, dx}];
    if (!e) {
        e = std::make_unique<GeoFacesEnvelope>();
        addSphere(*e, kX + dx, kY, kZ, 250, slices, stacks);
    }
    return *e;
}

void BM_ValidateAndIndex200k(benchmark::State& state)
{
    const GeoFacesEnvelope& source = sphere(400, 251);
    bool valid = false;
    std::unique_ptr<GeoFacesEnvelope> indexed;
    for (auto _ : state) {
        state.PauseTiming();
        indexed = std::make_unique<GeoFacesEnvelope>(source);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        valid = indexed->validate();
        const auto validated = std::chrono::steady_clock::now();
        // The first crossing builds the face index.
        benchmark::DoNotOptimize(indexed->crossByYZ(kY, kZ));
        state.counters["validate_s"] = std::chrono::duration<double>(validated - start).count();
        state.counters["index_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - validated).count();
    }
    state.counters["triangles"] = static_cast<double>(source.sizeFaces());
    state.counters["valid"] = valid ? 1 : 0;
    // The index as it is, and what the same lists took as one balanced-tree
    // set per node (a tree node of about 40 bytes a listed face, and a node
    // object of about 120 bytes with its set's head).
    if (const FaceIndexTree* index = indexed ? indexed->faceIndex() : nullptr) {
        const FaceIndexTree::Footprint size = index->footprint();
        state.counters["index_nodes"] = static_cast<double>(size.nodes);
        state.counters["index_listed"] = static_cast<double>(size.listed);
        state.counters["index_MB"] = static_cast<double>(indexed->indexMemoryBytes()) / 1e6;
        state.counters["set_form_MB"] =
            (static_cast<double>(size.listed) * 40.0 + static_cast<double>(size.nodes) * 120.0) / 1e6;
    }
}
BENCHMARK(BM_ValidateAndIndex200k)->Unit(benchmark::kSecond)->Iterations(1);

// 1,000,000 lines through the solid's Y-Z rectangle: a grid of rows as
// rasterisation asks them (0), or at random (1).
void BM_CrossByYZ(benchmark::State& state)
{
    static GeoFacesEnvelope e = [] {
        GeoFacesEnvelope v(sphere(400, 251));
        v.validate();
        v.crossByYZ(kY, kZ);
        return v;
    }();
    const bool random = state.range(0) == 1;
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> offset(-260.0, 260.0);
    std::size_t crossings = 0;
    constexpr int side = 1000;
    for (auto _ : state) {
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                const double y = random ? kY + offset(generator) : kY - 260 + 520.0 * i / side;
                const double z = random ? kZ + offset(generator) : kZ - 260 + 520.0 * j / side;
                crossings += e.crossByYZ(y, z).size();
            }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * side * side);
    state.counters["crossings"] = static_cast<double>(crossings);
}
BENCHMARK(BM_CrossByYZ)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// Two 100,000-triangle spheres 200 m apart (radius 250).
void BM_Boolean100k(benchmark::State& state)
{
    GeoFacesEnvelope a(sphere(250, 201));
    GeoFacesEnvelope b(sphere(250, 201, 200.0));
    std::unique_ptr<GeoFacesEnvelope> result;
    for (auto _ : state)
        result.reset(state.range(0) == 0 ? a.surfaceUnion(b) : a.surfaceIntersection(b));
    state.counters["triangles"] = static_cast<double>(a.sizeFaces());
    state.counters["result_triangles"] = result ? static_cast<double>(result->sizeFaces()) : 0.0;
    state.counters["volume_Mm3"] = result ? enclosedVolume(*result) / 1e6 : 0.0;
}
BENCHMARK(BM_Boolean100k)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// Writing (0) or reading (1) a 1,000,000-triangle solid in mode 0.
void BM_File1M(benchmark::State& state)
{
    static GeoFacesEnvelope e = [] {
        GeoFacesEnvelope v(sphere(1000, 501));
        v.validateNormals();
        return v;
    }();
    const std::string path = bench_folder::file("faces.benv").string();
    if (state.range(0) == 1)
        e.saveToFile(path.c_str());
    bool ok = false;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            ok = e.saveToFile(path.c_str());
        } else {
            GeoFacesEnvelope back;
            ok = back.loadFromFile(path.c_str());
            benchmark::DoNotOptimize(back.sizeFaces());
        }
    }
    state.counters["triangles"] = static_cast<double>(e.sizeFaces());
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["ok"] = ok ? 1 : 0;
    std::filesystem::remove(path);
}
BENCHMARK(BM_File1M)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
