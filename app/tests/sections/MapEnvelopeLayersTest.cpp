// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapLayerFixture.h"

#include "sections/MapEnvelopeLayers.h"
#include "sections/MapRunCache.h"

#include <cmath>
#include <random>

using map_test::PlotRecord;
using quarrix::sTrace;

// Checks the outlines that envelopes and surfaces leave on a map, and the steps behind them.
// Stored contours are drawn on sections of their own kind, while a surface is triangulated, cut by
// the section plane into short traces, and the traces joined into chains so that the pen need not
// be lifted between them. Some tests look at the finished map, others call the chaining and the
// run cache directly. They share the envelope and surface sets, which have to be filled before
// map() is called.
class MapEnvelopeLayersTest : public MapLayerTest {
protected:
    void SetUp() override
    {
        MapLayerTest::SetUp();
        CurrentMapProfile().style.plotEnvelopes = 1;
        CurrentMapProfile().style.plotTopography = 1;
    }
    static void surface(std::vector<CPoint3D> points)
    {
        SurfaceStd s;
        s.name = "Topo";
        s.red = 1;
        s.green = 2;
        s.blue = 3;
        // The points are moved out of the parameter, so the count below is taken from s.points.
        s.points = std::move(points);
        s.pointCount = static_cast<std::int32_t>(s.points.size());
        theSurfaceSet().surfaces.push_back(s);
        theSurfaceSet().count = static_cast<std::int32_t>(theSurfaceSet().surfaces.size());
    }
    const CSection plan = section(0, -90, 20, 15, 25, 5, 5, 0);
    const CSection eastWest = section(0, 0, 20, 15, 25, 5, 5, 2);
};

TEST_F(MapEnvelopeLayersTest, contoursOnlyOnMapsOfTheirPlanesKind)
{
    // One contour stands in the plane y = 15 and the other lies at z = 25. Each is inside the slab
    // of the matching section, so the kind of plane alone decides whether it is drawn.
    Envelope upright;
    upright.name = "EW";
    upright.contours = {{{5, 15, 5}, {35, 15, 5}, {35, 15, 45}, {5, 15, 45}}};
    upright.contourCount = 1;
    Envelope flat;
    flat.name = "Plan";
    flat.contours = {{{5, 5, 25}, {35, 5, 25}, {35, 25, 25}, {5, 25, 25}}};
    flat.contourCount = 1;
    // Four corners give five strokes: a move, three draws and the draw that closes the contour.
    struct Case {
        const char* what;
        Envelope envelope;
        CSection section;
        std::size_t strokes;
    };
    const Case cases[] = {
        {"constant Y on an east-west map", upright, eastWest, 5},
        {"constant Y on a plan", upright, plan, 0},
        {"plan contour on a plan", flat, plan, 5},
        {"plan contour on an east-west map", flat, eastWest, 0},
    };
    for (const Case& c : cases) {
        theEnvelopeSet().envelopes = {c.envelope};
        const auto strokes = map_test::strokes(map(c.section));
        ASSERT_EQ(strokes.size(), c.strokes) << c.what;
        if (!strokes.empty()) {
            EXPECT_NEAR(strokes[0].x, 5 * k, 1e-4) << c.what;
            EXPECT_NEAR(strokes[4].x, strokes[0].x, 1e-5) << c.what;
            EXPECT_NEAR(strokes[4].y, strokes[0].y, 1e-5) << c.what;
        }
    }
}

TEST_F(MapEnvelopeLayersTest, tracesChainIntoClosedContours)
{
    // Two squares, the second's segments found in mixed orientations.
    const std::vector<sTrace> pool = {
        {0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1} /* reversed */, {0, 1, 0, 0},
        {5, 5, 6, 5}, {6, 6, 6, 5} /* reversed */, {6, 6, 5, 6}, {5, 5, 5, 6} /* reversed */,
    };
    const auto chains = quarrix::ChainTraces(pool);
    ASSERT_EQ(chains.size(), 2u);
    // Neighbours must join with matching ends after any flipping, and the last end must meet the
    // first start, which makes the chain closed.
    for (const auto& chain : chains) {
        ASSERT_EQ(chain.size(), 4u);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            EXPECT_DOUBLE_EQ(chain[i].x1, chain[i - 1].x2);
            EXPECT_DOUBLE_EQ(chain[i].y1, chain[i - 1].y2);
        }
        EXPECT_DOUBLE_EQ(chain.back().x2, chain.front().x1);
        EXPECT_DOUBLE_EQ(chain.back().y2, chain.front().y1);
    }
    // Taken from the pool's end.
    EXPECT_DOUBLE_EQ(chains[0].front().x1, 5);
    EXPECT_DOUBLE_EQ(chains[0].front().y1, 5);
}

