// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Checks the plane and space helpers of Geometry on shapes small enough to work out by hand.
// Points go in as flat arrays of interleaved coordinates, and results come back as return values
// or through output pointers. The tests are independent and share just the two outlines and the
// tolerance. The area sign, positive for clockwise outlines, is fixed first, and the tests of
// angles and of expansion are to be read with it in mind.
constexpr double kEps = 1e-12;

// Clockwise unit square (x right, y up) and an L-shaped hexagon.
const double kSquareCw[] = {0, 0, 0, 1, 1, 1, 1, 0};
// The 2 by 2 square without its upper right unit: area 3, perimeter 8, walked counter-clockwise.
// Its blocks of area 2 around (1, 0.5) and area 1 around (0.5, 1.5) put the centroid at (2 * 1 +
// 0.5) / 3 = 5/6 on both axes.
const double kLShapeCcw[] = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};

} // namespace

TEST(GeometryTest, polygonAreaIsPositiveForClockwiseOutlines)
{
    EXPECT_DOUBLE_EQ(Geometry::polygon_area_2d(4, kSquareCw), 1.0);
    // The area is 4 - 1 = 3, and the counter-clockwise walk makes it negative.
    EXPECT_DOUBLE_EQ(Geometry::polygon_area_2d(6, kLShapeCcw), -3.0);
    EXPECT_DOUBLE_EQ(Geometry::polygon_perimeter_2d(6, kLShapeCcw), 8.0);
    // With a count of zero the null pointer must not be read, and the result is exactly 0.
    EXPECT_EQ(Geometry::polygon_area_2d(0, nullptr), 0.0);
}

TEST(GeometryTest, angleConventionsMatchTheAreaSign)
{
    // Convex corner of the clockwise square: more than 180 degrees.
    const double prev[] = {0, 0}, cur[] = {0, 1}, next[] = {1, 1};
    // Seen from (0, 1), one neighbour lies straight down and the other to the right. Swapping them
    // gives the rest of the full turn, 360 - 270 = 90, so the order of the arguments matters here.
    // The anglei variant gives 90 for both orders.
    EXPECT_NEAR(Geometry::angle_deg_2d(prev, cur, next), 270.0, kEps);
    EXPECT_NEAR(Geometry::angle_deg_2d(next, cur, prev), 90.0, kEps);
    EXPECT_NEAR(Geometry::anglei_deg_2d(prev, cur, next), 90.0, kEps);
    EXPECT_NEAR(Geometry::anglei_deg_2d(next, cur, prev), 90.0, kEps);
    const double straight[] = {0, 2};
    EXPECT_NEAR(Geometry::angle_deg_2d(prev, cur, straight), 180.0, kEps);
    // When two of the points coincide one arm has no direction; the result is then exactly 0 and
    // not NaN.
    EXPECT_EQ(Geometry::angle_deg_2d(cur, cur, next), 0.0);
    EXPECT_NEAR(Geometry::degrees_to_radians(180.0), std::numbers::pi, kEps);
}

TEST(GeometryTest, iWrapKeepsValuesInTheRange)
{
    const struct
    {
        // Both bounds belong to the range, so 0..4 holds five values and 12 wraps to 12 - 2 * 5 =
        // 2. Bounds given in reverse order mean the same range (7 becomes 2), and a range of one
        // value returns that value for any input.
        long value, lo, hi, expected;
    } cases[] = {{-1, 0, 4, 4}, {5, 0, 4, 0}, {12, 0, 4, 2}, {3, 0, 4, 3}, {7, 4, 0, 2}, {9, 3, 3, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(Geometry::i_wrap(c.value, c.lo, c.hi), c.expected) << c.value;
}

TEST(GeometryTest, segmentsIntersect)
{
    const struct
    {
        // The point in r has a meaning just in the rows with flag 1. Where collinear segments
        // overlap, here on x = 1..2, the expected point is the end of the overlap at x = 1.
        double p1[2], p2[2], q1[2], q2[2];
        int flag;
        double r[2];
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},   // crossing
        {{0, 0}, {1, 0}, {1, 0}, {1, 5}, 1, {1, 0}},   // touching end points
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, {0, 0}},   // parallel apart
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, 1, {1, 0}},   // collinear overlap
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {0, 0}},   // collinear apart
        {{0, 0}, {1, 1}, {2, 0}, {3, -5}, 0, {0, 0}},  // lines meet outside
        {{1, 1}, {1, 1}, {0, 0}, {2, 2}, 1, {1, 1}},   // a point on a segment
    };
    for (const auto& c : cases) {
        // Starting at -1 makes the comparison fail if the call leaves the flag unwritten, since
        // the table holds just 0 and 1.
        int flag = -1;
        double r[2] = {0, 0};
        Geometry::segments_int_2d(c.p1, c.p2, c.q1, c.q2, &flag, r);
        EXPECT_EQ(flag, c.flag);
        if (c.flag) {
            EXPECT_NEAR(r[0], c.r[0], kEps);
            EXPECT_NEAR(r[1], c.r[1], kEps);
        }
    }
}

