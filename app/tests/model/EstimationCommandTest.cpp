// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "ExportFixture.h"

#include "../ModalHelper.h"
#include "../StatusShown.h"
#include "../loaders/ScriptedLoaderUi.h"
#include "../view/SceneItems.h"

#include "model/EstimationLog.h"
#include "model/ResourceReport.h"

#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/CQuarrixDoc.h"

#include "objects/CSeamDefineDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>

namespace {

// The estimation and classification commands of the document on the model
// of the fixture, with composites at the centres of the blocks of bench 1.
class EstimationCommandTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        setComposites(benchLayer(10, [](int i, int j) { return static_cast<float>(i + j); }));
        QObject::connect(&doc, &CQuarrixDoc::viewsUpdated, [this] { ++updates; });
        QObject::connect(&doc, &CQuarrixDoc::statusMessage, [this](const QString& text) { told.push_back(text); });
        doc.SetModifiedFlag(false);
    }

    // The entry after its heading, which must carry the stamp and the title.
    static std::string body(const std::string& entry, const std::string& title)
    {
        const std::regex heading("\n\n[0-9]{2}/[0-9]{2}/[0-9]{4}, [0-9]{2}h[0-9]{2}         " + title);
        std::smatch m;
        if (!std::regex_search(entry, m, heading) || m.position(0) != 0)
            return "no heading: " + entry;
        return entry.substr(static_cast<std::size_t>(m.length(0)));
    }

    static constexpr const char* kEstimationBody =
        "\n    Assays Estimated      :  Au=> IPD Power: 2.00 "
        "\n    Block Extents (X/Y/Z) : 1-5 / 1-5 / 1-3"
        "\n    Block Size (X/Y/Z)    : 10.0 / 10.0 / 10.0"
        "\n    Discretization (X/Y/Z): 1 / 1 / 1"
        "\n    Block Model Origin    : 0.0 / 0.0 / 0.0"
        "\n    Min/Max #Samples      : 1 / 24"
        "\n    Ellipsoid             : default (major:10.5 median:10.5 minor:10.5 azi:90.0 dip:0.0 spin:0.0)"
        "\n    Composites Selected   : All Composites Used"
        "\n    Surfaces Used         : No Top Surface   No Bottom Surface  "
        "\n    Envelopes Used        : None";

    // How the runs ended, after the entry's settings.
    static constexpr const char* kEstimationCounts = "\n    Blocks Estimated      : 75"
                                                     "\n    Blocks Not Estimated  : 0";

    // The run refused with the message alone: no block stored, no entry, the
    // project unchanged, no progress shown.
    void expectRefused(const ModalAnswerer& answers, const RecordingProgress& progress, const std::string& message)
    {
        EXPECT_EQ(answers.captions, QStringList{"Estimation Error"});
        EXPECT_EQ(answers.messages, QStringList{QString::fromStdString(message)});
        EXPECT_TRUE(storedBlocks().empty());
        EXPECT_TRUE(logText().empty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(progress.opened, 0);
    }

    CQuarrixDoc doc;
    int updates = 0;
    QStringList told; // the status bar's lines
};

TEST_F(EstimationCommandTest, EstimateBlocksRunsAndLogs)
{
    RecordingProgress progress;
    doc.OnEstimateBlocks();
    EXPECT_EQ(storedBlocks().size(), 75u);
    EXPECT_EQ(body(logText(), "MODEL ESTIMATION"), std::string(kEstimationBody) + kEstimationCounts);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(told, QStringList{"Estimation ended: 75 blocks estimated, 0 not estimated."});
    // A second entry is appended.
    doc.OnEstimateBlocks();
    EXPECT_EQ(logText().size(), 2 * (28 + std::string("MODEL ESTIMATION").size() + std::string(kEstimationBody).size()
                                     + std::string(kEstimationCounts).size()));
}

