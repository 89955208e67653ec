// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPolyLine.h"

#include "domain/geometry/GeoPolygon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

struct P
{
    double x, y, z = 0.0;
    long tag = 0;
};

GeoPolyLine lineOf(const std::vector<P>& points)
{
    GeoPolyLine line;
    for (const P& p : points)
        line.addPoint(p.x, p.y, p.z, p.tag);
    return line;
}

std::vector<std::array<double, 3>> xyzOf(const GeoPolyLine& line)
{
    std::vector<std::array<double, 3>> points;
    for (long i = 0; i < line.size(); ++i) {
        std::array<double, 3> p{};
        line.getPoint(i, &p[0], &p[1], &p[2]);
        points.push_back(p);
    }
    return points;
}

std::vector<long> tagsOf(const GeoPolyLine& line)
{
    std::vector<long> tags;
    line.getAllTags(tags);
    return tags;
}

// An irregular closed outline in the plane z.
GeoPolyLine pentagon(double z, const std::vector<long>& tags = {})
{
    const double corners[5][2] = {{0, 0}, {10, -2}, {14, 6}, {6, 12}, {-3, 7}};
    GeoPolyLine line;
    for (std::size_t i = 0; i < 5; ++i)
        line.addPoint(corners[i][0], corners[i][1], z, i < tags.size() ? tags[i] : 0);
    return line;
}

struct Owned
{
    std::vector<GeoPolyLine*> lines;
    ~Owned()
    {
        for (GeoPolyLine* line : lines)
            delete line;
    }
};

} // namespace

TEST(GeoPolyLineMeshTest, linearMeshPairsByRelativeArcLength)
{
    GeoPolyLine outA, outB;
    // Identical outlines: identical mesh lines.
    const GeoPolyLine same = pentagon(0);
    GeoPolyLine::linearMesh(same, same, &outA, &outB);
    EXPECT_EQ(xyzOf(outA), xyzOf(same));
    EXPECT_EQ(xyzOf(outB), xyzOf(same));

    // Three and five points: both ends once, every interior vertex of
    // either outline once.
    const GeoPolyLine three = lineOf({{0, 0, 0, 10}, {3, 0}, {10, 0, 0, 20}});
    const GeoPolyLine five = lineOf({{0, 5, 0, 30}, {2, 5}, {5, 5}, {7, 5}, {10, 5, 0, 40}});
    GeoPolyLine::linearMesh(three, five, &outA, &outB);
    ASSERT_EQ(outA.size(), 6);
    ASSERT_EQ(outB.size(), 6);
    std::vector<double> xs;
    for (const auto& p : xyzOf(outA))
        xs.push_back(p[0]);
    EXPECT_EQ(xs, (std::vector<double>{0, 2, 3, 5, 7, 10}));
    for (long i = 0; i < 6; ++i) {
        double xa = 0, xb = 0;
        outA.getPoint(i, &xa, nullptr, nullptr);
        outB.getPoint(i, &xb, nullptr, nullptr);
        EXPECT_NEAR(xa, xb, 1e-12);
    }
    // A's end tags on both outputs, whatever B's were.
    EXPECT_EQ(tagsOf(outA), (std::vector<long>{10, 0, 0, 0, 0, 20}));
    EXPECT_EQ(tagsOf(outB), tagsOf(outA));

    // Equal relative positions whose resampled points differ in the last
    // bit: B's vertex (0.5) is paired first, A's vertex (0.1) after it.
    const GeoPolyLine a = lineOf({{0, 0}, {0.1, 0}, {0.1 * 3, 0}});
    const GeoPolyLine b = lineOf({{0, 1}, {0.5, 1}, {0.5 * 3, 1}});
    GeoPolyLine::linearMesh(a, b, &outA, &outB);
    ASSERT_EQ(outA.size(), 4);
    double x = 0;
    outB.getPoint(1L, &x, nullptr, nullptr);
    EXPECT_EQ(x, 0.5);
    outA.getPoint(2L, &x, nullptr, nullptr);
    EXPECT_EQ(x, 0.1);

    // Nothing to pair with.
    GeoPolyLine::linearMesh(three, GeoPolyLine(), &outA, &outB);
    EXPECT_TRUE(outA.empty());
    EXPECT_TRUE(outB.empty());
}

