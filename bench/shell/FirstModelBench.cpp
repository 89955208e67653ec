// SPDX-License-Identifier: GPL-3.0-or-later
// The first model's road at the size of a real deposit: 10^6 blocks of 10 m
// and 10^5 composites down 100 drill holes, each step run once through the
// document's command with the program's progress windows and wait cursor,
// in the order a geologist takes them. Each figure comes with the peak
// resident memory of its step ("peak MB") and, for the steps that read or
// write a file, the floor measured in the same run on the same bytes
// (BenchFloors.h: reading and parsing the files loaded; writing the
// exports and the project file as the safe writer does; reading the project
// and writing the block store's bytes for the open), so that a regression on
// the road shows as one ratio.
#include "BenchFloors.h"
#include "BenchFolder.h"
#include "FirstModelAnswers.h"
#include "ModalHelper.h"
#include "OffscreenApplication.h"
#include "loaders/ScriptedLoaderUi.h"
#include "model/ExportFixture.h"
#include "ResidentMemory.h"

#include "project/CProjectSettings.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"
#include "shell/EstimatorSheets.h"
#include "shell/FigureCommands.h"
#include "shell/loaders/LoaderUi.h"
#include "shell/options/CGridSettingsDialog.h"
#include "view/CFigureConeCreateDialog.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "objects/ConeSet.h"
#include "objects/Figure.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"
#include "shell/loaders/SurfaceLoader.h"

#include "scene/Scene.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CFormulaDialog.h"
#include "model/ClassificationSettingsSheet.h"
#include "model/CompositeModel.h"
#include "model/EstimationSettingsSheet.h"
#include "model/ExportPrompts.h"
#include "model/ModelSources.h"
#include "model/ResourceReport.h"
#include "model/ResourceReportSheet.h"

#include "columnview/GeoFlatEditor.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"
#include "domain/estimation/GeoKriging.h"
#include "estimation/KrigingFixtures.h"
#include "flatfile/GeoUserFlatFile.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Takes one project through fourteen benchmark steps, from an empty document to a saved and
// reopened file. The steps share a single Road, built on first use, and the program's global
// model, scene and object sets, so each step works on what the earlier ones left there. A step
// fills in the scripted answers, calls the document's commands through once(), which times them,
// and then, where it has a floor, hands that to stepTarget(). The steps have to run in the order
// they are registered, once each, and main() takes the Road down at the end.
constexpr int kBlocksPerAxis = 100;  // 10^6 blocks of 10 m over 0..1000
constexpr int kHolesPerAxis = 10;    // 100 holes, 100 m apart
// Tied to the 1 m spacing in writeData: the last composite of a hole lies at 999.5 - 999 = 0.5,
// just above the model's floor at 0. A larger count would run out of the model and towards the
// basement surface.
constexpr int kCompositesPerHole = 1000;

// The solid: its file, then the manager closed with OK.
class SolidPrompts : public dialtrix::EnvelopeSetPrompts {
public:
    // 1 is the value of QDialog::Accepted. The dialog is never executed, so the run does not wait
    // for input.
    int runModal(QDialog&) override { return 1; }
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest&) override
    {
        return dialtrix::FileAnswer{path, 11};
    }
    // Filled in by writeData; it has to be set before the import command asks for a file.
    std::string path;
};

// The answers a geologist gives, for every question of the road.
struct Answers {
    ScriptedLoaderUi loader;
    ScriptedExportPrompts exports;
    SolidPrompts solid;
    first_model::ReportPrompts reports;
    // Paths of the files writeData makes. The solid's path is kept in solid.path instead, where
    // its prompts read it.
    std::string composites, surface, figures;

    // The last message any of them showed.
    std::string lastMessage() const
    {
        // The lists are asked in a fixed order, not by time: a report message hides a loader
        // message, and that one an export message, even if the hidden one came later. Since once()
        // clears the lists before a step, what is found belongs to the current step.
        if (!reports.messages.empty())
            return reports.messages.back();
        if (!loader.messages.empty())
            return loader.messages.back().first;
        return exports.messages.empty() ? std::string() : exports.messages.back();
    }
    // Only the messages go. Paths, layouts and scripted choices stay as the last step set them, so
    // a step has to overwrite each answer it wants different.
    void clearMessages()
    {
        loader.messages.clear();
        exports.messages.clear();
        reports.messages.clear();
    }
};

