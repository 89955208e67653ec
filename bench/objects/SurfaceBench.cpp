// SPDX-License-Identifier: GPL-3.0-or-later
// Surfaces as the program builds them, with the scene in place: a shell of
// 10^5 and 10^6 points (scattered at random, or a jittered grid listed row
// by row) beside the triangulator alone on the same points; the elevation
// grid of a 10^6-point surface on a 1000 x 1000 block model beside reading its
// triangles once and writing the same grid once; a project of three 10^6-point
// surfaces opened (the shells rebuilt after the blocks) beside reading the
// file's bytes; and one plan intersection of a 200-vertex outline with a
// block face beside the polygon boolean engine on the same pair. Each
// figure's floor is measured in the same run; the ratio is the figure to
// watch.
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "objects/PolygonIntersection2D.h"
#include "objects/SurfaceSet.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "domain/geometry/BoolEngine.h"
#include "domain/geometry/GeoTriangulate.h"

#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

// Has to agree with blockModel(): 1000 columns of 10 m make 10000 m, so a surface spread over
// kSpan lies over the whole grid.
constexpr double kSpan = 10000.0; // metres, the block model's extent

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The flag makes later calls return at once, so the display, window and project origin are set up
// by whichever benchmark runs first and then shared. The origin is the middle of the span, which
// keeps origin-relative eastings and northings within about 5000 m of zero.
void scene()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    offscreenApplication("SurfaceBench");
    theScene().setWindowPixels(800, 600);
    theProjectSettings().m_ptOrigin = {500000.0 + kSpan / 2, 7000000.0 + kSpan / 2, 300.0};
    theViewSettings().InitializeScene(1);
}

// A surface over the block model's extent: random points, or a jittered
// grid row by row.
SurfaceStd surfaceOf(std::int64_t count, bool random, unsigned seed)
{
    // A fixed seed gives the same points on each run, so timings from different runs compare like
    // with like.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    SurfaceStd s;
    s.name = "bench";
    s.points.reserve(static_cast<std::size_t>(count));
    // Truncated to a whole number. For 10^6 points it is exactly 1000; for 10^5 it is 316, and
    // since 316 x 316 = 99856 the last 144 points start a further row at y = kSpan, just past the
    // far edge.
    const auto side = static_cast<std::int64_t>(std::sqrt(static_cast<double>(count)));
    for (std::int64_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0;
        if (random) {
            x = unit(rng) * kSpan;
            y = unit(rng) * kSpan;
        } else {
            // The jitter is at most 0.3 of a cell, so neighbours in a row stay at least 0.7 of a
            // cell apart and the points keep their row-by-row order.
            x = (static_cast<double>(i % side) + 0.3 * unit(rng)) * kSpan / static_cast<double>(side);
            y = (static_cast<double>(i / side) + 0.3 * unit(rng)) * kSpan / static_cast<double>(side);
        }
        const double z = 300.0 + 40.0 * std::sin(x / 700.0) + 25.0 * std::cos(y / 450.0);
        // At these coordinates a float steps by 1/32 m in easting and by 0.5 m in northing, so the
        // stored points are rounded to those steps.
        s.points.emplace_back(static_cast<float>(500000.0 + x), static_cast<float>(7000000.0 + y),
                              static_cast<float>(z));
    }
    s.pointCount = static_cast<std::int32_t>(count);
    return s;
}

void blockModel()
{
    // The first block is centred on 500005, 7000005 and so begins at 500000, 7000000, the corner
    // surfaceOf() measures from; index 999 ends 10000 m further on. There is a single level.
    theBlockModel().SetUpGrid(10, 10, 10, 500005.0, 7000005.0, 105.0, 0, 0, 0, 999, 999, 0);
}

