// SPDX-License-Identifier: GPL-3.0-or-later
// The road of a first model, walked through the main window's commands with
// the data set of examples/first-model: set up, composites, the ore body,
// inverse distance, kriging inside the ore body, classes, the resource
// report, exports, save and open again; then the same road with a user's
// mistakes. Each step is a test of its own, run in order on the state the
// steps before it left, so that a broken step fails by its name.
#include "PendingCommands.h"

#include "FirstModelAnswers.h"
#include "ExportCells.h"
#include "FirstModelRoad.h"
#include "ModalHelper.h"
#include "RoadSteps.h"
#include "StatusShown.h"
#include "Typist.h"
#include "ProjectContents.h"
#include "RecordingBrowser.h"
#include "loaders/ScriptedLoaderUi.h"
#include "model/ExportFixture.h"
#include "exchange/WhittleFixture.h"

#include "exchange/whittle/CWhittlePropertySheet.h"
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixApp.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/EstimatorSheets.h"
#include "shell/ProjectSnapshot.h"
#include "project/CColorTable.h"
#include "shell/CFloatingLegend.h"
#include "shell/options/CGridSettingsDialog.h"
#include "shell/options/COptionsFiguresPage.h"
#include "shell/options/COptionsSearchTable.h"
#include "controls/CStaticColorControl.h"
#include "platform/ClassicFormat.h"
#include "propsheet/CPropertySheet.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEllipsoidDlg.h"
#include "model/CFormulaDialog.h"
#include "model/CEstimationSettings.h"
#include "model/ClassificationSettingsSheet.h"
#include "model/CompositeModel.h"
#include "model/EstimationSettingsSheet.h"
#include "model/FrameworkObjects.h"
#include "model/ModelSources.h"
#include "objects/EnvelopeSet.h"
#include "objects/SurfaceSet.h"
#include "objects/CCreateConeDialog.h"
#include "objects/ColumnLayout.h"
#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"
#include "objects/Figure.h"
#include "objects/FigurePrompts.h"
#include "objects/FigureSet.h"
#include "sections/CSectionDialog.h"
#include "view/CFigureConeCreateDialog.h"
#include "view/ViewInteraction.h"
#include "shell/loaders/SurfaceLoader.h"
#include "model/ResourceReport.h"
#include "model/ResourceReportSheet.h"
#include "model/CResourceReportAssaysPage.h"
#include "model/FrameworkRunRecorder.h"
#include "view/ProcessScene.h"
#include "view/SceneItems.h"
#include "view/ViewSettings.h"
#include "sections/CGenMapProfiles.h"
#include "sections/CGenSectionMaps.h"
#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"
#include "sections/PlotDecoder.h"
#include "sections/profilesheet/CMapLayerPages.h"
#include "sections/profilesheet/CMapProfileSheet.h"
#include "shell/CPromptDlg.h"
#include "scene/Scene.h"

#include "dialogs/envelopes/EnvelopeSetPrompts.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "estimation/KrigingFixtures.h"
#include "platform/CompoundFile.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWhatsThis>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

using namespace CommandIds;

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = first_model::Examples();

// The model of the walk: 10 m blocks over 100..200 x 100..200 x 0..100, the
// ore body 120..180 x 120..180 x 30..80 on block faces.
using first_model::kBlock;
constexpr double kSG = 2.5;
constexpr double kIdwRadius = 80.0;
constexpr double kKrigeRadius = 60.0;
constexpr int kKrigeMax = 12;
constexpr double kSill = 1.0, kRange = 80.0;

bool insideOreBody(double x, double y, double z)
{
    return x > 120 && x < 180 && y > 120 && y < 180 && z > 30 && z < 80;
}

struct Sample {
    double x, y, z, au;
};

std::vector<Sample> samplesOf(const CompositeModel& model)
{
    std::vector<Sample> out;
    for (const Composite& c : model.composites)
        out.push_back({c.x, c.y, c.z, c.values.at(0)});
    return out;
}

// The samples within the radius of a centre, nearest first.
std::vector<std::pair<double, Sample>> nearest(const std::vector<Sample>& samples, const double c[3], double radius)
{
    std::vector<std::pair<double, Sample>> found;
    for (const Sample& s : samples) {
        const double d = std::hypot(s.x - c[0], s.y - c[1], s.z - c[2]);
        if (d <= radius)
            found.push_back({d, s});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

// Inverse distance squared over the 25 nearest samples within the radius.
double directIdw(const std::vector<Sample>& samples, const double c[3])
{
    auto found = nearest(samples, c, kIdwRadius);
    found.resize(std::min<std::size_t>(found.size(), 25));
    double sum = 0, weighted = 0;
    for (const auto& [d, s] : found) {
        const double w = 1.0 / (d * d);
        sum += w;
        weighted += w * s.au;
    }
    return weighted / sum;
}

double covariance(double h)
{
    if (h >= kRange)
        return 0.0;
    const double r = h / kRange;
    return kSill * (1.0 - (1.5 * r - 0.5 * r * r * r));
}

// Ordinary kriging of the centre from its nearest samples, solved here by
// Gaussian elimination with partial pivoting.
double directKriging(const std::vector<Sample>& samples, const double c[3])
{
    auto found = nearest(samples, c, kKrigeRadius);
    found.resize(std::min<std::size_t>(found.size(), kKrigeMax));
    const std::size_t n = found.size();
    std::vector<std::vector<double>> a(n + 1, std::vector<double>(n + 2, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        const Sample& si = found[i].second;
        for (std::size_t j = 0; j < n; ++j) {
            const Sample& sj = found[j].second;
            a[i][j] = covariance(std::hypot(si.x - sj.x, si.y - sj.y, si.z - sj.z));
        }
        a[i][n] = 1.0;
        a[n][i] = 1.0;
        a[i][n + 1] = covariance(found[i].first);
    }
    a[n][n + 1] = 1.0;
    const std::size_t m = n + 1;
    for (std::size_t k = 0; k < m; ++k) {
        std::size_t p = k;
        for (std::size_t i = k + 1; i < m; ++i)
            if (std::abs(a[i][k]) > std::abs(a[p][k]))
                p = i;
        std::swap(a[k], a[p]);
        for (std::size_t i = 0; i < m; ++i) {
            if (i == k)
                continue;
            const double f = a[i][k] / a[k][k];
            for (std::size_t j = k; j <= m; ++j)
                a[i][j] -= f * a[k][j];
        }
    }
    double value = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        value += a[i][m] / a[i][i] * found[i].second.au;
    return value;
}

using first_model::Stored;

std::map<std::int64_t, Stored> storedBlocks()
{
    return first_model::StoredBlocks();
}

// Blocks and composites folded into one number, for "everything came back".
std::uint64_t checksum(const std::map<std::int64_t, Stored>& blocks)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const auto& [n, b] : blocks) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &b.au, 4);
        mix(static_cast<std::uint64_t>(n));
        mix(bits);
        mix(static_cast<std::uint64_t>(b.classIndex + 1));
    }
    for (const Composite& c : theCompositeModel().composites) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &c.values.at(0), 4);
        mix(bits);
        mix(static_cast<std::uint64_t>(std::llround(c.x * 1000 + c.y * 7 + c.z)));
    }
    return h;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The file of the solid answered in "Open Envelope Datafile" and the manager
// closed with OK.
class SolidPrompts : public dialtrix::EnvelopeSetPrompts {
public:
    int runModal(QDialog&) override { return 1; }
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest&) override
    {
        std::optional<dialtrix::FileAnswer> answer = file;
        file.reset();
        return answer;
    }
    std::optional<dialtrix::FileAnswer> file;
};

// What the walk keeps from one step to the next.
struct Road {
    QTemporaryDir dir;
    first_model::Program program;
    ScriptedLoaderUi* loader = program.loader.get();
    std::unique_ptr<ScriptedExportPrompts> exports;
    SolidPrompts solid;
    std::vector<Sample> samples;
    std::string oreBody;
    std::map<std::int64_t, Stored> idw;
    std::uint64_t checksum = 0;
    std::size_t storedCount = 0;
    QString projectPath;
    RoadSteps steps;
};

Road* road = nullptr;

class FirstModelWalk : public RoadStep {
protected:
    static void SetUpTestSuite()
    {
        road = new Road;
        ASSERT_TRUE(road->program.started);
        // The frame installs its own windows; the user's answers stand in
        // for them.
        road->exports = std::make_unique<ScriptedExportPrompts>();
        doc()->m_pEnvelopePrompts = &road->solid;
        doc()->m_askTrust = [](const QString&, const std::string&) { return true; };
        theKrigingObject().setWorkerCount(2);
    }
    static void TearDownTestSuite()
    {
        if (CQuarrixDoc* d = doc())
            d->m_pEnvelopePrompts = nullptr;
        delete road;
        road = nullptr;
    }
    RoadSteps* Steps() const override { return road ? &road->steps : nullptr; }

    static CMainFrame* frame() { return first_model::Program::frame(); }
    static CQuarrixDoc* doc() { return first_model::Program::doc(); }

    static ::testing::AssertionResult Run(int id) { return first_model::Run(*frame(), id); }
    // What the status bar's message pane says.
    static QString statusLine() { return frame()->messagePane()->text(); }
    // What the user reads of it in the window at 1280 x 1024.
    static QString statusShownAt1280x1024() { return StatusShownAt1280x1024(*frame()); }
};

} // namespace

