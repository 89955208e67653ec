// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"

#include <random>

namespace {

// Tests the search for samples around a point: which composites the ellipsoid, cutoffs, tags, hole
// names and octants let through, and in what order they come back. Most tests set composites and
// global settings and then call found(), which prepares the estimation, searches the whole list
// and returns the indices for the first assay. The preparation sorts by elevation, so expected
// indices refer to the sorted list and not to the order written in the test. Further tests cover
// the bench windows, the sort and rotation, the conversion of coordinates to block indices and the
// narrowing of a window to one row.
class SampleSearchTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        sphere(100.0);
    }

    // Changes the first ellipsoid's radii and azimuth only; dip and spin stay as they were.
    static void sphere(double radius, double azimuth = 90.0)
    {
        Ellipsoid& e = theEstimationSettings().m_ellipsoids.at(0);
        e.majorAxis = e.medianAxis = e.minorAxis = radius;
        e.azimuth = azimuth;
    }

    // The indices found for the one assay around the origin.
    static std::vector<std::int32_t> found(bool octants = false, const double centre[3] = nullptr)
    {
        static const double origin[3] = {0, 0, 0};
        PrepareEstimation();
        SampleLists lists;
        // The window is the whole list, not a bench's, so these tests do not depend on the bench
        // windows. An empty list gives -1 and with it an empty window.
        const auto last = static_cast<std::int32_t>(theCompositeModel().composites.size()) - 1;
        if (octants)
            SearchSamplesByOctant(lists, 0, last, centre ? centre : origin);
        else
            SearchSamples(lists, 0, last, centre ? centre : origin);
        // These searches cut nothing after counting, so the count and the length of the list have
        // to agree.
        EXPECT_EQ(lists.counts.at(0), static_cast<std::int32_t>(lists.indices.at(0).size()));
        return lists.indices.at(0);
    }
};

TEST_F(SampleSearchTest, TheEllipsoidDecidesAndDistancesRankNearestFirst)
{
    // With a radius of 100 the sample at exactly 100 is taken and the one at 100.1 is not. All lie
    // at one elevation, so the sort leaves them in this order.
    setComposites({at(100, 0, 0, 1), at(100.1, 0, 0, 1), at(0, -3, 0, 1), at(0, 3, 0, 1), at(2, 0, 0, 1)});
    PrepareEstimation();
    SampleLists lists;
    const double centre[3] = {0, 0, 0};
    SearchSamples(lists, 0, 4, centre);
    // Equal distances: the composite met later comes first.
    EXPECT_EQ(lists.indices.at(0), (std::vector<std::int32_t>{4, 3, 2, 0}));
    // The search gives squared distances: 2, 3, 3 and 100 appear as 4, 9, 9 and 10000.
    EXPECT_EQ(lists.distances.at(0), (std::vector<double>{4, 9, 9, 10000}));

    // An ellipsoid three times shorter across: the anisotropic distance
    // ranks a sample 3 north like one 9 east.
    Ellipsoid& e = theEstimationSettings().m_ellipsoids.at(0);
    e.medianAxis = 100.0 / 3.0;
    theEstimationSettings().m_ellipsoidDistances = 1;
    // Across, distances are stretched by 100 / (100 / 3) = 3, so the sample 3 north has (3 x 3)
    // squared = 81, between 8.5 squared = 72.25 and 9.5 squared = 90.25. The one 34 north lies
    // beyond the radius of 33.3.
    setComposites({at(8.5, 0, 0, 1), at(0, 3, 0, 1), at(9.5, 0, 0, 1), at(0, 34, 0, 1)});
    PrepareEstimation();
    SearchSamples(lists, 0, 3, centre);
    EXPECT_EQ(lists.indices.at(0), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_NEAR(lists.distances.at(0).at(1), 81.0, 1e-9);
}

TEST_F(SampleSearchTest, SameNameLimitKeepsTheNearestOfAHole)
{
    CEstimationSettings& s = theEstimationSettings();
    s.m_limitSameNames = 1;
    s.m_sameNameMax = 1;
    // The numbers in the case names are squared distances: 9 is the sample at 3 and 4 the one at
    // 2.
    struct Case {
        const char* what;
        std::vector<Composite> composites;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"9 then 4 keeps 4", {at(3, 0, 0, 1, "A"), at(2, 0, 0, 1, "A")}, {1}},
        {"4 then 9 refuses 9", {at(2, 0, 0, 1, "A"), at(3, 0, 0, 1, "A")}, {0}},
        {"other holes stay", {at(3, 0, 0, 1, "A"), at(1, 0, 0, 1, "B"), at(2, 0, 0, 1, "A")}, {1, 2}},
        {"names are exact", {at(3, 0, 0, 1, "A"), at(2, 0, 0, 1, "a")}, {1, 0}},
    };
    for (const Case& c : cases) {
        setComposites(c.composites);
        EXPECT_EQ(found(), c.expected) << c.what;
    }
    s.m_sameNameMax = 2;
    // Listed from far to near, so keeping the first two met would be wrong: the samples at 4 and 3
    // have to give way to those at 2 and 1.
    setComposites({at(4, 0, 0, 1, "A"), at(3, 0, 0, 1, "A"), at(2, 0, 0, 1, "A"), at(1, 0, 0, 1, "A")});
    EXPECT_EQ(found(), (std::vector<std::int32_t>{3, 2}));
}

