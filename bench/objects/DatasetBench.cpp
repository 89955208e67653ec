// SPDX-License-Identifier: GPL-3.0-or-later
// The object dataset files as the program loads and exports them, with
// their progress windows and wait cursor on an offscreen display and only
// the wizards and file dialogs answered: 10,000 envelope contours of 200
// points; 10,000 figures of 100 points in one file and in two (the reserve
// file in the outline's order and shuffled), drawn as they load; a surface
// of 1,000,000 points as a point file and as a 1000 x 1000 grid; a cone of
// 100 levels of 1,000 points in one file and in two, drawn as it loads. Each figure
// is printed beside the floor of the same run (BenchFloors.h): writing the
// same bytes as the safe writer does, or reading the same file and parsing
// its numbers. Targets: twice the floor.
#include "BenchFloors.h"
#include "OffscreenApplication.h"

#include "objects/ConeDataset.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeDataset.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureDataset.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceExport.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "model/BlockModel.h"

#include "project/CProjectSettings.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/QtLoaderUi.h"

#include <platform/SafeFileWriter.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// These sizes make 2,000,000 envelope points, 1,000,000 figure points and 100,000 cone points.
// kGridSide serves twice, as the side of the block grid in setUpGrid and as the side of the
// gridded surface, so changing it changes both.
constexpr int kContours = 10'000, kContourPoints = 200;
constexpr int kFigures = 10'000, kFigurePoints = 100;
constexpr int kGridSide = 1000;
constexpr int kConeLevels = 100, kConeLevelPoints = 1000;