TEST_F(FirstModelWalk, Step01_NewProjectWithItsSetUpAndABlockGrid)
{
    doc()->SetModifiedFlag(false);
    // "Project Setup": the grade field, the model parameters, the extents.
    doc()->m_runWizard = first_model::ProjectSetup;
    {
        ModalAnswerer answers;
        ASSERT_TRUE(Run(ID_FILE_NEW));
    }
    const CProjectSettings& ps = theProjectSettings();
    ASSERT_EQ(ps.m_bProjectInitialised, 1);
    ASSERT_EQ(theCompositeModel().fieldNames.size(), CompositeModel::kFixedFields + 1);
    EXPECT_EQ(theCompositeModel().fieldNames.back(), "Au");
    EXPECT_EQ(ps.m_ptMin, (std::array<double, 3>{100, 100, 0}));
    EXPECT_EQ(ps.m_ptMax, (std::array<double, 3>{200, 200, 100}));

    // "Setup Block Model": 10 m blocks, the first centred at (105, 105, 5),
    // ten on each axis, typed into the window as the user types them.
    doc()->m_runGridSettings = {};
    {
        Typist typist(QStringLiteral("Block Grid Settings"), first_model::TypeBlockGrid);
        ASSERT_TRUE(Run(ID_SETUP_BLOCK_MODEL));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Block Grid Settings")});
    }
    const BlockModel& blocks = theBlockModel();
    ASSERT_EQ(blocks.gridDefined, 1);
    EXPECT_EQ(blocks.BlockCount(), 1000);
    EXPECT_EQ((std::array<double, 3>{blocks.originX, blocks.originY, blocks.originZ}),
              (std::array<double, 3>{105, 105, 5}));
    EXPECT_EQ((std::array<double, 3>{blocks.blockSizeX, blocks.blockSizeY, blocks.blockSizeZ}),
              (std::array<double, 3>{kBlock, kBlock, kBlock}));
    EXPECT_EQ(blocks.storedBlockCount, 0);
    // The project's extents cover the new grid, as they will when read back.
    EXPECT_EQ(ps.m_ptMin, (std::array<double, 3>{blocks.minExtentX, blocks.minExtentY, blocks.minExtentZ}));
    EXPECT_EQ(ps.m_ptMax, (std::array<double, 3>{blocks.maxExtentX, blocks.maxExtentY, blocks.maxExtentZ}));
    // The fixed local origin stays: the view can track the pointer.
    EXPECT_EQ(ps.m_bOriginSet, 1);
}

TEST_F(FirstModelWalk, Step02_CompositesImportedAndShown)
{
    first_model::Composites(*road->loader, kExamples / "composites.csv");
    // The set-up built the scene on the view's window.
    ASSERT_GT(theViewSettings().sceneInitialised, 0);
    const scene::Camera camera = theScene().cameraOf("?Picture");
    ASSERT_TRUE(Run(ID_LOAD_COMPOSITES));
    const CompositeModel& model = theCompositeModel();
    ASSERT_EQ(model.composites.size(), 288u);
    EXPECT_EQ(road->loader->messages.back().first, "288 Composites Loaded");
    EXPECT_EQ(model.composites.front().name, "DH01");
    EXPECT_NEAR(model.composites.front().values.at(0), 1.4272, 1e-6);
    EXPECT_EQ(theProjectSettings().m_bCompositesLoaded, 1);
    // Shown without "Zoom All": the composites' display is on and the view
    // moved to the extents that hold them.
    frame()->UpdateCommandUI();
    EXPECT_TRUE(frame()->action(ID_DISPLAY_COMPOSITES)->isEnabled());
    EXPECT_EQ(theViewSettings().compositesVisible, 1);
    EXPECT_NE(theScene().cameraOf("?Picture"), camera);
    const CSection& shown = theSectionSet().currentSection;
    EXPECT_GT(shown.viewWidth, 0.0);
    EXPECT_GE(shown.viewCentreX, 100.0);
    EXPECT_LE(shown.viewCentreX, 200.0);
    road->samples = samplesOf(model);
}

TEST_F(FirstModelWalk, Step03_TheOreBodyImportedAsAnExternalEnvelope)
{
    road->solid.file = dialtrix::FileAnswer{(kExamples / "orebody.dxf").string(), 11};
    {
        ModalAnswerer answers;
        ASSERT_TRUE(Run(ID_IMPORT_EXTERNAL_ENVELOPE));
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    GeoEnvelopesSet* set = doc()->GetEnvelopesSet();
    ASSERT_EQ(set->size(), 1);
    road->oreBody = set->getNameByIndex(0);
    EXPECT_EQ(road->oreBody, "orebody_dxf");

    // Drawn without another click: its faces' shell in the scene, its edges
    // shown; "Display Envelopes" hides it and shows it again.
    const scene::Key key = theScene().findSegment("?Model/GeoEnvelopesSet/" + road->oreBody);
    ASSERT_NE(key, 0);
    const auto items = SceneItems(static_cast<std::int32_t>(key));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().kind, scene::ItemKind::Shell);
    // Each drawing of the set builds its segments anew.
    auto edgesShown = [] {
        scene::DrawList drawn;
        const auto segment = static_cast<std::int32_t>(theScene().findSegment("?Model/GeoEnvelopesSet/" + road->oreBody));
        const scene::DrawEntry* entry = SceneEntry(segment, drawn);
        return entry && entry->attributes.visible(scene::GeometryClass::Edges);
    };
    EXPECT_TRUE(edgesShown());
    for (const bool shown : {false, true}) {
        ASSERT_TRUE(Run(ID_DISPLAY_ENVELOPES));
        frame()->UpdateCommandUI();
        EXPECT_EQ(edgesShown(), shown);
        EXPECT_EQ(frame()->action(ID_DISPLAY_ENVELOPES)->isChecked(), shown);
    }
}

namespace {

// The example's basement surface: 11 x 11 points 10 m apart over the model,
// a low dome 6 m high at its centre and 2 m at its corners, below every
// composite.
double basementZ(double x, double y)
{
    return 6.0 - 4.0 * ((x - 150.0) * (x - 150.0) + (y - 150.0) * (y - 150.0)) / 5000.0;
}

} // namespace

TEST_F(FirstModelWalk, Step03_ASurfaceBelowTheCompositesLoadedAndDrawn)
{
    // "Surface Data Set": the file, "Load Surfaces" with the points' three
    // fields ten wide from columns 1, 11 and 21, the file's name kept, no
    // rotation; Yes to gridding it now.
    ScriptedLoaderUi& ui = *road->loader;
    ui.messages.clear();
    ui.questions.clear();
    ui.surfacePath = (kExamples / "basement.xyz").string();
    SurfaceLoadChoice choice;
    choice.red = 160;
    choice.green = 110;
    choice.blue = 60;
    choice.points = DefaultSurfaceLayout(false);
    choice.points.starts = {1, 11, 21};
    choice.points.widths = {10, 10, 10};
    ui.surface = choice;
    ui.answers = {true};
    const std::array<double, 3> min = theProjectSettings().m_ptMin, max = theProjectSettings().m_ptMax;
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(Run(ID_LOAD_SURFACES));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Do you want to grid this surface now?"});
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().first, "1 Surfaces Loaded");

    // In the project: every point of the file, its limits, triangulated and
    // gridded over the model's columns.
    const SurfaceSet& set = theSurfaceSet();
    ASSERT_EQ(set.surfaces.size(), 1u);
    EXPECT_EQ(set.current, 0);
    EXPECT_EQ(theProjectSettings().m_bSurfacesLoaded, 1);
    const SurfaceStd& s = set.surfaces.front();
    EXPECT_EQ(s.name, "basement.xyz");
    ASSERT_EQ(s.pointCount, 121);
    ASSERT_EQ(s.points.size(), 121u);
    for (std::size_t k = 0; k < s.points.size(); ++k) {
        const double x = 100.0 + 10.0 * static_cast<double>(k % 11), y = 100.0 + 10.0 * static_cast<double>(k / 11);
        EXPECT_EQ(s.points[k].x, static_cast<float>(x)) << "point " << k;
        EXPECT_EQ(s.points[k].y, static_cast<float>(y)) << "point " << k;
        EXPECT_NEAR(s.points[k].z, basementZ(x, y), 1e-5) << "point " << k;
    }
    EXPECT_EQ(s.minX, 100.0);
    EXPECT_EQ(s.maxX, 200.0);
    EXPECT_EQ(s.minY, 100.0);
    EXPECT_EQ(s.maxY, 200.0);
    EXPECT_NEAR(s.minZ, 2.0, 1e-6);
    EXPECT_NEAR(s.maxZ, 6.0, 1e-6);
    double lowest = 1e38;
    for (const Sample& c : road->samples)
        lowest = std::min(lowest, c.z);
    EXPECT_LT(s.maxZ, lowest) << "the surface lies below the composites";
    EXPECT_EQ(s.triangulation.triangleCount, 200) << "two triangles a square of the points";
    EXPECT_EQ(s.gridded, 1);
    ASSERT_EQ(s.grid.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        ASSERT_EQ(s.grid[i].size(), 10u);
        for (std::size_t j = 0; j < 10; ++j) {
            // A column's centre lies inside a triangle of the dome: its
            // elevation lies between the triangle's corners.
            const double x = 105.0 + 10.0 * static_cast<double>(i), y = 105.0 + 10.0 * static_cast<double>(j);
            const double corners[4] = {basementZ(x - 5, y - 5), basementZ(x + 5, y - 5), basementZ(x - 5, y + 5),
                                       basementZ(x + 5, y + 5)};
            EXPECT_GE(s.grid[i][j], *std::min_element(corners, corners + 4) - 1e-4) << i << "," << j;
            EXPECT_LE(s.grid[i][j], *std::max_element(corners, corners + 4) + 1e-4) << i << "," << j;
        }
    }
    // The project's extents grow to hold it.
    const std::array<double, 3> low{s.minX, s.minY, s.minZ}, high{s.maxX, s.maxY, s.maxZ};
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_EQ(theProjectSettings().m_ptMin[a], std::min(min[a], low[a])) << "axis " << a;
        EXPECT_EQ(theProjectSettings().m_ptMax[a], std::max(max[a], high[a])) << "axis " << a;
    }
    EXPECT_TRUE(doc()->IsModified());

    // Drawn: the surfaces shown, the shell of its points and triangles in
    // the scene with its faces visible.
    EXPECT_EQ(theViewSettings().surfacesVisible, 1);
    ASSERT_NE(theScene().findSegment("?Model"), 0) << "the view's model tree is in the scene";
    const scene::Key key = theScene().findSegment("?Model/surfaces/surface0");
    ASSERT_NE(key, 0);
    const auto items = SceneItems(static_cast<std::int32_t>(key));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().kind, scene::ItemKind::Shell);
    EXPECT_EQ(items.front().points.size(), 121u);
    scene::DrawList drawn;
    const scene::DrawEntry* entry = SceneEntry(static_cast<std::int32_t>(key), drawn);
    ASSERT_NE(entry, nullptr) << "the surface is under the picture";
    EXPECT_TRUE(entry->attributes.visible(scene::GeometryClass::Faces));
}

