// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoKriging.h"

#include "KrigingFixtures.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "flatfile/GeoUserFlatFile.h"
#include "tests/RecordingPrompts.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Settings and statistics as a run would leave them.
class ReportKriging : public GeoKrigingLegacy {
public:
    // The summary's total is derived from the first two counts and the discarded samples from the
    // last two: 3 kriged and 1 default give 4 blocks, 10 loaded and 8 counted give 2 discarded.
    void setCounts(std::int32_t kriged, std::int32_t defaults, std::int32_t loaded, std::int32_t counted)
    {
        NbKrigedBlocks = kriged;
        NbBlocksDefaultGrade = defaults;
        nbSamplesLoaded = loaded;
        nbCompositesCounted = counted;
    }
    // Sets the raw accumulators, so a test chooses the sums and the report has to work out mean,
    // variance and deviation itself. The sums have to fit the counts given to setCounts, since the
    // block total is the divisor.
    void setValues(double minimum, double maximum, double sum, double sumSquared, double varpbl)
    {
        BlockMinimum = minimum;
        BlockMaximum = maximum;
        BlockGradeSum = sum;
        BlockGradeSumSquared = sumSquared;
        VARPBL = varpbl;
    }
};

ReportKriging summaryCase()
{
    ReportKriging kriging;
    GeoBlocksGrid grid;
    // The last three arguments are the highest indices, 4, 3 and 2. The printed maximum extents
    // count whole blocks from the origin: 100 + 3*10 = 130, 200 + 2*20 = 240 and 300 + 1*5 = 305.
    grid.setGridA(10, 20, 5, 100, 200, 300, 1, 1, 1, 4, 3, 2);
    grid.setDiscretization(2, 2, 1);
    kriging.setGrid(grid);
    // The fractions are deliberate test data: the summary prints radius 100.6 as 100 and angle
    // -10.5 as -10, so both are cut toward zero and not rounded to the nearest whole number.
    kriging.setEllipsoid(searchEllipsoid(100.6, 50, 20, 30, -10.5));
    kriging.setSearchParameters(1, 4, 24, 2, 6, 0);
    kriging.setType(GEO_KRIGING_REGULAR_MEDIAN_INDICATOR);
    const double cutOffs[] = {0.5, 1.5};
    kriging.setMedianIndicator(0, 2, cutOffs);
    kriging.setScreeningEnvelope("ore");
    kriging.setEstimationEnvelope("pit");
    // Only the file name, kriged.csv, reaches the "Output Block File" line, while the sample
    // screening file is printed with its folder.
    kriging.getOutputFile()->setFullPath("/data/kriged.csv");
    kriging.setAssayToEstimate("AU");
    kriging.setAssayWindow(0.01, 99);
    kriging.setAssayDefaultValue(-1);
    // Covers each layout of the variogram table. The nugget shows N/A for ranges and directions,
    // the linear structure N/A for its sill, and the Gaussian one, given no angles, shows 90/0/0.
    // The last structure has type 9, which has no row: the heading still counts it, so it reads
    // "#6" above five rows.
    setStructures(kriging, {structure(GEO_VARIO_NUGGET, 0.25, 0, 0, 0),
                            structure(GEO_VARIO_LINEAR, 0, 0.5, 0.25, 0.1, 30),
                            structure(GEO_VARIO_SPHERICAL, 1.5, 120, 60, 30, 30),
                            structure(GEO_VARIO_EXPONENTIAL, 0.75, 80, 40, 20, 45, -10, 5),
                            structure(GEO_VARIO_GAUSSIAN, 0.2, 50, 50, 50), structure(9, 1, 1, 1, 1)});
    kriging.setCounts(3, 1, 10, 8);
    // Chosen for round results over 3 + 1 = 4 blocks: the mean is 8/4 = 2, the variance 22/4 - 2*2
    // = 1.5, the deviation its root 1.2247, and the coefficient of variation 1.2247/2 = 0.6124.
    // Dividing by the 3 kriged blocks alone would give a mean of 2.6667.
    kriging.setValues(0.5, 4, 8, 22, 0.123456789);
    // This mix of codes has to end in the totals 1, 2 and 3. As the totals differ, two counters
    // swapped in the report would show. Changing these calls can alter both the count test and the
    // full summary text.
    kriging.LogError(1, 0, kriging);
    kriging.LogError(4, 0, kriging);
    kriging.LogError(4, 0, kriging);
    kriging.LogError(2, 0, kriging);
    kriging.LogError(3, 0, kriging);
    kriging.LogError(3, 0, kriging);
    kriging.LogError(7, 0, kriging);
    return kriging;
}