// The run's files, removed when the program ends.
std::filesystem::path folder()
{
    // The constructor makes the folder at the first call and the destructor removes it when static
    // objects are destroyed at exit. The process number in the name keeps two runs at the same
    // time apart.
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("quarrix-dataset-bench-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            // The overload that takes an error code is used because an exception leaving a
            // destructor would terminate the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder dir;
    return dir.path;
}

// The program's windows, with the wizards and the file dialogs answered.
class BenchUi : public QtLoaderUi {
public:
    // The object installs itself as the loaders' user interface and takes itself out again when
    // destroyed. It must therefore outlive every export and load of its benchmark, and two of them
    // must not overlap, since the first to go would clear the other's place.
    BenchUi() : QtLoaderUi(nullptr) { LoaderUi::Install(this); }
    ~BenchUi() override { LoaderUi::Install(nullptr); }
    std::string OpenFileName(const std::string&, const std::string&) override
    {
        // The answers are handed out in turn and start over at the end: with an outline and a
        // reserve file the first question gets the outline, the second the reserve file and a
        // third the outline again. An empty list answers with an empty name.
        return open.empty() ? std::string() : open[openCount++ % open.size()];
    }
    std::string SaveFileName(const std::string&, const std::string&, const std::string&) override
    {
        return save.empty() ? std::string() : save[saveCount++ % save.size()];
    }
    bool DatasetWizard(const std::string&, std::vector<DatasetFormatPage>& pages, bool& rotate) override
    {
        // Page i gets layout i, and the loop stops at the shorter of the two lists, so a page
        // without a layout keeps the fields it came with.
        for (std::size_t i = 0; i < pages.size() && i < layouts.size(); ++i)
            pages[i].fields = layouts[i];
        rotate = false;
        return true;
    }
    bool EnvelopeDialog(EnvelopeChoice& choice, const std::vector<std::string>&) override
    {
        choice.merge = false;
        return true;
    }
    bool EnvelopeExportWizard(std::vector<std::string>& exported, std::vector<std::string>& notExported,
                              ColumnLayout&, bool& rotate) override
    {
        // Every name is moved to the exported side, so all envelopes are written whatever the
        // wizard first offered.
        exported.insert(exported.end(), notExported.begin(), notExported.end());
        notExported.clear();
        rotate = false;
        return true;
    }
    bool FigureFileType(std::int32_t& type) override
    {
        // Here 1 stands for an outline file with a separate reserve file and 0 for one file, as
        // the benchmarks set it.
        type = figureFileType;
        return true;
    }
    bool FigureExportWizard(std::int32_t& type, std::int32_t& group, const std::vector<std::string>&, ColumnLayout&,
                            bool& rotate) override
    {
        // The export wizard numbers the choice the other way round from FigureFileType, so 1
        // becomes 0 and 0 becomes 1. Passing the value through unchanged would export in one form
        // and load in the other.
        type = figureFileType == 1 ? 0 : 1;
        group = 0;
        rotate = false;
        return true;
    }
    bool SurfaceExportWizard(SurfaceExportChoice& choice) override
    {
        // BM_SurfaceExport puts a single surface into the set, so index 0 is the one it made.
        choice.surface = 0;
        choice.gridded = gridded;
        choice.rotate = false;
        return true;
    }
    bool ConeExportWizard(std::int32_t& cone, std::int32_t& type, const std::vector<std::string>&, ColumnLayout&,
                          bool& rotate, const ConeSample&) override
    {
        cone = 0;
        // Turned round in the same way as in FigureExportWizard.
        type = figureFileType == 1 ? 0 : 1;
        rotate = false;
        return true;
    }
    bool ConeDialog(ConeChoice& choice, const std::vector<std::string>&) override
    {
        // A new name for each load, Loaded1, Loaded2 and so on, so a loaded cone does not share a
        // name with the exported one or with an earlier load through the same object.
        choice.name = "Loaded" + std::to_string(++cones);
        return true;
    }
    // The text is kept in last and no window opens, so a message cannot stop the run to wait for a
    // click.
    void Message(const std::string& text, Icon) override { last = text; }

    std::vector<std::string> open, save;
    std::size_t openCount = 0, saveCount = 0;
    std::vector<ColumnLayout> layouts;
    std::int32_t figureFileType = 0;
    int cones = 0;
    bool gridded = false;
    std::string last;
};

// Read in binary so the bytes come back unchanged. A file that cannot be opened gives an empty
// string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Floor of a load: the file read once and every number on it parsed by the
// fastest parser in the tree, on the one thread the loaders read on.
double parseFloor(const std::string& path)
{
    bench_floor::define("load", "the file read once and every field parsed with from_chars, on one thread as "
                                "the loader reads");
    // The last argument is the number of threads, one to match the loaders.
    return bench_floor::readAndParse(path, 1);
}

// Floor of an export: the same bytes written once, synced and renamed into
// place, as the safe writer does.
double writeFloor(const std::string& path, const std::string& name)
{
    bench_floor::define("export", "the exported file's bytes written once to a new file, synced and renamed into "
                                  "place with the folder synced, as the safe writer does");
    const std::filesystem::path copy = folder() / name;
    // The file's bytes are read as an argument, before writeBytes is entered, so reading them is
    // no part of the writing time it returns.
    const double seconds = bench_floor::writeBytes(copy, bench_floor::fileBytes(path), true);
    // Removed at once, so the next floor can use the same name and finds no old file there.
    std::filesystem::remove(copy);
    return seconds;
}

// Takes any callable, so the same clock serves the plain lambdas and the ones handed through
// exportAndLoad.
template <class F>
double seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lays a grid of 1000 x 1000 x 100 blocks with edges of 10 and appends no blocks to it. The scene
// is emptied as well, so what an earlier benchmark drew is not there when this one loads.
void setUpGrid()
{
    BlockModel& model = theBlockModel();
    model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, kGridSide - 1, kGridSide - 1, 99);
    model.gridDefined = 1;
    theProjectSettings().m_bProjectInitialised = 1;
    // The objects are drawn into the view's scene, as the program has it.
    theScene().reset();
    // Cleared together with the scene it belongs to, before InitializeScene sets that scene up
    // again.
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
}

// Puts one envelope with all 10,000 contours into a new set, which also drops whatever an earlier
// load left behind. The contours are equal circles of radius 400, apart from their height.
void fillEnvelopes()
{
    EnvelopeSet& set = theEnvelopeSet();
    set = EnvelopeSet();
    Envelope e;
    e.name = "Ore";
    e.exportSelected = 1;
    for (int c = 0; c < kContours; ++c) {
        Envelope::Contour contour;
        // The heights repeat every 100 contours, at the middle of each bench: contour 123 lies at
        // 5 + 10 * 23 = 235, as contour 23 does.
        const double z = 5.0 + 10.0 * (c % 100);
        for (int p = 0; p < kContourPoints; ++p) {
            const double a = 6.283185307179586 * p / kContourPoints;
            contour.emplace_back(5000.0 + 400.0 * std::cos(a), 5000.0 + 400.0 * std::sin(a), z);
        }
        e.contours.push_back(std::move(contour));
    }
    // The counts are kept beside the vectors and have to be set by hand to agree with them.
    e.contourCount = kContours;
    set.envelopes = {e};
    set.count = 1;
}

// All times are in seconds. With two files each floor is the sum over both, to match an export or
// load that handles both.
struct Timings {
    double exportTime = 0, loadTime = 0, writeFloor = 0, readFloor = 0;
};

