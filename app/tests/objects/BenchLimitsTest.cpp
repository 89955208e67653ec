// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitsFixture.h"

#include <random>

namespace {

using Runs = std::vector<std::int32_t>;

} // namespace

// Each case lays envelope A, and in some cases B, across one row and checks that A's list, B's
// list and the outside list share out columns 0 to 15. A contour claims a column when the column's
// centre, a whole number here, lies between two crossings of the row line. From 0.5 to 3.2 the
// centres are 1, 2 and 3, so the run is {1, 3} and the outside keeps {0, 0, 4, 15}.
TEST_F(LimitsTest, claimsFollowThePriorityAndTheColumnCentres)
{
    // The joining case crosses the row at 0.5, 3.2, 3.6 and 6.2. No centre lies between 3.2 and
    // 3.6, so the two pairs touch and become the single run {1, 6}. The nested case unites its
    // contours: even-odd across both would have dropped columns 4 and 5.
    struct Case {
        const char* what;
        std::vector<Envelope::Contour> a, b; // contours of A and of B (B may have none)
        // Zero-based envelope indexes, first claim first. An envelope missing from the list still
        // claims, as the cases with an empty list show.
        std::vector<std::int32_t> priority;
        // Flat pairs of first and last column, both inclusive, so column 0 alone is written 0, 0.
        Runs expectA, expectB, outside;
    } cases[] = {
        {"A over 3-8 before B over 6-12", {rectangle(2.6, 8.4, -0.5, 0.5)}, {rectangle(5.6, 12.4, -0.5, 0.5)}, {0, 1},
         {3, 8}, {9, 12}, {0, 2, 13, 15}},
        {"B first takes the overlap", {rectangle(2.6, 8.4, -0.5, 0.5)}, {rectangle(5.6, 12.4, -0.5, 0.5)}, {1, 0},
         {3, 5}, {6, 12}, {0, 2, 13, 15}},
        {"0.5 to 3.2 block sizes", {rectangle(0.5, 3.2, -0.5, 0.5)}, {}, {}, {1, 3}, {}, {0, 0, 4, 15}},
        {"0.5 to 0.9 holds no centre", {rectangle(0.5, 0.9, -0.5, 0.5)}, {}, {}, {}, {}, {0, 15}},
        {"left of column 0's centre claims nothing", {rectangle(-3.0, -0.2, -0.5, 0.5)}, {}, {}, {}, {}, {0, 15}},
        {"beyond the last column is cut", {rectangle(13.5, 40.0, -0.5, 0.5)}, {}, {}, {14, 15}, {}, {0, 13}},
        {"crossing pairs (1, 3) and (4, 6) join",
         {{{0.5, -1, 0}, {6.2, -1, 0}, {6.2, 1, 0}, {3.6, 1, 0}, {3.6, -0.5, 0}, {3.2, -0.5, 0}, {3.2, 1, 0},
           {0.5, 1, 0}}},
         {}, {}, {1, 6}, {}, {0, 0, 7, 15}},
        {"nested contours leave no hole", {rectangle(0.5, 10.5, -0.5, 0.5), rectangle(3.5, 5.5, -0.3, 0.3)}, {}, {},
         {1, 10}, {}, {0, 0, 11, 15}},
        {"a contour above the model", {rectangle(2.5, 8.5, -0.5, 0.5, 3.0)}, {}, {}, {}, {}, {0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The set is shared by all cases, and limits still marked valid would not be computed
        // anew.
        theEnvelopeSet().Reset();
        add("A", c.a);
        if (!c.b.empty())
            add("B", c.b);
        theEnvelopeSet().priority = c.priority;
        ASSERT_EQ(theEnvelopeSet().ComputeBenchEstimationLimits(), 1);
        EXPECT_EQ(theEnvelopeSet().limitsValid, 1);
        EXPECT_EQ(runs(0), c.expectA);
        // Without B the set has no envelope of index 1 to ask for.
        if (!c.b.empty()) {
            EXPECT_EQ(runs(1), c.expectB);
        }
        EXPECT_EQ(runs(-1), c.outside);
    }
    // The envelope's own contour is never changed by the nudges.
    const Envelope::Contour onRow = {{0.5, 0.0, 0.0}, {4.5, -0.5, 0.0}, {4.5, 0.5, 0.0}};
    theEnvelopeSet().Reset();
    add("A", {onRow});
    theEnvelopeSet().ComputeBenchEstimationLimits();
    EXPECT_EQ(theEnvelopeSet().envelopes[0].contours[0], onRow);
    // The row meets the triangle at its corner x = 0.5 and at its right side x = 4.5, which leaves
    // the centres 1 to 4.
    EXPECT_EQ(runs(0), (Runs{1, 4}));
}

TEST_F(LimitsTest, benchesOfContoursAndBlockRunsAndTheProgress)
{
    grid(10, 3, 5);
    // One contour per bench z = 0 .. 4, each a step wider.
    std::vector<Envelope::Contour> contours;
    // The right side at 1.5 + z makes the last claimed column 1 + z, so a contour applied to the
    // wrong bench shows up as a wrong run.
    for (int z = 0; z < 5; ++z)
        contours.push_back(rectangle(0.5, 1.5 + z, -0.5, 2.5, z));
    add("steps", contours);
    // Given by blocks, of another grid: 6 benches of 4 rows, runs past the
    // last column. It only takes what the contours left.
    Envelope blocks;
    blocks.name = "blocks";
    // The runs are indexed by bench, then row. Both sizes exceed the grid's 5 benches and 3 rows,
    // and column 40 exceeds its last column 9, so the computation has to cut all three.
    blocks.blockRuns.assign(6, std::vector<Runs>(4, Runs{0, 40}));
    theEnvelopeSet().envelopes.push_back(blocks);
    // The envelope was pushed straight into the vector, so the count has to be brought in step by
    // hand.
    theEnvelopeSet().count = 2;

    FrameworkProgressTexts progress;
    ASSERT_EQ(theEnvelopeSet().ComputeBenchEstimationLimits(), 1);
    ASSERT_EQ(progress.texts.size(), 5u);
    EXPECT_EQ(progress.texts.front(), "Calculating Bench Estimation Limits|Processing Bench 1 of 5");
    EXPECT_EQ(progress.texts.back(), "Calculating Bench Estimation Limits|Processing Bench 5 of 5");
    for (std::size_t b = 0; b < 5; ++b)
        for (std::size_t r = 0; r < 3; ++r) {
            // On bench 4 the contour takes columns 1 to 5, and the block envelope gets 0 and 6 to
            // 9. Together they fill the row, which is why the outside list is empty.
            const auto last = static_cast<std::int32_t>(1 + b);
            EXPECT_EQ(runs(0, b, r), (Runs{1, last})) << b << r;
            EXPECT_EQ(runs(1, b, r), (Runs{0, 0, last + 1, 9})) << b << r;
            EXPECT_TRUE(runs(-1, b, r).empty());
        }
    // Three rows of 1 to 5 blocks make 45. The block envelope below counts 984 from its own runs,
    // not the 105 blocks it was left in this grid.
    EXPECT_EQ(theEnvelopeSet().envelopes[0].CountBlocks(), 3 * (1 + 2 + 3 + 4 + 5));
    EXPECT_EQ(theEnvelopeSet().envelopes[1].CountBlocks(), 6 * 4 * 41); // its own block runs
    // Nothing again while the limits hold.
    FrameworkProgressTexts again;
    theEnvelopeSet().ComputeBenchEstimationLimits();
    EXPECT_TRUE(again.texts.empty());
}

TEST_F(LimitsTest, aTwoDimensionalModelAppliesEveryContourToTheFirstBenchOnly)
{
    grid(10, 1, 3, -2.0);
    theProjectSettings().m_nModelType = 1;
    add("thin", {rectangle(1.5, 4.5, -0.5, 0.5, -2.0)});
    theEnvelopeSet().ComputeBenchEstimationLimits();
    // With model type 1 the contour's z of -2 plays no part in choosing the bench. Its sides at
    // 1.5 and 4.5 enclose the centres 2, 3 and 4.
    EXPECT_EQ(runs(0, 0), (Runs{2, 4}));
    EXPECT_TRUE(runs(0, 1).empty());
    EXPECT_TRUE(runs(0, 2).empty());

    // In 3-D the same contour lies on the bench of z = -2 with Z running
    // down: index 1.
    theProjectSettings().m_nModelType = 0;
    // Changing the model type alone does not renew the limits here; without clearing the flag the
    // computation would keep the two-dimensional result.
    theEnvelopeSet().limitsValid = 0;
    theEnvelopeSet().ComputeBenchEstimationLimits();
    EXPECT_TRUE(runs(0, 0).empty());
    EXPECT_EQ(runs(0, 1), (Runs{2, 4}));
}

TEST_F(LimitsTest, onARandomGridEveryBlockLiesInExactlyOneListAndTheLookupsAgree)
{
    // A fixed seed lets a failure be repeated. The expected owners are worked out from the
    // contours themselves, so the checks do not rest on particular shapes.
    std::mt19937 random(45);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::int32_t columns = 40, rows = 30, benches = 4;
    // The columns start at 5 and end at 44. The runs and the lookups use these numbers, not
    // offsets from zero.
    grid(columns, rows, benches, 1.0, 5);
    // Builds a contour of 5 to 24 points around a centre, at radii from 2 to 14. The angles only
    // increase, so the outline is jagged but does not cross itself. The first point is not
    // repeated at the end.
    auto star = [&](double cx, double cy, double z) {
        Envelope::Contour c;
        const int n = 5 + static_cast<int>(unit(random) * 20);
        for (int k = 0; k < n; ++k) {
            const double angle = 2 * 3.14159265358979 * k / n;
            const double radius = 2.0 + unit(random) * 12.0;
            c.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle), z});
        }
        return c;
    };
    for (int e = 0; e < 6; ++e) {
        std::vector<Envelope::Contour> contours;
        // The z strays at most 0.4 from the bench's level, so rounding it still gives bench b.
        for (int b = 0; b < benches; ++b)
            contours.push_back(star(5 + unit(random) * columns, unit(random) * rows, b + (unit(random) - 0.5) * 0.8));
        add("e" + std::to_string(e), contours);
    }
    Envelope blocks;
    blocks.blockRuns.assign(benches, std::vector<Runs>(rows, Runs{10, 20, 30, 33}));
    theEnvelopeSet().envelopes.push_back(blocks);
    theEnvelopeSet().count = 7;
    // Only four of the seven envelopes are named; CompletedPriority below supplies the order that
    // the expected owner is searched in.
    theEnvelopeSet().priority = {3, 6, 0, 5};
    EnvelopeSet& set = theEnvelopeSet();
    set.ComputeBenchEstimationLimits();
    std::vector<std::int32_t> order;
    set.CompletedPriority(order);

    for (std::int32_t b = 0; b < benches; ++b)
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 5; c < 5 + columns; ++c) {
                // Which lists hold the block.
                std::vector<std::int32_t> holders;
                // Index -1 is the outside list, so a block that no envelope claims must still be
                // found exactly once.
                for (std::int32_t e = -1; e < 7; ++e) {
                    const Runs& list = runs(e, static_cast<std::size_t>(b), static_cast<std::size_t>(r));
                    for (std::size_t k = 0; k < list.size(); k += 2)
                        if (list[k] <= c && c <= list[k + 1])
                            holders.push_back(e);
                }
                ASSERT_EQ(holders.size(), 1u) << b << " " << r << " " << c;
                // The first envelope of the priority order that holds the
                // centre in a contour of its bench, or in its block runs.
                std::int32_t expected = -1;
                // Centres lie on whole coordinates, so the indexes serve directly as the point.
                const DPoint3D centre{double(c), double(r), double(b)};
                for (const std::int32_t e : order) {
                    const Envelope& env = set.envelopes[static_cast<std::size_t>(e)];
                    bool inside = false;
                    // One contour holding the centre is enough, so overlapping contours of one
                    // envelope add up.
                    for (const Envelope::Contour& k : env.contours)
                        inside = inside
                                 || (std::lround(k.front().z) == b
                                     && PointInContourXY(k.data(), static_cast<std::int32_t>(k.size()), centre) == 1);
                    // These bounds repeat the block runs set above and must change together with
                    // them.
                    if (!env.blockRuns.empty())
                        inside = inside || (c >= 10 && c <= 20) || (c >= 30 && c <= 33);
                    if (inside) {
                        expected = e;
                        break;
                    }
                }
                ASSERT_EQ(holders.front(), expected) << b << " " << r << " " << c;
                // The limits' table and the scan of the runs answer alike.
                EXPECT_EQ(set.EnvelopeAt(b, r, c, order), expected);
                // With the flag down EnvelopeAt has to answer from the runs; it is raised again so
                // that the next block tests the table first.
                set.limitsValid = 0;
                EXPECT_EQ(set.EnvelopeAt(b, r, c, order), expected);
                set.limitsValid = 1;
            }
    // The block envelope visits only what it was left.
    EXPECT_EQ(&set.EntryRuns(6), &set.envelopes[6].benchRuns);
}

