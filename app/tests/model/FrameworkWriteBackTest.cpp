// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "FrameworkRunRecorder.h"

#include "FileSizeLimit.h"

#include "model/FrameworkWriteBack.h"

#include "domain/framework/GeoGridValues.h"

#include <stdexcept>

namespace {

// The write-back of framework results on the estimation fixture's model with
// Au and Cu loaded and two seam entries.
class FrameworkWriteBackTest : public EstimationFixture {
protected:
    // Leaves a 5 x 5 x 3 grid (indices 0 to 4, 0 to 4 and 0 to 2). The estimated flag and the
    // classified mark start at 0, so a 1 seen later comes from the write-back.
    void SetUp() override
    {
        EstimationFixture::SetUp();
        BlockModel& m = theBlockModel();
        m.seamEntryCount = 2;
        defineVariables(m, {{"Au", "Cu"}, {0, 0}, {-99, -99}, {}, {}});
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 4, 2));
        theProjectSettings().m_bBlocksEstimated = 0;
        m.classified = 0;
    }

    // The fill starts at 1: in seam entry 0 the assays hold 1 and 2, in entry 1 they hold 11 and
    // 12. A failed assertion in here leaves only this helper; the calling test runs on.
    static void storeBlock(std::int32_t ix, std::int32_t iy, std::int32_t iz, std::int32_t status,
                           std::int32_t classIndex = -1)
    {
        BlockModel& m = theBlockModel();
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(ix, iy, iz), numberedBlock(m, 1.0f, status, classIndex)));
    }

    // A result list of the framework's shape: a count, then the result.
    static void result(GeoGridValues& results, std::int32_t ix, std::int32_t iy, std::int32_t iz,
                       const GeoValue& value)
    {
        // The same list object is refilled for each block, so values left from the previous one
        // must go first or the result would not sit at element 1.
        results.clearValues();
        results.pushValue(GeoValue(std::int32_t{3}));
        results.pushValue(value);
        ASSERT_TRUE(results.setNext(ix, iy, iz));
    }

    // A block that is not stored comes back with status -1, which lets a test check for absence
    // without a separate lookup.
    StoredBlock stored(std::int32_t ix, std::int32_t iy, std::int32_t iz)
    {
        const auto blocks = storedBlocks();
        const auto it = blocks.find(theBlockModel().GetBlockNumber(ix, iy, iz));
        return it == blocks.end() ? StoredBlock{-1, -2, {}, {}} : it->second;
    }
};

