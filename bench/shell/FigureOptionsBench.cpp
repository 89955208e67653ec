// SPDX-License-Identifier: GPL-3.0-or-later
// The figure sheet opened over 1,000 figures in 100 groups: filled from the
// figure collection, "Figures" shown, then "Figure Groups" (which rebuilds
// the groups and pushes them down when left), then cancelled. The figure
// names come in the collection in sorted and in random order (the figure
// list sorts them). The floor beside it: a plain two-tab dialog whose two
// lists take the same names and group entries.
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "objects/FigureSet.h"
#include "shell/options/COptionsFigureGroupsPage.h"
#include "shell/options/COptionsFigurePropSheet.h"
#include "shell/options/COptionsFiguresPage.h"

#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFigures = 1000;
constexpr int kGroups = 100;

void buildFigures(bool random)
{
    FigureSet& set = theFigureSet();
    set = FigureSet();
    std::vector<int> order(kFigures);
    for (int i = 0; i < kFigures; ++i)
        order[static_cast<std::size_t>(i)] = i;
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937(68));
    for (int i : order) {
        Figure f(0);
        char name[32];
        std::snprintf(name, sizeof name, "Bench %04d", i);
        f.name = name;
        f.group = "Group " + std::to_string(i % kGroups);
        f.renderMode = i % 5;
        f.visible = i % 7 == 0 ? 0 : 1;
        set.figures.push_back(f);
    }
    set.figureCount = kFigures;
}

// The floor: a plain two-tab dialog whose lists hold the same names and
// groups, shown with both tabs visited.
double plainListsDialogSeconds()
{
    bench_floor::define("sheet", "a plain two-tab dialog whose lists hold the same names and groups, shown with "
                                 "both tabs visited and closed");
    return bench_floor::secondsOf([] {
        QDialog dialog;
        auto* tabs = new QTabWidget(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(tabs);
        auto* first = new QWidget;
        auto* names = new QComboBox(first);
        auto* entries = new QComboBox(first);
        auto* second = new QWidget;
        auto* groupList = new QComboBox(second);
        tabs->addTab(first, QStringLiteral("Figures"));
        tabs->addTab(second, QStringLiteral("Figure Groups"));
        QStringList nameTexts, groupTexts;
        for (const Figure& f : theFigureSet().figures) {
            nameTexts << QString::fromStdString(f.name);
            groupTexts << QString::fromStdString(f.group);
        }
        nameTexts.sort(Qt::CaseInsensitive);
        names->addItems(nameTexts);
        entries->addItems(groupTexts);
        groupTexts.removeDuplicates();
        groupList->addItems(groupTexts);
        dialog.show();
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
        dialog.reject();
        benchmark::DoNotOptimize(names->count());
    });
}

void BM_OpenFigureSheet(benchmark::State& state)
{
    buildFigures(state.range(0) != 0);
    double took = 0.0;
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        COptionsFigurePropSheet sheet("Figure Options");
        auto* figures = new COptionsFiguresPage(&sheet);
        auto* groups = new COptionsFigureGroupsPage(&sheet);
        sheet.LoadFrom(theFigureSet());
        figures->m_bUseDilution = theFigureSet().useDilution;
        sheet.AddPage(figures);
        sheet.AddPage(groups);
        sheet.show();
        sheet.SetActivePage(1);
        sheet.SetActivePage(0);
        sheet.pressCancel();
        benchmark::DoNotOptimize(figures->m_figures->count());
        took += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }
    state.SetLabel(state.range(0) != 0 ? "random name order" : "sorted name order");
    bench_floor::target(state, "figure options opened", took / static_cast<double>(state.iterations()),
                        plainListsDialogSeconds(), 2.0);
}

} // namespace

BENCHMARK(BM_OpenFigureSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
