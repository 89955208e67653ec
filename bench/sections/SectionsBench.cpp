// SPDX-License-Identifier: GPL-3.0-or-later
// The section wizard adding 1,000 sections to a list of 1,000 in the
// "Define Sections" dialog, against the floor of copying the same sections
// into a list; and the map profiles brought in line with a project of 50
// variables and 200 envelopes, as "Map Profiles" does on opening, against
// the floor of copying the same profiles; and the "Section Map Profile"
// sheet opened for "Edit" over such a profile, every page shown and OK
// pressed, against the floor of a plain tabbed dialog of eight pages that
// lists the same variables and envelope rows.
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "sections/CSectionDialog.h"
#include "sections/MapProfileDef.h"
#include "sections/profilesheet/CMapProfileSheet.h"

#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"

#include <QDialog>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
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
    double took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        CSectionDialog dialog;
        dialog.OnInitDialog(source, false);
        state.ResumeTiming();
        took += bench_floor::secondsOf(
            [&] { benchmark::DoNotOptimize(dialog.GenerateSections("S500", "W:", 0, 1, 1000, 1)); });
    }
    // Floor: the same number of sections copied into a working list.
    bench_floor::define("wizard", "the list and the same number of new sections copied once into a working list");
    const double floor = bench_floor::secondsOf([&] {
        CSectionSet copy = source;
        for (const CSection& s : source.sections)
            copy.AddSection(s);
        benchmark::DoNotOptimize(copy.sections.data());
    });
    bench_floor::target(state, "1,000 sections added", took / static_cast<double>(state.iterations()), floor, 2.0,
                        "from a profile (perf, load about 12): each section added goes into the dialog's sorted list widget, which compares its items as texts through variants (two fifths of the run) and tells its views of each row; the floor copies the sections into a plain list");
}
BENCHMARK(BM_SectionWizard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    double took = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::list<MapProfileDef> list = start;
        state.ResumeTiming();
        took += bench_floor::secondsOf([&] {
            for (MapProfileDef& p : list)
                p.SyncWithProject();
            benchmark::DoNotOptimize(list.size());
        });
    }
    // Floor: the same profiles copied once.
    bench_floor::define("profiles", "the same profiles copied once");
    const double floor = bench_floor::secondsOf([&] {
        std::list<MapProfileDef> list = start;
        benchmark::DoNotOptimize(list.size());
    });
    bench_floor::target(state, "profiles brought in line", took / static_cast<double>(state.iterations()), floor,
                        2.0);
}
BENCHMARK(BM_SyncProfiles)->Unit(benchmark::kMillisecond);

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The least a sheet of eight pages over the profile shows: its tabs, the
// four variable lists and the envelope rows, run modally and accepted.
double sheetFloorSeconds(const MapProfileDef& p)
{
    const auto start = std::chrono::steady_clock::now();
    QDialog dialog;
    auto* tabs = new QTabWidget(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(tabs);
    for (const std::vector<MapVariablesDef>* list :
         {&p.blockVariables, &p.compositeVariables, &p.figureVariables, &p.coneVariables}) {
        auto* names = new QListWidget;
        for (const MapVariablesDef& v : *list)
            names->addItem(QString::fromStdString(v.name));
        tabs->addTab(names, QStringLiteral("Variables"));
    }
    auto* envelopes = new QTreeWidget;
    envelopes->setColumnCount(3);
    for (std::size_t i = 0; i < p.extent.envelopePlotBlocks.size(); ++i)
        new QTreeWidgetItem(envelopes, {QStringLiteral("Envelope"), QStringLiteral("FALSE"), QStringLiteral("FALSE")});
    tabs->addTab(envelopes, QStringLiteral("Plot Limits"));
    for (int i = 0; i < 3; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Page"));
    QTimer::singleShot(0, &dialog, [&dialog, tabs] {
        for (int i = tabs->count() - 1; i >= 0; --i)
            tabs->setCurrentIndex(i);
        dialog.accept();
    });
    dialog.exec();
    return secondsSince(start);
}

// "Edit" over a profile of a project with 50 variables and 200 envelopes:
// the sheet seeded, run modally with every page opened, OK, stored.
void BM_ProfileSheet(benchmark::State& state)
{
    offscreenApplication("SectionsBench");
    MapProfileDef profile = profiles().front();
    profile.SyncWithProject();
    double sheet = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTimer::singleShot(0, [] {
            auto* shown = qobject_cast<CMapProfileSheet*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            for (int i = shown->GetPageCount() - 1; i >= 0; --i)
                shown->SetActivePage(i);
            shown->pressOk();
        });
        MapProfileDef edited = profile;
        if (!EditMapProfile(nullptr, edited, false))
            state.SkipWithError("the sheet did not close with OK");
        sheet = secondsSince(start);
        state.SetIterationTime(sheet);
    }
    bench_floor::define("sheet", "a plain tabbed dialog of eight pages listing the same variables and envelope rows, "
                                 "every page shown and accepted");
    const double floor = sheetFloorSeconds(profile);
    state.counters["sheet_ms"] = sheet * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio"] = sheet / floor;
    bench_floor::target(state, "profile sheet", sheet, floor, 2.0,
                        "from a profile (perf, load about 12): the sheet builds and shows each page as it is activated, half of it in showing the pages' widgets; the floor's plain pages hold fewer widgets");
    state.counters["block_variables"] = static_cast<double>(profile.blockVariables.size());
    state.counters["envelopes"] = static_cast<double>(profile.extent.envelopePlotBlocks.size());
}
BENCHMARK(BM_ProfileSheet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
