// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include "AlgorithmRecord.h"
#include "EstimationFixtures.h"
#include "KrigingFixtures.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Copies the C array into a std::array so that a matrix can be returned by value and compared or
// looped over by the tests.
Matrix rotmaf(double azimuth, double dip, double spin, int flag)
{
    double m[3][3];
    GeoEstimationAlgorithm::Rotmaf(azimuth, dip, spin, flag, m);
    Matrix out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = m[r][c];
    return out;
}

} // namespace

TEST(GeoEstimationAlgorithm, rotmafGivesTheEllipsoidFrame)
{
    // One case checks a single row, since row 0 alone tells where the major axis points; rows 1
    // and 2 are listed where the whole frame matters.
    struct Case {
        double azimuth, dip, spin;
        int row;
        std::array<double, 3> expected;
    };
    // With flag 1, row 0 is (cos dip * sin azimuth, cos dip * cos azimuth, sin dip). For azimuth
    // 45 and dip 30 that is 0.866025 * 0.707107 = 0.612372 twice, then 0.5. The spin of 20 leaves
    // this row alone because it turns about the major axis itself.
    const Case cases[] = {
        // Azimuth 0 is a quarter turn about Z: the major axis onto +Y.
        {0, 0, 0, 0, {0, 1, 0}},
        {0, 0, 0, 1, {-1, 0, 0}},
        {0, 0, 0, 2, {0, 0, 1}},
        // Azimuth 90 is the neutral orientation.
        {90, 0, 0, 0, {1, 0, 0}},
        {90, 0, 0, 1, {0, 1, 0}},
        {90, 0, 0, 2, {0, 0, 1}},
        {90, 30, 0, 0, {0.866025, 0, 0.5}},
        {45, 30, 20, 0, {0.612372, 0.612372, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.azimuth << " " << c.dip << " " << c.spin << " row " << c.row);
        // The expected numbers are written to six decimals, hence the tolerance of 1e-6 rather
        // than the 1e-12 used where values are computed.
        const Matrix m = rotmaf(c.azimuth, c.dip, c.spin, 1);
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(m[c.row][col], c.expected[col], 1e-6);
    }
}

TEST(GeoEstimationAlgorithm, rotmafFlagZeroFlipsTheTermsOfTheDip)
{
    const Matrix one = rotmaf(45, 30, 20, 1);
    const Matrix zero = rotmaf(45, 30, 20, 0);
    // The dip is negated before its sine is taken, giving -0.5 here. Flag 0 leaves this sine as it
    // is in the last term of row 0, and flag 1 turns it to +0.5.
    const double sB = std::sin(-30 * GeoEstimationAlgorithm::kDegreesToRadians);
    EXPECT_NEAR(zero[0][2], sB, 1e-12);
    EXPECT_NEAR(one[0][2], -sB, 1e-12);
    // Terms without the dip's sine stay; every term with it changes.
    EXPECT_DOUBLE_EQ(zero[0][0], one[0][0]);
    EXPECT_DOUBLE_EQ(zero[1][2], one[1][2]);
    EXPECT_DOUBLE_EQ(zero[2][2], one[2][2]);
    // These terms add a part with the dip's sine to a part without it, so they change in size and
    // not just in sign. The spin has to be non-zero for this: at spin 0 row 1 is horizontal
    // whatever the dip, and it would be equal under both flags.
    for (auto [r, c] : {std::pair{1, 0}, {1, 1}, {2, 0}, {2, 1}})
        EXPECT_GT(std::abs(zero[r][c] - one[r][c]), 1e-3) << r << "," << c;
    // Both conventions are rotations: the rows stay orthonormal.
    for (const Matrix& m : {zero, one})
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                // The dot product of two rows must be 1 for a row with itself and 0 for two
                // different rows.
                double dot = 0;
                for (int k = 0; k < 3; ++k)
                    dot += m[a][k] * m[b][k];
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
            }
}

TEST(GeoEstimationAlgorithm, rotXYZTakesTheRowsDotTheVector)
{
    // RotXYZ overwrites its arguments, so all three products must be taken from the old values.
    // Here (3, 4, 5) becomes (4, -3, 5); if the new x were used for the second row, y would come
    // out as -4.
    double m[3][3];
    GeoEstimationAlgorithm::Rotmaf(0, 0, 0, 1, m);
    double x = 3, y = 4, z = 5;
    GeoEstimationAlgorithm::RotXYZ(x, y, z, m);
    EXPECT_NEAR(x, 4, 1e-12);
    EXPECT_NEAR(y, -3, 1e-12);
    EXPECT_NEAR(z, 5, 1e-12);

    // The matrix is not symmetric, so rows cannot be mistaken for columns: row 0 gives 1 - 2 + 6 =
    // 5, whereas column 0 would give 1 - 4 + 14 = 11.
    const double general[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    x = 1, y = -1, z = 2;
    GeoEstimationAlgorithm::RotXYZ(x, y, z, general);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 11);
    EXPECT_DOUBLE_EQ(z, 19);
}

// ---- the estimator -----------------------------------------------------------------------

namespace {

// The defaulted equality lets whole vectors of visited blocks be compared, which checks their
// order as well as their number.
struct Block {
    std::int32_t i, j, k;
    bool operator==(const Block&) const = default;
};

// Records what the run asks of it; searches at every block when asked.
class TestEstimator : public GeoEstimationAlgorithm {
public:
    GeoStream* createInstance() const override { return new TestEstimator(); }
    void initialize() override { ++initialized; }
    // The grid values are ignored, which is why the tests of this estimator can run with a null
    // store.
    void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues*) override
    {
        blocks.push_back({i, j, k});
        // A zero-based index times the block size plus the origin gives the block's centre, so the
        // grid origin is the centre of block 0 and not its corner. With blocks of 10 and origin 0,
        // index 5 searches at 50.
        if (searching)
            found.push_back(UserSearch(i * theGrid.getXBlockSize() + theGrid.getXGridOrigin(),
                                       j * theGrid.getYBlockSize() + theGrid.getYGridOrigin(),
                                       k * theGrid.getZBlockSize() + theGrid.getZGridOrigin()));
        // The flag is raised while a block is still being worked on; the run has to notice it
        // before it asks for the next one.
        if (stopAfter && blocks.size() == stopAfter)
            setBreakFlag(true);
    }
    void finalize() override { ++finalized; }

