// SPDX-License-Identifier: GPL-3.0-or-later
// The block and composite loaders as the program runs them, with their
// progress windows and wait cursor on an offscreen display and only the
// pages and the file dialogs answered: 1,000,000 block rows of five
// variables over a grid of 100 x 100 x 100 blocks, fixed-width and
// delimited, in the three load modes (rows in random order over a store
// filled in number order, so the store is met at random), and with the
// envelopes of 10 names read from the file (fixed-width also with accented
// names, in code page 1252 and in UTF-8, each line's columns counted in its
// own characters); delimited loads of 10^5 and
// 10^7 rows over grids of 100 x 100 x 10 and 100 x 100 x 1000, to compare
// the time a row with 10^6; a delimited file of 10^6 rows cut in its middle
// by a blank line, over a full store cleared; 100,000 composites, delimited
// and fixed-width with the three kinds of names; fixed-width envelope names
// that the load tells as cut at a blank or by their column, 10^5 and 10^6
// rows (BM_LoadBlocksCutNames), whose cost is to grow with the rows
// whatever the names. Figures: rows a second
// (the target is 500,000 block rows a second on one core, store included;
// composites under a second; mode 0 on the machine's cores 1.5 M), by the
// clock, and the case's own memory ("case peak MB": the most the process's
// resident size rose during one of the case's timed loads above what was
// resident before it, the kernel's peak reset before each load), beside the
// floor measured after each load in the same run (BenchFloors.h): the same
// file parsed by the fastest parser in the tree on as many threads as the
// load reads on, whose rate each load is to reach (for the cut-name loads
// the same columns cut from each line, the numbers parsed and the envelope
// name, trimmed, looked up in a set of the names and the text past its
// column looked at, as the load must); mode 2 on one core also one record
// at a time, as before runs. The files go into a folder of their own,
// removed at the end.
#include "BenchFolder.h"
#include "BenchFloors.h"
#include "BenchModelParts.h"
#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include "shell/loaders/BlockLoader.h"
#include "shell/loaders/CompositeLoader.h"
#include "shell/loaders/QtLoaderUi.h"

#include "project/CProjectSettings.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "flatfile/GeoUserFlatFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kLoaded = 5;
constexpr int kSide = 100;
constexpr std::int64_t kLayer = kSide * kSide;
constexpr std::int64_t kComposites = 100'000;

// The case's own memory: the most the resident size rose during one of
// its timed runs above what was resident before that run, the kernel's
// peak (VmHWM) reset before each; not the process's peak so far, which an
// earlier case may have set.
class CasePeak {
public:
    template <typename F>
    void measure(F&& run)
    {
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        run();
        m_megabytes = std::max(m_megabytes, statusMegabytes("VmHWM") - before);
    }
    void report(benchmark::State& state) const { state.counters["case peak MB"] = m_megabytes; }

private:
    double m_megabytes = 0.0;
};

void application()
{
    offscreenApplication("LoaderBench");
}

// The folder of the generated files, removed when the program ends.
const std::filesystem::path& folder()
{
    return bench_folder::Folder::path();
}

// 10^exponent rows: every block of a grid of 100 x 100 x rows / 10^4.
std::int64_t rowsOf(std::int64_t exponent)
{
    std::int64_t rows = 1;
    for (std::int64_t e = 0; e < exponent; ++e)
        rows *= 10;
    return rows;
}

void setUpGrid(std::int64_t rows)
{
    BlockModel& model = theBlockModel();
    const auto benches = static_cast<double>(rows / kLayer);
    if (model.maxIndexZ + 1 == static_cast<std::int32_t>(benches))
        return;
    model.SetUpGrid(10, 10, 5, 0, 0, 0, 0, 0, 0, kSide - 1, kSide - 1, benches - 1);
    model.gridDefined = 1;
}