// The string starts non-empty on purpose: the summary has to replace what is there, as appended
// text would fail the full comparison and shift the offset checked for the title.
std::string summaryOf(GeoKriging& kriging, const std::string& title = "Pit A")
{
    std::string out = "left over";
    kriging.LogSummaryToString(out, title);
    return out;
}

} // namespace

TEST(GeoKrigingReports, errorsAreCountedByKind)
{
    ReportKriging kriging = summaryCase();
    EXPECT_EQ(kriging.getNbEquationErrors(), 1);
    EXPECT_EQ(kriging.getNbNegativeGradeErrors(), 2);
    EXPECT_EQ(kriging.getNbNegativeVarianceErrors(), 3);
    // At the log's detail level nothing is written.
    EXPECT_EQ(kriging.getLogText(), "");
}

TEST(GeoKrigingReports, summaryText)
{
    // The envelopes and the files they came from, as the project's set has
    // them.
    MasterEnvelopes envelopes;
    envelopes.addBox("ore", 0, 1, 0, 1, 0, 1);
    envelopes.addBox("pit", 0, 1, 0, 1, 0, 1);
    // Only "ore" gets file details, so the report covers both outcomes: "C:\data" and "ore.dxf"
    // come out as /data/ore.dxf, without drive letter and with forward slashes, while the line for
    // "pit" stays blank after its label.
    GeoEnvelopesSet::getMaster(nullptr)->setFileInfo("ore", "dxf", "C:\\data", "ore.dxf");
    ReportKriging kriging = summaryCase();
    // The whole text is compared at once, so spacing, line order and the missing newline after the
    // last variogram row are all part of the expectation. A changed label or column width has to
    // be changed here too.
    EXPECT_EQ(summaryOf(kriging),
              "=============================================================================\n"
              "TITLE:  Pit A\n"
              "=============================================================================\n"
              "\n"
              "=========================================\n"
              "  ***** Corvane+ - KRIGING SUMMARY *****\n"
              "=========================================\n"
              "    Total Number of Blocks        4\n"
              "    Number of Kriged Blocks       3\n"
              "    Blocks Assigned Default Grade 1\n"
              "    Number of Samples Read        10\n"
              "    Number of Samples Used        8\n"
              "    Number of Samples Discarded   2\n"
              "\n"
              "    Minimum Block Value           0.5000\n"
              "    Maximum Block Value           4.0000\n"
              "    Mean Block Value              2.0000\n"
              "    Block Variance                1.5000\n"
              "    Block Std Deviation           1.2247\n"
              "    Coefficient of Variation      0.6124\n"
              "\n"
              "  ***** ERROR SUMMARY *****\n"
              "  Equation Solving Errors     1\n"
              "  Negative Grade Errors       2\n"
              "  Negative Variance Errors    3\n"
              "=========================================\n"
              "\n"
              "Kriging Type:          REGULAR MEDIAN-INDICATOR KRIGING\n"
              "Block Model Origin:    (X/Y/Z)        100.00 /   200.00 /   300.00\n"
              "Kriging Extents:       Min(X/Y/Z)   100.00 / 200.00 / 300.00\n"
              "                       Max(X/Y/Z)   130.00 / 240.00 / 305.00\n"
              "        Indices:       Min(X/Y/Z)   1 / 1 / 1\n"
              "                       Max(X/Y/Z)   4 / 3 / 2\n"
              "Block Size:            (X/Y/Z)      10.00 / 20.00 / 5.00\n"
              "Block Discretization:  (X/Y/Z)      2 / 2 / 1\n"
              "\n"
              "Sample Screening:      ore\n"
              "Block Screening:       pit\n"
              "Sample Screening File: /data/ore.dxf\n"
              "Block Screening File: \n"
              "Output Block File:     kriged.csv\n"
              "\n"
              "Variable :           AU\n"
              "Min/Max Cutoffs:       0.0100 / 99.0000\n"
              "Default Value:         -1.0000\n"
              "\n"
              "Full Indicator Cutoffs\n"
              "  Cutoff 1 = 0.5000\n"
              "  Cutoff 2 = 1.5000\n"
              "\n"
              "Search Type:             Octant\n"
              "Global Min/Max Samples:  4 / 24\n"
              "Minimum Octants:  2\n"
              "Ellipsoid Radii:         100 / 50 / 20\n"
              "          Angles:        30 / -10 / 0\n"
              "\n"
              "Variance of a Point in a Block   0.123457\n"
              "\n"
              "Variogram #6 Parameters\n"
              "MODEL  ----TYPE----  -SILL-  ----------RANGES-----------  -------DIRECTIONS------\n"
              "  1    Nugget          0.25            N/A                        N/A\n"
              "  2    Linear           N/A       0.50/    0.25/    0.10    30.00/   0.00/   0.00\n"
              "  3    Spherical       1.50     120.00/   60.00/   30.00    30.00/   0.00/   0.00\n"
              "  4    Exponential     0.75      80.00/   40.00/   20.00    45.00/ -10.00/   5.00\n"
              "  5    Gaussian        0.20      50.00/   50.00/   50.00    90.00/   0.00/   0.00");
}

