// SPDX-License-Identifier: GPL-3.0-or-later
// The column viewer on a table of 1,000,000 rows by 20 columns of doubles and
// longs: writing the table, showing it (filled, autosized, first frame),
// selecting everything, copying 100,000 cells and sorting a column. Beside
// each figure its floor, measured after it in the same run (BenchFloors.h):
// the same numbers written once into a plain array; a plain table view of
// the viewer's grid's size showing the same table, its texts formatted as
// the cells show them; one area written; the same cells' texts read from the
// table and joined; the same numbers sorted.
// The first frame's targets: under a second, and under twice the table's own
// bytes.
#include "columnview/CTableCellFloat.h"
#include "columnview/GeoFlatEditor.h"
#include "viewer/CColumnViewerDlg.h"

#include <benchmark/benchmark.h>

#include "BenchFloors.h"
#include "OffscreenBenchMain.h"

#include <QAbstractTableModel>
#include <QTableView>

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
std::size_t g_tableBytes = 0; // the heap the written table took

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

// The floor of writing the table: the same numbers, drawn as the table's
// are, each written once into one array of doubles taken whole at the start
// (new memory, as the table's is).
double writeFloorSeconds()
{
    bench_floor::define("write", "the same 20 M numbers written once into one array of doubles taken whole");
    return bench_floor::secondsOf([] {
        const auto values = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(kRows) * kCols);
        std::mt19937 random(1);
        double* out = values.get();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                *out++ = c % 2 ? static_cast<double>(random() % 100000)
                               : static_cast<double>(random() % 1000000) / 1000.0;
        benchmark::DoNotOptimize(values.get());
    });
}

void BM_WriteTable(benchmark::State& state)
{
    double seconds = 0.0;
    for (auto _ : state) {
        g_table.reset();
        const std::size_t before = heapInUse();
        seconds = bench_floor::secondsOf([] { writtenTable(); });
        g_tableBytes = heapInUse() - before;
        state.counters["bytes/value"] = static_cast<double>(g_tableBytes) / (static_cast<double>(kRows) * kCols);
    }
    bench_floor::target(state, "write the table", seconds, writeFloorSeconds(), 2.0,
                        "each number is written into the table's columns and its text width kept for the columns' "
                        "fit, where the floor writes each once into one array");
}

// The table as a plain item model shows it: the texts the viewer's cells
// show, made when the view asks for them.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(const GeoFlatEditor& table) : m_table(table) {}
    int rowCount(const QModelIndex& = {}) const override { return m_table.rowCount(); }
    int columnCount(const QModelIndex& = {}) const override { return m_table.columnCount(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const std::string text = m_table.cellText(index.row(), index.column());
        char out[CTableCellFloat::kFormatCapacity];
        switch (m_table.columnType(index.column())) {
        case 2:
            return QString::fromLatin1(out, static_cast<qsizetype>(CTableCellNumeric::formatUtf8(text, out)));
        case 3:
            return QString::fromLatin1(out, static_cast<qsizetype>(CTableCellFloat::formatUtf8(text, out)));
        default:
            return QString::fromStdString(text);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QString::fromStdString(m_table.columnName(section))
                                             : QVariant(section + 1);
    }

private:
    const GeoFlatEditor& m_table;
};

// The floor of the first frame: a plain table view over the same table, of
// the viewer's grid's size, shown and painted once; seconds, and its heap in
// *bytes.
double viewFloorSeconds(const GeoFlatEditor& table, const QSize& size, std::size_t* bytes)
{
    bench_floor::define("first frame",
                        "a plain QTableView of the viewer's grid's size over an item model of the same table, its "
                        "texts formatted as the viewer's cells show them, shown and painted once");
    const std::size_t before = heapInUse();
    const double seconds = bench_floor::secondsOf([&] {
        auto model = std::make_unique<PlainModel>(table);
        auto view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->resize(size);
        view->show();
        view->viewport()->repaint();
        *bytes = heapInUse() - before;
        view.reset();
    });
    return seconds;
}

void BM_ViewFirstFrame(benchmark::State& state)
{
    GeoFlatEditor& table = writtenTable();
    double seconds = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        seconds = bench_floor::secondsOf([&] {
            g_viewer = std::make_unique<CColumnViewerDlg>(true);
            g_viewer->setTable(&table);
            g_viewer->show();
            g_viewer->grid()->viewport()->repaint();
        });
        bytes = heapInUse() - before;
        state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    }
    std::size_t floorBytes = 0;
    const double floor = viewFloorSeconds(table, g_viewer->grid()->size(), &floorBytes);
    state.counters["floor MB"] = static_cast<double>(floorBytes) / 1e6;
    state.counters["table MB"] = static_cast<double>(g_tableBytes) / 1e6;
    bench_floor::target(state, "first frame, against the plain view", seconds, floor, 2.0,
                        "before its first frame the viewer gives each of the rows its height and sums them for the "
                        "scroll bar (SetRowCount, SetRowHeights) and fits the columns to the table's widest texts; "
                        "the plain view takes one height for all rows and fits nothing");
    bench_floor::statedTarget("first frame under 1 s",
                              bench_floor::formatted(seconds < 1.0 ? "met (%.3f s)" : "not met (%.3f s)", seconds));
    if (g_tableBytes > 0)
        bench_floor::statedTarget(
            "first frame under 2x the table's bytes",
            bench_floor::formatted(bytes < 2 * g_tableBytes ? "met, %.3fx the table's %.0f MB"
                                                            : "not met, %.3fx the table's %.0f MB",
                                   static_cast<double>(bytes) / static_cast<double>(g_tableBytes),
                                   static_cast<double>(g_tableBytes) / 1e6));
}