// The order of the members matters, because they are destroyed in reverse. The document goes
// before the answers, to whose solid prompts it holds a plain pointer, and the temporary folder
// goes last, removing the files once nothing above it is alive.
struct Road {
    QTemporaryDir dir;
    Answers answers;
    std::unique_ptr<CQuarrixDoc> doc;
    // Empty until the save step sets it; the open step reads the same path.
    QString project;

    // Only joins the name to the temporary folder's path; it neither creates the file nor checks
    // that it exists.
    std::string file(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
};

// The composites: holes on a 100 m grid from (50, 50), 1 m apart down from
// z 999.5, Au a smooth field; the ore body a box in the middle of the model;
// a surface below the holes and a plan figure on each bench of the ore body.
void writeData(Road& road)
{
    // No random numbers are used below, so every run loads the same data and its figures can be
    // compared with those of another run. The streams are closed when the function returns, before
    // a command reads the files.
    road.answers.composites = road.file("composites.csv");
    std::ofstream out(road.answers.composites);
    out << "Name,X Coordinate,Y Coordinate,Z Coordinate,Au\n";
    char line[128];
    for (int h = 0; h < kHolesPerAxis * kHolesPerAxis; ++h) {
        // The remainder of h gives the column and the quotient the row; the small terms shift the
        // holes off an exact grid. Hole 23 is column 3, row 2: x = 50 + 300 + 0.37 * 2 = 350.74
        // and y = 50 + 200 + 0.23 * 3 = 250.69.
        const double x = 50.0 + 100.0 * (h % kHolesPerAxis) + 0.37 * (h % 7);
        const double y = 50.0 + 100.0 * (h / kHolesPerAxis) + 0.23 * (h % 5);
        for (int i = 0; i < kCompositesPerHole; ++i) {
            const double z = 999.5 - i;
            // The last term grows from almost 0 at the top of a hole to about 1.5 at its bottom,
            // so the grade changes with depth as well as across the plan.
            const double au = 1.0 + 0.8 * std::sin(x / 170.0) + 0.6 * std::cos(y / 230.0) + 0.0015 * (1000.0 - z);
            std::snprintf(line, sizeof line, "H%03d,%.3f,%.3f,%.3f,%.4f\n", h, x, y, z, au);
            out << line;
        }
    }
    road.answers.solid.path = road.file("orebody.dxf");
    std::ofstream dxf(road.answers.solid.path);
    // 400 m, or 40 blocks, along each axis. The plan figures below use the same limits, and the
    // block ranges 30 to 70 in the later floors are these limits divided by 10, so they have to
    // change together.
    const double lo = 300.0, hi = 700.0;
    // The bits of a corner's index say which limits it takes: bit 0 is x, bit 1 is y, bit 2 is z,
    // and a set bit means hi. Corner 5 (binary 101) is therefore hi, lo, hi.
    const double v[8][3] = {{lo, lo, lo}, {hi, lo, lo}, {lo, hi, lo}, {hi, hi, lo},
                            {lo, lo, hi}, {hi, lo, hi}, {lo, hi, hi}, {hi, hi, hi}};
    // Each face lists its corners in order around the edge, counter-clockwise seen from outside,
    // so all normals point out of the box. The loop cuts a face along the diagonal from its first
    // to its third corner, which gives 12 triangles.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    dxf << "0\nSECTION\n2\nENTITIES\n";
    for (const auto& q : quads)
        for (const std::array<int, 3> t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
            dxf << "0\n3DFACE\n8\nORE\n";
            // A 3DFACE entity has four corners; a triangle is written by repeating the third.
            const int corners[4] = {t[0], t[1], t[2], t[2]};
            // The group code is the axis digit followed by the corner number: corner 0 is written
            // under 10, 20 and 30, corner 3 under 13, 23 and 33.
            for (int j = 0; j < 4; ++j)
                dxf << "1" << j << "\n" << v[corners[j]][0] << "\n2" << j << "\n" << v[corners[j]][1] << "\n3" << j
                    << "\n" << v[corners[j]][2] << "\n";
        }
    dxf << "0\nENDSEC\n0\nEOF\n";

    // A surface below the holes: 101 x 101 points 10 m apart, a low dome.
    road.answers.surface = road.file("basement.xyz");
    std::ofstream surface(road.answers.surface);
    for (int j = 0; j <= kBlocksPerAxis; ++j)
        for (int i = 0; i <= kBlocksPerAxis; ++i) {
            const double px = 10.0 * i, py = 10.0 * j;
            // The height is -2 at the centre (500, 500) and falls to -10 at the four corners,
            // where the sum of squares is 500000. It stays below 0 throughout, so the surface
            // never meets a composite.
            const double pz = -2.0 - 8.0 * ((px - 500) * (px - 500) + (py - 500) * (py - 500)) / 500000.0;
            // Three fields of ten characters with no separator. The surface step reads them by
            // position, at columns 1, 11 and 21, so a change of width here needs the same change
            // there.
            std::snprintf(line, sizeof line, "%10.1f%10.1f%10.2f\n", px, py, pz);
            surface << line;
        }

    // A plan figure on every bench through the ore body, on block edges.
    road.answers.figures = road.file("figures.dig");
    std::ofstream figures(road.answers.figures);
    for (int bench = 31; bench <= 70; ++bench) {
        // The middle height of the bench, counted from 1: bench 31 lies at 305 and bench 70 at
        // 695, which keeps the 40 figures inside the solid's 300 to 700.
        const double z = 10.0 * bench - 5.0;
        // The first character marks the kind of line, 1 for a name and 2 for a corner, so the name
        // and the first coordinate both start in column 2, as the figure step's layout expects.
        // The four corners follow without the first being repeated.
        figures << "1B" << bench << "\n";
        for (const auto& [px, py] : {std::pair{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}) {
            std::snprintf(line, sizeof line, "2%10.2f%10.2f%10.2f\n", px, py, z);
            figures << line;
        }
    }
}

// Gives access to the pointer itself, so that main() can delete the Road and clear it without
// building one when no step has run.
Road*& roadInstance()
{
    static Road* r = nullptr;
    return r;
}

// Builds the Road at the first call. once() makes that call ahead of its timed loop, so writing
// the input files counts towards no step.
Road& road()
{
    Road*& r = roadInstance();
    if (!r) {
        auto* made = new Road;
        writeData(*made);
        made->doc = std::make_unique<CQuarrixDoc>();
        InstallModelSources();
        made->answers.loader.importPath = made->answers.composites;
        made->answers.loader.composites = CompositeLoadChoice{};
        // The document keeps a plain pointer into the Road, which stays valid because the Road is
        // on the heap and is never moved.
        made->doc->m_pEnvelopePrompts = &made->answers.solid;
        made->doc->m_askTrust = [](const QString&, const std::string&) { return true; };
        // Stored only when everything above has succeeded, so an exception on the way leaves no
        // half-built Road for the next caller.
        r = made;
    }
    return *r;
}

// Written by once() and read by stepTarget(), so a step has to call them in that order, with no
// other step between. The floors return their own times and do not touch it.
double& lastStepSeconds()
{
    static double seconds = 0.0;
    return seconds;
}

// Runs the step once, timed, with its peak resident memory.
template <typename Step>
void once(benchmark::State& state, Step step)
{
    Road& r = road();
    r.answers.clearMessages();
    // A message box of the program (a full disk, say) is noted and closed,
    // so that the run ends.
    ModalAnswerer boxes;
    for (auto _ : state) {
        // VmHWM is the process's high-water mark; without the reset a small step would show the
        // peak of a larger one before it.
        resetPeak();
        const double before = statusMegabytes("VmRSS");
        // Times the step alone, while the benchmark's own figure also includes the memory readings
        // around it. The ratio to the floor uses this value.
        lastStepSeconds() = bench_floor::secondsOf([&] { step(r); });
        state.counters["peak MB"] = statusMegabytes("VmHWM");
        // Growth over what was resident at the start: from 400 MB before to a peak of 1000 MB
        // gives 600.
        state.counters["step MB"] = statusMegabytes("VmHWM") - before;
    }
    // A message box takes precedence over the scripted prompts' messages. The label is empty if
    // the step showed nothing.
    state.SetLabel(boxes.messages.isEmpty() ? r.answers.lastMessage() : boxes.messages.last().toStdString());
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floors (BenchFloors.h): a file read once and its numbers parsed by the
// fastest parser in the tree on the one thread the loaders read on; the
// bytes a command writes written once, synced and renamed as the safe
// writer does; the project file read and the block store's bytes written.
double parseFloorMs(const std::string& path)
{
    bench_floor::define("load", "the file read once and every field parsed with from_chars into numbers, on one "
                                "thread as the loader reads");
    return 1000.0 * bench_floor::readAndParse(path, 1);
}

double writeFloorMs(const std::string& path)
{
    bench_floor::define("write", "the file's bytes written once to a new file, synced and renamed into place with "
                                 "the folder synced, as the safe writer does");
    // The copy lies beside the original, so both are written to the same file system. The original
    // is read before writeBytes is entered, and the copy is removed so that the folder does not
    // grow.
    const std::string copy = path + ".floor";
    const double ms = 1000.0 * bench_floor::writeBytes(copy, bench_floor::fileBytes(path), true);
    fs::remove(copy);
    return ms;
}

// Call it after the project is opened, because the amount written is the size of the block store
// at that moment.
double openFloorMs(const std::string& path)
{
    bench_floor::define("open", "the project file read once plus as many bytes as the block store holds written "
                                "once (the store is not synced)");
    const std::string copy = path + ".store-floor";
    const double ms = 1000.0
        * (bench_floor::readFile(path)
           + bench_floor::writeSize(copy, static_cast<std::size_t>(theBlockModel().Store().fileBytes()), false));
    fs::remove(copy);
    return ms;
}

// The step's figure against its floor, both in milliseconds.
void stepTarget(benchmark::State& state, const char* step, double floorMs, double target = 2.0,
                const char* whyNot = "")
{
    // Floors are passed in milliseconds and shown so, but bench_floor::target gets both times in
    // seconds: a floor of 250 becomes 0.25.
    state.counters["floor ms"] = floorMs;
    bench_floor::target(state, step, lastStepSeconds(), floorMs / 1000.0, target, whyNot);
}

void BM_01_NewProjectAndBlockGrid(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.doc->m_runWizard = [](CProjectSetupWizard& wizard) {
            auto* fields = qobject_cast<CFieldNameEntry*>(wizard.page(0));
            // The inner answer has to be in place before OnAdd, which asks for the new field. The
            // name is the same as the grade column's heading in composites.csv.
            fields->m_runFieldDialog = [](CAddFieldEntry& d) {
                d.m_strName = "Au";
                return true;
            };
            fields->OnAdd();
            return true;
        };
        r.doc->NewProject();
        r.doc->m_runGridSettings = [](CGridSettingsDialog& d) {
            d.m_grid.size = {10, 10, 10};
            d.m_grid.origin = {5, 5, 5};
            d.m_grid.startIndex = {1, 1, 1};
            d.m_grid.endIndex = {kBlocksPerAxis, kBlocksPerAxis, kBlocksPerAxis};
            // Comes after the size, origin and indices, from which it works. The indices count
            // both ends, so 1 to 100 on three axes makes 10^6 blocks.
            d.m_grid.coordinatesFromIndices();
            return true;
        };
        r.doc->OnSetupBlockModel();
    });
    state.counters["blocks"] = static_cast<double>(theBlockModel().BlockCount());
}

void BM_02_CompositesLoaded(benchmark::State& state)
{
    once(state, [](Road& r) { r.doc->OnLoadComposites(); });
    state.counters["composites"] = static_cast<double>(theCompositeModel().composites.size());
    stepTarget(state, "composite load", parseFloorMs(road().answers.composites), 2.0,
               "from a profile (perf, load about 12): the file is read a line at a time into each line's own "
               "buffer (first touches of new memory a quarter of the load, reading lines an eighth), and the "
               "progress window repaints at its steps (9%); the floor parses the text in place");
}

void BM_03_OreBodyImported(benchmark::State& state)
{
    once(state, [](Road& r) { r.doc->OnImportExternalEnvelope(); });
}

// The program draws what it loads into the view's scene.
void ensureScene()
{
    // A scene that is already set up is left alone, so the figure step does not start it anew over
    // the surface drawn earlier. The callers do this before once(), which keeps it out of the
    // step's time and memory.
    if (theViewSettings().sceneInitialised > 0)
        return;
    theScene().setWindowPixels(800, 600);
    theViewSettings().InitializeScene(1);
}

void BM_03_SurfaceBelowLoaded(benchmark::State& state)
{
    ensureScene();
    once(state, [](Road& r) {
        SurfaceLoadChoice choice;
        choice.points = DefaultSurfaceLayout(false);
        choice.points.starts = {1, 11, 21};
        choice.points.widths = {10, 10, 10};
        r.answers.loader.surfacePath = r.answers.surface;
        r.answers.loader.surface = choice;
        r.answers.loader.answers = {true}; // gridded now
        r.doc->OnLoadSurfaces();
    });
    const SurfaceSet& set = theSurfaceSet();
    state.counters["points"] = set.surfaces.empty() ? 0.0 : set.surfaces.front().pointCount;
    state.counters["triangles"] = set.surfaces.empty() ? 0.0 : set.surfaces.front().triangulation.triangleCount;
    stepTarget(state, "surface load and gridding", parseFloorMs(road().answers.surface), 2.0,
               "from a profile (perf, load about 12): the surface is triangulated and gridded after it is read "
               "(three fifths of the step), which the floor, a parse of the file, does not do; reading its numbers "
               "by strtod a fifth");
}

void BM_04_InverseDistance(benchmark::State& state)
{
    once(state, [](Road& r) {
        Ellipsoid& sphere = theEstimationSettings().m_ellipsoids.at(0);
        // Equal axes make the ellipsoid a sphere. It is set before the settings sheet opens and
        // the estimate runs.
        sphere.majorAxis = sphere.medianAxis = sphere.minorAxis = 80.0;
        r.doc->m_runEstimationSettings = [](EstimationSettingsSheet& s) {
            return first_model::InverseDistance(s, kBlocksPerAxis);
        };
        r.doc->OnEstimationSettings();
        r.doc->OnEstimateBlocks();
    });
    state.counters["stored"] = theBlockModel().storedBlockCount;
}

void BM_05_KrigedInsideTheOreBody(benchmark::State& state)
{
    once(state, [](Road& r) {
        // The solid's name matches the file orebody.dxf with its dot as an underscore, so this
        // step relies on the import step and on the file name chosen in writeData.
        theEstimatorSheets().kriging = first_model::Kriging(60, 12, 1.0, 80, "orebody_dxf");
        r.doc->OnKrigeSettings();
        r.doc->OnKrige();
    });
}

void BM_06_Classified(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.doc->m_runClassificationSettings = [](ClassificationSettingsSheet& s) {
            return first_model::TwoClasses(s, kBlocksPerAxis, "100");
        };
        // The settings command comes first, since it is the one that runs the callback with the
        // two classes; the blocks are then classified by them.
        r.doc->OnClassificationSettings();
        r.doc->OnClassifyBlocks();
    });
}

