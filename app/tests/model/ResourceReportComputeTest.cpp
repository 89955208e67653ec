// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "ExportFixture.h"

#include "model/ResourceReport.h"
#include "objects/EnvelopeSet.h"

#include "FileSizeLimit.h"

#include <QTemporaryDir>

#include <optional>

namespace {

namespace fs = std::filesystem;

std::string Right(const std::string& text, std::size_t width = 16)
{
    return " " + std::string(width - std::min(width, text.size()), ' ') + text.substr(0, width);
}

// Two blocks of 10 x 10 x 10 side by side at the default specific gravity
// 2.5, Au 1.0 and 3.0; Au reported without cutoffs over the whole model.
class ResourceReportComputeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        defineVariables(model(), {{"Au"}, {0.0}, {-99.0}, {}, {}});
        CProjectSettings& ps = theProjectSettings();
        ps.m_dDefaultSG = 2.5;
        ps.m_bVariableSG = 0;
        ps.m_nRecoveryMode = 0;
        theClassificationSettings().selectedClasses.clear();
        Grid(1, {1.0f, 3.0f});
        ResourceReport& r = report();
        r = ResourceReport{};
        r.loadedSelected = {1};
        r.loadedMinCutoffs = {0.0};
        r.loadedMaxCutoffs = {0.0};
        r.maxColumn = 1;
    }

    static BlockModel& model() { return theBlockModel(); }
    static ResourceReport& report() { return theResourceReport(); }

    // Benches of two blocks each, Au from values in bench order.
    void Grid(std::int32_t benches, const std::vector<float>& au, const std::vector<std::int32_t>& classes = {})
    {
        ASSERT_TRUE(model().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 1, 0, benches - 1));
        for (std::size_t n = 0; n < au.size(); ++n)
            ASSERT_TRUE(model().PutBlock(static_cast<std::int64_t>(n),
                                         numberedBlock(model(), au[n], Block::kEstimated,
                                                       n < classes.size() ? classes[n] : -1)));
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    ResourceReport savedReport = theResourceReport();
    struct ReportBack {
        ResourceReport& saved;
        ~ReportBack() { theResourceReport() = saved; }
    } reportBack{savedReport};
    RecordingProgress progress;
};

} // namespace

TEST_F(ResourceReportComputeTest, TwoBlocksGiveTheHandWrittenReport)
{
    ASSERT_EQ(report().Compute(), 1);
    EXPECT_EQ(report().blockCount, 2);
    const std::string indent26(26, ' '), indent27(27, ' ');
    const std::string expected =
        "\r\n  Pit - RESOURCE REPORT \r\n  01/02/2026, 09h30"
        "\r\n\r\n    Reporting Done for Entire Model"
        "\r\n\r\n    Assays Reported      :  Au => Cutoffs (Min/Max): 0.0000 / 0.0000\r\n" + indent26 +
        "\r\n\r\n    Block Extents (X/Y/Z) : 1-2 / 1-1 / 1-1\r\n"
        "\r\n\r\n    Surfaces Used         : No Top Surface\r\n" + indent27 + " No Overburden Surface\r\n" + indent27 +
        " No Bottom Surface\r\n" + indent27 +
        "\r\n\r\n    Envelopes Used        :"
        "\r\n\r\n" + std::string(73, '=') +
        "\r\n\r\n       " + Right("Tonnage") + Right("Volume") + Right("Spec Grav") + Right("Au") +
        "\r\nTOTAL  " + Right("5000.0") + Right("2000.0") + Right("2.5000") + Right("2.0000");
    EXPECT_EQ(report().ReportText("Pit", "01/02/2026, 09h30"), expected);
    EXPECT_EQ(progress.captions, (std::vector<std::string>{"Generating Report"}));
}

TEST_F(ResourceReportComputeTest, BenchesClassesAndTwoDimensions)
{
    theClassificationSettings().selectedClasses.resize(2);
    theClassificationSettings().selectedClasses[0].classLabel = "Measured";
    theClassificationSettings().selectedClasses[1].classLabel = "AVeryLongClassLabel";
    Grid(2, {1.0f, 3.0f, 2.0f, 2.0f}, {0, -1, 0, 0});
    report().maxBench = 1;
    report().byBench = 1;
    report().byClass = 1;

    // Unclassified: no classes, the choice stays.
    model().classified = 0;
    ASSERT_EQ(report().Compute(), 1);
    EXPECT_EQ(report().byClass, 1);
    EXPECT_EQ(report().computedByClass, 0);
    EXPECT_EQ(report().classTonnage[1], 0.0);

    model().classified = 1;
    ASSERT_EQ(report().Compute(), 1);
    EXPECT_EQ(report().classTonnage, (std::vector<double>{10000.0, 7500.0, 0.0}));
    EXPECT_EQ(report().benchTonnage[0], (std::vector<double>{5000.0, 2500.0, 0.0}));
    EXPECT_DOUBLE_EQ(report().classGrades[1][0], 5.0 / 3.0);
    EXPECT_DOUBLE_EQ(report().benchGrades[1][0][0], 2.0);
    // An empty class column: 0, not a division by zero.
    EXPECT_EQ(report().classDensity[2], 0.0);
    EXPECT_EQ(report().classGrades[2][0], 0.0);
    const std::string text = report().ReportText("Pit", "now");
    EXPECT_NE(text.find("\r\n  1    " + Right("Measured")), std::string::npos);
    EXPECT_NE(text.find(Right("AVeryLongClassLa")), std::string::npos); // cut to 16
    EXPECT_NE(text.find(Right("Total") + Right("5000.0")), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);

    // Two dimensions: the area times the thickness variable's value.
    theProjectSettings().m_nModelType = 1;
    theProjectSettings().m_nThicknessVariable = 0; // Au as the thickness
    report().byClass = 0;
    report().byBench = 0;
    ASSERT_EQ(report().Compute(), 1);
    EXPECT_DOUBLE_EQ(report().classVolume[0], 100.0 * (1 + 3 + 2 + 2));
    EXPECT_DOUBLE_EQ(report().classGrades[0][0], 2.0); // the thickness averaged over the blocks
    EXPECT_NE(report().ReportText("Pit", "now").find("Block Extents (X/Y) : 1-2 / 1-1"), std::string::npos);
}