TEST(GeoKrigingReports, summaryCases)
{
    {
        SCOPED_TRACE("one kriged block, no error, no structure");
        ReportKriging kriging;
        // One block is the boundary for the spread figures: the variance would be 4/1 - 2*2 = 0,
        // and the report leaves out the variance and coefficient lines.
        kriging.setCounts(1, 0, 0, 0);
        kriging.setValues(2, 2, 2, 4, 0);
        const std::string text = summaryOf(kriging, "");
        // The title begins at offset 78 because the rule above it takes 77 characters and a
        // newline. An empty title keeps its label line.
        EXPECT_EQ(text.find("TITLE:  \n"), 78u);
        EXPECT_EQ(text.find("Block Variance"), std::string::npos);
        EXPECT_EQ(text.find("Coefficient of Variation"), std::string::npos);
        EXPECT_NE(text.find("\n\n  No Errors Were Detected\n=========================================\n\nKriging Type:"),
                  std::string::npos);
        EXPECT_EQ(text.find("Variogram #"), std::string::npos);
        // Matching across the line breaks shows that a distance search has no "Minimum Octants"
        // line: the ellipsoid follows the sample limits directly. The limits 1 / 1 are those of a
        // new object.
        EXPECT_NE(text.find("\nSearch Type:             Distance\nGlobal Min/Max Samples:  1 / 1\nEllipsoid"),
                  std::string::npos);
    }
    {
        SCOPED_TRACE("no block");
        // All counts are zero here, so dividing the sum by the block total is undefined; the mean
        // has to print as 0.0000.
        ReportKriging kriging;
        EXPECT_NE(summaryOf(kriging).find("\n    Mean Block Value              0.0000\n"), std::string::npos);
    }
    // Each expected line is matched directly after the label, so "LOGNORMAL KRIGING" cannot pass
    // by matching the end of "SIMPLE LOGNORMAL KRIGING". Type 2 has no name in the report, and its
    // bare newline demands an empty value after the label.
    const struct {
        std::int32_t type;
        bool simple;
        const char* line;
    } types[] = {
        {GEO_KRIGING_ORDINARY, false, "ORDINARY KRIGING"},
        {GEO_KRIGING_ORDINARY, true, "SIMPLE KRIGING"},
        {GEO_KRIGING_LOGNORMAL, false, "LOGNORMAL KRIGING"},
        {GEO_KRIGING_LOGNORMAL, true, "SIMPLE LOGNORMAL KRIGING"},
        {GEO_KRIGING_INDICATOR, false, "INDICATOR KRIGING\n"},
        {GEO_KRIGING_NESTED_MEDIAN_INDICATOR, false, "NESTED MEDIAN-INDICATOR KRIGING"},
        {2, false, "\n"},
    };
    for (const auto& t : types) {
        SCOPED_TRACE(t.line);
        ReportKriging kriging;
        kriging.setType(t.type);
        kriging.setUseSimpleKriging(t.simple);
        // Set for all types, so the absence of the "Indicator Value" line in the other cases
        // depends on the type and not on a missing value.
        kriging.setIndicatorValue(0.25);
        const std::string text = summaryOf(kriging);
        EXPECT_NE(text.find(std::string("\n\nKriging Type:          ") + t.line), std::string::npos);
        EXPECT_EQ(text.find("Indicator Value:       0.2500") != std::string::npos, t.type == GEO_KRIGING_INDICATOR);
        EXPECT_EQ(text.find("Full Indicator Cutoffs") != std::string::npos,
                  t.type == GEO_KRIGING_NESTED_MEDIAN_INDICATOR);
    }
}