TEST(GeoPolyLineMeshTest, positionsAndMeshQuality)
{
    const GeoPolyLine line = lineOf({{0, 0}, {1, 0}, {4, 0}});
    const GeoPolyLine other = lineOf({{0, 2, 0, 7}, {8, 2, 0, 9}});
    GeoPolyLine out;
    EXPECT_EQ(line.simpleMerge(other, &out), (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(xyzOf(out), (std::vector<std::array<double, 3>>{{0, 2, 0}, {2, 2, 0}, {8, 2, 0}}));
    EXPECT_EQ(tagsOf(out), (std::vector<long>{7, 0, 9}));

    // Distances 1, 3, 5 weighed 4, 3, 0.
    const GeoPolyLine a = lineOf({{0, 0}, {1, 0}, {4, 0}});
    const GeoPolyLine b = lineOf({{0, 1}, {1, 3}, {4, 5}});
    EXPECT_DOUBLE_EQ(GeoPolyLine::evalMesh(a, b), (4 * 1 + 3 * 3 + 0 * 5) / 7.0);
    // Weights summing to 0 give 0, not a division by 0.
    EXPECT_EQ(GeoPolyLine::evalMesh(lineOf({{0, 0}}), lineOf({{5, 5}})), 0);
}

TEST(GeoPolyLineMeshTest, bendScoresAndTheStrongestCandidates)
{
    // Bend C of A(0,0,0)-B(10,0,0) and bend F of D(0,0,5)-E(10,0,5).
    const auto score = [](double fy, bool cMax, bool fMax) {
        return GeoPolyLine::metric2(0, 0, 0, 10, 0, 0, 5, 3, 0, cMax, 0.5, 0, 0, 5, 10, 0, 5, 5, fy, 5, fMax, 0.5, 0);
    };
    EXPECT_DOUBLE_EQ(score(3, true, true), 3 * 3 / 5.0);   // two maxima leaning the same way
    EXPECT_EQ(score(-3, true, true), 0);                    // two maxima leaning apart
    EXPECT_EQ(score(3, true, false), 0);                    // maximum and minimum leaning the same way
    EXPECT_DOUBLE_EQ(score(-3, true, false), 3 * 3 / std::sqrt(61.0)); // maximum and minimum leaning apart
    EXPECT_DOUBLE_EQ(GeoPolyLine::metric1(0, 0, 0, 10, 0, 0, 5, 3, 4), 5);

    // Seven candidates, a limit of six: the smallest key goes, order stays.
    std::vector<GeoPolyLine::POS> list;
    const double keys[7] = {5, 3, 9, 1.5, 7, 2, 8};
    for (long i = 0; i < 7; ++i)
        GeoPolyLine::addToMax(i, keys[i], true, 0, list, 6);
    std::vector<long> kept;
    for (const auto& pos : list)
        kept.push_back(pos.index);
    EXPECT_EQ(kept, (std::vector<long>{0, 1, 2, 4, 5, 6}));
    GeoPolyLine::addToMax(7, 1, true, 0, list, 6); // smaller than every key
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(list.back().index, 6);

    std::vector<GeoPolyLine::POS> first, rest;
    GeoPolyLine::split(list, 1, first, rest);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(rest.size(), 4u);
    EXPECT_EQ(rest.front().index, 2);
}

TEST(GeoPolyLineMeshTest, optimalMeshPairsTheBends)
{
    // A straight outline has no bend: the optimal mesh is the linear one.
    const GeoPolyLine straight = lineOf({{0, 0}, {2, 0}, {5, 0}, {10, 0}});
    const GeoPolyLine other = lineOf({{0, 4, 3}, {6, 4, 3}, {10, 4, 3}});
    GeoPolyLine optA, optB, linA, linB;
    GeoPolyLine::optimalMesh(straight, other, &optA, &optB);
    GeoPolyLine::linearMesh(straight, other, &linA, &linB);
    EXPECT_EQ(xyzOf(optA), xyzOf(linA));
    EXPECT_EQ(xyzOf(optB), xyzOf(linB));

    // One bump on each outline, at different relative positions: the two
    // tips end up paired, the linear mesh would not pair them.
    const GeoPolyLine a = lineOf({{0, 0}, {2, 0}, {3, 4}, {4, 0}, {10, 0}});
    const GeoPolyLine b = lineOf({{0, 0, 5}, {6, 0, 5}, {7, 4, 5}, {8, 0, 5}, {10, 0, 5}});
    GeoPolyLine::optimalMesh(a, b, &optA, &optB);
    ASSERT_EQ(optA.size(), optB.size());
    long tipA = -1;
    for (long i = 0; i < optA.size(); ++i) {
        double x = 0, y = 0;
        optA.getPoint(i, &x, &y, nullptr);
        if (x == 3 && y == 4)
            tipA = i;
    }
    ASSERT_GE(tipA, 0);
    double x = 0, y = 0;
    optB.getPoint(tipA, &x, &y, nullptr);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 4);
}

TEST(GeoPolyLineMeshTest, splitByTagCutsAtTheTags)
{
    {
        const GeoPolyLine closed = lineOf({{0, 0, 0, 10}, {1, 0}, {2, 0, 0, 20}, {2, 1}, {2, 2, 0, 30}, {0, 2}});
        Owned pieces{closed.splitByTag(true)};
        ASSERT_EQ(pieces.lines.size(), 3u);
        const std::pair<long, long> ends[3] = {{10, 20}, {20, 30}, {10, 30}};
        for (std::size_t i = 0; i < 3; ++i) {
            const GeoPolyLine& piece = *pieces.lines[i];
            EXPECT_EQ(piece.getTag(0L), ends[i].first);
            EXPECT_EQ(piece.getTag(piece.size() - 1), ends[i].second);
            EXPECT_EQ(piece.size(), 3);
        }
        // Cutting only at 10 and 30.
        const std::set<long> keep{10, 30};
        Owned two{closed.splitByTag(true, &keep)};
        ASSERT_EQ(two.lines.size(), 2u);
        EXPECT_EQ(two.lines[0]->size(), 5);
        EXPECT_EQ(two.lines[0]->getTag(2L), 20); // points keep their own tags
    }
    {
        std::vector<P> points;
        for (int i = 0; i < 10; ++i)
            points.push_back({static_cast<double>(i), 0, 0, i == 2 ? 10 : i == 5 ? 20 : i == 8 ? 30 : 0});
        Owned pieces{lineOf(points).splitByTag(false)};
        ASSERT_EQ(pieces.lines.size(), 2u);
        for (const GeoPolyLine* piece : pieces.lines)
            EXPECT_EQ(piece->size(), 4);
        double x = 0;
        pieces.lines[1]->getPoint(0L, &x, nullptr, nullptr);
        EXPECT_EQ(x, 5);
    }
    Owned none{lineOf({{0, 0}, {1, 0}}).splitByTag(true)};
    EXPECT_TRUE(none.lines.empty());
}

TEST(GeoPolyLineMeshTest, complexMeshJoinsThePiecesBetweenSharedTags)
{
    // Two squares ten apart in Z with the same four corner tags.
    const auto squareAt = [](double z, double side) {
        return lineOf({{0, 0, z, 10}, {side / 2, 0, z}, {side, 0, z, 20}, {side, side, z, 30}, {0, side, z, 40}});
    };
    const GeoPolyLine lower = squareAt(0, 10);
    GeoPolyLine upper = squareAt(10, 12);
    GeoPolyLine outA, outB;
    EXPECT_TRUE(lower.complexMesh(true, {&upper}, {true}, &outA, &outB));
    ASSERT_EQ(outA.size(), outB.size());
    EXPECT_GE(outA.size(), 5);
    for (long tag : {10, 20, 30, 40}) {
        const long i = outA.getTagIndex(tag);
        ASSERT_GE(i, 0) << tag;
        EXPECT_EQ(outB.getTag(i), tag);
        double za = -1, zb = -1;
        outA.getPoint(i, nullptr, nullptr, &za);
        outB.getPoint(i, nullptr, nullptr, &zb);
        EXPECT_EQ(za, 0);
        EXPECT_EQ(zb, 10);
    }

    // Tags that the other outline does not have: no pieces, true, nothing.
    GeoPolyLine foreign = lineOf({{0, 0, 10, 50}, {10, 0, 10, 60}, {10, 10, 10, 70}});
    EXPECT_TRUE(lower.complexMesh(true, {&foreign}, {true}, &outA, &outB));
    EXPECT_TRUE(outA.empty());
    EXPECT_TRUE(outB.empty());

    // The piece from 30 round to 10 has no partner on an open line: false.
    GeoPolyLine partial = lineOf({{0, 0, 10, 10}, {10, 0, 10, 20}, {10, 10, 10, 30}});
    EXPECT_FALSE(lower.complexMesh(true, {&partial}, {false}, &outA, &outB));
}

TEST(GeoPolyLineMeshTest, bestMatchAndTagsCarriedToAnotherOutline)
{
    GeoPolyLine outline = pentagon(0, {10, 0, 20, 0, 30});
    const GeoPolyLine copy = pentagon(0);
    for (long a = 0; a < 5; ++a)
        EXPECT_EQ(outline.findBestMatch(copy, a), a);
    // A tagged best point is passed over; all tagged gives -1.
    EXPECT_NE(outline.findBestMatch(pentagon(0, {1}), 0), 0);
    EXPECT_EQ(outline.findBestMatch(pentagon(0, {1, 2, 3, 4, 5}), 0), -1);
    EXPECT_EQ(outline.findBestMatch(copy, 7), -1);

    // The same outline moved away and starting two points later.
    GeoPolyLine moved;
    pentagon(0).extractSegment(2L, &moved);
    moved.translate(100, 50, 20);
    moved.setTag(0, 99);
    ASSERT_TRUE(outline.autoTags(&moved));
    EXPECT_EQ(tagsOf(moved), (std::vector<long>{20, 0, 30, 10, 0}));
    EXPECT_FALSE(outline.autoTags(nullptr));
}

TEST(GeoPolyLineMeshTest, createPolygonTakesEveryPoint)
{
    const GeoPolyLine line = lineOf({{0, 0, 1}, {5, 0, 2}, {5, 5, 3}, {0, 0, 1}});
    std::unique_ptr<GeoPolygon> polygon(line.createPolygon());
    ASSERT_TRUE(polygon);
    // A point equal to the first is refused by the forced add.
    EXPECT_EQ(polygon->getControlPointsCount(), 3);
    EXPECT_FALSE(polygon->isClosed());
    double z = 0;
    polygon->getControlPoint(2, nullptr, nullptr, &z);
    EXPECT_EQ(z, 3);
}
