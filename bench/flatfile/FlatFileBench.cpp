// SPDX-License-Identifier: GPL-3.0-or-later
// Reading delimited and fixed-width tables through the row reader
// interface: a table of 8 columns (a text and seven numbers) of 100,000 and
// 1,000,000 rows; the fixed-width one holds numbers aligned right and left,
// as programs and editors write them, so that a column read with blanks
// after its number is measured too, and is read again with every tenth name
// in UTF-8 ("DHé12", its columns then counted in characters). The
// figures show the time per table and the peak memory of the process, which
// must not grow with the table, beside the floor of reading and parsing the
// same file once (BenchFloors.h). As in the program, a prompts object is
// installed; it counts the wait cursors the reading asks it to show, and a
// title line of 100,000 fields is mapped by name.
#include "BenchFolder.h"
#include "BenchFloors.h"
#include "ResidentMemory.h"

#include "flatfile/ColFileReader.h"
#include "flatfile/CsvFileReader.h"
#include "flatfile/FlatFilePrompts.h"
#include "flatfile/GeoUserFlatFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

// The fixed columns of the fixed-width table: the name in 10 characters,
// then seven numbers of 14, the first four aligned right, the last three
// left.
const long kFixedPositions[] = {1, 11, 25, 39, 53, 67, 81, 95};
const long kFixedWidths[] = {10, 14, 14, 14, 14, 14, 14, 14};

// The table of that many rows, written once: delimited with its title line,
// or the same rows in fixed columns; there, with utf8Names, every tenth name
// holds an "é", padded by characters as an editor pads it.
std::string tableFor(long rows, bool fixedWidth = false, bool utf8Names = false)
{
    static std::map<std::tuple<long, bool, bool>, std::string> made;
    auto found = made.find({rows, fixedWidth, utf8Names});
    if (found != made.end())
        return found->second;
    const std::string path = bench_folder::file("table-" + std::to_string(rows) + (utf8Names ? "-utf8" : "") +
                                                (fixedWidth ? ".dat" : ".csv"))
                                 .string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!fixedWidth)
        std::fprintf(out, "HOLE,X,Y,Z,AU,AG,CU,DENSITY\n");
    const char* format = fixedWidth ? "%s%14.3f%14.3f%14.2f%14.4f%-14.3f%-14.5f%-14.2f\n"
                                    : "%s,%.3f,%.3f,%.2f,%.4f,%.3f,%.5f,%.2f\n";
    for (long i = 0; i < rows; ++i) {
        const bool accented = utf8Names && i % 10 == 0;
        std::string name = (accented ? "DH\xC3\xA9" : "DH") + std::to_string(i % 5000);
        // Ten characters, "é" one of them in two bytes.
        if (fixedWidth)
            name.resize(accented ? 11 : 10, ' ');
        std::fprintf(out, format, name.c_str(), 500000.0 + i * 0.5, 7000000.0 + i * 0.25, 1200.0 - (i % 400),
                     (i % 997) * 0.013, (i % 313) * 0.7, (i % 89) * 0.0011, 2.5 + (i % 7) * 0.05);
    }
    std::fclose(out);
    made[{rows, fixedWidth, utf8Names}] = path;
    return path;
}