void BM_SelectAll(benchmark::State& state)
{
    CTableGrid* grid = g_viewer->grid();
    double seconds = 0.0;
    for (auto _ : state) {
        grid->ClearSelection();
        const std::size_t before = heapInUse();
        seconds = bench_floor::secondsOf([&] { grid->SelectAllCommand(); });
        state.counters["selection MB"] = static_cast<double>(heapInUse() - before) / 1e6;
    }
    grid->ClearSelection();
    // The floor of Select All: the selection's bounds written into one area.
    bench_floor::define("select all", "the selection's bounds written into one area");
    const double floor = bench_floor::secondsOf([] {
        std::vector<CCellArea> areas;
        areas.emplace_back(1, 1, kRows, kCols);
        benchmark::DoNotOptimize(areas.data());
    });
    bench_floor::target(state, "select all", seconds, floor, 2.0,
                        "a floor of one allocation is below the clock's grain; the selection is one area too");
}

void BM_Copy100kCells(benchmark::State& state)
{
    CTableGrid* grid = g_viewer->grid();
    std::mt19937 random(9);
    double seconds = 0.0;
    int first = 1;
    for (auto _ : state) {
        state.PauseTiming();
        grid->ClearSelection();
        first = 1 + static_cast<int>(random() % (kRows - 5000));
        grid->SelectArea(CCellArea(first, 1, first + 4999, kCols));
        state.ResumeTiming();
        seconds += bench_floor::secondsOf([&] {
            const auto text = grid->BuildClipboardData();
            benchmark::DoNotOptimize(text->size());
        });
    }
    state.SetLabel("5,000 rows x 20 columns at random");
    // The floor: the same cells' texts read from the table, formatted as
    // the cells show them and joined.
    bench_floor::define("copy", "the same 100,000 cells' texts read from the table, formatted as the cells show "
                                "them and joined with their separators");
    const GeoFlatEditor& table = writtenTable();
    const double floor = bench_floor::secondsOf([&] {
        std::string text;
        char out[CTableCellFloat::kFormatCapacity];
        for (int r = first - 1; r < first + 4999; ++r) {
            for (int c = 0; c < kCols; ++c) {
                const std::string raw = table.cellText(r, c);
                const std::size_t n = c % 2 ? CTableCellNumeric::formatUtf8(raw, out)
                                            : CTableCellFloat::formatUtf8(raw, out);
                text.append(out, n);
                text += c + 1 < kCols ? '\t' : '\r';
            }
            text += '\n';
        }
        benchmark::DoNotOptimize(text.size());
    });
    bench_floor::target(state, "copy 100,000 cells", seconds / static_cast<double>(state.iterations()), floor, 2.0,
                        "each cell goes through the grid's owner-data request: a request with the default cell's font "
                        "and colours, an answer cell of the column's class that formats the table's text, and the "
                        "text taken back as a QString; the floor formats the same texts straight from the table");
}

void BM_SortFloatColumn(benchmark::State& state)
{
    CTableGrid* grid = g_viewer->grid();
    bool ascending = true;
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += bench_floor::secondsOf([&] { grid->SortByColumn(1, ascending); });
        ascending = !ascending;
    }
    // The floor: the same numbers sorted as doubles.
    bench_floor::define("sort", "the column's 1,000,000 numbers sorted as doubles, stably");
    std::vector<double> values(kRows);
    std::mt19937 random(2);
    for (double& v : values)
        v = static_cast<double>(random() % 1000000) / 1000.0;
    const double floor = bench_floor::secondsOf([&] { std::stable_sort(values.begin(), values.end()); });
    bench_floor::target(state, "sort a column", seconds / static_cast<double>(state.iterations()), floor, 2.0,
                        "the rows compare by the numbers the cells show: each double is formatted to the shown "
                        "decimals and read back before the sort, which the floor does not do");
}

BENCHMARK(BM_WriteTable)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ViewFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Copy100kCells)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortFloatColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv, [] {
        g_viewer.reset();
        g_table.reset();
    });
}