TEST_F(FirstModelWalk, Step04_InverseDistanceEstimate)
{
    // "Define Search Ellipsoids": a sphere of 80 m, stored with OK.
    ASSERT_TRUE(first_model::SearchSphere(*frame(), kIdwRadius));
    ASSERT_FALSE(theEstimationSettings().m_ellipsoids.empty());
    EXPECT_EQ(theEstimationSettings().m_ellipsoids.at(0).majorAxis, kIdwRadius);

    // "Estimation Settings": the sheet the command opens, filled in as the
    // user fills it: inverse distance of Au.
    doc()->m_runEstimationSettings = {};
    {
        Typist typist(QStringLiteral("Estimation Settings"),
                      [](QWidget* w) { return first_model::TypeInverseDistance(w, 10); });
        ASSERT_TRUE(Run(ID_ESTIMATION_SETTINGS));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Estimation Settings")});
    }
    EXPECT_EQ(theEstimationSettings().m_assays, std::vector<std::int32_t>{0});
    EXPECT_EQ(theCompositeModel().powers, std::vector<double>{2.0});
    EXPECT_TRUE(doc()->IsModified());

    // The progress windows stay; a message would be a fault.
    ModalAnswerer unexpected;
    ASSERT_TRUE(Run(ID_ESTIMATE_BLOCKS));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    EXPECT_EQ(statusLine(), QStringLiteral("Estimation ended: 1000 blocks estimated, 0 not estimated."));
    road->idw = storedBlocks();
    ASSERT_EQ(road->idw.size(), 1000u) << "every block has samples within 80 m";
    // A few blocks against the sum done here.
    for (std::int64_t n : {0, 123, 455, 999}) {
        const Stored& b = road->idw.at(n);
        const double c[3] = {b.x, b.y, b.z};
        EXPECT_NEAR(b.au, directIdw(road->samples, c), 1e-5) << "block " << n;
    }
}