TEST_F(MapEnvelopeLayersTest, aPyramidCutOnAPlanIsOneClosedChain)
{
    // The apex is at 45 m and the base at 5 m, so the plan at 25 m cuts the four sides at half
    // height and leaves the base alone. Four sides and the opening move need at least five
    // strokes.
    surface({{20, 15, 45}, {2, 2, 5}, {38, 2, 5}, {38, 28, 5}, {2, 28, 5}});
    const auto strokes = map_test::strokes(map(plan));
    ASSERT_GE(strokes.size(), 5u);
    EXPECT_EQ(strokes[0].pen, 3);
    // A second move would mean that the traces had been drawn as separate pieces.
    for (std::size_t i = 1; i < strokes.size(); ++i)
        EXPECT_EQ(strokes[i].pen, 2) << i;
    EXPECT_NEAR(strokes.back().x, strokes.front().x, 1e-4);
    EXPECT_NEAR(strokes.back().y, strokes.front().y, 1e-4);
}

TEST_F(MapEnvelopeLayersTest, aPlaneMakesAProfileOnItsLineFromLeftToRight)
{
    // The surface climbs from 100 m to 120 m, above the usual top of the project, so the upper
    // limit is raised to bring the profile onto the map.
    theProjectSettings().m_ptMax = {40, 30, 150};
    std::vector<CPoint3D> points;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 6; ++j)
            points.push_back({i * 5.0f, j * 5.0f, 100.0f + 0.5f * static_cast<float>(i * 5)});
    surface(points);
    const auto records = map(eastWest);
    const auto strokes = map_test::strokes(records);
    ASSERT_GE(strokes.size(), 8u);
    EXPECT_EQ(strokes[0].pen, 3);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // Dividing by k turns paper inches back into metres, which gives the height to expect: at
        // x = 20 m it is 110 m.
        const double x = strokes[i].x / k;
        EXPECT_NEAR(strokes[i].y, (100 + 0.5 * x) * k, 0.001) << i;
        if (i > 0) {
            EXPECT_EQ(strokes[i].pen, 2);
            // The small tolerance lets two strokes fall on the same spot, but the line may not run
            // backwards.
            EXPECT_GE(strokes[i].x, strokes[i - 1].x - 1e-6) << i;
        }
    }
    // In the surface's colour, then back to black.
    std::vector<std::vector<int>> colours;
    for (const PlotRecord& r : records)
        if (r.code == -15)
            colours.push_back(r.ints);
    EXPECT_EQ(colours, (std::vector<std::vector<int>>{{1, 2, 3}, {0, 0, 0}}));
}

// A triangle that touches the plane in one point has no length to draw there. One with an edge in
// the plane gives that edge, as a move and a draw.
TEST_F(MapEnvelopeLayersTest, aVertexOnThePlaneGivesNothingAnEdgeInItGivesThatEdge)
{
    struct Case {
        const char* what;
        std::vector<CPoint3D> triangle;
        std::size_t strokes;
    };
    const Case cases[] = {
        {"a vertex on the plane", {{0, 0, 25}, {10, 0, 30}, {0, 10, 28}}, 0},
        {"an edge in the plane", {{4, 4, 25}, {14, 4, 25}, {4, 14, 29}}, 2},
        {"across the plane", {{4, 4, 20}, {14, 4, 30}, {4, 14, 30}}, 2},
    };
    for (const Case& c : cases) {
        // The helper adds to the set, so the triangle of the case before must be removed first.
        theSurfaceSet().surfaces.clear();
        surface(c.triangle);
        const auto strokes = map_test::strokes(map(plan));
        ASSERT_EQ(strokes.size(), c.strokes) << c.what;
        // Just the second case has its second vertex at 25 m. The edge may be drawn from either
        // end, hence the smallest and largest x.
        if (c.strokes == 2 && c.triangle[1].z == 25) {
            EXPECT_NEAR(std::min(strokes[0].x, strokes[1].x), 4 * k, 1e-5);
            EXPECT_NEAR(std::max(strokes[0].x, strokes[1].x), 14 * k, 1e-5);
            EXPECT_NEAR(strokes[0].y, 4 * k, 1e-5);
            EXPECT_NEAR(strokes[1].y, 4 * k, 1e-5);
        }
    }
}

