// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoKrigingThreaded.h"

#include "KrigingFixtures.h"
#include "domain/estimation/GeoKrigingThread.h"
#include "flatfile/GeoUserFlatFile.h"
#include "tests/RecordingPrompts.h"
#include "tests/SameUnderEveryDelimiter.h"
#include "tests/TestFiles.h"

#include "LineEnds.h"
#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>

namespace {

// A run whose workers the test makes.
class TestThreaded : public GeoKrigingThreaded {
public:
    using Maker = std::function<std::unique_ptr<GeoKrigingThread>(const GeoKrigingThreaded&, int)>;
    Maker make;
    int made = 0;

protected:
    std::unique_ptr<GeoKrigingThread> createWorker() override
    {
        const int n = made++;
        return make ? make(*this, n) : GeoKrigingThreaded::createWorker();
    }
};

// A worker whose thread never starts.
class RefusedThread : public GeoKrigingThread {
public:
    using GeoKrigingThread::GeoKrigingThread;
    int Start() override { return 0; }
};

// A slow worker that counts the runs under way.
class CountedThread : public GeoKrigingThread {
public:
    CountedThread(const GeoKrigingThreaded& settings, std::atomic<int>* live, std::atomic<int>* ended)
        : GeoKrigingThread(settings), m_live(live), m_ended(ended)
    {
    }
    bool run(GeoGridValues* values) override
    {
        ++*m_live;
        const bool result = GeoKrigingThread::run(values);
        --*m_live;
        ++*m_ended;
        return result;
    }

protected:
    void addBlock(std::int32_t i, std::int32_t j, std::int32_t k, bool defaultGrade) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        GeoKrigingThread::addBlock(i, j, k, defaultGrade);
    }

private:
    std::atomic<int>* m_live;
    std::atomic<int>* m_ended;
};

struct RunResult {
    bool result = false;
    StoredValues stored;
    std::string summary;
    double sum = 0;
};

RunResult krige(GeoKrigingThreaded& kriging)
{
    RunResult out;
    GeoGridValues store(kriging.getGrid());
    out.result = kriging.run(&store);
    out.stored = storedValues(store);
    kriging.LogSummaryToString(out.summary, "run");
    out.sum = kriging.getBlockGradeSum();
    return out;
}

// Kriges the model with a single solver, then with 1, 2 and 8 workers: the
// store, the counters, the sums and the summary are the same every time,
// and the blocks those of the single solver.
void expectSameForAnyWorkers(const std::function<void(GeoKriging&)>& model, std::int32_t leastKriged,
                             bool defaults, std::int32_t leastMerged = 0)
{
    GeoKrigingLegacy single;
    model(single);
    GeoGridValues reference(single.getGrid());
    ASSERT_TRUE(single.run(&reference));
    const StoredValues expected = storedValues(reference);
    ASSERT_GT(single.getNbKrigedBlocks(), leastKriged);
    // Every block of the grid is searched; some may get nothing.
    EXPECT_GE(single.getNbVisitedBlocks(), single.getNbKrigedBlocks() + single.getNbBlocksDefaultGrade());
    if (defaults) {
        ASSERT_GT(single.getNbBlocksDefaultGrade(), 0);
    }
    ASSERT_GE(single.getNbMergedSamples(), leastMerged);

    RunResult first;
    for (std::int32_t workers : {1, 2, 8}) {
        SCOPED_TRACE(workers);
        GeoKrigingThreaded kriging;
        model(kriging);
        kriging.setWorkerCount(workers);
        const RunResult result = krige(kriging);
        EXPECT_TRUE(result.result);
        EXPECT_EQ(result.stored, expected);
        EXPECT_EQ(kriging.getNbVisitedBlocks(), single.getNbVisitedBlocks());
        EXPECT_EQ(kriging.getNbKrigedBlocks(), single.getNbKrigedBlocks());
        EXPECT_EQ(kriging.getNbBlocksDefaultGrade(), single.getNbBlocksDefaultGrade());
        EXPECT_EQ(kriging.getUnkrigedBlocks(), single.getUnkrigedBlocks());
        EXPECT_EQ(kriging.getNbMergedSamples(), single.getNbMergedSamples());
        EXPECT_EQ(kriging.getBlockGradeSum(), single.getBlockGradeSum());
        EXPECT_EQ(kriging.getBlockGradeSumSquared(), single.getBlockGradeSumSquared());
        EXPECT_EQ(kriging.getVARPBL(), single.getVARPBL());
        EXPECT_EQ(kriging.getProgressValue(), 1000);
        EXPECT_EQ(kriging.getProgressText(), "100 %");
        if (workers == 1) {
            first = result;
            continue;
        }
        EXPECT_EQ(result.sum, first.sum);
        EXPECT_EQ(result.summary, first.summary);
    }
}

} // namespace

// However many workers share the benches, the store and the summary are the
// same, and the blocks those of a single solver.
TEST(GeoKrigingThreaded, sameResultForAnyNumberOfWorkers)
{
    expectSameForAnyWorkers(
        [](GeoKriging& kriging) {
            spreadModel(kriging);
            kriging.setMinGlobalSample(12);
            kriging.setAlgoPrefs(false, false, true);
            kriging.setAssayDefaultValue(-1);
        },
        300, true);
}

// With fewer benches than workers, the workers share the rows of a bench:
// one bench and five benches give the same results for 1, 2 and 8 workers.
TEST(GeoKrigingThreaded, workersShareTheRowsOfFewBenches)
{
    for (std::int32_t benches : {1, 5}) {
        SCOPED_TRACE(benches);
        expectSameForAnyWorkers(
            [benches](GeoKriging& kriging) {
                spreadModel(kriging, 400);
                GeoBlocksGrid grid;
                grid.setGridA(2.5, 2.5, 10, 0, 0, 20, 1, 1, 1, 44, 36, benches);
                kriging.setGrid(grid);
                kriging.setMinGlobalSample(6);
                kriging.setAlgoPrefs(false, false, true);
                kriging.setAssayDefaultValue(-1);
                // One duplicate pair, merged wherever it is taken.
                kriging.addComposite(50, 50, 30, 4, "T1", 1, 1);
                kriging.addComposite(50, 50, 30, 6, "T2", 1, 1);
            },
            1000, false, 1);
    }
}

