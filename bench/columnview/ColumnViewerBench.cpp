// SPDX-License-Identifier: GPL-3.0-or-later
// The column viewer on a table of 1,000,000 rows by 20 columns of doubles and
// longs: writing the table, showing it (filled, autosized, first frame),
// selecting everything, copying 100,000 cells and sorting a column. Floors
// measured in the same run: the same numbers into a plain array, the same
// texts formatted into slots, one area written, the same cells' texts joined
// into one string, the same numbers sorted.
#include "columnview/GeoFlatEditor.h"
#include "viewer/CColumnViewerDlg.h"


#include <benchmark/benchmark.h>

#include "OffscreenBenchMain.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 20;

std::unique_ptr<GeoFlatEditor> g_table;
std::unique_ptr<CColumnViewerDlg> g_viewer;

// Heap in use, the large blocks the allocator maps on its own included.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

GeoFlatEditor& writtenTable()
{
    if (!g_table) {
        std::vector<std::string> names;
        std::vector<long> types;
        for (int c = 0; c < kCols; ++c) {
            names.push_back("V" + std::to_string(c));
            types.push_back(c % 2 ? 2 : 3);
        }
        g_table = std::make_unique<GeoFlatEditor>("Blocks", names.data(), types.data(), kCols);
        std::mt19937 random(1);
        g_table->openForWriting();
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                if (c % 2)
                    g_table->putLong(static_cast<long>(random() % 100000));
                else
                    g_table->putDouble(static_cast<double>(random() % 1000000) / 1000.0);
            }
            g_table->writeLine();
        }
    }
    return *g_table;
}

void BM_WriteTable(benchmark::State& state)
{
    for (auto _ : state) {
        g_table.reset();
        const std::size_t before = heapInUse();
        writtenTable();
        state.counters["bytes/value"] =
            static_cast<double>(heapInUse() - before) / (static_cast<double>(kRows) * kCols);
    }
}

void BM_WriteFloor(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> values;
        std::mt19937 random(1);
        for (int k = 0; k < kRows * kCols; ++k)
            values.push_back(static_cast<double>(random() % 1000000) / 1000.0);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetLabel("the same numbers into one array");
}

void BM_ViewFirstFrame(benchmark::State& state)
{
    GeoFlatEditor& table = writtenTable();
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        g_viewer = std::make_unique<CColumnViewerDlg>(true);
        g_viewer->setTable(&table);
        g_viewer->show();
        g_viewer->grid()->viewport()->repaint();
        state.counters["MB"] = static_cast<double>(heapInUse() - before) / 1e6;
    }
}

// The floor of the first frame: the table's 20 M texts read and formatted
// as the cells show them, into one array of 16-byte slots on fresh pages.
void BM_ViewFloor(benchmark::State& state)
{
    GeoFlatEditor& table = writtenTable();
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::vector<std::array<char, 16>> texts(static_cast<std::size_t>(kRows) * kCols);
        std::size_t k = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c, ++k) {
                const std::string text = table.cellText(r, c);
                if (c % 2)
                    std::snprintf(texts[k].data(), 16, "%ld", std::strtol(text.c_str(), nullptr, 10));
                else
                    std::snprintf(texts[k].data(), 16, "%15.4f", std::strtod(text.c_str(), nullptr));
            }
        benchmark::DoNotOptimize(texts.data());
        state.counters["MB"] = static_cast<double>(heapInUse() - before) / 1e6;
    }
    state.SetLabel("the same texts formatted into 16-byte slots");
}

void BM_SelectAll(benchmark::State& state)
{
    CTableGrid* grid = g_viewer->grid();
    for (auto _ : state) {
        grid->ClearSelection();
        const std::size_t before = heapInUse();
        grid->SelectAllCommand();
        state.counters["selection MB"] = static_cast<double>(heapInUse() - before) / 1e6;
    }
    grid->ClearSelection();
}

// The floor of Select All: the selection's bounds written into one area.
void BM_SelectAllFloor(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<CCellArea> areas;
        areas.emplace_back(1, 1, kRows, kCols);
        benchmark::DoNotOptimize(areas.data());
    }
    state.SetLabel("one area written");
}

void BM_Copy100kCells(benchmark::State& state)
{
    CTableGrid* grid = g_viewer->grid();
    std::mt19937 random(9);
    for (auto _ : state) {
        state.PauseTiming();
        grid->ClearSelection();
        const int first = 1 + static_cast<int>(random() % (kRows - 5000));
        grid->SelectArea(CCellArea(first, 1, first + 4999, kCols));
        state.ResumeTiming();
        const auto text = grid->BuildClipboardData();
        benchmark::DoNotOptimize(text->size());
    }
    state.SetLabel("5,000 rows x 20 columns at random");
}

void BM_CopyFloor(benchmark::State& state)
{
    CTableGrid* grid = g_viewer->grid();
    for (auto _ : state) {
        std::string text;
        for (int r = 1; r <= 5000; ++r)
            for (int c = 1; c <= kCols; ++c)
                text += grid->GetCellText(r, c).toStdString();
        benchmark::DoNotOptimize(text.size());
    }
    state.SetLabel("the same texts joined");
}

void BM_SortFloatColumn(benchmark::State& state)
{
    CTableGrid* grid = g_viewer->grid();
    bool ascending = true;
    for (auto _ : state) {
        grid->SortByColumn(1, ascending);
        ascending = !ascending;
    }
}

void BM_SortFloor(benchmark::State& state)
{
    std::vector<double> values(kRows);
    std::mt19937 random(2);
    for (auto _ : state) {
        state.PauseTiming();
        for (double& v : values)
            v = static_cast<double>(random() % 1000000) / 1000.0;
        state.ResumeTiming();
        std::stable_sort(values.begin(), values.end());
    }
    state.SetLabel("the same numbers as doubles");
}

BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteTable)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ViewFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ViewFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectAllFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Copy100kCells)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortFloatColumn)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortFloor)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv, [] {
        g_viewer.reset();
        g_table.reset();
    });
}
