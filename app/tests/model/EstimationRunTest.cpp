// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"

#include "model/FrameworkObjects.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/envelopes/GeoL3d.h"

#include "../../../domain/tests/envelopes/TestEnvelopes.h"

#include <functional>
#include <limits>
#include <set>

namespace {

// An axis-aligned box of the framework's envelopes.
class BoxEnvelope : public GeoEnvelope {
public:
    BoxEnvelope(double x0, double x1, double y0, double y1, double z0, double z1) : m_box{x0, x1, y0, y1, z0, z1} {}
    GeoStream* createInstance() const override { return new BoxEnvelope(*this); }
    using GeoEnvelope::createInstance;
    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
    {
        *xmin = m_box[0], *xmax = m_box[1], *ymin = m_box[2], *ymax = m_box[3], *zmin = m_box[4], *zmax = m_box[5];
        return true;
    }
    std::vector<double> crossByYZ(double const& y, double const& z) override
    {
        if (y < m_box[2] || y > m_box[3] || z < m_box[4] || z > m_box[5])
            return {};
        return {m_box[0], m_box[1]};
    }

private:
    double m_box[6];
};

// Composites at block centres: bench 1 full but for (0, 0) and (2, 2),
// valued 100 + 10 i + j; bench 0 at (0, 0) valued 3 and (4, 4) valued 7;
// bench 2 at (2, 2) valued 50. The sphere of 10.5 reaches a block's centre
// and its six neighbours', at 10 each.
class EstimationRunTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        std::vector<Composite> list = benchLayer(
            10, [](int i, int j) { return static_cast<float>(100 + 10 * i + j); },
            [](int i, int j) { return i == j && (i == 0 || i == 2); });
        list.push_back(at(0, 0, 0, 3, "Low"));
        list.push_back(at(40, 40, 0, 7, "Low"));
        list.push_back(at(20, 20, 20, 50, "High"));
        setComposites(list);
    }

    void TearDown() override
    {
        ResetGeoEnvelopesSet();
        EstimationFixture::TearDown();
    }

    // The envelope, put in the project's envelope set, chosen for the run.
    static void choose(FrameworkEnvelopeChoice& choice, GeoEnvelope* envelope, std::string name)
    {
        theGeoEnvelopesSet().add(envelope, "tst", &name, "", "", "");
        PointFrameworkEnvelope(choice, 1, name);
    }

    // The blocks and what the run did, after a run on that many threads.
    struct Outcome {
        std::map<std::int64_t, StoredBlock> blocks;
        EstimationRunStats stats;
        std::string listing;
    };
    Outcome runOn(int threads, int (*run)())
    {
        RowPipeline::SetThreads(threads);
        theBlockModel().InitializeBlocks();
        std::filesystem::remove(theProjectSettings().m_strDebugLogFile);
        RecordingProgress progress;
        run();
        std::ifstream in(theProjectSettings().m_strDebugLogFile, std::ios::binary);
        return {storedBlocks(), LastEstimationRun(),
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    }

    static std::int32_t countAt(std::int32_t ix, std::int32_t iy, std::int32_t iz)
    {
        const auto blocks = storedBlocks();
        const auto it = blocks.find(theBlockModel().GetBlockNumber(ix, iy, iz));
        return it == blocks.end() ? -12345 : it->second.counts.at(0).at(0);
    }

    static Envelope envelope(const std::string& name, std::int32_t bench, std::vector<std::int32_t> pairs)
    {
        // The same runs on every row of the bench.
        Envelope e;
        e.name = name;
        e.blockRuns.assign(3, std::vector<std::vector<std::int32_t>>(5));
        for (auto& row : e.blockRuns.at(static_cast<std::size_t>(bench)))
            row = pairs;
        return e;
    }
};

