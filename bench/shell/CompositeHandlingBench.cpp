// SPDX-License-Identifier: GPL-3.0-or-later
// "Composite Handling" over 100,000 composites and 500 tags (40 envelopes,
// 10 seams, 450 user tags): the command opened (the tags synchronised and
// copied, the sheet and its page shown with every tag listed), and OK
// after an envelope went, which drops its tag, keeps the composites' user
// tags on their names and assigns every composite to the envelopes anew.
// Floors in the same run: the same rows put into a plain two-column list,
// and the composites assigned to the envelopes alone.
//
// Deleting one of 100 surfaces from the "Surfaces" page in a project of
// 1,000 figures and 100 seams: the surface, its scene segment (later ones
// renamed and renumbered), the seams on it and every stored surface
// choice, before the scene is drawn again. Floor: the surfaces moved down
// by one in their list.
#include "BenchFloors.h"
#include "OffscreenApplication.h"
#include "MachineLoad.h"

#include "shell/options/COptionsSurfacePage.h"
#include "shell/options/COptionsTaggingDialog.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ModelSources.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "shell/CQuarrixDoc.h"
#include "project/CompositeTagSet.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "propsheet/CPropertySheet.h"
#include "scene/Scene.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kComposites = 100'000;
constexpr int kEnvelopes = 40;
constexpr int kSeams = 10;
constexpr int kUserTags = 450;
constexpr int kColumns = 100, kRows = 100, kBenches = 10;

struct Project {
    EnvelopeSet envelopes;
    CompositeTagSet tags;
    std::vector<Composite> composites;
};

// The grid, the envelopes (each a band of two columns on every row and
// bench), the seams, the tags and the composites, random or in order.
const Project& project(bool random)
{
    static Project built[2];
    Project& p = built[random ? 1 : 0];
    if (!p.composites.empty())
        return p;
    InstallModelSources();
    theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, kColumns - 1, kRows - 1, kBenches - 1);
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.Reset();
    for (int e = 0; e < kEnvelopes; ++e) {
        Envelope env;
        env.name = "Zone" + std::to_string(e);
        env.blockRuns.assign(kBenches, std::vector<std::vector<std::int32_t>>(kRows, {2 * e, 2 * e + 1}));
        envelopes.envelopes.push_back(env);
        envelopes.priority.push_back(e);
    }
    envelopes.count = kEnvelopes;
    SeamSet& seams = theSeamSet();
    seams.Reset();
    for (int s = 1; s <= kSeams; ++s) {
        Seam seam;
        seam.name = "Seam" + std::to_string(s);
        seams.seams.push_back(seam);
    }
    seams.count = kSeams + 1;
    CompositeTagSet& tags = theCompositeTags();
    tags.Reset();
    tags.SyncTags();
    for (int t = 0; t < kUserTags; ++t)
        tags.m_aTags.emplace_back("Manual" + std::to_string(t), Tag::kManual);
    tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
    std::mt19937 rng(68);
    std::uniform_real_distribution<double> xy(0.0, 990.0), z(0.0, 90.0);
    std::uniform_int_distribution<int> tag(-1, static_cast<int>(tags.m_aTags.size()) - 1);
    p.composites.reserve(kComposites);
    for (int c = 0; c < kComposites; ++c) {
        Composite comp(0, 0);
        comp.name = "DH" + std::to_string(c / 50);
        if (random) {
            comp.x = xy(rng), comp.y = xy(rng), comp.z = z(rng);
        } else {
            comp.x = 10.0 * (c % kColumns), comp.y = 10.0 * (c / kColumns % kRows), comp.z = 10.0 * (c % kBenches);
        }
        comp.userTag = tag(rng);
        p.composites.push_back(std::move(comp));
    }
    p.envelopes = envelopes;
    p.tags = tags;
    return p;
}

void install(const Project& p)
{
    theEnvelopeSet() = p.envelopes;
    theCompositeTags() = p.tags;
    CompositeModel& model = theCompositeModel();
    model.composites = p.composites;
    model.compositeCount = static_cast<std::int32_t>(model.composites.size());
}

// Floor of the opening: the same rows in a plain two-column list.
double fillPlainListSeconds()
{
    bench_floor::define("open", "the same tags shown as rows of a plain two-column list");
    return bench_floor::secondsOf([] {
        CompositeTagSet copy = theCompositeTags();
        QTreeWidget list;
        list.setColumnCount(2);
        QList<QTreeWidgetItem*> rows;
        for (const Tag& t : copy.m_aTags)
            rows << new QTreeWidgetItem(QStringList{QString::fromStdString(t.m_strName), QStringLiteral("User Tag")});
        list.addTopLevelItems(rows);
        list.show();
        benchmark::DoNotOptimize(list.topLevelItemCount());
    });
}

// Floor of OK: every composite assigned to the envelopes, nothing else.
double tagByEnvelopeSeconds()
{
    bench_floor::define("OK", "every composite assigned to the envelopes once, nothing else");
    return bench_floor::secondsOf([] { theCompositeModel().TagCompositesByEnvelope(); });
}