TEST_F(FirstModelWalk, Step05_KrigedInsideTheOreBody)
{
    // "Krige Settings": the sheet the command opens, filled in as the user
    // fills it: a spherical structure, a search sphere, the ore body as the
    // estimation envelope chosen from the envelope list.
    {
        Typist typist(QStringLiteral("Kriging Parameters"), [](QWidget* w) {
            return first_model::TypeKriging(w, kKrigeRadius, kKrigeMax, kSill, kRange, road->oreBody);
        });
        ASSERT_TRUE(Run(ID_KRIGE_SETTINGS));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Kriging Parameters")});
    }
    GeoKriging& kriging = theKrigingObject();
    EXPECT_EQ(kriging.getEstimationEnvelopeName(), road->oreBody);
    std::int32_t minSamples = 0, maxSamples = 0;
    kriging.getSearchParameters(nullptr, &minSamples, &maxSamples, nullptr, nullptr, nullptr);
    EXPECT_EQ(minSamples, 1);
    EXPECT_EQ(maxSamples, kKrigeMax);
    {
        ModalAnswerer answers;
        ASSERT_TRUE(Run(ID_KRIGE));
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    EXPECT_EQ(statusLine(), QStringLiteral("Kriging ended: 180 blocks kriged, 0 not kriged."));
    const auto blocks = storedBlocks();
    ASSERT_EQ(blocks.size(), 1000u);
    int inside = 0;
    for (const auto& [n, b] : blocks) {
        if (insideOreBody(b.x, b.y, b.z)) {
            ++inside;
            continue;
        }
        EXPECT_EQ(b.au, road->idw.at(n).au) << "block " << n << " lies outside the ore body";
    }
    EXPECT_EQ(inside, 180);
    int checked = 0;
    for (const auto& [n, b] : blocks) {
        if (!insideOreBody(b.x, b.y, b.z) || n % 17 != 0)
            continue;
        const double c[3] = {b.x, b.y, b.z};
        EXPECT_NEAR(b.au, directKriging(road->samples, c), 1e-4) << "block " << n;
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST_F(FirstModelWalk, Step06_BlocksDrawnInTheColourTableWithItsLegend)
{
    // "Display Properties", "Search Table": three bins of Au over the
    // estimated grades, low to high, in blue, green and red: 0 to 1.5, 1.5
    // to 2.5 and 2.5 to 10.
    const auto blocks = storedBlocks();
    ASSERT_FALSE(blocks.empty());
    const std::array<double, 4> limits{0.0, 1.5, 2.5, 10.0};
    const std::array<QColor, 3>& colours = first_model::kBinColours;
    doc()->m_runDisplaySettings = [&](propsheet::CPropertySheet& sheet) {
        return first_model::ThreeBinsOfAu(sheet, limits, colours);
    };
    ModalAnswerer unexpected;
    ASSERT_TRUE(Run(ID_DISPLAY_PROPERTIES));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    const int table = CColorTable::CurrentTable();
    for (int k = 0; k < 3; ++k) {
        const ColorBin& bin = theColorTable().Bin(table, k);
        EXPECT_EQ(bin.GetVariableName(), "Au") << "bin " << k;
        EXPECT_NEAR(bin.m_dLow, limits[k], 1e-6) << "bin " << k;
    }

    // The view: every block in the bin of its grade, the bins' segments in
    // the table's colours, and all three of them drawn.
    const auto drawn = BlockBins();
    std::set<int> binsDrawn;
    for (const auto& [number, bin] : drawn) {
        binsDrawn.insert(bin);
        const auto found = blocks.find(number);
        ASSERT_NE(found, blocks.end()) << "block " << number;
        const double au = found->second.au;
        EXPECT_TRUE(bin >= 0 && bin < 3 && au >= limits[bin] && au < limits[bin + 1])
            << "block " << number << " of " << au << " drawn in bin " << bin;
    }
    EXPECT_EQ(drawn.size(), blocks.size());
    EXPECT_EQ(binsDrawn, (std::set<int>{0, 1, 2}));
    for (int k = 0; k < 3; ++k) {
        const QColor& c = colours[k];
        const std::string rgb =
            platform::formatClassic("R=%.3f G=%.3f B=%.3f", c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0);
        EXPECT_EQ(OwnColours(theViewSettings().blockBinKeys[static_cast<std::size_t>(k)]),
                  ColoursOf("markers=polygons= " + rgb))
            << "bin " << k;
    }

    // "Floating Legend": the three bins, each a strip of its colour and range.
    ASSERT_TRUE(Run(ID_FLOATING_LEGEND));
    CFloatingLegend* legend = frame()->floatingLegend();
    ASSERT_TRUE(legend);
    EXPECT_TRUE(legend->isVisible());
    for (int k = 0; k < 3; ++k) {
        const ColorBin& bin = theColorTable().Bin(table, k);
        EXPECT_EQ(legend->strip(k)->text(), CFloatingLegend::BinText(bin.m_dLow, "Au", bin.m_dHigh)) << "bin " << k;
        EXPECT_EQ(legend->strip(k)->GetColor(),
                  CStaticColorControl::MakeColor(colours[k].red(), colours[k].green(), colours[k].blue()))
            << "bin " << k;
    }
    ASSERT_TRUE(Run(ID_FLOATING_LEGEND));
    EXPECT_FALSE(legend->isVisible());
}

TEST_F(FirstModelWalk, Step07_TwoClassesStored)
{
    // "Classification Settings": the sheet the command opens, filled in as
    // the user fills it: two rules, both selected.
    doc()->m_runClassificationSettings = {};
    {
        Typist typist(QStringLiteral("Classification Settings"),
                      [](QWidget* w) { return first_model::TypeTwoClasses(w, 10, QStringLiteral("100")); });
        ASSERT_TRUE(Run(ID_CLASSIFICATION_SETUP));
        EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
        EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Classification Settings")});
    }
    const std::vector<BlockClassification>& rules = theClassificationSettings().selectedClasses;
    ASSERT_EQ(rules.size(), 2u);
    for (const auto& [rule, name, label, minSamples] :
         {std::tuple{0, "M", "Measured", 100}, std::tuple{1, "I", "Indicated", 1}}) {
        const BlockClassification& r = rules[static_cast<std::size_t>(rule)];
        EXPECT_EQ(std::tie(r.name, r.classLabel, r.ellipsoidName, r.minSamples),
                  std::tie(name, label, "default", minSamples));
    }
    ModalAnswerer unexpected;
    ASSERT_TRUE(Run(ID_CLASSIFY_BLOCKS));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    // Measured where the 80 m sphere holds 100 composites, else Indicated.
    std::map<std::int32_t, int> counts;
    for (const auto& [n, b] : storedBlocks()) {
        ++counts[b.classIndex];
        const double c[3] = {b.x, b.y, b.z};
        const bool measured = nearest(road->samples, c, kIdwRadius).size() >= 100;
        EXPECT_EQ(b.classIndex, measured ? 0 : 1) << "block " << n;
    }
    EXPECT_EQ(counts[-1], 0) << "every block has a class";
    EXPECT_GT(counts[0], 0) << "Measured";
    EXPECT_GT(counts[1], 0) << "Indicated";
}

TEST_F(FirstModelWalk, Step08_ResourceReportByClass)
{
    // "Resource Report Settings": the sheet the command opens, filled in as
    // the user fills it. Au typed in goes into the report only with "Add /
    // Update": without it the report is written with no grade, and its end
    // says so; with it, the grade of each class.
    doc()->m_runReportSettings = {};
    const fs::path reportFile = fs::path(road->dir.path().toStdString()) / "report.txt";
    const std::string blocks = std::to_string(storedBlocks().size()) + " blocks in 2 classes.";
    const struct Case {
        const char* name;
        bool addUpdate;
        std::string written;
    } cases[] = {
        {"Au not added", false,
         "Resource report written without a grade (no assay was chosen in \"Resource Report Settings\")"},
        {"Au added with \"Add / Update\"", true, "Resource report written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Typist typist(QStringLiteral("Resource Reporting"),
                          [&c](QWidget* w) { return first_model::TypeReportByClass(w, c.addUpdate); });
            ASSERT_TRUE(Run(ID_REPORT_SETTINGS));
            EXPECT_TRUE(typist.answers.messages.isEmpty()) << typist.answers.messages.join("|").toStdString();
            EXPECT_EQ(typist.windows, QStringList{QStringLiteral("Resource Reporting")});
        }
        ASSERT_EQ(theResourceReport().settingsConfirmed, 1);
        ModalAnswerer unexpected;
        road->exports->reportPath = reportFile.string();
        ASSERT_TRUE(Run(ID_RESOURCE_REPORT));
        EXPECT_TRUE(road->exports->messages.empty()) << road->exports->messages.front();
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
        ASSERT_EQ(theResourceReport().computedByClass, 1);
        // The end is told: whether the file holds the classes' grade, the
        // file, and the blocks of the two classes in it. Why it holds none
        // reads whole in the window, before a path however long.
        EXPECT_EQ(statusLine().toStdString(), c.written + " to " + reportFile.string() + ": " + blocks);
        EXPECT_EQ(statusShownAt1280x1024().left(static_cast<int>(c.written.size())).toStdString(), c.written);
        const std::string text = fileBytes(reportFile);
        EXPECT_EQ(text.find("    Assays Reported      :\r\n\r\n    Block Extents") == std::string::npos, c.addUpdate)
            << text;
        EXPECT_EQ(text.find("    Assays Reported      :  Au => Cutoffs (Min/Max): 0.0000 / 1000.0000 - maximum excluded\r\n")
                      != std::string::npos,
                  c.addUpdate)
            << text;
        EXPECT_EQ(text.find("       Spec Grav               Au") != std::string::npos, c.addUpdate) << text;
    }

    // A report that cannot be written keeps its message, and the status bar
    // names no file: not even the one the report before wrote.
    ASSERT_TRUE(statusLine().startsWith(QStringLiteral("Resource report written")));
    road->exports->reportPath = (fs::path(road->dir.path().toStdString()) / "no folder" / "report.txt").string();
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(Run(ID_RESOURCE_REPORT));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    ASSERT_EQ(road->exports->messages.size(), 1u);
    EXPECT_EQ(road->exports->messages[0].rfind("Error in writing to Resource Report File\n", 0), 0u);
    EXPECT_EQ(statusLine(), QStringLiteral("Ready"));
    road->exports->messages.clear();
    const ResourceReport& r = theResourceReport();
    ASSERT_EQ(r.computedByClass, 1);

    // The sums done here over the stored blocks: every block whole, of the
    // default density.
    std::map<std::int32_t, double> tonnes, metal;
    for (const auto& [n, b] : storedBlocks()) {
        const double t = kBlock * kBlock * kBlock * kSG;
        tonnes[b.classIndex] += t;
        metal[b.classIndex] += t * b.au;
    }
    // Column 0 is the whole model, then one column per class.
    double allTonnes = 0, allMetal = 0;
    for (std::int32_t c : {0, 1}) {
        allTonnes += tonnes[c];
        allMetal += metal[c];
    }
    tonnes[-1] = allTonnes;
    metal[-1] = allMetal;
    for (std::int32_t c : {-1, 0, 1}) {
        SCOPED_TRACE(c == -1 ? "whole model" : c == 0 ? "Measured" : "Indicated");
        const auto column = static_cast<std::size_t>(c + 1);
        ASSERT_LT(column, r.classTonnage.size());
        EXPECT_GT(tonnes[c], 0.0);
        EXPECT_NEAR(r.classTonnage[column], tonnes[c], 1e-9 * tonnes[c]);
        EXPECT_NEAR(r.classGrades.at(column).at(0), metal[c] / tonnes[c], 1e-9 * metal[c] / tonnes[c]);
    }
}

using export_cells::columnOf;
using export_cells::delimitedRows;
using export_cells::shows;

TEST_F(FirstModelWalk, Step09_BlocksAndCompositesExportedAndViewed)
{
    ModalAnswerer unexpected;
    ScriptedExportPrompts& prompts = *road->exports;
    const fs::path blockFile = fs::path(road->dir.path().toStdString()) / "blocks.csv";
    prompts.path = blockFile.string();
    ASSERT_TRUE(Run(ID_EXPORT_BLOCKS));
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    const auto blocks = storedBlocks();
    auto rows = delimitedRows(blockFile);
    ASSERT_EQ(rows.size(), blocks.size() + 1) << "a header and a row per stored block";
    const std::vector<std::string> header = rows.front();
    const std::size_t ix = columnOf(header, "IX"), iy = columnOf(header, "IY"), iz = columnOf(header, "IZ"),
                      au = columnOf(header, "Au"), cls = columnOf(header, "Classification");
    ASSERT_LT(std::max({ix, iy, iz, au, cls}), header.size());
    std::set<std::int64_t> seen;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        ASSERT_EQ(row.size(), header.size()) << "row " << r;
        const std::int64_t n = theBlockModel().GetBlockNumber(std::stoi(row[ix]) - 1, std::stoi(row[iy]) - 1,
                                                              std::stoi(row[iz]) - 1);
        ASSERT_TRUE(blocks.count(n)) << "row " << r;
        seen.insert(n);
        EXPECT_TRUE(shows(row[au], blocks.at(n).au)) << "row " << r;
    }
    EXPECT_EQ(seen.size(), blocks.size());
    EXPECT_EQ(statusLine().toStdString(),
              "Blocks exported to " + blockFile.string() + ": " + std::to_string(blocks.size()) + " blocks.");

    const fs::path compositeFile = fs::path(road->dir.path().toStdString()) / "composites.csv";
    prompts.path = compositeFile.string();
    ASSERT_TRUE(Run(ID_EXPORT_COMPOSITES));
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_EQ(statusLine().toStdString(), "Composites exported to " + compositeFile.string() + ": 288 composites.");
    rows = delimitedRows(compositeFile);
    const auto& composites = theCompositeModel().composites;
    ASSERT_EQ(rows.size(), composites.size() + 1);
    const std::size_t name = columnOf(rows.front(), "Name"), grade = columnOf(rows.front(), "Au");
    ASSERT_LT(std::max(name, grade), rows.front().size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].at(name), composites[r - 1].name) << "row " << r;
        EXPECT_TRUE(shows(rows[r].at(grade), composites[r - 1].values.at(0))) << "row " << r;
    }

    // "View Blocks": the same rows in the column viewer.
    prompts.tablesShown = 0;
    ASSERT_TRUE(Run(ID_VIEW_BLOCKS));
    EXPECT_EQ(prompts.tablesShown, 1);
    EXPECT_EQ(prompts.tableRows.size(), blocks.size());
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}