// Assay 1 is Cu, the second value of a seam entry. Of the four results only the two doubles at
// element 1 count, hence the return value 2.
TEST_F(FrameworkWriteBackTest, EstimatesGoIntoSeamEntryZeroOfTheAssayAndCreateMissingBlocks)
{
    // The extra default flag shows that the status is replaced, not added to: afterwards it equals
    // kEstimated alone.
    storeBlock(0, 0, 0, Block::kLoaded | Block::kDefaultUsed);
    storeBlock(1, 0, 0, Block::kLoaded);
    storeBlock(2, 0, 0, Block::kLoaded);
    const StoredBlock untouched = stored(1, 0, 0);
    const BlockModel& m = theBlockModel();
    GeoGridValues results(m.GetBlocksGrid());
    result(results, 0, 0, 0, GeoValue(2.5));
    result(results, 4, 4, 2, GeoValue(7.25));
    // Element 1 of another type, or a list too short: no defined value.
    result(results, 2, 0, 0, GeoValue(std::int32_t{5}));
    results.clearValues();
    results.pushValue(GeoValue(1.0));
    ASSERT_TRUE(results.setNext(3, 0, 0));

    // Must exist before the call, because the progress windows are made by the factory it
    // installs.
    FrameworkRunRecorder recorder;
    EXPECT_EQ(WriteBackResults(m.GetBlocksGrid(), results, FrameworkResult::Estimate, 1), 2);
    // The blocks written are processed over fresh bench limits.
    EXPECT_EQ(recorder.windows,
              (std::vector<std::string>{"Writing Blocks|", "Calculating Bench Estimation Limits|"}));
    EXPECT_EQ(recorder.closed, 2);

    StoredBlock first = stored(0, 0, 0);
    EXPECT_EQ(first.status, Block::kEstimated);
    EXPECT_EQ(first.values[0], (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(first.values[1], (std::vector<float>{11.0f, 12.0f}));

    // In a block created by the write-back the assay that was not estimated holds 0, not the -99
    // given to the variables.
    const StoredBlock created = stored(4, 4, 2);
    EXPECT_EQ(created.status, Block::kEstimated);
    EXPECT_EQ(created.values[0], (std::vector<float>{0.0f, 7.25f}));
    EXPECT_EQ(stored(1, 0, 0), untouched);
    EXPECT_EQ(stored(2, 0, 0).status, Block::kLoaded);
    EXPECT_EQ(stored(3, 0, 0).status, -1);
    // Three blocks stored beforehand plus the created (4, 4, 2); the short list at (3, 0, 0)
    // creates none.
    EXPECT_EQ(storedBlocks().size(), 4u);
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 1);
    EXPECT_EQ(m.classified, 0);
    EXPECT_EQ(recorder.writingValues.front(), 0);
    EXPECT_EQ(recorder.writingValues.back(), 1000);
}

// A class number must be a 32-bit integer, so the double for (1, 0, 0) leaves class 0 in place.
// The valid number for (4, 0, 0) finds no stored block and creates none, which leaves one write.
// The assay of -1 is accepted here, unlike for estimates.
TEST_F(FrameworkWriteBackTest, ClassNumbersGoIntoStoredBlocksOnlyAndKeepTheirStatus)
{
    storeBlock(0, 0, 0, Block::kLoaded, -1);
    storeBlock(1, 0, 0, Block::kEstimated, 0);
    const BlockModel& m = theBlockModel();
    GeoGridValues results(m.GetBlocksGrid());
    result(results, 0, 0, 0, GeoValue(std::int32_t{1}));
    result(results, 4, 0, 0, GeoValue(std::int32_t{0}));
    result(results, 1, 0, 0, GeoValue(3.0));

    FrameworkRunRecorder recorder;
    EXPECT_EQ(WriteBackResults(m.GetBlocksGrid(), results, FrameworkResult::ClassNumber, -1), 1);
    EXPECT_EQ(stored(0, 0, 0).classIndex, 1);
    EXPECT_EQ(stored(0, 0, 0).status, Block::kLoaded);
    EXPECT_EQ(stored(1, 0, 0).classIndex, 0);
    EXPECT_EQ(storedBlocks().size(), 2u);
    EXPECT_EQ(m.classified, 1);
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 1);
}

// The grid runs from column 3 to column 3, so progress cannot rely on a step from one column to
// the next.
TEST_F(FrameworkWriteBackTest, ASingleColumnStillRunsTheProgressToTheEnd)
{
    BlockModel& m = theBlockModel();
    ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 0, 0, 0, 3, 0, 0, 3, 4, 2));
    GeoGridValues results(m.GetBlocksGrid());
    result(results, 3, 2, 1, GeoValue(4.0));
    FrameworkRunRecorder recorder;
    EXPECT_EQ(WriteBackResults(m.GetBlocksGrid(), results, FrameworkResult::Estimate, 0), 1);
    EXPECT_EQ(stored(3, 2, 1).values.at(0).at(0), 4.0f);
    // The recorder drops repeated values, so three entries mean at least one step between the
    // opening 0 and the final 1000.
    ASSERT_GE(recorder.writingValues.size(), 3u);
    EXPECT_EQ(recorder.writingValues.front(), 0);
    EXPECT_EQ(recorder.writingValues.back(), 1000);
    EXPECT_TRUE(std::is_sorted(recorder.writingValues.begin(), recorder.writingValues.end()));
}

