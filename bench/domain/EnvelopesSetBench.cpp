// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope set: sets of blocks envelopes read from set files and
// tables (the runs checked against their grids); one blocks envelope whose
// run is as long as an index can count, opened in each stored form and used
// on a model; a set of 1,000 envelopes (faces envelopes of 2,000 triangles
// and boolean envelopes) written to a set file with saveToFile and merged
// back with insert, in each file mode; and the block runs of a boolean
// envelope over three triangulated solids through the set's cache, first
// computed, then answered from the cache.
#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/SqlResult.h"
#include "domain/sql/Sqlite3Context.h"
#include "envelopes/TestEnvelopes.h"
#include "envelopes/TestFacesEnvelopes.h"

#include "MachineLoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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

// Sets of 40 blocks envelopes of 2,000 stored rows each (a grid of 100 x 100
// x 20 blocks, two runs a row) read back the ways the program reads them:
// inserted from a set file in each mode (0 to 2), or loaded from a table
// (which reads every envelope by its key before it replaces the set) and
// every envelope fetched in set order (3) or in random order (4). The runs
// read are checked against their grid. The floor, measured in the
// same run, reads the same bytes: the file, or every stored form of the table.
struct BlocksSetFiles {
    static constexpr int kEnvelopes = 40;
    // Names only, for files another fixture writes.
    struct Empty {};
    explicit BlocksSetFiles(Empty) {}
    BlocksSetFiles()
    {
        GeoEnvelopesSet source;
        GeoEnvelopesSet* const master = GeoEnvelopesSet::getMaster(nullptr);
        GeoEnvelopesSet::getMaster(&source);
        GeoBlocksGrid grid;
        grid.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 100, 100, 20);
        for (int e = 0; e < kEnvelopes; ++e) {
            GeoL3d runs(grid);
            for (std::int32_t z = 1; z <= 20; ++z)
                for (std::int32_t y = 1; y <= 100; ++y)
                    TestRunsWriter::add(&runs, y, z, {1 + (y + e) % 20, 30 + z, 50 + z % 7, 90 + e % 10});
            std::string name = "blocks" + std::to_string(e);
            source.add(new GeoBlocksEnvelope(runs), "l3d", &name, "/data", name + ".l3d", "");
        }
        std::vector<std::int32_t> all;
        for (std::int32_t i = 0; i < source.size(); ++i)
            all.push_back(i);
        for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
            files[mode] = scratch(".blocks" + std::to_string(mode)).string();
            source.saveToFile(files[mode].c_str(), all, mode, false);
        }
        table = scratch(".blocks.db").string();
        std::filesystem::remove(table);
        source.saveToDB(new Sqlite3Context(table));
        source.closeDB();
        GeoEnvelopesSet::getMaster(master);
    }
    ~BlocksSetFiles()
    {
        for (const std::string& file : files)
            std::filesystem::remove(file);
        std::filesystem::remove(table);
    }
    std::string files[3];
    std::string table;
};

const BlocksSetFiles& blocksSetFiles()
{
    static const BlocksSetFiles files;
    return files;
}