// While a run cache is alive, a surface's triangles are worked out once and handed out by
// reference. Getting the same address again shows that nothing was rebuilt.
TEST_F(MapEnvelopeLayersTest, aRunTriangulatesEachSurfaceOnce)
{
    surface({{0, 0, 20}, {40, 0, 20}, {0, 30, 30}, {40, 30, 30}});
    const quarrix::MapRunCache run;
    const std::vector<std::int32_t>& first = run.Active()->SurfaceTriangles(0);
    // Four points make two triangles of three indices each.
    EXPECT_EQ(first.size(), 6u);
    // A point added during the run changes nothing until the next run.
    theSurfaceSet().surfaces[0].points.push_back({20, 15, 25});
    EXPECT_EQ(&run.Active()->SurfaceTriangles(0), &first);
    EXPECT_EQ(first.size(), 6u);
    // The map is drawn with the cache still active and the extra point in the surface, and must
    // still show the surface where it crosses 25 m.
    const auto before = map_test::strokes(map(plan)).size();
    EXPECT_GT(before, 0u);
}

namespace {

// The chaining as its description reads, one scan after another over the
// pool: the reference the endpoint grid must match.
std::vector<std::vector<sTrace>> chainsByScan(std::vector<sTrace> pool)
{
    // The pool is taken by value because the scan uses it up. A chain begins with the last trace
    // and grows at its tail alone.
    std::vector<std::vector<sTrace>> chains;
    while (!pool.empty()) {
        std::vector<sTrace> chain{pool.back()};
        pool.pop_back();
        bool added = true;
        while (added) {
            added = false;
            // Going down from the end keeps the remaining indices valid when trace i is erased.
            for (std::size_t i = pool.size(); i-- > 0;) {
                // Read again for each trace, because the chain may have grown earlier in the same
                // pass.
                const sTrace end = chain.back();
                sTrace s = pool[i];
                // Ends closer than 0.25 count as meeting. The trace's start is tried first, and
                // the trace is flipped only if its end is the one that fits. This order decides
                // the result when both ends are near.
                if (std::hypot(s.x1 - end.x2, s.y1 - end.y2) >= 0.25) {
                    if (std::hypot(s.x2 - end.x2, s.y2 - end.y2) >= 0.25)
                        continue;
                    std::swap(s.x1, s.x2);
                    std::swap(s.y1, s.y2);
                }
                chain.push_back(s);
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
                // Another pass is needed, since the new tail may meet a trace that was already
                // passed over.
                added = true;
            }
        }
        chains.push_back(chain);
    }
    return chains;
}

} // namespace

TEST_F(MapEnvelopeLayersTest, theEndpointGridChainsAsTheScanDoes)
{
    // The fixed seed gives the same pools in every run, so a failing round can be repeated.
    std::mt19937 rng(57);
    // Ends on a coarse lattice, so that many segments meet and branch.
    std::uniform_int_distribution<int> lattice(0, 12);
    // Two ends on the same lattice point differ by at most 0.1 on each axis, about 0.14 apart, and
    // so meet. Ends on neighbouring points are 0.2 to 0.4 apart along the axis, so some of them
    // meet too, which makes the order of the search matter.
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    for (int round = 0; round < 20; ++round) {
        std::vector<sTrace> pool;
        for (int i = 0; i < 300; ++i)
            pool.push_back({lattice(rng) * 0.3 + jitter(rng), lattice(rng) * 0.3 + jitter(rng),
                            lattice(rng) * 0.3 + jitter(rng), lattice(rng) * 0.3 + jitter(rng)});
        const auto expected = chainsByScan(pool);
        const auto chains = quarrix::ChainTraces(pool);
        ASSERT_EQ(chains.size(), expected.size()) << round;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            ASSERT_EQ(chains[c].size(), expected[c].size()) << round << "." << c;
            for (std::size_t i = 0; i < chains[c].size(); ++i) {
                // Exact equality is right here, because chaining reorders and flips traces without
                // calculating new coordinates.
                EXPECT_EQ(chains[c][i].x1, expected[c][i].x1);
                EXPECT_EQ(chains[c][i].y2, expected[c][i].y2);
            }
        }
    }
}
