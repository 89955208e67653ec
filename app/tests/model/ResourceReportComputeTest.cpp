// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "ExportFixture.h"

#include "model/ResourceReport.h"
#include "objects/EnvelopeSet.h"

#include "FileSizeLimit.h"

#include <QTemporaryDir>

#include <array>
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
    PutBack<ResourceReport> reportBack{theResourceReport()};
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
        "\r\n\r\n    Assays Reported      :  Au => Cutoffs (Min/Max): 0.0000 / 0.0000 - no filter (equal cutoffs)\r\n" +
        indent26 +
        "\r\n\r\n    Block Extents (X/Y/Z) : 1-2 / 1-1 / 1-1\r\n"
        "\r\n\r\n    Surfaces Used         : No Top Surface\r\n" + indent27 + " No Overburden Surface\r\n" + indent27 +
        " No Bottom Surface\r\n" + indent27 +
        "\r\n\r\n    Envelopes Used        :"
        "\r\n\r\n    Seams in Block Values : None Defined"
        "\r\n    Recovery              : Not used: the whole tonnage in situ (100 %)"
        "\r\n    Blocks Not Weighed    : None"
        "\r\n    Values Missing        : None"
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
    // The cutoffs line says whether the maximum counted: the same cutoffs
    // count Au 3.0 through an envelope and not over the whole model.
    struct Case {
        const char* what;
        double minimum, maximum;
        bool throughEnvelope, outside;
        std::int32_t counted;
        const char* rule;
    } cases[] = {
        {"equal cutoffs do not filter", 2.0, 2.0, false, false, 2, "2.0000 / 2.0000 - no filter (equal cutoffs)"},
        {"maximum excluded in the whole model", 0.5, 3.0, false, false, 1, "0.5000 / 3.0000 - maximum excluded"},
        {"maximum included through an envelope", 0.5, 3.0, true, false, 2, "0.5000 / 3.0000 - maximum included"},
        {"maximum excluded outside all envelopes", 0.5, 3.0, true, true, 2,
         "0.5000 / 3.0000 - maximum included in envelopes, excluded outside all envelopes"},
        {"maximum excluded with only the outside entry", 0.5, 3.0, false, true, 1,
         "0.5000 / 3.0000 - maximum excluded"},
        {"minimum included", 1.0, 9.0, false, false, 2, "1.0000 / 9.0000 - maximum excluded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report().loadedMinCutoffs = {c.minimum};
        report().loadedMaxCutoffs = {c.maximum};
        report().outsideAllEnvelopes = c.outside ? 1 : 0;
        theEnvelopeSet().envelopes.clear();
        if (c.throughEnvelope) {
            theEnvelopeSet().envelopes = {both};
            theEnvelopeSet().envelopes[0].reportSelected = 1;
        }
        theEnvelopeSet().count = static_cast<std::int32_t>(theEnvelopeSet().envelopes.size());
        theEnvelopeSet().limitsValid = 0;
        ASSERT_EQ(report().Compute(), 1);
        EXPECT_EQ(report().blockCount, c.counted);
        const std::string text = report().ReportText("Pit", "now");
        EXPECT_NE(text.find(std::string("Au => Cutoffs (Min/Max): ") + c.rule + "\r\n"), std::string::npos) << text;
    }

    // A missing assay leaves the block out of that grade's average only,
    // and the report says so.
    theEnvelopeSet().envelopes.clear();
    theEnvelopeSet().count = 0;
    report().outsideAllEnvelopes = 0;
    report().loadedMinCutoffs = {0.0};
    report().loadedMaxCutoffs = {0.0};
    ASSERT_TRUE(model().PutBlock(1, numberedBlock(model(), -99.0f)));
    ASSERT_EQ(report().Compute(), 1);
    EXPECT_EQ(report().classTonnage[0], 5000.0);
    EXPECT_DOUBLE_EQ(report().classGrades[0][0], 1.0);
    EXPECT_NE(report().ReportText("Pit", "now").find(
                  "\r\n    Blocks Not Weighed    : None\r\n    Values Missing        : Au in 1 block, left out of "
                  "the grade\r\n"),
              std::string::npos);

    // Under an active cutoff a missing value neither passes nor fails: the
    // block is not weighed, and the report names the variable. A block out
    // of another variable's cutoff is out all the same.
    defineVariables(model(), {{"Au", "Cu"}, {0.0, 0.0}, {-99.0, -99.0}, {}, {}});
    report().loadedSelected = {1, 1};
    report().loadedMinCutoffs = {0.5, 0.0};
    report().loadedMaxCutoffs = {9.0, 0.0};
    const struct {
        const char* what;
        float cu;
        double cuMinimum, cuMaximum;
        double tonnage;
        std::int32_t counted;
        const char* notWeighed;
    } cases2[] = {
        {"Au missing", 1.0f, 0.0, 0.0, 2500.0, 1,
         "1, adding no tonnage, volume or grade (Au missing under its cutoff: 1)"},
        {"Au and Cu missing", -99.0f, 0.5, 9.0, 2500.0, 1,
         "1, adding no tonnage, volume or grade (Au missing under its cutoff: 1, Cu missing under its cutoff: 1)"},
        {"Au missing, Cu out", 20.0f, 0.5, 9.0, 2500.0, 1, "None"},
    };
    for (const auto& c : cases2) {
        SCOPED_TRACE(c.what);
        Block first = numberedBlock(model(), 1.0f);
        first.values[0] = {1.0f, 1.0f};
        Block second = numberedBlock(model(), 0.0f);
        second.values[0] = {-99.0f, c.cu};
        ASSERT_TRUE(model().PutBlock(0, first));
        ASSERT_TRUE(model().PutBlock(1, second));
        report().loadedMinCutoffs[1] = c.cuMinimum;
        report().loadedMaxCutoffs[1] = c.cuMaximum;
        ASSERT_EQ(report().Compute(), 1);
        EXPECT_EQ(report().blockCount, c.counted);
        EXPECT_EQ(report().classTonnage[0], c.tonnage);
        const std::string text = report().ReportText("Pit", "now");
        EXPECT_NE(text.find(std::string("\r\n    Blocks Not Weighed    : ") + c.notWeighed
                            + "\r\n    Values Missing        : None\r\n"),
                  std::string::npos)
            << text;
    }
}

