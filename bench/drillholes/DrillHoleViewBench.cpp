// SPDX-License-Identifier: GPL-3.0-or-later
// The loader's work after a load, on the program's own path (its dialogs'
// prompts, the progress line, the column viewer and Tabulix's export):
// appending 1,000 holes to 10,000 and choosing them; showing the 100,000
// assay rows of 1,000 chosen holes of 10,000; writing them to a CSV file.
// Each figure stands beside a floor measured in the same run.
#include "drillholes/HoleTableView.h"
#include "drillholes/LoadSession.h"
#include "drillholes/LoaderDialogs.h"
#include "drillholes/LoaderGeoDatabase.h"

#include "columnview/GeoFlatEditor.h"
#include "flatfile/FlatFileReader.h"

#include "BenchFolder.h"
#include "MachineLoad.h"
#include "MemoryReader.h"
#include "OffscreenApplication.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

using namespace bindora;
using Clock = std::chrono::steady_clock;

namespace {
// The program's dialogs, but the choice and the boxes a user would click:
// the first `take` holes offered, every message answered OK, and the viewer
// closed as soon as it shows.
class BenchDialogs : public LoaderDialogs {
public:
    BenchDialogs() { install(this); }
    ~BenchDialogs() override { install(nullptr); }
    Answer message(const std::string&, Icon, Buttons) override { return Answer::Ok; }
    std::vector<std::string> selectHoles(const std::vector<std::string>& offered) override
    {
        return std::vector<std::string>(offered.begin(),
                                        offered.begin() + static_cast<long>(std::min(take, offered.size())));
    }
    void showTable(GeoFlatEditor& table, long decimals) override
    {
        shownRows = table.rowCount();
        // Closed once its modal loop runs.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* viewer = QApplication::activeModalWidget())
                viewer->close();
        });
        closer.start(1);
        LoaderDialogs::showTable(table, decimals);
    }
    std::size_t take = 1000000;
    int shownRows = 0;
};

// Holes first..last in random order, a straight survey and `assays` assays each.
std::array<std::vector<std::vector<std::string>>, 3> source(int first, int last, int assays)
{
    std::mt19937 random(5);
    std::vector<int> order;
    for (int i = first; i <= last; ++i)
        order.push_back(i);
    std::shuffle(order.begin(), order.end(), random);
    std::array<std::vector<std::vector<std::string>>, 3> rows;
    for (int i : order) {
        const std::string name = "DH" + std::to_string(100000 + i);
        rows[0].push_back({"", name, std::to_string(i * 10), "0", "100", "30", "-60", "500"});
        rows[1].push_back({"A", name, "30", "-60", "250"});
        for (int a = 0; a < assays; ++a)
            rows[2].push_back({name, std::to_string(a * 5), std::to_string(a * 5 + 5), "1.25"});
    }
    return rows;
}

bool load(LoaderGeoDatabase& loader, const std::array<std::vector<std::vector<std::string>>, 3>& rows)
{
    MemoryReader c(rows[0]), s(rows[1]), a(rows[2]);
    return loader.loadFromReaders({&c, &s, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
}

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Reading a file's bytes whole, the floor of any walk over it.
double readFloor(const std::filesystem::path& path)
{
    const auto start = Clock::now();
    std::vector<char> bytes(std::filesystem::file_size(path));
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    return seconds(start);
}

void BM_AppendChoice(benchmark::State& state)
{
    BenchDialogs dialogs;
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au"}, {0}, {0});
    load(loader, source(1, 10000, 1));
    const auto added = source(10001, 11000, 1);
    for (auto _ : state) {
        state.PauseTiming();
        loader.appendToFile(true);
        LoadSession session(loader);
        MemoryReader c(added[0]), s(added[1]);
        std::string log;
        session.unsorted(LoaderGeoDatabase::Collars).readTable(c, true, log);
        session.unsorted(LoaderGeoDatabase::Surveys).readTable(s, true, log);
        session.traceHoles();
        state.ResumeTiming();
        const auto chosen = session.selectHoles();
        state.PauseTiming();
        state.counters["chosen"] = static_cast<double>(chosen.size());
        state.counters["floor_s"] = readFloor(loader.finalTable(LoaderGeoDatabase::Collars).recordPath());
        state.ResumeTiming();
    }
    state.counters["load"] = machineLoad();
}
BENCHMARK(BM_AppendChoice)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 holes of 100 assays each, loaded once for the two benchmarks below;
// the loader and its folder of tables go when the program ends.
LoaderGeoDatabase& loadedHoles()
{
    static const std::unique_ptr<LoaderGeoDatabase> loader = [] {
        auto made = std::make_unique<LoaderGeoDatabase>();
        made->setAssaysSchema({"Au"}, {0}, {0});
        load(*made, source(1, 10000, 100));
        return made;
    }();
    return *loader;
}

std::vector<std::string> everyTenth()
{
    std::vector<std::string> names;
    for (int i = 1; i <= 10000; i += 10)
        names.push_back("DH" + std::to_string(100000 + i));
    return names;
}

void BM_ViewChosenAssays(benchmark::State& state)
{
    BenchDialogs dialogs;
    LoaderGeoDatabase& loader = loadedHoles();
    const auto names = everyTenth();
    for (auto _ : state) {
        loader.viewExportHoleData(names, HoleTableView::Assays, false);
        state.PauseTiming();
        // The floor: the same rows put into a table and shown.
        const auto start = Clock::now();
        auto table = loader.finalTable(LoaderGeoDatabase::Assays).makeViewer();
        for (int row = 0; row < dialogs.shownRows; ++row) {
            table->putString("DH100001");
            for (int col = 1; col < table->columnCount(); ++col)
                table->putDouble(row * 0.5 + col);
            table->writeLine();
        }
        dialogs.showTable(*table, 5);
        state.counters["floor_s"] = seconds(start);
        state.counters["rows"] = dialogs.shownRows;
        state.ResumeTiming();
    }
    state.counters["load"] = machineLoad();
}
BENCHMARK(BM_ViewChosenAssays)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportChosenAssaysToCsv(benchmark::State& state)
{
    BenchDialogs dialogs;
    tabulix_test::ScriptedDialogs files;
    const auto path = bench_folder::file("assays.csv");
    files.save = [&](CFileExportDialog& d) {
        d.OnTypeChange(1, "");
        d.chosenPath = path.string();
        return true;
    };
    files.selector = [](DialogColumnsSelector& d) {
        std::string warning;
        return d.onOk(warning);
    };
    LoaderGeoDatabase& loader = loadedHoles();
    const auto names = everyTenth();
    for (auto _ : state) {
        loader.viewExportHoleData(names, HoleTableView::Assays, true);
        state.PauseTiming();
        // The floor: the same bytes written and read back.
        const auto bytes = std::filesystem::file_size(path);
        const auto start = Clock::now();
        std::vector<char> data(bytes, 'x');
        const auto copy = path.string() + ".floor";
        if (std::FILE* f = std::fopen(copy.c_str(), "wb")) {
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
        readFloor(copy);
        std::filesystem::remove(copy);
        state.counters["floor_s"] = seconds(start);
        state.counters["MB"] = static_cast<double>(bytes) / 1e6;
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.counters["load"] = machineLoad();
}
BENCHMARK(BM_ExportChosenAssaysToCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