TEST_F(FirstModelWalk, Step10_ASectionMapOfTheModelToAPlotFile)
{
    const fs::path folder = fs::path(road->dir.path().toStdString()) / "maps";
    fs::create_directories(folder);
    // A plan through the ore body's fifth bench, once the dialog is up.
    const auto generatePlan = [&folder](QWidget* modal) {
        auto* dialog = dynamic_cast<CGenSectionMaps*>(modal);
        if (!dialog)
            return;
        dialog->profileList()->setCurrentIndex(0);
        dialog->folderEdit()->setText(QString::fromStdString(folder.string()));
        dialog->rangeCheck(0)->setChecked(true);
        dialog->fromSpin(0)->setValue(5);
        dialog->toSpin(0)->setValue(5);
        dialog->generateButton()->click();
    };
    // Before any map profile: told why no map is made.
    {
        ModalAnswerer answers(generatePlan);
        ASSERT_TRUE(Run(ID_GENERATE_MAPS));
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages.front(), QString::fromLatin1(kNoMapProfileText));
    }
    EXPECT_TRUE(fs::is_empty(folder));

    // "Map Profiles": "Add", "Plan" typed into the name box as it opens, the
    // "Section Map Profile" sheet with the blocks outlined in the current
    // colour table, and OK.
    {
        ModalAnswerer answers([](QWidget* modal) {
            auto* profiles = dynamic_cast<CGenMapProfiles*>(modal);
            if (!profiles)
                return;
            ModalAnswerer inner([](QWidget* w) {
                if (auto* prompt = dynamic_cast<CPromptDlg*>(w)) {
                    // The keys go where the box has put the cursor.
                    QWidget* typed = prompt->focusWidget();
                    EXPECT_EQ(typed, prompt->m_ctlValue);
                    if (typed)
                        QTest::keyClicks(typed, QStringLiteral("Plan"));
                    if (typed)
                        QTest::keyClick(typed, Qt::Key_Return);
                    EXPECT_FALSE(prompt->isVisible()) << "Return leaves the name box open";
                    if (prompt->isVisible())
                        prompt->reject();
                } else if (auto* sheet = dynamic_cast<CMapProfileSheet*>(w)) {
                    // "Blocks": outlined in the current colour table.
                    sheet->SetActivePage(sheet->m_blocks);
                    sheet->m_blocks->findChild<QComboBox*>(QString::number(CMapLayerPage::IDC_OUTLINE_TABLE))
                        ->setCurrentIndex(CColorTable::CurrentTable() + 1);
                    sheet->pressOk();
                }
            });
            profiles->button(CGenMapProfiles::IDC_ADD)->click();
            profiles->accept();
        });
        ASSERT_TRUE(Run(ID_MAP_PROFILES));
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    ASSERT_EQ(MapProfiles().size(), 1u);
    EXPECT_EQ(MapProfiles().front().name, "Plan");
    EXPECT_TRUE(doc()->IsModified());

    // "Generate Section Maps": the plan written as a plot file, and named
    // when the run ends.
    QStringList said;
    {
        ModalAnswerer answers(generatePlan);
        ASSERT_TRUE(Run(ID_GENERATE_MAPS));
        said = answers.messages;
    }
    std::vector<fs::path> maps;
    for (const auto& entry : fs::directory_iterator(folder))
        maps.push_back(entry.path());
    ASSERT_EQ(maps.size(), 1u);
    ASSERT_EQ(said.size(), 1) << said.join("|").toStdString();
    EXPECT_EQ(said.front().toStdString(), "1 section map was written:\n" + maps.front().string());
    EXPECT_EQ(maps.front().extension(), ".plt");
    // The blocks drawn in the colour table's bins of step 6.
    std::set<std::array<int, 3>> colours;
    for (const map_test::PlotRecord& r : map_test::decodePlot(fileBytes(maps.front())))
        if (r.code == -15 && r.ints.size() >= 3)
            colours.insert({r.ints[0], r.ints[1], r.ints[2]});
    for (const std::array<int, 3> bin : {std::array<int, 3>{0, 0, 255}, {0, 255, 0}, {255, 0, 0}})
        EXPECT_TRUE(colours.count(bin)) << bin[0] << "," << bin[1] << "," << bin[2];
}

namespace {

// A format page's fields: name, 1-based start, width and decimals.
struct Field {
    const char* name;
    std::int32_t start, width, decimals;
};

ColumnLayout layoutOf(std::initializer_list<Field> fields)
{
    ColumnLayout layout;
    for (const Field& f : fields) {
        layout.names.push_back(f.name);
        layout.starts.push_back(f.start);
        layout.widths.push_back(f.width);
        layout.decimals.push_back(f.decimals);
    }
    return layout;
}

// The lines of the report that begin with the name, split at blanks after it.
std::vector<std::string> reportRow(const fs::path& report, const std::string& name)
{
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  " + name + " ", 0) != 0)
            continue;
        std::istringstream cells(line.substr(name.size() + 2));
        std::vector<std::string> row;
        for (std::string cell; cells >> cell;)
            row.push_back(cell);
        return row;
    }
    return {};
}

// A plan square on block edges, over the bench whose blocks are centred at
// z: its area and the mean grade of the blocks inside it (each wholly in,
// so each weighs the same).
struct Square {
    double low, high, z;
    double area() const { return (high - low) * (high - low); }
    double grade(const std::map<std::int64_t, Stored>& blocks) const
    {
        double sum = 0.0;
        int n = 0;
        for (const auto& [number, b] : blocks)
            if (b.z == z && b.x > low && b.x < high && b.y > low && b.y < high) {
                sum += b.au;
                ++n;
            }
        return n > 0 ? sum / n : 0.0;
    }
};

// The area of an outline by the shoelace formula.
double outlineArea(const std::vector<DPoint3D>& outline)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const DPoint3D& a = outline[i];
        const DPoint3D& b = outline[(i + 1) % outline.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2.0;
}

} // namespace

