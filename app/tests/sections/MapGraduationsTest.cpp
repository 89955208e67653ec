// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapGraduations.h"

#include "objects/PlaneGeometry.h"
#include "sections/MapProfileDef.h"

#include "PlotDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarrix;
using map_test::drawn;
using map_test::PlotRecord;

namespace {

// Checks the labels and ticks drawn along a map's coordinate lines by decoding the plot records
// they leave. A test chooses modes and intervals with axes, draws through a lambda given to drawn,
// and picks the resulting records by code with of. Profile, projection and paper factors are
// shared state outside the fixture: SetUp puts the last two into a known state before each test,
// while TearDown gives back the profile. Two functions, the label text and the line and rectangle
// crossing, are also called directly.
class MapGraduationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = CurrentMapProfile();
        // A plan map: azimuth 0, dip -90.
        SectionProjection& p = theSectionProjection();
        // The whole projection is replaced, because a test may have turned it. Built goes back to
        // 0 along with the angles, here and wherever a test changes them.
        p = SectionProjection{};
        p.a1 = 0;
        p.a2 = 0;
        p.a3 = 0;
        p.built = 0;
        theMapPaperFactors() = {0.01, 0.01};
    }
    void TearDown() override { CurrentMapProfile() = m_saved; }

    // Mode 0 leaves an axis out, 1 draws ticks and 2 draws whole lines. With graduationValue at 0
    // the lines fall on multiples of the interval: 1100 to 1400 for a range of 1050 to 1420 by
    // 100.
    static void axes(std::array<int, 3> modes, std::array<double, 3> intervals)
    {
        auto& g = CurrentMapProfile().graduations;
        g.graduationMode = modes;
        g.interval = intervals;
        g.graduationValue = {0, 0, 0};
        g.positiveNotation = {"E", "N", "Z"};
        g.negativeNotation = {"W", "S", "Z"};
    }

    // The result points into records, so the caller must keep that vector alive and unchanged
    // while using it. The order of drawing is kept, which lets tests pair a number with its text
    // by index.
    static std::vector<const PlotRecord*> of(const std::vector<PlotRecord>& records, int code)
    {
        std::vector<const PlotRecord*> out;
        for (const auto& r : records)
            if (r.code == code)
                out.push_back(&r);
        return out;
    }

private:
    MapProfileDef m_saved;
};

} // namespace

TEST_F(MapGraduationsTest, outsideLabelsOfAPlanStandBelowAboveAndBesideTheBorder)
{
    axes({1, 1, 1}, {100, 100, 100});
    double px = 0, py = 0;
    // X 1050..1420, Y 1050..1230 at 0.01 in per unit: W = 3.7, H = 1.8.
    const auto records = drawn([&] { PlotOutsideGraduations(1050, 1420, 1050, 1230, &px, &py, 0); });
    const auto ticks = of(records, -10);
    const auto numbers = of(records, -8);
    // East 1100..1400 at both borders, North 1100 and 1200 at both; Elevation none.
    ASSERT_EQ(ticks.size(), 12u);
    ASSERT_EQ(numbers.size(), 12u);
    struct Expect {
        double value, x, y;
    };
    // "1100" with "E" is five characters wide.
    std::vector<Expect> expected;
    for (double v : {1100.0, 1200.0, 1300.0, 1400.0}) {
        // Centred on its line: half of five characters 0.1 wide is 0.25, so 1100 starts at 0.5 -
        // 0.25 = 0.25.
        const double x = (v - 1050) * 0.01 - 5 * 0.05;
        expected.push_back({v, x, -0.2});
        expected.push_back({v, x, 1.8 + 0.2});
    }
    for (double v : {1100.0, 1200.0}) {
        const double y = (v - 1050) * 0.01 - 0.05;
        // The five characters and a gap of two more stand left of the border, so the label starts
        // at -0.7 and ends at -0.2.
        expected.push_back({v, -(5 + 2) * 0.1, y});
        expected.push_back({v, 3.7 + 0.2, y});
    }
    for (const Expect& e : expected) {
        // Searched by value and place, so the order in which borders and axes are drawn does not
        // matter.
        const bool found = std::any_of(numbers.begin(), numbers.end(), [&](const PlotRecord* r) {
            return r->reals[4] == e.value && std::abs(r->reals[0] - e.x) < 1e-5 && std::abs(r->reals[1] - e.y) < 1e-5;
        });
        EXPECT_TRUE(found) << e.value << " at " << e.x << ", " << e.y;
    }
    for (const PlotRecord* t : ticks) {
        EXPECT_EQ(t->ints[1], 3);  // symbol 3
        EXPECT_EQ(t->ints[0], -1); // "Yes": pen up at both ends
    }
    // The notation follows its number.
    const auto texts = of(records, -9);
    EXPECT_EQ(texts.size(), 12u);
    // Four East values at two borders make 8; the other 4 texts belong to North.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const PlotRecord* r) { return r->text == "E"; }), 8);
}

TEST_F(MapGraduationsTest, elevationLinesOfAnUprightSectionMeetTheSides)
{
    // Azimuth 0, dip 0: map (x, z); Elevation lines are horizontal, East vertical.
    SectionProjection& p = theSectionProjection();
    p.a3 = 90;
    p.built = 0;
    axes({0, 0, 1}, {100, 100, 100});
    double px = 0, py = 0;
    const auto records = drawn([&] { PlotOutsideGraduations(0, 300, 1050, 1150, &px, &py, 0); });
    const auto numbers = of(records, -8);
    // Only 1100 lies between 1050 and 1150, and it is labelled once at each side.
    ASSERT_EQ(numbers.size(), 2u);
    for (const PlotRecord* r : numbers)
        EXPECT_DOUBLE_EQ(r->reals[4], 1100);
}