// The program's windows, with the pages and the file dialogs answered.
class BenchUi : public QtLoaderUi {
public:
    BenchUi() : QtLoaderUi(nullptr) {}
    bool BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>&) override
    {
        choice = blocks;
        return true;
    }
    bool CompositesPage(CompositeLoadChoice& choice, const std::vector<std::string>&) override
    {
        choice = CompositeLoadChoice{};
        return true;
    }
    bool ImportFile(GeoUserFlatFile& file, const std::string&, const std::string&) override
    {
        file.setFullPath(path);
        file.setFileType(fixedWidth ? GeoUserFlatFile::TypeFixedWidth : GeoUserFlatFile::TypeDelimited);
        file.setHeader(!fixedWidth);
        file.setLoadType(0);
        for (long i = 0; i < file.getColumnCount(); ++i)
            file.column(i)->peer = file.column(i)->name;
        return true;
    }
    void EnvelopeProperties(std::string&, float&, std::uint8_t&, std::uint8_t&, std::uint8_t&) override {}
    void Message(const std::string& text, Icon) override { last = text; }
    bool AskYesNo(const std::string&) override { return yes; }

    BlockLoadChoice blocks;
    bool yes = false;
    std::string path;
    bool fixedWidth = false;
    std::string last;
};

// The program's windows over a fixed-width block file of its own columns:
// block indices in 1 to 30, the envelope from 31 in `envelopeWidth`
// characters, nothing read from there to 50, the values from 51 and the
// class after them, 10 wide each.
class CutNamesUi : public BenchUi {
public:
    bool ImportFile(GeoUserFlatFile& file, const std::string& folderName, const std::string& title) override
    {
        BenchUi::ImportFile(file, folderName, title);
        file.setHeader(false);
        for (long i = 0; i < file.getColumnCount(); ++i) {
            file.column(i)->position = i < 4 ? 1 + 10 * i : 51 + 10 * (i - 4);
            file.column(i)->length = i == 3 ? envelopeWidth : 10;
        }
        return true;
    }

    long envelopeWidth = 8;
};

// The seconds LoadBlocks takes; a load refused skips the benchmark with
// what it told.
double timedLoad(benchmark::State& state, const BenchUi& ui, CasePeak& peak)
{
    LoadResult result = LoadResult::Failed;
    double seconds = 0.0;
    peak.measure([&] { seconds = bench_floor::secondsOf([&] { result = LoadBlocks(); }); });
    benchmark::DoNotOptimize(result);
    if (result != LoadResult::Loaded)
        state.SkipWithError(ui.last.c_str());
    return seconds;
}

void defineLoadFloor()
{
    bench_floor::define("load", "the same file read once and every field parsed with from_chars into a number "
                                "array per part, the parts on as many threads as the load reads on (the machine's "
                                "cores, or one for a load read whole), as a data-frame parser reads a CSV file");
}

void setUpProject()
{
    application();
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::vector<std::string> names = bench_model::loadedAssays(kLoaded);
    BlockModel& model = theBlockModel();
    model.RemoveVariableFields(names, 0);
    model.AddVariableFields({});
    model.seamEntryCount = 1;
    setUpGrid(rowsOf(6));
    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;
    ps.m_aShowErrors.assign(kLoaded, 0);
    ps.m_aShowSamples.assign(kLoaded, 0);
    theEnvelopeSet().Reset();
    theSeamSet().Reset();
    theSurfaceSet().Reset();
}

// What a profile of the 10^6-row delimited load in mode 2 found (perf, load
// about 15): the floor only parses, on every core.
const char* const kLoadWhy =
    "each row is validated and stored one after another on the reading thread: storing the blocks (index look-ups "
    "and the store's new pages) is 44% of the load, taking the parsed rows 33%, and processing every block again "
    "after the load (envelopes, surfaces, classes) 19%; only the parse runs in parts";

// The names of a fixed-width file: ASCII ("env0"), or accented ("Zoné0")
// in code page 1252 or in UTF-8, a line's columns then counted in its own
// characters (the UTF-8 name padded by characters, as an editor pads it).
enum class Names { Ascii = 0, CodePage1252 = 1, Utf8 = 2 };

const char* namesSuffix(Names names)
{
    return names == Names::Ascii ? "" : names == Names::CodePage1252 ? "-1252" : "-utf8";
}

// How a figure names the envelope or composite names of its file.
std::string namesText(Names names)
{
    return names == Names::Ascii          ? ", ASCII names"
           : names == Names::CodePage1252 ? ", code page 1252 names"
                                          : ", UTF-8 names";
}

// The name of `number`, left in a column of `width` characters.
std::string paddedName(Names names, const std::string& ascii, const std::string& number, std::size_t width)
{
    std::string name = names == Names::Ascii ? ascii + number
                       : names == Names::CodePage1252 ? "Zon\xE9" + number
                                                      : "Zon\xC3\xA9" + number;
    const std::size_t characters = names == Names::Utf8 ? name.size() - 1 : name.size();
    name.append(width > characters ? width - characters : 0, ' ');
    return name;
}

