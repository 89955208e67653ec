// SPDX-License-Identifier: GPL-3.0-or-later
// The grid control on the column viewer's shape: 1,000,001 rows by 21
// columns, one fixed row and one fixed column, texts of 15 characters.
// Beside each figure, the floor measured in the same run (BenchFloors.h):
// the same texts copied into memory laid out as the grid's rows, the same
// texts measured from the font's advances, and a plain table view over the
// same texts painted once.
#include "columnview/CTableGrid.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include "BenchFloors.h"
#include "OffscreenBenchMain.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000001;
constexpr int kCols = 21;
const QSize kView(1920, 1080);

std::string textOf(int row, int col)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%15.4f", row * 0.37 + col * 11.1);
    return buffer;
}

// The texts of a column table, made once: the viewer fills the grid from
// rows already in memory.
const std::vector<std::string>& texts()
{
    static const std::vector<std::string> pool = [] {
        std::vector<std::string> made;
        for (int k = 0; k < 4096; ++k)
            made.push_back(textOf(k, k % kCols));
        return made;
    }();
    return pool;
}

const std::string& textAt(int row, int col)
{
    return texts()[static_cast<std::size_t>(row * kCols + col) & 4095u];
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The grid filled once and shared by the scrolling and autosizing figures;
// it goes before the application does.
std::unique_ptr<CTableGrid> grid;

CTableGrid& filledGrid()
{
    if (!grid) {
        grid = std::make_unique<CTableGrid>(kRows, kCols, 1, 1);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid->SetCellTextUtf8(r, c, textAt(r, c));
        grid->resize(kView);
        grid->show();
        grid->UpdateScrollBars();
    }
    return *grid;
}

// The floor of the fill: the same texts copied into memory allocated as the
// grid's rows are (one block a row of 16-byte texts, a state and a class
// byte a cell, and a record of the row), on fresh pages.
double fillFloorSeconds()
{
    bench_floor::define("fill", "the same texts copied once into memory allocated as the grid's rows are, on "
                                "fresh pages");
    struct RowRecord {
        std::unique_ptr<char[]> block;
        void* objects = nullptr;
        int count = 0;
    };
    malloc_trim(0);
    std::vector<RowRecord> rows;
    const double seconds = bench_floor::secondsOf([&] {
        rows.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            rows.push_back(RowRecord{std::unique_ptr<char[]>(new char[kCols * 18]), nullptr, kCols});
            char* block = rows.back().block.get();
            for (int c = 0; c < kCols; ++c) {
                const std::string& text = textAt(r, c);
                std::memset(block + c * 16, 0, 16);
                std::memcpy(block + c * 16, text.data(), std::min<std::size_t>(text.size(), 15));
                block[kCols * 16 + c] = 0;
                block[kCols * 17 + c] = 1;
            }
        }
        benchmark::DoNotOptimize(rows.data());
    });
    rows.clear();
    return seconds;
}

// Filling runs on fresh memory, as a viewer opened for a new table does:
// the heap is handed back to the system first, so that neither figure reuses
// pages the other touched (first touches dominate here).
void BM_FillEveryCell(benchmark::State& state)
{
    double took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        const std::size_t before = heapInUse();
        std::unique_ptr<CTableGrid> filled;
        took += bench_floor::secondsOf([&] {
            filled = std::make_unique<CTableGrid>(kRows, kCols, 1, 1);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kCols; ++c)
                    filled->SetCellTextUtf8(r, c, textAt(r, c));
        });
        const std::size_t after = heapInUse();
        state.counters["bytes/cell"] = static_cast<double>(after - before) / (static_cast<double>(kRows) * kCols);
        state.PauseTiming();
        filled.reset();
        state.ResumeTiming();
    }
    bench_floor::target(state, "fill every cell", took / static_cast<double>(state.iterations()), fillFloorSeconds(),
                        2.0);
}

