// SPDX-License-Identifier: GPL-3.0-or-later
// The figures at work, as the program drives them on an offscreen display:
// - a plan figure of 200 vertices measured over 10^6 and over 10^7 block
//   faces (a bench of 1000 x 1000 or 3163 x 3163 stored blocks, five loaded
//   and two calculated variables, a top and a bottom surface): a regular
//   outline (arg 0) and a random star (arg 1). Floor: the same blocks read
//   and their surface fractions taken in the walk's order, with nothing
//   measured. Beside it, the same figure measured by clipping every face
//   (10^6 only) and the largest relative difference of its results.
// - "Recalculate All" of 500 figures over the 10^6 model, every question
//   answered Yes; floor: the blocks under the figures read in the same way.
// - the figure record of 500 figures read as a project read takes it, each
//   figure drawn and the collection coloured; floor: the same figures
//   parsed from the same bytes, nothing drawn.
#include "BenchModelParts.h"
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/SampleSearch.h"

#include "objects/EnvelopeSet.h"
#include "objects/Figure.h"
#include "objects/FigurePrompts.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "platform/CArchive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLoaded = 5;
constexpr double kBlock = 10.0;

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A bench of side x side stored blocks of 10 m (and an empty one above),
// the variables, the surfaces and the figure collection's settings.
void setUpModel(std::int32_t side)
{
    offscreenApplication("FigureBench");
    static std::int32_t current = 0;
    if (current == side)
        return;
    current = side;
    BlockModel& model = theBlockModel();
    bench_model::defineBenchVariables(model, kLoaded);
    // Block (0, 0, 0) spans 0..10 east and north, 0..5 up.
    model.SetUpGrid(kBlock, kBlock, 5, 5, 5, 2.5, 0, 0, 0, side - 1, side - 1, 1);

    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 0;
    ps.m_nThicknessVariable = -1;
    ps.m_nRecoveryMode = 0;
    ps.m_bVariableSG = 0;
    ps.m_dDefaultSG = 2.6;
    ps.m_ptOrigin = {0.0, 0.0, 0.0};
    theEnvelopeSet().Reset();
    theSeamSet().Reset();

    // A sloping top through the bench and a flat bottom under it.
    bench_model::griddedTopAndBottom(side, side, 3.0, 7, -1.0f);

    model.InitializeBlocks();
    Block b(kLoaded, 2, 1);
    b.status = Block::kEstimated;
    for (std::int32_t y = 0; y < side; ++y)
        for (std::int32_t x = 0; x < side; ++x) {
            for (int v = 0; v < kLoaded; ++v)
                b.values[0][static_cast<std::size_t>(v)] = static_cast<float>((x * 7 + y * 3 + v) % 100) * 0.05f;
            model.PutBlock(model.GetBlockNumber(x, y, 0), b);
        }
    ps.m_bBlocksLoaded = 1;

    FigureSet& set = theFigureSet();
    set = FigureSet();
    set.highCutoffs.assign(kLoaded, 0.0f);
    set.lowCutoffs.assign(kLoaded, 0.0f);
    set.defaultGrades.assign(kLoaded, 0.0f);
    set.calculatedHighCutoffs.assign(2, 0.0f);
    set.calculatedLowCutoffs.assign(2, 0.0f);
    set.topSurface = 0;
    set.bottomSurface = 1;
    // The figures are drawn into the view's scene.
    theScene().reset();
    theViewSettings().InitializeScene(1);
}

// A plan figure of the given vertices around (c, c) on bench 0 reaching out
// to radius r: a regular polygon, or a star of random radii.
Figure planFigure(const std::string& name, double cx, double cy, double r, int vertices, bool random,
                  std::mt19937& generator)
{
    std::uniform_real_distribution<double> spread(0.55, 1.0);
    Figure f(kLoaded);
    f.name = name;
    f.thickness = 5.0;
    for (int k = 0; k < vertices; ++k) {
        const double a = 2 * 3.14159265358979 * k / vertices;
        const double radius = random ? r * spread(generator) : r;
        const DPoint3D p{cx + radius * std::cos(a), cy + radius * std::sin(a), 2.5};
        f.outline.push_back(p);
        f.minX = std::min(f.minX, p.x), f.maxX = std::max(f.maxX, p.x);
        f.minY = std::min(f.minY, p.y), f.maxY = std::max(f.maxY, p.y);
        f.minZ = std::min(f.minZ, p.z), f.maxZ = std::max(f.maxZ, p.z);
    }
    f.pointCount = vertices;
    f.calculatedValues.assign(2, 0.0);
    return f;
}