// A point on the lower edge is outside, on the upper edge inside: vertices
// on the point's line count as above it.
TEST(PointInContourTest, evenOddInPlanWithVerticesOnTheLineAbove)
{
    const std::vector<DPoint3D> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    // The top is cut by a V with its tip at (2, 1). At y = 2 its sides stand at x = 1.33 and 2.67,
    // so the point (2, 2) falls in the gap and is outside.
    const std::vector<DPoint3D> notch = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}};
    struct Case {
        const std::vector<DPoint3D>* polygon;
        DPoint3D q;
        std::int32_t inside;
    } cases[] = {
        {&square, {2, 2, 9}, 1}, {&square, {5, 2, 0}, 0},  {&square, {-1, 2, 0}, 0}, {&square, {2, 0, 0}, 0},
        {&square, {2, 4, 0}, 1}, {&notch, {2, 2, 0}, 0},   {&notch, {1, 1.5, 0}, 1}, {&notch, {2, 0.5, 0}, 1},
    };
    // The point with z = 9 is inside because only x and y count. At y = 0 all the square's corners
    // count as above, so nothing is crossed; at y = 4 the two lower corners are below and both
    // sides are crossed.
    for (const Case& c : cases)
        EXPECT_EQ(PointInContourXY(c.polygon->data(), static_cast<std::int32_t>(c.polygon->size()), c.q), c.inside)
            << c.q.x << " " << c.q.y;
    EXPECT_EQ(PointInContourXY(square.data(), 0, {2, 2, 0}), 0);
}