// The blocks searched that got nothing are listed, once each, in bench and
// row order: with and without the default grade, alone and on several
// workers; with it none is, as every block searched gets a value.
TEST(GeoKrigingThreaded, theBlocksSearchedThatGotNothingAreListed)
{
    for (const bool defaults : {false, true}) {
        SCOPED_TRACE(defaults);
        const auto model = [defaults](GeoKriging& kriging) {
            spreadModel(kriging);
            kriging.setMinGlobalSample(12);
            kriging.setAlgoPrefs(false, false, defaults);
        };
        GeoKrigingLegacy single;
        model(single);
        GeoGridValues reference(single.getGrid());
        ASSERT_TRUE(single.run(&reference));
        const StoredValues stored = storedValues(reference);
        const std::vector<std::array<std::int32_t, 3>>& unkriged = single.getUnkrigedBlocks();
        ASSERT_EQ(unkriged.empty(), defaults);
        EXPECT_EQ(unkriged.size(), defaults ? 0u : 12u * 10u * 8u - stored.size());
        EXPECT_EQ(static_cast<std::int32_t>(unkriged.size()),
                  single.getNbVisitedBlocks() - single.getNbKrigedBlocks() - single.getNbBlocksDefaultGrade());
        // Every block of the grid either in the results or listed.
        std::set<std::array<std::int32_t, 3>> listed;
        for (const auto& block : unkriged) {
            EXPECT_FALSE(stored.count(block)) << block[0] << "," << block[1] << "," << block[2];
            listed.insert(block);
        }
        EXPECT_EQ(listed.size(), unkriged.size());
        EXPECT_TRUE(std::is_sorted(unkriged.begin(), unkriged.end(), [](const auto& a, const auto& b) {
            return std::tie(a[2], a[1], a[0]) < std::tie(b[2], b[1], b[0]);
        }));
        for (std::int32_t workers : {1, 3}) {
            GeoKrigingThreaded kriging;
            model(kriging);
            kriging.setWorkerCount(workers);
            EXPECT_EQ(krige(kriging).stored, stored);
            EXPECT_EQ(kriging.getUnkrigedBlocks(), unkriged) << workers;
        }
    }

    // From a local-mean file: its blocks in the file's order, one listed
    // twice as often, one beyond the grid not searched.
    tabulix_test::RecordingPrompts prompts;
    tabulix_test::TempFolder temp;
    tabulix_test::writeAll(temp.file("means.csv"), "ix,iy,iz,localMean\n3,2,2,5\n1,1,1,4.5\n13,1,1,4\n3,2,2,5\n");
    GeoKrigingThreaded kriging;
    spreadModel(kriging);
    kriging.setMinGlobalSample(400); // more than the composites: no block finds enough
    kriging.setUseSimpleKriging(true);
    kriging.setUseFixedLocalMean(false);
    kriging.getLocalMeanFile()->setFullPath(temp.file("means.csv"));
    kriging.getLocalMeanFile()->setFileType(GeoUserFlatFile::TypeDelimited);
    kriging.getLocalMeanFile()->setHeader(true);
    EXPECT_TRUE(krige(kriging).stored.empty());
    EXPECT_EQ(kriging.getUnkrigedBlocks(),
              (std::vector<std::array<std::int32_t, 3>>{{2, 1, 1}, {0, 0, 0}, {2, 1, 1}}));
    EXPECT_TRUE(prompts.errors.empty());
}

// The composites are screened once for all the workers: lognormal kriging
// takes the logarithm of the values once, as a single solver does. An
// estimation envelope that the envelope set does not hold refuses the run.
TEST(GeoKrigingThreaded, compositesScreenedOnceAndEnvelopesResolved)
{
    GeoKrigingLegacy single;
    spreadModel(single);
    single.setType(GEO_KRIGING_LOGNORMAL);
    GeoGridValues reference(single.getGrid());
    ASSERT_TRUE(single.run(&reference));
    ASSERT_GT(reference.size(), 300);

    GeoKrigingThreaded kriging;
    spreadModel(kriging);
    kriging.setType(GEO_KRIGING_LOGNORMAL);
    kriging.setWorkerCount(3);
    EXPECT_EQ(krige(kriging).stored, storedValues(reference));
    EXPECT_EQ(kriging.getNbSamplesLoaded(), 300);
    EXPECT_EQ(kriging.getNbCompositesCounted(), kriging.getNbSampleUsed());

    GeoKrigingThreaded limited;
    spreadModel(limited);
    limited.setEstimationEnvelope("no such envelope");
    const RunResult none = krige(limited);
    EXPECT_FALSE(none.result);
    EXPECT_TRUE(none.stored.empty());
    EXPECT_NE(limited.envelopeRefusal().find("\"no such envelope\""), std::string::npos);

    // An envelope of the set: its blocks only, on every worker.
    MasterEnvelopes envelopes;
    envelopes.addBox("pit", 15, 45, -5, 25, 5, 35);
    GeoKrigingThreaded inside;
    spreadModel(inside);
    inside.setEstimationEnvelope("pit");
    inside.setWorkerCount(4);
    const RunResult pit = krige(inside);
    std::set<std::array<std::int32_t, 3>> blocks;
    for (const auto& [index, values] : pit.stored)
        blocks.insert(index);
    std::set<std::array<std::int32_t, 3>> expected;
    for (std::int32_t k = 1; k <= 3; ++k)
        for (std::int32_t j = 0; j <= 2; ++j)
            for (std::int32_t i = 2; i <= 4; ++i)
                expected.insert({i, j, k});
    EXPECT_EQ(blocks, expected);
}

