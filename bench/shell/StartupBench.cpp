// SPDX-License-Identifier: GPL-3.0-or-later
// The program started with a large project on its command line, as a user
// starts it (no splash, no update check): 1,000,000 blocks shown as markers
// and 100,000 composites. Figures: seconds to a usable window (the start-up
// returned and the first events handled: the window answers), seconds until
// every block is in the scene, and whether the scene then holds the same
// blocks in the same bins as drawing the whole model at once. The view is a
// plan through the middle of the model with a corridor of one bench (0), or
// the whole model from above with no corridor (1). Beside them the floor of
// opening the same file (BenchFloors.h); the target is a usable window within
// 2 s. Run under xvfb-run -a to include the window's first frame; offscreen
// the scene is built and drawn nowhere.
#include "BenchFloors.h"
#include "LargeProject.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixApp.h"
#include "shell/CQuarrixDoc.h"

#include "model/BlockModel.h"
#include "sections/CSectionSet.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// The seconds of processor time the calling thread has used.
double threadSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What a profile of the start-up found (perf, load about 15).
const char* const kStartWhy =
    "of the main thread's time to the usable window, reading the project is about 90% (the blocks' store records "
    "half of it, the blocks the view shows drawn with the load a fifth, the composites' markers a tenth) and "
    "making the OpenGL context 14%; on this loaded machine the thread gets about half the clock";

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The project saved with the view asked for: a plan at mid-height with a
// corridor of one bench, or the whole model with no corridor.
std::string savedProject(int view)
{
    const std::string path = folder().filePath(QStringLiteral("start%1.qrd").arg(view)).toStdString();
    if (std::filesystem::exists(path))
        return path;
    static bool built = false;
    if (!built) {
        large_project::build();
        built = true;
    }
    CSection& s = theSectionSet().currentSection;
    s.azimuth = 0.0f;
    s.dip = -90.0f;
    s.anchorX = s.viewCentreX = 500.0f;
    s.anchorY = s.viewCentreY = 500.0f;
    s.anchorZ = s.viewCentreZ = 250.0f;
    s.viewWidth = s.viewHeight = 1100.0f;
    s.corridorMinus = s.corridorPlus = view == 0 ? 2.5f : 0.0f;
    CQuarrixDoc doc;
    if (!doc.OnSaveDocument(QString::fromStdString(path)))
        return {};
    return path;
}

// The blocks in the scene: per bin, how many items and the sum of their
// points' coordinates.
std::vector<std::pair<long long, double>> blockSignature()
{
    scene::Scene& s = theScene();
    std::vector<std::pair<long long, double>> bins;
    for (int b = 0; b < ViewSettings::kBins; ++b) {
        long long count = 0;
        double sum = 0.0;
        s.beginContentsSearch("?Model/blocks/bin" + std::to_string(b), "geometry");
        std::string type;
        scene::Key key = 0;
        std::vector<scene::Point3f> points;
        scene::ItemKind kind{};
        while (s.findContents(type, key)) {
            ++count;
            if (s.itemGeometry(key, kind, points))
                for (const scene::Point3f& p : points)
                    sum += static_cast<double>(p.x) + 3.0 * p.y + 7.0 * p.z;
        }
        s.endContentsSearch();
        bins.emplace_back(count, sum);
    }
    return bins;
}

void BM_StartWithProject(benchmark::State& state)
{
    auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
    const int view = static_cast<int>(state.range(0));
    const std::string path = savedProject(view);
    if (path.empty()) {
        state.SkipWithError("the project could not be saved");
        return;
    }
    const CMainFrame::StartUpOptions quiet{false, false, 0};
    double usable = 0.0, done = 0.0, usableCpu = 0.0;
    bool same = false;
    long long blocks = 0;
    for (auto _ : state) {
        const double cpuBefore = threadSeconds();
        usable = bench_floor::secondsOf([&] {
            if (!app->InitInstance(QStringList{QStringLiteral("quarrix"), QString::fromStdString(path)}, quiet))
                state.SkipWithError("the program did not start");
            QCoreApplication::processEvents();
        });
        usableCpu = threadSeconds() - cpuBefore;
        done = usable + bench_floor::secondsOf([] {
            while (theBlockModel().BlocksLeftToDraw())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::processEvents();
        });
        state.PauseTiming();
        // The picture once done, against the whole model drawn at once.
        const auto drawn = blockSignature();
        theBlockModel().ProcessBlocks();
        same = drawn == blockSignature();
        blocks = 0;
        for (const auto& [count, sum] : drawn)
            blocks += count;
        app->mainFrame()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["usable_s"] = usable;
    state.counters["usable_cpu_s"] = usableCpu;
    state.counters["done_s"] = done;
    state.counters["blocks_drawn"] = static_cast<double>(blocks);
    state.counters["same_picture"] = same ? 1.0 : 0.0;
    bench_floor::define("open", "one sequential read of the project file plus as many bytes as the block store holds "
                                "written once (the store is not synced)");
    const std::filesystem::path copy = folder().filePath(QStringLiteral("floor.store")).toStdString();
    const double floor = bench_floor::readFile(path)
        + bench_floor::writeSize(copy, static_cast<std::size_t>(theBlockModel().Store().fileBytes()), false);
    std::filesystem::remove(copy);
    state.counters["floor_s"] = floor;
    state.counters["x_floor"] = usable / floor;
    state.counters["load"] = machineLoad();
    bench_floor::statedTarget(
        std::string("usable window within 2 s, ") + (view == 0 ? "plan with a corridor" : "whole model"),
        bench_floor::formatted(usable <= 2.0 ? "met (%.2f s, %.1fx the open's floor" : "not met (%.2f s, %.1fx the open's floor",
                               usable, usable / floor)
            + bench_floor::formatted("; every block drawn at %.2f s", done)
            + (same ? "; the same picture as drawing at once" : "; NOT the picture of drawing at once")
            + bench_floor::formatted("; the main thread's processor time %.2f s; load %.1f)", usableCpu,
                                     machineLoad())
            + (usable <= 2.0 ? "" : std::string(": ") + kStartWhy));
}

} // namespace

BENCHMARK(BM_StartWithProject)->ArgName("view")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CQuarrixApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!benchmark::ReportUnrecognizedArguments(argc, argv))
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app.ExitInstance(0);
    return 0;
}