void BM_07_ResourceReport(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.doc->m_runReportSettings = [](ResourceReportSheet& s) { return first_model::ReportByClass(s); };
        r.doc->OnReportSettings();
        r.answers.exports.reportPath = r.file("report.txt");
        r.doc->OnResourceReport();
    });
}

void BM_08_BlocksExported(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.answers.exports.path = r.file("blocks.csv");
        r.doc->OnExportBlocks();
    });
    // Measured after the export, as the floor writes the exported file's own bytes again.
    stepTarget(state, "block export", writeFloorMs(road().answers.exports.path), 2.0,
               "from a profile (perf, load about 12): each value is formatted to its decimals one after another on "
               "one thread (half of the export), each block read from the store with its surfaces and filters "
               "worked out; the write itself is a fifth");
    state.counters["MB"] = static_cast<double>(fs::file_size(road().answers.exports.path)) / 1e6;
}

// The blocks the plan squares cover, read straight from the store, one
// read a block: the least a measure of them does.
double blockReadFloorMs(const std::vector<std::array<int, 5>>& squares)
{
    // Each square is a bench and two half-open ranges, x0 up to but not including x1 and the same
    // for y, all counted from 0. Blocks for which GetBlock returns false add nothing to the sum.
    bench_floor::define("blocks", "every block under the plan squares read from the store once, one read a block");
    BlockModel& m = theBlockModel();
    const CompositeModel& c = theCompositeModel();
    // One Block, sized to the model's current value counts, is made outside the timed part and
    // reused for all reads, so the floor does not pay for an allocation per block.
    Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
    return 1000.0 * secondsOf([&] {
        double sum = 0.0;
        for (const auto& [bench, x0, x1, y0, y1] : squares)
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (m.GetBlock(m.GetBlockNumber(x, y, bench), b, true, true, false, false, 5))
                        sum += b.blockValues.at(0);
        // Keeps the sum in use, so that the compiler cannot drop the reads as having no effect.
        benchmark::DoNotOptimize(sum);
    });
}

