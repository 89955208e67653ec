// SPDX-License-Identifier: GPL-3.0-or-later
// Section polygons, parallel slices and block-limit solids of envelopes.
#include "domain/envelopes/GeoEnvelope.h"

#include "TestEnvelopes.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/solids/GeoFacesEnvelope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Points = std::vector<std::array<double, 2>>;

Points pointsOf(const GeoPolygon& polygon)
{
    Points points;
    for (long i = 0; i < polygon.getControlPointsCount(); ++i) {
        double x = 0, y = 0, z = 0;
        polygon.getControlPoint(i, &x, &y, &z);
        points.push_back({x, y});
    }
    return points;
}

struct Owned {
    std::vector<std::unique_ptr<GeoPolygon>> polygons;
    explicit Owned(std::vector<GeoPolygon*> raw)
    {
        for (GeoPolygon* p : raw)
            polygons.emplace_back(p);
    }
};

// The walk over rows of crossings, bypassing an envelope.
class SliceWalker : public GeoEnvelope {
public:
    static std::vector<Points> outlines(const std::vector<std::vector<double>>& rows)
    {
        SegmentList segments = makeSliceDB(rows, 0.0, 1.0);
        std::vector<Points> result;
        while (GeoPolygon* p = makeAslice(segments)) {
            result.push_back(pointsOf(*p));
            delete p;
        }
        return result;
    }
};

// Unit blocks with centres 0.5 .. n - 0.5 on every axis.
GeoBlocksGrid unitGrid(std::int32_t n)
{
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, n, n, n);
    return grid;
}

} // namespace

TEST(GeoEnvelopeSlicingTest, aBoxSlicedInsideGivesOneOutlineAndOutsideNone)
{
    TestBoxEnvelope box(2, 8, 0, 4, 0, 10);
    // Rows y = 0, 1, 2, 3, 4 (an empty range takes the envelope's box).
    Owned inside(box.slice(5.0, 1, 1.0, nullptr, 0, 0, 0, 0, 0, 0));
    ASSERT_EQ(inside.polygons.size(), 1u);
    const Points points = pointsOf(*inside.polygons[0]);
    ASSERT_EQ(points.size(), 10u);
    // Every row's two crossings are on the outline.
    for (double y : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        EXPECT_NE(std::find(points.begin(), points.end(), std::array<double, 2>{2, y}), points.end()) << y;
        EXPECT_NE(std::find(points.begin(), points.end(), std::array<double, 2>{8, y}), points.end()) << y;
    }
    EXPECT_GT(inside.polygons[0]->area2D(), 0.0);
    EXPECT_DOUBLE_EQ(inside.polygons[0]->area2D(), 24.0);

    Owned outside(box.slice(12.0, 1, 1.0, nullptr, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(outside.polygons.empty());
    // Across X (axis 3) the crossings are Y values of the box: y 0 .. 4.
    Owned across(box.slice(5.0, 3, 2.0, nullptr, 0, 0, 0, 0, 0, 0));
    ASSERT_EQ(across.polygons.size(), 1u);
    EXPECT_DOUBLE_EQ(across.polygons[0]->area2D(), 40.0);
    // A row step that is not above 0 gives no rows.
    EXPECT_TRUE(Owned(box.slice(5.0, 1, 0.0, nullptr, 0, 0, 0, 0, 0, 0)).polygons.empty());
}

TEST(GeoEnvelopeSlicingTest, theWalkStartsOnTheLastRowAndJoinsAUShape)
{
    // A box of three rows: down the starts from the last row, up the ends.
    const auto box = SliceWalker::outlines({{0, 4}, {0, 4}, {0, 4}});
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0], (Points{{0, 2}, {0, 1}, {0, 0}, {4, 0}, {4, 1}, {4, 2}}));

    // Two intervals in the upper rows on one in the lower rows: one outline
    // that runs into the gap between them.
    const auto u = SliceWalker::outlines({{0, 10}, {0, 10}, {0, 3, 7, 10}, {0, 3, 7, 10}});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0], (Points{{7, 3}, {7, 2}, {3, 2}, {3, 3}, {0, 3}, {0, 2}, {0, 1}, {0, 0},
                            {10, 0}, {10, 1}, {10, 2}, {10, 3}}));

    // Two separate columns give two outlines; rows with an odd count none.
    EXPECT_EQ(SliceWalker::outlines({{0, 1, 5, 6}, {0, 1, 5, 6}}).size(), 2u);
    EXPECT_TRUE(SliceWalker::outlines({{0, 1, 2}}).empty());
    EXPECT_TRUE(SliceWalker::outlines({}).empty());
}