TEST_F(EstimationRunTest, ExtentsGradesWorkedByHand)
{
    RecordingProgress progress;
    EXPECT_EQ(EstimateBlocksInExtents(), 0);
    struct Case {
        std::int32_t ix, iy, iz;
        float grade;
        std::int32_t samples;
    } cases[] = {
        {0, 0, 0, 3.0f, 1},                                      // its own composite
        {1, 3, 1, 113.0f, 5},                                    // its own, weighing 1e12
        {2, 2, 1, (112.0f + 132 + 121 + 123 + 50) / 5, 5},       // five neighbours at 10
        {0, 0, 1, (110.0f + 101 + 3) / 3, 3},
        {1, 1, 0, 111.0f, 1},
        {4, 4, 2, 144.0f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(gradeAt(c.ix, c.iy, c.iz), c.grade) << c.ix << c.iy << c.iz;
        EXPECT_EQ(countAt(c.ix, c.iy, c.iz), c.samples) << c.ix << c.iy << c.iz;
    }
    // Nothing within reach of (2, 2, 0) and (0, 0, 2): the missing value is not stored.
    const auto blocks = storedBlocks();
    EXPECT_EQ(blocks.size(), 73u);
    EXPECT_FALSE(blocks.count(theBlockModel().GetBlockNumber(2, 2, 0)));
    EXPECT_EQ(blocks.begin()->second.status, Block::kEstimated);
    const EstimationRunStats stats = LastEstimationRun();
    EXPECT_EQ(stats.rows, 15);
    EXPECT_EQ(stats.visited, 75);
    EXPECT_EQ(stats.stored, 73);
    EXPECT_FALSE(stats.stopped);
    EXPECT_EQ(progress.captions, (std::vector<std::string>{"Estimating Blocks"}));
    EXPECT_EQ(progress.texts.front(), "Preprocessing Envelope, Surface, and Composite Data");
    EXPECT_EQ(progress.texts.at(1), "Estimating Bench #1  Row #1");
    EXPECT_EQ(progress.texts.back(), "Estimating Bench #3  Row #5");
    EXPECT_EQ(progress.range, 3);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(progress.closed, 1);
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 1);
}

TEST_F(EstimationRunTest, ExtentsReEstimationFractionsAndMethod)
{
    CEstimationSettings& s = theEstimationSettings();
    s.m_firstX = 1;
    s.m_lastX = 2;
    s.m_firstZ = s.m_lastZ = 1;
    RecordingProgress progress;
    EstimateBlocksInExtents();
    EXPECT_EQ(storedBlocks().size(), 10u);

    // Re-estimation off: a block estimated in every seam is left alone.
    for (Composite& c : theCompositeModel().composites)
        if (c.x == 10 && c.y == 0 && c.z == 10)
            c.values[0] = 999.0f;
    const float before = gradeAt(1, 0, 1);
    s.m_reEstimate = 0;
    EstimateBlocksInExtents();
    EXPECT_EQ(gradeAt(1, 0, 1), before);
    EXPECT_EQ(LastEstimationRun().estimated, 0);
    s.m_reEstimate = 1;
    EstimateBlocksInExtents();
    EXPECT_FLOAT_EQ(gradeAt(1, 0, 1), 999.0f);

    // Above the top surface (15) bench 2 holds nothing between the surfaces.
    setSurfaces({flatSurface(theBlockModel(), 15.0f)});
    s.m_topSurface = 0;
    s.m_firstZ = 0;
    s.m_lastZ = 2;
    theBlockModel().InitializeBlocks();
    EstimateBlocksInExtents();
    for (const auto& [number, block] : storedBlocks()) {
        std::int32_t ix, iy, iz;
        theBlockModel().BlockNumberToIndices(number, ix, iy, iz);
        EXPECT_LT(iz, 2);
    }
    EXPECT_FALSE(storedBlocks().empty());

    // Another method: every block visited, none changed.
    theBlockModel().InitializeBlocks();
    s.m_method = 1;
    EstimateBlocksInExtents();
    EXPECT_TRUE(storedBlocks().empty());
    EXPECT_EQ(LastEstimationRun().visited, 30);
    EXPECT_EQ(LastEstimationRun().estimated, 0);
}

