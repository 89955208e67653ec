// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/PolygonIntersection2D.h"

#include "domain/geometry/BoolEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Points = std::vector<float>; // x0, y0, x1, y1...

// The ring is left open: the first corner is not repeated at the end, so the vertex count passed
// on is size / 2, which is 4 here.
Points square(float x0, float y0, float x1, float y1)
{
    return {x0, y0, x0, y1, x1, y1, x1, y0}; // clockwise
}

// Turns the winding round while the starting vertex stays in place. The square 0,0 0,10 10,10 10,0
// becomes 0,0 10,0 10,10 0,10. The ring must hold at least one point, since the first one is read
// unconditionally.
Points reversedKeepingFirst(const Points& ring)
{
    Points r{ring[0], ring[1]};
    // The index is unsigned, so the loop has to stop at 2: the pair at 0 is already in place, and
    // stepping below 0 would wrap round.
    for (std::size_t i = ring.size() - 2; i >= 2; i -= 2) {
        r.push_back(ring[i]);
        r.push_back(ring[i + 1]);
    }
    return r;
}

// What one call gave, unpacked from the flat output buffer. lastIndex starts at -7, a value no
// result gives, so a test can tell that the call left it alone.
struct Result {
    std::int32_t count = 0, error = 0, lastIndex = -7;
    float area = 0.0f;
    std::vector<Points> polygons; // each with its closing point
    std::vector<std::pair<float, float>> headers;
};

// Runs the call on a buffer of capacity points, checks its bounds and splits the output into
// polygons. On an error the polygons and headers stay empty, because the buffer is then not read.
Result intersect(const Points& a, const Points& b, std::int32_t capacity = 200)
{
    // Capacity counts points of two floats. One further point is filled with a marker value, so
    // that a write past the end is caught rather than corrupting memory.
    std::vector<float> out(static_cast<std::size_t>(2 * capacity + 2), 12345.0f);
    Result r;
    IntersectPolygons2D(a.data(), static_cast<std::int32_t>(a.size() / 2), b.data(),
                        static_cast<std::int32_t>(b.size() / 2), out.data(), r.lastIndex, capacity, r.count, r.area,
                        r.error);
    // Nothing past the capacity.
    for (std::size_t i = static_cast<std::size_t>(2 * capacity); i < out.size(); ++i)
        EXPECT_EQ(out[i], 12345.0f);
    if (r.error != 0)
        return r;
    std::size_t at = 0;
    // Each polygon is a header pair (m, next) followed by m + 1 points, the last repeating the
    // first. next counts points from this header, starting at one, to the following header: a
    // square has m = 4 and next = 7, so at moves by 2 * 7 - 2 = 12 floats, which is the header and
    // five points.
    for (std::int32_t p = 0; p < r.count; ++p) {
        const float m = out[at], next = out[at + 1];
        r.headers.emplace_back(m, next);
        r.polygons.emplace_back(out.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                out.begin() + static_cast<std::ptrdiff_t>(at + 2 + 2 * (static_cast<std::size_t>(m) + 1)));
        at += static_cast<std::size_t>(2 * next - 2);
    }
    // lastIndex is the zero-based index of the last point used: a single square takes 12 floats,
    // so it is 12 / 2 - 1 = 5.
    if (r.count > 0) {
        EXPECT_EQ(r.lastIndex, static_cast<std::int32_t>(at / 2) - 1);
    }
    return r;
}

// Shoelace sum over consecutive points. It does not wrap round, so the ring must repeat its first
// point. Clockwise rings come out negative: a 10 x 10 square from square(), once closed, gives
// -200 / 2 = -100.
float signedArea(const Points& closed)
{
    float twice = 0.0f;
    for (std::size_t i = 0; i + 3 < closed.size(); i += 2)
        twice += closed[i] * closed[i + 3] - closed[i + 1] * closed[i + 2];
    return twice / 2.0f;
}

