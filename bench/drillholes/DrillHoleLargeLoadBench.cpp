// SPDX-License-Identifier: GPL-3.0-or-later
// A large flat-file load on the program's own path: 39,900 holes, 279,300
// surveys and 3.56 million assays in feet read from CSV files through
// Tabulix's import (its dialogs answered, its wait cursor up), the loader's
// progress line shown, every hole chosen. The assay rows come sorted by hole
// (sequential) or shuffled (random). The hole names are short (8 bytes) or
// longer than the 31 bytes a record holds (45 bytes of ASCII, or UTF-8 cut
// inside a character), each unique in its first 31 bytes, so that the same
// holes and rows are loaded. Beside each figure stand the floors
// measured in the same run: the final tables' bytes written and read back,
// and the three files parsed through the same user flat files. Peak memory
// is the resident high-water mark of the load; "kept_MB" what it still holds
// once the loader is gone.
#include "drillholes/FlatFileLoad.h"
#include "drillholes/LoaderDialogs.h"
#include "drillholes/LoaderGeoDatabase.h"

#include "flatfile/GeoUserFlatFile.h"

#include "BenchFloors.h"
#include "BenchFolder.h"
#include "MachineLoad.h"
#include "OffscreenApplication.h"
#include "ResidentMemory.h"
#include "ScriptedDialogs.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

#include <malloc.h>

using namespace bindora;
using Clock = std::chrono::steady_clock;
using Table = LoaderGeoDatabase::Table;

