// SPDX-License-Identifier: GPL-3.0-or-later
// The view's scene as the program builds and shows it: 10^6 blocks put into
// their bins as boxes (compare with SceneBench's BM_BuildBlockScene), a
// slice change of the view over them with the reference grid on, frames
// still and spinning in the main window's scene window, and the envelope-set
// display peer repainting many faces envelopes and a large block envelope,
// and the view's picture of 1920 x 1080 copied to the clipboard and printed
// to a one-page PDF file.
// The frames need a display: run under xvfb-run -a.
#include "BlockViewProject.h"
#include "DisplayBench.h"

#include "view/GeoEnvelopesSetDisplayPeer.h"
#include "view/ProcessScene.h"
#include "view/ReferenceGrid.h"
#include "view/SceneWindow.h"
#include "view/ViewPicture.h"
#include "view/ViewSettings.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "sections/CSectionSet.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/ProjectLoadSteps.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include "scene/Scene.h"

#include "../../domain/tests/envelopes/TestFacesEnvelopes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr int kSide = kBlockSide;

QApplication* application()
{
    static int argc = 1;
    static char name[] = "ViewBench";
    static char* argv[] = {name, nullptr};
    if (!haveDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void setUpProject()
{
    application();
    SetUpBlockProject();
}

void insertBoxes()
{
    InsertBlockBoxes();
}

void BM_InsertBlockBox(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        setUpProject();
        state.ResumeTiming();
        insertBoxes();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kSide);
    state.counters["scene_bytes_per_box"] = static_cast<double>(theScene().memoryBytes()) / (kSide * kSide * kSide);
}
BENCHMARK(BM_InsertBlockBox)->Unit(benchmark::kMillisecond)->Iterations(1);

// A slice change: the view section moves one bench and the view is
// updated (camera, slab, light, axis icon and the reference grid); the
// blocks stay as they are. Also counts the grid's crossing walks when the
// view is updated again unchanged (0 expected).
void BM_SliceChange(benchmark::State& state)
{
    setUpProject();
    insertBoxes();
    CProjectSettings& ps = theProjectSettings();
    ps.m_bGridShown = 1;
    ps.m_bGridAxis = {1, 1, 1};
    ps.m_fGridSize = {50.0f, 50.0f, 50.0f};
    theScene().setWindowPixels(1280, 1024);
    CSection& section = theSectionSet().currentSection;
    section = CSection{};
    section.anchorX = section.viewCentreX = 500.0f;
    section.anchorY = section.viewCentreY = 500.0f;
    section.corridorMinus = section.corridorPlus = 5.0f;
    section.viewWidth = section.viewHeight = 1000.0f;
    ViewSettings& view = theViewSettings();
    int bench = 0;
    for (auto _ : state) {
        section.anchorZ = section.viewCentreZ = 5.0f + 10.0f * static_cast<float>(bench++ % kSide);
        view.UpdateView();
    }
    const int before = ReferenceGridCache().computations();
    view.UpdateView();
    view.UpdateView();
    state.counters["grid_walks_unchanged"] = ReferenceGridCache().computations() - before;
}
BENCHMARK(BM_SliceChange)->Unit(benchmark::kMillisecond);

// --- frames --------------------------------------------------------------------

struct Window {
    // The application comes before the first widget, whichever benchmark runs first.
    QApplication* app = application();
    QMainWindow frame;
    SceneWindow* view = nullptr;
    double seconds = 0.0;
    long frames = 0;

    Window()
    {
        setUpProject();
        ShowBlocksInFrame(frame);
        frame.resize(800, 600);
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);
        view = dynamic_cast<SceneWindow*>(frame.centralWidget());
        draw();
        seconds = 0.0;
        frames = 0;
    }
    ~Window() { RemoveSceneWindow(); }
    void draw()
    {
        const std::clock_t start = std::clock();
        benchmark::DoNotOptimize(view->grabFramebuffer().constBits());
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        ++frames;
    }
    void counters(benchmark::State& state) const
    {
        state.counters["all_threads_cpu_ms_per_frame"] = seconds * 1000.0 / static_cast<double>(frames);
        state.counters["full_uploads_last_frame"] = view->fullUploadsLastFrame();
        state.counters["patched_items_last_frame"] = view->patchedItemsLastFrame();
    }
};