// Reads the bytes the load reads, without making anything of them.
double floorSeconds(const BlocksSetFiles& files, std::int64_t mode)
{
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    if (mode < 3) {
        std::ifstream in(files.files[mode], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes = text.size();
    } else {
        Sqlite3Context db(files.table);
        SqlResult result;
        SqlQuery{db}("SELECT Key, Value FROM KRV_SET_ENVELOPE;", &result);
        while (!result.empty())
            bytes += result.fetch().size();
    }
    benchmark::DoNotOptimize(bytes);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadBlocksEnvelopes(benchmark::State& state)
{
    const BlocksSetFiles& files = blocksSetFiles();
    const std::int64_t mode = state.range(0);
    std::vector<std::int32_t> order(BlocksSetFiles::kEnvelopes);
    std::iota(order.begin(), order.end(), 0);
    if (mode == 4)
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
    double floor = 1e30, load = 0;
    std::int64_t loads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        floor = std::min(floor, floorSeconds(files, mode));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        GeoEnvelopesSet set;
        GeoEnvelopesSet* const master = GeoEnvelopesSet::getMaster(nullptr);
        GeoEnvelopesSet::getMaster(&set);
        if (mode < 3) {
            std::vector<std::string> names;
            benchmark::DoNotOptimize(set.insert(files.files[mode].c_str(), static_cast<std::int32_t>(mode), &names));
        } else {
            set.loadFromDB(new Sqlite3Context(files.table));
            for (const std::int32_t index : order)
                benchmark::DoNotOptimize(set.getEnvelope(index));
        }
        load += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++loads;
        state.counters["envelopes"] = set.size();
        set.closeDB();
        GeoEnvelopesSet::getMaster(master);
    }
    state.counters["floor_ms"] = floor * 1000.0;
    state.counters["ratio"] = load / static_cast<double>(std::max<std::int64_t>(loads, 1)) / floor;
    state.counters["load"] = machineLoad();
    state.SetLabel(mode < 3 ? "set file, mode " + std::to_string(mode) : mode == 3 ? "table, in order" : "table, random");
}
BENCHMARK(BM_LoadBlocksEnvelopes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(5);

// One blocks envelope whose stored grid and run reach the largest index a
// file can hold (X 1 to 2147483647), opened in each stored form (set file
// modes 0 to 2, table 3) and used on a model of 100 x 100 x 20 blocks the
// way the program uses it: its runs taken on the model's grid and listed,
// its volume on the model and its mirror image. The floor reads the same
// bytes, as above.
struct LongRunFiles {
    LongRunFiles()
    {
        GeoEnvelopesSet source;
        GeoEnvelopesSet* const master = GeoEnvelopesSet::getMaster(nullptr);
        GeoEnvelopesSet::getMaster(&source);
        constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
        GeoBlocksGrid huge;
        huge.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, kLast, 1, 1);
        GeoL3d runs(huge);
        TestRunsWriter::add(&runs, 1, 1, {1, kLast});
        std::string name = "long";
        source.add(new GeoBlocksEnvelope(runs), "l3d", &name, "/data", "long.l3d", "");
        for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
            set.files[mode] = scratch(".long" + std::to_string(mode)).string();
            source.saveToFile(set.files[mode].c_str(), {0}, mode, false);
        }
        set.table = scratch(".long.db").string();
        std::filesystem::remove(set.table);
        source.saveToDB(new Sqlite3Context(set.table));
        source.closeDB();
        GeoEnvelopesSet::getMaster(master);
        model.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 100, 100, 20);
    }
    BlocksSetFiles set{BlocksSetFiles::Empty{}};
    GeoBlocksGrid model;
};

void BM_OpenLongRun(benchmark::State& state)
{
    static const LongRunFiles files;
    const std::int64_t mode = state.range(0);
    double floor = 1e30, open = 0;
    std::int64_t opens = 0;
    std::size_t blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        floor = std::min(floor, floorSeconds(files.set, mode));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        GeoEnvelopesSet set;
        GeoEnvelopesSet* const master = GeoEnvelopesSet::getMaster(nullptr);
        GeoEnvelopesSet::getMaster(&set);
        if (mode < 3) {
            std::vector<std::string> names;
            set.insert(files.set.files[mode].c_str(), static_cast<std::int32_t>(mode), &names);
        } else {
            set.loadFromDB(new Sqlite3Context(files.set.table));
        }
        if (GeoEnvelope* envelope = set.getEnvelope(0)) {
            const GeoBlocksGrid& model = files.model;
            GeoL3d runs(model);
            set.getL3d(set.getNameByIndex(0), &runs);
            blocks = 0;
            for (std::int32_t z = model.getZMinGridIndex(); z <= model.getZMaxGridIndex(); ++z)
                for (std::int32_t y = model.getYMinGridIndex(); y <= model.getYMaxGridIndex(); ++y)
                    blocks += runs.getAllX(y, z, model.getXMinGridIndex(), model.getXMaxGridIndex()).size();
            benchmark::DoNotOptimize(envelope->getVolume(model));
            const std::unique_ptr<GeoEnvelope> mirror(envelope->invertXY());
            benchmark::DoNotOptimize(mirror.get());
        }
        open += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++opens;
        set.closeDB();
        GeoEnvelopesSet::getMaster(master);
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["floor_ms"] = floor * 1000.0;
    state.counters["ratio"] = open / static_cast<double>(std::max<std::int64_t>(opens, 1)) / floor;
    state.counters["load"] = machineLoad();
    state.SetLabel(mode < 3 ? "set file, mode " + std::to_string(mode) : "table");
}
BENCHMARK(BM_OpenLongRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);