// Benches handed out from a counter: a grid whose benches start at 5 is
// kriged whole.
TEST(GeoKrigingThreaded, benchesAboveZeroAreAllKriged)
{
    GeoKrigingThreaded kriging;
    spreadModel(kriging, 300, 6);
    kriging.setWorkerCount(3);
    GeoGridValues store(kriging.getGrid());
    ASSERT_TRUE(kriging.run(&store));
    std::set<std::int32_t> benches;
    for (const auto& [index, values] : storedValues(store))
        benches.insert(index[2]);
    EXPECT_EQ(benches, (std::set<std::int32_t>{5, 6, 7, 8, 9, 10, 11, 12}));
}

// The break flag set while the workers run: the run answers false once
// every worker has ended, with part of the blocks stored.
TEST(GeoKrigingThreaded, breakStopsEveryWorker)
{
    std::atomic<int> live{0}, ended{0};
    TestThreaded kriging;
    spreadModel(kriging);
    kriging.setWorkerCount(4);
    kriging.make = [&](const GeoKrigingThreaded& settings, int) {
        return std::make_unique<CountedThread>(settings, &live, &ended);
    };
    int polls = 0;
    kriging.setPollCallback([&] {
        ++polls;
        kriging.setBreakFlag(true);
    });
    GeoGridValues store(kriging.getGrid());
    EXPECT_FALSE(kriging.run(&store));
    EXPECT_GE(polls, 1);
    EXPECT_EQ(live.load(), 0);
    EXPECT_EQ(ended.load(), 4);
    EXPECT_GT(store.size(), 0);
    EXPECT_LT(store.size(), 12 * 10 * 8);
    EXPECT_EQ(kriging.getNbKrigedBlocks(), store.size());
}

TEST(GeoKrigingThreaded, progressText)
{
    const struct {
        std::int32_t perMille;
        const char* text;
    } cases[] = {{0, "0 %"}, {9, "0 %"}, {375, "37 %"}, {999, "99 %"}, {1000, "100 %"}};
    for (const auto& c : cases)
        EXPECT_EQ(GeoKriging::progressText(c.perMille), c.text);
}

// Workers whose threads cannot start take no bench: the others, or the
// calling thread when none starts, krige every block.
TEST(GeoKrigingThreaded, refusedThreadsLoseNoBlock)
{
    GeoKrigingThreaded plain;
    spreadModel(plain);
    plain.setWorkerCount(2);
    const RunResult expected = krige(plain);

    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all refused" : "first refused");
        TestThreaded kriging;
        spreadModel(kriging);
        kriging.setWorkerCount(3);
        kriging.make = [all](const GeoKrigingThreaded& settings, int n) -> std::unique_ptr<GeoKrigingThread> {
            if (all || n == 0)
                return std::make_unique<RefusedThread>(settings);
            return std::make_unique<GeoKrigingThread>(settings);
        };
        const RunResult result = krige(kriging);
        EXPECT_TRUE(result.result);
        EXPECT_EQ(kriging.made, 3);
        EXPECT_EQ(result.stored, expected.stored);
        EXPECT_EQ(result.summary, expected.summary);
    }
}