TEST_F(FirstModelWalk, Step10_FiguresAndAConeFromTheFiguresMenu)
{
    ScriptedLoaderUi& ui = *road->loader;
    first_model::ReportPrompts prompts;
    const auto blocks = storedBlocks();
    const double tonnesPerCubicMetre = kSG;

    // "Figure Data Set": one file, its fields on the format page, no
    // rotation. Two plan squares on block edges: "Base" on bench 4 (blocks
    // centred at 35 m), "Upper" on bench 8.
    ui.messages.clear();
    first_model::Figures(ui);
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(Run(ID_LOAD_FIGURES));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().first, "2 Figures Loaded");
    const FigureSet& figures = theFigureSet();
    ASSERT_EQ(figures.figures.size(), 2u);
    const Square squares[2] = {{130, 170, 35}, {120, 180, 75}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Figure& f = figures.figures[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.name, i == 0 ? "Base" : "Upper");
        EXPECT_EQ(f.orientation, 0) << "a plan";
        EXPECT_EQ(f.level, i == 0 ? 3 : 7);
        EXPECT_EQ(f.thickness, kBlock);
        EXPECT_NEAR(f.area, squares[i].area(), 1e-6);
        // Shown, cut by the section planes.
        ASSERT_LT(i, theViewSettings().figureKeys.size());
    }
    EXPECT_EQ(theViewSettings().figuresVisible, 1);

    // "Recalculate All Figures": each figure measured against the blocks.
    ASSERT_TRUE(Run(ID_RECALCULATE_ALL_FIGURES));
    for (std::size_t i = 0; i < 2; ++i) {
        const Figure& f = figures.figures[i];
        SCOPED_TRACE(f.name);
        const double tonnes = squares[i].area() * kBlock * tonnesPerCubicMetre;
        EXPECT_NEAR(f.volume, squares[i].area() * kBlock, 1e-6);
        EXPECT_NEAR(f.totalTonnage, tonnes, 1e-9 * tonnes);
        EXPECT_NEAR(f.oreTonnage, tonnes, 1e-9 * tonnes) << "every block stored and no cut-off";
        ASSERT_FALSE(f.grades.empty());
        EXPECT_NEAR(f.grades[0], squares[i].grade(blocks), 1e-6);
    }

    // "Figure Report": a row a figure, its numbers as measured.
    const fs::path figureReport = fs::path(road->dir.path().toStdString()) / "figures.txt";
    prompts.report = figureReport.string();
    ASSERT_TRUE(Run(ID_FIGURE_REPORT));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_EQ(statusLine().toStdString(), "Figure report written to " + figureReport.string() + ": 2 figures.");
    for (std::size_t i = 0; i < 2; ++i) {
        const Figure& f = figures.figures[i];
        SCOPED_TRACE(f.name);
        // Zone, level, plane, area, thickness, volume, total, ore, waste,
        // overburden, coverage, Au.
        const auto row = reportRow(figureReport, f.name);
        ASSERT_EQ(row.size(), 12u);
        EXPECT_EQ(row[1], i == 0 ? "4" : "8");
        EXPECT_EQ(row[2], "PLAN");
        EXPECT_TRUE(shows(row[3], squares[i].area()));
        EXPECT_TRUE(shows(row[5], squares[i].area() * kBlock));
        EXPECT_TRUE(shows(row[6], squares[i].area() * kBlock * tonnesPerCubicMetre));
        EXPECT_TRUE(shows(row[11], squares[i].grade(blocks)));
    }

    // A plan through bench 4 with "View Sections Dialog", typed and OK.
    {
        const QStringList said = first_model::PlanThroughBench4(*frame());
        EXPECT_TRUE(said.isEmpty()) << said.join("|").toStdString();
    }
    const CSection& plan = theSectionSet().currentSection;
    EXPECT_EQ(plan.name, "Bench 4");
    EXPECT_EQ(plan.dip, -90.0f);
    EXPECT_EQ(plan.anchorZ, 35.0f);

    // "Generate Figure Cone" waits for a click on the base figure in the
    // view and asks "Use figure Base as the base for the Cone?". Offscreen
    // the platform gives no OpenGL and the frame shows no view to click in
    // (a stand-in view would turn the frame's flushing to OpenGL), so the
    // walk opens "Figure Cone Generation" on the figure as the command does
    // once it is picked and confirmed (ConeBasePick, among the render tests,
    // clicks the side of Base and Yes on the program's window). Then: one
    // sector all round at 45 degrees, expanding to bench 6, Generate, OK
    // and "Pit" typed into "Cone Properties" as it opens.
    auto* design = new CFigureConeCreateDialog(frame());
    {
        const Figure& base = figures.figures.front();
        const std::array<double, 3> o = FigureSceneOrigin();
        std::vector<FPoint3D> outline;
        for (const DPoint3D& p : base.outline)
            outline.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]),
                               static_cast<float>(p.z - o[2])});
        design->Setup(-1, 0, outline, base.level);
        design->show();
    }
    EXPECT_EQ(design->m_startLabel->text(), QStringLiteral("(Start Bench is 4)"));
    design->m_startAzimuth->setText(QStringLiteral("0"));
    design->m_endAzimuth->setText(QStringLiteral("360"));
    design->m_coneAngle->setText(QStringLiteral("45"));
    design->findChild<QPushButton*>(QStringLiteral("1003"))->click();
    design->m_finishBench->setText(QStringLiteral("6"));
    EXPECT_TRUE(design->m_expand->isChecked());
    EXPECT_FALSE(design->m_ramp->isChecked());
    design->m_generate->click();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    {
        ModalAnswerer answers([](QWidget* modal) {
            if (auto* properties = qobject_cast<CCreateConeDialog*>(modal)) {
                // The keys go where the box has put the cursor.
                QWidget* typed = properties->focusWidget();
                EXPECT_EQ(typed, properties->m_name);
                if (typed)
                    QTest::keyClicks(typed, QStringLiteral("Pit"));
                static_cast<QDialog*>(properties)->accept();
            }
        });
        design->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(theViewInteraction().InteractionMode, InteractionModes::kIdle);

    // The cone: a level a bench, each side 10 m further out than the one
    // below (45 degrees over 10 m benches), measured against the blocks.
    const ConeSet& cones = theConeSet();
    ASSERT_EQ(cones.cones.size(), 1u);
    const FigureCone& cone = cones.cones.front();
    EXPECT_EQ(cone.name, "Pit");
    ASSERT_EQ(cone.levels.size(), 3u);
    double volume = 0.0, metal = 0.0;
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const Figure& level = cone.levels[j];
        const Square square{130.0 - 10.0 * static_cast<double>(j), 170.0 + 10.0 * static_cast<double>(j),
                            35.0 + 10.0 * static_cast<double>(j)};
        double low[2] = {1e38, 1e38}, high[2] = {-1e38, -1e38};
        for (const DPoint3D& p : level.outline) {
            low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
            low[1] = std::min(low[1], p.y), high[1] = std::max(high[1], p.y);
            EXPECT_NEAR(p.z, square.z, 1e-3);
        }
        for (int a = 0; a < 2; ++a) {
            EXPECT_NEAR(low[a], square.low, 1e-3);
            EXPECT_NEAR(high[a], square.high, 1e-3);
        }
        EXPECT_NEAR(outlineArea(level.outline), square.area(), 1e-2);
        volume += square.area() * kBlock;
        metal += square.area() * square.grade(blocks);
        // Drawn in the scene as the cone's level.
        const scene::Key key = theScene().findSegment(ConeLevelSegment(1, static_cast<std::int32_t>(j)));
        ASSERT_NE(key, 0);
        EXPECT_FALSE(SceneItems(static_cast<std::int32_t>(key)).empty());
    }
    const double grade = metal * kBlock / volume;
    EXPECT_NEAR(cone.volume, volume, 1e-6 * volume);
    EXPECT_NEAR(cone.totalTonnage, volume * tonnesPerCubicMetre, 1e-6 * volume * tonnesPerCubicMetre);
    ASSERT_FALSE(cone.loadedGrades.empty());
    EXPECT_NEAR(cone.loadedGrades[0], grade, 1e-5);
    EXPECT_TRUE(doc()->IsModified());

    // "Cone Report": its row as measured.
    const fs::path coneReport = fs::path(road->dir.path().toStdString()) / "cones.txt";
    prompts.report = coneReport.string();
    ASSERT_TRUE(Run(ID_CONE_REPORT));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_EQ(statusLine().toStdString(), "Cone report written to " + coneReport.string() + ": 1 cone.");
    {
        // Volume, total, ore, waste, overburden, coverage, Au.
        const auto row = reportRow(coneReport, "Pit");
        ASSERT_EQ(row.size(), 7u);
        EXPECT_TRUE(shows(row[0], volume));
        EXPECT_TRUE(shows(row[1], volume * tonnesPerCubicMetre));
        EXPECT_TRUE(shows(row[6], grade));
    }

    // Export "Figures" and "Cones", one file each, the measures beside the
    // names on the header lines.
    const ColumnLayout withMeasures = layoutOf({{"Name", 2, 8, 0},
                                                {"X Coordinate", 2, 10, 2},
                                                {"Y Coordinate", 12, 10, 2},
                                                {"Z Coordinate", 22, 10, 2},
                                                {"Volume", 12, 14, 2},
                                                {"Ore Tonnage", 26, 14, 2},
                                                {"Au", 40, 10, 2}});
    ui.datasetPages = {withMeasures};
    ui.messages.clear();
    const fs::path figureFile = fs::path(road->dir.path().toStdString()) / "figures-out.dig";
    ui.figureExport = std::make_pair(1, 0); // one file, every figure
    ui.savePaths = {figureFile.string()};
    ASSERT_TRUE(Run(ID_EXPORT_FIGURES));
    // The end told: the file, its figures and their points.
    EXPECT_EQ(statusLine().toStdString(), "Figures exported to " + figureFile.string() + ": 2 figures, 8 points.");
    // The cone's page as it opens, the measures added to the header lines:
    // its vertex fields start where the load reads them back.
    ui.datasetPages = {layoutOf({{"Volume", 12, 14, 2}, {"Ore Tonnage", 26, 14, 2}, {"Au", 40, 10, 2}})};
    const fs::path coneFile = fs::path(road->dir.path().toStdString()) / "cone.dig";
    ui.coneExport = std::make_pair(0, 1); // the first cone, one file
    ui.savePaths = {coneFile.string()};
    ASSERT_TRUE(Run(ID_EXPORT_CONES));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().first;
    {
        std::size_t points = 0;
        for (const Figure& level : cone.levels)
            points += level.outline.size();
        EXPECT_EQ(statusLine().toStdString(), "Cone Pit exported to " + coneFile.string() + ": 3 levels, "
                                                  + std::to_string(points) + " points.");
    }
    // The page showed a header line and a point line of the file.
    ASSERT_EQ(ui.sampleLines.size(), 2u);
    EXPECT_EQ(ui.sampleLines[0].rfind("1Pit-0", 0), 0u) << ui.sampleLines[0];
    EXPECT_EQ(ui.sampleLines[1].rfind('2', 0), 0u) << ui.sampleLines[1];
    EXPECT_GT(ui.sampleLines[1].find_first_not_of(' ', 1), 1u) << "coordinates, not the tag alone";
    // A header line a figure or level, then its points.
    const auto records = [](const fs::path& file) {
        std::vector<std::pair<std::string, std::size_t>> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind('1', 0) == 0)
                out.emplace_back(line, 0);
            else if (line.rfind('2', 0) == 0 && !out.empty())
                ++out.back().second;
        }
        return out;
    };
    const auto field = [](const std::string& line, std::size_t start, std::size_t width) {
        return line.size() < start - 1 ? std::string() : line.substr(start - 1, width);
    };
    const auto figureRecords = records(figureFile);
    ASSERT_EQ(figureRecords.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Figure& f = figures.figures[i];
        SCOPED_TRACE(f.name);
        const std::string& header = figureRecords[i].first;
        EXPECT_EQ(figureRecords[i].second, f.outline.size());
        EXPECT_EQ(field(header, 2, 8).substr(0, f.name.size()), f.name);
        EXPECT_TRUE(shows(field(header, 12, 14), f.volume));
        EXPECT_TRUE(shows(field(header, 26, 14), f.oreTonnage));
        EXPECT_TRUE(shows(field(header, 40, 10), f.grades[0]));
    }
    const auto coneRecords = records(coneFile);
    ASSERT_EQ(coneRecords.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const std::string& header = coneRecords[j].first;
        EXPECT_EQ(field(header, 2, 8).substr(0, 5), "Pit-" + std::to_string(j));
        EXPECT_EQ(coneRecords[j].second, cone.levels[j].outline.size());
        EXPECT_TRUE(shows(field(header, 12, 14), cone.volume)) << "the whole cone's totals on each level";
        EXPECT_TRUE(shows(field(header, 40, 10), cone.loadedGrades[0]));
    }

    // Import "Cone Data Set": the file, one file, its page as it opens; the
    // cone comes back as it was exported, a level of the same points a bench.
    ui.datasetPages = {ColumnLayout{}};
    ui.figureFileType = 0;
    ui.openPaths = {coneFile.string()};
    ConeChoice back;
    back.name = "Pit back";
    ui.coneChoice = back;
    ASSERT_TRUE(Run(ID_LOAD_CONES));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().first, "Cone Loaded");
    ASSERT_EQ(cones.cones.size(), 2u);
    const FigureCone& read = cones.cones.back();
    EXPECT_EQ(read.name, "Pit back");
    const FigureCone& pit = cones.cones.front();
    ASSERT_EQ(read.levels.size(), pit.levels.size());
    for (std::size_t j = 0; j < read.levels.size(); ++j) {
        SCOPED_TRACE(j);
        const Figure& level = read.levels[j];
        const Figure& exported = pit.levels[j];
        EXPECT_EQ(level.name, "Pit-" + std::to_string(j));
        EXPECT_EQ(level.level, exported.level);
        EXPECT_NEAR(level.totalTonnage, pit.oreTonnage, 0.01);
        ASSERT_EQ(level.outline.size(), exported.outline.size());
        for (std::size_t i = 0; i < level.outline.size(); ++i) {
            EXPECT_NEAR(level.outline[i].x, exported.outline[i].x, 0.005);
            EXPECT_NEAR(level.outline[i].y, exported.outline[i].y, 0.005);
            EXPECT_NEAR(level.outline[i].z, exported.outline[i].z, 0.005);
        }
    }
}