void BM_FrameStill(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Window w;
    for (auto _ : state)
        w.draw();
    w.counters(state);
}
BENCHMARK(BM_FrameStill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The spin tool turns the model a little between frames.
void BM_FrameSpinning(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Window w;
    scene::Point3 previous{400, 300, 0};
    SpinRotate(previous, {401, 300, 0}, {0, 0, 0});
    int step = 0;
    int uploads = 0;
    for (auto _ : state) {
        SpinRotate(previous, {401.0 + (++step % 50), 300, 0}, {0, 0, 0});
        w.draw();
        uploads += w.view->fullUploadsLastFrame() + w.view->patchedItemsLastFrame();
    }
    w.counters(state);
    state.counters["geometry_sent_while_spinning"] = uploads;
}
BENCHMARK(BM_FrameSpinning)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- clipboard and printing -----------------------------------------------------

// The view at 1920 x 1080, the frame grown around it.
void fullHd(Window& w)
{
    w.view->setFixedSize(1920, 1080);
    w.frame.adjustSize();
    QCoreApplication::processEvents();
}

void BM_CopyToClipboard(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Window w;
    fullHd(w);
    for (auto _ : state)
        benchmark::DoNotOptimize(CopyWindowToClipboard(w.view));
    state.counters["picture_pixels"] = static_cast<double>(w.view->width()) * w.view->height();
}
BENCHMARK(BM_CopyToClipboard)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "&Print" to a PDF file: the snapshot, then the one page written and put
// in place.
void BM_PrintPdfPage(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Window w;
    fullHd(w);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("view.pdf"));
    bool printed = true;
    for (auto _ : state) {
        ViewPrinter job;
        job.Snapshot(w.view);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printed = job.Print(printer) && printed;
    }
    state.counters["printed"] = printed ? 1 : 0;
    state.counters["pdf_bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_PrintPdfPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- the envelope-set display peer ---------------------------------------------------

// 200 faces envelopes of 20,000 triangles, drawn as solids.
void BM_PeerRepaintFaces(benchmark::State& state)
{
    application();
    theScene().reset();
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
    GeoEnvelopesSet set;
    for (int i = 0; i < 200; ++i) {
        auto* sphere = new GeoFacesEnvelope;
        addSphere(*sphere, 100.0 * (i % 20), 100.0 * (i / 20), 0, 40, 100, 101); // 2 x 100 x 100 triangles
        std::string name = "sphere" + std::to_string(i);
        set.add(sphere, "", &name, "", "", "");
        set.setDisplay(name, 200, 100, 50, GeoEnvelopesSetDisplayPeer::kSolid, 3, 0);
    }
    for (auto _ : state) {
        GeoEnvelopesSetDisplayPeer peer(&set);
        peer.repaint();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 20000);
}
BENCHMARK(BM_PeerRepaintFaces)->Unit(benchmark::kMillisecond)->Iterations(2);

// One envelope holding 10^6 blocks, drawn as block markers.
void BM_PeerRepaintBlocks(benchmark::State& state)
{
    application();
    theScene().reset();
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
    GeoEnvelopesSet set;
    auto* cube = new GeoFacesEnvelope;
    addCube(*cube, 0, 0, 0, 100);
    std::string name = "cube";
    set.add(cube, "", &name, "", "", "");
    set.setDisplay(name, 200, 100, 50, GeoEnvelopesSetDisplayPeer::kBlocks, 0, 0);
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 100, 100, 100);
    for (auto _ : state) {
        GeoEnvelopesSetDisplayPeer peer(&set);
        peer.setGrid(grid);
        peer.repaint();
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_PeerRepaintBlocks)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
