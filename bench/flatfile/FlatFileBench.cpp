// SPDX-License-Identifier: GPL-3.0-or-later
// Reading delimited and fixed-width tables through the row reader
// interface: a table of 8 columns (a text and seven numbers) of 100,000 and
// 1,000,000 rows; the fixed-width table also with names in UTF-8 ("é"
// before the number columns, which count characters then). The
// figures show the time per table and the peak memory of the process, which
// must not grow with the table, beside the floor of reading and parsing the
// same file once (BenchFloors.h). As in the program, a prompts object is
// installed; it counts the wait cursors the reading asks it to show, and a
// title line of 100,000 fields is mapped by name.
#include "BenchFolder.h"
#include "BenchFloors.h"

#include "flatfile/CsvFileReader.h"
#include "flatfile/FlatFilePrompts.h"
#include "flatfile/GeoUserFlatFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

std::string tableFor(long rows)
{
    static std::map<long, std::string> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    const std::string path = bench_folder::file("table-" + std::to_string(rows) + ".csv").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fprintf(out, "HOLE,X,Y,Z,AU,AG,CU,DENSITY\n");
    for (long i = 0; i < rows; ++i)
        std::fprintf(out, "DH%ld,%.3f,%.3f,%.2f,%.4f,%.3f,%.5f,%.2f\n", i % 5000, 500000.0 + i * 0.5, 7000000.0 + i * 0.25,
                     1200.0 - (i % 400), (i % 997) * 0.013, (i % 313) * 0.7, (i % 89) * 0.0011, 2.5 + (i % 7) * 0.05);
    std::fclose(out);
    made[rows] = path;
    return path;
}

// The same table in fixed columns: the name in 10 characters, each number
// in 14; names of plain ASCII, or every tenth name in UTF-8 ("DHé12"), as
// an editor pads them by characters.
std::string fixedTableFor(long rows, bool utf8)
{
    static std::map<std::pair<long, bool>, std::string> made;
    auto found = made.find({rows, utf8});
    if (found != made.end())
        return found->second;
    const std::string path
        = bench_folder::file("table-" + std::to_string(rows) + (utf8 ? "-utf8" : "") + ".dat").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    for (long i = 0; i < rows; ++i) {
        const bool accented = utf8 && i % 10 == 0;
        const std::string name = (accented ? "DH\xC3\xA9" : "DH") + std::to_string(i % 5000);
        std::fprintf(out, "%s%*s%14.3f%14.3f%14.2f%14.4f%14.3f%14.5f%14.2f\n", name.c_str(),
                     static_cast<int>(10 - name.size() + (accented ? 1 : 0)), "", 500000.0 + i * 0.5,
                     7000000.0 + i * 0.25, 1200.0 - (i % 400), (i % 997) * 0.013, (i % 313) * 0.7, (i % 89) * 0.0011,
                     2.5 + (i % 7) * 0.05);
    }
    std::fclose(out);
    made[{rows, utf8}] = path;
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
// A fixed-width table (fixedPath) has no title line.
template <typename Open>
void readTables(benchmark::State& state, Open open, std::string fixedPath = {})
{
    const long rows = state.range(0);
    const bool fixedWidth = !fixedPath.empty();
    const std::string path = fixedWidth ? fixedPath : tableFor(rows);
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
    const std::string figure = std::to_string(rows) + " rows read"
        + (fixedWidth ? std::string(" fixed-width") + (state.range(1) == 1 ? ", UTF-8 names" : "") : "");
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

// The table's description as an import gives it: a text and seven numbers.
std::unique_ptr<GeoUserFlatFile> describedTable(const std::string& path, long type)
{
    const std::string names[] = {"HOLE", "X", "Y", "Z", "AU", "AG", "CU", "DENSITY"};
    const long types[] = {1, 3, 3, 3, 3, 3, 3, 3};
    const double defaults[] = {0, -999, -999, -999, -999, -999, -999, -999};
    auto file = std::make_unique<GeoUserFlatFile>();
    file->setMembers(names, types, defaults, 8);
    file->setFullPath(path);
    file->setFileType(type);
    return file;
}

// The path every import takes: the user flat file over the delimited reader.
void BM_UserFlatFileDelimited(benchmark::State& state)
{
    readTables(state, [](const std::string& path) {
        auto file = describedTable(path, GeoUserFlatFile::TypeDelimited);
        file->setHeader(true);
        file->openForReading();
        return file;
    });
}

// The user flat file over the fixed-width reader, names in ASCII (second
// argument 0) or in UTF-8 (1).
void BM_UserFlatFileFixedWidth(benchmark::State& state)
{
    const std::string path = fixedTableFor(state.range(0), state.range(1) == 1);
    readTables(
        state,
        [](const std::string& file) {
            auto reader = describedTable(file, GeoUserFlatFile::TypeFixedWidth);
            for (long c = 0; c < 8; ++c) {
                reader->column(c)->position = c == 0 ? 1 : 11 + (c - 1) * 14;
                reader->column(c)->length = c == 0 ? 10 : 14;
            }
            reader->openForReading();
            return reader;
        },
        path);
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

} // namespace

BENCHMARK(BM_DelimitedReaderManyTitles)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelimitedReaderInOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserFlatFileFixedWidth)
    ->ArgNames({"rows", "utf8"})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelimitedReaderByName)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserFlatFileDelimited)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
