// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"

#include "objects/CRamp.h"
#include "objects/ConeLevels.h"
#include "objects/FigureCone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 10 m benches, bench 5 centred at z = 55.
class ConeGeometryTest : public FigureTest {
protected:
    // start and finish are bench indices from 0. Each sector is {start azimuth, end azimuth, wall
    // angle} in degrees.
    static FigureCone cone(std::int32_t start, std::int32_t finish, std::vector<std::array<double, 3>> sectors,
                           std::int32_t contract = 0)
    {
        FigureCone c;
        c.startBench = start;
        c.finishBench = finish;
        c.contract = contract;
        // The three lists run in parallel, and their order matters, since an edge takes the first
        // row that matches.
        for (const auto& s : sectors) {
            c.startAzimuths.push_back(s[0]);
            c.endAzimuths.push_back(s[1]);
            c.coneAngles.push_back(s[2]);
        }
        return c;
    }
    // Anticlockwise and open: the first corner is not repeated at the end.
    static std::vector<FPoint3D> base(float side = 100.0f, float z = 55.0f)
    {
        return {{0, 0, z}, {side, 0, z}, {side, side, z}, {0, side, z}};
    }
};

TEST_F(ConeGeometryTest, LevelsGrowOrShrinkBenchByBench)
{
    struct Case {
        const char* what;
        std::int32_t start, finish, contract;
        std::vector<FPoint3D> outline;
        std::vector<std::string> names;
        // grow is negative when the cone contracts, and rise is negative when it goes down the
        // benches.
        double grow, rise; // per bench, on each side
    };
    std::vector<FPoint3D> clockwise = base();
    std::reverse(clockwise.begin(), clockwise.end());
    std::vector<FPoint3D> repeated = base();
    repeated.push_back(repeated.front());
    const std::vector<Case> cases{
        {"expanding up", 5, 7, 0, base(), {"Level 6", "Level 7", "Level 8"}, 10.0, 10.0},
        {"contracting up", 5, 7, 1, base(), {"Level 6", "Level 7", "Level 8"}, -10.0, 10.0},
        {"down the benches", 5, 2, 0, base(), {"Level 6", "Level 5", "Level 4", "Level 3"}, 10.0, -10.0},
        {"entered clockwise", 5, 7, 0, clockwise, {"Level 6", "Level 7", "Level 8"}, 10.0, 10.0},
        {"first point repeated", 5, 7, 0, repeated, {"Level 6", "Level 7", "Level 8"}, 10.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigureCone k = cone(c.start, c.finish, {{0, 360, 45}}, c.contract);
        ASSERT_EQ(BuildConeLevels(k, c.outline), 1);
        // The loop indexes names by level, so the sizes must agree first.
        ASSERT_EQ(k.levels.size(), c.names.size());
        for (std::size_t j = 0; j < k.levels.size(); ++j) {
            const Figure& f = k.levels[j];
            EXPECT_EQ(f.name, c.names[j]);
            // The bench index moves towards the finish bench: from 5 to 2 it runs 5, 4, 3, 2,
            // named Level 6 down to Level 3.
            EXPECT_EQ(f.level, c.start + (c.finish > c.start ? 1 : -1) * static_cast<std::int32_t>(j));
            // Four corners also for the outline with its first point repeated: the closing point
            // is dropped.
            ASSERT_EQ(f.outline.size(), 4u);
            // At 45 degrees a 10 m rise moves each side by 10 / tan 45 = 10 m. The expanding
            // cone's third level (j = 2) so runs from -20 to 120.
            EXPECT_NEAR(f.minX, -c.grow * j, 1e-3);
            EXPECT_NEAR(f.maxX, 100.0 + c.grow * j, 1e-3);
            EXPECT_NEAR(f.minY, -c.grow * j, 1e-3);
            EXPECT_NEAR(f.maxY, 100.0 + c.grow * j, 1e-3);
            EXPECT_NEAR(f.minZ, 55.0 + c.rise * j, 1e-3);
            EXPECT_NEAR(f.maxZ, 55.0 + c.rise * j, 1e-3);
            EXPECT_DOUBLE_EQ(f.thickness, 10.0);
            EXPECT_EQ(f.orientation, 0);
        }
    }
}

TEST_F(ConeGeometryTest, EachEdgeTakesTheFirstSectorOfItsBearing)
{
    // Anticlockwise square: its edges face south, east, north and west.
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> sectors;
        std::array<double, 4> steps; // south, east, north, west
    };
    // The step of an 80 degree wall over a 10 m bench, about 1.76 m; the factor turns degrees into
    // radians.
    const double steep = 10.0 / std::tan(80.0 * 0.017453292519943);
    const std::vector<Case> cases{
        {"north at the sector's start, east at the next", {{0, 90, 45}, {90, 360, 80}}, {steep, steep, 10, steep}},
        {"no sector holds the east", {{180, 360, 45}, {0, 90, 45}}, {10, 0, 10, 10}},
        {"overlapping rows: the first wins", {{0, 360, 45}, {0, 360, 80}}, {10, 10, 10, 10}},
        {"start not below end never matches", {{360, 0, 45}, {0, 360, 80}}, {steep, steep, steep, steep}},
        {"angle 0 is a vertical wall", {{0, 360, 0}}, {0, 0, 0, 0}},
    };
    const std::vector<FPoint3D> p = base();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FigureCone k = cone(5, 7, c.sectors);
        std::vector<FPoint3D> o(4);
        // One offset per edge, edge i running from point i to the next: o[0] belongs to the south
        // side and o[3] to the west side.
        ASSERT_EQ(ComputeConeBenchOffsets(k, p.data(), o.data(), 4), 1);
        EXPECT_NEAR(o[0].y, -c.steps[0], 1e-4);
        EXPECT_NEAR(o[1].x, c.steps[1], 1e-4);
        EXPECT_NEAR(o[2].y, c.steps[2], 1e-4);
        EXPECT_NEAR(o[3].x, -c.steps[3], 1e-4);
        // z carries the rise to the next bench, whichever sector the edge took.
        for (const FPoint3D& e : o)
            EXPECT_FLOAT_EQ(e.z, 10.0f);
    }
    // A north-west facing edge (bearing 315) finds the sector around it.
    const std::vector<FPoint3D> diamond{{0, 0, 55}, {100, 100, 55}, {0, 200, 55}, {-100, 100, 55}};
    const FigureCone k = cone(5, 7, {{300, 330, 45}});
    std::vector<FPoint3D> o(4);
    ComputeConeBenchOffsets(k, diamond.data(), o.data(), 4);
    // The 10 m step points along the edge's outward normal, so at bearing 315 it splits into about
    // -7.07 in x and 7.07 in y.
    EXPECT_NEAR(o[2].x, -10.0 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(o[2].y, 10.0 / std::sqrt(2.0), 1e-4);
    // The first edge faces south-east, bearing 135, outside the only sector, so it stays where it
    // is.
    EXPECT_FLOAT_EQ(o[0].x, 0.0f);
}

