// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"

namespace {

// Checks the geometry of a single figure: conversion to and from plane coordinates, copying,
// moving a plan outline to its bench centre, and area. Most tests build a figure, call one method
// and compare the result with values worked out by hand; the area test also goes through the
// figure set, which looks figures up by name.
TEST_F(FigureTest, PlaneCoordinatesRoundTripForEachOrientation)
{
    struct Case {
        std::int32_t orientation;
        std::array<double, 4> plane;
        FPoint3D uv; // (u, v) expected of the point (12, 34, 56)
    };
    // Each plane is a, b, c, d with ax + by + cz + d = 0, so {0, 0, 1, -56} is z = 56. Orientation
    // 1 maps to (y, z) and orientation 2 to (-x, z). Only the first two of the expected
    // coordinates are compared.
    const Case cases[] = {
        {0, {0, 0, 1, -56}, {12, 34, 56}},
        {1, {1, 0, 0, -12}, {34, 56, 0}},
        {2, {0, 1, 0, -34}, {-12, 56, 0}},
    };
    for (const Case& c : cases) {
        Figure f(1);
        f.orientation = c.orientation;
        FPoint3D q, back;
        ASSERT_EQ(f.ToPlaneCoordinates(c.plane.data(), {12, 34, 56}, q), 1);
        EXPECT_FLOAT_EQ(q.x, c.uv.x) << c.orientation;
        EXPECT_FLOAT_EQ(q.y, c.uv.y) << c.orientation;
        ASSERT_EQ(f.FromPlaneCoordinates(c.plane.data(), q, back), 1);
        EXPECT_FLOAT_EQ(back.x, 12.0f) << c.orientation;
        EXPECT_FLOAT_EQ(back.y, 34.0f) << c.orientation;
        EXPECT_FLOAT_EQ(back.z, 56.0f) << c.orientation;
    }
    // The normal (1, 1, 0) has a length of about 1.414, not 1 as in the cases above. The call must
    // return 0 and leave the output point alone.
    const double tooLong[4] = {1, 1, 0, 0};
    FPoint3D untouched{7, 7, 7};
    EXPECT_EQ(Figure(1).FromPlaneCoordinates(tooLong, {1, 2, 3}, untouched), 0);
    EXPECT_EQ(untouched.x, 7.0f);
}

TEST_F(FigureTest, CopyIsDeep)
{
    Figure f = figure("F1", square(0, 20, 0, 20), 7.0);
    f.group = "G";
    f.grades = {1.5};
    f.calculatedValues = {3.0};
    f.plane = {0, 0, 1, -5};
    Figure copy(f);
    f.outline[0].x = 99;
    f.grades[0] = 0;
    EXPECT_EQ(copy.name, "F1");
    EXPECT_EQ(copy.group, "G");
    EXPECT_EQ(copy.outline[0].x, 0.0);
    EXPECT_EQ(copy.grades, std::vector<double>{1.5});
    EXPECT_EQ(copy.calculatedValues, f.calculatedValues);
    EXPECT_EQ(copy.thickness, 7.0);
    EXPECT_EQ(copy.maxX, 20.0);
    EXPECT_EQ(copy.plane[3], -5.0);
}

TEST_F(FigureTest, SnapToBenchCentreDecidesByTheFirstPoint)
{
    struct Case {
        double firstZ, laterZ, expected;
    };
    // Bench 0 is centred at 5; a tenth of a block is 1.
    const Case cases[] = {{5.9, 9.0, 5.9}, {6.5, 6.5, 5.0}, {3.5, 3.5, 5.0}, {4.2, 9.0, 4.2}};
    // 5.9 and 4.2 lie within 1 of the centre and stay, and so do their later points at 9.0. 6.5
    // and 3.5 are 1.5 away, so the whole outline moves to 5.
    for (const Case& c : cases) {
        Figure f = figure("F", {{1, 1, c.firstZ}, {9, 1, c.laterZ}, {9, 9, c.laterZ}});
        f.orientation = 0;
        EXPECT_EQ(f.SnapToBenchCentre(), 1);
        EXPECT_DOUBLE_EQ(f.outline[0].z, c.expected) << c.firstZ;
        if (c.expected != c.firstZ)
            EXPECT_DOUBLE_EQ(f.outline[2].z, c.expected) << c.firstZ;
        else
            EXPECT_DOUBLE_EQ(f.outline[2].z, c.laterZ) << c.firstZ;
    }
    // Also 1.5 from the centre, but a vertical figure is not moved.
    Figure vertical = figure("V", {{1, 1, 6.5}, {1, 9, 6.5}, {1, 9, 9}});
    vertical.orientation = 1;
    vertical.SnapToBenchCentre();
    EXPECT_EQ(vertical.outline[0].z, 6.5);
}

TEST_F(FigureTest, AreaInEachPlane)
{
    Figure plan = figure("P", square(0, 20, 0, 30));
    plan.CalculateArea();
    EXPECT_NEAR(plan.area, 600.0, 1e-3);
    Figure ew = figure("E", {{0, 5, 0}, {20, 5, 0}, {20, 5, 10}, {0, 5, 10}});
    ew.CalculateArea();
    EXPECT_NEAR(ew.area, 200.0, 1e-3);
    // Cleared so that the checks below can tell a returned area from a stored one:
    // CalculateFigureArea gives 200 and leaves the figure's own field at 0.
    ew.area = 0.0;
    theFigureSet().AddFigure(ew);
    EXPECT_NEAR(theFigureSet().CalculateFigureArea("E"), 200.0, 1e-3);
    EXPECT_EQ(theFigureSet().figures[0].area, 0.0);
    EXPECT_EQ(theFigureSet().CalculateFigureArea("nope"), 0.0);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Error, invalid figure name in CalculateFigureArea"});
}

} // namespace