namespace {
constexpr int kHoles = 39900;
constexpr int kSurveys = 7;
constexpr long kAssays = 3560000;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct SourceFiles {
    std::filesystem::path folder, collars, surveys, assays;
    ~SourceFiles() { std::filesystem::remove_all(folder); }
};

enum Names { Short, LongAscii, LongUtf8 };
const char* const kNameTails[] = {"", "-EXPLORATION-2023-RC-NORTHERN-ZONE-W1",
                                  ("-\xC3\x89TUDE-MINI\xC3\x88RE-\xC3\x91" "AND\xC3\x9A-2023-FORAGE-W1")};

// The three CSV files, written once for the run.
const SourceFiles& sourceFiles(bool shuffled, Names names)
{
    static SourceFiles files[2][3];
    SourceFiles& f = files[shuffled ? 1 : 0][names];
    if (!f.folder.empty())
        return f;
    f.folder = bench_folder::file(std::string(shuffled ? "random" : "sequential") + std::to_string(names));
    std::filesystem::create_directories(f.folder);
    f.collars = f.folder / "collars.csv";
    f.surveys = f.folder / "surveys.csv";
    f.assays = f.folder / "assays.csv";
    std::mt19937 random(17);
    std::uniform_real_distribution<double> azimuth(0, 360), dip(-89, -50), grade(0, 12);
    std::ofstream collars(f.collars), surveys(f.surveys);
    std::vector<std::string> assayRows;
    assayRows.reserve(kAssays);
    char line[192];
    for (int h = 0; h < kHoles; ++h) {
        const std::string name = "DH" + std::to_string(100000 + h) + kNameTails[names];
        // 89 or 90 intervals of 10 feet: 3.56 million in all.
        const int intervals = h < kAssays - 89L * kHoles ? 90 : 89;
        const double length = intervals * 10.0;
        std::snprintf(line, sizeof line, ",%s,%.2f,%.2f,1250.00,%.2f,%.2f,%.2f\n", name.c_str(),
                      500000.0 + (h % 200) * 50.0, 7000000.0 + (h / 200) * 50.0, azimuth(random), dip(random),
                      length);
        collars << line;
        for (int s = 1; s <= kSurveys; ++s) {
            std::snprintf(line, sizeof line, "A,%s,%.2f,%.2f,%.2f\n", name.c_str(), azimuth(random), dip(random),
                          length * s / (kSurveys + 1));
            surveys << line;
        }
        for (int a = 0; a < intervals; ++a) {
            std::snprintf(line, sizeof line, "%s,%.1f,%.1f,%.3f\n", name.c_str(), a * 10.0, a * 10.0 + 10.0,
                          grade(random));
            assayRows.emplace_back(line);
        }
    }
    if (shuffled)
        std::shuffle(assayRows.begin(), assayRows.end(), random);
    std::ofstream assays(f.assays);
    for (const std::string& row : assayRows)
        assays << row;
    return f;
}

// Tabulix's open and CSV dialogs answered with the next file, its fields in
// column order.
struct CsvChoice {
    tabulix_test::ScriptedDialogs dialogs;
    std::filesystem::path next;
    CsvChoice()
    {
        dialogs.open = [this](FileOpenChoice& choice) {
            choice.chosenPath = next.string();
            choice.typeIndex = 2;
            return true;
        };
        dialogs.csv = [](DialogImportCsv& d) {
            d.setHeader(false);
            d.setReadMethod(0);
            return true;
        };
    }
};

// The program's dialogs, with the boxes a user would click: every message
// OK, every hole chosen, and in the flat-file dialog the three tables
// imported, then OK.
class BenchDialogs : public LoaderDialogs {
public:
    BenchDialogs() { install(this); }
    ~BenchDialogs() override { install(nullptr); }
    Answer message(const std::string&, Icon, Buttons) override { return Answer::Ok; }
    std::vector<std::string> selectHoles(const std::vector<std::string>& offered) override { return offered; }
    void finalLog(const std::string& log) override { logBytes = log.size(); }
    void importFlatFiles(FlatFileLoad& load) override
    {
        const std::pair<Table, std::filesystem::path> tables[] = {
            {Table::Collars, files->collars}, {Table::Surveys, files->surveys}, {Table::Assays, files->assays}};
        for (const auto& [table, path] : tables) {
            csv.next = path;
            counts[table] = load.importTable(table);
        }
        accepted = load.accept();
    }
    const SourceFiles* files = nullptr;
    CsvChoice csv;
    std::array<long, LoaderGeoDatabase::kTables> counts{};
    bool accepted = false;
    std::size_t logBytes = 0;
};

// Writing the bytes of the final tables and reading them back.
double ioFloor(std::size_t bytes)
{
    const auto path = bench_folder::file("floor");
    std::vector<unsigned char> block(1 << 20, 7);
    const auto start = Clock::now();
    if (std::FILE* f = std::fopen(path.c_str(), "wb+")) {
        for (std::size_t done = 0; done < bytes; done += block.size())
            std::fwrite(block.data(), 1, std::min(block.size(), bytes - done), f);
        std::fflush(f);
        std::rewind(f);
        while (std::fread(block.data(), 1, block.size(), f) == block.size())
            benchmark::DoNotOptimize(block.data());
        std::fclose(f);
    }
    const double elapsed = seconds(start);
    std::filesystem::remove(path);
    return elapsed;
}

// The source files read through user flat files described as the loader's
// are, every field taken: the floor of any load of them.
double parseFloor(const SourceFiles& files)
{
    const auto start = Clock::now();
    const std::pair<std::filesystem::path, std::vector<long>> tables[] = {
        {files.collars, {1, 1, 3, 3, 3, 3, 3, 3}}, {files.surveys, {1, 1, 3, 3, 3}}, {files.assays, {1, 3, 3, 3}}};
    for (const auto& [path, types] : tables) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < types.size(); ++i)
            names.push_back("F" + std::to_string(i));
        const std::vector<double> defaults(types.size(), 0.0);
        GeoUserFlatFile file;
        file.setMembers(names.data(), types.data(), defaults.data(), static_cast<long>(types.size()));
        file.setFullPath(path.string());
        file.setFileType(GeoUserFlatFile::TypeDelimited);
        if (!file.openForReading())
            return -1;
        double sum = 0;
        while (file.readLine())
            for (long type : types)
                if (type == 1)
                    sum += static_cast<double>(std::string(file.getString()).size());
                else
                    sum += file.getDouble(0);
        benchmark::DoNotOptimize(sum);
        file.close();
    }
    return seconds(start);
}

