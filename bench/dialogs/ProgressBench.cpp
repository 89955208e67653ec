// SPDX-License-Identifier: GPL-3.0-or-later
// What a long operation pays per progress write on the user-interface
// thread: with no progress window, and with the threaded progress window
// alive, whose pump lets events through at most every 20 ms.
#include "dialogs/CThreadedProgressText.h"

#include "domain/framework/GeoObject.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class Plain : public GeoObject {
public:
    GeoStream* createInstance() const override { return new Plain(); }
};

// One block row of an estimation: the value every step, the text every 100.
void writeProgress(benchmark::State& state, Plain& object)
{
    std::int32_t step = 0;
    for (auto _ : state) {
        object.setProgressValue(step % 1000);
        if (step % 100 == 0)
            object.setProgressText("row " + std::to_string(step / 100));
        benchmark::DoNotOptimize(object.getBreakFlag());
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProgressWritesWithoutWindow(benchmark::State& state)
{
    Plain object;
    writeProgress(state, object);
}

void BM_ProgressWritesWithWindow(benchmark::State& state)
{
    Plain object;
    object.setProgressTitle("Estimating");
    auto* progress = new CThreadedProgressText(object);
    progress->Start();
    progress->Show(true);
    writeProgress(state, object);
    progress->Destroy();
}

BENCHMARK(BM_ProgressWritesWithoutWindow);
BENCHMARK(BM_ProgressWritesWithWindow)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