TEST_F(ResourceReportComputeTest, CutoffsAndMissingValues)
{
    Envelope both;
    both.name = "Both";
    both.blockRuns = {{{0, 1}}};
    struct Case {
        const char* what;
        double minimum, maximum;
        bool throughEnvelope;
        std::int32_t counted;
    } cases[] = {
        {"equal cutoffs do not filter", 2.0, 2.0, false, 2},
        {"maximum excluded in the whole model", 0.5, 3.0, false, 1},
        {"maximum included through an envelope", 0.5, 3.0, true, 2},
        {"minimum included", 1.0, 9.0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report().loadedMinCutoffs = {c.minimum};
        report().loadedMaxCutoffs = {c.maximum};
        theEnvelopeSet().envelopes.clear();
        if (c.throughEnvelope) {
            theEnvelopeSet().envelopes = {both};
            theEnvelopeSet().envelopes[0].reportSelected = 1;
        }
        theEnvelopeSet().count = static_cast<std::int32_t>(theEnvelopeSet().envelopes.size());
        theEnvelopeSet().limitsValid = 0;
        ASSERT_EQ(report().Compute(), 1);
        EXPECT_EQ(report().blockCount, c.counted);
    }

    // A missing assay leaves the block out of that grade's average only.
    theEnvelopeSet().envelopes.clear();
    theEnvelopeSet().count = 0;
    report().loadedMinCutoffs = {0.0};
    report().loadedMaxCutoffs = {0.0};
    ASSERT_TRUE(model().PutBlock(1, numberedBlock(model(), -99.0f)));
    ASSERT_EQ(report().Compute(), 1);
    EXPECT_EQ(report().classTonnage[0], 5000.0);
    EXPECT_DOUBLE_EQ(report().classGrades[0][0], 1.0);
}

TEST_F(ResourceReportComputeTest, StopsAndRefusals)
{
    // Escape before the first row: the report says it is incomplete.
    RecordingProgress stopping(0);
    ASSERT_EQ(report().Compute(), 1);
    EXPECT_TRUE(report().stopped);
    EXPECT_EQ(report().blockCount, 0);
    const std::string text = report().ReportText("Pit", "now");
    EXPECT_EQ(text.rfind("\r\n  Pit - RESOURCE REPORT \r\n  now\r\n  REPORT INCOMPLETE - STOPPED BY THE USER\r\n", 0),
              0u);

    // Nothing to weight by: refused with the reason, the totals kept.
    struct Case {
        std::int32_t modelType, recoveryMode;
    } cases[] = {{1, 0}, {0, 2}};
    for (const Case& c : cases) {
        theProjectSettings().m_nModelType = c.modelType;
        theProjectSettings().m_nRecoveryMode = c.recoveryMode;
        theProjectSettings().m_nThicknessVariable = -1;
        theProjectSettings().m_nRecoveryVariable = -1;
        report().blockCount = 7;
        EXPECT_EQ(report().Compute(), 0);
        EXPECT_FALSE(report().error.empty());
        EXPECT_EQ(report().blockCount, 7);
    }
}

TEST_F(ResourceReportComputeTest, AFailedWriteKeepsTheOldReport)
{
    QTemporaryDir dir;
    const fs::path target = fs::path(dir.path().toStdString()) / "report.txt";
    const std::string old = "last year's report";
    std::ofstream(target, std::ios::binary) << old;
    ASSERT_EQ(report().Compute(), 1);
    ScriptedExportPrompts prompts;
    // Cancel writes nothing.
    EXPECT_EQ(report().WriteReport("Pit"), 1);
    EXPECT_EQ(FileBytes(target), old);
    struct Case {
        rlim_t limit;
        std::string path;
    } cases[] = {{10, target.string()}, {400, target.string()}, {0, "/dev/full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        prompts.reportPath = c.path;
        std::optional<quarrix_test::FileSizeLimit> full;
        if (c.limit)
            full.emplace(c.limit);
        EXPECT_EQ(report().WriteReport("Pit"), 0);
        full.reset();
        EXPECT_EQ(FileBytes(target), old);
        // The reason the document tells after its message.
        EXPECT_NE(report().error.find(c.path), std::string::npos) << report().error;
        EXPECT_NE(report().error.find(c.limit ? "File too large" : "not a regular file"), std::string::npos)
            << report().error;
    }
    prompts.reportPath = target.string();
    ASSERT_EQ(report().WriteReport("Pit"), 1);
    const std::string written = FileBytes(target);
    EXPECT_EQ(written.rfind("\r\n  Pit - RESOURCE REPORT \r\n  ", 0), 0u);
    EXPECT_EQ(written.substr(written.size() - 6), "2.0000");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()), 1);
}
