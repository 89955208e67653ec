// SPDX-License-Identifier: GPL-3.0-or-later
// "Estimation Settings" over a large project: 1,000 envelopes, 100 seams,
// 50 loaded variables and 500 manual composite tags (with the envelopes'
// and seams' own, 1,599 tags). The sheet is filled and shown
// with every page made once (in page order, and in a random order), then
// cancelled; or confirmed and written back. The floor beside the write-back,
// measured in the same run, writes and reads back the records that the
// sheet edits.
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/EstimationSettingsSheet.h"
#include "model/ModelSources.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"

#include "project/CompositeTagSet.h"

#include "platform/CArchive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEnvelopes = 1000;
constexpr int kSeams = 100;
constexpr int kLoaded = 50;
// Manual tags, on top of one tag per envelope and seam that the sheet keeps
// in step.
constexpr int kManualTags = 500;

void buildProject()
{
    offscreenApplication("EstimationSettingsSheetBench");
    InstallModelSources();
    CompositeModel& composites = theCompositeModel();
    std::vector<std::string> names;
    for (int v = 0; v < kLoaded; ++v)
        names.push_back("Assay" + std::to_string(v));
    composites.UpdateLoadedVariables(names);
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.Reset();
    for (int e = 0; e < kEnvelopes; ++e) {
        Envelope envelope;
        envelope.name = "Zone" + std::to_string(e);
        envelope.contourCount = 1;
        envelope.contours = {{{10.0 * e, 0, 5}, {10.0 * e + 5, 0, 5}, {10.0 * e, 5, 5}}};
        envelope.estimationSelected = e % 3 == 0 ? 1 : 0;
        envelopes.envelopes.push_back(envelope);
    }
    envelopes.count = kEnvelopes;
    SeamSet& seams = theSeamSet();
    seams.Reset();
    for (int s = 1; s < kSeams; ++s) {
        Seam seam;
        seam.name = "Seam" + std::to_string(s);
        seam.estimate = s % 2;
        seams.seams.push_back(seam);
    }
    seams.count = kSeams;
    CompositeTagSet& tags = theCompositeTags();
    tags.Reset();
    tags.SyncTags();
    for (int t = 0; t < kManualTags; ++t)
        tags.m_aTags.emplace_back("Manual" + std::to_string(t), Tag::kManual);
    tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
    CEstimationSettings& settings = theEstimationSettings();
    settings.m_assays.clear();
    for (int v = 0; v < kLoaded; v += 2)
        settings.m_assays.push_back(v);
}

// Fills the sheet, shows it and makes every page once, in the given order.
void openAll(EstimationSettingsSheet& sheet, const std::vector<int>& order)
{
    sheet.Fill();
    sheet.sheet.show();
    for (int page : order)
        sheet.sheet.SetActivePage(page);
}

std::vector<int> pageOrder(bool random)
{
    EstimationSettingsSheet probe;
    probe.Fill();
    std::vector<int> order(static_cast<std::size_t>(probe.sheet.GetPageCount()));
    std::iota(order.begin(), order.end(), 0);
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937(49));
    return order;
}

void BM_OpenEveryPage(benchmark::State& state)
{
    const std::vector<int> order = pageOrder(state.range(0) != 0);
    for (auto _ : state) {
        EstimationSettingsSheet sheet;
        openAll(sheet, order);
        sheet.sheet.pressCancel();
    }
    state.SetLabel(state.range(0) != 0 ? "random page order" : "page order");
}

// The floor: the records the sheet edits written and read back.
template <typename T>
void roundTrip(T& object)
{
    platform::CArchive out;
    object.Serialize(out);
    platform::CArchive in(out.buffer());
    object.Serialize(in);
}

void roundTripRecords()
{
    roundTrip(theEstimationSettings());
    roundTrip(theEnvelopeSet());
    roundTrip(theSeamSet());
    roundTrip(theCompositeTags());
}

// OK and the write-back alone; the sheet is opened outside the timing.
void BM_OkWriteBack(benchmark::State& state)
{
    const std::vector<int> order = pageOrder(false);
    double took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sheet = std::make_unique<EstimationSettingsSheet>();
        openAll(*sheet, order);
        state.ResumeTiming();
        took += bench_floor::secondsOf([&] {
            if (!sheet->sheet.pressOk())
                state.SkipWithError("the sheet refused OK");
            sheet->WriteBack();
        });
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    bench_floor::define("write back", "the records the sheet edits written into an archive and read back once");
    const double floor = bench_floor::secondsOf([] { roundTripRecords(); });
    bench_floor::target(state, "OK and write-back", took / static_cast<double>(state.iterations()), floor, 2.0,
                        "from a profile (perf, load about 12): OK activates and lays out each page before it writes back (the list views sizing their items through the style: half of the run); the write-back itself is a fifth");
}

} // namespace

BENCHMARK(BM_OpenEveryPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OkWriteBack)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    buildProject();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