TEST_F(FirstModelWalk, Step10_HandedToPitOptimisation)
{
    // "Whittle Export Settings" confirmed as they come (the project has no
    // envelopes of its own: the entire model), then "Export To Whittle".
    whittle_test::Answers whittle;
    whittle.settings = [](CWhittlePropertySheet& sheet) {
        sheet.show();
        return sheet.pressOk();
    };
    ModalAnswerer unexpected;
    ASSERT_TRUE(Run(ID_WHITTLE_SETTINGS));
    const fs::path model = fs::path(road->dir.path().toStdString()) / "first.eco";
    whittle.file = model.string();
    ASSERT_TRUE(Run(ID_EXPORT_WHITTLE));
    EXPECT_TRUE(whittle.warnings.empty()) << whittle.warnings.front();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    // A line per block of the model.
    std::ifstream in(model);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(theBlockModel().BlockCount()));
    EXPECT_EQ(statusLine().toStdString(),
              "Whittle economic file written to " + model.string() + ": " + std::to_string(lines) + " blocks.");
}

namespace {

// What a user sees of the project: the object counts and the checksum.
struct Seen {
    std::size_t composites = 0, blocks = 0, envelopes = 0, classes = 0;
    std::uint64_t sum = 0;
    bool operator==(const Seen&) const = default;
};

Seen seenNow(CQuarrixDoc& doc)
{
    const auto blocks = storedBlocks();
    return {theCompositeModel().composites.size(), blocks.size(),
            static_cast<std::size_t>(doc.GetEnvelopesSet()->size()),
            theClassificationSettings().selectedClasses.size(), checksum(blocks)};
}

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << s.composites << " composites, " << s.blocks << " blocks, " << s.envelopes << " envelopes, "
               << s.classes << " classes, checksum " << s.sum;
}

} // namespace

namespace {

// How the scene shows what it holds: per segment with geometry (blocks,
// composites, figures, cone levels, surfaces, envelopes), how much, which
// classes of geometry it shows and in which colours.
std::string shownObjects()
{
    std::string out;
    scene::DrawList list = theScene().collectDrawList();
    for (const scene::DrawEntry& e : list.entries) {
        const std::string path = theScene().segmentPath(e.segment->key);
        if (e.segment->geometry.liveItems == 0)
            continue;
        out += path + " " + std::to_string(e.segment->geometry.liveItems) + " shows ";
        for (int c = 0; c < scene::kGeometryClassCount; ++c)
            out += e.attributes.visible(static_cast<scene::GeometryClass>(c)) ? '1' : '0';
        for (const auto& colour : e.attributes.colour)
            out += " " + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
        out += "\n";
    }
    return out;
}

} // namespace

// One of the program's own envelopes, loaded from its dataset: one contour
// over the ore body's bench 4. Drawn and its composites tagged at once, as
// the project read back shows and stores them.
TEST_F(FirstModelWalk, Step10_TheProgramsOwnEnvelopeLoadedDrawnAndTagged)
{
    ScriptedLoaderUi& ui = *road->loader;
    const fs::path envelopeFile = fs::path(road->dir.path().toStdString()) / "shell.dig";
    {
        std::ofstream out(envelopeFile);
        out << "1\n";
        for (const auto& [x, y] : {std::pair{120.0, 120.0}, {180.0, 120.0}, {180.0, 180.0}, {120.0, 180.0}})
            out << platform::formatClassic("2%10.2f%10.2f%10.2f\n", x, y, 35.0);
    }
    ui.openPaths = {envelopeFile.string()};
    ui.datasetPages = {ColumnLayout{}};
    EnvelopeChoice shell;
    shell.name = "Shell";
    ui.envelopeChoices = {shell};
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(Run(ID_LOAD_ENVELOPES));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    ASSERT_EQ(theEnvelopeSet().envelopes.size(), 1u);

    // Its contour in the view without another click.
    const scene::Key key = theScene().findSegment("?Model/envelopes/env0");
    ASSERT_NE(key, 0);
    const auto items = SceneItems(static_cast<std::int32_t>(key));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().kind, scene::ItemKind::Polyline);
    EXPECT_NE(shownObjects().find("/envelopes/env0 1 shows"), std::string::npos) << shownObjects();

    // The composites in its blocks carry its tag, the others none.
    std::size_t inside = 0;
    for (const Composite& c : theCompositeModel().composites) {
        const bool in = c.x > 120 && c.x < 180 && c.y > 120 && c.y < 180 && c.z > 30 && c.z < 40;
        inside += in ? 1 : 0;
        EXPECT_EQ(c.envelopeTag, in ? 0 : -1) << c.name << " " << c.x << " " << c.y << " " << c.z;
    }
    EXPECT_EQ(inside, 4u);
}

TEST_F(FirstModelWalk, Step11_SavedClosedOpenedAndSavedAgainByteForByte)
{
    // "Figure Options": the figure "Base" drawn filled.
    doc()->m_runFigureSettings = [](propsheet::CPropertySheet& sheet) {
        auto* page = dynamic_cast<COptionsFiguresPage*>(sheet.GetPage(0));
        if (!page)
            return false;
        sheet.show();
        sheet.SetActivePage(page);
        page->m_figures->setCurrentIndex(page->m_figures->findText(QStringLiteral("Base")));
        page->OnSelectFigure();
        page->m_renderMode->setCurrentIndex(1);
        page->OnRenderMode();
        return sheet.pressOk();
    };
    ASSERT_TRUE(Run(ID_FIGURE_SETTINGS));
    doc()->m_runFigureSettings = nullptr;
    ASSERT_EQ(theFigureSet().figures.at(0).renderMode, 1);
    // What the scene shows of every object, to come back as it was.
    const std::string shown = shownObjects();
    EXPECT_NE(shown.find("/figures/fig0 2 shows 0011101"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/envelopes/env0 1 shows"), std::string::npos) << shown;
    const QString startNew = QStringLiteral("A Project Is Already Loaded.\nPress OK to Start a New One.");
    BoxAnswers unexpected({{startNew, QMessageBox::Ok}});
    const Seen before = seenNow(*doc());
    road->projectPath = road->dir.filePath(QStringLiteral("first.qrd"));
    doc()->m_askFileName = [](bool, const QString&) { return road->projectPath; };
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    ASSERT_TRUE(QFileInfo::exists(road->projectPath));
    EXPECT_FALSE(doc()->IsModified());
    const std::string first = projectContents(road->projectPath);

    // Closed, its legend on the screen: a new project whose set-up is
    // cancelled holds nothing.
    ASSERT_TRUE(Run(ID_FLOATING_LEGEND));
    ASSERT_TRUE(frame()->floatingLegend()->isVisible());
    doc()->m_runWizard = [](CProjectSetupWizard&) { return false; };
    ASSERT_TRUE(Run(ID_FILE_NEW));
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 0);
    EXPECT_EQ(theCompositeModel().composites.size(), 0u);
    // Nothing of it stays on the screen: no object in the view, no legend.
    frame()->UpdateCommandUI();
    EXPECT_EQ(shownObjects().find("/model/objects/"), std::string::npos) << shownObjects();
    EXPECT_FALSE(frame()->floatingLegend()->isVisible());

    // "Open": every object back.
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1);
    EXPECT_EQ(seenNow(*doc()), before);
    EXPECT_EQ(shownObjects(), shown);

    // Saved again without a change: the same bytes.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_TRUE(sameBytes(projectContents(road->projectPath), first));
    // A set-up cancelled leaves no project, and says so.
    EXPECT_EQ(unexpected.messages.value(0), startNew);
    EXPECT_EQ(unexpected.messages.size(), 2) << unexpected.messages.join("|").toStdString();
    road->checksum = before.sum;
    road->storedCount = before.blocks;
}

TEST_F(FirstModelWalk, Step12_EveryCommandOnTheRoadIsBuilt)
{
    // The commands still waiting for their handlers, by id and issue.
    std::ostringstream pending;
    for (const PendingCommand& p : kPendingCommands) {
        const QAction* action = frame()->action(p.id);
        pending << "\n  " << p.id << " " << (action ? action->text().toStdString() : std::string("?")) << " (issue "
                << p.issue << ")";
    }
    EXPECT_TRUE(pending.str().empty()) << "commands not built yet:" << pending.str();
    // And no command of the menus and bars without a handler beside them.
    std::set<int> listed;
    for (const PendingCommand& p : kPendingCommands)
        listed.insert(p.id);
    for (QAction* a : frame()->findChildren<QAction*>()) {
        if (!a->objectName().startsWith(QStringLiteral("ID_")))
            continue;
        const int id = a->data().toInt();
        EXPECT_TRUE(frame()->HasCommandHandler(id) || listed.count(id)) << id << " " << a->text().toStdString();
    }
}

// ---- the same road with a user's mistakes --------------------------------

