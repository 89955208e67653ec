// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/FaceIndexTree.h"

#include "domain/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

using Triangle = std::array<double, 6>;

} // namespace

TEST(FaceIndexTreeTest, everyTriangleHoldingAPointIsAmongTheCandidates)
{
    // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_real_distribution<double> step(-6.0, 6.0);
    std::vector<Triangle> triangles;
    // The arguments are the centre, the full width and height, the depth of this node and the
    // maximum depth. Centre 50 with size 100 spans 0 to 100, the range to which the triangles are
    // clamped.
    FaceIndexTree root(50, 50, 100, 100, 0, 13);
    for (long i = 0; i < 400; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        Triangle t{x, y, x + step(random), y + step(random), x + step(random), y + step(random)};
        for (double& v : t)
            v = std::clamp(v, 0.0, 100.0);
        triangles.push_back(t);
        root.insert(i, t[0], t[1], t[2], t[3], t[4], t[5]);
    }
    // The root's faces() lists all inserted triangles, however deep they were passed on.
    EXPECT_EQ(root.faces().size(), 400u);
    for (int probe = 0; probe < 2000; ++probe) {
        // Half of the probes on triangle vertices, which lie on cell edges
        // more often than random points.
        double p[2] = {coordinate(random), coordinate(random)};
        if (probe % 2 == 0) {
            // Even probes walk through the triangles in turn: probe 0 takes triangle 0, probe 2
            // takes 1, and probe 800 starts again at 0.
            const Triangle& t = triangles[static_cast<std::size_t>(probe / 2 % 400)];
            p[0] = t[2];
            p[1] = t[3];
        }
        const std::set<long> candidates = root.query(p[0], p[1]);
        std::set<long> visited;
        root.visit(p[0], p[1], [&](long face) { visited.insert(face); });
        // visit and query have to agree; collecting into a set hides a face reported twice, so
        // repeats are not ruled out here.
        EXPECT_EQ(visited, candidates);
        for (long i = 0; i < 400; ++i) {
            const Triangle& t = triangles[static_cast<std::size_t>(i)];
            // Checking all 400 triangles directly gives the true answer. Candidates may include
            // triangles that miss the point, but may not lack one that holds it.
            if (Geometry::triangle_contains_point_2d(t.data(), p)) {
                EXPECT_TRUE(candidates.count(i)) << "face " << i << " at " << p[0] << " " << p[1];
            }
        }
        // Guards against a tree that passes the check above by returning everything: fewer than 60
        // of 400 may remain.
        EXPECT_LT(candidates.size(), 60u);
    }
}

TEST(FaceIndexTreeTest, queriesOutsideTheRootAreEmpty)
{
    FaceIndexTree root(0, 0, 10, 4, 0, 13);
    // The wider side is split first: 10 x 4 gives true, 2 x 4 gives false, and the 3 x 3 tie gives
    // true.
    EXPECT_TRUE(root.splitsFirst());
    root.insert(3, -5, -2, 5, -2, 0, 2);
    // The root spans -5 to 5 in x and -2 to 2 in y, so both points lie just outside it.
    EXPECT_TRUE(root.query(5.01, 0).empty());
    EXPECT_TRUE(root.query(0, -2.01).empty());
    // queryFaces reports the same miss as a null pointer, so its result must be checked before
    // use.
    EXPECT_EQ(root.queryFaces(5.01, 0), nullptr);
    EXPECT_EQ(root.query(0, 0), (std::set<long>{3}));
    FaceIndexTree tall(0, 0, 2, 4, 0, 13);
    EXPECT_FALSE(tall.splitsFirst());
    FaceIndexTree square(0, 0, 3, 3, 0, 13);
    EXPECT_TRUE(square.splitsFirst());
}

TEST(FaceIndexTreeTest, nodeAtTheMaximumDepthKeepsItsFacesAndNeverSplits)
{
    // Depth equals maximum depth, so this node cannot split: both triangles stay here, and a query
    // returns them without looking at the point.
    FaceIndexTree leaf(0, 0, 10, 10, 13, 13);
    leaf.insert(1, -4, -4, 4, -4, 0, 4);
    leaf.insert(2, 1, 1, 2, 1, 1, 2);
    EXPECT_EQ(leaf.lower(), nullptr);
    EXPECT_EQ(leaf.upper(), nullptr);
    EXPECT_EQ(leaf.query(100, 100), (std::set<long>{1, 2})); // no bounds test below the root
}

TEST(FaceIndexTreeTest, flatTriangleStaysWhereItWasFoundFlat)
{
    FaceIndexTree root(0, 0, 10, 10, 0, 13);
    root.insert(7, -5, -5, 5, 5, 0, 0); // a segment in the plane
    root.insert(8, -5, -5, 5, -5, 0, 5);
    EXPECT_TRUE(root.faces().count(7));
    // The point lies on the flat triangle 7, yet the query names just 8. The flat one is kept in
    // the root's faces() but not passed down, so queries do not find it.
    EXPECT_EQ(root.query(0, 0), (std::set<long>{8}));
    EXPECT_FALSE(root.query(-1, 4).count(7));
}