TEST(PointInContourTest, aNudgedVertexLeavesTheRowLineAndKeepsItsPlaceInside)
{
    // Vertex 2 lies on the row line y = 0; the polygon is closed by its
    // copy of the first point.
    std::vector<DPoint3D> p = {{0, -1, 0}, {4, -1, 0}, {2, 0, 0}, {4, 1, 0}, {0, 1, 0}, {0, -1, 0}};
    // The arguments after the points are the first and last index of the polygon, then the vertex
    // to move. Index 5 is the closing copy of index 0.
    ASSERT_EQ(EnvelopeSet::NudgeContourVertex(p, 0, 5, 2, 0.001, 0.001), 1);
    EXPECT_NE(p[2].y, 0.0);
    EXPECT_NEAR(p[2].y, 0.0, 0.0011);
    // The point is where the notch's tip was, so a tip moved the wrong way would put it outside.
    // The closing copy adds only an edge of no length, which cannot be crossed.
    EXPECT_EQ(PointInContourXY(p.data(), 6, {2, 0, 0}), 1);
    // Moving the first point moves the closing point with it.
    std::vector<DPoint3D> q = {{0, 0, 0}, {4, -1, 0}, {4, 1, 0}, {0, 0, 0}};
    EnvelopeSet::NudgeContourVertex(q, 0, 3, 0, 0.001, 0.001);
    // If the two ends parted, the polygon would no longer be closed.
    EXPECT_EQ(q[0], q[3]);
    EXPECT_NE(q[0].y, 0.0);
}