// The coordinates are flattened to x, y pairs before the clock starts, so the copying is not
// charged to the floor. Elevations are left out, as the triangulation is made in plan.
double triangulatorFloor(const SurfaceStd& s)
{
    std::vector<double> xy;
    xy.reserve(s.points.size() * 2);
    for (const CPoint3D& p : s.points) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    std::vector<long> triangles;
    const auto start = std::chrono::steady_clock::now();
    GeoTriangulate::GenerateTriangles(xy, {}, "zcQ", triangles);
    return seconds(start);
}

void BM_SurfaceShell(benchmark::State& state)
{
    scene();
    SurfaceSet& set = theSurfaceSet();
    set.Reset();
    set.surfaces.push_back(surfaceOf(state.range(0), state.range(1) != 0, 1));
    set.count = 1;
    bench_floor::define("shell", "the triangulator alone on the same points");
    const double floor = triangulatorFloor(set.surfaces[0]);
    double took = 0.0;
    for (auto _ : state)
        took += bench_floor::secondsOf([&] {
            // SkipWithError marks the run as failed but does not leave the function, so the
            // counters and the clean-up below still run.
            if (!set.ActivateSurface(0, false))
                state.SkipWithError("no shell");
        });
    state.counters["floorSeconds"] = floor;
    bench_floor::target(state, "surface shell", took / static_cast<double>(state.iterations()), floor, 2.0);
    // A plan triangulation has close to two triangles per point, so about 200000 are to be
    // expected for 10^5 points; a count far below that means the time is not that of a full shell.
    state.counters["triangles"] = set.surfaces[0].triangulation.triangleCount;
    set.Reset();
    // The scene is made once and outlives this benchmark, so the surface segments are flushed
    // before the next arguments run.
    theScene().flushContents("?Model/surfaces/...", "everything");
}

void BM_SurfaceGrid(benchmark::State& state)
{
    scene();
    blockModel();
    SurfaceSet& set = theSurfaceSet();
    set.Reset();
    set.surfaces.push_back(surfaceOf(1000000, state.range(0) != 0, 2));
    set.count = 1;
    SurfaceStd& s = set.surfaces[0];
    // The triangulation is given a pointer into s.points. Neither that vector nor set.surfaces may
    // grow from here on, or the pointer or the reference s could dangle.
    s.triangulation.points = s.points.data();
    s.triangulation.pointCount = s.pointCount;
    s.triangulation.Run();
    // Each face is stored as its vertex count followed by its vertices: triangle 0, 1, 2 becomes
    // 3, 0, 1, 2. This is the list handed to BuildElevationGrid, and the floor walks it in steps
    // of four.
    std::vector<std::int32_t> faces;
    for (std::size_t t = 0; t + 2 < s.triangulation.triangles.size(); t += 3)
        faces.insert(faces.end(), {3, s.triangulation.triangles[t], s.triangulation.triangles[t + 1],
                                   s.triangulation.triangles[t + 2]});
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    std::vector<scene::Point3f> local;
    // Shifted to the project origin, as an easting of 500000 becomes -5000. Here scene:: still
    // names the namespace although a function scene() is in scope, because lookup before ::
    // ignores functions.
    for (const CPoint3D& p : s.points)
        local.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]), static_cast<float>(p.z - o[2])});

    // Floor: the face list and its points read once, and the same grid
    // written once.
    const auto start = std::chrono::steady_clock::now();
    double sum = 0.0;
    for (std::size_t f = 0; f + 3 < faces.size(); f += 4)
        sum += local[static_cast<std::size_t>(faces[f + 1])].z + local[static_cast<std::size_t>(faces[f + 2])].z
             + local[static_cast<std::size_t>(faces[f + 3])].z;
    std::vector<std::vector<float>> grid(1000, std::vector<float>(1000, SurfaceStd::kNoElevation));
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t j = 0; j < grid[i].size(); ++j)
            grid[i][j] = static_cast<float>(i + j);
    // Without these two uses the optimiser could drop the loops above, and the floor would come
    // out near zero.
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(grid.data());
    const double floor = seconds(start);

    std::int64_t covered = 0;
    double took = 0.0;
    for (auto _ : state) {
        // Cleared outside the timed part, so each iteration starts from the same ungridded state
        // as the first.
        s.gridded = 0;
        took += bench_floor::secondsOf([&] {
            if (s.BuildElevationGrid(faces, local) != 1)
                state.SkipWithError("no grid");
        });
    }
    bench_floor::define("grid", "the face list and its points read once and the same grid written once");
    bench_floor::target(state, "elevation grid", took / static_cast<double>(state.iterations()), floor, 2.0,
                        "each triangle is rasterised into the grid cells it covers, a point-in-triangle test and an "
                        "interpolation per cell; the floor reads each face once and writes each cell once");
    // Counted after the timing. A grid that was built quickly because few cells received an
    // elevation shows up in this counter.
    for (const std::vector<float>& column : s.grid)
        for (const float v : column)
            covered += v != SurfaceStd::kNoElevation ? 1 : 0;
    state.counters["floorSeconds"] = floor;
    state.counters["coveredColumns"] = static_cast<double>(covered);
    set.Reset();
    theBlockModel().Reset();
}