TEST_F(EstimationRunTest, EscapeStopsWithinARowAndKeepsTheFinishedRows)
{
    for (int threads : {1, 4}) {
        RowPipeline::SetThreads(threads);
        theBlockModel().InitializeBlocks();
        // Before row 7: bench 1 and the first two rows of bench 2 are done.
        RecordingProgress progress(7);
        EstimateBlocksInExtents();
        EXPECT_TRUE(LastEstimationRun().stopped);
        EXPECT_EQ(LastEstimationRun().rows, 7);
        EXPECT_EQ(progress.rows, 8);
        std::set<std::pair<std::int32_t, std::int32_t>> rows;
        for (const auto& [number, block] : storedBlocks()) {
            std::int32_t ix, iy, iz;
            theBlockModel().BlockNumberToIndices(number, ix, iy, iz);
            rows.emplace(iz, iy);
        }
        EXPECT_EQ(rows, (std::set<std::pair<std::int32_t, std::int32_t>>{
                            {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}}))
            << threads;
        EXPECT_EQ(progress.closed, 1);
    }
}

TEST_F(EstimationRunTest, EnvelopesInPriorityOrderThenOutside)
{
    EnvelopeSet& set = theEnvelopeSet();
    // Bench 1: A columns 0..1, B columns 1..3 and 3..4 again; C is marked
    // but not in the priority order; the outside runs cover column 4.
    set.envelopes = {envelope("A", 1, {0, 1}), envelope("B", 1, {1, 3, 3, 4}), envelope("C", 0, {2, 2})};
    for (Envelope& e : set.envelopes)
        e.estimationSelected = 1;
    set.outsideRuns.assign(3, std::vector<std::vector<std::int32_t>>(5));
    set.outsideRuns[2][0] = {4, 4};
    set.estimateOutside = 1;
    set.count = 3;
    set.priority = {1, 0}; // C is missing from the order
    set.limitsValid = 1;     // the runs above stand for the computed limits
    RecordingProgress progress;
    EstimateBlocksByEnvelopes();
    EXPECT_EQ(set.estimationEntries, (std::vector<std::int32_t>{0, 1, 2, -1}));
    const auto blocks = storedBlocks();
    EXPECT_EQ(blocks.size(), 25u + 4 + 1); // (2, 2, 0) finds nothing
    EXPECT_FLOAT_EQ(gradeAt(2, 2, 1), (112.0f + 132 + 121 + 123 + 50) / 5);
    EXPECT_FLOAT_EQ(gradeAt(2, 0, 0), 120.0f);
    EXPECT_FLOAT_EQ(gradeAt(4, 0, 2), 140.0f);
    // B, A, C in that order, then outside; a column in two of B's runs is
    // visited twice.
    std::vector<std::string> heads;
    for (const std::string& t : progress.texts)
        if (t.find("Bench #1   Row #1") != std::string::npos || t.find("Bench #1   Column #1") != std::string::npos)
            heads.push_back(t);
    EXPECT_EQ(heads, (std::vector<std::string>{"Estimating Envelope B (1 of 4)  Bench #1   Row #1",
                                               "Estimating Envelope A (2 of 4)  Bench #1   Row #1",
                                               "Estimating Envelope C (3 of 4)  Bench #1   Row #1",
                                               "Estimating Blocks Outside Envelopes (4 of 4)  Bench #1   Column #1"}));
    EXPECT_EQ(LastEstimationRun().visited, 25 + 10 + 5 + 1);

    // Nothing marked: nothing happens.
    theBlockModel().InitializeBlocks();
    for (Envelope& e : set.envelopes)
        e.estimationSelected = 0;
    set.estimateOutside = 0;
    EstimateBlocksByEnvelopes();
    EXPECT_TRUE(storedBlocks().empty());
}

