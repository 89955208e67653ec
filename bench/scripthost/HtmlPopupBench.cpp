// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML tool tip and message box as the property grid and a script show
// them. A 2 KB hint shown at a point (layout, region, body, shadow and the
// first composed picture) and popped again, at one point near the screen's
// middle or at random points that make it flip; and the message box of the
// longest text the tests show (icon, header, message, details, check box),
// built, laid out and painted once. Each figure prints beside the floor
// measured in the same run: the same characters drawn as one plain text
// into an image of the window's size.
// Targets: a tip under 20 ms, a box under 50 ms.
#include "BenchFloors.h"
#include "BenchClock.h"
#include "HtmlHints.h"
#include "OffscreenApplication.h"

#include "scripthost/controls/CHtmlMessageBox.h"
#include "scripthost/controls/CHtmlToolTip.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using scriptel::CHtmlMessageBoxTemplate;
using scriptel::CHtmlToolTip;
using scriptel::HtmlMessageBoxParams;

double plainFloor(const std::string& markup, QSize size)
{
    const QString plain = QString::fromStdString(plainCharacters(markup));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    return microseconds(20, [&]() {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::TextWordWrap, plain);
    });
}

void ToolTipShow(benchmark::State& state)
{
    offscreenApplication("HtmlPopupBench");
    const bool random = state.range(0) != 0;
    std::vector<std::string> texts;
    for (unsigned seed = 1; seed <= (random ? 16u : 1u); ++seed)
        texts.push_back(hintText(seed));
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    // As the property grid makes it.
    CHtmlToolTip tip;
    tip.Create(&owner, true);
    tip.SetDelayTime(3, 10);
    tip.SetDelayTime(2, 25);
    tip.SetDelayTime(4, 0);
    tip.SetDelayTime(5, 0);
    std::mt19937 generator(11);
    std::size_t next = 0;
    QSize window;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QPoint point = random ? QPoint(static_cast<int>(generator() % 1024), static_cast<int>(generator() % 768))
                                    : QPoint(400, 600);
        tip.ShowHelpText(point, texts[next++ % texts.size()]);
        window = tip.Frame().size();
        benchmark::DoNotOptimize(tip.Frame().constBits());
        tip.PopTip();
    }
    const double each = elapsedMicroseconds(start, state);
    const double floor = plainFloor(texts.front(), window);
    state.counters["bytes"] = static_cast<double>(texts.front().size());
    state.counters["ms"] = each / 1000.0;
    state.counters["floor_ms"] = floor / 1000.0;
    state.counters["ratio"] = each / floor;
    bench_floor::define("tip", "the same characters drawn as one plain text in a picture of the same size");
    bench_floor::target(state, "tool tip shown", each, floor, 2.0,
                        "from a profile (perf, load about 12): half of the showing is the tip's soft shadow (window sums over its mask and the pixels turned to RGB32), a quarter filling its picture, a fifth laying out its text run by run; the floor draws the characters as one text");
}
BENCHMARK(ToolTipShow)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

HtmlMessageBoxParams longestBox(unsigned seed)
{
    HtmlMessageBoxParams p;
    p.caption = "Estimation";
    p.headerHeight = 40;
    p.headerText = "<b>Block model</b>";
    p.headerArea.separator = 1;
    p.messageText = hintText(seed).substr(0, 600);
    p.moreText = hintText(seed + 100);
    p.moreArea.separator = 1;
    p.style = scriptel::kStyleIconWarning | 3 | scriptel::kStyleCheckBox | scriptel::kStyleNoSound
        | scriptel::kStyleTopMost;
    return p;
}

void MessageBoxShow(benchmark::State& state)
{
    offscreenApplication("HtmlPopupBench");
    const bool random = state.range(0) != 0;
    std::vector<HtmlMessageBoxParams> boxes;
    for (unsigned seed = 1; seed <= (random ? 8u : 1u); ++seed)
        boxes.push_back(longestBox(seed));
    std::size_t next = 0;
    QSize size;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CHtmlMessageBoxTemplate box(boxes[next++ % boxes.size()]);
        box.show();
        const QImage picture = box.grab().toImage(); // the first paint, areas and buttons
        size = picture.size();
        benchmark::DoNotOptimize(picture.constBits());
        box.hide();
    }
    const double each = elapsedMicroseconds(start, state);
    const double floor = plainFloor(boxes.front().messageText.text + boxes.front().moreText.text, size);
    state.counters["ms"] = each / 1000.0;
    state.counters["floor_ms"] = floor / 1000.0;
    state.counters["ratio"] = each / floor;
    bench_floor::define("box", "the same characters drawn as one plain text in a picture of the same size");
    bench_floor::target(state, "message box shown", each, floor, 2.0,
                        "from a profile (perf, load about 12): the box lays out its message before it draws it, each run of text shaped to measure it (two thirds of the showing), where the floor draws the characters once as one text");
}
BENCHMARK(MessageBoxShow)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

} // namespace
