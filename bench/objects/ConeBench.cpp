// SPDX-License-Identifier: GPL-3.0-or-later
// Cones at work, as the program drives them on an offscreen display:
// - Generate of a 60-bench cone from a 500-vertex base in the "Figure Cone
//   Generation" dialog, without a ramp (arg 0) and with one (arg 1), the
//   preview drawn (only the preview segments change). Floor: the same level
//   outlines drawn into a scratch segment, nothing built.
// - OK's reserve step of that cone on a model of 10^7 blocks (400 x 400 x
//   63 of 10 m), about 5 10^6 level block faces. Floor: the blocks under
//   the levels' boxes read in the same order, nothing measured.
#include "BenchModelParts.h"
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "model/BlockModel.h"

#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"
#include "view/CFigureConeCreateDialog.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// The grid is 400 x 400 x 63 blocks with edges of 10, so it holds 10,080,000 blocks and spans 4000
// by 4000 in plan and 630 in height. The base polygon and the finish bench below are chosen to fit
// inside these sizes, so change them together.
constexpr double kBlock = 10.0;
constexpr std::int32_t kSide = 400;
constexpr std::int32_t kBenches = 63;

// The steady clock does not jump when the system time is set, so the difference cannot come out
// negative.
double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Messages are noted, never shown.
class SilentPrompts : public ConePrompts {
public:
    void Message(const std::string&) override {}
};

// Both benchmarks call this and share the program's global model. The two static flags let each
// part run once per process: the grid is laid at the first call, and the blocks are added at the
// first call that asks for them, so Generate can run before ten million blocks exist.
void setUpModel(bool withBlocks)
{
    offscreenApplication("ConeBench");
    static bool grid = false, blocks = false;
    // Static because Install is given its address, which has to stay valid after this function
    // returns.
    static SilentPrompts prompts;
    ConePrompts::Install(&prompts);
    BlockModel& model = theBlockModel();
    if (!grid) {
        grid = true;
        bench_model::defineBenchVariables(model, 1);
        // Block (0, 0, 0) spans 0..10 on every axis.
        model.SetUpGrid(kBlock, kBlock, kBlock, 5, 5, 5, 0, 0, 0, kSide - 1, kSide - 1, kBenches - 1);
        CProjectSettings& ps = theProjectSettings();
        ps.m_nModelType = 0;
        ps.m_nRecoveryMode = 0;
        ps.m_bVariableSG = 0;
        ps.m_dDefaultSG = 2.6;
        ps.m_ptOrigin = {0.0, 0.0, 0.0};
        theEnvelopeSet().Reset();
        theSeamSet().Reset();
        theSurfaceSet().Reset();
        FigureSet& set = theFigureSet();
        // A fresh set drops whatever figures and cutoffs were there. The vectors below are then
        // sized by hand to go with the single variable defined above.
        set = FigureSet();
        set.highCutoffs.assign(1, 0.0f);
        set.lowCutoffs.assign(1, 0.0f);
        set.defaultGrades.assign(1, 0.0f);
        set.calculatedHighCutoffs.assign(2, 0.0f);
        set.calculatedLowCutoffs.assign(2, 0.0f);
        theScene().reset();
        theViewSettings().InitializeScene(1);
    }
    // Without the flag a second call would append every block again.
    if (withBlocks && !blocks) {
        blocks = true;
        model.InitializeBlocks();
        Block b(1, 2, 1);
        b.status = Block::kEstimated;
        // Blocks go in bench by bench, with x running fastest. The one Block object is reused, and
        // just its first value changes between appends.
        for (std::int32_t z = 0; z < kBenches; ++z)
            for (std::int32_t y = 0; y < kSide; ++y)
                for (std::int32_t x = 0; x < kSide; ++x) {
                    // A repeatable pattern of grades from 0 to 4.95 in steps of 0.05. Block (10,
                    // 5, 3) gives 70 + 15 + 3 = 88, hence 4.4.
                    b.values[0][0] = static_cast<float>((x * 7 + y * 3 + z) % 100) * 0.05f;
                    model.AppendBlock(model.GetBlockNumber(x, y, z), b);
                }
        theProjectSettings().m_bBlocksLoaded = 1;
    }
}

// A regular 500-vertex base of radius 1300 around the model's centre on
// bench 1 (index 0).
std::vector<FPoint3D> base()
{
    // The vertices run counterclockwise from (3300, 2000) in steps of 0.72 degrees, and the first
    // is not repeated at the end. Vertex 125 lands at (2000, 3300). The height of 5 is the middle
    // of the lowest bench, which spans 0 to 10.
    std::vector<FPoint3D> points;
    for (int i = 0; i < 500; ++i) {
        const double a = 2.0 * M_PI * i / 500.0;
        points.push_back({static_cast<float>(2000.0 + 1300.0 * std::cos(a)),
                          static_cast<float>(2000.0 + 1300.0 * std::sin(a)), 5.0f});
    }
    return points;
}