// What a profile of each found (perf, load about 14).
const char* const kExportWhy =
    "the text is built in one string that grows as the lines are appended (its regrowth and the first touch of its "
    "new memory a quarter to a half of the export), each number formatted into its field, and only then written "
    "through the safe writer (a quarter)";
const char* const kFiguresLoadWhy =
    "each figure is drawn into the scene as it is read (60% of the load: a segment opened by name under a parent "
    "searched child by child, and its shell or polyline made item by item), and the fields are read by strtod";
const char* const kConeLoadWhy =
    "each level of the cone is drawn into the scene as a polyline as it is read (two thirds of the load), and the "
    "fields are read by strtod";

// Turns one set of timings into counters and checks export and load each against twice its own
// floor. A load without an explanation passes an empty text, as the envelopes do.
void report(benchmark::State& state, const std::string& what, const Timings& t, const std::string& loadWhy = {})
{
    state.counters["export_s"] = t.exportTime;
    state.counters["write_floor_s"] = t.writeFloor;
    state.counters["load_s"] = t.loadTime;
    state.counters["parse_floor_s"] = t.readFloor;
    bench_floor::target(state, what + " export", t.exportTime, t.writeFloor, 2.0, kExportWhy);
    bench_floor::target(state, what + " load", t.loadTime, t.readFloor, 2.0, loadWhy);
    // A floor of zero gives a ratio of 0 instead of a division by zero. An export of 0.6 s over a
    // floor of 0.2 s gives 3, which is above the target of 2.
    state.counters["export_x"] = t.writeFloor > 0 ? t.exportTime / t.writeFloor : 0.0;
    state.counters["load_x"] = t.readFloor > 0 ? t.loadTime / t.readFloor : 0.0;
}

void BM_EnvelopeExportAndLoad(benchmark::State& state)
{
    setUpGrid();
    // Filled once before the loop because the layout below is read from the set, and filling
    // replaces the whole set, layout included.
    fillEnvelopes();
    BenchUi ui;
    const std::string path = (folder() / "envelopes.dig").string();
    ui.save = {path};
    ui.open = {path};
    // A copy, so the change to its first width reaches the loader through the wizard's answer and
    // leaves the set's own layout alone.
    ColumnLayout layout = theEnvelopeSet().digColumns;
    layout.widths[0] = 0;
    ui.layouts = {layout};
    double exportTime = 0, loadTime = 0, exportFloor = 0, readFloor = 0;
    for (auto _ : state) {
        // Filled again in each pass because the load writes into the same set the export reads
        // from.
        fillEnvelopes();
        exportTime = seconds([] { ExportEnvelopeDataset(); });
        // Has to follow the export, since the floor writes the bytes of the file just made.
        exportFloor = writeFloor(path, "floor.dig");
        loadTime = seconds([] { LoadEnvelopeDataset(3); });
        readFloor = parseFloor(path);
    }
    report(state, "envelopes", Timings{exportTime, loadTime, exportFloor, readFloor});
}
BENCHMARK(BM_EnvelopeExportAndLoad)->Iterations(1)->Unit(benchmark::kSecond);

// The name in columns 2-11, the other reserve fields 12 wide from column 32.
void layReserveFields(ColumnLayout& r)
{
    // Field i starts at 20 + 12i, so field 1 is at 32, field 2 at 44, and each ends where the next
    // begins. The first field is then moved to column 2, which replaces the 20 the formula gave
    // it.
    for (std::size_t i = 0; i < r.size(); ++i) {
        r.starts[i] = 20 + 12 * static_cast<std::int32_t>(i);
        r.widths[i] = 12;
    }
    r.starts[0] = 2;
    r.widths[0] = 10;
}

// Fills the set with 10,000 circles of radius 300 and sets the column layouts. Only the figures
// and the layouts are replaced; the rest of the set stays as it was.
void fillFigures()
{
    FigureSet& set = theFigureSet();
    set.figures.clear();
    // The layouts are set here because the benchmark hands the same two to the loader as the
    // wizard's answers. Export and load must agree on the columns, or the fields would be cut in
    // the wrong places.
    ColumnLayout& v = set.vertexColumns;
    v.starts = {2, 2, 12, 22, 12, 16, 18};
    v.widths = {10, 10, 10, 10, 4, 2, 0};
    layReserveFields(set.reserveColumns);
    for (int f = 0; f < kFigures; ++f) {
        Figure figure(0);
        figure.name = "F" + std::to_string(f);
        figure.orientation = 0;
        // Figure 237 goes to level 37 at height 375, the middle of that bench, with its centre at
        // x = 5237. The shift by f keeps figures on one level from lying exactly on top of each
        // other.
        figure.level = f % 100;
        const double z = 5.0 + 10.0 * figure.level;
        for (int p = 0; p < kFigurePoints; ++p) {
            const double a = 6.283185307179586 * p / kFigurePoints;
            figure.outline.emplace_back(5000.0 + 300.0 * std::cos(a) + f, 5000.0 + 300.0 * std::sin(a), z);
        }
        set.figures.push_back(std::move(figure));
    }
    set.figureCount = kFigures;
}


