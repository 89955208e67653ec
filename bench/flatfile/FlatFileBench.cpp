// SPDX-License-Identifier: GPL-3.0-or-later
// Reading delimited tables through the row reader interface: a table of
// 8 columns (a text and seven numbers) of 100,000 and 1,000,000 rows. The
// figures show the time per table and the peak memory of the process, which
// must not grow with the table.
#include "flatfile/CsvFileReader.h"
#include "flatfile/GeoUserFlatFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::string tableFor(long rows)
{
    static std::map<long, std::string> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    const std::string path = (std::filesystem::temp_directory_path()
                                 / ("tabulix-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rows) + ".csv"))
                                 .string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fprintf(out, "HOLE,X,Y,Z,AU,AG,CU,DENSITY\n");
    for (long i = 0; i < rows; ++i)
        std::fprintf(out, "DH%ld,%.3f,%.3f,%.2f,%.4f,%.3f,%.5f,%.2f\n", i % 5000, 500000.0 + i * 0.5, 7000000.0 + i * 0.25,
                     1200.0 - (i % 400), (i % 997) * 0.013, (i % 313) * 0.7, (i % 89) * 0.0011, 2.5 + (i % 7) * 0.05);
    std::fclose(out);
    made[rows] = path;
    return path;
}

struct RemoveTables {
    ~RemoveTables()
    {
        std::error_code ec;
        for (long rows : {100000L, 1000000L})
            std::filesystem::remove(std::filesystem::temp_directory_path()
                                        / ("tabulix-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rows) + ".csv"),
                                    ec);
    }
} g_removeTables;

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void readAll(benchmark::State& state, FlatFileReader& reader, long& rows, double& sum)
{
    while (reader.readLine()) {
        benchmark::DoNotOptimize(reader.getString());
        for (int c = 0; c < 7; ++c)
            sum += reader.getDouble(-999);
        ++rows;
    }
    (void)state;
}

void BM_DelimitedReaderInOrder(benchmark::State& state)
{
    const long rows = state.range(0);
    const std::string path = tableFor(rows);
    for (auto _ : state) {
        CsvFileReader reader(path.c_str(), ',');
        reader.readLine(); // titles
        long read = 0;
        double sum = 0;
        readAll(state, reader, read, sum);
        benchmark::DoNotOptimize(sum);
        if (read != rows)
            state.SkipWithError("short table");
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMB"] = peakMegabytes();
}

void BM_DelimitedReaderByName(benchmark::State& state)
{
    const long rows = state.range(0);
    const std::string path = tableFor(rows);
    const char* names[] = {"HOLE", "X", "Y", "Z", "AU", "AG", "CU", "DENSITY"};
    for (auto _ : state) {
        CsvFileReader reader(path.c_str(), ',', names, 8);
        long read = 0;
        double sum = 0;
        readAll(state, reader, read, sum);
        benchmark::DoNotOptimize(sum);
        if (read != rows)
            state.SkipWithError("short table");
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMB"] = peakMegabytes();
}

// The path every import takes: the user flat file over the delimited reader.
void BM_UserFlatFileDelimited(benchmark::State& state)
{
    const long rows = state.range(0);
    const std::string path = tableFor(rows);
    GeoUserFlatFile file;
    const std::string names[] = {"HOLE", "X", "Y", "Z", "AU", "AG", "CU", "DENSITY"};
    const long types[] = {1, 3, 3, 3, 3, 3, 3, 3};
    const double defaults[] = {0, -999, -999, -999, -999, -999, -999, -999};
    file.setMembers(names, types, defaults, 8);
    file.setFullPath(path);
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setHeader(true);
    for (auto _ : state) {
        if (!file.openForReading()) {
            state.SkipWithError("cannot open");
            break;
        }
        long read = 0;
        double sum = 0;
        readAll(state, file, read, sum);
        benchmark::DoNotOptimize(sum);
        file.close();
        if (read != rows)
            state.SkipWithError("short table");
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMB"] = peakMegabytes();
}

} // namespace

BENCHMARK(BM_DelimitedReaderInOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelimitedReaderByName)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserFlatFileDelimited)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
