// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/Triangulate.h"

#include "project/CPoint3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs Triangulate over small point sets whose answers can be worked out by hand. run() feeds one
// set in and boils the output down to a summed area and the set of point indices used, so the
// tests compare coverage and indices without fixing the order of triangles or corners. Areas are
// half the absolute cross product in X and Y; Z plays no part and winding does not matter.
double triangleArea(const std::vector<CPoint3D>& p, std::int32_t a, std::int32_t b, std::int32_t c)
{
    const CPoint3D &A = p[static_cast<std::size_t>(a)], &B = p[static_cast<std::size_t>(b)],
                   &C = p[static_cast<std::size_t>(c)];
    return std::fabs((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x)) / 2.0;
}

struct Outcome {
    std::int32_t result;
    std::vector<std::int32_t> triangles;
    double area = 0.0;
    std::set<std::int32_t> used;
};

Outcome run(const std::vector<CPoint3D>& points, const std::string& switches = "zcQ",
        const std::vector<std::int32_t>& segments = {})
{
    Triangulate t;
    // A bare pointer into the caller's vector, which has to stay alive and unchanged until Run()
    // returns.
    t.points = points.data();
    t.pointCount = static_cast<std::int32_t>(points.size());
    t.switches = switches;
    t.segments = segments;
    // Segments are flat pairs of point indices: {0, 2, 1, 3} is two segments, 0-2 and 1-3.
    t.segmentCount = static_cast<std::int32_t>(segments.size() / 2);
    // A result of an earlier run never survives a failed one.
    t.triangles = {7, 7, 7};
    t.triangleCount = 1;
    // Braces evaluate left to right, so Run() has finished before its triangles are copied.
    Outcome r{t.Run(), t.triangles, 0.0, {}};
    // A run that touched neither member would still pass here with 1 * 3 == 3; the tests' own
    // checks of the triangle list catch that.
    EXPECT_EQ(t.triangleCount * 3, static_cast<std::int32_t>(t.triangles.size()));
    for (std::size_t i = 0; i + 2 < r.triangles.size(); i += 3) {
        r.area += triangleArea(points, r.triangles[i], r.triangles[i + 1], r.triangles[i + 2]);
        r.used.insert(r.triangles.begin() + static_cast<std::ptrdiff_t>(i),
                      r.triangles.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    return r;
}

TEST(TriangulateTest, TrianglesNameTheCallersPointsAndCoverTheHull)
{
    struct Case {
        std::string what;
        std::vector<CPoint3D> points;
        std::int32_t result;
        std::size_t triangles;
        double area;
        std::set<std::int32_t> used;
    } cases[] = {
        {"three points", {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, 1, 1, 50.0, {0, 1, 2}},
        {"a square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1, 2, 100.0, {0, 1, 2, 3}},
        // Equal X and Y (whatever Z): the first index stands for them.
        {"duplicates", {{10, 0, 0}, {0, 0, 5}, {0, 10, 0}, {0, 0, 9}, {10, 0, 1}}, 1, 1, 50.0, {0, 1, 2}},
        {"collinear", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, 0, 0, 0.0, {}},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, 0, 0, 0.0, {}},
        {"two distinct of three", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 0, 0, 0.0, {}},
        {"not finite", {{0, 0, 0}, {1, 0, 0}, {0, NAN, 0}}, 0, 0, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.points);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.triangles.size(), 3 * c.triangles);
        EXPECT_NEAR(r.area, c.area, 1e-9);
        // Area alone would also accept indices 3 and 4 in the duplicates case, as they lie on
        // points 1 and 0.
        EXPECT_EQ(r.used, c.used);
    }
}

TEST(TriangulateTest, APlanarGraphKeepsItsSegmentsAndRefusesCrossings)
{
    // The Delaunay diagonal of this kite is 1-3; the segment asks for 0-2.
    const std::vector<CPoint3D> kite{{0, 0, 0}, {5, -1, 0}, {10, 0, 0}, {5, 1, 0}};
    const Outcome delaunay = run(kite);
    const Outcome kept = run(kite, "pzcQ", {0, 2});
    // Two corners of one triangle are always joined by a side, so finding both in a triple is
    // enough.
    auto hasEdge = [](const std::vector<std::int32_t>& t, std::int32_t a, std::int32_t b) {
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const std::set<std::int32_t> tri(t.begin() + static_cast<std::ptrdiff_t>(i),
                                             t.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            if (tri.count(a) && tri.count(b))
                return true;
        }
        return false;
    };
    // Asserted first, because an empty triangle list would also have no edge 0-2.
    ASSERT_EQ(delaunay.result, 1);
    EXPECT_FALSE(hasEdge(delaunay.triangles, 0, 2));
    ASSERT_EQ(kept.result, 1);
    EXPECT_TRUE(hasEdge(kept.triangles, 0, 2));
    // Edge 0-2 is 10 long with a corner 1 away on either side: 5 + 5 = 10.
    EXPECT_NEAR(kept.area, 10.0, 1e-9); // the hull
    EXPECT_EQ(kept.triangles.size(), 6u);

    // Crossing segments would meet at a point that has no index.
    const Outcome crossing = run(kite, "pzcQ", {0, 2, 1, 3});
    EXPECT_EQ(crossing.result, 0);
    EXPECT_TRUE(crossing.triangles.empty());
    // Segments that only meet at a point are kept.
    EXPECT_EQ(run(kite, "pzcQ", {0, 1, 1, 2}).result, 1);
    // A segment naming no point.
    EXPECT_EQ(run(kite, "pzcQ", {0, 4}).result, 0);
}

} // namespace