// A thickness model's TOTAL thickness is the mean of its blocks' own
// thicknesses, whatever the recovery; its specific-gravity variable
// averages over the volume, as in three dimensions. Three blocks of 10 x 8 m
// with T 2, 3 and 3.25, SG 2.0, 2.5 and 3.0, the first two Measured, under a
// fixed recovery of 0.8: volumes 128, 192 and 208 m3, tonnages 256, 480
// and 624 t.
TEST_F(ResourceReportComputeTest, AThicknessModelsTotalsAreThoseOfItsBlocks)
{
    defineVariables(model(), {{"Au", "T", "SG"}, {0.0, 0.0, 0.0}, {-99.0, -99.0, -99.0}, {}, {}});
    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 1;
    ps.m_nThicknessVariable = 1;
    ps.m_nRecoveryMode = 1;
    ps.m_dFixedRecovery = 0.8;
    ps.m_bVariableSG = 1;
    ps.m_nSGVariable = 2;
    theClassificationSettings().selectedClasses.resize(1);
    theClassificationSettings().selectedClasses[0].classLabel = "Measured";
    ASSERT_TRUE(model().SetUpGrid(10, 8, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0));
    model().classified = 1;
    report().maxColumn = 2;
    report().byClass = 1;
    report().loadedSelected = {1, 0, 1};
    report().loadedMinCutoffs = {0.0, 0.0, 0.0};
    report().loadedMaxCutoffs = {0.0, 0.0, 0.0};
    const std::array<std::array<float, 3>, 3> blocks = {{{1, 2, 2.0f}, {2, 3, 2.5f}, {3, 3.25f, 3.0f}}};
    for (std::size_t n = 0; n < 3; ++n) {
        Block b = numberedBlock(model(), 0.0f, Block::kEstimated, n < 2 ? 0 : -1);
        std::copy(blocks[n].begin(), blocks[n].end(), b.values.at(0).begin());
        ASSERT_TRUE(model().PutBlock(static_cast<std::int64_t>(n), b));
    }
    ASSERT_EQ(report().Compute(), 1) << report().error;
    EXPECT_NEAR(report().classTonnage[0], 1360.0, 1e-4);
    EXPECT_NEAR(report().classVolume[0], 528.0, 1e-4);
    EXPECT_DOUBLE_EQ(report().AverageThickness(0), 2.75); // not 528 / 240 = 2.2
    EXPECT_DOUBLE_EQ(report().AverageThickness(1), 2.5);
    // (2.0 x 128 + 2.5 x 192 + 3.0 x 208) / 528, not by the tonnage (2.6353).
    EXPECT_NEAR(report().classGrades[0][2], 1360.0 / 528.0, 1e-6);
    // Au by the tonnage: (256 + 960 + 1,872) / 1,360.
    EXPECT_NEAR(report().classGrades[0][0], 3088.0 / 1360.0, 1e-6);
    const std::string text = report().ReportText("Pit", "now");
    EXPECT_NE(text.find("\r\nTOTAL  " + Right("Measured") + Right("736.0") + Right("320.0") + Right("2.3000")
                        + Right("2.5000")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(Right("Total") + Right("1360.0") + Right("528.0") + Right("2.5758") + Right("2.7500")
                        + Right("2.2706") + Right("2.5758")),
              std::string::npos)
        << text;
}

// A block whose thickness or recovery is missing has no weight: it adds no
// tonnage, volume or grade, and the report counts it. Three
// blocks of 10 x 8 m in a thickness model at 2.5; Au, the thickness T, the
// recovery Rec and the specific gravity SG, each missing at -99. The sums
// by hand are beside each case.
TEST_F(ResourceReportComputeTest, ABlockWithoutAWeightAddsNothing)
{
    defineVariables(model(), {{"Au", "T", "Rec", "SG"}, {0.0, 0.0, 0.0, 0.0}, {-99.0, -99.0, -99.0, -99.0}, {}, {}});
    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 1;
    ps.m_nThicknessVariable = 1;
    ps.m_nRecoveryVariable = 2;
    ps.m_nSGVariable = 3;
    ASSERT_TRUE(model().SetUpGrid(10, 8, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0));
    report().maxColumn = 2;
    report().loadedSelected = {1, 0, 0, 0};
    report().loadedMinCutoffs = {0.0, 0.0, 0.0, 0.0};
    report().loadedMaxCutoffs = {0.0, 0.0, 0.0, 0.0};
    using Values = std::array<float, 4>; // Au, T, Rec, SG
    const struct {
        const char* what;
        std::int32_t recoveryMode;
        bool variableGravity;
        std::array<Values, 3> blocks;
        double tonnage, volume, au;
        std::int32_t counted;
        const char* notWeighed;
    } cases[] = {
        // 160 + 240 m3 at 2.5; Au (400 + 1,200) / 1,000.
        {"thickness missing", 0, false, {{{1, 2, 0.9f, 2}, {2, 3, 0.5f, 2}, {5, -99, 0.8f, 2}}}, 1000.0, 400.0, 1.6, 2,
         "1, adding no tonnage, volume or grade (thickness missing or negative: 1)"},
        {"thickness missing, a fixed recovery of 0.8", 1, false,
         {{{1, 2, 0.9f, 2}, {2, 3, 0.5f, 2}, {5, -99, 0.8f, 2}}}, 800.0, 320.0, 1.6, 2,
         "1, adding no tonnage, volume or grade (thickness missing or negative: 1)"},
        // 160 x 0.9 = 144 and 80 x 0.8 = 64 m3; Au (360 + 800) / 520.
        {"recovery missing", 2, false, {{{1, 2, 0.9f, 2}, {2, 3, -99, 2}, {5, 1, 0.8f, 2}}}, 520.0, 208.0,
         1160.0 / 520.0, 2, "1, adding no tonnage, volume or grade (recovery missing or negative: 1)"},
        // A missing specific gravity is no density: the block takes the
        // project's 2.5, as a block of a 3-D model does. 160 m3 at 2.0, 240
        // at 2.5 and 80 at 3.0; Au (320 + 1,200 + 1,200) / 1,160.
        {"specific gravity missing", 0, true, {{{1, 2, 0.9f, 2}, {2, 3, 0.5f, -99}, {5, 1, 0.8f, 3}}}, 1160.0, 480.0,
         2720.0 / 1160.0, 3, "None"},
        {"a negative thickness and a missing recovery", 2, false,
         {{{1, 2, 0.9f, 2}, {2, 3, -99, 2}, {5, -1, 0.8f, 2}}}, 360.0, 144.0, 1.0, 1,
         "2, adding no tonnage, volume or grade (thickness missing or negative: 1, recovery missing or negative: 1)"},
        {"every factor there", 2, true, {{{1, 2, 0.9f, 2}, {2, 3, 0.5f, 2}, {5, 1, 0.8f, 3}}}, 288.0 + 240.0 + 192.0,
         144.0 + 120.0 + 64.0, (288.0 + 480.0 + 960.0) / 720.0, 3, "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ps.m_nRecoveryMode = c.recoveryMode;
        ps.m_dFixedRecovery = 0.8;
        ps.m_bVariableSG = c.variableGravity ? 1 : 0;
        for (std::size_t n = 0; n < 3; ++n) {
            Block b = numberedBlock(model(), 0.0f);
            std::copy(c.blocks[n].begin(), c.blocks[n].end(), b.values.at(0).begin());
            ASSERT_TRUE(model().PutBlock(static_cast<std::int64_t>(n), b));
        }
        ASSERT_EQ(report().Compute(), 1) << report().error;
        EXPECT_EQ(report().blockCount, c.counted);
        EXPECT_NEAR(report().classTonnage[0], c.tonnage, 1e-3);
        EXPECT_NEAR(report().classVolume[0], c.volume, 1e-3);
        EXPECT_NEAR(report().classGrades[0][0], c.au, 1e-6);
        // The area and the thickness of the blocks weighed only.
        EXPECT_DOUBLE_EQ(report().reportArea, 80.0 * c.counted);
        const std::string text = report().ReportText("Pit", "now");
        EXPECT_NE(text.find(std::string("\r\n    Blocks Not Weighed    : ") + c.notWeighed + "\r\n"), std::string::npos)
            << text;
    }

    // A thickness model's blocks take their values outside all seams.
    setSeams({{0, 0}});
    ASSERT_EQ(report().Compute(), 1) << report().error;
    EXPECT_NE(report().ReportText("Pit", "now").find(
                  "\r\n    Seams in Block Values : Ignored (a thickness model takes the values outside all seams)\r\n"),
              std::string::npos);
}

// A fixed recovery of 0.8 over two blocks of 2,500 t, the first in the
// envelope "A": the whole model reports tonnage in situ, a report through
// envelopes recovers every entry alike, "Outside All Envelopes" too, and
// the header says which. A missing recovery weighs nothing where it applies.
TEST_F(ResourceReportComputeTest, TheRecoveryAppliesAlikeToEveryEntryAndIsSaid)
{
    defineVariables(model(), {{"Au", "Rec"}, {0.0, 0.0}, {-99.0, -99.0}, {}, {}});
    report().loadedSelected = {1, 0};
    report().loadedMinCutoffs = {0.0, 0.0};
    report().loadedMaxCutoffs = {0.0, 0.0};
    const std::array<std::array<float, 2>, 2> blocks = {{{1.0f, 0.5f}, {3.0f, -99.0f}}};
    for (std::size_t n = 0; n < 2; ++n) {
        Block b = numberedBlock(model(), 0.0f);
        std::copy(blocks[n].begin(), blocks[n].end(), b.values.at(0).begin());
        ASSERT_TRUE(model().PutBlock(static_cast<std::int64_t>(n), b));
    }
    Envelope a;
    a.name = "A";
    a.density = 2.5f;
    a.blockRuns = {{{0, 0}}};
    CProjectSettings& ps = theProjectSettings();
    ps.m_dFixedRecovery = 0.8;
    ps.m_nRecoveryVariable = 1;
    const std::string notApplied = ", not applied: tonnage in situ (only a report through envelopes applies it)";
    const std::string applied = ", applied to the tonnage of every entry of Envelopes Used";
    const std::string weighed = "\r\n    Blocks Not Weighed    : None";
    const std::string oneNot =
        "\r\n    Blocks Not Weighed    : 1, adding no tonnage, volume or grade (recovery missing or negative: 1)";
    const struct {
        const char* what;
        std::int32_t recoveryMode;
        bool envelope, outside;
        double tonnage, volume, au;
        std::string recovery, notWeighed;
    } cases[] = {
        {"none", 0, true, true, 5000.0, 2000.0, 2.0, "Not used: the whole tonnage in situ (100 %)", weighed},
        {"the whole model", 1, false, false, 5000.0, 2000.0, 2.0, "Fixed 0.8000" + notApplied, weighed},
        {"through A", 1, true, false, 2000.0, 800.0, 1.0, "Fixed 0.8000" + applied, weighed},
        // Not 2,000 t recovered and 2,500 t in situ.
        {"through A and outside", 1, true, true, 4000.0, 1600.0, 2.0, "Fixed 0.8000" + applied, weighed},
        {"outside only", 1, false, true, 2000.0, 800.0, 3.0, "Fixed 0.8000" + applied, weighed},
        // 2,500 x 0.5; the second block's recovery is missing.
        {"by Rec through A and outside", 2, true, true, 1250.0, 500.0, 1.0, "Variable Rec" + applied, oneNot},
        {"by Rec over the whole model", 2, false, false, 5000.0, 2000.0, 2.0, "Variable Rec" + notApplied, weighed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ps.m_nRecoveryMode = c.recoveryMode;
        theEnvelopeSet().envelopes = {a};
        theEnvelopeSet().envelopes[0].reportSelected = c.envelope ? 1 : 0;
        theEnvelopeSet().count = 1;
        theEnvelopeSet().priority = {0};
        theEnvelopeSet().limitsValid = 0;
        report().outsideAllEnvelopes = c.outside ? 1 : 0;
        ASSERT_EQ(report().Compute(), 1) << report().error;
        EXPECT_NEAR(report().classTonnage[0], c.tonnage, 1e-6);
        EXPECT_NEAR(report().classVolume[0], c.volume, 1e-6);
        EXPECT_NEAR(report().classGrades[0][0], c.au, 1e-6);
        const std::string text = report().ReportText("Pit", "now");
        EXPECT_NE(text.find("\r\n    Recovery              : " + c.recovery + c.notWeighed + "\r\n"), std::string::npos)
            << text;
    }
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
