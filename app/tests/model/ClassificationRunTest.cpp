// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"

#include "model/RunEndTexts.h"

#include <set>

namespace {

// Every block of the model stored with class 7; composites at the centres
// of the 25 blocks of bench 1, hole "H<column>". Ellipsoid 0 is the sphere
// of 10.5 (a block's centre and its neighbours'), ellipsoid 1 "large" one
// of 25.
class ClassificationRunTest : public EstimationFixture {
protected:
    // The runs here give -1 or a rule's position, at most 2, so 7 marks a block that no run has
    // touched.
    static constexpr std::int32_t kOld = 7;

    void SetUp() override
    {
        // The base fixture has to come first, because the large ellipsoid is copied from the one
        // it leaves at index 0.
        EstimationFixture::SetUp();
        CEstimationSettings& s = theEstimationSettings();
        Ellipsoid large = s.m_ellipsoids[0];
        large.name = "large";
        large.majorAxis = large.medianAxis = large.minorAxis = 25.0;
        // Appended last, so "large" gets index 1 and "default" stays at 0.
        s.m_ellipsoids.push_back(large);
        setComposites(benchLayer(10, [](int, int) { return 1.0f; }));
        storeEveryBlock();
        BlockClassificationSettings& c = theClassificationSettings();
        c.Clear();
        // Both ends are included: 5 columns, 5 rows and 3 benches, 75 blocks in all.
        c.startIx = c.startIy = c.startIz = 0;
        c.endIx = c.endIy = 4;
        c.endIz = 2;
    }

    // Starts from an emptied store, so a test can call it again between runs to wipe the classes
    // of the run before.
    static void storeEveryBlock(std::int32_t classIndex = kOld)
    {
        BlockModel& m = theBlockModel();
        m.InitializeBlocks();
        const CompositeModel& c = theCompositeModel();
        // The sizes have to be the current counts of the composite model and the seams, since
        // PutBlock throws for a block of other counts.
        Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
        b.status = Block::kLoaded;
        b.classIndex = classIndex;
        for (std::int64_t n = 0; n < m.BlockCount(); ++n)
            ASSERT_TRUE(m.PutBlock(n, b));
    }

    // The rule's name and its class label differ, so a message that mixes them up is noticed. A
    // maxSameName of 0 sets no limit on the samples of one hole.
    static BlockClassification rule(const std::string& label, const std::string& ellipsoid, std::int32_t minSamples,
                                    std::int32_t maxSameName = 0)
    {
        BlockClassification r;
        r.name = label + " rule";
        r.classLabel = label;
        r.ellipsoidName = ellipsoid;
        r.minSamples = minSamples;
        r.maxSameName = maxSameName;
        r.selected = 1;
        return r;
    }

    static std::int32_t classAt(std::int32_t ix, std::int32_t iy, std::int32_t iz)
    {
        const auto blocks = storedBlocks();
        const auto it = blocks.find(theBlockModel().GetBlockNumber(ix, iy, iz));
        // A block that is not stored gives -12345, which cannot be mistaken for -1, the class of a
        // block that no rule took.
        return it == blocks.end() ? -12345 : it->second.classIndex;
    }

