// SPDX-License-Identifier: GPL-3.0-or-later
// The property grid of a script's parameter dialog grown to 5,000 items of
// every plain type in 50 sections: a full repaint, a one-row scroll and an
// arrow key, each followed by the paint it causes, at the top or at random
// places, in both display modes. Each figure prints beside the floor
// measured in the same run: the names and values of the rows in view drawn
// as plain texts into an image of the grid's size.
// Target: each under 5 ms.
#include "BenchFloors.h"
#include "BenchClock.h"
#include "OffscreenApplication.h"

#include "scripthost/controls/CPropertyGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 50;
constexpr int kItemsPerSection = 100;

// Needs the application object to exist already, as any QWidget does, so each benchmark calls
// offscreenApplication first. The callers start their clocks after this returns, which keeps the
// cost of filling the grid out of the figures.
std::unique_ptr<CPropertyGrid> makeGrid(int mode)
{
    auto grid = std::make_unique<CPropertyGrid>();
    grid->resize(400, 600);
    for (int s = 0; s < kSections; ++s) {
        const int section = grid->AddSection("Section " + std::to_string(s));
        for (int i = 0; i < kItemsPerSection; ++i) {
            // 37 and 100 share no factor, so i * 37 % 100 gives each number from 0 to 99 once, out
            // of order: 0, 37, 74, 11 and so on. The section number after the dot keeps names
            // distinct across the grid.
            const std::string name = "Item " + std::to_string((i * 37) % kItemsPerSection) + "." + std::to_string(s);
            switch (i % 6) {
            case 0: grid->AddStringItem(section, name, "granite, weathered"); break;
            case 1: grid->AddIntegerItem(section, name, i, "%05d"); break;
            case 2: grid->AddDoubleItem(section, name, i * 0.25); break;
            case 3: grid->AddComboItem(section, name, {"north", "south"}, i % 2); break;
            case 4: grid->AddBoolItem(section, name, i % 2 == 0); break;
            default: grid->AddColorItem(section, name, 0x00336699); break;
            }
        }
    }
    grid->SetDisplayMode(mode);
    grid->show();
    return grid;
}

// The rows in view as plain texts, one name and one value each.
double textFloor(const QSize& size, int rowHeight)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The extra row covers a part row at the bottom edge: a height of 600 with rows of 20 gives
    // 31. The row height must not be zero, since this is an integer division.
    const int rows = size.height() / rowHeight + 1;
    return microseconds(20, [&]() {
        image.fill(Qt::white);
        // The painter ends with each pass of the body, which leaves the image free for the next
        // pass, as an image takes one active painter at a time.
        QPainter painter(&image);
        for (int r = 0; r < rows; ++r) {
            painter.drawText(QRect(18, r * rowHeight, size.width() / 2 - 18, rowHeight), Qt::AlignVCenter,
                             QStringLiteral("Item 12.3"));
            painter.drawText(QRect(size.width() / 2 + 4, r * rowHeight, size.width() / 2, rowHeight),
                             Qt::AlignVCenter, QStringLiteral("granite, weathered"));
        }
    });
}

void report(benchmark::State& state, const char* what, std::chrono::steady_clock::time_point start,
            const CPropertyGrid& grid)
{
    // Read before textFloor runs; taken later, the time spent on the floor would count as the
    // grid's.
    const double each = elapsedMicroseconds(start, state);
    const double floor = textFloor(grid.size(), grid.GetRowHeight());
    state.counters["ms"] = each / 1000.0;
    state.counters["floor_ms"] = floor / 1000.0;
    state.counters["ratio"] = each / floor;
    bench_floor::define("grid", "the rows in view drawn as plain texts, a name and a value each, in a picture of "
                                "the same size");
    bench_floor::target(state, what, each, floor, 2.0,
                        "from a profile (perf, load about 12): each row is painted through the style as a control (its frame, its button and its text: half of the paint), where the floor draws two plain texts a row");
}

// Paints the grid as the window system would ask for it.
void paint(CPropertyGrid& grid, QImage& image)
{
    // render draws at once, without waiting for the event loop, so the whole paint falls inside
    // the iteration that asked for it.
    grid.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void Repaint(benchmark::State& state)
{
    offscreenApplication("PropertyGridBench");
    const bool random = state.range(0) != 0;
    auto grid = makeGrid(static_cast<int>(state.range(1)));
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    std::mt19937 generator(5);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The + 1 lets the maximum itself be drawn and keeps the divisor above zero when there is
        // nothing to scroll: a maximum of 0 gives a remainder by 1, which is 0. The move counts in
        // the figure along with the paint.
        if (random)
            grid->GetScrollBar()->setValue(static_cast<int>(generator() % (grid->GetScrollBar()->maximum() + 1)));
        paint(*grid, image);
    }
    report(state, "repaint", start, *grid);
}
BENCHMARK(Repaint)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"random", "mode"})->Unit(benchmark::kMillisecond);

void ScrollOneRow(benchmark::State& state)
{
    offscreenApplication("PropertyGridBench");
    const bool random = state.range(0) != 0;
    auto grid = makeGrid(static_cast<int>(state.range(1)));
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = grid->GetScrollBar();
    // The fixed seed gives the same sequence of draws in each run, so figures can be compared
    // between runs.
    std::mt19937 generator(7);
    int step = grid->GetRowHeight();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (random)
            bar->setValue(static_cast<int>(generator() % (bar->maximum() + 1)));
        // Turns round at either end, because the bar clamps its value and a step past the end
        // would move less than a row or not at all. With rows of 20 and a maximum of 990, a bar at
        // 980 would reach 1000, so the step becomes -20 and the bar goes to 960. The check follows
        // the random jump, since it must judge the new position.
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        paint(*grid, image);
    }
    report(state, "scroll one row", start, *grid);
}
BENCHMARK(ScrollOneRow)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"random", "mode"})->Unit(benchmark::kMillisecond);

void ArrowKey(benchmark::State& state)
{
    offscreenApplication("PropertyGridBench");
    const bool random = state.range(0) != 0;
    auto grid = makeGrid(static_cast<int>(state.range(1)));
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    std::mt19937 generator(9);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Without random, each press is Down and the generator is not drawn from. With it, Up and
        // Down come at about even odds, so the selection is driven back and forth instead of
        // steadily on.
        const Qt::Key key = random && generator() % 2 ? Qt::Key_Up : Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers before it returns and leaves ownership with the caller, so the event
        // can live on the stack; postEvent would need one on the heap.
        QApplication::sendEvent(grid.get(), &press);
        paint(*grid, image);
    }
    report(state, "arrow key", start, *grid);
}
BENCHMARK(ArrowKey)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"random", "mode"})->Unit(benchmark::kMillisecond);

} // namespace
