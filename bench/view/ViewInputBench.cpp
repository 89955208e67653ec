// SPDX-License-Identifier: GPL-3.0-or-later
// The 3-D view's input over 10^6 blocks in the main window, as the program
// runs it: rubber bands and pointer moves, the navigation commands (each
// should cost one view update and one frame), a double-click selection and
// auto-spin ticks against frames. The frames need a display: run under
// xvfb-run -a.
#include "BlockViewProject.h"
#include "DisplayBench.h"

#include "view/CQuarrixView.h"
#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "sections/CSectionSet.h"
#include "project/CColorTable.h"
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/ProjectLoadSteps.h"

#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QApplication* application()
{
    return benchApplication("ViewInputBench");
}

// A project of 100^3 blocks of 10 m, one variable in 25 bins, shown as
// boxes in the main window's view.
struct Window {
    // The frame is built from the address of this member, so doc has to stay declared above it:
    // members are constructed in declaration order and destroyed in reverse, which keeps the
    // document alive for the frame's whole life.
    CQuarrixDoc doc;
    CMainFrame frame{&doc};
    CQuarrixView* view = nullptr;

    // Builds the project before the frame, because the settings copied below come from it, and
    // clears the interaction and tool states, which live outside this struct. The view can be
    // looked up only after ShowBlocksInFrame has filled the frame. The closing settle() paints the
    // first frames here, so they are not charged to the first benchmark.
    Window()
    {
        SetUpBlockProject();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bBlocksLoaded = 1;
        ps.m_bOriginSet = 1;
        ps.m_ptZoomMin = ps.m_ptMin;
        ps.m_ptZoomMax = ps.m_ptMax;
        theViewInteraction().Reset();
        CQuarrixView::ResetToolStates();
        ShowBlocksInFrame(frame);
        frame.resize(1024, 768);
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);
        view = CQuarrixView::Of(&frame);
        frame.UpdateCommandUI();
        settle();
    }
    // This body runs while frame and doc still exist, so the scene window is removed from a hidden
    // but live frame, and the shared interaction state is cleared last.
    ~Window()
    {
        frame.hide();
        RemoveSceneWindow();
        theViewInteraction().Reset();
    }
    // Lets the window paint what was asked for.
    void settle()
    {
        // The second pass picks up events that handlers of the first one have posted, such as a
        // paint asked for by an update.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Sends the event straight to the view, which has handled it by the time this returns.
    // Positions are in the view's own pixels. A move names no button and only a press reports one
    // as held, so the moves of a drag look the same as idle ones and differ only by the press sent
    // before them.
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(x, y);
        QMouseEvent event(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons{button} : Qt::MouseButtons{},
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // The command states are refreshed first because a disabled QAction ignores trigger(), and the
    // step would then measure nothing.
    void command(int id)
    {
        frame.UpdateCommandUI();
        frame.action(id)->trigger();
    }
};

// The one window that the benchmarks share, built on first use because filling it with 10^6 blocks
// is slow. Whatever a benchmark switches on in it stays on for the next one. The pointer itself is
// returned by reference so that main can destroy the window through it.
std::unique_ptr<Window>& window()
{
    static std::unique_ptr<Window> w;
    if (!w) {
        application();
        w = std::make_unique<Window>();
    }
    return w;
}


// One pointer move during a zoom box drag and the frame it asks for.
void BM_RubberBandMove(benchmark::State& state)
{
    // Tested before window() is called, so that no window is built without a display.
    if (skipWithoutDisplay(state))
        return;
    Window& w = *window();
    w.command(CommandIds::ID_ZOOM);
    w.mouse(QEvent::MouseButtonPress, 200, 200);
    w.mouse(QEvent::MouseMove, 210, 210); // the last frame is kept here
    w.settle();
    // Read after settle(), so frames caused by the command and the first moves stay out of the
    // count.
    const int scenes = w.view->sceneFrames();
    int step = 0;
    for (auto _ : state) {
        // The end point keeps changing, so each move has a new band to draw: step 250 gives (470,
        // 270), and the path repeats after 600 moves.
        w.mouse(QEvent::MouseMove, 220 + step % 300, 220 + step % 200);
        ++step;
        // repaint() paints at once, whereas update() could merge several moves into one frame.
        w.view->repaint();
        w.settle();
    }
    state.counters["scene_frames"] = w.view->sceneFrames() - scenes;
    // No button release is ever sent for the press above, so Escape is what ends the drag before
    // the next benchmark uses the window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.view, &escape);
    w.settle();
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A pointer move in idle: the coordinate pane's position, no frame.
void BM_PointerMove(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Window& w = *window();
    w.settle();
    const int scenes = w.view->sceneFrames();
    int step = 0;
    for (auto _ : state) {
        w.mouse(QEvent::MouseMove, 100 + step % 500, 100 + step % 400);
        ++step;
        w.settle();
    }
    // A total over the whole run, not a figure per move.
    state.counters["scene_frames"] = w.view->sceneFrames() - scenes;
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond);

// A navigation step and the frame after it, with the view updates and the
// scene frames it cost.
template <class Step>
void navigation(benchmark::State& state, Step step)
{
    // Runs step(w) and the painting it causes as one timed unit. The update and frame counters are
    // read on both sides of each pass, so the reported figures are averages per step: 40 passes
    // with 40 updates give 1.0.
    if (skipWithoutDisplay(state))
        return;
    Window& w = *window();
    w.settle();
    // A copy, not a reference, since the steps change the current section itself.
    const CSection start = theSectionSet().currentSection;
    std::int64_t updates = 0, frames = 0;
    for (auto _ : state) {
        const std::int64_t u = theViewSettings().viewUpdates;
        const int f = w.view->sceneFrames();
        step(w);
        w.settle();
        updates += theViewSettings().viewUpdates - u;
        frames += w.view->sceneFrames() - f;
        state.PauseTiming();
        // Without this each pass would start where the last one ended, and repeated zooms or pans
        // would drift away from the blocks. The timer is paused so the copy is not measured.
        theSectionSet().currentSection = start;
        state.ResumeTiming();
    }
    state.counters["view_updates_each"] = static_cast<double>(updates) / static_cast<double>(state.iterations());
    state.counters["scene_frames_each"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_ZoomBox(benchmark::State& state)
{
    // A box of 300 x 300 pixels. The command is given again in each pass, so choosing the tool is
    // part of the measured cost.
    navigation(state, [](Window& w) {
        w.command(CommandIds::ID_ZOOM);
        w.mouse(QEvent::MouseButtonPress, 300, 200);
        w.mouse(QEvent::MouseMove, 600, 500);
        w.mouse(QEvent::MouseButtonRelease, 600, 500);
    });
}
BENCHMARK(BM_ZoomBox)->Unit(benchmark::kMillisecond);

void BM_Pan(benchmark::State& state)
{
    // A drag of 100 pixels to the right and 60 down, sent as a single move.
    navigation(state, [](Window& w) {
        w.command(CommandIds::ID_PAN);
        w.mouse(QEvent::MouseButtonPress, 300, 200);
        w.mouse(QEvent::MouseMove, 400, 260);
        w.mouse(QEvent::MouseButtonRelease, 400, 260);
    });
}
BENCHMARK(BM_Pan)->Unit(benchmark::kMillisecond);

void BM_ZoomAll(benchmark::State& state)
{
    navigation(state, [](Window& w) { w.command(CommandIds::ID_ZOOM_ALL); });
}
BENCHMARK(BM_ZoomAll)->Unit(benchmark::kMillisecond);

void BM_PanStep(benchmark::State& state)
{
    navigation(state, [](Window& w) { w.command(CommandIds::ID_PAN_UP); });
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

// A double-click on the blocks with blocks selectable.
void BM_DoubleClickSelection(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Window& w = *window();
    ViewSettings& settings = theViewSettings();
    settings.blocksSelectable = 1;
    settings.ApplySelectability();
    w.settle();
    int hits = 0;
    for (auto _ : state) {
        // Cleared before each click, so a key left by the previous pass cannot count as a hit. Key
        // 0 is a valid hit, hence the test for >= 0 below.
        w.view->selectedKey = -1;
        // Half of the 1024 x 768 given to the frame, so the click lands near the middle of the
        // view.
        w.mouse(QEvent::MouseButtonDblClick, 512, 384);
        hits += w.view->selectedKey >= 0 ? 1 : 0;
    }
    state.counters["hits"] = hits;
    // Switched back off because the other benchmarks use the same window and settings.
    settings.blocksSelectable = 0;
    settings.ApplySelectability();
}
BENCHMARK(BM_DoubleClickSelection)->Unit(benchmark::kMillisecond);

// Auto-spin for two seconds: the 25 ms ticks that arrived and the frames
// drawn, each a second.
void BM_AutoSpin(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    Window& w = *window();
    w.doc.m_bObjectSelected = 1;
    w.view->spinCentre = {0.0f, 0.0f, 0.0f};
    // Counts the timer events delivered to the view. Returning false passes them on, so the spin
    // goes on as usual while it is watched.
    struct TickCounter : QObject {
        int ticks = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Timer)
                ++ticks;
            return false;
        }
    } counter;
    for (auto _ : state) {
        w.command(CommandIds::ID_SPIN);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.view, &enter);
        // Installed after the spin has been started and removed before it is stopped, so ticks and
        // frames cover the same stretch of time.
        w.view->installEventFilter(&counter);
        const int frames = w.view->sceneFrames();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The loop can overrun its 2000 ms while a frame is drawn, so the rates use the time
        // really taken: 80 ticks in 2.0 s give 40 a second, the full rate of a 25 ms timer.
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        w.view->removeEventFilter(&counter);
        state.counters["ticks_per_second"] = counter.ticks / seconds;
        state.counters["frames_per_second"] = (w.view->sceneFrames() - frames) / seconds;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w.view, &escape);
    }
}
// One pass is enough, as it lasts two seconds by itself, and a further pass would overwrite the
// counters.
BENCHMARK(BM_AutoSpin)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The callback destroys the shared window explicitly; left to its static pointer, it would
    // live until program exit, when widgets may no longer have an application.
    return runDisplayBenchmarks(argc, argv, "ViewInputBench", [] { window().reset(); });
}
