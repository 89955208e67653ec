// SPDX-License-Identifier: GPL-3.0-or-later
// The first model's road at the size of a real deposit: 10^6 blocks of 10 m
// and 10^5 composites down 100 drill holes, each step run once through the
// document's command with the program's progress windows and wait cursor,
// in the order a geologist takes them. Each figure comes with the peak
// resident memory of its step ("peak MB") and, for the steps that read or
// write a file, the floor measured in the same run on the same bytes
// (reading and parsing the composite file; writing and reading back the
// export and the project file), so that a regression on the road shows as
// one ratio.
#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include "shell/CProjectSettings.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"
#include "shell/EstimatorSheets.h"
#include "shell/loaders/LoaderUi.h"
#include "shell/options/CGridSettingsDialog.h"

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

constexpr int kBlocksPerAxis = 100;  // 10^6 blocks of 10 m over 0..1000
constexpr int kHolesPerAxis = 10;    // 100 holes, 100 m apart
constexpr int kCompositesPerHole = 1000;

// The answers a geologist gives, for every question of the road.
class Answers : public LoaderUi, public ExportPrompts, public dialtrix::EnvelopeSetPrompts {
public:
    // Loading: the delimited composite file with its header line.
    bool CompositesPage(CompositeLoadChoice& choice, const std::vector<std::string>&) override
    {
        choice = CompositeLoadChoice{};
        return true;
    }
    bool ImportFile(GeoUserFlatFile& file, const std::string&, const std::string&) override
    {
        file.setFullPath(composites);
        file.setFileType(GeoUserFlatFile::TypeDelimited);
        file.setHeader(true);
        file.setLoadType(1);
        for (long i = 0; i < file.getColumnCount(); ++i)
            file.column(i)->peer = file.column(i)->name;
        return true;
    }
    bool AskYesNo(const std::string&) override { return false; }
    void Message(const std::string& text, Icon) override { messages.push_back(text); }
    void Message(const std::string& text) override { messages.push_back(text); }

    // Exports: every column to a delimited file.
    bool BlockWizard(BlockExportPages&) override { return true; }
    bool CompositeSheet(CompositeExportPage&) override { return true; }
    bool ExportFile(GeoUserFlatFile& file, const std::string&, const std::string&) override
    {
        file.setFullPath(exportPath);
        file.setFileType(GeoUserFlatFile::TypeDelimited);
        std::vector<GeoUserFlatFile::OutputField> fields;
        for (const GeoUserFlatFile::InputColumn& c : file.columns())
            fields.push_back({c.name, c.type, c.precision, c.length, c.position});
        file.setFields(fields);
        return true;
    }
    bool AskRotate() override { return false; }
    bool RotationDialog(CParamsRotation&) override { return false; }
    void ShowTable(GeoFlatEditor&) override {}
    std::string ReportFileName() override { return reportPath; }

    // The solid: its file, then the manager closed with OK.
    int runModal(QDialog&) override { return 1; }
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest&) override
    {
        return dialtrix::FileAnswer{solid, 11};
    }

    std::string composites, solid, exportPath, reportPath;
    std::vector<std::string> messages;
};

struct Road {
    QTemporaryDir dir;
    Answers answers;
    std::unique_ptr<CQuarrixDoc> doc;
    QString project;

