// SPDX-License-Identifier: GPL-3.0-or-later
// Plotting a section map: a polyline of 100,000 points through the canvas's
// section view, half of it beyond the sheet or the corridor, with a clipping
// area and 2,000 spanned labels, written by the CalComp driver; and the same
// number of moves and draws through the program's plot writer as DXF.
#include "BenchFolder.h"

#include "domain/geometry/GeoPolyLine.h"
#include "domain/plot/CalCompPlotDriver.h"
#include "domain/plot/PlotterCalls.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

constexpr long kPoints = 100000;
constexpr int kLabels = 2000;

std::string scratch(const char* name)
{
    return bench_folder::file(name).string();
}

// A zigzag across a vertical section of azimuth 0 through (0, 0, 0): it
// leaves the sheet and the corridor every few points.
GeoPolyLine zigzag()
{
    GeoPolyLine line;
    for (long i = 0; i < kPoints; ++i) {
        const double x = std::fmod(i * 7.3, 1200.0) - 600.0;
        const double y = (i % 5) * 8.0 - 16.0;
        const double z = std::fmod(i * 3.1, 700.0) - 350.0;
        line.addPoint(x, y, z, i % 50 == 0 ? -1 : static_cast<long>(i % 7));
    }
    return line;
}

void BM_SectionMapThroughTheCanvas(benchmark::State& state)
{
    const GeoPolyLine line = zigzag();
    const std::string path = scratch("map.plt");
    for (auto _ : state) {
        CalCompPlotDriver driver;
        driver.open(path);
        driver.setSectionView(0, 0, 1000, 500, 0, 0, 0, 10, 10);
        driver.setPlotScale(1000, 1, true);
        driver.setClippingArea(0.5, 35, 0.5, 19);
        driver.draw3D(line, true);
        driver.spannedTextGroupBegin();
        for (int i = 0; i < kLabels; ++i)
            driver.writeSpannedText(i * 0.02, 5, 1, 1, 0.1, i % 2 == 0, "label", 1);
        driver.spannedTextGroupEnd();
        driver.close();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SectionMapThroughTheCanvas)->Unit(benchmark::kMillisecond);

void BM_SectionMapAsDxf(benchmark::State& state)
{
    const std::string path = scratch("map.dxf");
    for (auto _ : state) {
        PlotterCalls writer;
        writer.PlotAsDxf(true);
        writer.Plots(path);
        writer.SetCurrentLayer("Blocks");
        for (long i = 0; i < kPoints; ++i)
            writer.Plot(std::fmod(i * 0.37, 30.0), std::fmod(i * 0.11, 20.0), i % 20 == 0 ? 3 : 2);
        writer.Plot(0, 0, 999);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SectionMapAsDxf)->Unit(benchmark::kMillisecond);

} // namespace