// One directory serves the whole process; being a function static, it is removed with its contents
// when the program exits.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The document is given only a path, so what it saves comes from the shared settings, block model
// and surface set filled in beforehand. The same document then opens that file, and the triangles
// are counted on the surfaces the open left in the shared set.
void BM_OpenProjectWithThreeShells(benchmark::State& state)
{
    scene();
    blockModel();
    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;
    SurfaceSet& set = theSurfaceSet();
    set.Reset();
    // Seeds 10, 11 and 12 give three different point sets.
    for (unsigned i = 0; i < 3; ++i)
        set.surfaces.push_back(surfaceOf(1000000, true, 10 + i));
    set.count = 3;
    ps.m_bSurfacesLoaded = 1;
    const QString path = folder().filePath(QStringLiteral("shells.qrd"));
    CQuarrixDoc doc;
    if (!doc.OnSaveDocument(path)) {
        state.SkipWithError("the project could not be saved");
        return;
    }
    // Floor: the file's bytes read once.
    bench_floor::define("open", "one sequential read of the project file");
    // Must follow the save, which creates the file. The bytes were written a moment ago, so the
    // system may serve them from its cache.
    const double floor = bench_floor::readFile(path.toStdString());
    double took = 0.0;
    for (auto _ : state)
        took += bench_floor::secondsOf([&] {
            if (!doc.OnOpenDocument(path))
                state.SkipWithError("the project could not be opened");
        });
    std::int64_t triangles = 0;
    for (const SurfaceStd& s : theSurfaceSet().surfaces)
        triangles += s.triangulation.triangleCount;
    state.counters["floorSeconds"] = floor;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(path.toStdString())) / (1024.0 * 1024.0);
    bench_floor::target(state, "open with three shells", took / static_cast<double>(state.iterations()), floor, 2.0,
                        "the file holds the surfaces' points: the open triangulates three 10^6-point shells again");
    theSurfaceSet().Reset();
}

// A 200-vertex outline around (0, 0), radius 80 to 120 m, at mine
// coordinates.
std::vector<float> outline()
{
    // Each vertex has its own angle and a random radius, so the ring goes once round the centre.
    // It starts due east, and vertex 50 is due south. The first point is not repeated at the end.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> radius(80.0f, 120.0f);
    std::vector<float> xy;
    for (int i = 0; i < 200; ++i) {
        const double a = -2.0 * M_PI * i / 200.0; // clockwise
        const float r = radius(rng);
        xy.push_back(static_cast<float>(500000.0 + r * std::cos(a)));
        xy.push_back(static_cast<float>(7000000.0 + r * std::sin(a)));
    }
    return xy;
}