    // Prepares the composites as a run does up to the given bench and row.
    void prepare(std::int32_t bench, std::int32_t row)
    {
        // The step for all benches comes first and is needed once; the bench and row windows set
        // by moveTo build on it.
        CalcCompositeRangeForAllBenches();
        moveTo(bench, row);
    }
    // May be called again for another bench and row without repeating the step for all benches.
    void moveTo(std::int32_t bench, std::int32_t row)
    {
        // The bench is set before the row, in the order in which a run goes down from benches to
        // rows.
        CalcCompositeRangeForBenches(bench);
        CalcCompositeRangeForColumn(row);
    }
    // The values of the composites the last search found, nearest first.
    std::vector<double> foundValues() const
    {
        std::vector<double> out;
        // The list has no separate count here: the first index past the last found composite gives
        // null and ends the loop.
        for (std::int32_t n = 0; getSearchComposite(n); ++n)
            out.push_back(getSearchComposite(n)->value);
        return out;
    }
    std::vector<double> workingValues() const
    {
        // Reads the working composites as screening left them, so dropped ones are absent and
        // altered values appear in their altered form.
        std::vector<double> out;
        for (const EstimationComposite& c : composites)
            out.push_back(c.value);
        return out;
    }

    using GeoEstimationAlgorithm::GetSample;
    using GeoEstimationAlgorithm::screenComposites;
    using GeoEstimationAlgorithm::UserSearch;
    using GeoEstimationAlgorithm::UserSearchEnlarged;

    // Counters rather than flags, so a hook called twice in a run is noticed as well as one that
    // was never called.
    int initialized = 0;
    int finalized = 0;
    std::vector<Block> blocks;
    bool searching = false;
    // Holds one search result per visited block, in the order of blocks, and stays empty unless
    // searching is set.
    std::vector<std::int32_t> found;
    // Number of blocks after which the run is told to stop; 0 lets it go to the end.
    std::size_t stopAfter = 0;
};

// Blocks from 0 to 90 on every axis and an upright sphere.
void setUp(TestEstimator& estimator, double radius)
{
    placeOnBlocks(estimator, 10, 10, 10, radius);
}

} // namespace

TEST(GeoEstimationAlgorithm, settingsAsTheCallerGivesThem)
{
    TestEstimator estimator;
    // The six values are, in order, the search type, the fewest and most samples, the fewest
    // octants, the most samples per octant and the count per hole.
    std::int32_t values[6] = {};
    estimator.getSearchParameters(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]);
    EXPECT_EQ(std::vector<std::int32_t>(values, values + 6), (std::vector<std::int32_t>{0, 1, 1, 0, 0, 1}));

    estimator.setSearchParameters(1, 2, 12, 3, 4, 5);
    estimator.getSearchParameters(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]);
    EXPECT_EQ(std::vector<std::int32_t>(values, values + 6), (std::vector<std::int32_t>{1, 2, 12, 3, 4, 5}));
    // No per-hole count turns the limit off and keeps the count.
    estimator.setSearchParameters(0, 1, 1, 0, 0, -1);
    // Null outputs are skipped, so a caller can ask for one setting alone. The -1 just given does
    // not replace the 5 set before.
    estimator.getSearchParameters(nullptr, nullptr, nullptr, nullptr, nullptr, &values[5]);
    EXPECT_EQ(values[5], 5);

    estimator.addAssay("AU");
    estimator.addAssay("SG");
    // AU is added a second time on purpose: looking it up must still give its first place, index
    // 0.
    estimator.addAssay("AU");
    estimator.setAssayToEstimate("AU");
    estimator.setAssayDensity("SG");
    // REC is not in the assay list, so its index is -1 and not a fallback to some other assay.
    estimator.setAssayRecovery("REC");
    EXPECT_EQ(estimator.getAssayToEstimate(), 0);
    EXPECT_EQ(estimator.getAssayDensity(), 1);
    EXPECT_EQ(estimator.getAssayRecovery(), -1);
    // Indices are answered from the current list, so an assay that was found a moment ago gives -1
    // once the list is empty.
    estimator.clearAssay();
    EXPECT_EQ(estimator.getAssayToEstimate(), -1);

    estimator.setCutOff(3);
    EXPECT_EQ(estimator.getCutOff(), 3.0);

    // Names are those of the master set, found without regard to case.
    MasterEnvelopes envelopes;
    envelopes.addBox("pit", 0, 1, 0, 1, 0, 1);
    // Asked for as "PIT", the envelope is reported under the spelling of the master set, "pit".
    estimator.setEstimationEnvelope("PIT");
    estimator.setScreeningEnvelope("ore");
    EXPECT_EQ(estimator.getEstimationEnvelopeName(), "pit");
    EXPECT_EQ(estimator.getScreeningEnvelopeName(), "");
    EXPECT_FALSE(estimator.getEstimationEnvelope().isEmpty());
    // An empty name takes the envelope away again.
    estimator.setEstimationEnvelope("");
    EXPECT_EQ(estimator.getEstimationEnvelopeName(), "");
    // A name the set does not hold yet is kept and found once it exists.
    envelopes.addBox("ore", 0, 1, 0, 1, 0, 1);
    EXPECT_EQ(estimator.getScreeningEnvelopeName(), "ore");
}