// Exports to the files, times writing the same bytes, lets between change
// the files, loads them back and times parsing the outline file.
template <class Export, class Between, class Load>
Timings exportAndLoad(BenchUi& ui, bool twoFiles, const std::string& outline, const std::string& reserve,
                      Export&& exported, Between&& between, Load&& load)
{
    // The outline comes first in the list, as the file questions are answered in that order.
    // Without two files the reserve path is left out, so neither floor looks for a file that was
    // not written.
    const std::vector<std::string> paths =
        twoFiles ? std::vector<std::string>{outline, reserve} : std::vector<std::string>{outline};
    Timings t;
    ui.save = paths;
    // Both counters are set back to 0 before use. Otherwise, a count left over from an earlier
    // pass could hand out the reserve file where the outline is asked for.
    ui.saveCount = 0;
    t.exportTime = seconds(exported);
    // Measured before between runs, so the write floor is that of the bytes the export made and
    // not of a changed file.
    for (const std::string& path : paths)
        t.writeFloor += writeFloor(path, "floor.dig");
    // Runs between the two clocks, so the time spent changing files counts neither as export nor
    // as load.
    between();
    ui.open = paths;
    ui.openCount = 0;
    t.loadTime = seconds(load);
    // Every file loaded is parsed, the reserve file as well as the outline, and the times are
    // added up.
    for (const std::string& path : paths)
        t.readFloor += parseFloor(path);
    return t;
}


// Runs the same figures through one file, two files, and two files with the reserve lines out of
// order. The last case shows what it costs the loader to match reserves to outlines that come in
// another order.
void BM_FigureExportAndLoad(benchmark::State& state)
{
    const bool twoFiles = state.range(0) != 0;
    const bool shuffled = state.range(1) != 0;
    setUpGrid();
    BenchUi ui;
    ui.figureFileType = twoFiles ? 1 : 0;
    const std::string outline = (folder() / "figures.dig").string();
    const std::string reserve = (folder() / "figures.rsv").string();
    Timings t;
    for (auto _ : state) {
        fillFigures();
        // Taken after fillFigures, which sets these layouts. The first answers the outline's page
        // and the second the reserve page.
        ui.layouts = {theFigureSet().vertexColumns, theFigureSet().reserveColumns};
        // Handed over as the step between export and load. It returns at once unless there is a
        // reserve file and it is to be shuffled.
        const auto shuffle = [&] {
            if (!twoFiles || !shuffled)
                return;
            std::string text = slurp(reserve);
            std::vector<std::string> lines;
            // Each line is cut out with its newline, so the lines can be joined again in any
            // order: "a\nb\n" gives "a\n" and "b\n". Text after the last newline would not be
            // picked up, so the loop relies on the file ending with one.
            for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
                lines.push_back(text.substr(at, nl - at + 1));
            // The fixed seed gives the same order in every run of the same build, so the load
            // times can be compared.
            std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
            text.clear();
            for (const std::string& l : lines)
                text += l;
            platform::writeFileAtomically(reserve, text);
        };
        t = exportAndLoad(
            ui, twoFiles, outline, reserve, [] { ExportFigureDataset(); }, shuffle, [] { LoadFigureDataset(3); });
    }
    // Read after the load, so it shows how many figures the set holds then, not how many were
    // exported.
    state.counters["figures"] = static_cast<double>(theFigureSet().figureCount);
    report(state, "figures", t, kFiguresLoadWhy);
}
// One file with shuffling is left out, because shuffling changes nothing without a reserve file.
BENCHMARK(BM_FigureExportAndLoad)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"twoFiles", "shuffled"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Replaces the set's cones with a single one and sets both layouts, which the benchmark then gives
// to the loader too.
void fillCones()
{
    ConeSet& set = theConeSet();
    set.cones.clear();
    ColumnLayout& v = set.vertexColumns;
    v.starts = {2, 12, 22, 32};
    v.widths = {10, 10, 10, 10};
    layReserveFields(set.reserveColumns);
    FigureCone cone(0, 0);
    cone.name = "Pit";
    // Set by hand because no reserve calculation is run here, so that the reserve fields hold real
    // numbers to be formatted and parsed.
    cone.volume = 1.5e7;
    cone.oreTonnage = 2.5e7;
    for (int j = 0; j < kConeLevels; ++j) {
        Figure level(0);
        // The cone widens by 20 for every 10 of height, from radius 300 at height 5 to radius 2280
        // at height 995 on the last level.
        const double z = 5.0 + 10.0 * j, radius = 300.0 + 20.0 * j;
        for (int p = 0; p < kConeLevelPoints; ++p) {
            const double a = 6.283185307179586 * p / kConeLevelPoints;
            level.outline.emplace_back(5000.0 + radius * std::cos(a), 5000.0 + radius * std::sin(a), z);
        }
        cone.levels.push_back(std::move(level));
    }
    set.cones = {std::move(cone)};
    set.count = 1;
}