TEST_F(SampleSearchTest, OctantSearchTakesTheNearestOctantsInTurn)
{
    CEstimationSettings& s = theEstimationSettings();
    s.m_octantSearch = 1;
    // Octant 0 (+x +y +z) at 1 and 2, octant 3 (-x +y +z) at 3 and 4,
    // octant 7 (all negative) at 5, octant 6 (+x -y -z) at 6; in elevation
    // order the last two come first.
    const double d = 1.0 / std::sqrt(3.0);
    setComposites({at(d, d, d, 1), at(2 * d, 2 * d, 2 * d, 1), at(-3 * d, 3 * d, 3 * d, 1),
                   at(-4 * d, 4 * d, 4 * d, 1), at(-5 * d, -5 * d, -5 * d, 1), at(6 * d, -6 * d, -6 * d, 1)});
    struct Case {
        const char* what;
        // Fewer occupied octants than minOctants leave the result empty; the four here pass a
        // minimum of 4 and fail one of 5. maxPerOctant cuts each octant's samples, and maxSamples
        // then cuts the joined list, unless it is below 1.
        std::int32_t minOctants, maxPerOctant, maxSamples;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"one per octant, three at most", 0, 1, 3, {2, 4, 1}},
        {"two per octant", 0, 2, 5, {2, 3, 4, 5, 1}},
        {"no limit below 1", 4, 1, 0, {2, 4, 1, 0}},
        {"too few octants", 5, 10, 10, {}},
    };
    // Octants follow each other by their nearest sample, and each gives all it may before the next
    // one. With two per octant and five in all, octant 0 gives 2 and 3, octant 3 gives 4 and 5,
    // octant 7 gives 1, and the sample at 6 is cut.
    for (const Case& c : cases) {
        s.m_minOctants = c.minOctants;
        s.m_maxPerOctant = c.maxPerOctant;
        s.m_maxSamples = c.maxSamples;
        EXPECT_EQ(found(true), c.expected) << c.what;
    }
    s.m_minOctants = 2;
    s.m_maxPerOctant = 10;
    setComposites({at(1, 1, 1, 1), at(2, 2, 2, 1)});
    EXPECT_TRUE(found(true).empty()) << "all in octant 0";
    // Zero counts as positive: a sample straight above is in octant 0 too.
    setComposites({at(0, 0, 1, 1), at(1, 1, 1, 1)});
    // The minimum is still two octants, so an empty result shows that both samples were put into
    // the same one.
    EXPECT_TRUE(found(true).empty());
}