    // The blocks, by bench and row, that no longer hold the old class.
    static std::set<std::pair<std::int32_t, std::int32_t>> changedRows()
    {
        std::set<std::pair<std::int32_t, std::int32_t>> rows;
        for (const auto& [number, block] : storedBlocks()) {
            if (block.classIndex == kOld)
                continue;
            std::int32_t ix, iy, iz;
            theBlockModel().BlockNumberToIndices(number, ix, iy, iz);
            // Bench before row, the order in which a run walks. One changed block is enough to
            // enter its row.
            rows.emplace(iz, iy);
        }
        return rows;
    }
};

TEST_F(ClassificationRunTest, CountingSamplesInTheEllipsoid)
{
    // Hole A three times, B once, C on the sphere's surface, D just outside.
    setComposites({at(1, 0, 0, 1, "A"), at(2, 0, 0, 1, "A"), at(3, 0, 0, 1, "A"), at(0, 4, 0, 1, "B"),
                   at(0, 0, 10.5, 1, "C"), at(0, 0, 10.6, 1, "D")});
    PrepareClassificationSearch();
    std::int32_t count = -1;
    struct Case {
        // Composites 0 to 2 are hole A, then come B, C and D. A limit of 1 leaves one each of A, B
        // and C (3), a limit of 2 adds a second A (4), and 0 or less is no limit (5). First and
        // last are both included: 3 to 5 holds B and C, and 4 to 3 is empty.
        std::int32_t maxSameName, first, last, expected;
    } cases[] = {{0, 0, 5, 5}, {-3, 0, 5, 5}, {1, 0, 5, 3}, {2, 0, 5, 4}, {0, 3, 5, 2}, {0, 4, 3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CountSamplesInEllipsoid(0, c.maxSameName, c.first, c.last, 0, 0, 0, count), c.expected)
            << c.maxSameName << " " << c.first << ".." << c.last;
        EXPECT_EQ(count, c.expected);
    }
    // The classification's own filters.
    theClassificationSettings().betweenSurfacesOnly = 1;
    // Only the second sample of hole A is marked as between the surfaces, so it alone is counted.
    theCompositeModel().composites[1].betweenSurfaces = 1;
    EXPECT_EQ(CountSamplesInEllipsoid(0, 0, 0, 5, 0, 0, 0, count), 1);
    theClassificationSettings().betweenSurfacesOnly = 0;
    for (Composite& c : theCompositeModel().composites)
        c.userTag = c.name == "A" ? 0 : -1;
    // The surface filter is off again and tag 0 is chosen: A's three samples count, while B and C,
    // with tag -1, drop out although they lie inside.
    theCompositeModel().classificationFilter.userTags = {0};
    theCompositeModel().classificationTagCounts = {0, 0, 1};
    EXPECT_EQ(CountSamplesInEllipsoid(0, 0, 0, 5, 0, 0, 0, count), 3);
}

TEST_F(ClassificationRunTest, TheFirstRuleThatHoldsEnoughSamplesGivesTheClass)
{
    BlockClassificationSettings& c = theClassificationSettings();
    RecordingProgress progress;
    struct Case {
        const char* what;
        std::vector<BlockClassification> rules;
        std::int32_t interior, corner, below;
    } cases[] = {
        // Interior blocks of bench 1 hold 5 in the small sphere, corners 3,
        // the blocks below one; the large sphere holds at least 3 anywhere.
        {"small before large", {rule("Measured", "default", 5), rule("Indicated", "large", 3)}, 0, 1, 1},
        {"minimum 0 takes every block", {rule("All", "default", 0), rule("Never", "default", 1)}, 0, 0, 0},
        {"one sample of a hole", {rule("Holes", "default", 3, 1)}, 0, -1, -1},
        {"four holes are too many", {rule("Holes", "default", 4, 1)}, -1, -1, -1},
        {"no rule", {}, -1, -1, -1},
    };
    for (const Case& k : cases) {
        c.selectedClasses = k.rules;
        // The blocks are not stored anew between the cases, so each run must overwrite the class
        // of the one before, with -1 where no rule holds.
        EXPECT_EQ(ClassifyBlocks(), 1);
        // An interior block reaches itself and four neighbours, in three columns and so three
        // holes. That meets a minimum of 3 with one sample per hole, but not one of 4. The corner
        // reaches two holes and the block below one.
        EXPECT_EQ(classAt(2, 2, 1), k.interior) << k.what;
        EXPECT_EQ(classAt(0, 0, 1), k.corner) << k.what;
        EXPECT_EQ(classAt(2, 2, 0), k.below) << k.what;
        EXPECT_EQ(theBlockModel().classified, 1);
    }
    // A rule without its ellipsoid would give its blocks the next rule's
    // class: the run refuses, naming it, and changes nothing.
    c.selectedClasses = {rule("Gone", "gone", 0), rule("Large", "large", 0)};
    const auto before = storedBlocks();
    const int opened = progress.opened;
    EXPECT_EQ(ClassifyBlocks(), 0);
    EXPECT_NE(LastClassificationRun().refusal.find(
                  "Rule \"Gone rule\" (class \"Gone\"): \"gone\" is not a search ellipsoid of the project."),
              std::string::npos)
        << LastClassificationRun().refusal;
    EXPECT_EQ(storedBlocks(), before);
    // The refusal comes before any progress bar is opened.
    EXPECT_EQ(progress.opened, opened);
    c.selectedClasses = {rule("Large", "large", 0)};
    EXPECT_EQ(ClassifyBlocks(), 1);
    // The run looks the ellipsoid up by name and leaves its position in the project's list in the
    // rule.
    EXPECT_EQ(c.selectedClasses[0].ellipsoidIndex, 1);
    EXPECT_EQ(progress.captions.front(), "Classifying Blocks");
    // Indices start at 0, but the texts shown to the user count benches and rows from 1.
    EXPECT_EQ(progress.texts.front(), "Classifying Blocks - Bench #1  Row #1");
    EXPECT_EQ(LastClassificationRun().visited, 75);
    EXPECT_EQ(LastClassificationRun().stored, 75);
}

TEST_F(ClassificationRunTest, ExtentsEscapeAndUnstoredBlocks)
{
    BlockClassificationSettings& c = theClassificationSettings();
    c.selectedClasses = {rule("All", "default", 0)};
    {
        // No column: the rows are walked and the bar advances per bench.
        c.startIx = 3;
        c.endIx = 1;
        RecordingProgress progress;
        ClassifyBlocks();
        EXPECT_TRUE(changedRows().empty());
        EXPECT_EQ(progress.steps, 3);
        EXPECT_EQ(progress.rows, 15);
        c.startIx = 0;
        c.endIx = 4;
    }
    {
        // With no bench there is no row to walk either, so the bar does not move at all.
        c.startIz = 2;
        c.endIz = 1;
        RecordingProgress progress;
        ClassifyBlocks();
        EXPECT_EQ(progress.rows, 0);
        EXPECT_EQ(progress.steps, 0);
        c.startIz = 0;
        c.endIz = 2;
    }
    for (int threads : {1, 3}) {
        RowPipeline::SetThreads(threads);
        storeEveryBlock();
        // Escape before row 7, the third row of bench 2.
        RecordingProgress progress(7);
        ClassifyBlocks();
        // Seven rows were finished before the stop, five of the first bench and two of the second.
        // With 3 threads, no row after the stop may reach the store, even if it was already worked
        // out.
        EXPECT_EQ(changedRows(), (std::set<std::pair<std::int32_t, std::int32_t>>{
                                     {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}}))
            << threads;
        EXPECT_TRUE(LastClassificationRun().stopped);
        // A stopped run also leaves the model marked as classified, since part of its blocks now
        // hold new classes.
        EXPECT_EQ(theBlockModel().classified, 1);
        EXPECT_EQ(progress.closed, 1);
    }
    // Blocks that are not stored are not classified.
    theBlockModel().InitializeBlocks();
    RecordingProgress progress;
    ClassifyBlocks();
    EXPECT_TRUE(storedBlocks().empty());
    EXPECT_EQ(LastClassificationRun().visited, 75);
}

TEST_F(ClassificationRunTest, EnvelopesThenOutsideAndTheClassificationSurfaces)
{
    BlockClassificationSettings& c = theClassificationSettings();
    c.selectedClasses = {rule("All", "default", 0)};
    EnvelopeSet& set = theEnvelopeSet();
    Envelope a;
    a.name = "A";
    // Runs are kept by bench, then row, as pairs of first and last column, both included. Only
    // bench 1 gets any: columns 0 to 1, and column 1 once more.
    a.blockRuns.assign(3, std::vector<std::vector<std::int32_t>>(5));
    for (auto& row : a.blockRuns[1])
        row = {0, 1, 1, 1};
    a.classificationSelected = 1;
    set.envelopes = {a};
    set.count = 1;
    set.classifyOutside = 1;
    RecordingProgress progress;
    ClassifyBlocks();
    // The selected envelope comes first by its index, and -1 stands for the pass over the blocks
    // outside.
    EXPECT_EQ(set.classificationEntries, (std::vector<std::int32_t>{0, -1}));
    // The limits give A the two columns of bench 1 and every other block to
    // the outside: each block is classified once.
    std::size_t changed = 0;
    for (const auto& [number, block] : storedBlocks())
        changed += block.classIndex == 0 ? 1 : 0;
    EXPECT_EQ(changed, storedBlocks().size());
    EXPECT_EQ(classAt(4, 0, 2), 0);
    EXPECT_EQ(LastClassificationRun().visited, 5 * 5 * 3);
    // Column 1 of bench 1 lies in both of A's runs: each block counts once.
    EXPECT_EQ(LastClassificationRun().stored, 75);
    EXPECT_EQ(LastClassificationRun().classified, 75);
    // With envelopes the bar advances once per entry, here A and the outside, and not once per
    // bench.
    EXPECT_EQ(progress.range, 2);
    EXPECT_EQ(progress.steps, 2);
    const std::vector<std::string> expected{"Classifying Envelope A (1 of 2) - Bench #2",
                                            "Classifying Blocks Outside Envelopes (2 of 2) - Bench #3"};
    for (const std::string& text : expected)
        EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), text), progress.texts.end()) << text;

    // The part between the classification's own surfaces decides: above the
    // top at 15, bench 2 keeps its class.
    storeEveryBlock();
    set.classifyOutside = 0;
    // With neither an envelope nor the outside chosen, the run covers the plain extents again, so
    // the surface alone decides here.
    set.envelopes[0].classificationSelected = 0;
    setSurfaces({flatSurface(theBlockModel(), 15.0f)});
    c.topSurface = 0;
    ClassifyBlocks();
    EXPECT_EQ(classAt(1, 1, 1), 0);
    // A block above the surface is left untouched and keeps 7. It is not reset to -1.
    EXPECT_EQ(classAt(1, 1, 2), kOld);
}