// Every block of the grid once, in random order (or in number order);
// envelope names "env0" to "env9" by column band when asked (or accented in
// a fixed-width file); a blank line after the first half of the rows when
// asked, which ends a delimited table.
std::string blockFile(bool fixedWidth, bool envelopes, std::int64_t rows, bool random = true, bool blankLine = false,
                      Names names = Names::Ascii)
{
    const std::string name = std::string("blocks") + (fixedWidth ? "-fixed" : "-delimited")
        + (envelopes ? "-env" : "") + namesSuffix(names) + (random ? "" : "-sorted") + (blankLine ? "-blank" : "")
        + "-" + std::to_string(rows) + (fixedWidth ? ".dat" : ".csv");
    const std::filesystem::path path = folder() / name;
    if (std::filesystem::exists(path))
        return path.string();
    std::vector<std::int32_t> order(static_cast<std::size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!fixedWidth) {
        std::fputs("IX (Column),IY (Row),IZ (Bench),", out);
        if (envelopes)
            std::fputs("Envelope,", out);
        for (int v = 0; v < kLoaded; ++v)
            std::fprintf(out, "Assay%d,", v);
        std::fputs("Classification\n", out);
    }
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::int32_t n = order[at];
        if (blankLine && at == order.size() / 2)
            std::fputs("\n", out);
        const int ix = n % kSide + 1, iy = n / kSide % kSide + 1, iz = static_cast<int>(n / kLayer) + 1;
        if (fixedWidth)
            std::fprintf(out, "%10d%10d%10d", ix, iy, iz);
        else
            std::fprintf(out, "%d,%d,%d,", ix, iy, iz);
        if (envelopes && fixedWidth)
            std::fputs(paddedName(names, "env", std::to_string((ix - 1) / 10), 14).c_str(), out);
        else if (envelopes)
            std::fprintf(out, "%s,", ("env" + std::to_string((ix - 1) / 10)).c_str());
        for (int v = 0; v < kLoaded; ++v)
            std::fprintf(out, fixedWidth ? "%10.3f" : "%.3f,", (n % 1000 + v) * 0.01);
        std::fputs(fixedWidth ? "              \n" : "\n", out);
    }
    std::fclose(out);
    return path.string();
}

// Args: fixed width (0, 1), load mode (0 to 2), envelope mode (0 or 2),
// rows as a power of ten (5 to 7), the file read in parts on the machine's
// cores (0) or whole on the calling thread (1), as a text file that cannot be
// cut is read; mode 2 rewriting the stored records a run at a time (0) or
// one record at a time (1, as before runs); and the envelope names of a
// fixed-width file (Names).
void BM_LoadBlocks(benchmark::State& state)
{
    setUpProject();
    SetBlockFileReading(0, state.range(4) == 1 ? 1 : 0);
    SetOverwriteInRuns(state.range(5) == 1 ? 0 : std::int64_t{1} << 20);
    const std::int64_t rows = rowsOf(state.range(3));
    setUpGrid(rows);
    BenchUi ui;
    LoaderUi::Install(&ui);
    ui.fixedWidth = state.range(0) == 1;
    ui.blocks = BlockLoadChoice{static_cast<std::int32_t>(state.range(1)), static_cast<std::int32_t>(state.range(2)),
                                ""};
    const auto names = static_cast<Names>(state.range(6));
    ui.path = blockFile(ui.fixedWidth, ui.blocks.envelopeMode == 0, rows, true, false, names);
    double took = 0.0;
    CasePeak peak;
    for (auto _ : state) {
        state.PauseTiming();
        theEnvelopeSet().Reset();
        // Modes 1 and 2 load over a full store, filled in number order so
        // that the random rows meet its records at random; mode 0 empties
        // it first.
        if (ui.blocks.loadMode != 0) {
            BlockLoadChoice first = ui.blocks;
            ui.blocks = BlockLoadChoice{0, 2, ""};
            const std::string kept = ui.path;
            ui.path = blockFile(ui.fixedWidth, false, rows, false);
            LoadBlocks();
            ui.path = kept;
            ui.blocks = first;
        }
        state.ResumeTiming();
        took += timedLoad(state, ui, peak);
    }
    LoaderUi::Install(nullptr);
    SetBlockFileReading(0, 0);
    SetOverwriteInRuns(std::int64_t{1} << 20);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.counters["envelopes"] = static_cast<double>(theEnvelopeSet().envelopes.size());
    peak.report(state);
    // The floor: the same file parsed by the fastest parser in the tree on
    // as many threads as the load reads it on.
    const bool whole = state.range(4) == 1;
    const unsigned threads = whole ? 1u : std::max(1u, std::thread::hardware_concurrency());
    defineLoadFloor();
    const double floor = bench_floor::readAndParse(ui.path, threads, ui.fixedWidth ? 0 : 1);
    const double rowsDone = static_cast<double>(rows) * static_cast<double>(state.iterations());
    bench_floor::rateTarget(state,
                            "mode " + std::to_string(state.range(1)) + (ui.fixedWidth ? " fixed" : " delimited")
                                + ", 10^" + std::to_string(state.range(3)) + " rows" + (whole ? ", whole" : "")
                                + (ui.blocks.envelopeMode == 0 ? namesText(names) : ""),
                            rowsDone / took, static_cast<double>(rows) / floor, kLoadWhy);
}