// Simple kriging with a fixed mean shares the benches; without one, a single
// worker walks the blocks of the local-mean file with their means and
// stores the mean after the other values. Rows outside the grid are passed
// over; a field that is not a number, or a blank line that ends the table
// before the file, refuses the file with its line: no block is kriged.
TEST(GeoKrigingThreaded, localMeanFileWalk)
{
    tabulix_test::RecordingPrompts prompts;
    tabulix_test::TempFolder temp;
    const std::string rows = "ix,iy,iz,localMean\n"
                             "1,1,1,4.5\n"
                             "3,2,2,5\n"
                             "13,1,1,4\n"
                             "2,2,1,3.5\n";
    const struct {
        const char* what;
        std::string text;
        std::set<std::array<std::int32_t, 3>> blocks;
    } cases[] = {
        {"whole", rows, {{0, 0, 0}, {2, 1, 1}, {1, 1, 0}}},
        {"cut after a whole row", rows.substr(0, rows.size() - 10), {{0, 0, 0}, {2, 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("means.csv");
        tabulix_test::writeAll(path, c.text);
        TestThreaded kriging;
        spreadModel(kriging);
        kriging.setWorkerCount(4);
        kriging.setUseSimpleKriging(true);
        kriging.setUseFixedLocalMean(false);
        GeoUserFlatFile* file = kriging.getLocalMeanFile();
        file->setFullPath(path);
        file->setFileType(GeoUserFlatFile::TypeDelimited);
        file->setHeader(true);
        const RunResult result = krige(kriging);
        EXPECT_TRUE(result.result);
        EXPECT_EQ(kriging.made, 1);
        std::set<std::array<std::int32_t, 3>> blocks;
        for (const auto& [index, values] : result.stored) {
            blocks.insert(index);
            ASSERT_EQ(values.size(), 4u);
        }
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_FLOAT_EQ(result.stored.at({0, 0, 0})[3], 4.5);
        EXPECT_FLOAT_EQ(result.stored.at({2, 1, 1})[3], 5);
    }

    const std::string refused =
        "The local means cannot be read, and the kriging stopped before its first block: no block was kriged.\n\n";
    const struct {
        const char* what;
        std::string text;
        std::string told;
    } damaged[] = {
        {"a letter for an index", "ix,iy,iz,localMean\n1,1,1,4.5\nx,2,1,3\n",
         "Line 3 of means.csv: \"x\" is not a whole number."},
        {"a fraction for an index", "ix,iy,iz,localMean\n1,1,1,4.5\n2,1.5,1,3\n",
         "Line 3 of means.csv: \"1.5\" is not a whole number."},
        {"a letter for a mean", "ix,iy,iz,localMean\n1,1,1,4.5\n2,2,1,n/a\n",
         "Line 3 of means.csv: \"n/a\" is not a number."},
        // An index is 32 bits: one beyond is told as such, as a mean beyond
        // the range of the numbers read is.
        {"an index beyond 32 bits", "ix,iy,iz,localMean\n1,1,1,4.5\n4294967297,2,1,3\n",
         "Line 3 of means.csv: \"4294967297\" is beyond the range of the whole numbers read (-2147483648 to "
         "2147483647)."},
        {"a mean beyond the range", "ix,iy,iz,localMean\n1,1,1,4.5\n2,2,1,1e60\n",
         "Line 3 of means.csv: \"1e60\" is beyond the range of the numbers read (-1e51 to 1e51)."},
        {"a blank line in the middle", "ix,iy,iz,localMean\n1,1,1,4.5\n\n3,2,2,5\n2,2,1,3.5\n",
         "The table ends at the blank line 3 of means.csv: the 2 lines after it were not read."},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        prompts.errors.clear();
        const std::string path = temp.file("means.csv");
        tabulix_test::writeAll(path, c.text);
        TestThreaded kriging;
        spreadModel(kriging);
        kriging.setUseSimpleKriging(true);
        kriging.setUseFixedLocalMean(false);
        kriging.getLocalMeanFile()->setFullPath(path);
        kriging.getLocalMeanFile()->setFileType(GeoUserFlatFile::TypeDelimited);
        kriging.getLocalMeanFile()->setHeader(true);
        const RunResult result = krige(kriging);
        EXPECT_FALSE(result.result);
        EXPECT_TRUE(result.stored.empty());
        EXPECT_EQ(kriging.made, 0);
        EXPECT_EQ(prompts.errors, std::vector<std::string>{refused + c.told});
    }
    // Blank lines at the end leave nothing unread.
    prompts.errors.clear();
    tabulix_test::writeAll(temp.file("means.csv"), rows + "\n\n");
    TestThreaded trailing;
    spreadModel(trailing);
    trailing.setUseSimpleKriging(true);
    trailing.setUseFixedLocalMean(false);
    trailing.getLocalMeanFile()->setFullPath(temp.file("means.csv"));
    trailing.getLocalMeanFile()->setFileType(GeoUserFlatFile::TypeDelimited);
    trailing.getLocalMeanFile()->setHeader(true);
    EXPECT_EQ(krige(trailing).stored.size(), 3u);
    EXPECT_TRUE(prompts.errors.empty());

    // With a fixed mean every worker takes benches.
    TestThreaded fixed;
    spreadModel(fixed);
    fixed.setWorkerCount(4);
    fixed.setUseSimpleKriging(true);
    const RunResult shared = krige(fixed);
    EXPECT_EQ(fixed.made, 4);
    EXPECT_EQ(shared.stored.begin()->second.size(), 3u);

    // A file that cannot be read: nothing is kriged and the run says so.
    TestThreaded missing;
    spreadModel(missing);
    missing.setUseSimpleKriging(true);
    missing.setUseFixedLocalMean(false);
    missing.getLocalMeanFile()->setFullPath(temp.file("none.csv"));
    missing.getLocalMeanFile()->setFileType(GeoUserFlatFile::TypeDelimited);
    const RunResult none = krige(missing);
    EXPECT_FALSE(none.result);
    EXPECT_TRUE(none.stored.empty());
    EXPECT_EQ(missing.made, 0);
    EXPECT_FALSE(prompts.errors.empty());
}

namespace {

// How a local-mean file is described: delimited with a title line, its
// fields taken in order or by the names of the title; or fixed-width,
// five columns for each index and ten for the mean.
enum class MeanFile { InOrder, ByNames, FixedWidth };

const char* meanFileName(MeanFile kind)
{
    return kind == MeanFile::FixedWidth ? "means.dat" : "means.csv";
}

// A row of the local-mean file; the mean as written.
std::string meanRow(MeanFile kind, int i, int j, int k, const char* mean)
{
    char text[64];
    if (kind == MeanFile::FixedWidth)
        std::snprintf(text, sizeof text, "%5d%5d%5d%10s\n", i, j, k, mean);
    else
        std::snprintf(text, sizeof text, "%d,%d,%d,%s\n", i, j, k, mean);
    return text;
}

std::string meanTitle(MeanFile kind)
{
    return kind == MeanFile::FixedWidth ? "" : "ix,iy,iz,localMean\n";
}

// Kriges the spread model from the local-mean file written with text: the
// blocks stored, and the errors shown.
struct MeanRun {
    bool result = false;
    StoredValues stored;
    int workers = 0;
    std::vector<std::string> errors;
};

// titled: a delimited file's first line holds its titles; offset: the
// characters before a fixed-width file's columns (a name not read).
template <typename Kriging>
MeanRun krigeFromMeans(MeanFile kind, const std::string& text, bool titled = true, long offset = 0,
                       char delimiter = ',')
{
    tabulix_test::RecordingPrompts prompts;
    tabulix_test::TempFolder temp;
    const std::string path = temp.file(meanFileName(kind));
    tabulix_test::writeAll(path, text);
    Kriging kriging;
    spreadModel(kriging);
    kriging.setUseSimpleKriging(true);
    kriging.setUseFixedLocalMean(false);
    GeoUserFlatFile* file = kriging.getLocalMeanFile();
    file->setFullPath(path);
    if (kind == MeanFile::FixedWidth) {
        file->setFileType(GeoUserFlatFile::TypeFixedWidth);
        for (long column = 0; column < 4; ++column)
            file->setFieldFormat(column, column < 3 ? 5 : 10, 3);
        for (long column = 0; column < 4; ++column)
            file->column(column)->position += offset;
    } else {
        file->setFileType(GeoUserFlatFile::TypeDelimited);
        file->setDelimiter(delimiter);
        file->setHeader(titled);
        file->setLoadType(kind == MeanFile::ByNames ? 1 : 0);
    }
    MeanRun out;
    GeoGridValues store(kriging.getGrid());
    out.result = kriging.run(&store);
    out.stored = storedValues(store);
    if constexpr (std::is_same_v<Kriging, TestThreaded>)
        out.workers = kriging.made;
    out.errors = prompts.errors;
    return out;
}

const MeanFile kMeanFiles[] = {MeanFile::InOrder, MeanFile::ByNames, MeanFile::FixedWidth};

const char* describe(MeanFile kind)
{
    return kind == MeanFile::InOrder ? "delimited, in order" : kind == MeanFile::ByNames ? "delimited, by names"
                                                                                         : "fixed-width";
}

} // namespace

// A local-mean file cut short, with a row that lacks a field, or without a
// row refuses the run with its line, on one solver or on workers: no block
// is kriged. A fixed-width last line that stops inside its mean is cut; a
// fixed-width row is padded with blanks, so there a missing index is a blank
// one.
TEST(GeoKrigingThreaded, localMeanFileCutShortOrEmptyIsRefused)
{
    const std::string refused =
        "The local means cannot be read, and the kriging stopped before its first block: no block was kriged.\n\n";
    for (const MeanFile kind : kMeanFiles) {
        SCOPED_TRACE(describe(kind));
        const bool fixed = kind == MeanFile::FixedWidth;
        const std::string name = meanFileName(kind);
        const std::string title = meanTitle(kind);
        const std::string a = meanRow(kind, 1, 1, 1, "4.5"), b = meanRow(kind, 3, 2, 2, "5");
        const std::string last = meanRow(kind, 2, 2, 1, "2290000");
        // The second row's line, and the third's, the last.
        const std::string middleLine = "Line " + std::to_string(fixed ? 2 : 3) + " of " + name + ": ";
        const std::string lastLine = "Line " + std::to_string(fixed ? 3 : 4) + " of " + name + ": ";
        const std::string lacks = "the row is cut short, it lacks fields.";
        const std::string noIz = "the field \"iz\" is empty.";
        const std::string none = refused + name + ": no local mean in the file.";
        struct Case {
            const char* what;
            std::string text;
            std::string told; // the whole message
        };
        std::vector<Case> cases = {
            {"a row with a missing field in the middle", a + (fixed ? "    2    1\n" : "2,1\n") + b,
             refused + middleLine + (fixed ? noIz : lacks)},
            {"cut inside an index of the last row", a + b + last.substr(0, fixed ? 12 : 3),
             refused + lastLine + (fixed ? noIz : lacks)},
            {"cut after the last index", a + b + last.substr(0, fixed ? 15 : 5),
             refused + (fixed ? "Line 3 of means.dat ends after column 15, before column 25 where its fields end: "
                                "the file is cut short."
                              : lastLine + lacks)},
            // A delimited table ends at its first empty line.
            {"blank lines only", fixed ? "\n   \n\n" : "\n\n", none},
        };
        if (fixed) {
            cases.push_back({"a blank index in the middle", a + "    2         1       3.5\n" + b,
                             refused + middleLine + "the field \"iy\" is empty."});
        } else {
            cases.push_back({"a row without its mean in the middle", a + "2,2,1\n" + b, refused + middleLine + lacks});
            // Its closing quote cut off, the last field would read as whole.
            cases.push_back({"cut inside the quotes of the last mean", a + b + "\"2\",\"2\",\"1\",\"22",
                             refused + "Line 4 of means.csv ends inside a quoted field: the file is cut short."});
        }
        for (Case& c : cases)
            c.text = title + c.text;
        // Without a title line no field is found by its name.
        cases.push_back(
            {"an empty file", "", kind == MeanFile::ByNames ? "Error : field name \"ix\" not found." : none});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const MeanRun threaded = krigeFromMeans<TestThreaded>(kind, c.text);
            EXPECT_FALSE(threaded.result);
            EXPECT_TRUE(threaded.stored.empty());
            EXPECT_EQ(threaded.workers, 0);
            EXPECT_EQ(threaded.errors, std::vector<std::string>{c.told});
            const MeanRun single = krigeFromMeans<GeoKrigingLegacy>(kind, c.text);
            EXPECT_FALSE(single.result);
            EXPECT_TRUE(single.stored.empty());
            EXPECT_EQ(single.errors, std::vector<std::string>{c.told});
        }
        // Cut inside the last mean: the fixed-width line stops before its
        // columns end; a delimited line cannot be told from a whole one
        // without its line end, and reads as it stands.
        const std::string cutMean = title + a + b + last.substr(0, last.size() - 2);
        const MeanRun run = krigeFromMeans<TestThreaded>(kind, cutMean);
        if (fixed) {
            EXPECT_FALSE(run.result);
            EXPECT_TRUE(run.stored.empty());
            EXPECT_EQ(run.errors, std::vector<std::string>{refused + "Line 3 of means.dat ends after column 24, before "
                                                                     "column 25 where its fields end: the file is cut "
                                                                     "short."});
        } else {
            EXPECT_TRUE(run.result);
            EXPECT_TRUE(run.errors.empty());
            ASSERT_EQ(run.stored.count({1, 1, 0}), 1u);
            EXPECT_EQ(run.stored.at({1, 1, 0})[3], 229000);
        }
    }
}

// A fixed-width local-mean file whose lines begin with a block name that is
// not read ("Bloque-ñ", "SÃO"), padded by characters, in UTF-8 or in Latin-1
// (code page 1252), in each line dialect, kriges the blocks of the plain
// file; so does one whose left-aligned means an editor trimmed, its last
// line without its line end stopping inside its mean as the others do.
TEST(GeoKrigingThreaded, localMeanFixedColumnsCountCharactersAndATrimmedLastLineIsWhole)
{
    const MeanFile fixed = MeanFile::FixedWidth;
    const std::string a = meanRow(fixed, 1, 1, 1, "4.5"), b = meanRow(fixed, 3, 2, 2, "5"),
                      c = meanRow(fixed, 2, 2, 1, "3.5");
    const MeanRun reference = krigeFromMeans<TestThreaded>(fixed, a + b + c);
    ASSERT_TRUE(reference.result);
    ASSERT_EQ(reference.stored.size(), 3u);
    const std::string named = "Bloque-\xC3\xB1  " + a + "S\xC3\x83O       " + b + "F\xC3\xA9" "b\xC3\xA9      " + c;
    for (const bool latin1 : {false, true})
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(latin1 ? "Latin-1, " : "UTF-8, ") + dialect.name);
            const MeanRun run = krigeFromMeans<TestThreaded>(
                fixed, quarrix_test::inDialect(latin1 ? platform::utf8ToCp1252(named) : named, dialect), true, 10);
            EXPECT_TRUE(run.result);
            EXPECT_TRUE(run.errors.empty());
            EXPECT_EQ(run.stored, reference.stored);
        }
    const std::string trimmed = "    1    1    14.5\n    3    2    25\n    2    2    13.5";
    for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
        SCOPED_TRACE(std::string("trimmed, ") + dialect.name);
        const MeanRun run = krigeFromMeans<TestThreaded>(fixed, quarrix_test::inDialect(trimmed, dialect));
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.errors.empty());
        EXPECT_EQ(run.stored, reference.stored);
    }
}

