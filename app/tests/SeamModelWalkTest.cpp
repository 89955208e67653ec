// SPDX-License-Identifier: GPL-3.0-or-later
// The road of a model with a seam (the README's "A model with a seam"),
// walked through the main window's commands on the data set of
// examples/first-model: the first model's set-up, composites and basement,
// a second surface 60 m above the basement, the seam "Ore" between them in
// "Define Seams", estimated, classified, reported and exported by seam.
// Every volume and tonnage is counted here from the two surfaces' geometry.
// Each step is a test of its own, run in order on the state the steps
// before it left, so that a broken step fails by its name.
#include "FirstModelAnswers.h"
#include "ExportCells.h"
#include "FirstModelRoad.h"
#include "ModalHelper.h"
#include "RoadSteps.h"
#include "StatusShown.h"
#include "Typist.h"
#include "loaders/ScriptedLoaderUi.h"
#include "model/ExportFixture.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "objects/CSeamDefineDialog.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/loaders/SurfaceLoader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace CommandIds;

namespace {

namespace fs = std::filesystem;
using export_cells::columnOf;
using export_cells::delimitedRows;
using export_cells::shows;

using first_model::kBlock;
constexpr double kSG = 2.5;
constexpr double kSeamThickness = 60.0;
constexpr double kBlockVolume = kBlock * kBlock * kBlock;

// The basement where the program reads it for a column of blocks: its grid
// holds the surface at the column's centre, which lies on a diagonal of a
// square of the file's points 10 m apart, where the triangulated surface is
// the mean of the diagonal's ends. On the file's dome, 6 m at (150, 150)
// falling by 4 m over 5000 m2 of squared distance, either diagonal gives
// the dome there less 4 x 50 / 5000 = 0.04 m: from 2.72 m at the corner
// columns to 5.92 m at the four middle ones, 4.64 m on average.
double basementAtColumn(double x, double y)
{
    return 6.0 - 4.0 * ((x - 150.0) * (x - 150.0) + (y - 150.0) * (y - 150.0)) / 5000.0 - 0.04;
}

// The part of the block centred at (x, y, z) between the basement and the
// surface 60 m above it.
double seamPart(double x, double y, double z)
{
    const double bottom = basementAtColumn(x, y), top = bottom + kSeamThickness;
    const double low = std::max(bottom, z - kBlock / 2), high = std::min(top, z + kBlock / 2);
    return std::max(0.0, high - low) / kBlock;
}

struct Sample {
    double x, y, z;
};

// A stored block as this walk reads it: its centre, its class, its part in
// the seam "Ore" and its grades outside all seams and in the seam.
struct SeamBlock {
    std::int32_t ix, iy, iz;
    double x, y, z;
    std::int32_t classIndex;
    float inSeam;
    float outsideAu, seamAu;
};

std::map<std::int64_t, SeamBlock> storedBlocks()
{
    BlockModel& m = theBlockModel();
    const CompositeModel& c = theCompositeModel();
    std::map<std::int64_t, SeamBlock> out;
    Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
    for (std::int64_t n = 0; n < m.BlockCount(); ++n) {
        if (!m.GetBlock(n, b, false, false, true, true, 0))
            continue;
        SeamBlock s{b.ix, b.iy, b.iz, 0, 0, 0, b.classIndex, 0.0f, 0.0f, 0.0f};
        m.GetBlockCoordinates(b.ix, b.iy, b.iz, s.x, s.y, s.z);
        s.inSeam = b.seamFraction.size() > 1 ? b.seamFraction[1] : 0.0f;
        s.outsideAu = b.values.at(0).at(0);
        s.seamAu = b.values.size() > 1 ? b.values[1].at(0) : 0.0f;
        out[n] = s;
    }
    return out;
}


std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The rows the shown list of a control number holds.
::testing::AssertionResult listShows(QWidget* window, int id, const QStringList& rows)
{
    auto* list = first_model::typing::Shown<QListWidget>(window, id);
    if (!list)
        return ::testing::AssertionFailure() << "no list " << id << " on the page";
    QStringList shown;
    for (int r = 0; r < list->count(); ++r)
        shown << list->item(r)->text();
    if (shown != rows)
        return ::testing::AssertionFailure() << "list " << id << " shows " << shown.join("|").toStdString();
    return ::testing::AssertionSuccess();
}

// The "Seams" page of a settings sheet: each seam named clicked under "Not
// Selected" and moved with "<< Estimate"; then "Selected" holds them.
first_model::typing::Steps chooseSeams(QWidget* sheet, const QStringList& seams)
{
    using namespace first_model::typing;
    Steps steps{
        [=] { return Tab(sheet, "Seams"); },
        [=] { return listShows(sheet, 1075, {QStringLiteral("Entire Model")}); },
    };
    for (const QString& seam : seams) {
        steps.push_back([=] { return Pick(sheet, 1111, seam); });
        steps.push_back([=] { return Click(sheet, "<< Estimate"); });
    }
    steps.push_back([=] { return listShows(sheet, 1075, seams); });
    return steps;
}

// A drop-down list reached with the keys.
::testing::AssertionResult chooseIn(QComboBox* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int k = 0; k < box->count() && box->currentText() != text; ++k)
        QTest::keyClick(box, Qt::Key_Down);
    if (box->currentText() != text)
        return ::testing::AssertionFailure() << "no entry " << text.toStdString();
    return ::testing::AssertionSuccess();
}