// The layouts of envelope names that the loads tell as cut at a blank or
// by their column (CutNamesUi): "NORTH-00" to "NORTH-09" by column band, and
// on each line after the name:
enum class CutLayout {
    // a 9-wide column that ends on the blank between the name and a word
    // distinct on each line ("NORTH-05 A1234"): as many names read alike,
    // each told apart by its line, as rows;
    WordAfterBlank = 0,
    // the same with a number after the blank ("NORTH-05 1234"), no word;
    NumberAfterBlank = 1,
    // an 8-wide column the name fills, then a blank and the word;
    WordAfterFilled = 2,
    // an 8-wide column the name fills, then " 1" to " 9999" in turn over
    // each name's rows (some 10^5 texts a free name keeps clear of), and two
    // names on the first lines that run on past the column, given
    // "NORTH-09 10000" and "NORTH-09 10001".
    NumbersAfterFilled = 3,
};

std::string cutNamesFile(CutLayout layout, std::int64_t rows)
{
    const std::filesystem::path path =
        folder() / ("blocks-cut-" + std::to_string(static_cast<int>(layout)) + "-" + std::to_string(rows) + ".dat");
    if (std::filesystem::exists(path))
        return path.string();
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    for (std::int64_t n = 0; n < rows; ++n) {
        const auto ix = static_cast<int>(n % kSide + 1), iy = static_cast<int>(n / kSide % kSide + 1),
                   iz = static_cast<int>(n / kLayer + 1);
        std::string envelope = "NORTH-0" + std::to_string((ix - 1) / 10);
        switch (layout) {
        case CutLayout::WordAfterBlank:
        case CutLayout::WordAfterFilled:
            envelope += " A" + std::to_string(n);
            break;
        case CutLayout::NumberAfterBlank:
            envelope += " " + std::to_string(n + 1);
            break;
        case CutLayout::NumbersAfterFilled:
            // Each name's rows count through the numbers in turn.
            envelope = n < 2 ? std::string("NORTH-09") + (n == 0 ? "AB" : "CD")
                             : envelope + " " + std::to_string((n / kSide * 10 + (ix - 1) % 10) % 9999 + 1);
            break;
        }
        std::fprintf(out, "%10d%10d%10d%-20s", ix, iy, iz, envelope.c_str());
        for (int v = 0; v < kLoaded; ++v)
            std::fprintf(out, "%10.3f", static_cast<double>(n % 1000 + v) * 0.01);
        std::fputs("          \n", out);
    }
    std::fclose(out);
    return path.string();
}

// A column the cut-name floor cuts from each line: its first byte (from 0),
// its width, and whether it holds text.
struct FloorColumn {
    std::size_t first = 0;
    std::size_t width = 0;
    bool text = false;
};

// The columns CutNamesUi reads: the indices, the envelope, the values and
// the class.
std::vector<FloorColumn> cutNamesColumns(long envelopeWidth)
{
    std::vector<FloorColumn> columns = {{0, 10, false}, {10, 10, false}, {20, 10, false},
                                        {30, static_cast<std::size_t>(envelopeWidth), true}};
    for (int v = 0; v <= kLoaded; ++v)
        columns.push_back({50 + 10 * static_cast<std::size_t>(v), 10, v == kLoaded});
    return columns;
}

