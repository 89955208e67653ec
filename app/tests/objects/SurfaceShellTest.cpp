// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SurfaceSet.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include "../view/ViewSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a grid cell holds when the surface does not cover its column centre.
constexpr float kNone = SurfaceStd::kNoElevation;

// A scene, a 3-D project whose local origin is (5000, 2025, 100), and a
// block model of 10 x 10 columns of 10 m from the column centre (1000, 2000).
class SurfaceShellTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        theProjectSettings().m_ptOrigin = {5000.0, 2025.0, 100.0};
        setUpGrid(1000.0, 2000.0, 9);
    }

    // maxX is the highest column index, so 9 gives ten columns and 10 gives eleven. A failed
    // assertion here returns from this helper only, not from the test calling it.
    static void setUpGrid(double x0, double y0, std::int32_t maxX)
    {
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, x0, y0, 50, 0, 0, 0, maxX, 9, 0));
    }

    // Appends a surface, as the loader does, and returns its index.
    static std::int32_t add(std::vector<CPoint3D> points)
    {
        // The count is kept equal to the size of the vector, and the point count is taken from the
        // moved-to vector, as the parameter is no longer usable by then.
        SurfaceSet& set = theSurfaceSet();
        SurfaceStd s;
        s.name = "s" + std::to_string(set.count);
        s.points = std::move(points);
        s.pointCount = static_cast<std::int32_t>(s.points.size());
        set.surfaces.push_back(std::move(s));
        set.count = static_cast<std::int32_t>(set.surfaces.size());
        return set.count - 1;
    }
    // The reference points into the vector, so a later add() may leave it dangling.
    static SurfaceStd& surface(std::int32_t i) { return theSurfaceSet().surfaces.at(static_cast<std::size_t>(i)); }
    // The grid is indexed by column first, then row. An empty grid throws here instead of reading
    // out of bounds.
    static float at(std::int32_t i, std::size_t column, std::size_t row) { return surface(i).grid.at(column).at(row); }

    // A rectangle of the plane z = 200 + 0.5 (x - 1000) + 0.25 (y - 2000).
    static std::vector<CPoint3D> slope(float x0, float y0, float x1, float y1)
    {
        // On the default block grid the plane gives column i, row j the value 200 + 5i + 2.5j,
        // which the expected values below rely on. The corners run round the rectangle, so it
        // splits into triangles 0, 1, 2 and 0, 2, 3.
        auto z = [](float x, float y) { return 200.0f + 0.5f * (x - 1000.0f) + 0.25f * (y - 2000.0f); };
        return {{x0, y0, z(x0, y0)}, {x1, y0, z(x1, y0)}, {x1, y1, z(x1, y1)}, {x0, y1, z(x0, y1)}};
    }

    ProcessBlockModelGuard model;
};