// The blocks a run leaves as they were, above the top surface at 15 m
// (bench 3's 25), are counted in its end: left unclassified when they had
// no class, else as keeping their earlier one.
TEST_F(ClassificationRunTest, TheEndCountsTheBlocksOutsideTheSurfacesChosen)
{
    BlockClassificationSettings& c = theClassificationSettings();
    // Minimum 0 takes every block that the run may classify, so only the surface separates the 50
    // blocks of the two lower benches from the 25 above.
    c.selectedClasses = {rule("All", "default", 0)};
    setSurfaces({flatSurface(theBlockModel(), 15.0f)});
    c.topSurface = 0;
    const struct {
        std::int32_t earlier;
        std::int64_t without, kept;
        const char *ended, *lines;
    } cases[] = {
        {-1, 25, 0,
         "Classification ended: 50 blocks classified, 25 left unclassified (25 of them outside the seams or "
         "surfaces chosen).",
         "\n    Blocks Classified     : 50\n    Blocks Unclassified   : 25 (25 outside the seams or surfaces chosen)"},
        {kOld, 0, 25,
         "Classification ended: 50 blocks classified, 0 left unclassified, 25 outside them kept their earlier "
         "class.",
         "\n    Blocks Classified     : 50\n    Blocks Unclassified   : 0"
         "\n    Earlier Class Kept    : 25 (outside the seams or surfaces chosen)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.earlier);
        storeEveryBlock(k.earlier);
        RecordingProgress progress;
        ASSERT_EQ(ClassifyBlocks(), 1);
        const ClassificationRunStats& run = LastClassificationRun();
        // Blocks outside the surfaces are not written back, so they do not count as stored.
        EXPECT_EQ(run.stored, 50);
        EXPECT_EQ(run.classified, 50);
        EXPECT_EQ(run.outsideWithout, k.without);
        EXPECT_EQ(run.outsideKept, k.kept);
        EXPECT_EQ(ClassificationEndText(run), k.ended);
        EXPECT_EQ(ClassificationCountLines(run), k.lines);
    }
}

TEST_F(ClassificationRunTest, EveryThreadCountGivesWhatOneThreadGives)
{
    BlockClassificationSettings& c = theClassificationSettings();
    c.selectedClasses = {rule("Measured", "default", 5, 2), rule("Indicated", "large", 9, 2),
                         rule("Inferred", "large", 3)};
    EnvelopeSet& set = theEnvelopeSet();
    Envelope a;
    a.name = "A";
    // Columns 0 to 3 and 2 to 4 overlap in every row, so the envelope covers the whole model and
    // columns 2 and 3 are listed twice, a case where threads could count or classify a block
    // double.
    a.blockRuns.assign(3, std::vector<std::vector<std::int32_t>>(5, {0, 3, 2, 4}));
    a.classificationSelected = 1;
    set.envelopes = {a};
    set.count = 1;
    std::map<std::int64_t, StoredBlock> one;
    ClassificationRunStats oneStats;
    // One thread has to come first, because its blocks and statistics are what the other rounds
    // are compared with.
    for (int threads : {1, 2, 6}) {
        RowPipeline::SetThreads(threads);
        storeEveryBlock();
        RecordingProgress progress;
        ClassifyBlocks();
        if (threads == 1) {
            one = storedBlocks();
            oneStats = LastClassificationRun();
            // Makes sure that the reference holds real classes. Otherwise runs that classify
            // nothing would agree as well.
            EXPECT_GT(oneStats.classified, 10);
            continue;
        }
        EXPECT_EQ(storedBlocks(), one) << threads;
        EXPECT_EQ(LastClassificationRun(), oneStats) << threads;
    }
}

} // namespace
