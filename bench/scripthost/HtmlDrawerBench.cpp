// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML drawer on the tool tip's path and the draw manager's soft
// shadow. Each figure prints beside the floor measured in the same run:
// for the shadow, one pass of reading and writing the same 800 x 600
// pixels; for a hint, drawing the same characters as one plain text.
// Target: Measure plus Draw of a 2 KB hint with a table under 5 ms.
#include "BenchFloors.h"
#include "BenchClock.h"
#include "HtmlHints.h"
#include "OffscreenApplication.h"

#include "scripthost/controls/CDrawManager.h"
#include "scripthost/controls/CHtmlDrawer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using scriptel::CDrawManager;
using scriptel::CHtmlDrawer;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A shadow mask: one grey rectangle (sequential) or 200 random blobs.
QImage shadowMask(bool random)
{
    QImage mask(kWidth, kHeight, QImage::Format_ARGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    if (!random) {
        painter.fillRect(QRect(100, 100, 600, 400), QColor(128, 128, 128));
        return mask;
    }
    std::mt19937 generator(17);
    for (int i = 0; i < 200; ++i) {
        const int x = static_cast<int>(generator() % kWidth);
        const int y = static_cast<int>(generator() % kHeight);
        painter.fillRect(QRect(x, y, 10 + static_cast<int>(generator() % 80), 10 + static_cast<int>(generator() % 60)),
                         QColor(128, 128, 128));
    }
    return mask;
}

void SoftShadow(benchmark::State& state)
{
    offscreenApplication("HtmlDrawerBench");
    const int window = static_cast<int>(state.range(0));
    const bool random = state.range(1) != 0;
    const QImage mask = shadowMask(random);
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    target.fill(Qt::white);
    CDrawManager manager;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QPainter painter(&target);
        manager.PaintSoftShadow(painter, QPoint(0, 0), kWidth, kHeight, mask, true, window, window);
        benchmark::ClobberMemory();
    }
    const double each = elapsedMicroseconds(start, state);
    // Floor: read the mask's bytes and write the target's once each.
    std::vector<uint32_t> out(static_cast<std::size_t>(kWidth) * kHeight);
    const double floor = microseconds(20, [&]() {
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(out.data() + static_cast<std::size_t>(y) * kWidth, mask.constScanLine(y), kWidth * 4);
        QPainter painter(&target);
        painter.drawImage(0, 0, mask);
        benchmark::DoNotOptimize(out.data());
    });
    state.counters["us"] = each;
    state.counters["floor_us"] = floor;
    state.counters["ratio"] = each / floor;
    bench_floor::define("shadow", "the mask's bytes read and the target's written once each");
    bench_floor::target(state, "soft shadow", each, floor, 2.0,
                        "from a profile (perf, load about 12): the shadow is blurred by window sums over the mask (two fifths of the run), each pixel asked of the image by its own call and turned to RGB32 (a fifth each); the floor reads the mask and writes the target once");
    state.counters["ns_per_pixel"] = each * 1000.0 / (static_cast<double>(kWidth) * kHeight);
}
BENCHMARK(SoftShadow)
    ->ArgsProduct({{7, 31}, {0, 1}})
    ->ArgNames({"window", "random"})
    ->Unit(benchmark::kMillisecond);

void HintMeasureAndDraw(benchmark::State& state)
{
    offscreenApplication("HtmlDrawerBench");
    const bool random = state.range(0) != 0;
    std::vector<std::string> texts;
    for (unsigned seed = 1; seed <= (random ? 16u : 1u); ++seed)
        texts.push_back(hintText(seed));
    QImage image(1600, 1200, QImage::Format_RGB32);
    CHtmlDrawer drawer;
    std::mt19937 generator(5);
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string& text = texts[next++ % texts.size()];
        image.fill(Qt::white);
        QPainter painter(&image);
        const QSize size = drawer.Measure(painter, text);
        drawer.Draw(painter, QRect(QPoint(0, 0), size));
        // The pointer moving over the tip, as the tool tip forwards it.
        drawer.HitTestCursor(QPoint(static_cast<int>(generator() % 600), static_cast<int>(generator() % 400)));
        benchmark::DoNotOptimize(size);
    }
    const double each = elapsedMicroseconds(start, state);
    state.counters["bytes"] = static_cast<double>(texts.front().size());
    // Floor: the same characters measured and drawn as one plain text.
    const QString plain = QString::fromStdString(plainCharacters(texts.front()));
    const double floor = microseconds(20, [&]() {
        QPainter painter(&image);
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(13);
        painter.setFont(font);
        const QRect bounds = painter.boundingRect(QRect(0, 0, 1600, 1200), Qt::TextWordWrap, plain);
        painter.drawText(bounds, Qt::TextWordWrap, plain);
    });
    state.counters["us"] = each;
    state.counters["floor_us"] = floor;
    state.counters["ratio"] = each / floor;
    bench_floor::define("hint", "the same characters measured and drawn as one plain text");
    bench_floor::target(state, "hint measured and drawn", each, floor, 2.0,
                        "from a profile (perf, load about 12): the hint is laid out run by run, each run of text shaped again to measure it (two thirds of the run in text shaping), where the floor shapes the characters once as one text");
}
BENCHMARK(HintMeasureAndDraw)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

} // namespace
