// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading back an .xlsx table of 100,000 rows and 8 columns (a
// text and seven numbers) through the user flat file, the path every export
// and import takes, with the wait cursor of the prompts installed. Reading
// goes in table order and by names in reverse order. Target: under 3
// seconds each way.
#include "BenchFolder.h"

#include "flatfile/FlatFilePrompts.h"
#include "flatfile/FlatFileWriter.h"
#include "flatfile/GeoUserFlatFile.h"

#include "platform/tables/TableFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// The three arrays run in parallel, one entry a column, and the 8 given to setMembers and in the
// loops is their length. A new column needs an entry in each, a put call at the same place in
// writeWorkbook and a matching get in readWorkbook.
const std::string kNames[] = {"HOLE", "X", "Y", "Z", "AU", "AG", "CU", "DENSITY"};
const long kTypes[] = {1, 3, 3, 3, 3, 3, 3, 3};
const double kDefaults[] = {0, -999, -999, -999, -999, -999, -999, -999};

// Counts the wait cursors the program would show.
class CountingPrompts : public FlatFilePrompts {
public:
    void beginWait() override { ++waits; }
    void endWait() override {}
    long waits = 0;
};

struct Scratch {
    Scratch()
    {
        folder = bench_folder::Folder::path();
        fs::create_directories(folder / "templates");
        platform::tables::writeEmptyWorkbook(folder / "templates" / "template.xlsx");
        FlatFileWriter::setTemplatePath((folder / "templates").string());
        FlatFilePrompts::install(&prompts);
    }
    // Runs before the prompts member is destroyed, so the installed pointer is withdrawn while its
    // object still exists.
    ~Scratch() { FlatFilePrompts::install(nullptr); }
    fs::path folder;
    CountingPrompts prompts;
};

// Built once, at the first call. Both benchmarks reach it through writeWorkbook or before it, so
// the template and the prompts are in place before a flat file is opened.
Scratch& scratch()
{
    static Scratch s;
    return s;
}

// On Linux ru_maxrss is in kilobytes and is the process's high-water mark: it never falls, so a
// later case reports at least the peak of an earlier one.
double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Returns the full path, or an empty string when the file does not open or is in error once
// closed; callers test for empty.
std::string writeWorkbook(long rows, const std::string& name)
{
    const std::string path = (scratch().folder / name).string();
    GeoUserFlatFile file;
    file.setMembers(kNames, kTypes, kDefaults, 8);
    std::vector<GeoUserFlatFile::OutputField> fields;
    for (int i = 0; i < 8; ++i)
        fields.push_back({kNames[i], kTypes[i], 4, 12, 1 + 12 * i});
    file.setFields(fields);
    file.setFullPath(path);
    file.setFileType(GeoUserFlatFile::TypeExcel2007);
    file.setTableName("Assays");
    if (!file.openForWriting())
        return {};
    // The put calls follow the order of kNames. Values depend on i alone, so every run writes the
    // same table: row 1000 is DH1000, 500500, 7000250, 1000, 0.039, 42.7, 0.0231, 2.8.
    for (long i = 0; i < rows; ++i) {
        // Names repeat every 5000 rows, so 100,000 rows hold 5000 distinct texts, 20 times each.
        file.putString(("DH" + std::to_string(i % 5000)).c_str());
        file.putDouble(500000.0 + i * 0.5);
        file.putDouble(7000000.0 + i * 0.25);
        file.putDouble(1200.0 - (i % 400));
        file.putDouble((i % 997) * 0.013);
        file.putDouble((i % 313) * 0.7);
        file.putDouble((i % 89) * 0.0011);
        file.putDouble(2.5 + (i % 7) * 0.05);
        file.writeLine();
    }
    file.close();
    return file.inError() ? std::string() : path;
}

void BM_WorkbookWrite(benchmark::State& state)
{
    const long rows = state.range(0);
    for (auto _ : state) {
        // A new workbook each time: the template copy is part of the export.
        fs::remove(scratch().folder / "written.xlsx");
        if (writeWorkbook(rows, "written.xlsx").empty())
            state.SkipWithError("the workbook was not written");
    }
    // The count is that of one iteration; the library multiplies it by the iterations before
    // dividing by the time.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fileMB"] = static_cast<double>(fs::file_size(scratch().folder / "written.xlsx")) / (1024.0 * 1024.0);
    state.counters["peakMB"] = peakMegabytes();
}

void readWorkbook(benchmark::State& state, bool byNames)
{
    const long rows = state.range(0);
    // The file is written once, outside the timed loop, and shared by both read benchmarks. It
    // keeps the row count of the first call, so both must be registered with the same argument.
    static std::string path;
    if (path.empty())
        path = writeWorkbook(rows, "read.xlsx");
    for (auto _ : state) {
        GeoUserFlatFile file;
        file.setMembers(kNames, kTypes, kDefaults, 8);
        file.setFullPath(path);
        file.setFileType(GeoUserFlatFile::TypeExcel2007);
        file.setTableName("Assays");
        if (byNames) {
            // The fields asked for in the reverse of their order in the table.
            file.setLoadType(1);
            // HOLE is paired with DENSITY, X with CU, and so on to DENSITY with HOLE. Each row
            // then gives its seven numbers first and the text last, which is why the read loop
            // calls getString after the getDouble calls in this case.
            for (int i = 0; i < 8; ++i)
                file.column(i)->peer = kNames[7 - i];
        }
        if (!file.openForReading()) {
            state.SkipWithError("the workbook did not open");
            break;
        }
        long read = 0;
        double sum = 0;
        while (file.readLine()) {
            if (byNames) {
                for (int c = 0; c < 7; ++c)
                    sum += file.getDouble(-999);
                benchmark::DoNotOptimize(file.getString());
            } else {
                benchmark::DoNotOptimize(file.getString());
                for (int c = 0; c < 7; ++c)
                    sum += file.getDouble(-999);
            }
            ++read;
        }
        // Keeps the compiler from dropping the additions, whose sum is not used otherwise.
        benchmark::DoNotOptimize(sum);
        if (read != rows)
            state.SkipWithError("short table");
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMB"] = peakMegabytes();
}

void BM_WorkbookReadInOrder(benchmark::State& state)
{
    readWorkbook(state, false);
}

void BM_WorkbookReadByNames(benchmark::State& state)
{
    readWorkbook(state, true);
}

} // namespace

BENCHMARK(BM_WorkbookWrite)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorkbookReadInOrder)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorkbookReadByNames)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