// The dialog with a 45 degree sector to bench 61, ramp or not.
CFigureConeCreateDialog* dialog(bool ramp)
{
    // Nothing here deletes the dialog. Both callers end it with OnCancel and then deliver the
    // deferred deletions themselves.
    auto* d = new CFigureConeCreateDialog;
    // Answers the request for a corner with the first base vertex and reports success, so no click
    // in the view is needed.
    d->pickCorner = [](std::int32_t& vertex) {
        vertex = 0;
        return true;
    };
    d->Setup(-1, 0, base(), 0);
    // The sector's fields must be filled before OnAdd, which takes them as one sector covering the
    // full circle.
    d->m_startAzimuth->setText("0");
    d->m_endAzimuth->setText("360");
    d->m_coneAngle->setText("45");
    d->OnAdd();
    // From bench 1 to bench 61 is a rise of 600. A 45 degree wall moves sideways as far as it
    // rises, so even a widening cone ends at radius 1900, inside the 2000 between the model's
    // centre and its edge.
    d->m_finishBench->setText("61");
    d->m_ramp->setChecked(ramp);
    // The ramp's fields are filled whether or not the box is checked, so the two runs differ in
    // the check box alone.
    d->m_rampGrade->setText("10");
    d->m_rampWidth->setText("25");
    d->m_faceAngle->setText("70");
    return d;
}

// All iterations press Generate in one dialog, whose setup is left out of the time. The counters
// and the ratio use the last iteration's time, while the benchmark's own figure covers all three.
void BM_GenerateCone(benchmark::State& state)
{
    setUpModel(false);
    const bool ramp = state.range(0) == 1;
    CFigureConeCreateDialog* d = dialog(ramp);
    double generate = 0.0;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        const bool built = d->OnGenerate();
        generate = seconds(from);
        if (!built)
            state.SkipWithError("Generate refused");
        state.SetIterationTime(generate);
    }
    // The floor: the same outlines drawn, nothing built.
    bench_floor::define("generate", "the same level outlines drawn into the scene, nothing built");
    // Drawn from a copy, because the segment paths are changed below and the dialog's own levels
    // must keep theirs. The copy is made before the clock starts.
    std::vector<Figure> levels = d->working.levels;
    const auto from = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Each level gets a segment of its own under one parent, so the single deleteSegment below
        // removes them all, after the clock has been read.
        levels[i].segmentPath = "?Model/cones/floor/level" + std::to_string(i);
        levels[i].DrawOutline(1234);
    }
    const double floor = seconds(from);
    theScene().deleteSegment("?Model/cones/floor");
    state.counters["levels"] = static_cast<double>(d->working.levels.size());
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = generate / floor;
    bench_floor::target(state, "cone generated", generate, floor, 2.0);
    // The levels are read from the dialog above, so it can be closed no earlier than this. Qt
    // holds deferred deletions until an event loop runs, and none runs here, so they are delivered
    // by hand; otherwise the dialog would live on into the next benchmark.
    d->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_GenerateCone)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The dialog serves just to build the cone. The reserve step then runs on a copy of it, without
// the dialog.
void BM_ConeReserves(benchmark::State& state)
{
    setUpModel(true);
    CFigureConeCreateDialog* d = dialog(false);
    d->OnGenerate();
    // Copied before OnCancel, because the dialog and its working cone are gone once the deferred
    // deletions are delivered.
    FigureCone cone = d->working;
    d->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    double measured = 0.0, faces = 0.0;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        cone.CalculateReserves();
        measured = seconds(from);
        state.SetIterationTime(measured);
    }
    // The floor: every block under each level's box read.
    bench_floor::define("measure", "every block under each level's box read from the store once");
    BlockModel& model = theBlockModel();
    // Made with the same arguments as the blocks stored in setUpModel, since GetBlock reads into
    // it.
    Block b(1, 2, 1);
    const auto from = std::chrono::steady_clock::now();
    for (const Figure& level : cone.levels) {
        // The number of faces is worked out from the area, not counted: a circle of radius 1300
        // covers about 5,309,000, which is some 53,000 faces of 100.
        faces += level.area / (kBlock * kBlock);
        // The box is turned into block indices and clamped to the grid, so no block outside the
        // model is asked for. A box from 700 to 3300 gives columns 70 to 330, or 261 each way and
        // 68,121 reads. That is more than the faces inside the circle, as the corners of the box
        // are read too.
        const auto x0 = static_cast<std::int32_t>(std::max(0.0, level.minX / kBlock));
        const auto x1 = static_cast<std::int32_t>(std::min<double>(kSide - 1, level.maxX / kBlock));
        const auto y0 = static_cast<std::int32_t>(std::max(0.0, level.minY / kBlock));
        const auto y1 = static_cast<std::int32_t>(std::min<double>(kSide - 1, level.maxY / kBlock));
        for (std::int32_t y = y0; y <= y1; ++y)
            for (std::int32_t x = x0; x <= x1; ++x)
                model.GetBlock(model.GetBlockNumber(x, y, level.level), b, false, false, false, false, 0);
    }
    const double floor = seconds(from);
    state.counters["faces"] = faces;
    state.counters["faces_per_s"] = faces / measured;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = measured / floor;
    bench_floor::target(state, "cone measured", measured, floor, 2.0,
                        "from a profile (perf, load about 12): each block under a level is cut against the level's outline by the polygon engine (three fifths of the run) and asked of the store by its number (a fifth); the floor only reads the blocks");
    // Reported so that a change in the computed result shows up beside a change in speed.
    state.counters["tonnage"] = cone.totalTonnage;
}
BENCHMARK(BM_ConeReserves)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
