// SPDX-License-Identifier: GPL-3.0-or-later
// Picking, snapping and vertex editing on a plan section over 10^6 blocks,
// 1,000 figures of 1,000 vertices and 100 envelopes, as the program runs
// them: a press on the view in pick mode or while digitizing, with the
// pick cursor, prompts and snap state in place; the offset of a closed
// outline with loops; a blend of every figure refreshed. Each figure is printed beside its floor
// measured in the same run, with its definition and the target of twice the floor
// (BenchFloors.h). Needs a display: run under xvfb-run -a.
#include "BenchFloors.h"
#include "BlockViewProject.h"
#include "DisplayBench.h"

#include "view/CContourCopyDialog.h"
#include "view/CFigureBlendDialog.h"
#include "view/CQuarrixView.h"
#include "objects/ContourExpansion.h"
#include "view/DigitizePrompts.h"
#include "view/OutlineDigitizing.h"
#include "view/PickFilter.h"
#include "view/Snapping.h"
#include "view/VertexEdit.h"
#include "view/ViewInteraction.h"

#include "objects/EnvelopeSet.h"
#include "objects/FigurePrompts.h"
#include "objects/FigureSet.h"
#include "objects/PlaneGeometry.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>

namespace {

constexpr int kFigures = 1000;
constexpr int kFigureVertices = 1000;
constexpr int kEnvelopes = 100;
constexpr double kBench = 505.0; // the plan section's elevation

QApplication* application()
{
    return benchApplication("PickSnapBench");
}

double milliseconds(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The figure in milliseconds against its floor, with the floor's definition.
void floorTarget(benchmark::State& state, const char* figure, double ms, double floorMs, const char* definition,
                 const char* why = "")
{
    bench_floor::define(figure, definition);
    bench_floor::target(state, figure, ms / 1000.0, floorMs / 1000.0, 2.0, why);
}

// Figure i: a circle of radius 10 around the centre of a 32 x 32 grid cell
// of 30 m, on the plan at the section's elevation.
DPoint3D figureCentre(int i)
{
    return {20.0 + 30.0 * (i % 32), 20.0 + 30.0 * (i / 32), kBench};
}

struct Project {
    CQuarrixDoc doc;
    CMainFrame frame{&doc};
    CQuarrixView* view = nullptr;

    Project()
    {
        SetUpBlockProject();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bBlocksLoaded = 1;
        ps.m_bOriginSet = 1;
        ps.m_bFiguresLoaded = 1;
        ps.m_bEnvelopesLoaded = 1;
        ps.m_fGridOrigin = {0.0f, 0.0f, 0.0f};
        ps.m_fGridSize = {25.0f, 25.0f, 25.0f};
        theViewInteraction().Reset();
        ShowBlocksInFrame(frame);
        FigureSet& figures = theFigureSet();
        figures = FigureSet();
        for (int i = 0; i < kFigures; ++i) {
            Figure f(1);
            f.name = "F" + std::to_string(i);
            f.orientation = 0;
            f.thickness = 10.0;
            const DPoint3D c = figureCentre(i);
            for (int k = 0; k < kFigureVertices; ++k) {
                const double a = 2.0 * std::numbers::pi * k / kFigureVertices;
                f.outline.emplace_back(c.x + 10.0 * std::cos(a), c.y + 10.0 * std::sin(a), kBench);
            }
            f.pointCount = kFigureVertices;
            figures.AddFigure(f);
        }
        for (std::size_t i = 0; i < figures.figures.size(); ++i)
            figures.DrawFigureAt(i);
        // Envelope e: ten square contours of 100 vertices on ten benches,
        // one of them the section's, east of the figures.
        EnvelopeSet& envelopes = theEnvelopeSet();
        envelopes.envelopes.assign(kEnvelopes, Envelope());
        envelopes.count = kEnvelopes;
        for (int e = 0; e < kEnvelopes; ++e) {
            Envelope& env = envelopes.envelopes[static_cast<std::size_t>(e)];
            env.name = "E" + std::to_string(e);
            for (int k = 0; k < 10; ++k) {
                const double z = 5.0 + 100.0 * k + (k == 5 ? 0.0 : 0.0);
                const double x0 = 20.0 + 9.5 * e, y0 = 965.0;
                Envelope::Contour contour;
                for (int v = 0; v < 100; ++v) {
                    const int side = v / 25;
                    const double t = (v % 25) / 25.0 * 8.0;
                    const double x = side == 0 ? x0 + t : side == 1 ? x0 + 8 : side == 2 ? x0 + 8 - t : x0;
                    const double y = side == 0 ? y0 : side == 1 ? y0 + t : side == 2 ? y0 + 8 : y0 + 8 - t;
                    contour.emplace_back(x, y, z);
                }
                env.contours.push_back(contour);
            }
            env.contourCount = 10;
            envelopes.DrawEnvelope(e);
        }
        CSection& section = theSectionSet().currentSection;
        section = CSection{};
        section.dip = -90.0f;
        section.anchorX = section.viewCentreX = 500.0f;
        section.anchorY = section.viewCentreY = 500.0f;
        section.anchorZ = section.viewCentreZ = static_cast<float>(kBench);
        section.viewWidth = section.viewHeight = 1000.0f;
        GetProjectLoadSteps().ApplyViewSettings();
        frame.resize(1024, 768);
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);
        view = CQuarrixView::Of(&frame);
        settle();
    }
    ~Project()
    {
        frame.hide();
        RemoveSceneWindow();
        theViewInteraction().Reset();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The view pixel of a world point.
    QPoint pixelOf(const DPoint3D& p) const
    {
        const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
        scene::Point3 out;
        theScene().computeCoordinates("?Picture", "world", {p.x - o[0], p.y - o[1], p.z - o[2]}, "outer pixels",
                                      out);
        return {static_cast<int>(std::lround(out.x)), static_cast<int>(std::lround(out.y))};
    }
    void press(const QPoint& at)
    {
        const QPointF p(at);
        QMouseEvent event(QEvent::MouseButtonPress, p, view->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Every figure drawn again: the scene's selection indices start afresh.
    static void redrawFigures()
    {
        FigureSet& figures = theFigureSet();
        for (std::size_t i = 0; i < figures.figures.size(); ++i)
            figures.DrawFigureAt(i);
    }
};

std::unique_ptr<Project>& project()
{
    static std::unique_ptr<Project> p;
    if (!p) {
        application();
        p = std::make_unique<Project>();
    }
    return p;
}

// The bare selection at a pixel with the figure outlines selectable.
double bareSelection(const QPoint& at, int type)
{
    QElapsedTimer t;
    t.start();
    SetPickFilter(type);
    scene::Point3 local;
    theScene().computeCoordinates("?Picture", "outer pixels", {double(at.x()), double(at.y()), 0.0}, "local window",
                                  local);
    benchmark::DoNotOptimize(theScene().computeSelection("?Picture", "v", local.x, local.y));
    SetPickFilter(0);
    return milliseconds(t);
}

// The scene layer's first pick after every figure was drawn again.
void BM_SceneFirstPick(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Project& p = *project();
    const QPoint at = p.pixelOf({figureCentre(500).x + 10.0, figureCentre(500).y, kBench});
    double first = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Project::redrawFigures();
        state.ResumeTiming();
        first = bareSelection(at, PickTypes::kFigureOutlines);
    }
    state.counters["scene_first_pick_ms"] = first;
    const double warm = bareSelection(at, PickTypes::kFigureOutlines);
    state.counters["floor_warm_selection_ms"] = warm;
    floorTarget(state, "scene's first pick", first, warm, "the same selection once more, the scene's index warm");
}
BENCHMARK(BM_SceneFirstPick)->Unit(benchmark::kMillisecond)->Iterations(3);

// Modify Figure's pick: BeginPick, then a press on a figure resumes the
// command; the first iteration is the first pick after a redraw.
void BM_Pick(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Project& p = *project();
    Project::redrawFigures();
    int resumed = 0;
    CQuarrixView::SetPickCallback(1, [&resumed](CQuarrixView& v) {
        resumed += v.PickedNameIndex() >= 0 ? 1 : 0;
        theViewInteraction().InteractionMode = InteractionModes::kIdle;
        v.pickCallback = -1;
    });
    double first = -1.0, worst = 0.0;
    int step = 0;
    for (auto _ : state) {
        const DPoint3D c = figureCentre((step * 37) % kFigures);
        const QPoint at = p.pixelOf({c.x + 10.0, c.y, kBench});
        ++step;
        QElapsedTimer t;
        t.start();
        p.view->pickCallback = 1;
        p.view->BeginPick("Select a figure", PickTypes::kFigureOutlines, 0);
        p.press(at);
        const double ms = milliseconds(t);
        if (first < 0.0)
            first = ms;
        worst = std::max(worst, ms);
    }
    state.counters["first_pick_ms"] = first;
    state.counters["worst_ms"] = worst;
    state.counters["resumed"] = resumed;
    const double bare =
        bareSelection(p.pixelOf({figureCentre(3).x + 10.0, figureCentre(3).y, kBench}), PickTypes::kFigureOutlines);
    state.counters["floor_selection_ms"] = bare;
    floorTarget(state, "first pick", first, bare, "the scene's bare selection at a figure's side");
    CQuarrixView::SetPickCallback(1, {});
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond)->Iterations(50);

// A digitized click under each snap mode, from the press to the inked point.
void BM_Snap(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Project& p = *project();
    const auto mode = static_cast<std::int32_t>(state.range(0));
    theProjectSettings().m_nSnapMode = mode;
    double took = 0.0;
    DigitizeState& d = theViewInteraction().digitize;
    d.digitizing = d.clicksDigitize = d.figureMode = 1;
    int step = 0;
    QPoint at;
    for (auto _ : state) {
        // On a figure's side, or on an envelope contour of the section.
        if (mode == SnapModes::kEnvelopeVertex)
            at = p.pixelOf({20.0 + 9.5 * (step % kEnvelopes) + 4.0, 965.0, kBench});
        else
            at = p.pixelOf({figureCentre((step * 37) % kFigures).x + 10.0, figureCentre((step * 37) % kFigures).y,
                            kBench});
        ++step;
        QElapsedTimer pressed;
        pressed.start();
        p.press(at);
        took += milliseconds(pressed);
    }
    // Floors: the bare selection for the vertex snaps, one read of every
    // figure vertex for the side snap, the pixel conversion otherwise.
    double floor = 0.0;
    if (mode == SnapModes::kFigureVertex || mode == SnapModes::kEnvelopeVertex) {
        floor = bareSelection(at, mode == SnapModes::kFigureVertex ? PickTypes::kFigureOutlines
                                                                   : PickTypes::kEnvelopes);
    } else if (mode == SnapModes::kSide) {
        QElapsedTimer t;
        t.start();
        double sum = 0.0;
        for (const Figure& f : theFigureSet().figures)
            for (const DPoint3D& v : f.outline)
                sum += (v.x - 500.0) * (v.x - 500.0) + (v.y - 500.0) * (v.y - 500.0);
        benchmark::DoNotOptimize(sum);
        floor = milliseconds(t);
    } else {
        QElapsedTimer t;
        t.start();
        double x = 0, y = 0, z = 0;
        PixelToWorld(at.x(), at.y(), x, y, z);
        benchmark::DoNotOptimize(x);
        floor = milliseconds(t);
    }
    state.counters["floor_ms"] = floor;
    floorTarget(state, "snapped click", took / static_cast<double>(state.iterations()), floor,
                "the bare selection for the vertex snaps, one read of every figure vertex for the side snap, the "
                "pixel's conversion to the world otherwise");
    theScene().flushContentsByKey(theViewSettings().polygonSegmentKey, "geometry");
    d = DigitizeState{};
    theProjectSettings().m_nSnapMode = SnapModes::kNone;
}
BENCHMARK(BM_Snap)
    ->ArgName("mode")
    ->Arg(SnapModes::kGrid)
    ->Arg(SnapModes::kCoordinate)
    ->Arg(SnapModes::kBlockCorner)
    ->Arg(SnapModes::kFigureVertex)
    ->Arg(SnapModes::kSide)
    ->Arg(SnapModes::kEnvelopeVertex)
    ->Unit(benchmark::kMillisecond);

// Move: armed, then a click in the view on a 10,000-point outline; the
// frame after one more move tells how the segment reached the GPU.
void BM_VertexMove(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Project& p = *project();
    constexpr int kPoints = 10000;
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    std::vector<FPoint3D> ring;
    for (int k = 0; k <= kPoints; ++k) {
        const double a = 2.0 * std::numbers::pi * (k % kPoints) / kPoints;
        ring.push_back({static_cast<float>(500.0 + 300.0 * std::cos(a) - o[0]),
                        static_cast<float>(500.0 + 300.0 * std::sin(a) - o[1]), static_cast<float>(kBench - o[2])});
    }
    if (BeginVertexEdit(kPoints, ring.data(), 0) != 1) {
        state.SkipWithError("the outline was refused");
        return;
    }
    DigitizeState& d = theViewInteraction().digitize;
    d.editingFigure = 1;
    p.view->repaint();
    Project::settle();
    int step = 0;
    double took = 0.0;
    for (auto _ : state) {
        d.currentVertex = (step * 7919) % kPoints;
        ++step;
        VertexEditCommand(VertexCommands::kArmMove, 0);
        QElapsedTimer moved;
        moved.start();
        p.press(p.pixelOf({500.0 + (step % 200), 500.0 + (step % 150), kBench}));
        took += milliseconds(moved);
    }
    p.view->repaint();
    Project::settle();
    // One move more and its frame: what reached the GPU for it.
    VertexEditCommand(VertexCommands::kArmMove, 0);
    p.press(p.pixelOf({480.0, 470.0, kBench}));
    p.view->repaint();
    Project::settle();
    state.counters["full_uploads_frame"] = p.view->fullUploadsLastFrame();
    state.counters["patched_items_frame"] = p.view->patchedItemsLastFrame();
    QElapsedTimer t;
    t.start();
    const std::vector<scene::Point3f> copy = theScene().polylinePoints(d.editedPolylineKey);
    benchmark::DoNotOptimize(copy.data());
    state.counters["floor_copy_outline_ms"] = milliseconds(t);
    floorTarget(state, "vertex moved", took / static_cast<double>(state.iterations()), milliseconds(t),
                "the edited outline's points copied once");
    VertexEditCommand(VertexCommands::kCancel, 0);
}
BENCHMARK(BM_VertexMove)->Unit(benchmark::kMillisecond);

// A digitized click of a figure line with the grid snap: the snap, the ink
// point and the repaint asked for (the frame itself is the scene's, drawn
// in software here; its time is printed apart).
void BM_DigitizedClick(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Project& p = *project();
    theProjectSettings().m_nSnapMode = SnapModes::kGrid;
    theFigureSet().DigitizeFigure(1);
    int step = 0;
    double took = 0.0;
    for (auto _ : state) {
        QElapsedTimer clicked;
        clicked.start();
        p.press(p.pixelOf({300.0 + step % 400, 200.0 + step % 300, kBench}));
        took += milliseconds(clicked);
        ++step;
    }
    QElapsedTimer t;
    t.start();
    p.view->repaint();
    state.counters["frame_ms"] = milliseconds(t);
    t.restart();
    double x = 0, y = 0, z = 0;
    PixelToWorld(400, 300, x, y, z);
    benchmark::DoNotOptimize(x);
    state.counters["floor_pixel_to_world_ms"] = milliseconds(t);
    floorTarget(state, "digitized click", took / static_cast<double>(state.iterations()), milliseconds(t),
                "the pixel converted to the world once");
    theViewInteraction().digitize = DigitizeState{};
    theScene().flushContentsByKey(theViewSettings().polygonSegmentKey, "geometry");
    theProjectSettings().m_nSnapMode = SnapModes::kNone;
}
BENCHMARK(BM_DigitizedClick)->Unit(benchmark::kMillisecond);

// Ending a figure line of 100 clicks among 1,000 figures, named at once,
// its measuring declined (the recalculation is excluded).
void BM_EndFigure(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    project(); // the loaded project
    struct Answers : DigitizePrompts, FigurePrompts {
        bool CreateFigure(std::string& name, std::string&, std::int32_t&) override
        {
            name = "drawn";
            return true;
        }
        bool AskYesNo(const std::string&) override { return false; }
        void Message(const std::string&) override {}
    } answers;
    DigitizePrompts::Install(&answers);
    FigurePrompts::Install(&answers);
    double floor = 0.0, took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        theFigureSet().DigitizeFigure(1);
        for (int k = 0; k < 100; ++k) {
            const double a = 2.0 * std::numbers::pi * k / 100.0;
            AddDigitizedPoint(500.0 + 50.0 * std::cos(a), 500.0 + 50.0 * std::sin(a), kBench);
        }
        state.ResumeTiming();
        QElapsedTimer ended;
        ended.start();
        theFigureSet().DigitizeFigure(2);
        took += milliseconds(ended);
        state.PauseTiming();
        // Floor: the same figure appended and drawn alone.
        Figure copy = theFigureSet().figures.back();
        theFigureSet().figures.pop_back();
        theFigureSet().figureCount = static_cast<std::int32_t>(theFigureSet().figures.size());
        QElapsedTimer t;
        t.start();
        theFigureSet().AddFigure(copy);
        theFigureSet().DrawFigureAt(theFigureSet().figures.size() - 1);
        floor = milliseconds(t);
        theFigureSet().figures.pop_back();
        theFigureSet().figureCount = static_cast<std::int32_t>(theFigureSet().figures.size());
        state.ResumeTiming();
    }
    state.counters["floor_add_and_draw_ms"] = floor;
    floorTarget(state, "figure ended", took / static_cast<double>(state.iterations()), floor,
                "the same figure appended and drawn alone");
    DigitizePrompts::Install(nullptr);
    FigurePrompts::Install(nullptr);
    Project::redrawFigures();
}
BENCHMARK(BM_EndFigure)->Unit(benchmark::kMillisecond)->Iterations(20);

// "Edit Contour": Apply with 100 copies of a 1,000-point outline (a circle
// of 1 km, its sides longer than the short-edge tolerance) moved 2 m east
// each pass, then Undo.
void BM_EditContourApply(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    project();
    FigureSet& figures = theFigureSet();
    Figure f(1);
    f.name = "edited";
    f.orientation = 0;
    f.thickness = 10.0;
    for (int k = 0; k < 1000; ++k) {
        const double a = 2.0 * std::numbers::pi * k / 1000.0;
        f.outline.emplace_back(500.0 + 1000.0 * std::cos(a), 500.0 + 1000.0 * std::sin(a), kBench);
    }
    figures.figures.push_back(f);
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    std::vector<FPoint3D> ring;
    for (const DPoint3D& p : f.outline)
        ring.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]), static_cast<float>(p.z - o[2])});
    ring.push_back(ring.front());
    if (BeginVertexEdit(static_cast<std::int32_t>(ring.size()) - 1, ring.data(), 0) != 1) {
        figures.figures.pop_back();
        state.SkipWithError("the outline was refused");
        return;
    }
    DigitizeState& d = theViewInteraction().digitize;
    d.editingFigure = 1;
    d.editedFigureId = static_cast<std::int32_t>(figures.figures.size()) - 1;
    d.editedPlaneKind = 0;
    CContourCopyDialog dialog;
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.LoadOutline();
    dialog.m_create->setChecked(true);
    dialog.m_copies->setText(QStringLiteral("100"));
    dialog.m_translate[0]->setText(QStringLiteral("2"));
    double undo = 0.0, took = 0.0;
    for (auto _ : state) {
        QElapsedTimer applied;
        applied.start();
        dialog.OnApply();
        took += milliseconds(applied);
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        dialog.OnUndo();
        undo = milliseconds(t);
        state.ResumeTiming();
    }
    state.counters["undo_ms"] = undo;
    // Floor: the same 100 outlines copied once as points.
    QElapsedTimer t;
    t.start();
    std::vector<std::vector<DPoint3D>> copies(100, f.outline);
    benchmark::DoNotOptimize(copies.data());
    state.counters["floor_copy_ms"] = milliseconds(t);
    floorTarget(state, "edit contour applied", took / static_cast<double>(state.iterations()), milliseconds(t),
                "the same 100 outlines copied once as points");
    state.counters["points_after"] = static_cast<double>(dialog.pointCount);
    VertexEditCommand(VertexCommands::kCancel, 0);
    theViewInteraction().digitize = DigitizeState{};
    figures.figures.pop_back();
}
BENCHMARK(BM_EditContourApply)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Figure Blending" refreshed over a blend of all 1,000 figures (two in
// three added, the rest subtracted), entered in the collection's order
// (0) or at random (1): totals, grades, hatching of every figure and the
// list's values, with the window open. Floor: the face patterns alone set
// on the 1,000 figure segments and the display update asked.
void BM_BlendRefresh(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Project& p = *project();
    FigureSet& figures = theFigureSet();
    std::vector<std::string> names;
    for (const Figure& f : figures.figures)
        names.push_back(f.name);
    if (state.range(0) == 1) {
        std::mt19937 random(17);
        std::shuffle(names.begin(), names.end(), random);
    }
    figures.blendAdded.clear();
    figures.blendSubtracted.clear();
    for (std::size_t i = 0; i < names.size(); ++i)
        (i % 3 == 2 ? figures.blendSubtracted : figures.blendAdded).push_back(names[i]);
    for (Figure& f : figures.figures) {
        f.volume = 1000.0, f.totalTonnage = 2500.0, f.oreTonnage = 2000.0, f.area = 100.0;
        f.specificGravity = 2.5;
        f.grades.assign(f.grades.size(), 1.5);
    }
    auto* dialog = new CFigureBlendDialog(&p.frame);
    dialog->view = p.view;
    dialog->show();
    Project::settle();
    double took = 0.0;
    for (auto _ : state) {
        QElapsedTimer refreshed;
        refreshed.start();
        dialog->RefreshBlend();
        took += milliseconds(refreshed);
    }
    QElapsedTimer t;
    t.start();
    scene::Scene& s = theScene();
    const std::vector<std::int32_t>& keys = theViewSettings().figureKeys;
    for (std::size_t i = 0; i < figures.figures.size() && i < keys.size(); ++i)
        if (s.openSegmentByKey(keys[i])) {
            s.setFacePattern(i % 3 == 2 ? "//" : "[][]");
            s.closeSegment();
        }
    s.updateDisplay();
    state.counters["floor_patterns_ms"] = milliseconds(t);
    floorTarget(state, "blend refreshed", took / static_cast<double>(state.iterations()), milliseconds(t),
                "the face patterns alone set on the figure segments and the display update asked");
    state.counters["figures"] = static_cast<double>(figures.figures.size());
    dialog->OnOK();
    Project::settle();
    figures.blendAdded.clear();
    figures.blendSubtracted.clear();
}
BENCHMARK(BM_BlendRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 1,000-point outline with 100 narrow notches, offset outwards until the
// walls of each notch cross: 100 loops to cut.
void BM_ExpandContour(benchmark::State& state)
{
    application();
    theBlockModel().blockSizeX = theBlockModel().blockSizeY = theBlockModel().blockSizeZ = 10.0;
    // Each of the 100 tenths of the circle: six points on the arc, then a
    // notch 50 deep and 6 wide.
    std::vector<DPoint3D> star;
    const double span = 2.0 * std::numbers::pi / 100.0;
    const auto at = [&star](double r, double a) { star.emplace_back(r * std::cos(a), r * std::sin(a), 0.0); };
    for (int k = 0; k < 100; ++k) {
        const double base = span * k;
        for (int j = 0; j < 6; ++j)
            at(1000.0, base + j * 0.75 * span / 6.0);
        const double wall = base + 0.75 * span;
        at(1000.0, wall);
        at(950.0, wall);
        at(950.0, wall + 0.006);
        at(1000.0, wall + 0.006);
    }
    std::size_t kept = 0;
    std::int32_t answer = 0;
    double took = 0.0;
    for (auto _ : state) {
        std::vector<DPoint3D> outline = star;
        QElapsedTimer expanded;
        expanded.start();
        answer = ExpandContour(8.0, 0, outline);
        took += milliseconds(expanded);
        kept = outline.size();
    }
    state.counters["answer"] = answer;
    state.counters["points_after"] = static_cast<double>(kept);
    // Floor: the crossing of each vertex's two neighbouring edges, once.
    QElapsedTimer t;
    t.start();
    FPoint3D x;
    std::int32_t codes = 0;
    for (std::size_t i = 0; i < star.size(); ++i) {
        const auto f = [&](std::size_t j) {
            const DPoint3D& p = star[j % star.size()];
            return FPoint3D{static_cast<float>(p.x), static_cast<float>(p.y), 0.0f};
        };
        codes += IntersectLines2D(f(i + 1), f(i), f(i), f(i + star.size() - 1), x);
    }
    benchmark::DoNotOptimize(codes);
    state.counters["floor_crossings_ms"] = milliseconds(t);
    floorTarget(state, "contour expanded", took / static_cast<double>(state.iterations()), milliseconds(t),
                "the crossing of each vertex's two neighbouring edges, once",
                "from a profile (perf, load about 12): the offset outline is cleaned of its own crossings by "
                "testing its segments pair against pair (a third of the run), and each vertex's offset is worked "
                "out against its neighbours' in the expansion (the rest); the floor crosses each vertex's edges once");
}
BENCHMARK(BM_ExpandContour)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runDisplayBenchmarks(argc, argv, "PickSnapBench", [] { project().reset(); });
}