// The program's prompts as the library sees them: the wait cursor is shown
// by the outermost of nested waits only, the others are counted.
class CountingPrompts : public FlatFilePrompts {
public:
    CountingPrompts() { FlatFilePrompts::install(this); }
    ~CountingPrompts() override { FlatFilePrompts::install(nullptr); }
    void beginWait() override
    {
        if (depth++ == 0)
            ++cursorsShown;
        ++calls;
    }
    void endWait() override
    {
        --depth;
        ++calls;
    }
    long calls = 0;
    long cursorsShown = 0;
    int depth = 0;
} g_prompts;

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Reads the whole table once per iteration: a text and seven numbers a row.
// open(path) gives the reader, positioned before the first data row.
template <typename Open>
void readTables(benchmark::State& state, Open open, bool fixedWidth = false, bool utf8Names = false)
{
    const long rows = state.range(0);
    const std::string path = tableFor(rows, fixedWidth, utf8Names);
    g_prompts.calls = 0;
    g_prompts.cursorsShown = 0;
    double took = 0.0;
    for (auto _ : state) {
        took += bench_floor::secondsOf([&] {
            auto reader = open(path);
            long read = 0;
            double sum = 0;
            while (reader->readLine()) {
                benchmark::DoNotOptimize(reader->getString());
                for (int c = 0; c < 7; ++c)
                    sum += reader->getDouble(-999);
                ++read;
            }
            benchmark::DoNotOptimize(sum);
            if (read != rows)
                state.SkipWithError("short table");
        });
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMB"] = peakMegabytes();
    const auto perTable = static_cast<double>(state.iterations());
    state.counters["waitCalls/table"] = static_cast<double>(g_prompts.calls) / perTable;
    state.counters["cursorsShown/table"] = static_cast<double>(g_prompts.cursorsShown) / perTable;
    bench_floor::define("table", "the same file read once and every field parsed with from_chars, on one thread as "
                                 "the reader reads");
    const std::string figure = std::to_string(rows) + " rows read" +
                               (fixedWidth ? std::string(" fixed-width") + (utf8Names ? ", UTF-8 names" : "") : "");
    bench_floor::target(state, figure, took / perTable, bench_floor::readAndParse(path, 1, fixedWidth ? 0 : 1), 2.0,
                        "from a profile (perf, load about 12): each field is first tested as a number and then read again as one (the test three tenths of the read), and each line copied out of the file; the floor reads each field once in place");
}

void BM_DelimitedReaderInOrder(benchmark::State& state)
{
    readTables(state, [](const std::string& path) {
        auto reader = std::make_unique<CsvFileReader>(path.c_str(), ',');
        reader->readLine(); // titles
        return reader;
    });
}

void BM_DelimitedReaderByName(benchmark::State& state)
{
    static const char* names[] = {"HOLE", "X", "Y", "Z", "AU", "AG", "CU", "DENSITY"};
    readTables(state, [](const std::string& path) { return std::make_unique<CsvFileReader>(path.c_str(), ',', names, 8); });
}

// The path every import takes: the user flat file over the delimited reader.
void BM_UserFlatFileDelimited(benchmark::State& state)
{
    readTables(state, [](const std::string& path) {
        const std::string names[] = {"HOLE", "X", "Y", "Z", "AU", "AG", "CU", "DENSITY"};
        const long types[] = {1, 3, 3, 3, 3, 3, 3, 3};
        const double defaults[] = {0, -999, -999, -999, -999, -999, -999, -999};
        auto file = std::make_unique<GeoUserFlatFile>();
        file->setMembers(names, types, defaults, 8);
        file->setFullPath(path);
        file->setFileType(GeoUserFlatFile::TypeDelimited);
        file->setHeader(true);
        file->openForReading();
        return file;
    });
}

void BM_FixedWidthReader(benchmark::State& state)
{
    readTables(
        state,
        [](const std::string& path) {
            return std::make_unique<ColFileReader>(path.c_str(), kFixedPositions, kFixedWidths, 8);
        },
        true);
}

// The path every fixed-width import takes: the user flat file over the
// fixed-width reader; names in ASCII, or every tenth in UTF-8.
template <bool utf8Names>
void BM_UserFlatFileFixedWidth(benchmark::State& state)
{
    readTables(
        state,
        [](const std::string& path) {
            const std::string names[] = {"HOLE", "X", "Y", "Z", "AU", "AG", "CU", "DENSITY"};
            const long types[] = {1, 3, 3, 3, 3, 3, 3, 3};
            const double defaults[] = {0, -999, -999, -999, -999, -999, -999, -999};
            auto file = std::make_unique<GeoUserFlatFile>();
            file->setMembers(names, types, defaults, 8);
            for (long c = 0; c < 8; ++c) {
                file->column(c)->position = kFixedPositions[c];
                file->column(c)->length = kFixedWidths[c];
            }
            file->setFullPath(path);
            file->setFileType(GeoUserFlatFile::TypeFixedWidth);
            file->openForReading();
            return file;
        },
        true, utf8Names);
}

// A title line of 100,000 fields, every one of them asked for by name.
void BM_DelimitedReaderManyTitles(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    const std::string path = bench_folder::file("titles.csv").string();
    std::vector<std::string> titles;
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        for (int c = 0; c < columns; ++c) {
            titles.push_back("F" + std::to_string(c));
            std::fprintf(out, c ? ",%s" : "%s", titles.back().c_str());
        }
        std::fprintf(out, "\n");
        for (int c = 0; c < columns; ++c)
            std::fprintf(out, c ? ",%d" : "%d", c);
        std::fprintf(out, "\n");
        std::fclose(out);
    }
    std::vector<const char*> names;
    for (auto it = titles.rbegin(); it != titles.rend(); ++it)
        names.push_back(it->c_str());
    for (auto _ : state) {
        CsvFileReader reader(path.c_str(), ',', names.data(), columns);
        if (reader.inError() || !reader.readLine())
            state.SkipWithError("titles not mapped");
        benchmark::DoNotOptimize(reader.getLong(-1));
    }
    std::filesystem::remove(path);
    state.counters["columns"] = columns;
}