TEST(GeometryTest, distancesToSegmentsAndLines)
{
    const double a[] = {0, 0}, b[] = {4, 0}, p[] = {6, 3}, q[] = {1, -2};
    double near[2], dist = 0, t = 0;
    // The foot of p on the line is at x = 6, past the end b, so the parameter is clamped to 1 and
    // the distance is taken to b: sqrt(2 * 2 + 3 * 3).
    Geometry::segment_point_near_2d(a, b, p, near, &dist, &t);
    EXPECT_NEAR(near[0], 4, kEps);
    EXPECT_NEAR(dist, std::sqrt(13.0), kEps);
    EXPECT_NEAR(t, 1.0, kEps);
    EXPECT_NEAR(Geometry::segment_point_dist_2d(a, b, q), 2.0, kEps);
    // The same p measured against the endless line: no clamping, so the distance is the height 3
    // and not sqrt(13).
    EXPECT_NEAR(Geometry::line_exp_point_dist_2d(a, b, p), 3.0, kEps);

    const double a3[] = {0, 0, 0}, b3[] = {2, 0, 0}, c3[] = {1, -1, 5}, d3[] = {1, 1, 5};
    // The second segment crosses above the middle of the first at height 5, so the nearest points
    // are inside both segments.
    EXPECT_NEAR(Geometry::segments_dist_3d(a3, b3, c3, d3), 5.0, kEps);
    const double e3[] = {5, 0, 0}, f3[] = {7, 0, 0};
    // Parallel segments on one line are the degenerate case; the gap runs from x = 2 to x = 5.
    EXPECT_NEAR(Geometry::segments_dist_3d(a3, b3, e3, f3), 3.0, kEps);
    double n3[3];
    const double p3[] = {1, 2, 2};
    // The distance and the parameter are optional outputs; null may be passed when the nearest
    // point alone is wanted.
    Geometry::segment_point_near_3d(a3, b3, p3, n3, nullptr, nullptr);
    EXPECT_NEAR(n3[0], 1.0, kEps);
    EXPECT_NEAR(Geometry::points_dist_3d(a3, p3), 3.0, kEps);
}

TEST(GeometryTest, pointOnASharedEdgeBelongsToOneTriangle)
{
    // Four triangles around the centre (1, 1) of a square, in mixed
    // orientations: every probe, edges and centre included, must lie in
    // exactly one of them.
    const std::vector<std::vector<double>> fan = {
        {0, 0, 2, 0, 1, 1}, {2, 0, 1, 1, 2, 2}, {1, 1, 0, 2, 2, 2}, {0, 0, 0, 2, 1, 1}};
    // The centre touches four triangles, the next four probes lie on the spokes between two of
    // them, and the last two are inside one triangle.
    const double probes[][2] = {{1, 1}, {0.5, 0.5}, {1.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1, 0.3}, {0.3, 1}};
    for (const auto& p : probes) {
        // A total of 0 would mean a gap between neighbours and 2 a point claimed twice, so the
        // rule for edges has to be independent of the orientation of each triangle.
        int count = 0;
        for (const auto& t : fan)
            count += Geometry::triangle_contains_point_2d_2(t.data(), p) ? 1 : 0;
        EXPECT_EQ(count, 1) << p[0] << " " << p[1];
    }
    const double outside[] = {3, 1};
    EXPECT_FALSE(Geometry::triangle_contains_point_2d_2(fan[0].data(), outside));
    // The closed test counts the boundary of both.
    const double onEdge[] = {0.5, 0.5};
    // (0.5, 0.5) lies on the spoke from (0, 0) to (1, 1), which the bottom and the left triangle
    // share.
    EXPECT_TRUE(Geometry::triangle_contains_point_2d(fan[0].data(), onEdge));
    EXPECT_TRUE(Geometry::triangle_contains_point_2d(fan[3].data(), onEdge));
    // Three points on one diagonal enclose nothing, so even a point on that diagonal counts as
    // outside.
    const double flat[] = {0, 0, 1, 1, 2, 2};
    EXPECT_FALSE(Geometry::triangle_contains_point_2d(flat, onEdge));
    EXPECT_TRUE(Geometry::triangle_is_degenerate_nd(2, flat));
    EXPECT_FALSE(Geometry::triangle_is_degenerate_nd(2, fan[0].data()));
    // The corners are collinear, the third being three times the second, but these decimals have
    // no exact binary form. The check has to tolerate rounding.
    const double flat3[] = {0, 0, 0, 0.1, 0.2, 0.3, 0.3, 0.6, 0.9};
    EXPECT_TRUE(Geometry::triangle_is_degenerate_nd(3, flat3));
}