// One cone of 100 levels of 1,000 points exported and loaded back beside it,
// drawn, from one file and from two.
void BM_ConeExportAndLoad(benchmark::State& state)
{
    const bool twoFiles = state.range(0) != 0;
    setUpGrid();
    BenchUi ui;
    ui.figureFileType = twoFiles ? 1 : 0;
    const std::string outline = (folder() / "cone.dig").string();
    const std::string reserve = (folder() / "cone.rsv").string();
    Timings t;
    for (auto _ : state) {
        // Filling clears the cones first, so a cone loaded in an earlier pass is not carried into
        // the next export.
        fillCones();
        ui.layouts = {theConeSet().vertexColumns, theConeSet().reserveColumns};
        t = exportAndLoad(
            ui, twoFiles, outline, reserve, [] { ExportConeDataset(); }, [] {}, [] { LoadConeDataset(); });
    }
    // The last cone in the set is looked at, since the load puts its cone beside the exported one.
    // A count other than 100 would mean that levels were lost or split on the way.
    state.counters["levels"] = static_cast<double>(theConeSet().cones.back().levels.size());
    report(state, "cone", t, kConeLoadWhy);
}
BENCHMARK(BM_ConeExportAndLoad)->Arg(0)->Arg(1)->ArgName("twoFiles")->Iterations(1)->Unit(benchmark::kSecond);

// Times the export alone. The surface carries both a list of points and a grid, so the same object
// serves both forms and the wizard's answer picks which one is written.
void BM_SurfaceExport(benchmark::State& state)
{
    const bool gridded = state.range(0) != 0;
    setUpGrid();
    SurfaceStd surface;
    surface.name = "Topo";
    // A fixed seed, so each run writes the same surface and the file sizes stay comparable.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(0.0f, 10000.0f);
    surface.points.reserve(static_cast<std::size_t>(kGridSide) * kGridSide);
    // Points are scattered over the 10,000 by 10,000 plan with heights from 100 to 200: a draw of
    // 2500 for the height gives 100 + 25 = 125.
    for (int i = 0; i < kGridSide * kGridSide; ++i)
        surface.points.emplace_back(coordinate(random), coordinate(random), 100.0f + coordinate(random) / 100.0f);
    surface.pointCount = kGridSide * kGridSide;
    surface.grid.assign(kGridSide, std::vector<float>(kGridSide, 0.0f));
    // The grid gets random heights in the same range, drawn apart from the points, so the two
    // forms do not describe the same ground.
    for (auto& column : surface.grid)
        for (float& z : column)
            z = 100.0f + coordinate(random) / 100.0f;
    theSurfaceSet().surfaces = {std::move(surface)};
    BenchUi ui;
    ui.gridded = gridded;
    const std::string path = (folder() / "surface.dat").string();
    ui.save = {path};
    double exportTime = 0, exportFloor = 0;
    for (auto _ : state) {
        exportTime = seconds([] { ExportSurfaceDataset(); });
        // Inside the loop and after the export, because it copies the file the export has just
        // written. No load follows, so nothing has to be filled again.
        exportFloor = writeFloor(path, "floor.dat");
    }
    state.counters["export_s"] = exportTime;
    state.counters["write_floor_s"] = exportFloor;
    // What a profile of the point export found (perf, load about 14).
    bench_floor::target(state, gridded ? "gridded surface export" : "surface point export", exportTime, exportFloor,
                        2.0,
                        "the lines are made in parts on the machine's threads, which on this loaded machine get a "
                        "fraction of a core each; of their time a quarter is the first touch of the parts' new "
                        "memory, and the main thread joins the parts into one text (a copy of the file's bytes) "
                        "before the safe writer writes it, the write being a third of the main thread's time");
}
BENCHMARK(BM_SurfaceExport)->Arg(0)->Arg(1)->ArgName("gridded")->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

QUARRIX_OFFSCREEN_BENCHMARK_MAIN();