// Area and volume as the recalculation sets them, then the measure.
void measure(Figure& f)
{
    f.CalculateArea();
    f.volume = f.thickness * f.area;
    f.Calculate();
}

// The faces the walk visits: every block face under the figure's extent.
std::int64_t walkedFaces(const Figure& f)
{
    const auto lo = [](double v) { return static_cast<std::int64_t>(std::floor(v / kBlock)); };
    return (lo(f.maxX) - lo(f.minX) + 1) * (lo(f.maxY) - lo(f.minY) + 1);
}

// The block reads of the walk alone: every block under the extent read with
// the walk's flags and its surface fractions taken, rows running east.
double readFloorSeconds(const std::vector<Figure>& figures)
{
    BlockModel& model = theBlockModel();
    const FigureSet& set = theFigureSet();
    Block b(kLoaded, 2, 1);
    const auto start = std::chrono::steady_clock::now();
    for (const Figure& f : figures) {
        std::int32_t x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
        WorldToBlockIndex(f.minX, f.minY, f.minZ, x0, y0, z0);
        WorldToBlockIndex(f.maxX, f.maxY, f.maxZ, x1, y1, z1);
        for (std::int32_t y = y0; y <= y1; ++y)
            for (std::int32_t x = x0; x <= x1; ++x) {
                model.GetBlock(model.GetBlockNumber(x, y, z0), b, true, true, false, false, 5);
                model.ComputeSurfaceFractions(b, set.topSurface, set.bottomSurface, set.overburdenSurface);
                benchmark::DoNotOptimize(b.fracOre);
            }
    }
    return seconds(start);
}

double relativeDifference(const Figure& a, const Figure& b)
{
    double worst = 0.0;
    auto note = [&worst](double x, double y) {
        worst = std::max(worst, std::fabs(x - y) / std::max(1e-12, std::fabs(y)));
    };
    note(a.totalTonnage, b.totalTonnage);
    note(a.oreTonnage, b.oreTonnage);
    note(a.wasteTonnage + 1.0, b.wasteTonnage + 1.0);
    note(a.volume, b.volume);
    note(a.specificGravity, b.specificGravity);
    for (std::size_t i = 0; i < a.grades.size(); ++i)
        note(a.grades[i], b.grades[i]);
    for (std::size_t i = 0; i < a.calculatedValues.size(); ++i)
        note(a.calculatedValues[i], b.calculatedValues[i]);
    return worst;
}

class QuietPrompts : public FigurePrompts {
public:
    QuietPrompts() { Install(this); }
    ~QuietPrompts() override { Install(nullptr); }
    QuietPrompts(const QuietPrompts&) = delete;
    QuietPrompts& operator=(const QuietPrompts&) = delete;
    bool AskYesNo(const std::string&) override { return true; }
    // "Recalculate All Figures" asks of each figure: Yes to All.
    Answer AskYesAllNoCancel(const std::string&) override { return Answer::YesToAll; }
    void Message(const std::string& text) override { messages.push_back(text); }
    // The report and blend paths are not measured: Cancel.
    std::string ReportFileName() override { return {}; }
    std::string BlendFileName() override { return {}; }
    bool BlendGroupName(const std::vector<std::string>&, std::string&) override { return false; }
    std::vector<std::string> messages;
};