// "Define Seams" as the user fills it: "Ore" typed over the name the box
// offers, "top.xyz" above "basement.xyz", the density 2.5, "Add", OK to the
// question the new seam asks (the set-up left no room for seams), OK.
::testing::AssertionResult typeSeamOre(QWidget* window, QStringList& asked)
{
    auto* d = qobject_cast<CSeamDefineDialog*>(window);
    if (!d)
        return ::testing::AssertionFailure() << "\"Define Seams\" is not the seam window";
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    return first_model::typing::Fill(window, {
        [=] {
            // The window opens in its name box, its name selected: what is
            // typed replaces it.
            if (window->focusWidget() != d->m_name)
                return ::testing::AssertionFailure() << "the window does not open in \"Seam Name\"";
            if (d->m_name->text().isEmpty() || d->m_name->selectedText() != d->m_name->text())
                return ::testing::AssertionFailure() << "\"Seam Name\" offers \"" << d->m_name->text().toStdString()
                                                     << "\" not selected";
            QTest::keyClicks(d->m_name, QStringLiteral("Ore"));
            if (d->m_name->text() != QStringLiteral("Ore"))
                return ::testing::AssertionFailure() << "typed \"Ore\": " << d->m_name->text().toStdString();
            return ::testing::AssertionSuccess();
        },
        [=] { return chooseIn(d->m_top, QStringLiteral("top.xyz")); },
        [=] { return chooseIn(d->m_bottom, QStringLiteral("basement.xyz")); },
        [=] {
            d->m_gravity->setFocus();
            d->m_gravity->selectAll();
            QTest::keyClicks(d->m_gravity, QStringLiteral("2.5"));
            return ::testing::AssertionSuccess();
        },
        [=, &asked] {
            BoxAnswer ok(QMessageBox::Ok);
            QTest::mouseClick(d->m_add, Qt::LeftButton);
            if (ok.seen)
                asked << ok.text;
            const QStringList row{QStringLiteral("Ore"), QStringLiteral("top.xyz"), QStringLiteral("basement.xyz"),
                                  QStringLiteral("2.5000")};
            for (int k = 0; k < 4; ++k)
                if (d->m_lists[static_cast<std::size_t>(k)]->count() != 1
                    || d->m_lists[static_cast<std::size_t>(k)]->item(0)->text() != row[k])
                    return ::testing::AssertionFailure() << "the seam's row lacks " << row[k].toStdString();
            return ::testing::AssertionSuccess();
        },
        [=] { return first_model::typing::Click(window, "OK"); },
    });
}

// What the walk keeps from one step to the next.
struct Road {
    QTemporaryDir dir;
    first_model::Program program;
    ScriptedLoaderUi* loader = program.loader.get();
    std::unique_ptr<ScriptedExportPrompts> exports;
    std::vector<Sample> samples;
    RoadSteps steps;
};

Road* road = nullptr;