// With two variables the valid assays are 0 and 1; -1 and 2 lie just outside. The result for the
// missing block (1, 0, 0) also shows that nothing is created before the throw.
TEST_F(FrameworkWriteBackTest, AnAssayOutsideTheVariablesChangesNoBlock)
{
    storeBlock(0, 0, 0, Block::kLoaded);
    const auto before = storedBlocks();
    const BlockModel& m = theBlockModel();
    GeoGridValues results(m.GetBlocksGrid());
    result(results, 0, 0, 0, GeoValue(2.0));
    result(results, 1, 0, 0, GeoValue(2.0));
    FrameworkRunRecorder recorder;
    for (const std::int32_t assay : {-1, 2})
        EXPECT_THROW(WriteBackResults(m.GetBlocksGrid(), results, FrameworkResult::Estimate, assay),
                     std::out_of_range);
    EXPECT_EQ(storedBlocks(), before);
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 0);
}

TEST_F(FrameworkWriteBackTest, AGridWiderThanTheModelsNamesNoOtherBlock)
{
    GeoBlocksGrid wide;
    wide.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 7, 5, 3);
    GeoGridValues results(wide);
    // Column 6 of row 0 would be block 1 of row 1 in the model's numbering.
    result(results, 6, 0, 0, GeoValue(9.0));
    // Column 4 is the last one the model has, so this result is still written.
    result(results, 4, 0, 0, GeoValue(3.0));
    FrameworkRunRecorder recorder;
    EXPECT_EQ(WriteBackResults(wide, results, FrameworkResult::Estimate, 0), 1);
    EXPECT_EQ(storedBlocks().size(), 1u);
    EXPECT_EQ(stored(4, 0, 0).values.at(0).at(0), 3.0f);
}

// The 200 x 200 x 2 grid gives 80000 blocks, far more than fit in 64 KB, so the write fails
// partway. Each result is column plus row, which lets any stored block be checked from its own
// indices.
TEST_F(FrameworkWriteBackTest, AFullDiskEndsTheWriteBackWithEveryBlockWholeOrUntouched)
{
    BlockModel& m = theBlockModel();
    m.seamEntryCount = 1;
    defineVariables(m, {{"A", "B", "C", "D", "E"}, {}, {}, {}, {}});
    ASSERT_TRUE(m.SetUpGrid(1, 1, 1, 0, 0, 0, 0, 0, 0, 199, 199, 1));
    GeoGridValues results(m.GetBlocksGrid());
    for (std::int32_t k = 0; k < 2; ++k)
        for (std::int32_t j = 0; j < 200; ++j)
            for (std::int32_t i = 0; i < 200; ++i)
                result(results, i, j, k, GeoValue(static_cast<double>(i + j)));
    // Pending results are written out before the limit applies, so that the failure comes from the
    // write-back and not from the result file.
    ASSERT_TRUE(results.flush());
    FrameworkRunRecorder recorder;
    {
        quarrix_test::FileSizeLimit full(64 * 1024);
        EXPECT_THROW(WriteBackResults(m.GetBlocksGrid(), results, FrameworkResult::Estimate, 3), std::runtime_error);
    }
    // Only the writing window was opened and closed; the exception comes before the bench limits
    // are calculated.
    EXPECT_EQ(recorder.closed, 1);
    const std::int64_t written = m.Store().size();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, m.BlockCount());
    Block b(5, 0, 1);
    // Samples every 499th record, beginning with the first, instead of reading them all.
    for (std::int64_t n = 0; n < written; n += 499) {
        ASSERT_TRUE(m.GetBlock(n, b, false, false, false, false, 0)) << n;
        EXPECT_EQ(b.status, Block::kEstimated) << n;
        EXPECT_EQ(b.values[0][3], static_cast<float>(b.ix + b.iy)) << n;
    }
}

} // namespace