TEST_F(MapGraduationsTest, labelTextsOfNegativeValues)
{
    struct Case {
        double value;
        std::string positive, negative;
        double number;
        char notation;
        int width;
    };
    // Width counts the digits, a sign that is kept and a visible letter: 200W takes 4, -200E takes
    // 5. Zero takes the positive letter.
    const Case cases[] = {
        {-200, "E", "W", 200, 'W', 4},
        {-200, "E", "", -200, 'E', 5},
        {-200, "", " ", -200, ' ', 4},
        {1100, "E", "W", 1100, 'E', 5},
        {0, "N", "S", 0, 'N', 2},
    };
    for (const Case& c : cases) {
        const GraduationText t = GraduationLabelText(c.value, c.positive, c.negative);
        EXPECT_EQ(t.number, c.number);
        EXPECT_EQ(t.notation, c.notation);
        EXPECT_EQ(t.width, c.width) << c.value << " '" << c.negative << "'";
    }
    // Drawn: 200 then "W" one width further.
    axes({1, 0, 0}, {100, 100, 100});
    double px = 0, py = 0;
    const auto records = drawn([&] { PlotOutsideGraduations(-250, -150, 0, 100, &px, &py, 0); });
    const auto numbers = of(records, -8);
    const auto texts = of(records, -9);
    ASSERT_EQ(numbers.size(), 2u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_DOUBLE_EQ(numbers[0]->reals[4], 200);
    EXPECT_EQ(texts[0]->text, "W");
    // The letter is set off by the full label width, 4 times 0.1, not by the 0.3 that the three
    // digits take.
    EXPECT_NEAR(texts[0]->reals[0] - numbers[0]->reals[0], 4 * 0.1, 1e-6);
}

TEST_F(MapGraduationsTest, isolinesPutThePenDownAtTheSecondEnd)
{
    axes({2, 0, 0}, {100, 100, 100});
    double px = 0, py = 0;
    const auto records = drawn([&] { PlotOutsideGraduations(1050, 1420, 0, 100, &px, &py, 0); });
    const auto ticks = of(records, -10);
    // Four East lines with two ends each. The ends of a line must follow one another, since -2
    // draws from the point before it.
    ASSERT_EQ(ticks.size(), 8u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i]->ints[0], i % 2 ? -2 : -1);
}

TEST_F(MapGraduationsTest, insideLabelsNeedRoomAlongTheLine)
{
    // East 500 crosses a 1000 x 1000 map upright; the bottom label keeps
    // 0.1 from the border, the top one 0.7; "500E" takes four cells.
    struct Case {
        double k;
        int labels;
    };
    // The line is 1.0, 1.4 and 3.0 inches long at these factors, with room for no label, the
    // bottom one, then both.
    const Case cases[] = {{0.001, 0}, {0.0014, 1}, {0.003, 2}};
    axes({1, 0, 0}, {500, 100, 100});
    for (const Case& c : cases) {
        theMapPaperFactors() = {c.k, c.k};
        double px = 0, py = 0;
        // Ending at 999 keeps East 1000 off the map, so 500 is the one line labelled.
        const auto records = drawn([&] { PlotInsideGraduations(0, 999, 0, 1000, &px, &py, 0); });
        const auto numbers = of(records, -8);
        ASSERT_EQ(static_cast<int>(numbers.size()), c.labels) << c.k;
        if (c.labels > 0) {
            // The label starts 0.05 left of its line, at 1.45 for a factor of 0.003, and is turned
            // to run along it.
            EXPECT_NEAR(numbers[0]->reals[0], 500 * c.k - 0.05, 1e-6);
            EXPECT_NEAR(numbers[0]->reals[1], 0.1, 1e-6);
            EXPECT_DOUBLE_EQ(numbers[0]->reals[3], 90);
        }
        // Two ticks of 0.254 in, one up from the bottom, one down from the top.
        const auto s = map_test::strokes(records);
        // Four points, a move and a draw for each tick, are expected in every case: the ticks stay
        // even where no label fits.
        ASSERT_EQ(s.size(), 4u);
        EXPECT_NEAR(s[1].y - s[0].y, 0.254, 1e-5);
        EXPECT_NEAR(s[3].y - s[2].y, -0.254, 1e-5);
    }
}

TEST(MapGraduationsCrossingsTest, cornersCountOnce)
{
    // Room for two points only. The diagonal meets all four edges, but each corner is shared by
    // two of them and must be counted once.
    double xs[2], ys[2];
    // The diagonal x - y = 0 through the corners (0, 0) and (10, 10).
    EXPECT_EQ(LineRectangleCrossings(1, -1, 0, 0, 0, 10, 10, xs, ys), 2);
    EXPECT_DOUBLE_EQ(xs[0], 0);
    EXPECT_DOUBLE_EQ(xs[1], 10);
    EXPECT_DOUBLE_EQ(ys[1], 10);
    // A line wholly outside.
    EXPECT_EQ(LineRectangleCrossings(1, 0, -20, 0, 0, 10, 10, xs, ys), 0);
    // The range has a small tolerance at its end: 0.005 beyond still counts as within, 0.02 does
    // not.
    EXPECT_TRUE(WithinRange(0, 10, 10.005));
    EXPECT_FALSE(WithinRange(0, 10, 10.02));
}
