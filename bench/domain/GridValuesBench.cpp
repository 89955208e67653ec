// SPDX-License-Identifier: GPL-3.0-or-later
// Block value store: write then read back 1,000,000 blocks of 5 values, in
// file order and by key in key order and in random order; then four passes
// that each add one value to every block, with the file's size against the
// bytes of its live records.
#include "domain/framework/GeoGridValues.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kBlocks = 1'000'000;

GeoBlocksGrid grid100()
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 5, 0, 0, 0, 1, 1, 1, 100, 100, 100);
    return grid;
}

void writeAll(GeoGridValues& store)
{
    for (std::int32_t key = 0; key < kBlocks; ++key) {
        store.clearValues();
        store.pushValue(GeoValue(key * 0.5));
        store.pushValue(GeoValue(1.25));
        store.pushValue(GeoValue(-999.0));
        store.pushValue(GeoValue(std::int32_t(key)));
        store.pushValue(GeoValue(key * 2.0));
        store.putBlock(key);
    }
    store.flush();
}

void BM_GridValuesWrite(benchmark::State& state)
{
    const GeoBlocksGrid grid = grid100();
    double bytesPerBlock = 0;
    for (auto _ : state) {
        GeoGridValues store(grid);
        writeAll(store);
        bytesPerBlock = static_cast<double>(store.indexMemoryBytes()) / store.size();
        benchmark::DoNotOptimize(store.size());
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
    state.counters["index_bytes_per_block"] = bytesPerBlock;
}

void BM_GridValuesReadSequential(benchmark::State& state)
{
    GeoGridValues store(grid100());
    writeAll(store);
    for (auto _ : state) {
        double sum = 0;
        std::int32_t key = 0;
        store.resetIterator();
        while (store.getNext(&key)) {
            double value = 0;
            store.getValueAt(0)->getValue(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

// Reads every block by key in the given order.
void readByKeys(benchmark::State& state, const std::vector<std::int32_t>& keys)
{
    GeoGridValues store(grid100());
    writeAll(store);
    for (auto _ : state) {
        double sum = 0;
        for (std::int32_t key : keys) {
            store.getBlock(key);
            double value = 0;
            store.getValueAt(4)->getValue(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

std::vector<std::int32_t> allKeys()
{
    std::vector<std::int32_t> keys(kBlocks);
    std::iota(keys.begin(), keys.end(), 0);
    return keys;
}

void BM_GridValuesReadByKey(benchmark::State& state)
{
    readByKeys(state, allKeys());
}

void BM_GridValuesReadByRandomKey(benchmark::State& state)
{
    std::vector<std::int32_t> keys = allKeys();
    std::shuffle(keys.begin(), keys.end(), std::mt19937(2024));
    readByKeys(state, keys);
}

// Four passes that each read every block by key and write it back one value
// longer; the counters give the file against its live bytes after the last.
void BM_GridValuesGrowingRecords(benchmark::State& state)
{
    double fileMB = 0;
    double liveMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<GeoGridValues>(grid100());
        writeAll(*store);
        state.ResumeTiming();
        for (int pass = 0; pass < 4; ++pass)
            for (std::int32_t key = 0; key < kBlocks; ++key) {
                store->getBlock(key);
                store->pushValue(GeoValue(double(pass)));
                store->putBlock(key);
            }
        store->flush();
        fileMB = static_cast<double>(store->fileBytes()) / 1e6;
        liveMB = static_cast<double>(store->liveBytes()) / 1e6;
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 4);
    state.counters["file_MB"] = fileMB;
    state.counters["live_MB"] = liveMB;
    state.counters["file_per_live"] = liveMB > 0 ? fileMB / liveMB : 0;
}

} // namespace

BENCHMARK(BM_GridValuesWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValuesReadSequential)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValuesReadByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValuesReadByRandomKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValuesGrowingRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
