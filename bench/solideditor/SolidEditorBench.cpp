// SPDX-License-Identifier: GPL-3.0-or-later
// The solid editor on a large solid: 200 planes of 500 vertices, every vertex
// tied to its neighbours. Each figure is printed beside the floor measured in
// the same run: the picture beside filling and copying an image of the same
// size, a step of the history beside one binary stream of the solid, the file
// beside writing and reading the same bytes.
#include "editor/GeoSolidEditor.h"
#include "editor/SolidEditorHost.h"
#include "solideditor/GeoSolid.h"

#include "domain/geometry/GeoPolygon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr int kPlanes = 200;
constexpr int kVertices = 500;
const QSize kClient(1280, 800);

class BenchHost : public SolidEditorHost {
public:
    QSize clientSize() const override { return kClient; }
    double dotsPerInch() const override { return 96.0; }
    void frameReady() override {}
    void setCursorShape(Qt::CursorShape) override {}
    void showMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// Rings of an ore body 2 km from the origin, each plane 5 m above the last.
GeoSolid& bigSolid()
{
    static GeoSolid solid;
    if (solid.planeCount() == 0) {
        std::vector<std::int32_t> tags(kVertices);
        for (int v = 0; v < kVertices; ++v)
            tags[static_cast<std::size_t>(v)] = v + 1;
        for (int p = 0; p < kPlanes; ++p) {
            GeoPolygon ring;
            const double radius = 80.0 + 20.0 * std::sin(p * 0.05);
            for (int v = 0; v < kVertices; ++v) {
                const double a = 2.0 * M_PI * v / kVertices;
                ring.addForcedControlPoint(2000.0 + radius * std::cos(a), 1500.0 + radius * std::sin(a), 5.0 * p);
            }
            solid.add3Dpolygon(&ring, tags);
        }
    }
    return solid;
}

struct Scratch {
    Scratch() : previous(std::filesystem::current_path())
    {
        folder = std::filesystem::temp_directory_path() / "solid-editor-bench";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    ~Scratch()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path previous, folder;
};

void BM_RepaintThreePlanes(benchmark::State& state)
{
    GeoSolid solid(bigSolid());
    BenchHost host;
    GeoSolidEditor editor(&host, &solid);
    editor.toggleWide();
    std::mt19937 random(7);
    const bool randomPlanes = state.range(0) != 0;
    int first = 0;
    for (auto _ : state) {
        if (randomPlanes) {
            state.PauseTiming();
            // Page to a random window of planes, then measure its repaint.
            const int target = static_cast<int>(random() % (kPlanes - 3));
            editor.goHome();
            for (int i = 0; i < target; ++i)
                editor.goNext();
            state.ResumeTiming();
        }
        editor.paint();
        benchmark::DoNotOptimize(editor.frame().constBits());
        ++first;
    }
    state.SetLabel(randomPlanes ? "random planes" : "same planes");
}

// The floor: a picture of the same size filled and copied to the screen's
// stand-in once.
void BM_RepaintFloor(benchmark::State& state)
{
    QImage target(kClient, QImage::Format_RGB32);
    for (auto _ : state) {
        QImage frame(kClient, QImage::Format_RGB32);
        frame.fill(Qt::white);
        QPainter painter(&target);
        painter.drawImage(0, 0, frame);
        benchmark::DoNotOptimize(target.constBits());
    }
}

QPoint vertexOf(const GeoSolidEditor& editor, int display, long vertex)
{
    double x = 0, y = 0, z = 0;
    editor.displayed()[static_cast<std::size_t>(display)]->getControlPoint(vertex, &x, &y, &z);
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

// One tie by the mouse, as the user makes it: hover and click a vertex on
// each of the two planes shown; the step's snapshot is taken and compared.
void BM_TieStep(benchmark::State& state)
{
    GeoSolid solid(bigSolid());
    BenchHost host;
    GeoSolidEditor editor(&host, &solid);
    std::mt19937 random(11);
    const bool randomVertices = state.range(0) != 0;
    long vertex = 0;
    for (auto _ : state) {
        vertex = randomVertices ? static_cast<long>(random() % kVertices) : (vertex + 1) % kVertices;
        for (int display = 0; display < 2; ++display) {
            const QPoint p = vertexOf(editor, display, vertex);
            editor.mouseMoveAt(p);
            editor.lButtonDownAt(p);
            editor.lButtonUpAt(p);
        }
    }
    state.SetLabel(randomVertices ? "random vertices" : "vertex after vertex");
    state.counters["undo KB"] = editor.totalSize();
    state.counters["undo steps"] = editor.undoSize();
}

void BM_TieStepFloor(benchmark::State& state)
{
    GeoSolid solid(bigSolid());
    for (auto _ : state)
        benchmark::DoNotOptimize(solid.getStream());
    state.SetLabel("one binary stream of the solid");
}

void BM_SaveAndLoad(benchmark::State& state)
{
    Scratch scratch;
    GeoSolid solid(bigSolid());
    BenchHost host;
    GeoSolidEditor editor(&host, &solid);
    const bool save = state.range(0) == 0;
    editor.saveSolid();
    for (auto _ : state) {
        if (save)
            editor.saveSolid();
        else
            editor.loadSolid();
    }
    state.SetLabel(save ? "save solid.xml" : "load solid.xml");
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size("solid.xml")) / 1e6;
}

void BM_SaveAndLoadFloor(benchmark::State& state)
{
    Scratch scratch;
    GeoSolid solid(bigSolid());
    solid.setSerialMode(GEO_SERIAL_TAGGED);
    const std::string bytes = solid.getStream();
    const bool write = state.range(0) == 0;
    std::ofstream("floor.xml", std::ios::binary) << bytes;
    for (auto _ : state) {
        if (write) {
            std::ofstream out("floor.xml", std::ios::binary);
            out << bytes;
            out.flush();
            benchmark::DoNotOptimize(out.good());
        } else {
            std::ifstream in("floor.xml", std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            benchmark::DoNotOptimize(text.str().size());
        }
    }
    state.SetLabel(write ? "write the same bytes" : "read the same bytes");
}

BENCHMARK(BM_RepaintThreePlanes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TieStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TieStepFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveAndLoadFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