// The floor of a fixed-width load with text columns, on the same path as
// the load: the file read once, the lines shared out over the threads in
// equal parts, each line cut at the columns; a number column parsed with
// from_chars into a number array, a text column trimmed and looked up in a
// set of the part's texts (the set a data-frame parser keeps for a column
// of categories), and the text between a text column's end and the next
// column looked at for a word (what the load tells as a name cut at a
// blank). The least of three runs, after the read.
double readAndCutColumns(const std::filesystem::path& path, unsigned threads, const std::vector<FloorColumn>& columns)
{
    const std::string bytes = bench_floor::fileBytes(path);
    const double read = bench_floor::readFile(path);
    const std::string_view text(bytes);
    const std::vector<std::string_view> parts = bench_floor::lineParts(text, threads);
    // Where the text past each text column ends: the next column's start.
    std::vector<std::size_t> nextStart(columns.size(), std::string_view::npos);
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (const FloorColumn& other : columns)
            if (other.first >= columns[c].first + columns[c].width)
                nextStart[c] = std::min(nextStart[c], other.first);
    const auto trim = [](std::string_view field) {
        const std::size_t first = field.find_first_not_of(' ');
        if (first == std::string_view::npos)
            return std::string_view();
        return field.substr(first, field.find_last_not_of(' ') - first + 1);
    };
    return read + bench_floor::least([&] {
        std::vector<std::vector<double>> numbers(parts.size());
        std::vector<std::unordered_set<std::string_view>> texts(parts.size());
        std::vector<std::size_t> wordsPast(parts.size(), 0);
        const auto cutPart = [&](std::size_t k) {
            std::string_view rest = parts[k];
            numbers[k].reserve(rest.size() / 8);
            while (!rest.empty()) {
                const std::size_t end = std::min(rest.find('\n'), rest.size());
                const std::string_view line = rest.substr(0, end);
                rest.remove_prefix(std::min(end + 1, rest.size()));
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    if (columns[c].first >= line.size())
                        break;
                    const std::string_view field = trim(line.substr(columns[c].first, columns[c].width));
                    if (columns[c].text) {
                        texts[k].insert(field);
                        const std::size_t after = columns[c].first + columns[c].width;
                        if (after < line.size()) {
                            const std::string_view past = trim(line.substr(after, nextStart[c] - after));
                            wordsPast[k] += past.empty() ? 0 : 1;
                        }
                        continue;
                    }
                    double value = 0.0;
                    std::from_chars(field.data(), field.data() + field.size(), value);
                    numbers[k].push_back(value);
                }
            }
        };
        return bench_floor::secondsOf([&] {
            std::vector<std::thread> pool;
            for (std::size_t k = 1; k < parts.size(); ++k)
                pool.emplace_back(cutPart, k);
            if (!parts.empty())
                cutPart(0);
            for (std::thread& t : pool)
                t.join();
            benchmark::DoNotOptimize(numbers.data());
            benchmark::DoNotOptimize(texts.data());
            benchmark::DoNotOptimize(wordsPast.data());
        });
    });
}

