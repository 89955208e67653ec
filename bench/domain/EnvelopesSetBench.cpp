// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope set: a set of 1,000 envelopes (faces envelopes of 2,000
// triangles and boolean envelopes) written to a set file with
// saveToFile and merged back with insert, in each file mode; and the block
// runs of a boolean envelope over three triangulated solids through the
// set's cache, first computed, then answered from the cache.
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "envelopes/TestFacesEnvelopes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path scratch(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("envelopes-set-bench-" + std::to_string(::getpid()) + name);
}

// 1,000 envelopes: three in four faces envelopes of 2,000 triangles (a
// sphere of 20 x 51 facets, each somewhere else), one in four boolean
// envelopes over the three before it.
void fill(GeoEnvelopesSet& set)
{
    GeoFacesEnvelope sphere;
    addSphere(sphere, 0, 0, 0, 50, 20, 51);
    for (int i = 0; i < 1000; ++i) {
        std::string name = "env" + std::to_string(i);
        if (i % 4 == 3) {
            GeoBoolEnvelope* boolean = set.newBool(&name);
            const std::string formula = "(env" + std::to_string(i - 3) + " \\/ env" + std::to_string(i - 2) +
                ") - env" + std::to_string(i - 1);
            boolean->setFormula(formula, nullptr);
        } else {
            auto* envelope = new GeoFacesEnvelope();
            const double shift = 40.0 * i;
            for (long p = 0; p < sphere.sizePoints(); ++p) {
                double x, y, z;
                sphere.getPoint(p, &x, &y, &z);
                envelope->addPoint(x + shift, y, z);
            }
            for (long t = 0; t < sphere.sizeFaces(); ++t) {
                long a, b, c, n;
                sphere.getFace(t, &a, &b, &c, &n);
                envelope->addFace(a, b, c, n);
            }
            set.add(envelope, "dxf", &name, "/data/envelopes", name + ".dxf", "");
        }
    }
}

std::vector<std::int32_t> allIndices(const GeoEnvelopesSet& set)
{
    std::vector<std::int32_t> all(static_cast<std::size_t>(set.size()));
    for (std::int32_t i = 0; i < set.size(); ++i)
        all[static_cast<std::size_t>(i)] = i;
    return all;
}

void BM_SaveToFile(benchmark::State& state)
{
    const auto mode = static_cast<std::int32_t>(state.range(0));
    GeoEnvelopesSet set;
    GeoEnvelopesSet::getMaster(&set);
    fill(set);
    const std::vector<std::int32_t> all = allIndices(set);
    const std::string path = scratch(".set").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(set.saveToFile(path.c_str(), all, mode, false));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveToFile)->Arg(GEO_SERIAL_BINARY)->Arg(GEO_SERIAL_TEXT)->Arg(GEO_SERIAL_TAGGED)
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Insert(benchmark::State& state)
{
    const auto mode = static_cast<std::int32_t>(state.range(0));
    const std::string path = scratch(".set").string();
    {
        GeoEnvelopesSet source;
        GeoEnvelopesSet::getMaster(&source);
        fill(source);
        source.saveToFile(path.c_str(), allIndices(source), mode, false);
    }
    for (auto _ : state) {
        // Into a set that already holds every name: each one gets a suffix.
        state.PauseTiming();
        GeoEnvelopesSet target;
        fill(target);
        state.ResumeTiming();
        std::vector<std::string> names;
        benchmark::DoNotOptimize(target.insert(path.c_str(), mode, &names));
        state.PauseTiming();
        state.counters["envelopes"] = static_cast<double>(names.size());
        target.clear();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_Insert)->Arg(GEO_SERIAL_BINARY)->Arg(GEO_SERIAL_TEXT)->Arg(GEO_SERIAL_TAGGED)
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// Three overlapping spheres of 20,000 triangles each in a 200 x 200 x 100
// block grid, and (a \/ b) - c.
struct BooleanOverThree {
    BooleanOverThree()
    {
        GeoEnvelopesSet::getMaster(&set);
        const double spheres[3][4] = {{80, 100, 50, 45}, {120, 100, 50, 45}, {100, 100, 60, 25}};
        for (int e = 0; e < 3; ++e) {
            auto* faces = new GeoFacesEnvelope();
            addSphere(*faces, spheres[e][0], spheres[e][1], spheres[e][2], spheres[e][3], 100, 101);
            std::string name = std::string(1, static_cast<char>('a' + e));
            set.add(faces, "", &name, "", "", "");
        }
        std::string name = "zone";
        set.newBool(&name)->setFormula("(a \\/ b) - c", nullptr);
        grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 200, 200, 100);
    }
    GeoEnvelopesSet set;
    GeoBlocksGrid grid;
};

void BM_BooleanRunsFirstCall(benchmark::State& state)
{
    BooleanOverThree f;
    for (auto _ : state) {
        state.PauseTiming();
        // Another grid first, so that the set and the envelope compute anew.
        GeoBlocksGrid other;
        GeoL3d elsewhere(other);
        f.set.getL3d("a", &elsewhere);
        state.ResumeTiming();
        GeoL3d runs(f.grid);
        benchmark::DoNotOptimize(f.set.getL3d("zone", &runs));
        state.counters["rows"] = static_cast<double>(runs.getRowsSet());
    }
}
BENCHMARK(BM_BooleanRunsFirstCall)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BooleanRunsCached(benchmark::State& state)
{
    BooleanOverThree f;
    GeoL3d first(f.grid);
    f.set.getL3d("zone", &first);
    for (auto _ : state) {
        GeoL3d runs(f.grid);
        benchmark::DoNotOptimize(f.set.getL3d("zone", &runs));
    }
}
BENCHMARK(BM_BooleanRunsCached)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