TEST(GeometryTest, lineMeetsTriangle)
{
    // The triangle lies in the plane x = 5 + z / 2 and covers y + z <= 4 for y, z >= 0. The line
    // at y = z = 1 therefore hits it at x = 5.5, while y = z = 3.5 meets the plane outside the
    // triangle.
    const double t[] = {5, 0, 0, 5, 4, 0, 7, 0, 4};
    const double p1[] = {-10, 1, 1}, p2[] = {10, 1, 1};
    bool inside = false;
    double x[3] = {0, 0, 0};
    Geometry::triangle_contains_line_exp_3d(t, p1, p2, &inside, x);
    EXPECT_TRUE(inside);
    EXPECT_NEAR(x[0], 5.5, kEps);
    const double q1[] = {-10, 3.5, 3.5}, q2[] = {10, 3.5, 3.5};
    Geometry::triangle_contains_line_exp_3d(t, q1, q2, &inside, x);
    EXPECT_FALSE(inside);
    // This triangle lies in z = 0 and the line runs along z = 1, so there is no meeting point to
    // compute.
    const double parallel[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    Geometry::triangle_contains_line_exp_3d(parallel, p1, p2, &inside, x);
    EXPECT_FALSE(inside);
}

TEST(GeometryTest, planeCutsTriangle)
{
    const double t[] = {0, 0, 0, 2, 0, 2, 0, 2, 2};
    int count = 0;
    double p[9];
    // The first four arguments are the coefficients of ax + by + cz + d = 0. Two edges rise from z
    // = 0 to z = 2 and are cut halfway, at (1, 0, 1) and (0, 1, 1); the third lies in z = 2.
    Geometry::plane_imp_triangle_int_3d(0, 0, 1, -1, t, &count, p); // z = 1
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(p[0], 1.0, kEps);
    EXPECT_NEAR(p[2], 1.0, kEps);
    EXPECT_NEAR(p[4], 1.0, kEps);
    Geometry::plane_imp_triangle_int_3d(0, 0, 1, -5, t, &count, p);
    EXPECT_EQ(count, 0);
    Geometry::plane_imp_triangle_int_3d(0, 0, 1, 0, t, &count, p); // through a vertex only
    // Two edges meet in the touched vertex, yet it is reported once.
    EXPECT_EQ(count, 1);
}

TEST(GeometryTest, centroidsAndContainment)
{
    auto c = Geometry::polygon_centroid_2d(6, kLShapeCcw);
    EXPECT_NEAR(c[0], 5.0 / 6.0, kEps);
    EXPECT_NEAR(c[1], 5.0 / 6.0, kEps);
    const double segment[] = {0, 0, 2, 0};
    // Two points have no area to divide by; the midpoint is expected instead.
    c = Geometry::polygon_centroid_2d(2, segment);
    EXPECT_NEAR(c[0], 1.0, kEps);

    // The same L standing in the plane y = 3.
    std::vector<double> l3;
    for (int i = 0; i < 6; ++i)
        l3.insert(l3.end(), {kLShapeCcw[2 * i], 3.0, kLShapeCcw[2 * i + 1]});
    double c3[3];
    Geometry::polygon_centroid_3d(6, l3.data(), c3);
    EXPECT_NEAR(c3[0], 5.0 / 6.0, kEps);
    EXPECT_NEAR(c3[1], 3.0, kEps);
    EXPECT_NEAR(c3[2], 5.0 / 6.0, kEps);
    const double normal[] = {0, -1, 0};
    // The sign depends on how the normal relates to the walking order, so the size alone is
    // compared.
    EXPECT_NEAR(std::fabs(Geometry::polygon_area_3d(6, l3.data(), normal)), 3.0, kEps);

    // The notch point is inside the bounding square of the L but outside the L itself, so a mere
    // box check would not pass.
    const double in[] = {0.5, 1.5}, notch[] = {1.5, 1.5};
    EXPECT_TRUE(Geometry::polygon_contains_point_2d(6, kLShapeCcw, in));
    EXPECT_FALSE(Geometry::polygon_contains_point_2d(6, kLShapeCcw, notch));
    const double lo[] = {0, 0}, hi[] = {1, 1};
    // The box is closed: its own upper corner counts as inside.
    EXPECT_TRUE(Geometry::box_contains_point_2d(lo, hi, hi));
    EXPECT_FALSE(Geometry::box_contains_point_2d(lo, hi, notch));
}

TEST(GeometryTest, expandMovesEdgesOutwardsInEitherOrientation)
{
    const double ccw[] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (const double* square : {kSquareCw, ccw}) {
        const double h[] = {1, 1, 1, 1};
        const auto out = Geometry::polygon_expand_multi_2d(4, square, h);
        ASSERT_EQ(out.size(), 8u);
        // Each side grows by 1 at both ends, 1 + 2 = 3, hence 9. The absolute value is needed
        // because the two outlines have opposite area signs.
        EXPECT_NEAR(std::fabs(Geometry::polygon_area_2d(4, out.data())), 9.0, 1e-9);
        EXPECT_NEAR(out[0], -1.0, 1e-9);
        EXPECT_NEAR(out[1], -1.0, 1e-9);
    }
    // Only the bottom edge (0 -> 1 of the counter-clockwise square) moves.
    const double h[] = {0.5, 0, 0, 0};
    const auto out = Geometry::polygon_expand_multi_2d(4, ccw, h);
    // Entries 1 and 3 are the y of the moved edge's two ends; entry 5 belongs to the opposite
    // edge, whose offset is 0.
    EXPECT_NEAR(out[1], -0.5, 1e-9);
    EXPECT_NEAR(out[3], -0.5, 1e-9);
    EXPECT_NEAR(out[5], 1.0, 1e-9);
}

TEST(GeometryTest, rotationsAndPlaneBases)
{
    const double v[] = {1, 0};
    double w[2];
    Geometry::vector_rotate_2d(v, std::numbers::pi / 2, w);
    EXPECT_NEAR(w[0], 0.0, kEps);
    EXPECT_NEAR(w[1], 1.0, kEps);

    const double v3[] = {1, 0, 0}, axis[] = {0, 0, 2};
    double w3[3];
    // The axis has length 2, which must give its direction alone: the rotated vector keeps length
    // 1.
    Geometry::vector_rotate_3d(v3, axis, std::numbers::pi / 2, w3);
    EXPECT_NEAR(w3[0], 0.0, kEps);
    EXPECT_NEAR(w3[1], 1.0, kEps);

    const double pp[] = {1, 2, 3};
    const double normals[][3] = {{0, 0, 1}, {0, 1, 0}, {1, 1, 1}, {-3, 0.5, 2}};
    for (const auto& n : normals) {
        double pq[3], pr[3];
        ASSERT_TRUE(Geometry::plane_normal_basis_3d(pp, n, pq, pr));
        // The order pq, pr has to be right-handed: their cross product is the normal scaled to
        // length 1, also for normals that were not unit vectors.
        auto cross = Geometry::dvec_cross_3d(pq, pr);
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(cross[k], n[k] / length, 1e-12);
        EXPECT_NEAR(pq[0] * pr[0] + pq[1] * pr[1] + pq[2] * pr[2], 0.0, kEps);
    }
    double pq[3], pr[3];
    const double horizontal[] = {0, 0, 1};
    Geometry::plane_normal_basis_3d(pp, horizontal, pq, pr);
    EXPECT_NEAR(pq[0], 1.0, kEps);
    EXPECT_NEAR(pr[1], 1.0, kEps);
    const double zero[] = {0, 0, 0};
    // A zero normal defines no plane, which the return value reports.
    EXPECT_FALSE(Geometry::plane_normal_basis_3d(pp, zero, pq, pr));

    double a, b, c, d;
    Geometry::plane_normal2imp_3d(pp, horizontal, &a, &b, &c, &d);
    // d is minus the dot product of the normal and the point: -(0 * 1 + 0 * 2 + 1 * 3).
    EXPECT_EQ(d, -3.0);
    const double p1[] = {0, 0, 0}, p2[] = {1, 0, 0}, p3[] = {0, 1, 0};
    double n[3];
    Geometry::plane_exp_normal_3d(p1, p2, p3, n);
    EXPECT_NEAR(n[2], 1.0, kEps);
    double ln[2];
    // The points have three coordinates, of which this two-dimensional call needs the first two.
    // For an edge along +x the normal points to +y, the left side.
    Geometry::line_exp_normal_2d(p1, p2, ln);
    EXPECT_NEAR(ln[1], 1.0, kEps);
    const double tri[] = {0, 0, 0, 3, 0, 0, 0, 4, 0};
    EXPECT_NEAR(Geometry::triangle_area_3d(tri), 6.0, kEps);
}
