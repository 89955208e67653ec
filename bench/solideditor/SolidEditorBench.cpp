// SPDX-License-Identifier: GPL-3.0-or-later
// The solid editor on a large solid: 200 planes of 500 vertices, every vertex
// tied to its neighbours. Each figure is printed beside the floor measured in
// the same run (BenchFloors.h): the picture beside filling and copying an
// image of the same size, a step of the history beside one binary stream of
// the solid, the file beside writing the same bytes as the safe writer does
// or reading and parsing them.
#include "BenchFolder.h"
#include "BenchFloors.h"
#include "editor/GeoSolidEditor.h"
#include "editor/SolidEditorHost.h"
#include "solideditor/GeoSolid.h"

#include "domain/geometry/GeoPolygon.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "OffscreenBenchMain.h"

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
        folder = bench_folder::file("solids");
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

// The floor: a picture of the same size filled and copied to the screen's
// stand-in once.
double repaintFloorSeconds()
{
    bench_floor::define("repaint", "a picture of the editor's size filled and copied to the screen's stand-in once");
    QImage target(kClient, QImage::Format_RGB32);
    const int repeats = 20;
    return bench_floor::secondsOf([&] {
        for (int k = 0; k < repeats; ++k) {
            QImage frame(kClient, QImage::Format_RGB32);
            frame.fill(Qt::white);
            QPainter painter(&target);
            painter.drawImage(0, 0, frame);
            benchmark::DoNotOptimize(target.constBits());
        }
    }) / repeats;
}

void BM_RepaintThreePlanes(benchmark::State& state)
{
    GeoSolid solid(bigSolid());
    BenchHost host;
    GeoSolidEditor editor(&host, &solid);
    editor.toggleWide();
    std::mt19937 random(7);
    const bool randomPlanes = state.range(0) != 0;
    int first = 0;
    double took = 0.0;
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
        took += bench_floor::secondsOf([&] {
            editor.paint();
            benchmark::DoNotOptimize(editor.frame().constBits());
        });
        ++first;
    }
    state.SetLabel(randomPlanes ? "random planes" : "same planes");
    bench_floor::target(state, randomPlanes ? "three planes repainted, at random" : "three planes repainted",
                        took / static_cast<double>(state.iterations()), repaintFloorSeconds(), 2.0,
                        "from a profile (perf, load about 17): each plane's vertices are painted as ellipses one by one (two fifths of the repaint) and its ties stroked as curves (two fifths); the floor fills and copies the picture once");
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
    double took = 0.0;
    for (auto _ : state) {
        vertex = randomVertices ? static_cast<long>(random() % kVertices) : (vertex + 1) % kVertices;
        took += bench_floor::secondsOf([&] {
            for (int display = 0; display < 2; ++display) {
                const QPoint p = vertexOf(editor, display, vertex);
                editor.mouseMoveAt(p);
                editor.lButtonDownAt(p);
                editor.lButtonUpAt(p);
            }
        });
    }
    state.SetLabel(randomVertices ? "random vertices" : "vertex after vertex");
    state.counters["undo KB"] = editor.totalSize();
    state.counters["undo steps"] = editor.undoSize();
    // The floor: the step's snapshot, one binary stream of the solid.
    bench_floor::define("tie", "one binary stream of the solid made, the step's snapshot");
    const double floor = bench_floor::secondsOf([&] { benchmark::DoNotOptimize(solid.getStream()); });
    bench_floor::target(state, randomVertices ? "tie step, random vertices" : "tie step",
                        took / static_cast<double>(state.iterations()), floor, 2.0,
                        "from a profile (perf, load about 17): a step makes the solid's snapshot (serialising it point by point: two "
                        "fifths of the step) and repaints the planes (a third); the floor makes the snapshot only");
}

void BM_SaveAndLoad(benchmark::State& state)
{
    Scratch scratch;
    GeoSolid solid(bigSolid());
    BenchHost host;
    GeoSolidEditor editor(&host, &solid);
    const bool save = state.range(0) == 0;
    editor.saveSolid();
    double took = 0.0;
    for (auto _ : state)
        took += bench_floor::secondsOf([&] {
            if (save)
                editor.saveSolid();
            else
                editor.loadSolid();
        });
    state.SetLabel(save ? "save solid.xml" : "load solid.xml");
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size("solid.xml")) / 1e6;
    // The floors: the file's bytes written as the safe writer does; the file
    // read and its numbers parsed.
    double floor = 0.0;
    if (save) {
        bench_floor::define("save", "the file's bytes written once to a new file, synced and renamed into place, as "
                                    "the safe writer does");
        floor = bench_floor::writeBytes("floor.xml", bench_floor::fileBytes("solid.xml"), true);
    } else {
        bench_floor::define("load", "the file read once and every number in it parsed with from_chars, on one "
                                    "thread");
        floor = bench_floor::readAndParse("solid.xml", 1);
    }
    bench_floor::target(state, save ? "save solid.xml" : "load solid.xml",
                        took / static_cast<double>(state.iterations()), floor, 2.0,
                        "from a profile (perf, load about 17): the solid is serialised point by point through the stream's calls, each "
                        "number put or got on its own and the stream's position asked of the file as it goes (tellg "
                        "and seekoff a fifth of the load); the floor writes or parses the bytes in one pass");
}

BENCHMARK(BM_RepaintThreePlanes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TieStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