void BM_08_FiguresLoadedMeasuredReported(benchmark::State& state)
{
    ensureScene();
    once(state, [](Road& r) {
        r.answers.loader.figureFileType = 0;
        r.answers.loader.openPaths = {r.answers.figures};
        ColumnLayout fields({"Name", "X Coordinate", "Y Coordinate", "Z Coordinate"}, 0, 0, 2);
        // The columns of the lines written by writeData: the name from column 2 on its own line,
        // the coordinates from 2, 12 and 22 on the corner lines.
        fields.starts = {2, 2, 12, 22};
        fields.widths = {8, 10, 10, 10};
        r.answers.loader.datasetPages = {fields};
        r.doc->OnLoadFigures();
        OnRecalculateAllFigures(*r.doc);
        r.answers.reports.report = r.file("figures.txt");
        OnFigureReport(*r.doc);
    });
    state.counters["figures"] = static_cast<double>(theFigureSet().figures.size());
    // The 40 squares of 40 x 40 blocks.
    std::vector<std::array<int, 5>> squares;
    // Benches 30 to 69 counted from 0 are 31 to 70 in the figure file. The floor reads 40 * 40 *
    // 40 = 64,000 blocks.
    for (int bench = 30; bench < 70; ++bench)
        squares.push_back({bench, 30, 70, 30, 70});
    stepTarget(state, "figures loaded, measured and reported",
               parseFloorMs(road().answers.figures) + blockReadFloorMs(squares), 2.0,
               "from a profile (perf, load about 12): measuring the figures asks the store for each block a figure "
               "crosses by its number (three quarters of the step), where the floor reads the store in one pass");
}