class SeamModelWalk : public RoadStep {
protected:
    static void SetUpTestSuite()
    {
        road = new Road;
        ASSERT_TRUE(road->program.started);
        road->exports = std::make_unique<ScriptedExportPrompts>();
    }
    static void TearDownTestSuite()
    {
        delete road;
        road = nullptr;
    }
    RoadSteps* Steps() const override { return road ? &road->steps : nullptr; }

    static CMainFrame* frame() { return first_model::Program::frame(); }
    static CQuarrixDoc* doc() { return first_model::Program::doc(); }
    static ::testing::AssertionResult Run(int id) { return first_model::Run(*frame(), id); }
    static QString statusLine() { return frame()->messagePane()->text(); }

    // "Surface Data Set": the file's points ten wide from columns 1, 11 and
    // 21, no rotation, Yes to gridding it now; "Append" when the project
    // holds surfaces. The windows the load opened.
    static QStringList LoadSurface(const std::string& file)
    {
        ScriptedLoaderUi& ui = *road->loader;
        ui.messages.clear();
        ui.questions.clear();
        ui.surfacePath = (first_model::Examples() / file).string();
        SurfaceLoadChoice choice;
        choice.points = DefaultSurfaceLayout(false);
        choice.points.starts = {1, 11, 21};
        choice.points.widths = {10, 10, 10};
        ui.surface = choice;
        ui.answers = {true};
        QStringList windows;
        ModalAnswerer answers([&windows](QWidget* w) {
            windows << w->windowTitle();
            if (w->windowTitle() != QStringLiteral("Load Options") || !first_model::typing::Click(w, "Append"))
                w->close();
        });
        EXPECT_TRUE(Run(ID_LOAD_SURFACES));
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
        EXPECT_EQ(ui.questions, std::vector<std::string>{"Do you want to grid this surface now?"}) << file;
        EXPECT_EQ(ui.messages.empty() ? std::string() : ui.messages.back().first, "1 Surfaces Loaded") << file;
        return windows;
    }

    // "Resource Report" to report.txt: the file's text.
    static std::string Report()
    {
        const fs::path file = fs::path(road->dir.path().toStdString()) / "report.txt";
        fs::remove(file);
        road->exports->reportPath = file.string();
        ModalAnswerer unexpected;
        EXPECT_TRUE(Run(ID_RESOURCE_REPORT));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
        EXPECT_TRUE(road->exports->messages.empty()) << road->exports->messages.front();
        return fileBytes(file);
    }
};

} // namespace

TEST_F(SeamModelWalk, Step01_TheFirstModelWithATopSurface60mAboveItsBasement)
{
    // Steps 1 to 3 of the first model: set-up, block grid, composites.
    ASSERT_TRUE(first_model::NewModelWithComposites(road->program));
    for (const Composite& c : theCompositeModel().composites)
        road->samples.push_back({c.x, c.y, c.z});
    ASSERT_EQ(theBlockModel().BlockCount(), 1000);
    EXPECT_EQ(theSeamSet().seams.size(), 1u) << "no seam but \"Outside All Seams\"";

    // The basement as in step 5, then the top appended to it.
    EXPECT_TRUE(LoadSurface("basement.xyz").isEmpty());
    EXPECT_EQ(LoadSurface("top.xyz"), QStringList{QStringLiteral("Load Options")});
    const SurfaceSet& set = theSurfaceSet();
    ASSERT_EQ(set.surfaces.size(), 2u);
    const SurfaceStd& basement = set.surfaces[0];
    const SurfaceStd& top = set.surfaces[1];
    EXPECT_EQ(basement.name, "basement.xyz");
    EXPECT_EQ(top.name, "top.xyz");
    EXPECT_NEAR(top.minZ, 62.0, 1e-5);
    EXPECT_NEAR(top.maxZ, 66.0, 1e-5);
    // Gridded over the model's columns: the basement where the walk counts
    // it, the top 60 m above it.
    ASSERT_EQ(basement.grid.size(), 10u);
    ASSERT_EQ(top.grid.size(), 10u);
    double sum = 0.0;
    for (std::size_t i = 0; i < 10; ++i)
        for (std::size_t j = 0; j < 10; ++j) {
            const double x = 105.0 + 10.0 * static_cast<double>(i), y = 105.0 + 10.0 * static_cast<double>(j);
            EXPECT_NEAR(basement.grid.at(i).at(j), basementAtColumn(x, y), 1e-4) << i << "," << j;
            EXPECT_NEAR(top.grid.at(i).at(j) - basement.grid.at(i).at(j), kSeamThickness, 1e-4) << i << "," << j;
            sum += basementAtColumn(x, y);
        }
    EXPECT_NEAR(sum / 100.0, 4.64, 1e-9);
}