TEST(GeoEstimationAlgorithm, runWithoutCompositesDoesNothing)
{
    TestEstimator estimator;
    setUp(estimator, 10);
    // 123 is a marker. It is still there after the run, which shows that a run without composites
    // returns before it touches the progress, though it does report success.
    estimator.setProgressValue(123);
    EXPECT_TRUE(estimator.run(nullptr));
    EXPECT_EQ(estimator.initialized, 0);
    EXPECT_EQ(estimator.finalized, 0);
    EXPECT_TRUE(estimator.blocks.empty());
    EXPECT_EQ(estimator.getProgressValue(), 123);
}

TEST(GeoEstimationAlgorithm, runVisitsBenchRowAndColumnWithZeroBasedIndices)
{
    TestEstimator estimator;
    GeoBlocksGrid grid;
    // The last six numbers are the first and last block on each axis, counted from 1: columns 3 to
    // 5, rows 2 to 3, benches 1 to 2. The estimator is to see them as 2 to 4, 1 to 2 and 0 to 1.
    grid.setGridA(10, 10, 10, 0, 0, 0, 3, 2, 1, 5, 3, 2);
    estimator.setGrid(grid);
    estimator.addComposite(30, 10, 0, 1, "A", 1, 1);
    EXPECT_TRUE(estimator.run(nullptr));
    EXPECT_EQ(estimator.initialized, 1);
    EXPECT_EQ(estimator.finalized, 1);
    // The column runs fastest, then the row, then the bench. The bench and row windows of
    // composites depend on this nesting, so the order is compared and not just the set of blocks.
    std::vector<Block> expected;
    for (std::int32_t k = 0; k <= 1; ++k)
        for (std::int32_t j = 1; j <= 2; ++j)
            for (std::int32_t i = 2; i <= 4; ++i)
                expected.push_back({i, j, k});
    EXPECT_EQ(estimator.blocks, expected);
}

TEST(GeoEstimationAlgorithm, progressStepsOncePerRow)
{
    // Each row adds one per mille, and the text changes at each tenth step. With 4 rows on 3
    // benches the value ends at 12 and the text, written at 10, stays "1 %". With 400 rows on one
    // bench the text ends at "40 %" and the value then goes to 1000 without a new text.
    const struct {
        std::int32_t rows, benches;
        std::int32_t progress;
        const char* text;
    } cases[] = {
        // One bench ends at 1000; the text is the last percentage a row wrote.
        {400, 1, 1000, "40 %"},
        {5, 1, 1000, ""},
        // Fewer than 1000 rows over several benches: one per mille a row.
        {4, 3, 12, "1 %"},
        {2, 2, 4, ""},
        // Fewer rows than per mille: still one step a row at most.
        {300, 2, 600, "60 %"},
        {500, 2, 1000, "100 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.benches << " benches");
        TestEstimator estimator;
        GeoBlocksGrid grid;
        // The grid is one block wide, so rows times benches is also the number of blocks and the
        // cases stay quick.
        grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 1, c.rows, c.benches);
        estimator.setGrid(grid);
        estimator.addComposite(0, 0, 0, 1, "A", 1, 1);
        EXPECT_TRUE(estimator.run(nullptr));
        EXPECT_EQ(estimator.getProgressValue(), c.progress);
        EXPECT_EQ(estimator.getProgressText(), c.text);
    }
}

TEST(GeoEstimationAlgorithm, breakStopsBeforeTheNextBlockAndTheRunSaysSo)
{
    TestEstimator estimator;
    setUp(estimator, 10);
    estimator.addComposite(0, 0, 0, 1, "A", 1, 1);
    // A row holds ten blocks, so stopping after three falls inside the first row and shows that
    // the flag is looked at between blocks, not between rows.
    estimator.stopAfter = 3;
    EXPECT_FALSE(estimator.run(nullptr));
    EXPECT_EQ(estimator.blocks.size(), 3u);
    // An interrupted run still calls finalize, exactly once, so what initialize set up can be
    // taken down.
    EXPECT_EQ(estimator.finalized, 1);
    // The progress must not reach 1000 on a run that was cut short, or it would look complete.
    EXPECT_LT(estimator.getProgressValue(), 1000);
}