void BM_08_ConeGeneratedAndReported(benchmark::State& state)
{
    once(state, [](Road& r) {
        // "Figure Cone Generation" on the first figure: 45 degrees all
        // round, expanding 29 benches; OK names it.
        const Figure& base = theFigureSet().figures.front();
        const std::array<double, 3> o = FigureSceneOrigin();
        std::vector<FPoint3D> outline;
        // The scene's origin is subtracted in double and only the small difference is narrowed to
        // float, which keeps more of the fraction than narrowing the full coordinate would.
        for (const DPoint3D& p : base.outline)
            outline.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]),
                               static_cast<float>(p.z - o[2])});
        auto* dialog = new CFigureConeCreateDialog;
        dialog->askProperties = [](FigureCone& cone, const std::vector<std::string>&) {
            cone.name = "Pit";
            return true;
        };
        dialog->Setup(-1, 0, outline, base.level);
        dialog->m_startAzimuth->setText("0");
        dialog->m_endAzimuth->setText("360");
        dialog->m_coneAngle->setText("45");
        dialog->OnAdd();
        dialog->m_finishBench->setText(QString::number(base.level + 30));
        // If no cone is generated the dialog is cancelled, and the levels counter below shows 0
        // when the cone set is empty.
        if (dialog->OnGenerate())
            dialog->OnOK();
        else
            dialog->OnCancel();
        // No event loop is running here, so objects waiting for a deferred delete would otherwise
        // live on into later steps.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        r.answers.reports.report = r.file("cones.txt");
        theConeSet().WriteReport(r.doc->GetTitle().toStdString());
    });
    const ConeSet& cones = theConeSet();
    state.counters["levels"] = cones.cones.empty() ? 0.0 : static_cast<double>(cones.cones.front().levels.size());
    // The levels' squares: 40 blocks wide on bench 31, 2 more a bench up.
    std::vector<std::array<int, 5>> squares;
    // At 45 degrees the wall moves out by one 10 m block on each side for every 10 m bench. The
    // last square, j = 29, runs from 1 to 99 and is 98 blocks wide, still inside the grid; from j
    // = 31 on the lower limit would be negative.
    for (int j = 0; j < 30; ++j)
        squares.push_back({30 + j, 30 - j, 70 + j, 30 - j, 70 + j});
    stepTarget(state, "cone generated and reported", blockReadFloorMs(squares));
}