TEST(GeoEnvelopeSlicingTest, sliceAllRunsEitherWayAndRefusesOtherAxes)
{
    TestBoxEnvelope box(0, 10, 0, 10, 0, 10);
    struct Case {
        double zmin, zmax;
        std::vector<double> positions;
    };
    const Case cases[] = {{1, 9, {1, 5, 9}}, {9, 1, {9, 5, 1}}, {1, 8, {1, 5}}};
    for (const Case& c : cases) {
        long count = 7;
        std::unique_ptr<GeoDigEnvelope> dig(box.sliceAll(4.0, 1, 1.0, &count, 0, 10, 0, 10, c.zmin, c.zmax));
        ASSERT_NE(dig, nullptr);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(dig->size(), static_cast<long>(c.positions.size())) << c.zmin;
        for (long i = 0; i < dig->size(); ++i) {
            GeoPolygon polygon;
            double position = 0, back = 0, front = 0;
            long orientation = 0;
            ASSERT_TRUE(dig->getPolygon(i, &polygon, &position, &back, &front, &orientation));
            EXPECT_EQ(position, c.positions[static_cast<std::size_t>(i)]);
            EXPECT_EQ(back, 2.0);
            EXPECT_EQ(front, 2.0);
            EXPECT_EQ(orientation, 1);
            EXPECT_DOUBLE_EQ(polygon.area2D(), 100.0);
        }
    }
    long count = 7;
    EXPECT_EQ(box.sliceAll(4.0, 4, 1.0, &count, 0, 10, 0, 10, 0, 10), nullptr);
    EXPECT_EQ(count, 0);

    // A break between polygons gives nothing.
    box.breakAfterQueries = 3;
    EXPECT_EQ(box.sliceAll(4.0, 2, 1.0, &count, 0, 10, 0, 10, 0, 10), nullptr);
}

TEST(GeoEnvelopeSlicingTest, aSingleIntervalGivesAClosedBox)
{
    TestBoxEnvelope box(0.2, 2.7, 1.0, 2.0, 1.0, 2.0);
    const GeoBlocksGrid grid = unitGrid(4);
    std::unique_ptr<GeoFacesEnvelope> solid(box.getBlockLimitsEnvelope(grid, nullptr));
    ASSERT_NE(solid, nullptr);
    // One row (y and z centres 1.5): two X sides and four sides along it.
    EXPECT_EQ(solid->sizePoints(), 8);
    EXPECT_EQ(solid->sizeFaces(), 12);
    double b[6];
    ASSERT_TRUE(solid->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    const double expected[6] = {0.2, 2.7, 1.0, 2.0, 1.0, 2.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(b[i], expected[i]) << i;
    EXPECT_TRUE(solid->isValidFaces());
    EXPECT_NEAR(static_cast<const GeoFacesEnvelope&>(*solid).getVolume(), 2.5, 1e-9);

    // Two rows on top of each other share no inner side.
    TestBoxEnvelope tall(0.2, 2.7, 1.0, 2.0, 1.0, 3.0);
    std::unique_ptr<GeoFacesEnvelope> stacked(tall.getBlockLimitsEnvelope(grid, nullptr));
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->sizeFaces(), 20);
    EXPECT_NEAR(static_cast<const GeoFacesEnvelope&>(*stacked).getVolume(), 5.0, 1e-9);
}

TEST(GeoEnvelopeSlicingTest, theBlockLimitSolidIsCachedUntilTheGridOrGeometryChanges)
{
    TestBoxEnvelope box(0, 2, 0, 1, 0, 1);
    const GeoBlocksGrid grid = unitGrid(3);
    std::unique_ptr<GeoFacesEnvelope> first(box.getBlockLimitsEnvelope(grid, nullptr));
    const long queries = box.queries;
    std::unique_ptr<GeoFacesEnvelope> second(box.getBlockLimitsEnvelope(grid, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(box.queries, queries);
    EXPECT_TRUE(first->equals(*second));

    // A change of geometry drops the cached solid.
    box.setBox(0, 3, 0, 1, 0, 1);
    std::unique_ptr<GeoFacesEnvelope> changed(box.getBlockLimitsEnvelope(grid, nullptr));
    ASSERT_NE(changed, nullptr);
    EXPECT_GT(box.queries, queries);
    double b[6];
    changed->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_EQ(b[1], 3.0);

    // Another grid builds anew; a break gives nothing.
    box.breakAfterQueries = box.queries + 1;
    EXPECT_EQ(box.getBlockLimitsEnvelope(unitGrid(2), nullptr), nullptr);
}

TEST(GeoEnvelopeSlicingTest, insertBoxAddsEveryPointAndTheMaskedSides)
{
    class Exposed : public GeoEnvelope {
    public:
        using GeoEnvelope::insertBox;
    };
    struct Case {
        unsigned char mask;
        long faces;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{6, 4}, Case{63, 12}}) {
        GeoFacesEnvelope target;
        Exposed::insertBox(0, 0, 0, 2, 0, 0, 5, 0.5, 0.5, c.mask, &target);
        EXPECT_EQ(target.sizePoints(), 8) << int(c.mask);
        EXPECT_EQ(target.sizeFaces(), c.faces) << int(c.mask);
        double b[6];
        target.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        EXPECT_EQ(b[0], 0.0);  // no X margin
        EXPECT_EQ(b[1], 2.0);
        EXPECT_EQ(b[2], -0.5);
    }
}