TEST_F(SeamModelWalk, Step02_TheSeamOreBetweenThemInDefineSeams)
{
    QStringList asked;
    {
        Typist typist(QStringLiteral("Define Seams"), [&asked](QWidget* w) { return typeSeamOre(w, asked); });
        ASSERT_TRUE(Run(ID_SEAM_DIALOG));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Define Seams")});
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(QStringLiteral("The model settings only allocate space for 0 seams.")))
        << asked.front().toStdString();
    const SeamSet& seams = theSeamSet();
    ASSERT_EQ(seams.seams.size(), 2u);
    EXPECT_EQ(seams.seams[0].name, "Outside All Seams");
    const Seam& ore = seams.seams[1];
    EXPECT_EQ(ore.name, "Ore");
    EXPECT_EQ(ore.topSurface, 1);
    EXPECT_EQ(ore.bottomSurface, 0);
    EXPECT_EQ(ore.specificGravity, kSG);
    EXPECT_EQ(theBlockModel().seamEntryCount, 2) << "room for the seam and the rest";
    EXPECT_EQ(theProjectSettings().m_dDefaultSG, kSG) << "every density of the project is 2.5";
    EXPECT_TRUE(doc()->IsModified());
}

TEST_F(SeamModelWalk, Step03_EstimatedAndReportedOverTheWholeModel)
{
    // "Estimation Settings" as in the first model: its "Seams" page keeps
    // "Entire Model".
    ASSERT_TRUE(first_model::SearchSphere(*frame(), 80.0));
    doc()->m_runEstimationSettings = {};
    {
        Typist typist(QStringLiteral("Estimation Settings"), [](QWidget* w) {
            first_model::typing::Steps steps = first_model::InverseDistanceSteps(w, 10);
            steps.push_back([=] { return first_model::typing::Tab(w, "Seams"); });
            steps.push_back([=] { return listShows(w, 1075, {QStringLiteral("Entire Model")}); });
            steps.push_back(
                [=] { return listShows(w, 1111, {QStringLiteral("Outside All Seams"), QStringLiteral("Ore")}); });
            return first_model::FillAndOk(w, steps);
        });
        ASSERT_TRUE(Run(ID_ESTIMATION_SETTINGS));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Estimation Settings")});
    }
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(Run(ID_ESTIMATE_BLOCKS));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    EXPECT_EQ(statusLine(), QStringLiteral("Estimation ended: 1000 blocks estimated, 0 not estimated."));
    const auto blocks = storedBlocks();
    ASSERT_EQ(blocks.size(), 1000u);
    double metal = 0.0;
    for (const auto& [n, b] : blocks)
        metal += kBlockVolume * b.outsideAu;

    // The whole model's global totals: every block whole at 2.5, whatever
    // part of it lies in the seam.
    doc()->m_runReportSettings = {};
    {
        Typist typist(QStringLiteral("Resource Reporting"), [](QWidget* w) {
            using namespace first_model::typing;
            return first_model::FillAndOk(w, {
                [=] { return Tab(w, "Report Options"); },
                [=] { return Click(w, "Report the Global Resource Totals Only"); },
                [=] { return Tab(w, "Assays"); },
                [=] { return Choose(w, 1104, "Au"); },
                [=] { return Type(w, 1256, "0"); },
                [=] { return Type(w, 1247, "1000"); },
                [=] { return Click(w, "Add / Update"); },
                [=] { return Tab(w, "Seams"); },
                [=] { return listShows(w, 1075, {QStringLiteral("Entire Model")}); },
            });
        });
        ASSERT_TRUE(Run(ID_REPORT_SETTINGS));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
    }
    const std::string text = Report();
    const ResourceReport& r = theResourceReport();
    ASSERT_FALSE(r.classTonnage.empty());
    EXPECT_NEAR(r.classVolume[0], 1000000.0, 1e-6);
    EXPECT_NEAR(r.classTonnage[0], 2500000.0, 1e-6) << "the seam's part counted once";
    EXPECT_NEAR(r.classDensity[0], kSG, 1e-9);
    ASSERT_FALSE(r.classGrades.at(0).empty());
    EXPECT_NEAR(r.classGrades[0][0], metal / 1000000.0, 1e-4);
    const std::size_t total = text.rfind("\nTOTAL");
    ASSERT_NE(total, std::string::npos) << text;
    EXPECT_NE(text.find(" 2500000.0 ", total), std::string::npos) << text.substr(total);
    EXPECT_NE(text.find(" 1000000.0 ", total), std::string::npos) << text.substr(total);
}