void BM_08_FiguresAndConeExported(benchmark::State& state)
{
    once(state, [](Road& r) {
        ColumnLayout fields({"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Volume", "Ore Tonnage", "Au"},
                            0, 0, 2);
        // Two runs of fields share the columns because they belong to different lines: the
        // coordinates at 2, 12 and 22, and the name's line with its values at 12, 26 and 40.
        // Within a run each start is the previous start plus its width, as in 12 + 14 = 26. The
        // three lists need one entry per field name.
        fields.starts = {2, 2, 12, 22, 12, 26, 40};
        fields.widths = {8, 10, 10, 10, 14, 14, 10};
        fields.decimals = {0, 2, 2, 2, 2, 2, 4};
        r.answers.loader.datasetPages = {fields};
        r.answers.loader.figureExport = std::make_pair(1, 0);
        r.answers.loader.savePaths = {r.file("figures-out.dig")};
        r.doc->OnExportFigures();
        r.answers.loader.coneExport = std::make_pair(0, 1);
        // Replaces the figure file's path before the second export, so that each command is given
        // its own file.
        r.answers.loader.savePaths = {r.file("cone.dig")};
        r.doc->OnExportCones();
    });
    const std::string figures = road().file("figures-out.dig"), cone = road().file("cone.dig");
    stepTarget(state, "figure and cone exports", writeFloorMs(figures) + writeFloorMs(cone), 2.0,
               "as in DatasetBench: the text is built in one string that grows as lines are appended, each number "
               "formatted into its field, and only then written through the safe writer");
    state.counters["MB"] = static_cast<double>(fs::file_size(figures) + fs::file_size(cone)) / 1e6;
}

