// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/EarClipTriangulator.h"

#include "domain/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Outline
{
    const char* name;
    std::vector<double> xy;
    std::size_t triangles;
    double area;
};

std::vector<long> triangulate(const std::vector<double>& xy)
{
    EarClipTriangulator clipper;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        clipper.addVertex(xy[i], xy[i + 1]);
    return clipper.triangulate();
}

} // namespace

TEST(EarClipTriangulatorTest, coversSimpleOutlinesExactly)
{
    const Outline outlines[] = {
        {"convex quadrilateral", {0, 0, 2, 0, 2, 1, 0, 1}, 2, 2.0},
        {"same quadrilateral reversed", {0, 1, 2, 1, 2, 0, 0, 0}, 2, 2.0},
        {"L-shaped hexagon", {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, 4, 3.0},
        {"square with a collinear middle vertex", {0, 0, 1, 0, 2, 0, 2, 2, 0, 2}, 3, 4.0},
        {"comb", {0, 0, 5, 0, 5, 3, 4, 3, 4, 1, 3, 1, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3}, 10, 11.0},
    };
    for (const Outline& o : outlines) {
        SCOPED_TRACE(o.name);
        const std::vector<long> indices = triangulate(o.xy);
        ASSERT_EQ(indices.size(), 3 * o.triangles);
        const long n = static_cast<long>(o.xy.size() / 2);
        double total = 0.0;
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            double tri[6];
            for (int k = 0; k < 3; ++k) {
                const long i = indices[t + static_cast<std::size_t>(k)];
                ASSERT_GE(i, 0);
                ASSERT_LT(i, n);
                tri[2 * k] = o.xy[static_cast<std::size_t>(2 * i)];
                tri[2 * k + 1] = o.xy[static_cast<std::size_t>(2 * i + 1)];
            }
            const double area = Geometry::polygon_area_2d(3, tri);
            EXPECT_GT(area, 0.0); // every triangle in the clipper's orientation
            total += area;
            // Each triangle lies inside the outline: its centroid does.
            const double centroid[2] = {(tri[0] + tri[2] + tri[4]) / 3, (tri[1] + tri[3] + tri[5]) / 3};
            EXPECT_TRUE(Geometry::polygon_contains_point_2d(n, o.xy.data(), centroid));
        }
        EXPECT_NEAR(total, o.area, 1e-12);
    }
}

TEST(EarClipTriangulatorTest, straightCornerIsNotClippedWhileStraight)
{
    // Clockwise list whose first tip tried, vertex 1, lies straight between
    // its neighbours: the clipper passes it and takes the next corner.
    EarClipTriangulator clipper;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {0.0, 2.0}, {2.0, 2.0}, {2.0, 0.0}})
        clipper.addVertex(x, y);
    clipper.makeClockwise();
    std::vector<long> out;
    clipper.clipEar(out);
    EXPECT_EQ(out, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(clipper.size(), 4);
}

TEST(EarClipTriangulatorTest, tooFewOrDegenerateVerticesGiveNothing)
{
    EXPECT_TRUE(triangulate({}).empty());
    EXPECT_TRUE(triangulate({0, 0, 1, 1}).empty());
    EXPECT_TRUE(triangulate({0, 0, 1, 1, 2, 2}).empty()); // flat last triangle dropped
}

TEST(EarClipTriangulatorTest, selfCrossingOutlineStopsEarly)
{
    // A bow tie: what is clipped stays inside the vertex set and the clipper
    // ends without looping.
    const std::vector<long> indices = triangulate({0, 0, 2, 2, 2, 0, 0, 2});
    EXPECT_LE(indices.size(), 6u);
    std::set<long> used(indices.begin(), indices.end());
    for (long i : used)
        EXPECT_LT(i, 4);
}