// A lithology table read one line a row, as every loader reads it, its
// rows like "DH12,30,40,6\",\"weathered": a level of 6 inches, then a rock
// opened by a quote and left open, so that every row opens a quote that the
// next lines, read on from it, never close; beside it the same rows with
// no quote ("DH12,30,40,6,weathered"). Each row is told, and read: its hole,
// its depths, its level and its rock. The figures are the time per table,
// the resident high-water mark the read adds (which must not grow with the
// table) and the floor of reading and parsing the same file once.
std::string quotedLithologyFor(long rows, bool quoted)
{
    static std::map<std::pair<long, bool>, std::string> made;
    const auto found = made.find({rows, quoted});
    if (found != made.end())
        return found->second;
    const std::string path =
        bench_folder::file("lithology-" + std::to_string(rows) + (quoted ? "-quoted" : "") + ".csv").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fprintf(out, "HOLE,FROM,TO,LEVEL,ROCK\n");
    for (long i = 0; i < rows; ++i)
        std::fprintf(out, quoted ? "DH%ld,%ld,%ld,6\",\"weathered\n" : "DH%ld,%ld,%ld,6,weathered\n", i / 50,
                     (i % 50) * 10, (i % 50) * 10 + 10);
    std::fclose(out);
    made[{rows, quoted}] = path;
    return path;
}

void BM_OneLineRowsEveryRowOpensAQuote(benchmark::State& state)
{
    const long rows = state.range(0);
    const bool quoted = state.range(1) != 0;
    const std::string path = quotedLithologyFor(rows, quoted);
    const std::string names[] = {"HOLE", "FROM", "TO", "LEVEL", "ROCK"};
    const long types[] = {1, 3, 3, 2, 1};
    const double defaults[] = {0, -999, -999, -999, 0};
    double took = 0.0;
    double peak = 0.0;
    long told = 0;
    for (auto _ : state) {
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        took += bench_floor::secondsOf([&] {
            GeoUserFlatFile file;
            file.setMembers(names, types, defaults, 5);
            file.setFullPath(path);
            file.setFileType(GeoUserFlatFile::TypeDelimited);
            file.setHeader(true);
            file.setOneLineRows(true);
            file.openForReading();
            long read = 0;
            told = 0;
            double sum = 0;
            while (file.readLine()) {
                benchmark::DoNotOptimize(file.getString());
                sum += file.getDouble(-999) + file.getDouble(-999) + static_cast<double>(file.getLong(-999));
                benchmark::DoNotOptimize(file.getString());
                told += file.rowOpensQuote() ? 1 : 0;
                ++read;
            }
            benchmark::DoNotOptimize(sum);
            file.close();
            if (read != rows || told != (quoted ? rows - 1 : 0))
                state.SkipWithError("rows not read or not told");
        });
        peak = std::max(peak, statusMegabytes("VmHWM") - before);
    }
    const auto perTable = static_cast<double>(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["told"] = static_cast<double>(told);
    state.counters["peak_MB"] = peak;
    bench_floor::define("table", "the same file read once and every field parsed with from_chars, on one thread as "
                                 "the reader reads");
    const std::string figure = std::to_string(rows) + " lithology rows read one line a row" +
                               (quoted ? ", every row opening a quote" : ", no quote");
    bench_floor::target(state, figure, took / perTable, bench_floor::readAndParse(path, 1, 1), quoted ? 3.0 : 2.0,
                        std::string("not profiled on its own: the rows take the path BM_UserFlatFileDelimited "
                                    "profiles (each field tested as a number, then read; each line copied)") +
                            (quoted ? ", and each line is read once more, ahead of its row, for the quote left open"
                                    : ""));
}

} // namespace

BENCHMARK(BM_OneLineRowsEveryRowOpensAQuote)
    ->ArgNames({"rows", "quoted"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelimitedReaderManyTitles)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelimitedReaderInOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelimitedReaderByName)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserFlatFileDelimited)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedWidthReader)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_UserFlatFileFixedWidth, false)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_UserFlatFileFixedWidth, true)->Arg(1000000)->Unit(benchmark::kMillisecond);