// One plan figure of 200 vertices over 10^6 (side 1000) or 10^7 (side
// 3163) faces.
void BM_FigureFaces(benchmark::State& state)
{
    const auto side = static_cast<std::int32_t>(state.range(0));
    const bool random = state.range(1) != 0;
    setUpModel(side);
    QuietPrompts prompts;
    std::mt19937 generator(54);
    const double centre = side * kBlock / 2;
    const Figure start = planFigure("F", centre, centre, centre - 1.3, 200, random, generator);
    Figure measured = start;
    double quick = 0.0;
    for (auto _ : state) {
        measured = start;
        const auto from = std::chrono::steady_clock::now();
        measure(measured);
        quick = seconds(from);
        state.SetIterationTime(quick);
    }
    bench_floor::define("blocks", "every block under the figure's extent read from the store once and its surface "
                                  "fractions taken, rows running east");
    const double floor = readFloorSeconds({start});
    const auto faces = static_cast<double>(walkedFaces(start));
    state.counters["faces"] = faces;
    state.counters["faces_per_s"] = faces / quick;
    state.counters["floor_faces_per_s"] = faces / floor;
    state.counters["ratio"] = quick / floor;
    bench_floor::target(state, "one figure measured", quick, floor, 2.0);
    state.counters["messages"] = static_cast<double>(prompts.messages.size());
    if (side <= 1000) {
        Figure clipped = start;
        Figure::SetFaceShortcut(false);
        const auto from = std::chrono::steady_clock::now();
        measure(clipped);
        const double all = seconds(from);
        Figure::SetFaceShortcut(true);
        state.counters["clip_all_faces_per_s"] = faces / all;
        state.counters["max_rel_diff"] = relativeDifference(measured, clipped);
    }
}
BENCHMARK(BM_FigureFaces)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({3163, 0})
    ->Args({3163, 1})
    ->ArgNames({"side", "random"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// 500 figures of 40 vertices scattered over the 10^6 model.
std::vector<Figure> fiveHundredFigures()
{
    std::mt19937 generator(500);
    std::uniform_real_distribution<double> place(600.0, 9400.0);
    std::vector<Figure> figures;
    for (int i = 0; i < 500; ++i)
        figures.push_back(planFigure("F" + std::to_string(i), place(generator), place(generator), 250.0, 40, true,
                                     generator));
    return figures;
}

void BM_RecalculateAll(benchmark::State& state)
{
    setUpModel(1000);
    QuietPrompts prompts;
    const std::vector<Figure> figures = fiveHundredFigures();
    double all = 0.0;
    for (auto _ : state) {
        // Drawn, as the program holds its figures.
        theFigureSet().figures = figures;
        for (std::size_t i = 0; i < figures.size(); ++i)
            theFigureSet().DrawFigureAt(i);
        const auto from = std::chrono::steady_clock::now();
        theFigureSet().RecalculateAllFigures();
        all = seconds(from);
        state.SetIterationTime(all);
    }
    bench_floor::define("blocks", "every block under the figure's extent read from the store once and its surface "
                                  "fractions taken, rows running east");
    const double floor = readFloorSeconds(figures);
    state.counters["figures"] = static_cast<double>(figures.size());
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = all / floor;
    bench_floor::target(state, "500 figures recalculated", all, floor, 2.0,
                        "from a profile (perf, load about 14): each block a figure crosses is cut against its outline by the polygon engine (two fifths of the run) and asked of the store by its number with a read of its own (a quarter); the floor reads the blocks once, rows running east");
    state.counters["messages"] = static_cast<double>(prompts.messages.size());
    theFigureSet().figures.clear();
}
BENCHMARK(BM_RecalculateAll)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The figure record of a project read: 500 figures read, drawn, coloured.
void BM_ReadDrawnFigures(benchmark::State& state)
{
    setUpModel(1000);
    QuietPrompts prompts;
    theFigureSet().figures = fiveHundredFigures();
    for (Figure& f : theFigureSet().figures)
        measure(f);
    std::string record;
    {
        platform::CArchive ar;
        theFigureSet().Serialize(ar);
        record = ar.takeBuffer();
    }
    std::vector<std::string> each;
    for (Figure& f : theFigureSet().figures) {
        platform::CArchive ar;
        f.Serialize(ar);
        each.push_back(ar.takeBuffer());
    }
    double read = 0.0;
    for (auto _ : state) {
        theFigureSet().figures.clear();
        platform::CArchive ar(record);
        const auto from = std::chrono::steady_clock::now();
        theFigureSet().Serialize(ar);
        read = seconds(from);
        state.SetIterationTime(read);
    }
    bench_floor::define("figure record", "each figure's own record read once, nothing drawn");
    const auto from = std::chrono::steady_clock::now();
    for (const std::string& bytes : each) {
        platform::CArchive ar(bytes);
        Figure f(kLoaded);
        f.Serialize(ar);
        benchmark::DoNotOptimize(f.outline.data());
    }
    const double floor = seconds(from);
    state.counters["figures"] = static_cast<double>(theFigureSet().figures.size());
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = read / floor;
    bench_floor::target(state, "500 figures read, drawn and coloured", read, floor, 2.0,
                        "from a profile (perf, load about 14): reading the figures measures them again against the blocks (the polygon engine two thirds of the run, the store's reads a fifth), where the floor reads each figure's record only");
    state.counters["record_KB"] = static_cast<double>(record.size()) / 1024.0;
}
BENCHMARK(BM_ReadDrawnFigures)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