// A field that is not one number, read as its leading part, would krige
// another block or with another mean: two numbers in a column ("1  2", a
// mean "1.5 2.5"), a Fortran exponent ("1.5D+02"), a fraction for an index
// (1.5 is not block 1). Each refuses the run with its line in every kind of
// file; a whole index written with a dot ("2.", "1.000") is that index.
TEST(GeoKrigingThreaded, localMeanFieldThatIsNotOneNumberIsRefused)
{
    const std::string refused =
        "The local means cannot be read, and the kriging stopped before its first block: no block was kriged.\n\n";
    const auto row = [](MeanFile kind, const char* i, const char* j, const char* k, const char* mean) {
        char text[64];
        std::snprintf(text, sizeof text, kind == MeanFile::FixedWidth ? "%5s%5s%5s%10s\n" : "%s,%s,%s,%s\n", i, j, k,
                      mean);
        return std::string(text);
    };
    const struct {
        const char* what;
        const char* iy;
        const char* mean;
        const char* told; // after the line
    } cases[] = {
        {"two numbers in an index", "1  2", "3", "\"1  2\" is not a whole number."},
        {"a fraction for an index", "1.5", "3", "\"1.5\" is not a whole number."},
        {"a fraction without its leading digit", ".5", "3", "\".5\" is not a whole number."},
        {"two numbers in a mean", "2", "1.5 2.5", "\"1.5 2.5\" is not a number."},
        {"a Fortran exponent in a mean", "2", "1.5D+02", "\"1.5D+02\" is not a number."},
    };
    for (const MeanFile kind : kMeanFiles) {
        SCOPED_TRACE(describe(kind));
        const std::string title = meanTitle(kind);
        const std::string name = meanFileName(kind);
        const std::string first = row(kind, "1", "1", "1", "4.5");
        const std::string second = "Line " + std::to_string(kind == MeanFile::FixedWidth ? 2 : 3) + " of " + name + ": ";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const MeanRun run = krigeFromMeans<TestThreaded>(kind, title + first + row(kind, "2", c.iy, "1", c.mean));
            EXPECT_FALSE(run.result);
            EXPECT_TRUE(run.stored.empty());
            EXPECT_EQ(run.errors, std::vector<std::string>{refused + second + c.told});
        }
        const MeanRun whole =
            krigeFromMeans<TestThreaded>(kind, title + first + row(kind, "2.", "1.000", "1", "3.5"));
        EXPECT_TRUE(whole.result);
        EXPECT_TRUE(whole.errors.empty());
        EXPECT_EQ(whole.stored.count({1, 0, 0}), 1u);
        if (whole.stored.count({1, 0, 0}) == 1) {
            EXPECT_EQ(whole.stored.at({1, 0, 0})[3], 3.5);
        }
    }
}