TEST_F(SeamModelWalk, Step04_EstimatedInTheSeamAndOutsideIt)
{
    {
        Typist typist(QStringLiteral("Estimation Settings"), [](QWidget* w) {
            return first_model::FillAndOk(w, chooseSeams(w, {QStringLiteral("Ore"), QStringLiteral("Outside All Seams")}));
        });
        ASSERT_TRUE(Run(ID_ESTIMATION_SETTINGS));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Estimation Settings")});
    }
    ModalAnswerer unexpected;
    ASSERT_TRUE(Run(ID_ESTIMATE_BLOCKS));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    // Every block again: the seam and the rest are chosen, the blocks above
    // the seam among them. The seam chosen, the blocks are valued seam by
    // seam from now on, which the run tells.
    const QString said =
        QStringLiteral("Estimation ended: 1000 blocks estimated, 0 not estimated. Seams now valued: see the log.");
    EXPECT_EQ(statusLine(), said);
    EXPECT_EQ(StatusShownAt1280x1024(*frame()), said);
    EXPECT_EQ(theProjectSettings().m_bIgnoreSeams, 0);
    const auto blocks = storedBlocks();
    ASSERT_EQ(blocks.size(), 1000u);
    // Each block's part in the seam is the one counted from the surfaces;
    // the part in the seam takes the grade of the block's centre, as the
    // part outside it does (the same composites reach both).
    int inSeam = 0;
    for (const auto& [n, b] : blocks) {
        EXPECT_NEAR(b.inSeam, seamPart(b.x, b.y, b.z), 1e-5) << "block " << n;
        if (b.inSeam > 0.0f) {
            EXPECT_EQ(b.seamAu, b.outsideAu) << "block " << n;
        }
        inSeam += b.inSeam > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(inSeam, 700) << "benches 1 to 7 reach into the seam";
}

TEST_F(SeamModelWalk, Step05_ClassifiedInTheSeam)
{
    doc()->m_runClassificationSettings = {};
    {
        Typist typist(QStringLiteral("Classification Settings"), [](QWidget* w) {
            first_model::typing::Steps steps = first_model::TwoClassesSteps(w, 10, QStringLiteral("100"));
            for (auto& step : chooseSeams(w, {QStringLiteral("Ore")}))
                steps.push_back(step);
            return first_model::FillAndOk(w, steps);
        });
        ASSERT_TRUE(Run(ID_CLASSIFICATION_SETUP));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Classification Settings")});
    }
    ModalAnswerer unexpected;
    ASSERT_TRUE(Run(ID_CLASSIFY_BLOCKS));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    // In the seam, Measured where the 80 m sphere holds 100 composites, else
    // Indicated; above it no class.
    std::map<std::int32_t, int> counts;
    for (const auto& [n, b] : storedBlocks()) {
        ++counts[b.classIndex];
        int near = 0;
        for (const Sample& s : road->samples)
            near += std::hypot(s.x - b.x, s.y - b.y, s.z - b.z) <= 80.0 ? 1 : 0;
        const std::int32_t expected = b.inSeam <= 0.0f ? -1 : near >= 100 ? 0 : 1;
        EXPECT_EQ(b.classIndex, expected) << "block " << n;
    }
    EXPECT_EQ(counts[0] + counts[1], 700);
    EXPECT_EQ(counts[-1], 300);
}

TEST_F(SeamModelWalk, Step06_ReportedInTheSeamBenchByBenchAndForTheWholeModel)
{
    doc()->m_runReportSettings = {};
    const auto blocks = storedBlocks();
    // Counted from the surfaces: each block's part in the seam at the seam's
    // 2.5, on each bench and in each class; the whole model at 2.5.
    // The grades: the seam's as estimated in it, the whole model's each
    // block's parts in and outside the seam at their own grades.
    std::map<std::int32_t, double> benchVolume;
    std::map<std::int32_t, double> classVolume, wholeClassVolume;
    double seamMetal = 0.0, wholeMetal = 0.0;
    for (const auto& [n, b] : blocks) {
        const double part = seamPart(b.x, b.y, b.z), v = part * kBlockVolume;
        benchVolume[b.iz] += v;
        classVolume[b.classIndex] += v;
        wholeClassVolume[b.classIndex] += kBlockVolume;
        seamMetal += v * b.seamAu;
        wholeMetal += kBlockVolume * (part * b.seamAu + (1.0 - part) * b.outsideAu);
    }
    // The benches the surfaces cut and those wholly in the seam: 100 blocks
    // of 1000 m3 each, (10 - 4.64) / 10 of the lowest and 4.64 / 10 of the
    // seventh in the seam on average.
    EXPECT_NEAR(benchVolume[0], 53600.0, 1e-6);
    for (std::int32_t iz = 1; iz <= 5; ++iz)
        EXPECT_NEAR(benchVolume[iz], 100000.0, 1e-6) << "bench " << iz + 1;
    EXPECT_NEAR(benchVolume[6], 46400.0, 1e-6);
    for (std::int32_t iz = 7; iz <= 9; ++iz)
        EXPECT_EQ(benchVolume[iz], 0.0) << "bench " << iz + 1;

    // The seam "Ore", bench by bench and by class.
    {
        Typist typist(QStringLiteral("Resource Reporting"), [](QWidget* w) {
            first_model::typing::Steps steps = first_model::ReportByClassSteps(w, true, true);
            for (auto& step : chooseSeams(w, {QStringLiteral("Ore")}))
                steps.push_back(step);
            return first_model::FillAndOk(w, steps);
        });
        ASSERT_TRUE(Run(ID_REPORT_SETTINGS));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
    }
    std::string text = Report();
    const ResourceReport& r = theResourceReport();
    EXPECT_NE(text.find("    Seams Used            :  Ore\r\n"), std::string::npos) << text;
    ASSERT_EQ(r.classTonnage.size(), 3u);
    EXPECT_NEAR(r.classVolume[0], 600000.0, 0.5);
    EXPECT_NEAR(r.classTonnage[0], 1500000.0, 1.0);
    EXPECT_NEAR(r.classDensity[0], kSG, 1e-6);
    ASSERT_FALSE(r.classGrades.at(0).empty());
    EXPECT_NEAR(r.classGrades[0][0], seamMetal / 600000.0, 1e-4);
    for (std::int32_t c : {0, 1}) {
        SCOPED_TRACE(c == 0 ? "Measured" : "Indicated");
        EXPECT_NEAR(r.classVolume.at(static_cast<std::size_t>(c + 1)), classVolume[c], 0.5);
        EXPECT_NEAR(r.classTonnage.at(static_cast<std::size_t>(c + 1)), classVolume[c] * kSG, 1.0);
    }
    ASSERT_EQ(r.benchTonnage.size(), 10u);
    for (std::int32_t iz = 0; iz < 10; ++iz) {
        SCOPED_TRACE("bench " + std::to_string(iz + 1));
        const auto b = static_cast<std::size_t>(iz);
        EXPECT_NEAR(r.benchVolume[b].at(0), benchVolume[iz], 0.05);
        EXPECT_NEAR(r.benchTonnage[b].at(0), benchVolume[iz] * kSG, 0.1);
    }
    // The file's last line: the seam's total in each class, then in all.
    const std::size_t total = text.rfind("\nTOTAL");
    ASSERT_NE(total, std::string::npos) << text;
    EXPECT_NE(text.find("1500000.0", total), std::string::npos) << text.substr(total);
    EXPECT_NE(text.find("600000.0", total), std::string::npos) << text.substr(total);

    // The whole model: "Remove >>" leaves "Entire Model", the global totals.
    {
        Typist typist(QStringLiteral("Resource Reporting"), [](QWidget* w) {
            using namespace first_model::typing;
            return first_model::FillAndOk(w, {
                [=] { return Tab(w, "Report Options"); },
                [=] { return Click(w, "Report the Global Resource Totals Only"); },
                [=] { return Tab(w, "Seams"); },
                [=] { return listShows(w, 1075, {QStringLiteral("Ore")}); },
                [=] { return Pick(w, 1075, "Ore"); },
                [=] { return Click(w, "Remove >>"); },
                [=] { return listShows(w, 1075, {QStringLiteral("Entire Model")}); },
            });
        });
        ASSERT_TRUE(Run(ID_REPORT_SETTINGS));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
    }
    text = Report();
    EXPECT_EQ(text.find("Seams Used            :  Ore"), std::string::npos) << text;
    ASSERT_EQ(r.classTonnage.size(), 3u);
    EXPECT_NEAR(r.classVolume[0], 1000000.0, 1e-6);
    EXPECT_NEAR(r.classTonnage[0], 2500000.0, 1e-6);
    EXPECT_NEAR(r.classDensity[0], kSG, 1e-9);
    ASSERT_FALSE(r.classGrades.at(0).empty());
    EXPECT_NEAR(r.classGrades[0][0], wholeMetal / 1000000.0, 1e-4);
    for (std::int32_t c : {0, 1}) {
        SCOPED_TRACE(c == 0 ? "Measured" : "Indicated");
        EXPECT_NEAR(r.classVolume.at(static_cast<std::size_t>(c + 1)), wholeClassVolume[c], 1e-6);
        EXPECT_NEAR(r.classTonnage.at(static_cast<std::size_t>(c + 1)), wholeClassVolume[c] * kSG, 1e-6);
    }
    EXPECT_NE(text.find("2500000.0", text.rfind("\nTOTAL")), std::string::npos) << text;
}

TEST_F(SeamModelWalk, Step07_TheSeamsBlocksExportedWithTheirSeamColumns)
{
    // "Export Blocks": the seam "Ore" chosen in "Seam to Export Blocks From"
    // ("Entire Model", "Outside All Seams", "Ore").
    ScriptedExportPrompts& prompts = *road->exports;
    const fs::path file = fs::path(road->dir.path().toStdString()) / "blocks.csv";
    prompts.path = file.string();
    prompts.editBlocks = [](BlockExportPages& pages) { pages.seamChoice = 2; };
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(Run(ID_EXPORT_BLOCKS));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    prompts.editBlocks = {};
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_EQ(statusLine().toStdString(), "Blocks exported to " + file.string() + ": 700 blocks.");
    const auto blocks = storedBlocks();
    const auto rows = delimitedRows(file);
    ASSERT_EQ(rows.size(), 701u) << "a header and a row for each block of benches 1 to 7";
    const std::vector<std::string>& header = rows.front();
    const std::size_t ix = columnOf(header, "IX"), iy = columnOf(header, "IY"), iz = columnOf(header, "IZ"),
                      seam = columnOf(header, "% In Seam"), waste = columnOf(header, "% Waste"),
                      gravity = columnOf(header, "Spec Gravity"), au = columnOf(header, "Au");
    ASSERT_LT(std::max({ix, iy, iz, seam, waste, gravity, au}), header.size());
    std::set<std::int64_t> seen;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        ASSERT_EQ(row.size(), header.size()) << "row " << r;
        const std::int64_t n = theBlockModel().GetBlockNumber(std::stoi(row[ix]) - 1, std::stoi(row[iy]) - 1,
                                                              std::stoi(row[iz]) - 1);
        ASSERT_TRUE(blocks.count(n)) << "row " << r;
        seen.insert(n);
        const SeamBlock& b = blocks.at(n);
        EXPECT_TRUE(shows(row[seam], seamPart(b.x, b.y, b.z))) << "row " << r;
        EXPECT_TRUE(shows(row[waste], 0.0)) << "row " << r << ": every part is in the seam or outside it";
        EXPECT_TRUE(shows(row[gravity], kSG)) << "row " << r;
        EXPECT_TRUE(shows(row[au], b.seamAu)) << "row " << r << ": the seam's grade";
    }
    EXPECT_EQ(seen.size(), 700u);
}