// The command opened and cancelled: the time until the sheet shows every tag.
void BM_OpenCompositeHandling(benchmark::State& state)
{
    install(project(state.range(0) != 0));
    CQuarrixDoc doc;
    double seconds = 0;
    Clock::time_point start;
    doc.m_runCompositeHandling = [&](propsheet::CPropertySheet& sheet) {
        sheet.show();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        sheet.pressCancel();
        return false;
    };
    for (auto _ : state) {
        start = Clock::now();
        doc.OnCompositeHandling();
        state.SetIterationTime(seconds);
    }
    state.SetLabel(std::string(state.range(0) != 0 ? "random" : "sequential") + " composites, load "
                   + std::to_string(machineLoad()));
    bench_floor::target(state, "composite handling opened", seconds, fillPlainListSeconds(), 2.0);
}

// OK after envelope 0 went: its tag dropped, the user tags kept on their
// names, every composite assigned to the envelopes anew. Timed from OK to
// the command's end.
void BM_OkWithRetagging(benchmark::State& state)
{
    const Project& p = project(state.range(0) != 0);
    CQuarrixDoc doc;
    Clock::time_point okPressed;
    double took = 0.0;
    doc.m_runCompositeHandling = [&](propsheet::CPropertySheet& sheet) {
        sheet.show();
        okPressed = Clock::now();
        return sheet.pressOk();
    };
    for (auto _ : state) {
        install(p);
        EnvelopeSet& envelopes = theEnvelopeSet();
        envelopes.envelopes.erase(envelopes.envelopes.begin());
        envelopes.count = kEnvelopes - 1;
        envelopes.priority.pop_back();
        doc.OnCompositeHandling();
        took = std::chrono::duration<double>(Clock::now() - okPressed).count();
        state.SetIterationTime(took);
    }
    state.SetLabel(std::string(state.range(0) != 0 ? "random" : "sequential") + " composites, load "
                   + std::to_string(machineLoad()));
    install(p);
    bench_floor::target(state, "OK with retagging", took, tagByEnvelopeSeconds(), 2.0);
}

constexpr int kSurfaces = 100;
constexpr int kFigures = 1000;
constexpr int kSurfaceSeams = 100;

// 100 surfaces drawn in the scene, 1,000 figures, 100 seams between
// neighbouring surfaces.
void buildSurfaceProject()
{
    scene::Scene& s = theScene();
    s.reset();
    s.setWindowPixels(800, 600);
    ViewSettings& view = theViewSettings();
    view = ViewSettings();
    view.InitializeScene(1);
    SurfaceSet& surfaces = theSurfaceSet();
    surfaces.Reset();
    view.surfaceKeys.clear();
    const std::vector<scene::Point3f> points{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    const std::vector<std::int32_t> faces{3, 0, 1, 2, 3, 0, 2, 3};
    for (int i = 0; i < kSurfaces; ++i) {
        SurfaceStd surface;
        surface.name = "Surface" + std::to_string(i);
        surfaces.surfaces.push_back(surface);
        s.openSegment("?Model/surfaces/surface" + std::to_string(i));
        s.renumberKey(s.insertShell(points, faces), i, "local");
        s.closeSegment();
        view.surfaceKeys.push_back(i);
    }
    surfaces.count = kSurfaces;
    SeamSet& seams = theSeamSet();
    seams.Reset();
    for (int k = 1; k < kSurfaceSeams; ++k) {
        Seam seam;
        seam.name = "Seam" + std::to_string(k);
        seam.topSurface = k - 1;
        seam.bottomSurface = k;
        seams.seams.push_back(seam);
        seams.priorities.push_back(k);
    }
    seams.count = kSurfaceSeams;
    FigureSet& figures = theFigureSet();
    figures.figures.resize(kFigures);
}

// Floor of a deletion: the surface taken out of the list alone.
double moveSurfacesDownSeconds()
{
    bench_floor::define("delete", "the surface taken out of the collection's list alone");
    buildSurfaceProject();
    return bench_floor::secondsOf([] {
        std::vector<SurfaceStd>& list = theSurfaceSet().surfaces;
        list.erase(list.begin() + kSurfaces / 2);
    });
}

void BM_DeleteSurface(benchmark::State& state)
{
    std::mt19937 rng(100);
    std::uniform_int_distribution<int> pick(0, kSurfaces - 1);
    const bool random = state.range(0) != 0;
    double took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        buildSurfaceProject();
        const int d = random ? pick(rng) : kSurfaces / 2;
        state.ResumeTiming();
        took += bench_floor::secondsOf([&] { COptionsSurfacePage::DeleteSurface(d); });
    }
    state.SetLabel(std::string(random ? "random" : "middle") + " surface, load " + std::to_string(machineLoad()));
    bench_floor::target(state, "surface deleted", took / static_cast<double>(state.iterations()),
                        moveSurfacesDownSeconds(), 2.0,
                        "from a profile (perf, load about 12): deleting a surface renames the scene segments of the surfaces after it, each "
                        "found by its path searched child by child (most of the run); the floor only takes the "
                        "surface out of the list");
}

} // namespace

BENCHMARK(BM_OpenCompositeHandling)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OkWithRetagging)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSurface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