// The whole local-mean file in every dialect kriges the blocks of the plain
// file, with the same values: CR LF, a byte-order mark, quoted fields, its
// last line without a line end, and blank lines where the kind takes them
// (a delimited table ends at its first empty line, so only a line of
// delimiters may stand between rows).
TEST(GeoKrigingThreaded, localMeanFileInEveryDialect)
{
    for (const MeanFile kind : kMeanFiles) {
        SCOPED_TRACE(describe(kind));
        const bool fixed = kind == MeanFile::FixedWidth;
        const std::string title = meanTitle(kind);
        const std::string a = meanRow(kind, 1, 1, 1, "4.5"), b = meanRow(kind, 3, 2, 2, "5"),
                          outside = meanRow(kind, 13, 1, 1, "4"), c = meanRow(kind, 2, 2, 1, "3.5");
        const std::string plain = title + a + b + outside + c;
        const MeanRun reference = krigeFromMeans<TestThreaded>(kind, plain);
        ASSERT_TRUE(reference.result);
        ASSERT_TRUE(reference.errors.empty());
        ASSERT_EQ(reference.stored.size(), 3u);
        EXPECT_EQ(reference.stored.at({0, 0, 0})[3], 4.5);
        EXPECT_EQ(reference.stored.at({2, 1, 1})[3], 5);
        EXPECT_EQ(reference.stored.at({1, 1, 0})[3], 3.5);

        const auto crlf = [](std::string text) {
            std::string out;
            for (const char ch : text)
                out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            return out;
        };
        const std::string quoted = title + "\"1\",\"1\",\"1\",\"4.5\"\n" + b + "\"13\", \"1\" ,1,4\n" + c;
        const std::string blankLines =
            fixed ? "\n" + a + "   \n" + b + "\n\n" + outside + c + "\n  \n" : title + a + ",,,\n" + b + outside + c + "\n\n";
        const struct {
            const char* what;
            std::string text;
        } dialects[] = {
            {"CR LF", crlf(plain)},
            {"a byte-order mark", "\xEF\xBB\xBF" + plain},
            {"the last line without its line end", plain.substr(0, plain.size() - 1)},
            {"quoted fields", fixed ? plain : quoted},
            {"blank lines", blankLines},
        };
        for (const auto& d : dialects) {
            SCOPED_TRACE(d.what);
            const MeanRun run = krigeFromMeans<TestThreaded>(kind, d.text);
            EXPECT_TRUE(run.result);
            EXPECT_TRUE(run.errors.empty());
            EXPECT_EQ(run.stored, reference.stored);
        }
    }
}