TEST(GeoEstimationAlgorithm, envelopesThatAreNotFoundRefuseTheRunByName)
{
    // Named but not found, either envelope would leave no block, or no
    // composite, without a word: the run refuses it by its name. One that
    // was deleted is told so, as is the one the manager may list under its
    // name again, imported since: another envelope.
    MasterEnvelopes envelopes;
    // The three ways a name can fail to be found: the set never held it, its envelope was deleted,
    // or it was deleted and a different one has taken the name. Each has its own wording in the
    // refusal.
    enum class Went { No, Deleted, DeletedAndImportedAgain };
    struct Case {
        const char* what;
        // Pointers to members let one loop body cover both the blocks' envelope and the
        // composites' envelope.
        void (GeoEstimationAlgorithm::*set)(const std::string&);
        GeoEnvelopeWrapper& (GeoEstimationAlgorithm::*reference)();
        Went went;
        const char* refusal;
    };
    const Case cases[] = {
        {"estimation", &GeoEstimationAlgorithm::setEstimationEnvelope,
         &GeoEstimationAlgorithm::estimationEnvelopeReference, Went::No,
         "The Blocks Limit Envelope \"pit\" is not in the envelope set: choose another envelope, or none, in the "
         "settings."},
        {"screening", &GeoEstimationAlgorithm::setScreeningEnvelope,
         &GeoEstimationAlgorithm::screeningEnvelopeReference, Went::No,
         "The Composites Screening Envelope \"pit\" is not in the envelope set: choose another envelope, or none, "
         "in the settings."},
        {"estimation deleted", &GeoEstimationAlgorithm::setEstimationEnvelope,
         &GeoEstimationAlgorithm::estimationEnvelopeReference, Went::Deleted,
         "The Blocks Limit Envelope \"pit\" was deleted: choose another envelope, or none, in the settings."},
        {"screening deleted", &GeoEstimationAlgorithm::setScreeningEnvelope,
         &GeoEstimationAlgorithm::screeningEnvelopeReference, Went::Deleted,
         "The Composites Screening Envelope \"pit\" was deleted: choose another envelope, or none, in the "
         "settings."},
        {"estimation deleted and imported again", &GeoEstimationAlgorithm::setEstimationEnvelope,
         &GeoEstimationAlgorithm::estimationEnvelopeReference, Went::DeletedAndImportedAgain,
         "The Blocks Limit Envelope \"pit\" was deleted; the envelope \"pit\" in the envelope set now is a new "
         "one: choose it again, or another envelope, or none, in the settings."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEstimator estimator;
        setUp(estimator, 15);
        estimator.addComposite(0, 0, 0, 1, "A", 1, 1);
        (estimator.*c.set)("pit");
        if (c.went != Went::No)
            (estimator.*c.reference)().markGone("pit");
        // The new box comes after the old envelope was marked gone. It holds the centre of block
        // (0, 0, 0), so a run that matched by name alone would go ahead and visit that block
        // instead of refusing.
        if (c.went == Went::DeletedAndImportedAgain)
            envelopes.addBox("pit", -5, 5, -5, 5, -5, 5);
        // The refusal can be asked for before any run, so a caller can show it without starting
        // one.
        EXPECT_EQ(estimator.envelopeRefusal(), c.refusal);
        EXPECT_FALSE(estimator.run(nullptr));
        EXPECT_EQ(estimator.initialized, 0);
        EXPECT_TRUE(estimator.blocks.empty());
        // An envelope refusal is kept apart from the composite error, which is for faults in the
        // composites' own numbers.
        EXPECT_EQ(estimator.getCompositeError(), "");
        // An empty name is no envelope, and no refusal.
        (estimator.*c.set)("");
        EXPECT_EQ(estimator.envelopeRefusal(), "");
        // The composite was added once, before the refusal. Since a run without composites visits
        // nothing, the 1000 blocks (10 x 10 x 10) show that a refused run keeps its composites.
        EXPECT_TRUE(estimator.run(nullptr));
        EXPECT_EQ(estimator.blocks.size(), 1000u);
    }
}

TEST(GeoEstimationAlgorithm, envelopesOfTheMasterSetLimitBlocksAndComposites)
{
    MasterEnvelopes envelopes;
    // Block centres at x 20 to 40, y 0 to 20, z 0 and 10.
    envelopes.addBox("pit", 15, 45, -5, 25, -5, 15);
    TestEstimator estimator;
    // A radius of 200 reaches both composites from each block in the pit; even (20, 0, 0) is only
    // about 111 from (70, 70, 70). If the second one is missing from the results, the envelope
    // removed it and not the distance.
    setUp(estimator, 200);
    estimator.addComposite(30, 10, 0, 1, "A", 1, 1);
    estimator.addComposite(70, 70, 70, 2, "A", 1, 1);
    estimator.setEstimationEnvelope("pit");
    estimator.setScreeningEnvelope("pit");
    estimator.searching = true;
    EXPECT_TRUE(estimator.run(nullptr));
    std::vector<Block> expected;
    for (std::int32_t k = 0; k <= 1; ++k)
        for (std::int32_t j = 0; j <= 2; ++j)
            for (std::int32_t i = 2; i <= 4; ++i)
                expected.push_back({i, j, k});
    EXPECT_EQ(estimator.blocks, expected);
    // Only the composite inside the screening envelope is ever found.
    EXPECT_EQ(std::count(estimator.found.begin(), estimator.found.end(), 1), 18);
    // The 18 searches above are the 3 x 3 x 2 blocks inside the pit. The value left by the last of
    // them is 1, that of the composite inside the envelope.
    EXPECT_EQ(estimator.foundValues(), std::vector<double>{1});
}

TEST(GeoEstimationAlgorithm, anEnvelopeNamedButNotFoundStaysNamed)
{
    MasterEnvelopes envelopes;
    TestEstimator estimator;
    setUp(estimator, 10);
    estimator.setEstimationEnvelope("ore");
    // Two rounds show that a refusal does not clear the name: the second run must refuse again
    // rather than go ahead as if no envelope had been chosen.
    for (int run = 0; run < 2; ++run) {
        estimator.addComposite(0, 0, 0, 1, "A", 1, 1);
        EXPECT_FALSE(estimator.run(nullptr));
        EXPECT_EQ(estimator.getMissingEstimationEnvelope(), "ore") << run;
        EXPECT_TRUE(estimator.blocks.empty()) << run;
    }
    // The name is not set again. It is found as soon as the set holds it, and the box covers a
    // single block centre, (0, 0, 0).
    envelopes.addBox("ore", -5, 5, -5, 5, -5, 5);
    estimator.addComposite(0, 0, 0, 1, "A", 1, 1);
    EXPECT_TRUE(estimator.run(nullptr));
    EXPECT_EQ(estimator.blocks, (std::vector<Block>{{0, 0, 0}}));
}

TEST(GeoEstimationAlgorithm, screeningThatRemovesEveryCompositeLeavesSearchesEmpty)
{
    TestEstimator estimator;
    setUp(estimator, 15);
    estimator.addComposite(0, 0, 0, 1, "A", 1, 1);
    estimator.addComposite(10, 0, 0, 2, "A", 1, 1);
    // Both values, 1 and 2, lie below the window, so nothing is left to search. This differs from
    // a run that was given no composites: all blocks are still visited and each search returns 0.
    estimator.setAssayWindow(5, 6);
    estimator.searching = true;
    EXPECT_TRUE(estimator.run(nullptr));
    EXPECT_EQ(estimator.blocks.size(), 1000u);
    EXPECT_EQ(std::count(estimator.found.begin(), estimator.found.end(), 0), 1000);
    // With nothing found there is no sample 0, and the call says so without needing its outputs.
    EXPECT_FALSE(estimator.GetSample(0, nullptr, nullptr));

    // Composites only beyond the grid's reach: the same.
    TestEstimator far;
    setUp(far, 15);
    // The grid ends at 90 and the sphere adds 15, so a composite at 500 is outside the box that
    // screening keeps.
    far.addComposite(500, 500, 500, 1, "A", 1, 1);
    far.searching = true;
    EXPECT_TRUE(far.run(nullptr));
    EXPECT_EQ(std::count(far.found.begin(), far.found.end(), 0), 1000);
}

TEST(GeoEstimationAlgorithm, screeningByValueWindowLogarithmIndicatorAndBox)
{
    // Where the logarithm is on, 1e-7 is dropped for its raw value. In the last case 0.5 passes
    // that test, falls below the cut-off of 2 and becomes 0, whose logarithm is minus infinity; 2
    // becomes 1, whose logarithm is 0. With the steps in another order, different composites would
    // survive.
    const struct {
        const char* what;
        double low, high;
        bool indicator, logNormal;
        std::vector<double> values;
        std::vector<double> kept;
    } cases[] = {
        {"no window when both ends are equal", 0, 0, false, false, {-1, 0, 7}, {-1, 0, 7}},
        {"window with both ends", 1, 3, false, false, {0.5, 1, 3, 3.1}, {1, 3}},
        {"logarithm", 0, 0, false, true, {1e-7, 1, 7.5}, {0, std::log(7.5)}},
        {"indicator at the cut-off", 0, 0, true, false, {1.5, 2, 2.5}, {0, 1, 1}},
        // The raw value is tested, then it becomes 0 or 1, then its logarithm.
        {"indicator then logarithm", 0, 0, true, true, {1e-7, 0.5, 2}, {-HUGE_VAL, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestEstimator estimator;
        setUp(estimator, 10);
        estimator.setAssayWindow(c.low, c.high);
        estimator.setCutOff(2);
        estimator.setCompositesAlteration(c.indicator, c.logNormal);
        for (double value : c.values)
            estimator.addComposite(50, 50, 50, value, "A", 1, 1);
        // All composites sit at one point well inside the grid, so their values alone decide which
        // are kept. The order in which they were added is kept too.
        estimator.screenComposites();
        EXPECT_EQ(estimator.workingValues(), c.kept);
    }

    // The box: the grid's first and last block centres widened by the
    // rotated ellipsoid's half extents (0 - 10 to 90 + 10), borders kept.
    TestEstimator boxed;
    setUp(boxed, 10);
    // One point lies exactly on each of the six faces, and the other list has its partner 0.001
    // beyond. Inside points carry the value 1 and outside points 2, so the kept values tell the
    // two groups apart.
    const double inside[][3] = {{-10, 50, 50}, {100, 50, 50}, {50, -10, 50}, {50, 100, 50}, {50, 50, -10}, {50, 50, 100}};
    const double outside[][3] = {{-10.001, 50, 50}, {100.001, 50, 50}, {50, -10.001, 50},
                                 {50, 100.001, 50}, {50, 50, -10.001}, {50, 50, 100.001}};
    for (const auto& p : inside)
        boxed.addComposite(p[0], p[1], p[2], 1, "A", 1, 1);
    for (const auto& p : outside)
        boxed.addComposite(p[0], p[1], p[2], 2, "A", 1, 1);
    boxed.screenComposites();
    EXPECT_EQ(boxed.workingValues(), std::vector<double>(6, 1.0));
}

TEST(GeoEstimationAlgorithm, searchTable)
{
    struct Composite {
        double x, y, z, value;
        const char* hole;
    };
    // The most samples limit the octant search only: the first case allows 1 and still finds 4. A
    // per-hole count of 0 means no limit, and a search that falls short of its fewest samples or
    // octants returns nothing rather than a partial list.
    const struct {
        const char* what;
        std::int32_t type, minSamples, maxSamples, minOctants, maxPerOctant, perHole;
        std::vector<Composite> composites;
        // In the per-hole cases the count is cut before the fewest samples are tested: with one
        // allowed per hole, holes A and B give 2 samples, and with 3 asked for the search finds
        // nothing.
        std::int32_t found;
        // Values are listed from nearest to farthest. In the first case composites 2 and 5 are
        // both 5 away and 1 and 3 both 10 away, so ties keep the order of adding, while the one at
        // 21 is outside the radius of 20.
        std::vector<double> values;
    } cases[] = {
        // The block centre is (50, 50, 50); the sphere's radius is 20.
        {"distance: every composite inside, nearest first, ties in adding order",
         0, 1, 1, 0, 0, 0,
         {{60, 50, 50, 1, "A"}, {50, 45, 50, 2, "A"}, {40, 50, 50, 3, "B"}, {71, 50, 50, 4, "B"}, {55, 50, 50, 5, "C"}},
         4, {2, 5, 1, 3}},
        {"distance: below the fewest samples finds nothing",
         0, 3, 1, 0, 0, 0, {{60, 50, 50, 1, "A"}, {50, 45, 50, 2, "A"}}, 0, {}},
        {"octant: equal distances in octants 5 and 2, octant 2 first",
         1, 1, 2, 0, 1, 0, {{40, 60, 40, 5, "A"}, {60, 40, 60, 2, "B"}}, 2, {2, 5}},
        {"octant: the one sample goes to the lower octant",
         1, 1, 1, 0, 1, 0, {{40, 60, 40, 5, "A"}, {60, 40, 60, 2, "B"}}, 1, {2}},
        {"octant: three octants asked, two held",
         1, 1, 8, 3, 2, 0, {{55, 55, 55, 0, "A"}, {45, 45, 45, 7, "A"}, {56, 56, 56, 0, "A"}}, 0, {}},
        {"octant: most per octant and most in all",
         1, 1, 3, 0, 2, 0,
         {{51, 51, 51, 1, "A"}, {52, 52, 52, 2, "A"}, {53, 53, 53, 3, "A"}, {45, 45, 45, 7, "B"}},
         3, {1, 2, 7}},
        {"octant: nothing per octant takes nothing",
         1, 0, 8, 0, 0, 0, {{51, 51, 51, 1, "A"}}, 0, {}},
        {"per hole: two of a hole, the nearest",
         0, 1, 1, 0, 0, 2,
         {{51, 50, 50, 1, "A"}, {52, 50, 50, 2, "A"}, {53, 50, 50, 3, "A"}, {54, 50, 50, 4, "A"},
          {55, 50, 50, 5, "A"}, {50, 56, 50, 6, "B"}, {50, 57, 50, 7, "B"}},
         4, {1, 2, 6, 7}},
        {"per hole before the fewest samples",
         0, 3, 1, 0, 0, 1, {{51, 50, 50, 1, "A"}, {52, 50, 50, 2, "A"}, {50, 53, 50, 3, "B"}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestEstimator estimator;
        setUp(estimator, 20);
        estimator.setSearchParameters(c.type, c.minSamples, c.maxSamples, c.minOctants, c.maxPerOctant, c.perHole);
        for (const Composite& composite : c.composites)
            estimator.addComposite(composite.x, composite.y, composite.z, composite.value, composite.hole, 1, 1);
        // The windows must belong to the block that is searched: bench 5 and row 5 have their
        // centre at 50, the point given to UserSearch.
        estimator.prepare(5, 5);
        EXPECT_EQ(estimator.UserSearch(50, 50, 50), c.found);
        EXPECT_EQ(estimator.foundValues(), c.values);
        double distance = 0;
        std::int32_t index = -1;
        // Sample 0 has to exist exactly when the search found something, so a refused search must
        // not leave samples of its own behind.
        EXPECT_EQ(estimator.GetSample(0, &index, &distance), !c.values.empty());
    }
}

TEST(GeoEstimationAlgorithm, searchInTheRotatedFrame)
{
    // At azimuth 0 the major axis runs along +Y.
    TestEstimator estimator;
    setUp(estimator, 10);
    GeoEllipsoid ellipsoid;
    // The three axes differ, so that each composite tests one direction: 40 along Y, 20 along X
    // and 5 along Z. An offset of 35 is inside along Y and outside along X.
    ellipsoid.setEllipsoid(40, 20, 5);
    ellipsoid.setOrientation(0, 0, 0);
    estimator.setEllipsoid(ellipsoid);
    estimator.addComposite(50, 85, 50, 1, "A", 1, 1);
    estimator.addComposite(85, 50, 50, 2, "A", 1, 1);
    estimator.addComposite(50, 50, 54, 3, "A", 1, 1);
    estimator.addComposite(50, 50, 56, 4, "A", 1, 1);
    estimator.setSearchParameters(0, 1, 1, 0, 0, 0);
    estimator.prepare(5, 5);
    EXPECT_EQ(estimator.UserSearch(50, 50, 50), 2);
    // Nearest is meant in the scaled sense, and the expected order is the reverse of the adding
    // order. The vertical offset of 4 counts as 4 * 40/5 = 32, ahead of the plain 35 along the
    // major axis. The composite 6 above the centre counts as 48 and is outside.
    EXPECT_EQ(estimator.foundValues(), (std::vector<double>{3, 1}));
}

TEST(GeoEstimationAlgorithm, windowsKeepWhatTheEllipsoidCanReach)
{
    // A bench far from every composite gets a window of one composite,
    // which the ellipsoid then rejects.
    TestEstimator far;
    setUp(far, 10);
    far.addComposite(50, 50, 0, 1, "A", 1, 1);
    far.addComposite(50, 50, 5, 2, "A", 1, 1);
    // Bench 9 has its centre at z = 90, while the composites lie at 0 and 5 and the radius is 10.
    far.prepare(9, 5);
    EXPECT_EQ(far.getCompositeCount(), 1u);
    EXPECT_EQ(far.UserSearch(50, 50, 90), 0);
    // Going back to bench 0 finds both composites again, so narrowing the window for one bench
    // must not lose what another bench needs.
    far.moveTo(0, 5);
    EXPECT_EQ(far.UserSearch(50, 50, 0), 2);

    // Composites on the ellipsoid at either end of the row's window.
    TestEstimator edges;
    setUp(edges, 10);
    // The offsets of 10 equal the radius, so these composites lie exactly on the surface. Both the
    // windows and the ellipsoid have to include their borders; the one at 39.9 is 0.1 too far and
    // makes the expected count 4 of 5.
    edges.addComposite(50, 40, 50, 1, "A", 1, 1);
    edges.addComposite(50, 60, 50, 2, "A", 1, 1);
    edges.addComposite(50, 39.9, 50, 3, "A", 1, 1);
    edges.addComposite(50, 50, 40, 4, "A", 1, 1);
    edges.addComposite(50, 50, 60, 5, "A", 1, 1);
    edges.prepare(5, 5);
    EXPECT_EQ(edges.UserSearch(50, 50, 50), 4);
}

TEST(GeoEstimationAlgorithm, enlargedSearchSeesBeyondTheWindowsAndTheBox)
{
    TestEstimator estimator;
    placeOnBlocks(estimator, 3, 3, 3, 10);
    // Beyond the box of the screening (-10 to 30) and the block's windows.
    estimator.addComposite(10, 45, 10, 1, "A", 1, 1);
    // This composite and the one before it are both 35 from the block centre at (10, 10, 10), one
    // along Y and one downwards, so each is out of reach of the radius of 10 but within 40.
    estimator.addComposite(10, 10, -25, 2, "A", 1, 1);
    estimator.addComposite(12, 10, 10, 3, "A", 1, 1);
    // Equal ends mean no value window, so position alone decides here.
    estimator.setAssayWindow(0, 0);
    estimator.prepare(1, 1);
    EXPECT_EQ(estimator.UserSearch(10, 10, 10), 1);
    // The run's own ellipsoid is left to the caller to enlarge.
    GeoEllipsoid larger = estimator.getEllipsoid();
    larger.setEllipsoid(40, 40, 40);
    estimator.setEllipsoid(larger);
    EXPECT_EQ(estimator.UserSearchEnlarged(10, 10, 10), 3);
    // Composite 3 is 2 away and comes first. The other two tie at 35, and 2, the lower one, is
    // expected before 1 although 1 was added first.
    EXPECT_EQ(estimator.foundValues(), (std::vector<double>{3, 2, 1}));
    // The windows' search stays what it was.
    EXPECT_EQ(estimator.UserSearch(10, 10, 10), 1);
}

// ---- the stored record ----------------------------------------------------------------------

TEST(GeoEstimationAlgorithm, storedRecordInEachMode)
{
    MasterEnvelopes envelopes;
    // The envelope has to exist before the names are checked, because a name the set does not hold
    // is reported as empty.
    envelopes.addBox("pit", 0, 1, 0, 1, 0, 1);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const std::string record = algorithmRecord(mode);
        TestEstimator estimator;
        // The 7 is set as a marker for the fewest samples. It must still be there after reading,
        // while the other five settings are replaced by those of the record.
        estimator.setSearchParameters(0, 7, 1, 0, 0, 0);
        estimator.setSerialMode(mode);
        estimator.setStream(record);
        // Written back byte for byte.
        EXPECT_EQ(estimator.getStream(), record);

        EXPECT_EQ(std::string(estimator.getName()), "kriged");
        EXPECT_EQ(estimator.getGrid().getXNumberOfBlocks(), 4);
        EXPECT_EQ(estimator.getGrid().getZBlockSize(), 5);
        const GeoEllipsoid ellipsoid = estimator.getEllipsoid();
        EXPECT_EQ(ellipsoid.getMajorAxis(), 100);
        // The record gives the angles 30, -10 and 0; the ellipsoid's matrix must have been
        // computed from them on reading.
        double m[3][3];
        GeoEstimationAlgorithm::Rotmaf(30, -10, 0, 1, m);
        EXPECT_DOUBLE_EQ(ellipsoid.getRotMat()[1][2], m[1][2]);
        EXPECT_DOUBLE_EQ(ellipsoid.getRotMat()[0][2], m[0][2]);
        EXPECT_EQ(estimator.getEstimationEnvelopeName(), "pit");
        EXPECT_EQ(estimator.getScreeningEnvelopeName(), "");
        std::int32_t p[6] = {};
        estimator.getSearchParameters(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
        // The fewest samples are not part of the record.
        EXPECT_EQ(std::vector<std::int32_t>(p, p + 6), (std::vector<std::int32_t>{1, 7, 24, 2, 4, 3}));
        EXPECT_EQ(estimator.getCutOff(), 1.5);
        // Both flags start as the opposite of what is expected, so outputs that were not written
        // would fail the checks.
        bool indicator = true, logNormal = false;
        estimator.getCompositesAlteration(&indicator, &logNormal);
        EXPECT_FALSE(indicator);
        EXPECT_TRUE(logNormal);
        double low = 0, high = 0;
        estimator.getAssayWindow(&low, &high);
        EXPECT_EQ(low, 0.01);
        EXPECT_EQ(high, 99);
        EXPECT_EQ(estimator.getAssayDefaultValue(), -1);
        // The record holds assay names, not indices. The list is filled only after reading, with
        // SG first, so AU must resolve to 1 and SG to 0.
        estimator.addAssay("SG");
        estimator.addAssay("AU");
        EXPECT_EQ(estimator.getAssayToEstimate(), 1);
        EXPECT_EQ(estimator.getAssayDensity(), 0);
    }
}

TEST(GeoEstimationAlgorithm, aShortOrDamagedRecordLeavesTheSettings)
{
    MasterEnvelopes envelopes;
    envelopes.addBox("ore", 0, 1, 0, 1, 0, 1);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const std::string record = algorithmRecord(mode);
        std::string damaged = record;
        // In mode 2 a single character of the search type is spoiled, 14 characters after the
        // start of its tag; in the other modes the last 10 bytes are cut, so most of the record
        // reads well before the fault shows.
        if (mode == 2)
            damaged.replace(damaged.find("<nSearchType>\n1") + 14, 1, "x");
        else
            damaged.resize(record.size() - 10);
        for (const std::string& text : {record.substr(0, record.size() / 2), damaged}) {
            TestEstimator estimator;
            setUp(estimator, 15);
            // The settings made here differ from those of the record, which has type 1, at most 24
            // samples, 4 columns and a major axis of 100. Any one of them taken over before the
            // fault would show.
            estimator.setSearchParameters(0, 1, 5, 0, 0, 0);
            estimator.setEstimationEnvelope("ore");
            estimator.setSerialMode(mode);
            std::stringstream stream(text, std::ios::in | std::ios::out | std::ios::binary);
            // Called directly so that the failed state of the stream can be seen; the settings may
            // be replaced only after the whole record has been read.
            estimator.serialize(&stream, true, false);
            EXPECT_TRUE(stream.fail());
            std::int32_t type = -1, most = -1;
            estimator.getSearchParameters(&type, nullptr, &most, nullptr, nullptr, nullptr);
            EXPECT_EQ(type, 0);
            EXPECT_EQ(most, 5);
            EXPECT_EQ(estimator.getEstimationEnvelopeName(), "ore");
            EXPECT_EQ(estimator.getGrid().getXNumberOfBlocks(), 10);
            EXPECT_EQ(estimator.getEllipsoid().getMajorAxis(), 15);
            EXPECT_EQ(estimator.getSerialMode(), mode);
        }
    }
}

namespace {

// Four composites around a plan of 4 x 4 blocks, the third one's value
// given.
void fourComposites(GeoEstimationAlgorithm& estimator, double third, double gravity = 1.0)
{
    // Sixteen blocks in one bench, with centres from 5 to 35 on X and Y. The farthest composite is
    // less than 50 from any of them, so the ellipsoid of 100 reaches all four everywhere.
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 5, 5, 0, 1, 1, 1, 4, 4, 1);
    estimator.setGrid(grid);
    estimator.setEllipsoid(searchEllipsoid(100, 100, 100));
    estimator.setSearchParameters(0, 1, 8, 0, 0, 0);
    // Assays and composites are cleared before they are added, because the test calls this a
    // second time on the same estimator to mend the bad number.
    estimator.clearAssay();
    for (const char* name : {"Au", "SG", "Rec"})
        estimator.addAssay(name);
    estimator.setAssayToEstimate("Au");
    estimator.setAssayDensity("SG");
    estimator.setAssayRecovery("Rec");
    estimator.clearComposite();
    estimator.addComposite(0, 0, 0, 1.5, "DH1", 1, 1);
    estimator.addComposite(30, 0, 0, 2.5, "DH2", 1, 1);
    // The third composite carries the number under test, either as its value or as its gravity.
    // Its place and hole, 3 and DH3, are what the refusal has to name.
    estimator.addComposite(0, 30, 0, third, "DH3", gravity, 1);
    estimator.addComposite(30, 30, 0, 3.5, "DH4", 1, 1);
}

} // namespace

TEST(GeoEstimationAlgorithm, aCompositeWhoseGradeIsNotFiniteRefusesTheRun)
{
    struct Estimator {
        const char* name;
        // Builds a new estimator for each combination, so no settings or errors carry over from
        // one bad number to the next.
        std::function<std::unique_ptr<GeoEstimationAlgorithm>()> make;
    };
    const Estimator estimators[] = {
        {"kriging on workers",
         [] {
             // Two workers make the threaded path run, and the refusal has to come out the same as
             // on the calling thread.
             auto kriging = std::make_unique<GeoKrigingThreaded>();
             kriging->setWorkerCount(2);
             setStructures(*kriging, {structure(GEO_VARIO_SPHERICAL, 1, 50, 50, 50)});
             return std::unique_ptr<GeoEstimationAlgorithm>(std::move(kriging));
         }},
        {"kriging on the calling thread",
         [] {
             auto kriging = std::make_unique<RecordingKriging>();
             setStructures(*kriging, {structure(GEO_VARIO_SPHERICAL, 1, 50, 50, 50)});
             return std::unique_ptr<GeoEstimationAlgorithm>(std::move(kriging));
         }},
        {"inverse distance by script",
         [] {
             auto estimator = std::make_unique<GeoEstimationByScript>();
             estimator->setMethod(1, 2, 1, 0);
             return std::unique_ptr<GeoEstimationAlgorithm>(std::move(estimator));
         }},
        {"classification by script", [] { return std::unique_ptr<GeoEstimationAlgorithm>(
                                              std::make_unique<GeoClassificationByScript>()); }},
    };
    // All three kinds are needed: a test for NaN alone would let the infinities through, and a
    // comparison with a largest value would let NaN and minus infinity through. The text is how
    // the number is written in the refusal.
    const struct {
        double value;
        const char* text;
    } grades[] = {{std::numeric_limits<double>::quiet_NaN(), "nan"},
                  {std::numeric_limits<double>::infinity(), "inf"},
                  {-std::numeric_limits<double>::infinity(), "-inf"}};
    for (const Estimator& e : estimators) {
        for (const auto& grade : grades) {
            // The bad number goes either into the grade or into the gravity, and the other one
            // stays finite, so the message must name the right assay: Au or SG.
            for (const bool asGravity : {false, true}) {
                SCOPED_TRACE(testing::Message() << e.name << ", " << grade.text << (asGravity ? " gravity" : ""));
                std::unique_ptr<GeoEstimationAlgorithm> estimator = e.make();
                if (auto* script = dynamic_cast<GeoEstimationByScript*>(estimator.get()))
                    GeoEstimationByScript::getMaster(script);
                fourComposites(*estimator, asGravity ? 2.0 : grade.value, asGravity ? grade.value : 1.0);
                // The store is made from the estimator's grid, so this has to follow
                // fourComposites, which sets that grid.
                GeoGridValues store(estimator->getGrid());
                EXPECT_FALSE(estimator->run(&store));
                const std::string expected = std::string("Composite 3 (hole \"DH3\") has a value of ")
                    + (asGravity ? "SG" : "Au") + " that is not a finite number (" + grade.text
                    + ").\nThe run was refused; no block was changed.";
                EXPECT_EQ(estimator->getCompositeError(), expected);
                // The script estimators must give the same refusal through their own error text as
                // well; the cast is null for the kriging ones, which skip this.
                if (auto* script = dynamic_cast<GeoEstimationByScript*>(estimator.get())) {
                    EXPECT_EQ(script->getErrorText(), expected);
                }
                // Flushing first brings in anything still held back, so a size of 0 really means
                // that no block was written.
                store.flush();
                EXPECT_EQ(store.size(), 0);

                // The same composites with the grade mended run and store.
                fourComposites(*estimator, 2.0);
                // The same estimator is used again with a fresh store. Its earlier error must be
                // gone after a good run, and all 4 x 4 x 1 = 16 blocks must be stored.
                GeoGridValues mended(estimator->getGrid());
                EXPECT_TRUE(estimator->run(&mended));
                EXPECT_EQ(estimator->getCompositeError(), "");
                mended.flush();
                EXPECT_EQ(mended.size(), 16);
            }
        }
    }
}