void BM_09_ProjectSaved(benchmark::State& state)
{
    once(state, [](Road& r) {
        // Kept in the Road, since the open step needs the path after this one has ended.
        r.project = QString::fromStdString(r.file("first.qrd"));
        r.doc->OnSaveDocument(r.project);
    });
    stepTarget(state, "project save", writeFloorMs(road().project.toStdString()), 2.0,
               "as in ProjectFileBench: the bytes go through the compound file's stream writer and stdio in the "
               "archive's pieces, each block serialised from its store record");
    state.counters["MB"] = static_cast<double>(fs::file_size(road().project.toStdString())) / 1e6;
}

void BM_10_ProjectOpened(benchmark::State& state)
{
    once(state, [](Road& r) { r.doc->OnOpenDocument(r.project); });
    stepTarget(state, "project open", openFloorMs(road().project.toStdString()), 3.0,
               "as in ProjectFileBench: each block's store record is built from its archived form and the store "
               "written in pieces through its own buffer, the composites read into objects made one by one, and "
               "the progress window repainted");
    state.counters["stored"] = theBlockModel().storedBlockCount;
}

} // namespace

// Benchmarks run in the order of registration, and a single iteration is fixed because a step
// changes the project it works on. A filter that leaves out an early step leaves the later ones
// without their input.
BENCHMARK(BM_01_NewProjectAndBlockGrid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_02_CompositesLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_03_OreBodyImported)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_03_SurfaceBelowLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_04_InverseDistance)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_05_KrigedInsideTheOreBody)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_06_Classified)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_07_ResourceReport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_08_BlocksExported)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_08_FiguresLoadedMeasuredReported)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_08_ConeGeneratedAndReported)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_08_FiguresAndConeExported)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_09_ProjectSaved)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_10_ProjectOpened)->Unit(benchmark::kMillisecond)->Iterations(1);

// The road and its files (several hundred megabytes) go before the
// application does.
int main(int argc, char** argv)
{
    bench_folder::useOwnDataFolder();
    // Has to be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin; it lets the run do without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    offscreenApplicationInstance() = &app;
    benchmark::Initialize(&argc, argv);
    // True if an argument is left that the library does not know. No benchmark runs then, but the
    // clean-up below still does.
    if (!benchmark::ReportUnrecognizedArguments(argc, argv))
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleting a null pointer does nothing, so this also holds when no step has built the Road.
    delete roadInstance();
    roadInstance() = nullptr;
    offscreenApplicationInstance() = nullptr;
    return 0;
}