// The floor of autosizing: every text's width summed from a table of the
// font's character advances, the widest kept.
double autosizeFloorSeconds(const QFont& font)
{
    bench_floor::define("autosize", "every text's width summed once from a table of the font's character advances, "
                                    "the widest of each column kept");
    const QFontMetrics metrics(font);
    int advances[128] = {};
    for (int code = 32; code < 127; ++code)
        advances[code] = metrics.horizontalAdvance(QChar(code));
    return bench_floor::secondsOf([&] {
        std::vector<int> widest(kCols, 0);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                int width = 0;
                for (const char ch : textAt(r, c))
                    width += advances[static_cast<unsigned char>(ch) & 127];
                widest[static_cast<std::size_t>(c)] = std::max(widest[static_cast<std::size_t>(c)], width);
            }
        benchmark::DoNotOptimize(widest.data());
    });
}

void BM_AutosizeCells(benchmark::State& state)
{
    CTableGrid& grid = filledGrid();
    double took = 0.0;
    for (auto _ : state)
        took += bench_floor::secondsOf([&] { grid.AutosizeCells(); });
    // The widths against each text measured by the font, on a sample.
    std::mt19937 random(3);
    int mismatches = 0;
    for (int k = 0; k < 1000; ++k) {
        const int c = static_cast<int>(random() % kCols);
        const CTableCellBase* cell = grid.CellAt(static_cast<int>(random() % kRows), c);
        const QFontMetrics metrics(*cell->GetFontObject());
        const int measured = metrics.horizontalAdvance(cell->GetText()) + 2 * static_cast<int>(cell->GetMargin()) + 1
                             + (cell->IsFixed() ? 1 : 0);
        if (measured > grid.GetColumnWidth(c))
            ++mismatches;
    }
    state.counters["sample texts wider than their column"] = mismatches;
    bench_floor::target(state, "autosize every cell", took / static_cast<double>(state.iterations()),
                        autosizeFloorSeconds(*grid.CellAt(1, 1)->GetFontObject()), 2.0,
                        "from a profile (perf, load about 12): each cell's extent is measured through its cell (its font, margins and text asked of it), where the floor sums advances from one table");
}

// A plain table view over the same texts, its view painted once: the
// floor of a repaint of the grid.
class PlainModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return kRows; }
    int columnCount(const QModelIndex& = {}) const override { return kCols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString::fromLatin1(textAt(index.row(), index.column()).c_str()))
                                       : QVariant();
    }
};

double repaintFloorSeconds(QSize size)
{
    bench_floor::define("repaint", "a plain QTableView over the same texts, scrolled to the middle and its view "
                                   "painted once into a picture of the same size");
    PlainModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(size);
    view.show();
    view.scrollTo(model.index(kRows / 2, 0));
    QImage picture(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&picture);
    const int repeats = 10;
    return bench_floor::secondsOf([&] {
        for (int k = 0; k < repeats; ++k)
            view.viewport()->render(&picture);
    }) / repeats;
}

// One scroll step and the repaint of the whole view it causes.
void BM_ScrollAndRepaint(benchmark::State& state)
{
    CTableGrid& grid = filledGrid();
    QImage view(grid.clientSize(), QImage::Format_RGB32);
    std::mt19937 random(5);
    const int kind = static_cast<int>(state.range(0));
    grid.OnVScroll(6);
    double took = 0.0;
    for (auto _ : state) {
        switch (kind) {
        case 0:
            grid.OnVScroll(1); // line down
            break;
        case 1:
            grid.OnVScroll(3); // page down
            break;
        case 2:
            grid.OnVScroll(5, static_cast<int>(random() % static_cast<unsigned>(grid.verticalScrollBar()->maximum())));
            break;
        case 3:
            grid.OnVScroll(7); // the last row
            grid.OnHScroll(static_cast<int>(random() % 2));
            break;
        }
        QPainter painter(&view);
        took += bench_floor::secondsOf([&] { grid.PaintGrid(&painter, view.rect()); });
    }
    static const char* const labels[] = {"line down", "page down", "thumb at random", "last row, line across"};
    state.SetLabel(labels[kind]);
    bench_floor::target(state, labels[kind], took / static_cast<double>(state.iterations()),
                        repaintFloorSeconds(grid.clientSize()), 2.0);
}

BENCHMARK(BM_FillEveryCell)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AutosizeCells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScrollAndRepaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv, [] { grid.reset(); });
}