TEST_F(ConeGeometryTest, ACollapsingContractionStopsBeforeTurningInsideOut)
{
    // Benches 5 to 9 ask for five levels. The build still answers 1 when it stops early, so a
    // caller has to read the level count from levels.
    FigureCone k = cone(5, 9, {{0, 360, 45}}, 1);
    ASSERT_EQ(BuildConeLevels(k, base(30.0f)), 1);
    ASSERT_FALSE(k.levels.empty());
    // 30, then 10 a side; the next would be -10.
    ASSERT_EQ(k.levels.size(), 2u);
    EXPECT_NEAR(k.levels[1].maxX - k.levels[1].minX, 10.0, 1e-3);
}

// The square (0, 0) to (200, 200) entered anticlockwise, corner at vertex 0.
struct RampCase {
    const char* what;
    double height, extra, face;
    bool forward;
    std::int32_t mode;
    std::vector<std::array<double, 2>> slots;
};

TEST(CRampTest, ASquareStepsWithItsRampNotch)
{
    const std::vector<FPoint3D> square{{0, 0, 0}, {200, 0, 0}, {200, 200, 0}, {0, 200, 0}};
    const std::vector<RampCase> cases{
        {"bench", 10, 0, 70, true, 0, {{-10.00, 99.50}, {-10, 210}, {210, 210}, {-34.87, 97.00}}},
        {"wide bench", 10, 5, 70, true, 0, {{-15.00, 98.87}, {-15, 215}, {215, 215}, {-39.87, 96.37}}},
        {"crest", 5, 0, 70, true, 2, {{-5.00, 49.75}, {-1.82, 201.82}, {201.82, 201.82}, {-29.87, 47.25}}},
        {"counterclockwise", 10, 0, 70, false, 0, {{99.50, -10.00}, {97.00, -34.87}, {210, 210}, {210, -10}}},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRamp ramp;
        // Set takes the outline and Build then steps it, so Set has to come first.
        ASSERT_EQ(ramp.Set(square.data(), 4, c.height, 45, c.face, c.extra, 10, 1, 25, 1.0, 0, c.forward), 4);
        // Made clockwise: (0, 0), (0, 200), (200, 200), (200, 0).
        EXPECT_DOUBLE_EQ(ramp.perimeter[1].y, 200.0);
        EXPECT_DOUBLE_EQ(ramp.perimeter[3].x, 200.0);
        ASSERT_TRUE(ramp.Build(c.mode));
        ASSERT_EQ(ramp.count, 4);
        // Reversing the outline leaves the chosen corner at vertex 0.
        EXPECT_EQ(ramp.corner, 0);
        for (std::size_t j = 0; j < c.slots.size(); ++j) {
            // The table is rounded to two decimals, hence a tolerance of half a hundredth.
            EXPECT_NEAR(ramp.xs[j], c.slots[j][0], 0.005) << "slot " << j;
            EXPECT_NEAR(ramp.ys[j], c.slots[j][1], 0.005) << "slot " << j;
        }
    }
}

