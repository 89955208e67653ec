// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/EarClipTriangulator.h"

#include "domain/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

struct Outline
{
    const char* name;
    std::vector<double> xy;
    // A simple outline of n corners gives n - 2 triangles: 6 corners of the L give 4, and 12 of
    // the comb give 10. A directly repeated vertex adds none, and the pinched outline counts as
    // two squares with 2 each.
    std::size_t triangles;
    // Worked out by hand: the comb is 5 x 3 less two notches of 1 x 2, so 11; the keyhole is 100
    // less a hole of 4 x 4, so 84.
    double area;
};

std::vector<long> triangulate(const std::vector<double>& xy)
{
    EarClipTriangulator clipper;
    // Testing i + 1 against the size handles an empty list without the unsigned wrap-around that
    // size() - 1 would bring.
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
        // Outlines as the callers produce them.
        {"repeated vertex", {0, 0, 4, 0, 4, 0, 4, 4, 0, 4}, 2, 16.0},
        {"closed by repeating the first vertex", {0, 0, 4, 0, 4, 4, 0, 4, 0, 0}, 2, 16.0},
        {"keyhole with a zero-width bridge",
         {0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 3, 3, 3, 7, 7, 7, 7, 3, 3, 3}, 8, 84.0},
        {"pinched at a vertex", {0, 0, 2, 0, 2, 2, 4, 2, 4, 4, 2, 4, 2, 2, 0, 2}, 4, 8.0},
        {"square at mine coordinates", {512000.5, 7012000.5, 512010.5, 7012000.5, 512010.5, 7012010.5, 512000.5,
                                        7012010.5}, 2, 100.0},
    };
    for (const Outline& o : outlines) {
        SCOPED_TRACE(o.name);
        EarClipTriangulator clipper;
        for (std::size_t i = 0; i + 1 < o.xy.size(); i += 2)
            clipper.addVertex(o.xy[i], o.xy[i + 1]);
        // The indices refer to the vertices in the order they were added, also for an outline
        // given in the opposite direction, so they can be looked up in o.xy directly.
        const std::vector<long> indices = clipper.triangulate();
        EXPECT_FALSE(clipper.failed());
        // ASSERT rather than EXPECT, because the loop below reads the indices in groups of three.
        ASSERT_EQ(indices.size(), 3 * o.triangles);
        const long n = static_cast<long>(o.xy.size() / 2);
        double total = 0.0;
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            double tri[6];
            for (int k = 0; k < 3; ++k) {
                const long i = indices[t + static_cast<std::size_t>(k)];
                // The range is checked before the index is used to read the outline.
                ASSERT_GE(i, 0);
                ASSERT_LT(i, n);
                tri[2 * k] = o.xy[static_cast<std::size_t>(2 * i)];
                tri[2 * k + 1] = o.xy[static_cast<std::size_t>(2 * i + 1)];
            }
            // The centroid is taken before the shift that follows, because the containment check
            // works in the outline's own coordinates. The shift by the first vertex protects the
            // area: at mine coordinates the products reach about 3.6e12, where doubles are some
            // 5e-4 apart, far coarser than the 1e-12 allowed below.
            const double centroid[2] = {(tri[0] + tri[2] + tri[4]) / 3, (tri[1] + tri[3] + tri[5]) / 3};
            for (int k = 0; k < 3; ++k)
                tri[2 * k] -= o.xy[0], tri[2 * k + 1] -= o.xy[1];
            const double area = Geometry::polygon_area_2d(3, tri);
            EXPECT_GT(area, 0.0); // every triangle in the clipper's orientation
            total += area;
            // Each triangle lies inside the outline: its centroid does.
            EXPECT_TRUE(Geometry::polygon_contains_point_2d(n, o.xy.data(), centroid));
        }
        // A gap would lower the sum and an overlap would raise it, since no triangle counts as
        // negative.
        EXPECT_NEAR(total, o.area, 1e-12);
    }
}

TEST(EarClipTriangulatorTest, straightCornerIsNotClippedWhileStraight)
{
    // Clockwise list whose first tip tried, vertex 1, lies straight between
    // its neighbours: the clipper passes it and takes the next corner.
    EarClipTriangulator clipper;
    // The list runs up the left side first: vertex 1 at (0, 1) lies between (0, 0) and (0, 2), so
    // its corner has no area.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {0.0, 2.0}, {2.0, 2.0}, {2.0, 0.0}})
        clipper.addVertex(x, y);
    clipper.makeClockwise();
    std::vector<long> out;
    clipper.clipEar(out);
    // Vertex 2 is the tip that was cut, listed between its neighbours 1 and 3. One vertex leaves
    // the list, so five become four, and vertex 1 stays until its corner is no longer straight.
    EXPECT_EQ(out, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(clipper.size(), 4);
}

TEST(EarClipTriangulatorTest, tooFewOrDegenerateVerticesGiveNothing)
{
    EXPECT_TRUE(triangulate({}).empty());
    EXPECT_TRUE(triangulate({0, 0, 1, 1}).empty());
    EXPECT_TRUE(triangulate({0, 0, 1, 1, 2, 2}).empty()); // flat last triangle dropped
}

TEST(EarClipTriangulatorTest, outlinesThatCannotBeCoveredWholeAreReported)
{
    // Both outlines cross themselves: the bow tie's two diagonals meet at (1, 1), and the spike
    // down to (2, -2) cuts the bottom edge of the square.
    const struct
    {
        const char* name;
        std::vector<double> xy;
    } outlines[] = {
        {"bow tie", {0, 0, 2, 2, 2, 0, 0, 2}},
        {"square crossed by a spike", {0, 0, 4, 0, 4, 4, 2, 4, 2, -2, 1, 4, 0, 4}},
    };
    for (const auto& o : outlines) {
        EarClipTriangulator clipper;
        for (std::size_t i = 0; i + 1 < o.xy.size(); i += 2)
            clipper.addVertex(o.xy[i], o.xy[i + 1]);
        // No partial cover is handed out. Since flat input also gives an empty list, callers need
        // failed() to learn that an outline could not be covered.
        EXPECT_TRUE(clipper.triangulate().empty()) << o.name;
        EXPECT_TRUE(clipper.failed()) << o.name;
    }
}
