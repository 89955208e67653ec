// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/BoolEngine.h"
#include "domain/geometry/GeoPolygon.h"
#include "PolygonTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace polygontest;

namespace {

enum class Op { And, Or, Sub };

// The operations return raw pointers that the caller must release; the tests pass them straight to
// own().
std::vector<GeoPolygon*> run(const GeoPolygon& a, const GeoPolygon& b, Op op)
{
    switch (op) {
    case Op::And:
        return a.operationAND(b);
    case Op::Or:
        return a.operationOR(b);
    // Sub leaves the switch for the return at the end, so the function returns a value on every
    // path.
    case Op::Sub:
        break;
    }
    return a.operationSUB(b);
}

std::vector<double> areasOf(const std::vector<std::unique_ptr<GeoPolygon>>& polygons)
{
    std::vector<double> areas;
    for (const auto& p : polygons)
        areas.push_back(p->area2D());
    // Sorting makes the comparison independent of the order in which an operation returns its
    // polygons.
    std::sort(areas.begin(), areas.end());
    return areas;
}

} // namespace

TEST(GeoPolygonBooleanTest, overlappingDisjointAndNestedSquares)
{
    const GeoPolygon large = square(0, 0, 10);
    const GeoPolygon shifted = square(5, 5, 10);
    const GeoPolygon apart = square(20, 0, 10);
    const GeoPolygon small = square(2, 2, 3);
    // The last argument leaves this square open; an open operand on either side makes the
    // operations return nothing.
    const GeoPolygon open = square(5, 5, 10, false);
    // The operands are held by reference, so the squares above must outlive the table.
    struct Case
    {
        const char* name;
        const GeoPolygon& a;
        const GeoPolygon& b;
        Op op;
        std::vector<double> areas;
    };
    // Large and shifted share the square from 5 to 10 in both directions, area 25. The union is
    // therefore 100 + 100 - 25 = 175 and the difference 100 - 25 = 75.
    const Case cases[] = {
        {"overlap AND: the common square", large, shifted, Op::And, {25}},
        {"overlap OR: the union outline", large, shifted, Op::Or, {175}},
        {"overlap SUB: the first minus the second", large, shifted, Op::Sub, {75}},
        {"disjoint AND", large, apart, Op::And, {}},
        {"disjoint OR: no overlap region", large, apart, Op::Or, {}},
        {"disjoint SUB: the first unchanged", large, apart, Op::Sub, {100}},
        {"nested SUB large minus small: a hole is refused", large, small, Op::Sub, {}},
        {"nested SUB small minus large: nothing left", small, large, Op::Sub, {}},
        {"nested AND: the small square", large, small, Op::And, {9}},
        {"nested OR: the large square", large, small, Op::Or, {100}},
        {"open operand AND", large, open, Op::And, {}},
        {"open operand OR", open, large, Op::Or, {}},
        {"open operand SUB", large, open, Op::Sub, {}},
    };
    for (const Case& c : cases) {
        // The row's name is added to failure messages, which would otherwise not tell the rows
        // apart.
        SCOPED_TRACE(c.name);
        const auto result = own(run(c.a, c.b, c.op));
        EXPECT_EQ(areasOf(result), c.areas);
        for (const auto& p : result) {
            EXPECT_TRUE(p->isClosed());
            EXPECT_GT(signedArea(*p), 0.0); // clockwise
        }
    }

    const auto common = own(large.operationAND(shifted));
    ASSERT_EQ(common.size(), 1u);
    double xmin, xmax, ymin, ymax;
    common[0]->getBox(&xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ(xmin, 5);
    EXPECT_EQ(xmax, 10);
    EXPECT_EQ(ymin, 5);
    EXPECT_EQ(ymax, 10);
    // Each square keeps three of its corners, and the two crossings of the outlines add two more:
    // 3 + 3 + 2 = 8.
    EXPECT_EQ(own(large.operationOR(shifted))[0]->getControlPointsCount(), 8);
}

TEST(GeoPolygonBooleanTest, aRingComesBackAsItsOutlineAndItsHole)
{
    // A U open at the top and a bar across it with a tab down into the
    // right arm: they overlap in one square, and their union encloses a hole.
    const GeoPolygon u =
        makePolygon({{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 2}, {2, 2}, {2, 10}, {0, 10}});
    // The tab fills 8 to 10 in both directions, which is also the top of the U's right arm. The
    // left arm just touches the bar along y = 10.
    const GeoPolygon bar = makePolygon({{0, 10}, {8, 10}, {8, 8}, {10, 8}, {10, 12}, {0, 12}});
    ASSERT_TRUE(u.isClosed());
    ASSERT_TRUE(bar.isClosed());
    ASSERT_EQ(own(u.operationAND(bar)).size(), 1u);

    const auto ring = own(u.operationOR(bar));
    // The outline is 10 by 12, the hole 6 by 8. Their difference of 72 matches the union: 52 for
    // the U plus 24 for the bar minus the shared 4.
    EXPECT_EQ(areasOf(ring), (std::vector<double>{48, 120}));
    for (const auto& p : ring) {
        EXPECT_TRUE(p->isClosed());
        // The hole has the same orientation as the outline, so a caller cannot tell them apart by
        // the sign of the area.
        EXPECT_GT(signedArea(*p), 0.0);
    }
}

TEST(BoolEngineTest, groupsOperationsAndTheGrid)
{
    Bool_Engine engine;
    // Points and the end of a polygon are refused until StartPolygonAdd has opened one.
    EXPECT_FALSE(engine.AddPoint(0, 0));
    EXPECT_FALSE(engine.EndPolygonAdd());

    const auto add = [&](GroupType group, std::vector<std::pair<double, double>> points) {
        ASSERT_TRUE(engine.StartPolygonAdd(group));
        // A second start is refused while a polygon is open, and the open one goes on taking
        // points.
        EXPECT_FALSE(engine.StartPolygonAdd(group));
        for (const auto& [x, y] : points)
            EXPECT_TRUE(engine.AddPoint(x, y));
        EXPECT_TRUE(engine.EndPolygonAdd());
    };
    // Group B minus group A; 0.0004 falls on the grid point 0.
    add(GROUP_A, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    add(GROUP_B, {{5.0004, -5}, {15, -5}, {15, 5}, {5.0004, 5}});
    // B covers x from 5 to 15 and y from -5 to 5. Taking away its overlap with A, x from 5 to 10
    // and y from 0 to 5, leaves an L with six corners.
    EXPECT_TRUE(engine.Do_Operation(BOOL_B_SUB_A));
    ASSERT_TRUE(engine.StartPolygonGet());
    double xmin = 1e9, xmax = -1e9;
    long count = 0;
    // PolygonHasMorePoints also moves on to the next point, as the loop has no other step; the
    // coordinate can then be read repeatedly.
    while (engine.PolygonHasMorePoints()) {
        xmin = std::min(xmin, engine.GetPolygonXPoint());
        xmax = std::max(xmax, engine.GetPolygonXPoint());
        ++count;
    }
    engine.EndPolygonGet();
    EXPECT_FALSE(engine.StartPolygonGet());
    EXPECT_EQ(count, 6);
    EXPECT_DOUBLE_EQ(xmin, 5);
    EXPECT_DOUBLE_EQ(xmax, 15);

    // The groups were used up; an unknown operation gives nothing.
    EXPECT_TRUE(engine.Do_Operation(BOOL_OR));
    EXPECT_FALSE(engine.StartPolygonGet());
    add(GROUP_A, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_FALSE(engine.Do_Operation(8));
    EXPECT_FALSE(engine.StartPolygonGet());
    add(GROUP_A, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_FALSE(engine.Do_Operation(-1));
    EXPECT_FALSE(engine.StartPolygonGet());

    // A point beyond what the grid can hold is refused.
    ASSERT_TRUE(engine.StartPolygonAdd(GROUP_A));
    EXPECT_FALSE(engine.AddPoint(1e15, 0));
    // The refused point does not close the polygon, so it must still be ended, and that succeeds
    // without any points.
    EXPECT_TRUE(engine.EndPolygonAdd());
}