    std::string file(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
};

// The composites: holes on a 100 m grid from (50, 50), 1 m apart down from
// z 999.5, Au a smooth field; the ore body a box in the middle of the model.
void writeData(Road& road)
{
    road.answers.composites = road.file("composites.csv");
    std::ofstream out(road.answers.composites);
    out << "Name,X Coordinate,Y Coordinate,Z Coordinate,Au\n";
    char line[128];
    for (int h = 0; h < kHolesPerAxis * kHolesPerAxis; ++h) {
        const double x = 50.0 + 100.0 * (h % kHolesPerAxis) + 0.37 * (h % 7);
        const double y = 50.0 + 100.0 * (h / kHolesPerAxis) + 0.23 * (h % 5);
        for (int i = 0; i < kCompositesPerHole; ++i) {
            const double z = 999.5 - i;
            const double au = 1.0 + 0.8 * std::sin(x / 170.0) + 0.6 * std::cos(y / 230.0) + 0.0015 * (1000.0 - z);
            std::snprintf(line, sizeof line, "H%03d,%.3f,%.3f,%.3f,%.4f\n", h, x, y, z, au);
            out << line;
        }
    }
    road.answers.solid = road.file("orebody.dxf");
    std::ofstream dxf(road.answers.solid);
    const double lo = 300.0, hi = 700.0;
    const double v[8][3] = {{lo, lo, lo}, {hi, lo, lo}, {lo, hi, lo}, {hi, hi, lo},
                            {lo, lo, hi}, {hi, lo, hi}, {lo, hi, hi}, {hi, hi, hi}};
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    dxf << "0\nSECTION\n2\nENTITIES\n";
    for (const auto& q : quads)
        for (const std::array<int, 3> t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
            dxf << "0\n3DFACE\n8\nORE\n";
            const int corners[4] = {t[0], t[1], t[2], t[2]};
            for (int j = 0; j < 4; ++j)
                dxf << "1" << j << "\n" << v[corners[j]][0] << "\n2" << j << "\n" << v[corners[j]][1] << "\n3" << j
                    << "\n" << v[corners[j]][2] << "\n";
        }
    dxf << "0\nENDSEC\n0\nEOF\n";
}

Road& road()
{
    static Road* r = [] {
        offscreenApplication("FirstModelBench");
        auto* made = new Road;
        writeData(*made);
        made->doc = std::make_unique<CQuarrixDoc>();
        InstallModelSources();
        LoaderUi::Install(&made->answers);
        ExportPrompts::SetOverride(&made->answers);
        made->doc->m_pEnvelopePrompts = &made->answers;
        made->doc->m_askTrust = [](const QString&, const std::string&) { return true; };
        return made;
    }();
    return *r;
}

// Runs the step once, timed, with its peak resident memory.
template <typename Step>
void once(benchmark::State& state, Step step)
{
    Road& r = road();
    r.answers.messages.clear();
    for (auto _ : state) {
        resetPeak();
        const double before = statusMegabytes("VmRSS");
        step(r);
        state.counters["peak MB"] = statusMegabytes("VmHWM");
        state.counters["step MB"] = statusMegabytes("VmHWM") - before;
    }
    if (!r.answers.messages.empty())
        state.SetLabel(r.answers.messages.back());
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floors: reading a file and parsing its numbers; writing the same
// bytes to a new file and reading them back.
double parseFloorMs(const std::string& path)
{
    return 1000.0 * secondsOf([&] {
        std::ifstream in(path);
        std::string line;
        double sum = 0.0;
        while (std::getline(in, line))
            for (char* p = line.data(); *p;) {
                char* end = nullptr;
                sum += std::strtod(p, &end);
                p = end == p ? p + 1 : end;
            }
        benchmark::DoNotOptimize(sum);
    });
}

double copyFloorMs(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string copy = path + ".floor";
    const double ms = 1000.0 * secondsOf([&] {
        std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ifstream back(copy, std::ios::binary);
        const std::string read{std::istreambuf_iterator<char>(back), {}};
        benchmark::DoNotOptimize(read.size());
    });
    fs::remove(copy);
    return ms;
}

void extentsToWholeModel(CEstimateExtentsPage& page)
{
    for (int axis = 0; axis < 3; ++axis) {
        page.m_startIndexEdit[axis]->setText("1");
        page.OnStartIndex(axis);
        page.m_endIndexEdit[axis]->setText(QString::number(kBlocksPerAxis));
        page.OnEndIndex(axis);
    }
}

void BM_01_NewProjectAndBlockGrid(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.doc->m_runWizard = [](CProjectSetupWizard& wizard) {
            auto* fields = qobject_cast<CFieldNameEntry*>(wizard.page(0));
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
    state.counters["floor ms"] = parseFloorMs(road().answers.composites);
}

void BM_03_OreBodyImported(benchmark::State& state)
{
    once(state, [](Road& r) { r.doc->OnImportExternalEnvelope(); });
}

void BM_04_InverseDistance(benchmark::State& state)
{
    once(state, [](Road& r) {
        Ellipsoid& sphere = theEstimationSettings().m_ellipsoids.at(0);
        sphere.majorAxis = sphere.medianAxis = sphere.minorAxis = 80.0;
        r.doc->m_runEstimationSettings = [](EstimationSettingsSheet& s) {
            s.sheet.show();
            s.estimate.m_method = 0;
            s.assays.m_selected = {0};
            s.assays.m_powers.at(0) = 2.0;
            s.sheet.SetActivePage(&s.extents);
            extentsToWholeModel(s.extents);
            s.sheet.SetActivePage(&s.composites);
            s.composites.m_noManualTagCheck->setChecked(true);
            return s.sheet.pressOk();
        };
        r.doc->OnEstimationSettings();
        r.doc->OnEstimateBlocks();
    });
    state.counters["stored"] = theBlockModel().storedBlockCount;
}

void BM_05_KrigedInsideTheOreBody(benchmark::State& state)
{
    once(state, [](Road& r) {
        theEstimatorSheets().kriging = [](GeoKriging& kriging, const EstimatorSheets::KrigingFlags&) {
            kriging.setAssayToEstimate("Au");
            kriging.setEllipsoid(searchEllipsoid(60, 60, 60));
            kriging.setSearchParameters(0, 1, 12, 0, 0, 0);
            setStructures(kriging, {structure(GEO_VARIO_SPHERICAL, 1.0, 80, 80, 80)});
            kriging.setEstimationEnvelope("orebody_dxf");
            return true;
        };
        r.doc->OnKrigeSettings();
        r.doc->OnKrige();
    });
}

void BM_06_Classified(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.doc->m_runClassificationSettings = [](ClassificationSettingsSheet& s) {
            s.sheet.show();
            CClassesDefinePage& d = s.define;
            s.sheet.SetActivePage(&d);
            for (const auto& [name, label, min] : {std::tuple{"M", "Measured", "100"}, {"I", "Indicated", "1"}}) {
                d.m_nameEdit->setText(name);
                d.m_classList->setEditText(label);
                d.m_ellipsoidList->setCurrentIndex(0);
                d.m_minSamplesEdit->setText(min);
                d.m_maxSameNameEdit->setText("0");
                d.OnAddUpdate();
            }
            s.sheet.SetActivePage(&s.extents);
            extentsToWholeModel(s.extents);
            s.sheet.SetActivePage(&s.select);
            for (const char* name : {"M", "I"}) {
                const auto found = s.select.m_inactiveList->findItems(name, Qt::MatchExactly);
                if (!found.isEmpty()) {
                    s.select.m_inactiveList->setCurrentItem(found.front());
                    s.select.OnAdd();
                }
            }
            return s.sheet.pressOk();
        };
        r.doc->OnClassificationSettings();
        r.doc->OnClassifyBlocks();
    });
}

void BM_07_ResourceReport(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.doc->m_runReportSettings = [](ResourceReportSheet& s) {
            s.sheet.show();
            s.sheet.SetActivePage(&s.options);
            s.options.m_byClass->setChecked(true);
            s.sheet.SetActivePage(&s.assays);
            s.assays.m_assay->setCurrentIndex(s.assays.m_assay->findText(QStringLiteral("Au")));
            s.assays.OnSelchangeAssay();
            s.assays.m_minEdit->setText(QStringLiteral("0"));
            s.assays.m_maxEdit->setText(QStringLiteral("1000"));
            s.assays.OnAddUpdate();
            return s.sheet.pressOk();
        };
        r.doc->OnReportSettings();
        r.answers.reportPath = r.file("report.txt");
        r.doc->OnResourceReport();
    });
}