TEST_F(EstimationRunTest, FrameworkEnvelopesLimitBlocksOrScreenComposites)
{
    EnvelopeSet& set = theEnvelopeSet();
    // The blocks of columns 1 and 2 of rows 0 and 1, benches 0 to 2.
    choose(set.estimationLimit, new BoxEnvelope(5, 25, -5, 15, -5, 25), "limit");
    RecordingProgress progress;
    EstimateBlocksByEnvelopeSetGrid();
    EXPECT_EQ(storedBlocks().size(), 2u * 2 * 3);
    EXPECT_FLOAT_EQ(gradeAt(1, 0, 1), 110.0f);

    // Both switches: neither run goes.
    theBlockModel().InitializeBlocks();
    choose(set.estimationScreen, new BoxEnvelope(-5, 15, -5, 45, 5, 15), "screen");
    EstimateBlocksByEnvelopeSetGrid();
    EstimateBlocksByEnvelopeSet();
    EXPECT_TRUE(storedBlocks().empty());

    // Screening: only the composites of columns 0 and 1 on bench 1 count.
    set.estimationLimit.selected = 0;
    set.envelopes = {envelope("A", 1, {0, 4})};
    set.envelopes[0].estimationSelected = 1;
    set.count = 1;
    EstimateBlocksByEnvelopeSet();
    EXPECT_FLOAT_EQ(gradeAt(1, 2, 1), 112.0f);
    EXPECT_FLOAT_EQ(gradeAt(2, 2, 1), 112.0f); // (3, 2) and (2, 2, 2) are screened out
    EXPECT_EQ(storedBlocks().count(theBlockModel().GetBlockNumber(3, 2, 1)), 0u);
}

// A blocks envelope as the estimation limit whose grid and run, read from a
// file, reach the largest index: only the model's blocks of its row are
// estimated.
TEST_F(EstimationRunTest, ALimitRunBeyondTheModelIsClippedToIt)
{
    const BlockModel& m = theBlockModel();
    GeoBlocksGrid huge;
    huge.setGridA(m.blockSizeX, m.blockSizeY, m.blockSizeZ, m.originX, m.originY, m.originZ, m.minIndexX + 1, 1, 2,
                  std::numeric_limits<std::int32_t>::max(), 1, 2);
    GeoL3d runs(huge);
    TestRunsWriter::add(&runs, 1, 2, {m.minIndexX + 1, std::numeric_limits<std::int32_t>::max()});
    EnvelopeSet& set = theEnvelopeSet();
    choose(set.estimationLimit, new GeoBlocksEnvelope(runs), "runs");
    // Run in this process: the program's threads and windows cannot be forked
    // into a child under a memory limit (the domain's tests measure that).
    RecordingProgress progress;
    EstimateBlocksByEnvelopeSetGrid();
    const auto blocks = storedBlocks();
    EXPECT_EQ(blocks.size(), 5u);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(blocks.count(m.GetBlockNumber(i, 0, 1)), 1u) << i;
}

TEST_F(EstimationRunTest, TwoSeamsTakeTheSameGrade)
{
    BlockModel& m = theBlockModel();
    m.seamEntryCount = 3;
    m.InitializeBlocks();
    // Seam 1 over the top half of every block of bench 1, seam 2 the bottom.
    std::vector<SurfaceStd> surfaces{flatSurface(m, 15), flatSurface(m, 10), flatSurface(m, 5)};
    for (SurfaceStd& surface : surfaces) {
        // Loaded over rows 0 to 2 only: the run keeps to them.
        surface.minX = 0, surface.maxX = 40, surface.minY = 0, surface.maxY = 20;
        surface.minZ = surface.maxZ = surface.grid[0][0];
    }
    setSurfaces(surfaces);
    setSeams({{0, 1}, {1, 2}});
    SeamSet& seams = theSeamSet();
    seams.seams[0].estimate = 0;
    seams.seams[1].estimate = seams.seams[2].estimate = 1;
    CEstimationSettings& s = theEstimationSettings();
    s.m_firstZ = s.m_lastZ = 1;
    RecordingProgress progress;
    EstimateBlocksInExtents();
    const auto blocks = storedBlocks();
    ASSERT_EQ(blocks.size(), 5u * 3);
    const StoredBlock& b = blocks.at(m.GetBlockNumber(1, 2, 1));
    EXPECT_EQ(b.values[1][0], 112.0f);
    EXPECT_EQ(b.values[2][0], 112.0f);
    EXPECT_EQ(b.counts[0][0], -1) << "the part outside the seams is not estimated";
    EXPECT_EQ(seams.estimationSeams, (std::vector<std::int32_t>{1, 2}));
}