// Rows of the stored blocks in bench, row and column order, numbered from
// 1; a block's values in their stored order, what a block lacks written as
// missing. A block stored with three values has neither RelStdError nor
// localMean; the local mean follows the standard error of the kinds that
// store it once.
TEST(GeoKrigingReports, writeBlockRows)
{
    tabulix_test::RecordingPrompts prompts;
    tabulix_test::TempFolder temp;
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 3, 2, 2);
    GeoGridValues store(grid);
    // Takes zero-based indices and pushes the sample count as an integer ahead of the doubles,
    // because position alone tells the values apart. The assertion leaves only this lambda on
    // failure; the test itself goes on.
    auto put = [&store](std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t n,
                        const std::vector<double>& doubles) {
        store.clearValues();
        store.pushValue(GeoValue(n));
        for (double value : doubles)
            store.pushValue(GeoValue(value));
        ASSERT_TRUE(store.setNext(i, j, k));
    };
    // Stored out of order on purpose. The rows come out by k, then j, then i, each index raised by
    // one: (0,0,0) as 1,1,1, then (2,1,0) as 3,2,1, then (1,0,1) as 2,1,2.
    put(1, 0, 1, 6, {1.25, 0.75, 3});
    put(2, 1, 0, 5, {2.5, 0.5});
    put(0, 0, 0, 0, {-1, 0});

    // The same stored 3 lands in a different column by type: ordinary kriging writes it as
    // localMean and RelStdError as -999, lognormal kriging the other way round.
    const struct {
        std::int32_t type;
        const char* fourValues;
    } cases[] = {
        {GEO_KRIGING_ORDINARY, "2,1,2,6,1.250,0.750,-999.000,3.000\n"},
        {GEO_KRIGING_LOGNORMAL, "2,1,2,6,1.250,0.750,3.000,-999.000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        GeoKrigingLegacy kriging;
        kriging.setGrid(grid);
        kriging.setType(c.type);
        kriging.setUseSimpleKriging(true);
        kriging.setUseFixedLocalMean(false);
        // Both cases write to the same path, so comparing the whole content in the second one also
        // shows that the earlier file is replaced and not extended.
        const std::string path = temp.file("kriged.csv");
        kriging.getOutputFile()->setFullPath(path);
        kriging.getOutputFile()->setFileType(GeoUserFlatFile::TypeDelimited);
        ASSERT_TRUE(kriging.writeBlock(&store));
        EXPECT_EQ(tabulix_test::readAll(path), std::string("ix,iy,iz,NbSample,GradeSpi,stdError,RelStdError,localMean\n"
                                                           "1,1,1,0,-1.000,0.000,-999.000,-999.000\n"
                                                           "3,2,1,5,2.500,0.500,-999.000,-999.000\n")
                      + c.fourValues);
    }
    EXPECT_TRUE(prompts.errors.empty());
}