void BM_08_BlocksExported(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.answers.exportPath = r.file("blocks.csv");
        r.doc->OnExportBlocks();
    });
    state.counters["floor ms"] = copyFloorMs(road().answers.exportPath);
    state.counters["MB"] = static_cast<double>(fs::file_size(road().answers.exportPath)) / 1e6;
}

void BM_09_ProjectSaved(benchmark::State& state)
{
    once(state, [](Road& r) {
        r.project = QString::fromStdString(r.file("first.qrd"));
        r.doc->OnSaveDocument(r.project);
    });
    state.counters["floor ms"] = copyFloorMs(road().project.toStdString());
    state.counters["MB"] = static_cast<double>(fs::file_size(road().project.toStdString())) / 1e6;
}

void BM_10_ProjectOpened(benchmark::State& state)
{
    once(state, [](Road& r) { r.doc->OnOpenDocument(r.project); });
    state.counters["floor ms"] = copyFloorMs(road().project.toStdString());
    state.counters["stored"] = theBlockModel().storedBlockCount;
}

} // namespace

BENCHMARK(BM_01_NewProjectAndBlockGrid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_02_CompositesLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_03_OreBodyImported)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_04_InverseDistance)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_05_KrigedInsideTheOreBody)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_06_Classified)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_07_ResourceReport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_08_BlocksExported)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_09_ProjectSaved)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_10_ProjectOpened)->Unit(benchmark::kMillisecond)->Iterations(1);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN();
