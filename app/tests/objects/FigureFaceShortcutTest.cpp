// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"

#include "objects/FigureRowScan.h"

#include <cmath>
#include <random>

namespace {

using Side = FigureRowScan::Side;

TEST(FigureRowScanTest, TellsInsideOutsideAndEdgeFaces)
{
    // A U open to the north: x 0..30, y 0..30, the notch x 10..20 above y 10.
    const float ring[] = {0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30};
    // The ring is a flat list of x, y pairs: 16 floats for 8 points.
    FigureRowScan scan(ring, 8);
    struct Case {
        double u0, u1, v0, v1;
        Side side;
    } cases[] = {
        {2, 4, 2, 4, Side::Inside},      // in the base
        {12, 14, 2, 4, Side::Inside},    // under the notch
        {12, 14, 15, 17, Side::Outside}, // in the notch
        {22, 24, 25, 27, Side::Inside},  // right arm
        {2, 4, 29, 31, Side::Edge},      // across the top edge
        {9, 11, 20, 22, Side::Edge},     // across the notch's side
        {31, 33, 5, 7, Side::Outside},   // beyond
        {2, 4, -5, -3, Side::Outside},   // below
        {10, 12, 5, 7, Side::Inside},    // on the notch's line, under it: no edge there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u0 << ".." << c.u1 << " x " << c.v0 << ".." << c.v1);
        // Scan fixes the strip u0..u1 and Classify then judges a v range within it, so the order
        // matters. For the strip 12..14 the ring has edges at y 0 and y 10: 2..4 lies between them
        // and is Inside, 15..17 lies above both and is Outside.
        scan.Scan(c.u0, c.u1, 0.002);
        EXPECT_EQ(scan.Classify(c.v0, c.v1), c.side);
    }
    // The ring ends at x 30, so no edge reaches this strip.
    scan.Scan(40, 42, 0.002);
    EXPECT_TRUE(scan.Clear());
}

// A 40 x 40 x 3 model of 10 m blocks with random grades, some blocks
// missing, measured with and without the shortcut.
class FigureFaceShortcutTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        BlockModel& m = theBlockModel();
        // The base SetUp must come first: it defines the variables, and this call then replaces
        // its small grid. The last three arguments are the highest indices, hence 40 x 40 x 3.
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 39, 39, 2));
        // A fixed seed, so a failure can be repeated. About one block in seven is left out, which
        // makes the outlines cross gaps as well as blocks.
        std::mt19937 random(54);
        std::uniform_real_distribution<float> grade(0.0f, 5.0f);
        for (std::int32_t z = 0; z < 3; ++z)
            for (std::int32_t y = 0; y < 40; ++y)
                for (std::int32_t x = 0; x < 40; ++x)
                    if (random() % 7 != 0)
                        put(x, y, z, grade(random));
    }
    // A wavy star of points around a centre in the plane of its kind.
    static std::vector<DPoint3D> star(int kind, double cu, double cv, double fixedAt, int points)
    {
        std::vector<DPoint3D> out;
        for (int k = 0; k < points; ++k) {
            const double a = 2 * 3.14159265358979 * k / points;
            // The radius alternates between long and short and sways by 20, so it stays within 60
            // to 170. Around a centre of 200 the points lie between 30 and 370, inside the model's
            // 0..400.
            const double r = (k % 2 == 0 ? 150.0 : 80.0) + 20.0 * std::sin(3 * a);
            const double u = cu + r * std::cos(a), v = cv + r * std::sin(a);
            if (kind == 0)
                out.push_back({u, v, fixedAt});
            else if (kind == 1)
                out.push_back({fixedAt, u, 15.0 + 0.06 * (v - cv)});
            else
                out.push_back({u, fixedAt, 15.0 + 0.06 * (v - cv)});
        }
        return out;
    }
};

TEST_F(FigureFaceShortcutTest, MeasuresAsClippingEveryFace)
{
    // Blocks span multiples of 10 with centres at 5, 15 and so on, so the square from 40 to 300
    // runs along block faces, while vertices such as 45 and 65 fall on centre lines.
    struct Case {
        const char* what;
        std::vector<DPoint3D> outline;
    } cases[] = {
        {"plan star", star(0, 200, 200, 15, 40)},
        {"north-south star", star(1, 200, 200, 125, 24)},
        {"east-west star", star(2, 200, 200, 135, 24)},
        {"plan on block boundaries", square(40, 300, 60, 250, 15)},
        {"vertices on row centres", {{45, 45, 15}, {305, 65, 15}, {255, 355, 15}, {35, 215, 15}}},
        {"beyond the model", square(300, 500, 300, 500, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Figure clipped = figure("F", c.outline);
        // The switch is static and applies to every figure, so it is set before each measurement;
        // the loop leaves it on.
        Figure::SetFaceShortcut(false);
        measure(clipped);
        // Both ways must also give the same messages, so the first run's are kept and the list is
        // emptied before the second.
        const std::vector<std::string> clippedMessages = prompts.messages;
        prompts.messages.clear();
        Figure::SetFaceShortcut(true);
        Figure quick = figure("F", c.outline);
        measure(quick);
        EXPECT_EQ(prompts.messages, clippedMessages);
        prompts.messages.clear();
        EXPECT_EQ(quick.orientation, clipped.orientation);
        // The tolerance is relative above 1 and absolute below: 0.005 for a tonnage of 5000, 1e-6
        // for a grade of 0.5.
        const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); };
        // Without this, two measurements that both found nothing would agree and pass.
        EXPECT_GT(clipped.totalTonnage, 0.0);
        for (const auto& [got, want] :
             {std::pair{quick.totalTonnage, clipped.totalTonnage}, std::pair{quick.oreTonnage, clipped.oreTonnage},
              std::pair{quick.wasteTonnage, clipped.wasteTonnage}, std::pair{quick.volume, clipped.volume},
              std::pair{quick.coverage, clipped.coverage}, std::pair{quick.specificGravity, clipped.specificGravity},
              std::pair{quick.grades[0], clipped.grades[0]},
              std::pair{quick.calculatedValues[0], clipped.calculatedValues[0]}})
            EXPECT_TRUE(near(got, want)) << got << " against " << want;
    }
}

} // namespace