TEST(PolygonIntersection2DTest, TableOfOutlines)
{
    const Points uShape{0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30};
    const Points bar = square(-5, 20, 35, 25);
    // Expected areas follow from the outlines. For the hole, the 20 x 20 square loses the 10 x 10
    // hole and the part of the slit inside it, 2 x 5, giving 400 - 100 - 10 = 290.
    struct Case {
        std::string what;
        Points a, b;
        std::int32_t count;
        float area;
        std::vector<Points> polygons; // empty: not checked point by point
    } cases[] = {
        {"overlapping squares", square(0, 0, 10, 10), square(5, 5, 15, 15), 1, 25.0f,
         {{10, 5, 5, 5, 5, 10, 10, 10, 10, 5}}},
        {"inner square second", square(0, 0, 10, 10), {2, 2, 4, 2, 4, 4, 2, 4}, 1, 4.0f, {{2, 2, 2, 4, 4, 4, 4, 2, 2, 2}}},
        {"inner square first", {2, 2, 4, 2, 4, 4, 2, 4}, square(0, 0, 10, 10), 1, 4.0f, {{2, 2, 2, 4, 4, 4, 4, 2, 2, 2}}},
        {"disjoint", square(0, 0, 10, 10), square(20, 20, 30, 30), 0, 0.0f, {}},
        {"touching at a corner", square(0, 0, 10, 10), square(10, 10, 20, 20), 0, 0.0f, {}},
        {"touching along an edge", square(0, 0, 10, 10), square(10, 0, 20, 10), 0, 0.0f, {}},
        {"anticlockwise first", reversedKeepingFirst(square(0, 0, 10, 10)), square(5, 5, 15, 15), 1, 25.0f,
         {{10, 5, 5, 5, 5, 10, 10, 10, 10, 5}}},
        {"U against the bar", uShape, bar, 2, 100.0f, {}},
        // A square with a hole reached by a slit from its top, against a
        // square over the hole: the square less the hole and the slit.
        {"around a hole", {0, 0, 0, 30, 14, 30, 14, 20, 10, 20, 10, 10, 20, 10, 20, 20, 16, 20, 16, 30, 30, 30, 30, 0},
         square(5, 5, 25, 25), 1, 290.0f, {}},
        {"degenerate (two vertices)", {0, 0, 10, 10}, square(0, 0, 10, 10), 0, 0.0f, {}},
        {"square in its own hole-free copy", square(0, 0, 10, 10), square(0, 0, 10, 10), 1, 100.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = intersect(c.a, c.b);
        EXPECT_EQ(r.error, 0);
        // Stops the test on a wrong count, since the expected polygons are indexed by the same
        // number below.
        ASSERT_EQ(r.count, c.count);
        EXPECT_NEAR(r.area, c.area, 1e-3f);
        if (c.count == 0) {
            EXPECT_EQ(r.lastIndex, -7);
        }
        for (std::size_t p = 0; p < r.polygons.size(); ++p) {
            const Points& got = r.polygons[p];
            const float m = r.headers[p].first;
            EXPECT_EQ(r.headers[p].second, m + 3);
            EXPECT_EQ(got[0], got[got.size() - 2]);
            EXPECT_EQ(got[1], got[got.size() - 1]);
            EXPECT_LT(signedArea(got), 0.0f) << "clockwise";
            if (!c.polygons.empty()) {
                // Compared exactly, so the starting vertex and the direction matter as well as the
                // shape.
                EXPECT_EQ(got, c.polygons[p]);
            }
        }
    }
    // The U's two arms each give 10 x 5.
    const Result u = intersect(uShape, bar);
    ASSERT_EQ(u.polygons.size(), 2u);
    for (const Points& p : u.polygons)
        EXPECT_NEAR(-signedArea(p), 50.0f, 1e-3f);
    EXPECT_EQ(u.headers[0], std::make_pair(4.0f, 7.0f));
}

TEST(PolygonIntersection2DTest, SmallCapacitySetsTheErrorAndWritesNothingBeyond)
{
    // The overlap is a square needing one header and five points, so each of these capacities is
    // too small and 6 is the least that fits.
    for (const std::int32_t capacity : {0, 1, 3, 5}) {
        SCOPED_TRACE(capacity);
        const Result r = intersect(square(0, 0, 10, 10), square(5, 5, 15, 15), capacity);
        EXPECT_EQ(r.error, 1);
    }
    EXPECT_EQ(intersect(square(0, 0, 10, 10), square(5, 5, 15, 15), 6).error, 0);
}

TEST(PolygonIntersection2DTest, PointAndSegmentTests)
{
    // The ring repeats its first point, but the count passed below is 4, without the closing
    // point.
    const Points ring{0, 0, 0, 10, 10, 10, 10, 0, 0, 0};
    struct {
        float x, y;
        std::int32_t expected;
    } points[] = {{0, 10, 2}, {5, 0.0005f, 2}, {5, -0.0005f, 2}, {5, 0.002f, 1}, {5, 5, 1}, {5, -0.002f, 0}, {11, 5, 0}};
    // 2 means on the outline, 1 inside and 0 outside. The outline has a thickness: 0.0005 to
    // either side still counts as on it, 0.002 does not.
    for (const auto& p : points)
        EXPECT_EQ(PointInPolygon2D(ring.data(), 4, p.x, p.y), p.expected) << p.x << ", " << p.y;

    // Code 4 is a crossing within both segments, 2 one at an end of the first only, 3 one at an
    // end of the second only, 1 a meeting of two ends, and 0 no meeting. With 0 the point is still
    // set: where the extended lines cross, (20, 0), or for the parallel pair the start of the
    // first segment, (0, 1).
    struct {
        float x1, y1, x2, y2, x3, y3, x4, y4;
        int code;
        float ix, iy;
    } segments[] = {
        {0, 0, 10, 0, 5, -5, 5, 5, 4, 5, 0},   {0, 0, 10, 0, 10, -5, 10, 5, 2, 10, 0},
        {0, 0, 10, 0, 5, 0, 5, 5, 3, 5, 0},    {0, 0, 10, 0, 10, 0, 10, 5, 1, 10, 0},
        {0, 1, 10, 1, 2, 3, 12, 3, 0, 0, 1},   {0, 0, 10, 0, 20, -5, 20, 5, 0, 20, 0},
    };
    for (const auto& s : segments) {
        // No case expects -1, so an output left unwritten fails.
        float ix = -1, iy = -1;
        int code = -1;
        SegmentIntersection2D(&s.x1, &s.y1, &s.x2, &s.y2, &s.x3, &s.y3, &s.x4, &s.y4, &ix, &iy, &code);
        EXPECT_EQ(code, s.code);
        EXPECT_NEAR(ix, s.ix, 1e-4f);
        EXPECT_NEAR(iy, s.iy, 1e-4f);
    }
}

// A random convex polygon: points on a circle at sorted random angles.
Points randomConvex(std::mt19937& rng, float cx, float cy, float radius)
{
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_int_distribution<int> sides(3, 12);
    std::vector<float> angles(static_cast<std::size_t>(sides(rng)));
    for (float& a : angles)
        a = angle(rng);
    // Taken in order of angle the points form a convex ring; unsorted, its sides would cross one
    // another.
    std::sort(angles.begin(), angles.end());
    Points p;
    for (const float a : angles) {
        p.push_back(cx + radius * std::cos(a));
        p.push_back(cy + radius * std::sin(a));
    }
    return p;
}

// A star-shaped (generally not convex) polygon about a centre.
Points randomStar(std::mt19937& rng, float cx, float cy)
{
    std::uniform_real_distribution<float> radius(5.0f, 40.0f);
    const int n = std::uniform_int_distribution<int>(5, 20)(rng);
    Points p;
    for (int i = 0; i < n; ++i) {
        // Equal steps of at most 72 degrees keep the ring from crossing itself, however much the
        // radii differ.
        const double a = 2.0 * M_PI * i / n;
        const float r = radius(rng);
        p.push_back(cx + r * static_cast<float>(std::cos(a)));
        p.push_back(cy + r * static_cast<float>(std::sin(a)));
    }
    return p;
}

// The reference value: the total area of the pieces the boolean engine gives for the overlap.
// Adding absolute areas is enough because two outlines without holes cannot overlap in a piece
// that has one.
double clipperArea(const Points& a, const Points& b)
{
    Bool_Engine engine;
    // Fine enough that the engine's own rounding stays far below the
    // tolerance compared.
    engine.SetDGrid(1e6);
    engine.SetGrid(10);
    for (const auto& [group, ring] : {std::pair{GROUP_A, &a}, std::pair{GROUP_B, &b}}) {
        engine.StartPolygonAdd(group);
        for (std::size_t i = 0; i < ring->size(); i += 2)
            engine.AddPoint((*ring)[i], (*ring)[i + 1]);
        engine.EndPolygonAdd();
    }
    engine.Do_Operation(BOOL_AND);
    double area = 0.0;
    while (engine.StartPolygonGet()) {
        std::vector<double> xy;
        while (engine.PolygonHasMorePoints()) {
            xy.push_back(engine.GetPolygonXPoint());
            xy.push_back(engine.GetPolygonYPoint());
        }
        engine.EndPolygonGet();
        double twice = 0.0;
        for (std::size_t i = 0; i < xy.size(); i += 2) {
            // Wraps to the first point, so the ring may come open or closed; a repeated closing
            // point only adds a zero term.
            const std::size_t j = (i + 2) % xy.size();
            twice += xy[i] * xy[j + 1] - xy[i + 1] * xy[j];
        }
        area += std::fabs(twice) / 2.0;
    }
    return area;
}

TEST(PolygonIntersection2DTest, AreasAgreeWithTheBooleanEngineOverRandomPairs)
{
    // A fixed seed, so that a failing pair number can be reproduced.
    std::mt19937 rng(46);
    std::uniform_real_distribution<float> centre(0.0f, 60.0f);
    std::uniform_real_distribution<float> radius(10.0f, 50.0f);
    // Mine coordinates: the shift to the common corner keeps them exact.
    const auto convex = [&] { return randomConvex(rng, 5000.0f + centre(rng), 70000.0f + centre(rng), radius(rng)); };
    // Outlines that are not convex give one or more pieces.
    const auto star = [&] { return randomStar(rng, 5000.0f + centre(rng), 70000.0f + centre(rng)); };
    for (const bool convexPairs : {true, false}) {
        SCOPED_TRACE(convexPairs ? "convex" : "star-shaped");
        int compared = 0;
        for (int i = 0; i < 300; ++i) {
            const Points a = convexPairs ? convex() : star();
            const Points b = convexPairs ? convex() : star();
            const double expected = clipperArea(a, b);
            const Result r = intersect(a, b, 400);
            ASSERT_EQ(r.error, 0) << i;
            // The tolerance is a fraction of the area, so for slivers it would shrink below what
            // float coordinates can resolve. They are still checked for an error above.
            if (expected < 1.0)
                continue;
            ++compared;
            EXPECT_NEAR(r.area, expected, 1e-4 * expected) << "pair " << i;
            // Two convex outlines overlap in a single convex piece.
            if (convexPairs) {
                EXPECT_EQ(r.count, 1) << "pair " << i;
            }
        }
        // Guards against the skip above leaving too few pairs for the comparison to mean anything.
        EXPECT_GT(compared, 100);
    }
}

} // namespace