// A row wider than its titles (in order without titles: than the four
// fields read), or one whose mean is blank, refuses the run with its line in
// every dialect: the mean 0 of "1,1,1,0,85" and a blank mean kriged as -999
// would put (1 - W) times them into the estimate. Empty fields after the
// last title, and the same files without the extra field, krige as before.
TEST(GeoKrigingThreaded, localMeanRowWiderThanItsTitlesOrWithABlankMeanIsRefused)
{
    const std::string refused =
        "The local means cannot be read, and the kriging stopped before its first block: no block was kriged.\n\n";
    struct Dialect {
        const char* what;
        MeanFile kind;
        bool titled;
        const char* quote;
        const char* end;
        bool mark;
    };
    const Dialect dialects[] = {
        {"by names", MeanFile::ByNames, true, "", "\n", false},
        {"by names, CR LF and a mark", MeanFile::ByNames, true, "", "\r\n", true},
        {"in order", MeanFile::InOrder, true, "", "\n", false},
        {"in order, every field quoted", MeanFile::InOrder, true, "\"", "\n", false},
        {"in order without titles", MeanFile::InOrder, false, "", "\n", false},
        {"in order without titles, quoted, CR LF and a mark", MeanFile::InOrder, false, "\"", "\r\n", true},
        {"fixed width", MeanFile::FixedWidth, false, "", "\n", false},
        {"fixed width, CR LF and a mark", MeanFile::FixedWidth, false, "", "\r\n", true},
    };
    // The rows as the dialect writes them: fields quoted or in five and
    // ten columns, a field "" left empty.
    const auto write = [](const Dialect& d, const std::vector<std::vector<std::string>>& rows, bool lastEnd = true) {
        std::string text = d.mark ? "\xEF\xBB\xBF" : "";
        if (d.titled)
            text += std::string("ix,iy,iz,localMean") + d.end;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t f = 0; f < rows[r].size(); ++f) {
                if (d.kind == MeanFile::FixedWidth) {
                    char field[16];
                    std::snprintf(field, sizeof field, f < 3 ? "%5s" : "%10s", rows[r][f].c_str());
                    text += field;
                } else {
                    text += (f ? "," : "") + std::string(d.quote) + rows[r][f] + d.quote;
                }
            }
            if (lastEnd || r + 1 < rows.size())
                text += d.end;
        }
        return text;
    };
    const std::vector<std::string> a{"1", "1", "1", "4.5"}, b{"3", "2", "2", "5"};
    for (const Dialect& d : dialects) {
        SCOPED_TRACE(d.what);
        const bool fixed = d.kind == MeanFile::FixedWidth;
        const std::string name = meanFileName(d.kind);
        // The second row's line.
        const std::string second = "Line " + std::to_string(d.titled ? 3 : 2) + " of " + name;
        const std::string room = d.titled ? "its 4 titles" : "the 4 read from each row";
        const struct {
            const char* what;
            std::string text;
            std::string told; // empty: kriged, the second row's mean as given
            double mean;
        } cases[] = {
            {"a mean of 0,85", write(d, {a, {"2", "2", "1", "0", "85"}, b}),
             refused + second + " holds more fields than " + room + ": field 5 holds \"85\".", 0},
            {"an index of 1,5", write(d, {a, {"2", "1", "5", "1", "3.5"}, b}),
             refused + second + " holds more fields than " + room + ": field 5 holds \"3.5\".", 0},
            {"text after an empty field", write(d, {a, {"2", "2", "1", "3.5", "", "x"}, b}),
             refused + second + " holds more fields than " + room + ": field 6 holds \"x\".", 0},
            {"a blank mean", write(d, {a, {"2", "2", "1", ""}, b}),
             refused + second + ": the field \"localMean\" is empty.", 0},
            {"a blank mean on the last line, without its line end", write(d, {a, b, {"2", "2", "1", ""}}, false),
             refused + "Line " + std::to_string(d.titled ? 4 : 3) + " of " + name +
                 ": the field \"localMean\" is empty.",
             0},
            {"the same row whole", write(d, {a, {"2", "2", "1", "3.5"}, b}), "", 3.5},
            {"an empty field after the last title", write(d, {a, {"2", "2", "1", "3.5", ""}, b}), "", 3.5},
            {"blanks after the last title", write(d, {a, {"2", "2", "1", "3.5", "   "}, b}), "", 3.5},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Fixed columns read what the columns hold: a field beyond them
            // is no field of the row.
            if (fixed && c.told.find("holds more fields") != std::string::npos)
                continue;
            const MeanRun run = krigeFromMeans<TestThreaded>(d.kind, c.text, d.titled);
            if (c.told.empty()) {
                EXPECT_TRUE(run.result);
                EXPECT_TRUE(run.errors.empty());
                ASSERT_EQ(run.stored.count({1, 1, 0}), 1u);
                EXPECT_EQ(run.stored.at({1, 1, 0})[3], c.mean);
                EXPECT_EQ(run.stored.size(), 3u);
                continue;
            }
            EXPECT_FALSE(run.result);
            EXPECT_TRUE(run.stored.empty());
            EXPECT_EQ(run.errors, std::vector<std::string>{c.told});
        }
    }
}