// The faces of 10 m blocks over the outline's box: in row order, or shuffled.
std::vector<std::vector<float>> faces(bool random)
{
    // 24 x 24 = 576 faces reach 120 m each way, the largest radius of the outline. They include
    // plain misses and full hits: the south-west corner face comes no nearer than about 156 m to
    // the centre, while the faces around the centre lie wholly inside. Corners run clockwise, like
    // the outline.
    std::vector<std::vector<float>> out;
    for (int j = -12; j < 12; ++j)
        for (int i = -12; i < 12; ++i) {
            const float x0 = 500000.0f + 10.0f * static_cast<float>(i), y0 = 7000000.0f + 10.0f * static_cast<float>(j);
            out.push_back({x0, y0, x0, y0 + 10, x0 + 10, y0 + 10, x0 + 10, y0});
        }
    if (random)
        std::shuffle(out.begin(), out.end(), std::mt19937(4));
    return out;
}

// Returns the mean seconds per face. Each pair gets a new engine, so its construction is part of
// the floor, as are adding both rings and reading back the result.
double engineFloor(const std::vector<float>& a, const std::vector<std::vector<float>>& bs)
{
    const auto start = std::chrono::steady_clock::now();
    double total = 0.0;
    for (const std::vector<float>& b : bs) {
        Bool_Engine engine;
        for (const auto& [group, ring] : {std::pair{GROUP_A, &a}, std::pair{GROUP_B, &b}}) {
            engine.StartPolygonAdd(group);
            for (std::size_t i = 0; i < ring->size(); i += 2)
                engine.AddPoint((*ring)[i], (*ring)[i + 1]);
            engine.EndPolygonAdd();
        }
        engine.Do_Operation(BOOL_AND);
        // Reads every resulting polygon to its end; a pair without overlap yields none. Summing
        // the x values gives the work a visible result.
        while (engine.StartPolygonGet()) {
            while (engine.PolygonHasMorePoints())
                total += engine.GetPolygonXPoint();
            engine.EndPolygonGet();
        }
    }
    benchmark::DoNotOptimize(total);
    return seconds(start) / static_cast<double>(bs.size());
}

void BM_IntersectOutlineWithBlockFaces(benchmark::State& state)
{
    const std::vector<float> a = outline();
    const std::vector<std::vector<float>> bs = faces(state.range(0) != 0);
    bench_floor::define("intersection", "the polygon boolean engine on the same pair");
    const double floor = engineFloor(a, bs);
    // Room for 2000 points of two floats each, matching the capacity of 2000 passed to the calls
    // below. The buffer is reused, so no allocation is timed.
    std::vector<float> out(2 * 2000);
    double area = 0.0;
    std::size_t next = 0;
    for (auto _ : state) {
        // Walks the faces in list order and wraps after the last, which is why shuffling the list
        // changes the access pattern.
        const std::vector<float>& b = bs[next++ % bs.size()];
        std::int32_t last = 0, count = 0, error = 0;
        float part = 0.0f;
        IntersectPolygons2D(a.data(), 200, b.data(), 4, out.data(), last, 2000, count, part, error);
        area += part;
    }
    benchmark::DoNotOptimize(area);
    state.counters["floorSecondsPerFace"] = floor;
    // The library picks the iteration count, so the loop above may stop partway through the list.
    // This pass takes each face exactly once, the same set the floor averaged, so the two means
    // can be compared.
    const double each = bench_floor::secondsOf([&] {
        for (const std::vector<float>& b : bs) {
            std::int32_t last = 0, count = 0, error = 0;
            float part = 0.0f;
            IntersectPolygons2D(a.data(), 200, b.data(), 4, out.data(), last, 2000, count, part, error);
        }
    }) / static_cast<double>(bs.size());
    bench_floor::target(state, "outline and block face intersection", each, floor, 2.0);
}

} // namespace

// Arguments are the point count and then 1 for random points or 0 for the jittered grid.
BENCHMARK(BM_SurfaceShell)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SurfaceGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenProjectWithThreeShells)->Unit(benchmark::kMillisecond)->Iterations(1);
// No fixed iteration count here: a single intersection is short, so the library repeats it until
// the time is steady enough to report.
BENCHMARK(BM_IntersectOutlineWithBlockFaces)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