TEST_F(EstimationCommandTest, EstimationTellsWhatBecameOfTheBlocksItDidNotEstimate)
{
    // Composites on the middle bench only and a search 5 m round: the
    // blocks of the benches above and below, 10 m away, find nothing and
    // stay as they were: with the values an earlier run gave them (the
    // sphere of 10.5 m reaches them), or without a value where none did.
    // With defaults for too few samples they get the default grade, which
    // is a value; with no assay chosen nothing is estimated.
    RecordingProgress progress;
    // The main window shows the line in its status bar.
    CMainFrame frame(&doc);
    CEstimationSettings& settings = theEstimationSettings();
    Ellipsoid& e = settings.m_ellipsoids.at(0);
    // An earlier run over benches first to last with the sphere of 10.5 m.
    const auto earlierRun = [&](std::int32_t first, std::int32_t last) {
        return [&, first, last] {
            settings.m_firstZ = first;
            settings.m_lastZ = last;
            doc.OnEstimateBlocks();
            settings.m_firstZ = 0;
            settings.m_lastZ = 2;
        };
    };
    struct Case {
        const char* name;
        std::function<void()> before;
        std::int32_t useDefaults;
        std::vector<std::int32_t> assays;
        const char* told;
        const char* counts;
        std::size_t stored;
        std::int32_t method = 0;
    } cases[] = {
        {"no block held a value", [] {}, 0, {0},
         "Estimation ended: 25 blocks estimated, 50 not estimated (still without a value).",
         "\n    Blocks Estimated      : 25\n    Blocks Not Estimated  : 50 (still without a value)", 25},
        {"every block held one", earlierRun(0, 2), 0, {0},
         "Estimation ended: 25 blocks estimated, 50 not estimated (earlier values kept).",
         "\n    Blocks Estimated      : 25\n    Blocks Not Estimated  : 50 (earlier values kept)", 75},
        {"the top bench held them", earlierRun(2, 2), 0, {0},
         "Estimation ended: 25 blocks estimated, 50 not estimated (25 with their earlier values kept, 25 still "
         "without a value).",
         "\n    Blocks Estimated      : 25\n    Blocks Not Estimated  : 50 (25 with their earlier values kept, 25 "
         "still without a value)",
         50},
        {"defaults", [] {}, 1, {0}, "Estimation ended: 75 blocks estimated, 0 not estimated.",
         "\n    Blocks Estimated      : 75\n    Blocks Not Estimated  : 0", 75},
        {"no assay chosen", earlierRun(0, 2), 0, {},
         "Estimation ended: no block estimated, as no assay was chosen in \"Estimation Settings\".",
         "\n    Blocks Estimated      : 0\n    Blocks Not Estimated  : 75 (earlier values kept)\n    No assay chosen",
         75},
        // A project of an earlier version may hold kriging as the method,
        // which these runs do not do.
        {"kriging the method", earlierRun(0, 2), 0, {0},
         "Estimation ended: no block estimated, as \"Kriging\" is the method chosen in \"Estimation Settings\".",
         "\n    Blocks Estimated      : 0\n    Kriging chosen as the method", 75, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "Setup Block Model" again: an empty store.
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 4, 2));
        e.majorAxis = e.medianAxis = e.minorAxis = 10.5;
        settings.m_useDefaults = 0;
        settings.m_assays = {0};
        c.before();
        const auto before = storedBlocks();
        e.majorAxis = e.medianAxis = e.minorAxis = 5.0;
        settings.m_useDefaults = c.useDefaults;
        settings.m_assays = c.assays;
        settings.m_method = c.method;
        told.clear();
        std::filesystem::remove(theProjectSettings().m_strLogFile);
        doc.OnEstimateBlocks();
        EXPECT_EQ(told, QStringList{QString::fromLatin1(c.told)});
        EXPECT_EQ(frame.messagePane()->text(), QString::fromLatin1(c.told));
        const std::string entry = logText();
        EXPECT_EQ(entry.substr(entry.size() - std::min(entry.size(), std::string(c.counts).size())), c.counts);
        // What the text says: the blocks of benches 1 and 3 as they were.
        const auto after = storedBlocks();
        EXPECT_EQ(after.size(), c.stored);
        if (c.useDefaults == 0) {
            EXPECT_TRUE(outerBenchesAsBefore(before, after));
        }
    }
}

TEST_F(EstimationCommandTest, EstimationLogTexts)
{
    const std::time_t when = 0;
    EXPECT_EQ(body(FormatEstimationLog(when), "MODEL ESTIMATION"), kEstimationBody);

    // Two assays, cutoffs, envelopes and surfaces in a 3-D model.
    defineVariables(theBlockModel(), {{"Au", "Cu"}, {0, 0}, {-99, -99}, {}, {}});
    CompositeModel& model = theCompositeModel();
    model.powers = {2, 1};
    model.minCutoffs = {0.5, 0};
    model.maxCutoffs = {2, 0};
    CEstimationSettings& s = theEstimationSettings();
    s.m_assays = {0, 1};
    s.m_betweenSurfaces = 1;
    s.m_topSurface = 0;
    setSurfaces({flatSurface(theBlockModel(), 1)});
    theSurfaceSet().surfaces[0].name = "Topo";
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.resize(2);
    set.envelopes[0].name = "Ore";
    set.envelopes[1].name = "Waste";
    set.envelopes[0].estimationTagSelected = 1;
    set.envelopes[1].estimationSelected = 1;
    set.estimationOutsideTagSelected = 1;
    set.estimateOutside = 1;
    const std::string text = body(FormatEstimationLog(when), "MODEL ESTIMATION");
    EXPECT_NE(text.find("\n    Assays Estimated      :  Au=> IPD Power: 2.00 => Cutoffs (Min/Max): 0.50 / 2.00"
                        "\n                             Cu=> IPD Power: 1.00 \n    Block Extents"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n    Composites Selected   : Composites Bounded by Envelopes -  , Composites from Outside of "
                        "All Envelopes   Ore  \n                          : Composites Bounded by Top Surface "
                        "\n    Surfaces Used         : Top Surface - Topo   No Bottom Surface  "
                        "\n    Envelopes Used        : Outside All Envelopes   Waste  "),
              std::string::npos)
        << text;

    // A 2-D model: the two-axis lines, no surfaces; kriging: no power.
    theProjectSettings().m_nModelType = 1;
    s.m_method = 1;
    s.m_assays = {1};
    set.envelopes[1].estimationSelected = 0;
    EXPECT_EQ(body(FormatEstimationLog(when), "MODEL ESTIMATION"),
              "\n    Assays Estimated      :  Cu"
              "\n    Block Extents (X/Y) : 1-5 / 1-5"
              "\n    Block Size (X/Y/Z)    : 10.0 / 10.0"
              "\n    Discretization (X/Y/Z): 1 / 1"
              "\n    Block Model Origin    : 0.0 / 0.0"
              "\n    Min/Max #Samples      : 1 / 24"
              "\n    Ellipsoid             : default (major:10.5 minor:10.5 azi:90.0 spin:0.0)"
              "\n    Composites Selected   : Composites Bounded by Envelopes -  , Composites from Outside of All "
              "Envelopes   Ore  "
              "\n    Envelopes Used        : None");
}

