// SPDX-License-Identifier: GPL-3.0-or-later
// Block value store: write then read back 1,000,000 blocks of 5 values.
#include "domain/framework/GeoGridValues.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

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

void BM_GridValuesReadByKey(benchmark::State& state)
{
    GeoGridValues store(grid100());
    writeAll(store);
    for (auto _ : state) {
        double sum = 0;
        for (std::int32_t key = 0; key < kBlocks; ++key) {
            store.getBlock(key);
            double value = 0;
            store.getValueAt(4)->getValue(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

} // namespace

BENCHMARK(BM_GridValuesWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValuesReadSequential)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValuesReadByKey)->Unit(benchmark::kMillisecond);