// The box of the seams chosen narrows the run to their benches; the blocks
// outside all seams lie on every bench, so that choosing them as well keeps
// the extents whole.
TEST_F(EstimationRunTest, BlocksOutsideAllSeamsAreEstimatedOnEveryBench)
{
    BlockModel& m = theBlockModel();
    m.seamEntryCount = 2;
    // The seam holds bench 1 (5 to 15 m) of every column.
    std::vector<SurfaceStd> surfaces{flatSurface(m, 15), flatSurface(m, 5)};
    for (SurfaceStd& surface : surfaces) {
        surface.minX = surface.minY = 0;
        surface.maxX = surface.maxY = 40;
        surface.minZ = surface.maxZ = surface.grid[0][0];
    }
    setSurfaces(surfaces);
    setSeams({{0, 1}});
    const struct Case {
        const char* what;
        bool outside;
        std::set<std::int32_t> benches;
    } cases[] = {
        {"the seam alone", false, {1}},
        {"the seam and outside all seams", true, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeamSet& seams = theSeamSet();
        seams.estimateEntireModel = 0;
        seams.seams[0].estimate = c.outside ? 1 : 0;
        seams.seams[1].estimate = 1;
        m.InitializeBlocks();
        RecordingProgress progress;
        EstimateBlocksInExtents();
        const auto blocks = storedBlocks();
        std::set<std::int32_t> benches;
        for (std::int32_t iz = 0; iz < 3; ++iz)
            for (std::int32_t iy = 0; iy < 5; ++iy)
                for (std::int32_t ix = 0; ix < 5; ++ix)
                    if (blocks.count(m.GetBlockNumber(ix, iy, iz)))
                        benches.insert(iz);
        EXPECT_EQ(benches, c.benches);
    }
}

TEST_F(EstimationRunTest, EveryThreadCountGivesWhatOneThreadGives)
{
    // Octants, same-name limits and the listing on a rotated ellipsoid,
    // over the runs with their own orders of visit.
    CEstimationSettings& s = theEstimationSettings();
    Ellipsoid& e = s.m_ellipsoids.at(0);
    e.majorAxis = 25;
    e.medianAxis = 15;
    e.minorAxis = 12;
    e.azimuth = 30;
    e.dip = 10;
    theProjectSettings().m_nDebugLogFlags = 1;
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes = {envelope("A", 1, {0, 2, 1, 3}), envelope("B", 0, {2, 4})};
    set.envelopes[0].estimationSelected = set.envelopes[1].estimationSelected = 1;
    set.count = 2;
    struct Case {
        const char* what;
        int (*run)();
        std::int32_t octants, sameName, maxSamples;
    } cases[] = {
        {"extents", &EstimateBlocksInExtents, 0, 0, 4},
        {"extents, octants", &EstimateBlocksInExtents, 1, 1, 6},
        {"envelopes, same name", &EstimateBlocksByEnvelopes, 0, 1, 0},
    };
    for (const Case& c : cases) {
        s.m_octantSearch = c.octants;
        s.m_maxPerOctant = 2;
        s.m_limitSameNames = c.sameName;
        s.m_maxSamples = c.maxSamples;
        const Outcome one = runOn(1, c.run);
        EXPECT_GT(one.stats.stored, 10) << c.what;
        for (int threads : {2, 5}) {
            const Outcome many = runOn(threads, c.run);
            EXPECT_EQ(many.blocks, one.blocks) << c.what << " on " << threads;
            EXPECT_EQ(many.stats, one.stats) << c.what << " on " << threads;
            EXPECT_EQ(many.listing, one.listing) << c.what << " on " << threads;
        }
    }
}

} // namespace