// A disk that fills while the rows are written, or only when they are
// flushed at close: false, the error shown, and the file that was there
// stays.
TEST(GeoKrigingReports, writeBlockFailures)
{
    tabulix_test::RecordingPrompts prompts;
    tabulix_test::TempFolder temp;
    GeoBlocksGrid grid;
    // 40*40*4 = 6400 rows of roughly 40 characters make about 250,000 bytes, far above the 4096
    // allowed, so the limit is reached while rows are still being produced.
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 40, 40, 4);
    GeoGridValues store(grid);
    for (std::int32_t k = 0; k < 4; ++k)
        for (std::int32_t j = 0; j < 40; ++j)
            for (std::int32_t i = 0; i < 40; ++i) {
                store.clearValues();
                store.pushValue(GeoValue(std::int32_t{12}));
                store.pushValue(GeoValue(1.5 + i));
                store.pushValue(GeoValue(0.5));
                store.setNext(i, j, k);
            }
    ASSERT_TRUE(store.flush());
    GeoBlocksGrid small;
    small.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 1, 1, 1);
    GeoGridValues one(small);
    one.clearValues();
    one.pushValue(GeoValue(std::int32_t{2}));
    one.pushValue(GeoValue(1.0));
    one.pushValue(GeoValue(0.5));
    one.setNext(0, 0, 0);
    ASSERT_TRUE(one.flush());

    // The single block needs little more than a header of 58 characters and one row. That can wait
    // in a buffer, so the limit of 16 bytes is first met when the file is closed.
    const struct {
        const char* when;
        GeoGridValues* blocks;
        rlim_t limit;
    } failures[] = {{"at write", &store, 4096}, {"at close", &one, 16}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.when);
        const std::string path = temp.file("kriged.csv");
        tabulix_test::writeAll(path, "old\n");
        GeoKrigingLegacy kriging;
        kriging.setGrid(f.blocks->grid());
        kriging.getOutputFile()->setFullPath(path);
        kriging.getOutputFile()->setFileType(GeoUserFlatFile::TypeDelimited);
        // The recorder outlives the loop and keeps the errors of earlier cases, so the check is
        // for exactly one more than before.
        const std::size_t shown = prompts.errors.size();
        {
            // The limit object lives only for this block: the old file is written before it
            // exists, and the checks read the folder after it is gone.
            tabulix_test::FileSizeLimit limit(f.limit);
            EXPECT_FALSE(kriging.writeBlock(f.blocks));
        }
        EXPECT_TRUE(kriging.getOutputFile()->inError());
        EXPECT_EQ(prompts.errors.size(), shown + 1);
        EXPECT_EQ(tabulix_test::readAll(path), "old\n");
        // Besides the old content, the folder has to hold nothing but the target, so a partial
        // output under another name must be removed on failure.
        for (const auto& entry : std::filesystem::directory_iterator(temp.dir()))
            EXPECT_EQ(entry.path().filename().string(), "kriged.csv") << "temporary file left behind";
    }

    // A file that cannot be made at all.
    GeoKrigingLegacy nowhere;
    nowhere.setGrid(small);
    // The test never creates the folder "missing", so opening the output fails before any row is
    // written. This comes after the folder listing above and so cannot disturb it.
    nowhere.getOutputFile()->setFullPath(temp.file("missing/kriged.csv"));
    nowhere.getOutputFile()->setFileType(GeoUserFlatFile::TypeDelimited);
    EXPECT_FALSE(nowhere.writeBlock(&one));
}