TEST_F(SampleSearchTest, ValuesOutsideTheCutoffsOrMissingAreNotTaken)
{
    CompositeModel& model = theCompositeModel();
    // The cutoffs are inclusive: with 0.5 and 2.0 the samples of exactly those grades stay, while
    // 0.4 and 2.05 go. Both -99, the variable's own missing value, and -999 count as missing.
    setComposites({at(1, 0, 0, 0.4f), at(2, 0, 0, 0.5f), at(3, 0, 0, 2.0f), at(4, 0, 0, 2.05f), at(5, 0, 0, -99.0f),
                   at(6, 0, 0, -999.0f)});
    struct Case {
        double min, max;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {0.5, 2.0, {1, 2}},
        {0.0, 0.0, {0, 1, 2, 3}}, // equal cutoffs: none, but the missing values stay out
        {-1000, -1000, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        model.minCutoffs = {c.min};
        model.maxCutoffs = {c.max};
        EXPECT_EQ(found(), c.expected) << c.min << " " << c.max;
    }

    // A sample without the gravity its weight needs is not taken either.
    defineVariables(theBlockModel(), {{"Au", "SG"}, {0, 0}, {-99, -1}, {}, {}});
    model.powers = {2, 2};
    model.minCutoffs = model.maxCutoffs = {0, 0};
    std::vector<Composite> list{at(1, 0, 0, 1), at(2, 0, 0, 1), at(3, 0, 0, 1)};
    // Missing by the gravity's own value of -1, while the next one is missing by -999. Both have a
    // valid Au grade, so only the gravity can keep them out.
    list[1].values[1] = -1.0f;
    list[2].values[1] = -999.0f;
    setComposites(list);
    theProjectSettings().m_bVariableSG = 1;
    theProjectSettings().m_nSGVariable = 1;
    EXPECT_EQ(found(), (std::vector<std::int32_t>{0}));
    // The lists follow the chosen assays, so the first list read by found() is now the gravity's.
    theEstimationSettings().m_assays = {1};
    EXPECT_EQ(found(), (std::vector<std::int32_t>{0})) << "the gravity itself";
}

TEST_F(SampleSearchTest, TagFiltersCountOnlyTheirListedEntries)
{
    std::vector<Composite> list;
    for (int i = 0; i < 4; ++i) {
        list.push_back(at(i + 1, 0, 0, 1));
        // The tags are -1, 0, 1 and 2 for the indices 0 to 3. No filter entry names 1, so index 2
        // is found only when the filter is off.
        list.back().userTag = i - 1;
    }
    setComposites(list);
    CompositeModel& model = theCompositeModel();
    model.estimationFilter.userTags = {2, 0, -1};
    struct Case {
        std::int32_t count;
        std::vector<std::int32_t> expected;
    } cases[] = {{0, {0, 1, 2, 3}}, {1, {3}}, {2, {1, 3}}, {3, {0, 1, 3}}};
    for (const Case& c : cases) {
        // The third count belongs to the user tags and says how many leading entries apply: 0
        // turns the filter off, and 2 uses the tags 2 and 0, which are the indices 3 and 1.
        model.estimationTagCounts = {0, 0, c.count};
        EXPECT_EQ(found(), c.expected) << c.count;
    }
    // The filter lists three tags, and a count beyond them throws instead of reading past the end.
    model.estimationTagCounts = {0, 0, 4};
    EXPECT_THROW(found(), std::out_of_range);
}

TEST_F(SampleSearchTest, BenchWindowsReachTheEllipsoidAndOneAbove)
{
    // Benches at 0, 10 and 20; reach 10 vertically.
    sphere(10.0);
    setComposites({at(0, 0, -10, 1), at(0, 0, -3, 1), at(0, 0, 10, 1), at(0, 0, 12, 1), at(0, 0, 25, 1),
                   at(0, 0, 40, 1)});
    PrepareEstimation();
    const CompositeModel& model = theCompositeModel();
    // Bench 0: -10 .. 10, the composite at 10 ends it; bench 2: 10 .. 30.
    EXPECT_EQ(model.windowFirst, (std::vector<std::int32_t>{0, 2, 2}));
    // Bench 1 spans 0 to 20: it starts at index 2, the first composite not below 0, and ends at
    // index 4, whose 25 is the first above 20. The last index thus may lie outside the reach, and
    // the ellipsoid has to refuse it.
    EXPECT_EQ(model.windowLast, (std::vector<std::int32_t>{2, 4, 5}));

    // Classification: the union over the ellipsoids, here the reach of 50.
    CEstimationSettings& s = theEstimationSettings();
    // A copy and not a reference, since push_back may move the vector's elements.
    Ellipsoid wide = s.m_ellipsoids[0];
    wide.name = "wide";
    wide.majorAxis = wide.medianAxis = wide.minorAxis = 50.0;
    s.m_ellipsoids.push_back(wide);
    PrepareClassificationSearch();
    EXPECT_EQ(model.windowFirst, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(model.windowLast, (std::vector<std::int32_t>{5, 5, 5}));
    EXPECT_EQ(s.m_ellipsoids[1].halfExtentZ, 50.0);

    // Without composites every window is empty and nothing is found.
    setComposites({});
    PrepareEstimation();
    EXPECT_EQ(model.windowFirst, (std::vector<std::int32_t>{0, 0, 0}));
    // First 0 and last -1 make a loop from first to last run no times, so an empty window needs no
    // case of its own.
    EXPECT_EQ(model.windowLast, (std::vector<std::int32_t>{-1, -1, -1}));
    PrepareClassificationSearch();
    EXPECT_EQ(model.windowLast, (std::vector<std::int32_t>{-1, -1, -1}));
    EXPECT_TRUE(found().empty());
}

TEST_F(SampleSearchTest, PreparationSortsOnceAndSetsTheRotation)
{
    setComposites({at(0, 0, 5, 1, "high"), at(0, 0, -5, 1, "low")});
    sphere(100.0, 0.0);
    PrepareEstimation();
    const CompositeModel& model = theCompositeModel();
    EXPECT_EQ(model.composites[0].name, "low");
    EXPECT_EQ(model.sortedByElevation, 1);
    const CEstimationSettings& s = theEstimationSettings();
    EXPECT_EQ(s.m_ellipsoidRotated, 1);
    EXPECT_EQ(s.m_ellipsoids[0].rotated, 0) << "the estimation leaves the ellipsoid's own flag";
    // Row 0 of the rotation is the major axis, and its second component is the part along y.
    EXPECT_NEAR(s.m_ellipsoids[0].rotation[0][1], 1.0, 1e-12) << "azimuth 0 turns the major axis north";
    // One composite needs no order: no message, nothing changes.
    setComposites({at(0, 0, 5, 1, "one")});
    EXPECT_EQ(PrepareEstimation(), 1);
    EXPECT_EQ(theCompositeModel().sortedByElevation, 1);
}

TEST_F(SampleSearchTest, WorldToBlockIndexClampsToTheModel)
{
    struct Case {
        // Blocks are 10 wide with centres at 0, 10 and so on, and a shared edge belongs to the
        // upper block: 14.99 is in block 1 and 15 in block 2. A z of 25 would be bench 3 and is
        // held at 2, the last one.
        double x, y, z;
        std::int32_t ix, iy, iz;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},     {-5, -5.01, -4.99, 0, 0, 0}, {14.99, 15, 25, 1, 2, 2},
        {1e9, 41, -1e9, 4, 4, 0}, {39.9, 44.9, 24.9, 4, 4, 2},
    };
    for (const Case& c : cases) {
        // Starts from -1, which is no valid result, so an output left unwritten fails the
        // comparison.
        std::int32_t ix = -1, iy = -1, iz = -1;
        WorldToBlockIndex(c.x, c.y, c.z, ix, iy, iz);
        EXPECT_EQ((std::vector<std::int32_t>{ix, iy, iz}), (std::vector<std::int32_t>{c.ix, c.iy, c.iz}))
            << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(SampleSearchTest, TheRowPrefilterFindsWhatTheWindowFinds)
{
    // A rotated, flattened ellipsoid over scattered composites: the row's
    // candidates must hold every sample the whole window gives.
    Ellipsoid& e = theEstimationSettings().m_ellipsoids.at(0);
    e.majorAxis = 30;
    e.medianAxis = 12;
    e.minorAxis = 6;
    e.azimuth = 35;
    e.dip = -20;
    e.spin = 15;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-20.0, 60.0);
    std::vector<Composite> list;
    for (int i = 0; i < 400; ++i)
        list.push_back(at(coordinate(random), coordinate(random), coordinate(random) / 3.0, 1,
                          "H" + std::to_string(i % 13)));
    setComposites(list);
    // Run without and with the same-name limit, because the limit changes how much
    // SearchCandidates may cut.
    for (int sameName = 0; sameName < 2; ++sameName) {
        theEstimationSettings().m_limitSameNames = sameName;
        PrepareEstimation();
        const SampleSearch search(theCompositeModel(), theEstimationSettings(), theProjectSettings());
        SampleSearch::Scratch scratch;
        SampleLists whole, row;
        std::size_t samples = 0;
        for (int ix = 0; ix <= 4; ++ix) {
            for (int iy = 0; iy <= 4; ++iy) {
                const double centre[3] = {ix * 10.0, iy * 10.0, 10.0};
                search.Search(whole, 0, 399, centre, scratch);
                search.Composites().RowCandidates(0, 399, centre[1], search.Ellipsoid().ReachY(), scratch.candidates);
                search.SearchCandidates(row, scratch.candidates, centre, 5);
                ASSERT_EQ(row.counts, whole.counts);
                // The 5 passed as the number to keep holds only without the same-name limit: of 8
                // found, the row's list has the first 5, and of 3 found all 3. With the limit the
                // lists have to agree in full. The counts agree either way, as they are taken
                // before the cut.
                const auto kept = std::min<std::size_t>(sameName ? whole.indices[0].size() : 5, whole.indices[0].size());
                EXPECT_EQ(row.indices[0], std::vector<std::int32_t>(whole.indices[0].begin(),
                                                                     whole.indices[0].begin() + static_cast<std::ptrdiff_t>(kept)));
                samples += whole.indices[0].size();
            }
        }
        EXPECT_GT(samples, 50u) << "the case must find samples to compare";
    }
}

} // namespace

TEST_F(SampleSearchTest, FindRowWindowNarrowsASortedWindowToARow)
{
    // Handed to the function directly, without preparation, so the list itself has to rise in Y
    // for the search of both ends to work.
    std::vector<Composite> list;
    for (int i = 0; i < 7; ++i)
        list.push_back(at(0, 5.0 * i, 0, 1.0f)); // Y 0, 5, ..., 30
    const struct {
        // The window to narrow, with both ends included. The results start and end stay within it.
        std::int32_t first, last;
        // The row reaches from rowY - half to rowY + half: 15 and 5 give 10 to 20, so the start is
        // 15 at index 3 and the end is 25 at index 5.
        double rowY, half;
        std::int32_t start, end;
    } cases[] = {
        // Y 10 lies on the lower edge and is passed; the window ends on the
        // first composite above the upper edge.
        {0, 6, 15, 5, 3, 5},
        {1, 6, 15, 5, 3, 5},
        {2, 4, 15, 100, 2, 4},   // the end limit stops the end
        {0, 6, 100, 5, 6, 6},    // the start stops at the end limit
        {0, 6, -100, 5, 0, 0},   // the first composite is already above
        {0, 6, 30, 0, 6, 6},
    };
    for (const auto& c : cases) {
        std::int32_t start = -1, end = -1;
        FindRowWindow(list, c.first, c.last, c.rowY, c.half, start, end);
        EXPECT_EQ(start, c.start) << c.first << " " << c.rowY << " " << c.half;
        EXPECT_EQ(end, c.end) << c.first << " " << c.rowY << " " << c.half;
    }
}