TEST(CRampTest, AFoldedOutlineEndsWithEverySlotPlaced)
{
    // The outline crosses itself: the edge from (100, 100) to (50, -300) cuts the first edge at x
    // = 87.5.
    const std::vector<FPoint3D> folded{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}, {50, -300, 0}};
    CRamp ramp;
    ramp.Set(folded.data(), 5, 10, 45, 70, 0, 0.5, 1, 25, 1.0, 0, true);
    ASSERT_TRUE(ramp.Build(0));
    // -999 in both coordinates marks a slot that was not placed.
    for (std::int32_t j = 0; j < ramp.count; ++j)
        EXPECT_FALSE(ramp.xs[static_cast<std::size_t>(j)] == -999.0 && ramp.ys[static_cast<std::size_t>(j)] == -999.0);
}

TEST_F(ConeGeometryTest, RampLevelsWidenEverySoManyBenchesAndUseTheFirstRow)
{
    const std::vector<FPoint3D> square{{0, 0, 35}, {200, 0, 35}, {200, 200, 35}, {0, 200, 35}};
    // Builds the same ramped cone each time, varying only the wide bench, the sector rows, the
    // crest and toe switch and the interval.
    auto build = [&](double wide, std::vector<std::array<double, 3>> rows, std::int32_t crest,
                     std::int32_t interval = 1) {
        FigureCone k = cone(3, 5, std::move(rows));
        k.hasRamp = 1;
        k.generateCrest = crest;
        k.generateToe = crest;
        k.benchFaceAngle = 70;
        k.wideBenchSize = wide;
        k.wideBenchInterval = interval; // 1: every 2 benches
        EXPECT_EQ(BuildRampLevels(k, square, 0), 1);
        return k;
    };
    const FigureCone plain = build(0, {{0, 360, 45}}, 0);
    const FigureCone wide = build(5, {{0, 360, 45}}, 0);
    // The second row overlaps the first with a steeper wall. The levels must still equal the plain
    // ones, which also shows that crests and toes leave them alone.
    const FigureCone rows = build(0, {{0, 360, 45}, {0, 90, 80}}, 1);
    const FigureCone everyBench = build(5, {{0, 360, 45}}, 0, 0);
    // Compares plan positions only, to 1 mm. The size check comes first so that the loop cannot
    // run past the shorter outline.
    const auto same = [](const Figure& a, const Figure& b) {
        if (a.outline.size() != b.outline.size())
            return false;
        for (std::size_t i = 0; i < a.outline.size(); ++i)
            if (std::fabs(a.outline[i].x - b.outline[i].x) > 1e-3 || std::fabs(a.outline[i].y - b.outline[i].y) > 1e-3)
                return false;
        return true;
    };
    ASSERT_EQ(plain.levels.size(), 3u);
    ASSERT_EQ(wide.levels.size(), 3u);
    EXPECT_TRUE(plain.crests.empty());
    EXPECT_TRUE(plain.toes.empty());
    ASSERT_EQ(rows.crests.size(), 3u);
    ASSERT_EQ(rows.toes.size(), 3u);
    EXPECT_EQ(rows.crests[1].name, "crestLevel 5");
    // Crest and toe lie half a bench above and below the level's centre: 35 + 5 and 35 - 5.
    EXPECT_NEAR(rows.crests[0].minZ, 40.0, 1e-4);
    EXPECT_NEAR(rows.toes[0].minZ, 30.0, 1e-4);
    EXPECT_EQ(plain.levels[2].name, "Level 6");
    EXPECT_NEAR(plain.levels[1].minZ, 45.0, 1e-4);
    // Every 2 benches from bench 3: k = 3 is plain, k = 4 widens; every
    // bench widens at once.
    EXPECT_TRUE(same(wide.levels[1], plain.levels[1]));
    EXPECT_FALSE(same(wide.levels[2], plain.levels[2]));
    EXPECT_FALSE(same(everyBench.levels[1], plain.levels[1]));
    for (std::size_t j = 0; j < 3; ++j)
        EXPECT_TRUE(same(rows.levels[j], plain.levels[j]));
}

TEST_F(ConeGeometryTest, ARampGradeNeedsARampAngle)
{
    FigureCone k = cone(3, 5, {{0, 360, 45}});
    // The limit is the bench height over the wall's run plus the wide bench. At 45 degrees the run
    // is 10 m: no wide bench gives 10 / 10 = 100 %, 10 m gives 10 / 20 = 50 %, and 20 m gives 10 /
    // 30, about 33 %. The grade must stay below the limit, so 100 itself is refused.
    for (const auto& [grade, wide, fits] : std::vector<std::tuple<double, double, bool>>{
             {10, 0, true}, {99.9, 0, true}, {100, 0, false}, {150, 0, false}, {40, 10, true}, {60, 10, false}, {30, 20, true}, {40, 20, false}}) {
        k.rampGrade = grade;
        k.wideBenchSize = wide;
        EXPECT_EQ(ConeRampGradeFits(k), fits) << grade << " " << wide;
    }
}

} // namespace