TEST_F(FirstModelWalk, Mistake1_ADamagedCompositeRowChangesNothing)
{
    // The example file with its 100th row damaged.
    std::ifstream in(kExamples / "composites.csv");
    std::ostringstream damaged;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n)
        damaged << (n == 100 ? std::string("DH03,183.5,1x1.0,72.0,2.5") : line) << "\n";
    const fs::path file = fs::path(road->dir.path().toStdString()) / "damaged.csv";
    std::ofstream(file) << damaged.str();

    const Seen before = seenNow(*doc());
    const std::string compositeFile = theProjectSettings().m_strCompositeFile;
    doc()->SetModifiedFlag(false);
    road->loader->messages.clear();
    road->loader->importPath = file.string();
    road->loader->composites = CompositeLoadChoice{};
    road->loader->answers = {false};
    doc()->m_askLoadOptions = [](const QString&) { return 3; }; // overwrite all
    ASSERT_TRUE(Run(ID_LOAD_COMPOSITES));
    ASSERT_EQ(road->loader->messages.size(), 1u);
    // The line as an editor counts it, below the header line.
    EXPECT_EQ(road->loader->messages[0].first, "Error Occured At Line #101 While Trying To Load From Specified File\n\n"
                                               "Line 101, field 3 (Y Coordinate): \"1x1.0\" is not a number.");
    EXPECT_EQ(seenNow(*doc()), before);
    EXPECT_EQ(theProjectSettings().m_strCompositeFile, compositeFile) << "the failed file is not the project's";
    EXPECT_FALSE(doc()->IsModified());
}

TEST_F(FirstModelWalk, Mistake2_KrigingCancelledWithEscapeChangesNoBlock)
{
    const Seen before = seenNow(*doc());
    ModalAnswerer unexpected;
    {
        // Escape in the kriging's progress window.
        FrameworkRunRecorder escape("Kriging");
        ASSERT_TRUE(Run(ID_KRIGE));
        ASSERT_FALSE(escape.windows.empty());
    }
    EXPECT_EQ(seenNow(*doc()), before);
}

// The search typed on "Major Axis" alone, the other two axes left at 1 as
// a new sheet has them: no block finds samples, and the status bar says
// that the blocks keep their inverse-distance grades.
TEST_F(FirstModelWalk, Mistake2b_ASearchOnOneAxisKrigesNothingAndSaysSo)
{
    const auto search = [](const char* major, const char* others) {
        using namespace first_model::typing;
        ModalAnswerer typist([&](QWidget* w) {
            if (w->windowTitle() != QStringLiteral("Kriging Parameters")) {
                w->close();
                return;
            }
            for (const auto& step : std::vector<std::function<::testing::AssertionResult()>>{
                     [&] { return Tab(w, "Search"); },
                     [&] { return Type(w, 1143, QString::fromLatin1(major)); },
                     [&] { return Type(w, 1144, QString::fromLatin1(others)); },
                     [&] { return Type(w, 1145, QString::fromLatin1(others)); },
                     [&] { return Click(w, "OK"); },
                 })
                EXPECT_TRUE(step());
        });
        EXPECT_TRUE(Run(ID_KRIGE_SETTINGS));
        EXPECT_TRUE(typist.messages.isEmpty()) << typist.messages.join("|").toStdString();
    };
    search("60", "1");
    const Seen before = seenNow(*doc());
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(Run(ID_KRIGE));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    EXPECT_EQ(statusLine(), QStringLiteral("Kriging ended: 0 blocks kriged, 180 not kriged (earlier values kept)."));
    EXPECT_EQ(seenNow(*doc()), before);
    // Back to the road's search.
    search("60", "60");
}

TEST_F(FirstModelWalk, Mistake3_ASaveToAFullDiskKeepsTheOldFile)
{
    const std::string onDisk = fileBytes(road->projectPath.toStdString());
    ASSERT_FALSE(onDisk.empty());
    // The size this save writes, from a copy saved beside it.
    const QString copy = road->dir.filePath(QStringLiteral("copy.qrd"));
    doc()->m_askFileName = [copy](bool, const QString&) { return copy; };
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    const auto whole = static_cast<rlim_t>(fileBytes(copy.toStdString()).size());
    ASSERT_GT(whole, rlim_t{4096});
    doc()->SetModifiedFlag(true);
    doc()->m_askFileName = [](bool, const QString&) { return road->projectPath; };
    // The disk full early, and at the last bytes, as the file is closed.
    for (const rlim_t limit : {rlim_t{4096}, whole - 1}) {
        SCOPED_TRACE(limit);
        ModalAnswerer answer;
        {
            const quarrix_test::FileSizeLimit full(limit);
            ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
        }
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_TRUE(answer.messages.first().startsWith(QStringLiteral("Cannot save the project file")))
            << answer.messages.first().toStdString();
        EXPECT_EQ(fileBytes(road->projectPath.toStdString()), onDisk);
        EXPECT_TRUE(doc()->IsModified());
    }
}

namespace {

// The menus' commands that show a key, or take one, in menu order: the
// action, and the key its text shows (empty when it shows none).
std::vector<std::pair<QAction*, QString>> menuKeys(QMenuBar& bar)
{
    std::vector<std::pair<QAction*, QString>> out;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            if (!a->objectName().startsWith(QStringLiteral("ID_")))
                continue;
            QString shown = a->text().section(QLatin1Char('\t'), 1);
            if (shown.startsWith(QLatin1Char('(')) && shown.endsWith(QLatin1Char(')')))
                shown = shown.mid(1, shown.size() - 2);
            if (!shown.isEmpty() || !a->shortcut().isEmpty())
                out.emplace_back(a, shown);
        }
    };
    for (QAction* a : bar.actions())
        if (a->menu())
            walk(a->menu());
    return out;
}

} // namespace

// Every key a menu shows, pressed in the main window, runs the command: the
// display toggles turn their objects off and on again, every window is
// answered with Cancel. Last on the road: its presses run every command of
// the menus.
TEST_F(FirstModelWalk, Step13_EveryKeyTheMenusShowRunsItsCommand)
{
    // The program's own envelope of the road, for its display and "Modify
    // Envelope".
    ASSERT_EQ(theEnvelopeSet().envelopes.size(), 1u);

    CMainFrame& main = *frame();
    // The view where the program draws, or what stands in its place here.
    QWidget* view = main.centralWidget();
    ASSERT_NE(view, nullptr);
    main.show();
    view->setFocus();
    const bool modified = doc()->IsModified();
    doc()->m_askFileName = [](bool, const QString&) { return QString(); };
    RecordingBrowser browser;

    // What each key must leave behind in the view.
    const std::set<int> toggles{ID_DISPLAY_GRID,     ID_DISPLAY_COMPOSITES, ID_DISPLAY_BLOCKS, ID_DISPLAY_ENVELOPES,
                                ID_DISPLAY_SURFACES, ID_DISPLAY_FIGURES,    ID_FULL_SCREEN};
    const auto keys = menuKeys(*main.menuBar());
    std::set<QString> sent;
    QStringList disabled;
    for (const auto& [action, shown] : keys) {
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        SCOPED_TRACE(text.toStdString());
        // The key the menu shows is the command's.
        if (!shown.isEmpty()) {
            EXPECT_EQ(action->shortcut(), QKeySequence(shown));
        }
        const QKeySequence key = action->shortcut();
        ASSERT_FALSE(key.isEmpty());
        sent.insert(key.toString());
        const int id = action->data().toInt();
        main.UpdateCommandUI();
        if (!action->isEnabled()) {
            disabled << text;
            continue;
        }
        const bool checked = action->isChecked();
        QSignalSpy ran(action, &QAction::triggered);
        BoxAnswers answers({{QStringLiteral("A Project Is Already Loaded.\nPress OK to Start a New One."),
                             QMessageBox::Cancel}});
        ModalAnswerer cancel([](QWidget* w) { w->close(); });
        // The main window has the keyboard again once a window closed.
        QApplication::setActiveWindow(&main);
        QTest::keySequence(view, key);
        EXPECT_EQ(ran.count(), 1);
        main.UpdateCommandUI();
        if (toggles.count(id)) {
            EXPECT_NE(action->isChecked(), checked) << "the first press turns it";
            QTest::keySequence(view, key);
            EXPECT_EQ(ran.count(), 2);
            main.UpdateCommandUI();
            EXPECT_EQ(action->isChecked(), checked) << "the second turns it back";
        }
        // A mode the command entered ends, as Escape would.
        theViewInteraction().InteractionMode = InteractionModes::kIdle;
    }
    // The road's project enables every one of them but Redo, which follows
    // a zoom undone in a drawn view (the view's own test presses it there).
    EXPECT_EQ(disabled, QStringList{QStringLiteral("&Redo Zoom/Pan")});
    // Among them the keys the View menu shows.
    for (const char* key : {"Shift+C", "Shift+B", "Shift+E", "Shift+S", "Shift+F", "G", "E", "Z", "X", "P", "F1"})
        EXPECT_TRUE(sent.count(QString::fromLatin1(key))) << key;
    // "Help Topics" (F1) asked for the manual beside the program.
    ASSERT_EQ(browser.asked.size(), 1);
    EXPECT_TRUE(browser.asked[0].toLocalFile().endsWith(QStringLiteral("/scripting_manual/index.html")));
    doc()->m_askFileName = {};
    doc()->SetModifiedFlag(modified || doc()->IsModified());
    EXPECT_EQ(theProjectSettings().m_bProjectInitialised, 1) << "New was cancelled";
}