TEST_F(EstimationCommandTest, EstimateBlocksRefusals)
{
    ModalAnswerer answerer;
    RecordingProgress progress;
    // No composites chosen: a warning, no run, no entry.
    theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 0;
    doc.OnEstimateBlocks();
    // A radius of 0 stops before any block changes.
    theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 1;
    Ellipsoid& e = theEstimationSettings().m_ellipsoids.at(0);
    e.name = "flat";
    e.minorAxis = 0.0;
    doc.OnEstimateBlocks();
    e.minorAxis = 10.5;
    ASSERT_EQ(answerer.messages.size(), 2);
    EXPECT_EQ(answerer.messages[0],
              QStringLiteral("No composites were selected for estimation.\nPlease correct the estimation settings"));
    EXPECT_TRUE(answerer.messages[1].contains(QStringLiteral("\"flat\"")));
    EXPECT_TRUE(storedBlocks().empty());
    EXPECT_TRUE(logText().empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(progress.opened, 0);

    // A selected manual tag that the filter does not list: the error ends
    // the command with a message.
    CompositeTagSet& tags = theCompositeTags();
    tags.m_aTags = {Tag("Mine", Tag::kManual)};
    tags.m_aTags[0].m_nReserved1 = 1;
    tags.m_nTagCount = 1;
    doc.OnEstimateBlocks();
    ASSERT_EQ(answerer.messages.size(), 3);
    EXPECT_TRUE(answerer.messages[2].startsWith(QStringLiteral("The estimation stopped: ")));
    EXPECT_EQ(theCompositeModel().estimationTagCounts, (std::array<std::int32_t, 3>{0, 0, 2}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(progress.closed, progress.opened);
}

// A grade beyond single precision would have become an infinity in the
// composites, and the estimate an infinity (or, with one of each sign, not
// a number) in every block near it. The file is refused with its line and
// field; the composites before it are estimated.
TEST_F(EstimationCommandTest, ACompositeFileWithAGradeBeyondSinglePrecisionLeavesTheEstimateWhole)
{
    ScriptedLoaderUi loader;
    loader.composites = CompositeLoadChoice{};
    doc.m_askLoadOptions = [](const QString&) { return 3; }; // overwrite all
    const std::string range = "\" is beyond the range of the stored values (-3.40282e+38 to 3.40282e+38).";
    const struct {
        const char* rows;
        std::string told;
    } files[] = {
        {"DH1,0,0,10,1\nDH1,10,0,10,1e39\n", "Line 3, field 5 (Au): \"1e39" + range},
        {"DH1,0,0,10,1e39\nDH2,10,0,10,-1e39\n", "Line 2, field 5 (Au): \"1e39" + range},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.rows);
        const std::string path = (std::filesystem::path(dir.path().toStdString()) / "composites.csv").string();
        std::ofstream(path, std::ios::binary) << "Name,X Coordinate,Y Coordinate,Z Coordinate,Au\n" << file.rows;
        loader.importPath = path;
        loader.messages.clear();
        doc.OnLoadComposites();
        ASSERT_EQ(loader.messages.size(), 1u);
        EXPECT_EQ(loader.messages[0].first, "Error Occured While Trying To Load From Specified File\n\n" + file.told);
        EXPECT_EQ(theCompositeModel().composites.size(), 25u);
    }
    EXPECT_FALSE(doc.IsModified());

    RecordingProgress progress;
    ModalAnswerer none;
    doc.OnEstimateBlocks();
    EXPECT_TRUE(none.messages.isEmpty()) << none.messages.join("|").toStdString();
    const auto blocks = storedBlocks();
    EXPECT_EQ(blocks.size(), 75u);
    for (const auto& [number, block] : blocks)
        EXPECT_TRUE(std::isfinite(block.values.at(0).at(0))) << number;
    EXPECT_EQ(told, QStringList{"Estimation ended: 75 blocks estimated, 0 not estimated."});
}

// What the weights read of a composite: its grade where no cutoff keeps it
// out, and the gravity that weights it. A value that is not a finite number
// there refuses the run with the framework estimators' message; elsewhere
// it is never read and the run goes on.
TEST_F(EstimationCommandTest, AValueTheWeightsWouldReadThatIsNotANumberRefusesTheRun)
{
    // A gravity calculated as Au / Cu: infinite where Cu is 0, at composite
    // 13 (hole "H2").
    defineVariables(theBlockModel(), {{"Au", "Cu"}, {0, 0}, {-99, -99}, {{"SG", "au/cu"}}, {}});
    CompositeModel& model = theCompositeModel();
    model.powers = {2, 2};
    model.minCutoffs = model.maxCutoffs = {0, 0};
    std::vector<Composite> list = benchLayer(10, [](int, int) { return 1.0f; });
    list.at(12).values.at(1) = 0.0f;
    setComposites(list);
    model.ProcessComposites();
    ASSERT_TRUE(std::isinf(model.composites.at(12).calcValues.at(0)));

    const std::string refused = "\nThe run was refused; no block was changed.";
    const struct {
        const char* what;
        std::int32_t gravityWeighted;
        float au; // of composite 8 (hole "H2")
        double maxCutoff;
        std::string message; // empty: the run goes on
        std::size_t stored;
    } cases[] = {
        {"the gravity weights", 1, 1.0f, 0.0,
         "Composite 13 (hole \"H2\") has a value of SG that is not a finite number (inf)." + refused, 0},
        {"the gravity is not read", 0, 1.0f, 0.0, "", 75},
        {"a grade with no cutoff", 0, -std::numeric_limits<float>::infinity(), 0.0,
         "Composite 8 (hole \"H2\") has a value of Au that is not a finite number (-inf)." + refused, 0},
        // The blocks above and below it find no other sample.
        {"a grade the cutoffs keep out", 0, std::numeric_limits<float>::quiet_NaN(), 10.0, "", 73},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theBlockModel().InitializeBlocks();
        std::filesystem::remove(theProjectSettings().m_strLogFile);
        doc.SetModifiedFlag(false);
        theProjectSettings().m_bVariableSG = c.gravityWeighted;
        theProjectSettings().m_nSGVariable = 2;
        model.composites.at(7).values.at(0) = c.au;
        model.maxCutoffs.at(0) = c.maxCutoff;
        RecordingProgress progress;
        ModalAnswerer answers;
        doc.OnEstimateBlocks();
        if (c.message.empty()) {
            EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
            EXPECT_EQ(storedBlocks().size(), c.stored);
            for (const auto& [number, block] : storedBlocks())
                EXPECT_TRUE(std::isfinite(block.values.at(0).at(0))) << number;
            EXPECT_TRUE(doc.IsModified());
            continue;
        }
        expectRefused(answers, progress, c.message);
    }
}

// Every grade is weighted by its composite's specific gravity when the
// setting is on: with no composite holding one (a new SG variable whose
// values are all missing) no block could be estimated, and the run says so
// instead of ending with none estimated and the classification unavailable.
TEST_F(EstimationCommandTest, ASpecificGravityNoCompositeHoldsIsToldAndTheRunRefused)
{
    defineVariables(theBlockModel(), {{"Au", "SG"}, {0, 0}, {-99, -99}, {}, {}});
    CompositeModel& model = theCompositeModel();
    model.powers = {2, 2};
    model.minCutoffs = model.maxCutoffs = {0, 0};
    std::vector<Composite> list = benchLayer(10, [](int, int) { return 1.0f; });
    for (Composite& c : list)
        c.values.at(1) = -99.0f;
    setComposites(list);

    const std::string turnOff = "turn \"Use Variable SG In Estimation\" off, in \"Calculation Settings\".";
    const struct {
        const char* what;
        std::int32_t gravityWeighted;
        std::int32_t gravity;
        float held; // the SG of composite 13, at the centre of the bench
        std::string message; // empty: the run goes on
    } cases[] = {
        {"no composite holds it", 1, 1, -99.0f,
         "No composite holds a value of \"SG\", the variable of \"Use Variable SG In Estimation\": every grade is "
         "weighted by it, so no block could be estimated.\nLoad its values into the composites, or "
             + turnOff},
        {"the setting names no variable", 1, -1, 2.5f,
         "\"Use Variable SG In Estimation\" is on but names no variable: every grade is weighted by it, so no block "
         "could be estimated.\nChoose its variable, or "
             + turnOff},
        {"one composite holds it", 1, 1, 2.5f, ""},
        {"the setting is off", 0, 1, -99.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theBlockModel().InitializeBlocks();
        std::filesystem::remove(theProjectSettings().m_strLogFile);
        doc.SetModifiedFlag(false);
        theProjectSettings().m_bVariableSG = c.gravityWeighted;
        theProjectSettings().m_nSGVariable = c.gravity;
        model.composites.at(12).values.at(1) = c.held;
        RecordingProgress progress;
        ModalAnswerer answers;
        doc.OnEstimateBlocks();
        if (c.message.empty()) {
            EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
            EXPECT_FALSE(storedBlocks().empty());
            EXPECT_TRUE(doc.IsModified());
            continue;
        }
        expectRefused(answers, progress, c.message);
    }
}

TEST_F(EstimationCommandTest, EstimateBlocksCountsTheSelections)
{
    RecordingProgress progress;
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.envelopes.resize(3);
    envelopes.envelopes[0].estimationTagSelected = envelopes.envelopes[2].estimationTagSelected = 1;
    envelopes.estimationOutsideTagSelected = 1;
    envelopes.estimateOutside = 1;
    BlockModel& m = theBlockModel();
    // The blocks outside all envelopes are estimated: they carry the three
    // seam entries.
    m.seamEntryCount = 3;
    m.InitializeBlocks();
    setSurfaces({flatSurface(m, 30), flatSurface(m, 0)});
    setSeams({{0, 1}, {0, 1}});
    SeamSet& seams = theSeamSet();
    seams.seams[1].estimate = 1;
    seams.seams[2].estimateMark = 1;
    theProjectSettings().m_bIgnoreSeams = 1;
    // The log cannot be written: the blocks are estimated all the same.
    theProjectSettings().m_strLogFile = (std::filesystem::path(dir.path().toStdString()) / "no" / "log.txt").string();
    doc.OnEstimateBlocks();
    EXPECT_EQ(theCompositeModel().estimationTagCounts, (std::array<std::int32_t, 3>{3, 1, 1}));
    EXPECT_EQ(envelopes.estimationEntryCount, 1);
    EXPECT_EQ(seams.estimationSeamCount, 1);
    EXPECT_EQ(theProjectSettings().m_bIgnoreSeams, 0);
    // Only the blocks outside all envelopes: the run by envelopes.
    EXPECT_EQ(envelopes.estimationEntries, (std::vector<std::int32_t>{-1}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(updates, 1);
}

namespace {

// The model with the seam Ore (surfaces "top" at 15 m and "bottom" at 5 m)
// over the 25 blocks of bench 2, of specific gravity 3.0, the project's
// 2.5 elsewhere, the seams ignored; the resource report of the whole model.
// The commands are reached through the main window.
class SeamValueTest : public EstimationCommandTest {
protected:
    void SetUp() override
    {
        EstimationCommandTest::SetUp();
        exports.reportPath = dir.filePath(QStringLiteral("report.txt")).toStdString();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bCompositesLoaded = 1;
        ps.m_dDefaultSG = 2.5;
        ps.m_nRecoveryMode = 0;
        ps.m_bIgnoreSeams = 1;
        BlockModel& m = theBlockModel();
        m.seamEntryCount = 2;
        m.InitializeBlocks();
        SurfaceStd top = flatSurface(m, 15.0f), bottom = flatSurface(m, 5.0f);
        top.name = "top";
        bottom.name = "bottom";
        setSurfaces({top, bottom});
        setSeams({{0, 1}}, {1}, 3.0);
        theSeamSet().seams[1].name = "Ore";
        ResourceReport& report = theResourceReport();
        report = ResourceReport{};
        report.settingsConfirmed = 1;
        report.entireModelSeams = 1;
        report.loadedSelected = {1};
        report.loadedMinCutoffs = {0.0};
        report.loadedMaxCutoffs = {0.0};
        report.maxColumn = report.maxRow = 4;
        report.maxBench = 2;
    }

    void run(int command)
    {
        frame.UpdateCommandUI();
        EXPECT_TRUE(frame.action(command)->isEnabled()) << command;
        frame.action(command)->trigger();
    }
    // "Estimate Blocks": the status line it leaves.
    std::string estimate()
    {
        run(CommandIds::ID_ESTIMATE_BLOCKS);
        return frame.messagePane()->text().toStdString();
    }
    // "Resource Report": the whole model's tonnage.
    double tonnage()
    {
        run(CommandIds::ID_RESOURCE_REPORT);
        const ResourceReport& report = theResourceReport();
        return report.classTonnage.empty() ? -1.0 : report.classTonnage[0];
    }

    RecordingProgress progress;
    CMainFrame frame{&doc};
    ScriptedExportPrompts exports;
    struct Back {
        ResourceReport saved = theResourceReport();
        ~Back() { theResourceReport() = saved; }
    } back;
};

} // namespace

// Estimating a seam clears "Ignore Seams in Block Value Calculation", which
// changes every tonnage: the run says so once, in a few words that the
// status bar of a window 1280 wide shows whole, and whole in its log entry.
// A refused run changes nothing. Counted by hand: outside all
// seams alone, the 50 blocks of benches 1 and 3, of 1000 m3 at 2.5, are
// 125,000 t; with the 25 blocks of bench 2 in Ore at 3.0 too,
// 25,000 m3 x 3.0 + 50,000 m3 x 2.5 = 200,000 t.
TEST_F(SeamValueTest, EstimatingASeamValuesTheSeamsAndSaysSoOnce)
{
    CProjectSettings& ps = theProjectSettings();
    SeamSet& seams = theSeamSet();
    seams.seams[0].estimate = 1;
    const std::string ended = "Estimation ended: 75 blocks estimated, 0 not estimated.";
    const std::string valued = "\n    Seams                 : Valued (\"Ignore Seams in Block Value Calculation\" was "
                               "cleared, as seams were chosen to estimate: tonnages and grades now count each "
                               "block's part in each seam at that seam's density)";
    ModalAnswerer answers;

    // Outside all seams alone: the seams stay ignored, every block at 2.5.
    EXPECT_EQ(estimate(), "Estimation ended: 50 blocks estimated, 0 not estimated.");
    EXPECT_EQ(ps.m_bIgnoreSeams, 1);
    EXPECT_NEAR(tonnage(), 125000.0, 1e-6);
    doc.SetModifiedFlag(false);
    std::string log = logText();
    EXPECT_EQ(log.find(valued), std::string::npos) << log;

    // The seam chosen too, but no composites: the run is refused and the
    // seams stay ignored.
    seams.seams[1].estimate = 1;
    theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 0;
    estimate();
    theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 1;
    EXPECT_EQ(answers.messages.size(), 1);
    answers.messages.clear();
    EXPECT_EQ(ps.m_bIgnoreSeams, 1);
    EXPECT_EQ(logText(), log);
    EXPECT_FALSE(doc.IsModified());

    EXPECT_EQ(estimate(), ended + " Seams now valued: see the log.");
    EXPECT_EQ(ps.m_bIgnoreSeams, 0);
    // Read whole in the status bar of a window 1280 wide.
    EXPECT_EQ(StatusShownAt1280x1024(frame).toStdString(), ended + " Seams now valued: see the log.");
    EXPECT_TRUE(doc.IsModified());
    const std::string entry = logText().substr(log.size());
    ASSERT_GE(entry.size(), valued.size());
    EXPECT_EQ(entry.substr(entry.size() - valued.size()), valued);
    EXPECT_NEAR(tonnage(), 200000.0, 1e-6);

    // Valued already: nothing more to say.
    log = logText();
    EXPECT_EQ(estimate(), ended);
    const std::string again = logText().substr(log.size());
    EXPECT_NE(again.find("MODEL ESTIMATION"), std::string::npos);
    EXPECT_EQ(again.find(valued), std::string::npos) << again;
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// "Classify Blocks" in the seam Ore gives its 25 blocks a class; the 50
// stored blocks outside it get none and are told, not counted as none.
TEST_F(SeamValueTest, ClassifyingASeamTellsTheBlocksOutsideItLeftUnclassified)
{
    theProjectSettings().m_bIgnoreSeams = 0;
    SeamSet& seams = theSeamSet();
    seams.seams[0].estimate = seams.seams[1].estimate = 1;
    ModalAnswerer answers;
    EXPECT_EQ(estimate(), "Estimation ended: 75 blocks estimated, 0 not estimated.");
    seams.seams[1].classify = 1;
    seams.classifyEntireModel = 0;
    BlockClassificationSettings& c = theClassificationSettings();
    c.Clear();
    c.endIx = c.endIy = 4;
    c.endIz = 2;
    BlockClassification every;
    every.name = "A";
    every.classLabel = "All";
    every.ellipsoidName = "default";
    every.minSamples = 0;
    c.selectedClasses = {every};
    const std::string log = logText();
    run(CommandIds::ID_CLASSIFY_BLOCKS);
    EXPECT_EQ(frame.messagePane()->text().toStdString(),
              "Classification ended: 25 blocks classified, 50 left unclassified (50 of them outside the seams or "
              "surfaces chosen).");
    const std::string entry = logText().substr(log.size());
    const std::string counts = "\n    Blocks Classified     : 25"
                               "\n    Blocks Unclassified   : 50 (50 outside the seams or surfaces chosen)";
    ASSERT_GE(entry.size(), counts.size());
    EXPECT_EQ(entry.substr(entry.size() - counts.size()), counts);
    std::map<std::int32_t, int> classes;
    for (const auto& [number, block] : storedBlocks())
        ++classes[block.classIndex];
    EXPECT_EQ(classes, (std::map<std::int32_t, int>{{-1, 50}, {0, 25}}));
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// A seam given a new specific gravity under its own name ("Replace existing
// seam named Ore") is the same seam: the estimation, the classification and
// the report keep it chosen, nothing is told as removed, and the next run
// estimates every block again, the seam's part at its new density. By hand:
// the 25 blocks of bench 2 in Ore, 25,000 m3 at 2.5 and then at 3.0, and
// 50,000 m3 at 2.5: 187,500 t, then 200,000 t.
TEST_F(SeamValueTest, ASeamGivenANewGravityUnderItsNameStaysChosenEverywhere)
{
    theProjectSettings().m_bIgnoreSeams = 0;
    SeamSet& seams = theSeamSet();
    seams.seams[1].specificGravity = 2.5;
    for (Seam& seam : seams.seams)
        seam.estimate = seam.classify = 1;
    seams.seams[1].report = 1;
    const std::string ended = "Estimation ended: 75 blocks estimated, 0 not estimated.";

    EXPECT_EQ(estimate(), ended);
    EXPECT_NEAR(tonnage(), 187500.0, 1e-6);

    // Ore's row picked, 3.0 typed, Add, OK to the question, then OK.
    std::optional<ModalAnswerer> told;
    QStringList asked;
    doc.m_runSeamDialog = [&](CSeamDefineDialog& d) {
        d.m_lists[0]->setCurrentRow(0);
        EXPECT_EQ(d.m_name->text(), QStringLiteral("Ore"));
        d.m_gravity->setText(QStringLiteral("3.0"));
        {
            BoxAnswers answers({{QStringLiteral("Replace existing seam named Ore"), QMessageBox::Ok}});
            d.m_add->click();
            asked = answers.messages;
        }
        told.emplace();
        return true;
    };
    run(CommandIds::ID_SEAM_DIALOG);
    QApplication::processEvents();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Replace existing seam named Ore")});
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->messages.isEmpty()) << told->messages.join("|").toStdString();
    told.reset();
    ASSERT_EQ(seams.seams.size(), 2u);
    const Seam& ore = seams.seams[1];
    EXPECT_EQ(ore.name, "Ore");
    EXPECT_EQ(ore.specificGravity, 3.0);
    EXPECT_EQ(std::vector({ore.estimate, ore.classify, ore.report}), std::vector({1, 1, 1}));

    ModalAnswerer unexpected;
    EXPECT_EQ(estimate(), ended);
    EXPECT_NEAR(tonnage(), 200000.0, 1e-6);
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}

TEST_F(EstimationCommandTest, ClassifyBlocksRunsColoursAndLogs)
{
    ModalAnswerer answerer;
    RecordingProgress progress;
    // Nothing stored: nothing happens.
    doc.OnClassifyBlocks();
    EXPECT_EQ(progress.opened, 0);
    EXPECT_FALSE(doc.IsModified());

    doc.OnEstimateBlocks();
    std::filesystem::remove(theProjectSettings().m_strLogFile);
    BlockClassificationSettings& c = theClassificationSettings();
    c.Clear();
    c.endIx = c.endIy = 4;
    c.endIz = 2;
    told.clear();
    doc.OnClassifyBlocks();
    for (const auto& [number, block] : storedBlocks())
        EXPECT_EQ(block.classIndex, -1);
    EXPECT_EQ(body(logText(), "MODEL CLASSIFICATION"), "\n    Classifications"
                                                       "\n    Block Extents (X/Y/Z) : 1-5 / 1-5 / 1-3"
                                                       "\n    Composites Selected   : All Composites Used"
                                                       "\n    Surfaces Used         : No Top Surface   No Bottom Surface  "
                                                       "\n    Envelopes Used        : None"
                                                       "\n    Blocks Classified     : 0"
                                                       "\n    Blocks Unclassified   : 75");
    EXPECT_EQ(told, QStringList{"Classification ended: 0 blocks classified, 75 left unclassified."});
    // One tagged envelope and those in none: two envelope tags pass.
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.envelopes.resize(1);
    envelopes.envelopes[0].classificationTagSelected = 1;
    envelopes.classificationOutsideTagSelected = 1;
    doc.OnClassifyBlocks();
    EXPECT_EQ(theCompositeModel().classificationTagCounts, (std::array<std::int32_t, 3>{2, 0, 0}));
    EXPECT_EQ(theCompositeModel().classificationFilter.envelopeTags, (std::vector<std::int32_t>{0, -1}));
    envelopes.envelopes[0].classificationTagSelected = 0;
    envelopes.classificationOutsideTagSelected = 0;

    // A label that names a bin of the current table redraws the blocks.
    BlockClassification measured;
    measured.name = "M";
    measured.classLabel = "Measured";
    measured.ellipsoidName = "default";
    measured.minSamples = 5;
    c.selectedClasses = {measured};
    theColorTable().Bin(theProjectSettings().m_nColourTable, 4).SetVariableName("measured");
    BuildTestScene();
    doc.OnClassifyBlocks();
    EXPECT_TRUE(BlockBins().empty()) << "names are compared exactly";
    theColorTable().Bin(theProjectSettings().m_nColourTable, 4).SetVariableName("Measured");
    std::filesystem::remove(theProjectSettings().m_strLogFile);
    told.clear();
    doc.OnClassifyBlocks();
    EXPECT_FALSE(BlockBins().empty());
    std::int64_t classified = 0;
    for (const auto& [number, block] : storedBlocks())
        classified += block.classIndex >= 0 ? 1 : 0;
    EXPECT_GT(classified, 0);
    EXPECT_LT(classified, 75);
    EXPECT_EQ(body(logText(), "MODEL CLASSIFICATION"),
              "\n    Classifications"
              "\n          [1] Measured [M]:"
              "\n                 Ellipsoid    - default (major:10.5 median:10.5 minor:10.5 azi:90.0 dip:0.0 spin:0.0)"
              "\n                 Min #Samples - 5"
              "\n    Block Extents (X/Y/Z) : 1-5 / 1-5 / 1-3"
              "\n    Composites Selected   : All Composites Used"
              "\n    Surfaces Used         : No Top Surface   No Bottom Surface  "
              "\n    Envelopes Used        : None"
              "\n    Blocks Classified     : "
                  + std::to_string(classified) + "\n    Blocks Unclassified   : " + std::to_string(75 - classified));
    EXPECT_EQ(told, QStringList{QStringLiteral("Classification ended: %1 blocks classified, %2 left unclassified.")
                                    .arg(classified)
                                    .arg(75 - classified)});
    EXPECT_EQ(gradeAt(2, 2, 1), 4.0f);
    EXPECT_TRUE(answerer.messages.isEmpty());

    // A rule's ellipsoid without room for a sample stops the command first.
    theEstimationSettings().m_ellipsoids[0].majorAxis = -1;
    c.selectedClasses = {measured};
    const auto before = storedBlocks();
    doc.OnClassifyBlocks();
    ASSERT_EQ(answerer.messages.size(), 1);
    EXPECT_TRUE(answerer.messages[0].contains(QStringLiteral("\"default\"")));
    EXPECT_EQ(storedBlocks(), before);
}

} // namespace

// The status bar shows how the last run ended. A run that is then refused,
// or fails, whatever the command and however it tells why, leaves no
// earlier run's end in view as if it were its own.
TEST_F(EstimationCommandTest, ARefusedRunLeavesNoEarlierRunsEndInTheStatusBar)
{
    RecordingProgress progress;
    CMainFrame frame(&doc);
    ProcessWideGuard restore;
    ResourceReport& report = theResourceReport();
    const ResourceReport reportBefore = report;
    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;
    ps.m_bCompositesLoaded = 1;
    QTemporaryDir files;
    const struct {
        const char* what;
        int command;
        std::function<void()> refuse;
        std::function<void()> mend;
        const char* told; // the start of the message that tells why
    } cases[] = {
        {"Estimate Blocks, an ellipsoid of radius 0", CommandIds::ID_ESTIMATE_BLOCKS,
         [] { theEstimationSettings().m_ellipsoids.at(0).minorAxis = 0.0; },
         [] { theEstimationSettings().m_ellipsoids.at(0).minorAxis = 10.5; },
         "The search ellipsoid \"default\" has a radius that is not above 0."},
        {"Classify Blocks, a rule whose ellipsoid went", CommandIds::ID_CLASSIFY_BLOCKS,
         [] {
             BlockClassification rule;
             rule.name = "R1";
             rule.ellipsoidName = "gone";
             theClassificationSettings().selectedClasses = {rule};
         },
         [] { theClassificationSettings().Clear(); }, "No block was classified"},
        {"Resource Report, no recovery variable", CommandIds::ID_RESOURCE_REPORT,
         [&] {
             report.settingsConfirmed = 1;
             ps.m_nRecoveryMode = 2;
             ps.m_nRecoveryVariable = -1;
         },
         [&] {
             report = reportBefore;
             ps.m_nRecoveryMode = 0;
         },
         "The recovery is set by a variable, but no recovery variable is chosen."},
        {"Export Blocks into a folder that is not there", CommandIds::ID_EXPORT_BLOCKS, [] {}, [] {},
         "Error in exporting Blocks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedExportPrompts exports;
        exports.path = files.filePath(QStringLiteral("missing/blocks.csv")).toStdString();
        ModalAnswerer answers;
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.action(CommandIds::ID_ESTIMATE_BLOCKS)->isEnabled());
        frame.action(CommandIds::ID_ESTIMATE_BLOCKS)->trigger();
        ASSERT_TRUE(frame.messagePane()->text().startsWith(QStringLiteral("Estimation ended: ")))
            << frame.messagePane()->text().toStdString();
        c.refuse();
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.action(c.command)->isEnabled());
        frame.action(c.command)->trigger();
        QApplication::processEvents();
        c.mend();
        QStringList told = answers.messages;
        for (const std::string& m : exports.messages)
            told << QString::fromStdString(m);
        ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
        EXPECT_TRUE(told.front().startsWith(QString::fromUtf8(c.told))) << told.front().toStdString();
        EXPECT_EQ(frame.messagePane()->text(), QStringLiteral("Ready"));
    }
}