TEST_F(SurfaceShellTest, ActivationDrawsTheShellOrChangesNothing)
{
    // Only the first of these spans a triangle: the second has too few points and the third has
    // all its points on one line. The second point of the first surface, (1010, 2000, 2), less the
    // origin (5000, 2025, 100) is the (-3990, -25, -98) expected below.
    const std::int32_t three = add({{1000, 2000, 1}, {1010, 2000, 2}, {1000, 2010, 3}});
    const std::int32_t two = add({{1000, 2000, 1}, {1010, 2000, 2}});
    const std::int32_t line = add({{1000, 2000, 1}, {1010, 2010, 2}, {1020, 2020, 3}});
    SurfaceSet& set = theSurfaceSet();
    set.current = -1;

    ASSERT_TRUE(set.ActivateSurface(three, false));
    EXPECT_EQ(set.current, three);
    const std::vector<SceneItem> items = SceneItems(scene().findSegment("?Model/surfaces/surface0"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, scene::ItemKind::Shell);
    EXPECT_EQ(items[0].number, three);
    // Scene coordinates: world less the local origin.
    EXPECT_EQ(items[0].points.at(1), (scene::Point3f{-3990.0f, -25.0f, -98.0f}));
    EXPECT_EQ(view().surfaceKeys, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(surface(three).triangulation.triangleCount, 1);

    // With three surfaces added, -1 and 3 lie just outside the valid indices 0 to 2. A refusal
    // must leave both the current surface and the scene as they were.
    for (const std::int32_t refused : {two, line, -1, 3}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(set.ActivateSurface(refused, true));
        EXPECT_EQ(set.current, three);
        EXPECT_TRUE(SceneItems(scene().findSegment("?Model/surfaces/surface" + std::to_string(refused))).empty());
    }
    // A rebuild replaces the shell rather than adding one.
    ASSERT_TRUE(set.ActivateSurface(three, false));
    EXPECT_EQ(SceneItems(scene().findSegment("?Model/surfaces/surface0")).size(), 1u);
}

TEST_F(SurfaceShellTest, TheGridTakesThePlaneOverEveryCoveredColumn)
{
    const std::int32_t s = add(slope(1000, 2000, 1050, 2050));
    ASSERT_TRUE(theSurfaceSet().ActivateSurface(s, true));
    ASSERT_EQ(surface(s).gridded, 1);
    ASSERT_EQ(surface(s).grid.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        for (std::size_t j = 0; j < 10; ++j) {
            // The rectangle ends at x = 1050 and y = 2050, exactly on the centres of column 5 and
            // row 5, and those still count as covered: cell (5, 5) takes 200 + 25 + 12.5 = 237.5.
            const float expected = i <= 5 && j <= 5 ? 200.0f + 5.0f * i + 2.5f * j : kNone;
            EXPECT_NEAR(at(s, i, j), expected, 1e-3f) << i << ", " << j;
        }
}

TEST_F(SurfaceShellTest, ACentreWithinReachOfTheOutlineTakesItsValueOnEitherSide)
{
    // The column centre x = 1000 (far from the local origin) and x = 1050
    // (on its side) against outlines that end just inside, just outside or
    // 0.2 outside them.
    struct Case {
        float left, right;
        bool leftCovered, rightCovered;
    } cases[] = {
        {999.95f, 1050.05f, true, true},   // 0.05 inside
        {1000.05f, 1049.95f, true, true},  // 0.05 outside
        {1000.2f, 1049.8f, false, false},  // 0.2 outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        theSurfaceSet().Reset();
        const std::int32_t s = add(slope(c.left, 2000, c.right, 2050));
        ASSERT_TRUE(theSurfaceSet().ActivateSurface(s, true));
        // Row 2 lies at y = 2020, well within the outline, so only the left and right sides decide
        // whether the cell is covered.
        EXPECT_EQ(at(s, 0, 2) != kNone, c.leftCovered);
        EXPECT_EQ(at(s, 5, 2) != kNone, c.rightCovered);
        if (c.rightCovered) {
            // The plane is evaluated at the centre itself, even when that lies outside the
            // outline: 230, not the 229.975 found at an edge at x = 1049.95. The tolerance is
            // tight enough to tell them apart.
            EXPECT_NEAR(at(s, 5, 2), 200.0f + 25.0f + 5.0f, 1e-3f);
        }
        EXPECT_NEAR(at(s, 3, 2), 200.0f + 15.0f + 5.0f, 1e-3f);
    }
}

TEST_F(SurfaceShellTest, ACentreCoveredByTwoTrianglesTakesTheLaterOne)
{
    // A flat triangle (z 100) and a sloping one (up to 300 at x = 1050)
    // sharing the edge x = edge; the column centre x = 1020 lies on it, or
    // 0.05 inside the flat one and within reach of the sloping one.
    for (const float edge : {1020.0f, 1020.05f}) {
        SCOPED_TRACE(edge);
        theSurfaceSet().Reset();
        // Row 1, at y = 2010, runs through both triangles: points 0, 1, 2 form the flat one and
        // points 1, 2, 3 the sloping one.
        const std::int32_t s = add({{990, 2010, 100}, {edge, 1990, 100}, {edge, 2030, 100}, {1050, 2010, 300}});
        ASSERT_TRUE(theSurfaceSet().ActivateSurface(s, true));
        const std::vector<std::int32_t>& t = surface(s).triangulation.triangles;
        ASSERT_EQ(t.size(), 6u);
        // Point 3 belongs to the sloping triangle alone, so finding it among the last three
        // indices shows that this triangle comes second. The test thus holds for either order of
        // the triangulation.
        const bool slopingLast = t[3] == 3 || t[4] == 3 || t[5] == 3;
        // For the edge at 1020 both planes give 100 and the order makes no difference. For 1020.05
        // the sloping plane, extended past its edge, gives 100 - 0.05 * 200 / 29.95, about 99.666,
        // which differs from the flat one.
        const float sloping = 100.0f + (1020.0f - edge) * 200.0f / (1050.0f - edge);
        EXPECT_NEAR(at(s, 2, 1), slopingLast ? sloping : 100.0f, 1e-3f);
        EXPECT_NEAR(at(s, 1, 1), 100.0f, 1e-3f);
        // Column 3 is covered by the sloping triangle only; for the edge at 1020 it takes 100 + 10
        // * 200 / 30, about 166.67.
        EXPECT_NEAR(at(s, 3, 1), 100.0f + (1030.0f - edge) * 200.0f / (1050.0f - edge), 1e-3f);
    }
}

TEST_F(SurfaceShellTest, TheGridIsBuiltAgainOnlyOnAnotherBlockGrid)
{
    const std::int32_t s = add(slope(1000, 2000, 1050, 2050));
    SurfaceStd& surf = surface(s);
    // Each face is its number of corners followed by their indices. The points passed with them
    // are in scene coordinates, with the local origin taken off, as the shell has them.
    std::vector<std::int32_t> faces{3, 0, 1, 2, 3, 0, 2, 3};
    std::vector<scene::Point3f> local;
    for (const CPoint3D& p : surf.points)
        local.push_back({p.x - 5000.0f, p.y - 2025.0f, p.z - 100.0f});

    // Returns 1 when the grid was built and 0 when the present one was kept.
    EXPECT_EQ(surf.BuildElevationGrid(faces, local), 1);
    surf.grid[0][0] = 1.0f; // marks the grid that stays
    EXPECT_EQ(surf.BuildElevationGrid(faces, local), 0);
    EXPECT_EQ(surf.grid[0][0], 1.0f);

    struct Change {
        const char* what;
        double x0, y0;
        std::int32_t maxX;
    } changes[] = {{"a column added", 1000, 2000, 10}, {"the origin moved", 1005, 2000, 9}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Back to the starting block grid first, so that each case differs from it in one respect
        // only.
        setUpGrid(1000, 2000, 9);
        surf.BuildElevationGrid(faces, local);
        surf.grid[0][0] = 1.0f;
        setUpGrid(c.x0, c.y0, c.maxX);
        EXPECT_EQ(surf.BuildElevationGrid(faces, local), 1);
        // The plane gives this cell 200, or 202.5 with the origin moved to 1005, so the 1 survives
        // only if nothing was rebuilt.
        EXPECT_NE(surf.grid[0][0], 1.0f);
    }

    // A grid read with the project counts as built on the grid it meets.
    setUpGrid(1000, 2000, 9);
    surf.grid.assign(10, std::vector<float>(10, 7.0f));
    // An empty frame beside a filled grid is the state after reading a project. The next call
    // keeps the values and records the current block grid, which is why the move to 2005 then
    // causes a rebuild.
    surf.gridFrame = {};
    EXPECT_EQ(surf.BuildElevationGrid(faces, local), 0);
    EXPECT_EQ(surf.grid[4][4], 7.0f);
    setUpGrid(1000, 2005, 9);
    EXPECT_EQ(surf.BuildElevationGrid(faces, local), 1);
    EXPECT_NE(surf.grid[4][4], 7.0f);
}

TEST_F(SurfaceShellTest, WithoutABlockModelOrInTwoDimensionsTheShellIsBuiltAndTheGridKept)
{
    for (const bool twoD : {false, true}) {
        SCOPED_TRACE(twoD);
        theSurfaceSet().Reset();
        // Each round has a single reason for leaving the grid out: first no block model in a 3-D
        // project, then a 2-D project that does have one.
        theBlockModel().gridDefined = twoD ? 1 : 0;
        theProjectSettings().m_nModelType = twoD ? 1 : 0;
        const std::int32_t s = add(slope(1000, 2000, 1050, 2050));
        ASSERT_TRUE(theSurfaceSet().ActivateSurface(s, true));
        EXPECT_NE(scene().findSegment("?Model/surfaces/surface0"), 0);
        EXPECT_TRUE(surface(s).grid.empty());
        EXPECT_EQ(surface(s).gridded, 0);
    }
}

TEST_F(SurfaceShellTest, ASavedGriddedSurfaceReloadsItsValuesUnchanged)
{
    const std::int32_t s = add(slope(1000, 2000, 1050, 2050));
    ASSERT_TRUE(theSurfaceSet().ActivateSurface(s, true));
    // A copy, because the collection is emptied before the values are read back.
    const std::vector<std::vector<float>> built = surface(s).grid;
    platform::CArchive out;
    theSurfaceSet().Serialize(out);

    theSurfaceSet().Reset();
    // An archive made from a buffer reads and one made without writes, so the same Serialize call
    // serves both directions.
    platform::CArchive in(out.takeBuffer());
    theSurfaceSet().Serialize(in);
    EXPECT_EQ(surface(s).grid, built);
    // Activating it again, also with a grid asked for, keeps what was read.
    surface(s).grid[3][3] = 42.0f;
    // A rebuild would put the plane's 200 + 15 + 7.5 = 222.5 in this cell, so the 42 shows that
    // the grid read was kept.
    ASSERT_TRUE(theSurfaceSet().ActivateSurface(s, true));
    EXPECT_EQ(surface(s).grid[3][3], 42.0f);
}

} // namespace