// A lithology table of 100,000 rows (2,000 holes of 50 intervals of 10 m)
// whose every row opens a quote that the next lines, read on from it, never
// close: "DH100000,0,10,6\",\"weathered", a level of 6 inches, then a rock
// opened by a quote and left open. Each row is told and dropped. Beside it
// the same load without the quote ("DH100000,0,10,6,weathered"), every row
// stored; each with short hole names or names longer than the 31 bytes a
// record holds (ASCII or UTF-8, as the large load has them), the rows
// sorted by hole or shuffled. The collars and the lithology are read on the
// program's own path; the floor is the same two files read once and every
// field parsed.
constexpr int kQuotedHoles = 2000;
constexpr int kQuotedIntervals = 50;

struct LithologyFiles {
    std::filesystem::path folder, collars, lithology;
    ~LithologyFiles() { std::filesystem::remove_all(folder); }
};

const LithologyFiles& lithologyFiles(bool quoted, Names names, bool shuffled)
{
    static LithologyFiles files[2][3][2];
    LithologyFiles& f = files[quoted ? 1 : 0][names][shuffled ? 1 : 0];
    if (!f.folder.empty())
        return f;
    f.folder = bench_folder::file(std::string(quoted ? "lithology-quoted" : "lithology") + std::to_string(names) +
                                  (shuffled ? "-random" : ""));
    std::filesystem::create_directories(f.folder);
    f.collars = f.folder / "collars.csv";
    f.lithology = f.folder / "lithology.csv";
    std::ofstream collars(f.collars);
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(kQuotedHoles) * kQuotedIntervals);
    char line[192];
    for (int h = 0; h < kQuotedHoles; ++h) {
        const std::string name = "DH" + std::to_string(100000 + h) + kNameTails[names];
        std::snprintf(line, sizeof line, ",%s,%.2f,%.2f,1250.00,0.00,-90.00,%d.00\n", name.c_str(),
                      500000.0 + (h % 50) * 50.0, 7000000.0 + (h / 50) * 50.0, kQuotedIntervals * 10);
        collars << line;
        for (int i = 0; i < kQuotedIntervals; ++i) {
            std::snprintf(line, sizeof line, quoted ? "%s,%d,%d,6\",\"weathered\n" : "%s,%d,%d,6,weathered\n",
                          name.c_str(), i * 10, i * 10 + 10);
            rows.emplace_back(line);
        }
    }
    if (shuffled) {
        std::mt19937 random(17);
        std::shuffle(rows.begin(), rows.end(), random);
    }
    std::ofstream lithology(f.lithology);
    for (const std::string& row : rows)
        lithology << row;
    return f;
}

// The collars and the lithology imported, then OK.
class LithologyDialogs : public BenchDialogs {
public:
    void importFlatFiles(FlatFileLoad& load) override
    {
        for (const auto& [table, path] : {std::pair{Table::Collars, lithology->collars},
                                          std::pair{Table::Lithologies, lithology->lithology}}) {
            csv.next = path;
            counts[table] = load.importTable(table);
        }
        accepted = load.accept();
    }
    const LithologyFiles* lithology = nullptr;
};