// A field that opens a quote its line does not close refuses the run on its
// line, in every delimited dialect: read on over the line ends, it would take
// in the row after it and krige from one mean too few. So does a field with
// text after its closing quote: a closing quote lost before the next field
// took that field in, and the mean was read from the wrong one. A quote
// inside a field that does not begin with one is a character of its text.
TEST(GeoKrigingThreaded, localMeanQuoteLeftOpenIsRefusedOnItsLine)
{
    const std::string refused =
        "The local means cannot be read, and the kriging stopped before its first block: no block was kriged.\n\n";
    const std::string closedNext = ": field 4 opens a quote that its line does not close (\"3.5): read on, it would "
                                   "take in line 4 as its text.";
    const std::string neverClosed = ": field 4 opens a quote that its line does not close (\"3.5): read on, it would "
                                    "take in line 4, to the end of the file, where no quote closes it.";
    const struct {
        const char* what;
        std::string text; // LF, after the title line
        std::string told;
    } cases[] = {
        {"quoted, its closing quote lost", "\"1\",\"1\",\"1\",\"4.5\"\n\"2\",\"2\",\"1\",\"3.5\n\"3\",\"2\",\"2\",\"5\"\n",
         refused + "Line 3 of means.csv" + closedNext},
        {"unquoted, a quote opened", "1,1,1,4.5\n2,2,1,\"3.5\n3,2,2,5\n", refused + "Line 3 of means.csv" + neverClosed},
        {"quoted, a closing quote lost before the next field",
         "\"1\",\"1\",\"1\",\"4.5\"\n\"2\",\"2\",\"1,\"3.5\"\n\"3\",\"2\",\"2\",\"5\"\n",
         refused + "Line 3 of means.csv: field 3 holds text after its closing quote (\"1,\"3.5\")."},
        {"unquoted, text after a quoted mean", "1,1,1,4.5\n2,2,1,\"3.5\"0\n3,2,2,5\n",
         refused + "Line 3 of means.csv: field 4 holds text after its closing quote (\"3.5\"0)."},
        {"unquoted, the same row whole", "1,1,1,4.5\n2,2,1,3.5\n3,2,2,5\n", ""},
    };
    for (const MeanFile kind : {MeanFile::InOrder, MeanFile::ByNames})
        for (const auto& dialect : quarrix_test::kLineDialects)
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(describe(kind)) + ", " + dialect.name + ", " + c.what);
                const MeanRun run = krigeFromMeans<TestThreaded>(
                    kind, quarrix_test::inDialect("ix,iy,iz,localMean\n" + c.text, dialect));
                if (c.told.empty()) {
                    EXPECT_TRUE(run.result);
                    EXPECT_TRUE(run.errors.empty());
                    ASSERT_EQ(run.stored.count({1, 1, 0}), 1u);
                    EXPECT_EQ(run.stored.at({1, 1, 0})[3], 3.5);
                    continue;
                }
                EXPECT_FALSE(run.result);
                EXPECT_TRUE(run.stored.empty());
                EXPECT_EQ(run.errors, std::vector<std::string>{c.told});
            }
}

// A local-mean file written with a tab or a blank kriges as the same file
// written with ";": an empty field is empty whatever the delimiter. With a
// tab a blank iy took iz's value and iz the mean's (block (2,3,5) kriged
// with the mean of the column after it), where ";" refused the row. A blank
// column after those read, the default file's Note, is no field of theirs.
TEST(GeoKrigingThreaded, localMeanFileReadsAlikeWhateverItsDelimiter)
{
    const std::string refused =
        "The local means cannot be read, and the kriging stopped before its first block: no block was kriged.\n\n";
    const std::vector<std::string> a{"1", "1", "1", "4.5", "ok"}, b{"3", "2", "2", "5", ""};
    const struct {
        const char* what;
        std::vector<std::string> row;
        std::string told; // after the line; empty: kriged
    } cases[] = {
        {"a blank note", {"2", "2", "1", "3.5", ""}, ""},
        {"a blank index", {"2", "", "1", "3.5", "8"}, ": the field \"iy\" is empty."},
        {"a blank first index", {"", "2", "1", "3.5", "8"}, ": the field \"ix\" is empty."},
        {"blanks for an index", {"2", " ", "1", "3.5", "8"}, ": the field \"iy\" is empty."},
        {"a quoted empty mean", {"2", "2", "1", "\"\"", "8"}, ": the field \"localMean\" is empty."},
    };
    const struct {
        const char* what;
        MeanFile kind;
        bool titled;
    } modes[] = {
        {"in order under titles", MeanFile::InOrder, true},
        {"by names", MeanFile::ByNames, true},
        {"in order without titles", MeanFile::InOrder, false},
    };
    // Without titles a row holds the four fields read.
    const auto write = [](char delimiter, bool titled, std::vector<std::vector<std::string>> rows) {
        if (titled)
            rows.insert(rows.begin(), {"ix", "iy", "iz", "localMean", "Note"});
        else
            for (auto& row : rows)
                row.resize(4);
        return tabulix_test::delimitedRows(rows, delimiter);
    };
    for (const auto& m : modes)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(m.what) + ", " + c.what);
            const std::string name = meanFileName(m.kind);
            // What the run kriged or told.
            const auto krige = [&](char delimiter) {
                const MeanRun run = krigeFromMeans<TestThreaded>(m.kind, write(delimiter, m.titled, {a, c.row, b}),
                                                                 m.titled, 0, delimiter);
                std::ostringstream told;
                told.precision(17);
                told << (run.result ? "kriged" : "refused");
                for (const std::string& error : run.errors)
                    told << "\n" << error;
                for (const auto& [block, values] : run.stored) {
                    told << "\n" << std::get<0>(block) << " " << std::get<1>(block) << " " << std::get<2>(block) << ":";
                    for (const double value : values)
                        told << " " << value;
                }
                return told.str();
            };
            // No field of blanks between blanks.
            const std::string read = tabulix_test::expectSameUnderEveryDelimiter(krige, c.row[1] != " ");
            if (c.told.empty()) {
                EXPECT_EQ(read.rfind("kriged\n", 0), 0u) << read;
                EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 3) << read;
            } else {
                EXPECT_EQ(read, "refused\n" + refused + "Line " + std::to_string(m.titled ? 3 : 2) + " of " + name +
                                    c.told);
            }
        }
}