// Args: the layout (CutLayout) and the rows as a power of ten (5 or 6),
// loaded in mode 0 with the envelopes read from the file, in parts on the
// machine's cores. A load's cost is to grow with its rows, whatever its
// names: beside the floor, the rate is that of the plain envelope names.
void BM_LoadBlocksCutNames(benchmark::State& state)
{
    setUpProject();
    const auto layout = static_cast<CutLayout>(state.range(0));
    const std::int64_t rows = rowsOf(state.range(1));
    setUpGrid(rows);
    CutNamesUi ui;
    LoaderUi::Install(&ui);
    ui.fixedWidth = true;
    ui.envelopeWidth = layout == CutLayout::WordAfterBlank || layout == CutLayout::NumberAfterBlank ? 9 : 8;
    ui.blocks = BlockLoadChoice{0, 0, ""};
    ui.path = cutNamesFile(layout, rows);
    double took = 0.0;
    CasePeak peak;
    for (auto _ : state) {
        state.PauseTiming();
        theEnvelopeSet().Reset();
        state.ResumeTiming();
        took += timedLoad(state, ui, peak);
    }
    LoaderUi::Install(nullptr);
    const std::vector<std::string> names = theEnvelopeSet().Names();
    if (layout == CutLayout::NumbersAfterFilled
        && std::find(names.begin(), names.end(), "NORTH-09 10000") == names.end())
        state.SkipWithError("the name cut by its column was not given \"NORTH-09 10000\"");
    const double rowsDone = static_cast<double>(rows) * static_cast<double>(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(rowsDone, benchmark::Counter::kIsRate);
    state.counters["envelopes"] = static_cast<double>(names.size());
    peak.report(state);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    bench_floor::define("cut names", "the same file read once, each line cut at the load's columns, every number "
                                     "column parsed with from_chars into a number array and the envelope column "
                                     "trimmed, looked up in a set of the names and the text past it up to the next "
                                     "column read looked at, the parts on the machine's cores");
    const double floor = readAndCutColumns(ui.path, threads, cutNamesColumns(ui.envelopeWidth));
    static const char* const kLayouts[] = {"a word after the blank that ends the column",
                                           "a number after the blank that ends the column",
                                           "a word after a blank past the filled column",
                                           "numbers to 9999 past the filled column, two names run on"};
    bench_floor::rateTarget(state,
                            "mode 0 fixed, 10^" + std::to_string(state.range(1)) + " rows, envelope names with "
                                + kLayouts[state.range(0)],
                            rowsDone / took, static_cast<double>(rows) / floor, kLoadWhy);
}

// A delimited file of 10^6 rows that a blank line in its middle ends: "Clear
// All Existing Blocks" over a full store, answered Yes, stores the first half
// and tells the lines after the blank line. Args: the file read in parts on
// the machine's cores (0) or whole on the calling thread (1). Rows a second
// count every line of the file, those counted after the blank line too.
void BM_LoadBlocksCutByABlankLine(benchmark::State& state)
{
    setUpProject();
    const bool whole = state.range(0) == 1;
    SetBlockFileReading(0, whole ? 1 : 0);
    const std::int64_t rows = rowsOf(6);
    setUpGrid(rows);
    BenchUi ui;
    LoaderUi::Install(&ui);
    ui.yes = true;
    const std::string full = blockFile(false, false, rows, false);
    const std::string cut = blockFile(false, false, rows, true, true);
    double took = 0.0;
    CasePeak peak;
    for (auto _ : state) {
        state.PauseTiming();
        theEnvelopeSet().Reset();
        ui.blocks = BlockLoadChoice{0, 2, ""};
        ui.path = full;
        LoadBlocks();
        ui.path = cut;
        state.ResumeTiming();
        LoadResult result = LoadResult::Failed;
        peak.measure([&] { took += bench_floor::secondsOf([&] { result = LoadBlocks(); }); });
        benchmark::DoNotOptimize(result);
        if (result != LoadResult::Loaded || ui.last.find("were not read") == std::string::npos)
            state.SkipWithError(("the blank line was not told: " + ui.last).c_str());
    }
    LoaderUi::Install(nullptr);
    SetBlockFileReading(0, 0);
    const double rowsDone = static_cast<double>(rows) * static_cast<double>(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(rowsDone, benchmark::Counter::kIsRate);
    state.counters["stored"] = static_cast<double>(theBlockModel().storedBlockCount);
    peak.report(state);
    const unsigned threads = whole ? 1u : std::max(1u, std::thread::hardware_concurrency());
    defineLoadFloor();
    const double floor = bench_floor::readAndParse(ui.path, threads, 1);
    bench_floor::rateTarget(state, std::string("mode 0 delimited, 10^6 rows cut by a blank line") + (whole ? ", whole" : ""),
                            rowsDone / took, static_cast<double>(rows) / floor, kLoadWhy);
}

// Args: fixed width (0, 1) and the names of a fixed-width file (Names).
void BM_LoadComposites(benchmark::State& state)
{
    setUpProject();
    BenchUi ui;
    LoaderUi::Install(&ui);
    ui.fixedWidth = state.range(0) == 1;
    const auto names = static_cast<Names>(state.range(1));
    const std::filesystem::path path =
        folder() / (ui.fixedWidth ? std::string("composites-fixed") + namesSuffix(names) + ".dat" : "composites.csv");
    if (!std::filesystem::exists(path)) {
        std::FILE* out = std::fopen(path.string().c_str(), "wb");
        if (!ui.fixedWidth)
            std::fputs("Name,X Coordinate,Y Coordinate,Z Coordinate,Assay0,Assay1,Assay2,Assay3,Assay4\n", out);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> where(0.0, 1000.0);
        for (std::int64_t i = 0; i < kComposites; ++i) {
            const std::string hole = std::to_string(i / 50);
            const double x = where(random), y = where(random), z = where(random) / 2;
            if (ui.fixedWidth)
                std::fprintf(out, "%s%10.3f%10.3f%10.3f%10.2f%10.2f%10.2f%10.2f%10.2f\n",
                             paddedName(names, "DH", hole, 14).c_str(), x, y, z, i % 7 * 0.1, i % 5 * 0.2, 1.0, 2.0,
                             3.0);
            else
                std::fprintf(out, "DH%s,%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,%.2f,%.2f\n", hole.c_str(), x, y, z, i % 7 * 0.1,
                             i % 5 * 0.2, 1.0, 2.0, 3.0);
        }
        std::fclose(out);
    }
    ui.path = path.string();
    double took = 0.0;
    CasePeak peak;
    for (auto _ : state) {
        LoadResult result = LoadResult::Failed;
        peak.measure([&] { took += bench_floor::secondsOf([&] { result = LoadComposites(3); }); });
        benchmark::DoNotOptimize(result);
        if (result != LoadResult::Loaded)
            state.SkipWithError(ui.last.c_str());
    }
    LoaderUi::Install(nullptr);
    state.counters["composites"] = static_cast<double>(theCompositeModel().composites.size());
    peak.report(state);
    bench_floor::define("composites", "the same file read once and every field parsed with from_chars, on the one "
                                      "thread the composite loader reads on");
    bench_floor::target(state,
                        std::string("composite load") + (ui.fixedWidth ? ", fixed" + namesText(names) : ""),
                        took / static_cast<double>(state.iterations()),
                        bench_floor::readAndParse(ui.path, 1, ui.fixedWidth ? 0 : 1), 2.0,
                        "from a profile (perf, load about 15): the progress window repaints at its steps (18% of the "
                        "load), every composite is processed after the load (its envelope, seam and surface tags: "
                        "14%), each field is tested as a number before it is read (9%); the processor time is a "
                        "third of the clock time on this loaded machine");
}

} // namespace

// Rates by the clock: the parts of a file are read on several threads.
BENCHMARK(BM_LoadBlocks)
    ->ArgNames({"fixed", "mode", "envelopes", "rows10^", "whole", "records", "names"})
    ->Args({0, 0, 2, 6, 0, 0, 0})
    ->Args({0, 0, 2, 6, 1, 0, 0})
    ->Args({1, 0, 2, 6, 0, 0, 0})
    ->Args({1, 0, 2, 6, 1, 0, 0})
    ->Args({0, 1, 2, 6, 0, 0, 0})
    ->Args({0, 2, 2, 6, 0, 0, 0})
    ->Args({0, 2, 2, 6, 1, 0, 0})
    ->Args({0, 2, 2, 6, 1, 1, 0})
    ->Args({1, 2, 2, 6, 0, 0, 0})
    ->Args({1, 0, 0, 6, 1, 0, 0})
    ->Args({1, 0, 0, 6, 1, 0, 1})
    ->Args({1, 0, 0, 6, 1, 0, 2})
    ->Args({0, 0, 0, 6, 0, 0, 0})
    ->Args({0, 0, 2, 5, 0, 0, 0})
    ->Args({0, 2, 2, 5, 0, 0, 0})
    ->Args({0, 2, 2, 5, 1, 0, 0})
    ->Args({0, 0, 2, 7, 0, 0, 0})
    ->Args({0, 2, 2, 7, 0, 0, 0})
    ->Args({0, 2, 2, 7, 1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_LoadBlocksCutNames)
    ->ArgNames({"layout", "rows10^"})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Args({2, 5})
    ->Args({3, 5})
    ->Args({0, 6})
    ->Args({3, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_LoadBlocksCutByABlankLine)
    ->ArgNames({"whole"})
    ->Args({0})
    ->Args({1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_LoadComposites)
    ->ArgNames({"fixed", "names"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
