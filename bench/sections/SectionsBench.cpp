// SPDX-License-Identifier: GPL-3.0-or-later
// The section wizard adding 1,000 sections to a list of 1,000 in the
// "Define Sections" dialog, against the floor of copying the same sections
// into a list; and the map profiles brought in line with a project of 50
// variables and 200 envelopes, as "Map Profiles" does on opening, against
// the floor of copying the same profiles.
#include "OffscreenApplication.h"

#include "sections/CSectionDialog.h"
#include "sections/MapProfileDef.h"

#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"

#include <benchmark/benchmark.h>

#include <list>
#include <random>

namespace {

CSectionSet thousandSections(bool shuffled)
{
    CSectionSet set;
    std::vector<int> order(1000);
    for (int i = 0; i < 1000; ++i)
        order[static_cast<std::size_t>(i)] = i;
    if (shuffled)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int i : order) {
        CSection s;
        s.name = "S" + std::to_string(i);
        s.azimuth = 30.0f;
        s.dip = -10.0f;
        s.corridorMinus = s.corridorPlus = 5.0f;
        set.AddSection(s);
    }
    return set;
}

void BM_SectionWizard(benchmark::State& state)
{
    offscreenApplication("SectionsBench");
    const CSectionSet source = thousandSections(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        CSectionDialog dialog;
        dialog.OnInitDialog(source, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(dialog.GenerateSections("S500", "W:", 0, 1, 1000, 1));
    }
}
BENCHMARK(BM_SectionWizard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Floor: the same number of sections copied into a working list.
void BM_SectionWizardFloor(benchmark::State& state)
{
    const CSectionSet source = thousandSections(false);
    for (auto _ : state) {
        CSectionSet copy = source;
        for (const CSection& s : source.sections)
            copy.AddSection(s);
        benchmark::DoNotOptimize(copy.sections.data());
    }
}
BENCHMARK(BM_SectionWizardFloor)->Unit(benchmark::kMillisecond);

std::list<MapProfileDef> profiles()
{
    theCompositeModel().fieldNames.clear();
    for (int i = 0; i < 50; ++i)
        theCompositeModel().fieldNames.push_back("V" + std::to_string(i));
    theEnvelopeSet().envelopes.resize(200);
    std::list<MapProfileDef> list(100);
    for (MapProfileDef& p : list)
        p.SyncWithProject();
    // Half of them from an older project: variables renamed.
    theCompositeModel().fieldNames[25] = "Renamed";
    return list;
}

void BM_SyncProfiles(benchmark::State& state)
{
    const std::list<MapProfileDef> start = profiles();
    for (auto _ : state) {
        state.PauseTiming();
        std::list<MapProfileDef> list = start;
        state.ResumeTiming();
        for (MapProfileDef& p : list)
            p.SyncWithProject();
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_SyncProfiles)->Unit(benchmark::kMillisecond);

// Floor: the same profiles copied once.
void BM_SyncProfilesFloor(benchmark::State& state)
{
    const std::list<MapProfileDef> start = profiles();
    for (auto _ : state) {
        std::list<MapProfileDef> list = start;
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_SyncProfilesFloor)->Unit(benchmark::kMillisecond);

} // namespace