void BM_LithologyLoad(benchmark::State& state)
{
    const bool quoted = state.range(0) != 0;
    const auto names = static_cast<Names>(state.range(1));
    const bool shuffled = state.range(2) != 0;
    const LithologyFiles& files = lithologyFiles(quoted, names, shuffled);
    double took = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        const double residentBefore = statusMegabytes("VmRSS");
        resetPeak();
        {
            LithologyDialogs dialogs;
            dialogs.lithology = &files;
            LoaderGeoDatabase loader;
            loader.setAssaysSchema({"Au"}, {0}, {0});
            state.ResumeTiming();
            const auto start = Clock::now();
            benchmark::DoNotOptimize(loader.loadFromFlatFiles());
            took += seconds(start);
            state.PauseTiming();
            state.counters["peak_MB"] = statusMegabytes("VmHWM") - residentBefore;
            state.counters["imported"] = static_cast<double>(dialogs.counts[Table::Lithologies]);
            state.counters["stored"] = static_cast<double>(loader.getNbGeologs() - 1);
            state.counters["holes"] = static_cast<double>(loader.getNbHoles());
            state.counters["log_kB"] = static_cast<double>(dialogs.logBytes) / 1024.0;
        }
        state.ResumeTiming();
    }
    bench_floor::define("files", "the collars and the lithology read once and every field parsed with from_chars, on "
                                 "one thread as the loader reads them");
    const double floor = bench_floor::readAndParse(files.collars, 1) + bench_floor::readAndParse(files.lithology, 1);
    bench_floor::target(state,
                        std::string("100,000 lithology rows loaded") +
                            (quoted ? ", every row opening a quote" : ", no quote") +
                            (names == Short ? ", short hole names" : ", hole names over 31 bytes") +
                            (shuffled ? ", shuffled" : ", sorted by hole"),
                        took / static_cast<double>(state.iterations()), floor, 30.0,
                        "not profiled: the load also traces, merges and writes every hole's tables");
    state.counters["load"] = machineLoad();
}
// names: 0 short, 1 long ASCII, 2 long UTF-8.
BENCHMARK(BM_LithologyLoad)
    ->ArgsProduct({{0, 1}, {Short, LongAscii, LongUtf8}, {0, 1}})
    ->ArgNames({"quoted", "names", "random"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_LargeFlatFileLoad(benchmark::State& state)
{
    const bool shuffled = state.range(0) != 0;
    const SourceFiles& files = sourceFiles(shuffled, static_cast<Names>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        // What making the source files freed is not counted.
        ::malloc_trim(0);
        const double residentBefore = statusMegabytes("VmRSS");
        resetPeak();
        double kept = 0;
        std::size_t finalBytes = 0;
        {
            BenchDialogs dialogs;
            dialogs.files = &files;
            LoaderGeoDatabase loader;
            loader.setAssaysSchema({"Au"}, {0}, {0});
            loader.useMetricUnit(false);
            state.ResumeTiming();
            benchmark::DoNotOptimize(loader.loadFromFlatFiles());
            state.PauseTiming();
            state.counters["peak_MB"] = statusMegabytes("VmHWM") - residentBefore;
            for (int t = 0; t < LoaderGeoDatabase::kTables; ++t) {
                std::error_code ignored;
                const auto bytes =
                    std::filesystem::file_size(loader.finalTable(static_cast<Table>(t)).recordPath(), ignored);
                finalBytes += ignored ? 0 : bytes;
            }
            state.counters["holes"] = static_cast<double>(loader.getNbHoles());
            state.counters["assays"] = static_cast<double>(loader.getNbAssays() - 1);
            state.counters["stations"] = static_cast<double>(loader.getNbSurveys() - 1);
            state.counters["chosen"] = dialogs.accepted ? 1 : 0;
            state.counters["log_kB"] = static_cast<double>(dialogs.logBytes) / 1024.0;
            kept = statusMegabytes("VmRSS") - residentBefore;
        }
        state.counters["kept_MB"] = kept;
        state.counters["after_MB"] = statusMegabytes("VmRSS") - residentBefore;
        state.counters["floor_io_s"] = ioFloor(finalBytes);
        state.counters["floor_parse_s"] = parseFloor(files);
        state.counters["final_MB"] = static_cast<double>(finalBytes) / 1e6;
        state.ResumeTiming();
    }
    state.counters["load"] = machineLoad();
}
// names: 0 short, 1 long ASCII, 2 long UTF-8.
BENCHMARK(BM_LargeFlatFileLoad)
    ->ArgsProduct({{0, 1}, {Short, LongAscii, LongUtf8}})
    ->ArgNames({"random", "names"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
} // namespace

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
