// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix rotmaf(double azimuth, double dip, double spin, int flag)
{
    double m[3][3];
    GeoEstimationAlgorithm::Rotmaf(azimuth, dip, spin, flag, m);
    Matrix out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = m[r][c];
    return out;
}

} // namespace

TEST(GeoEstimationAlgorithm, rotmafGivesTheEllipsoidFrame)
{
    struct Case {
        double azimuth, dip, spin;
        int row;
        std::array<double, 3> expected;
    };
    const Case cases[] = {
        // Azimuth 0 is a quarter turn about Z: the major axis onto +Y.
        {0, 0, 0, 0, {0, 1, 0}},
        {0, 0, 0, 1, {-1, 0, 0}},
        {0, 0, 0, 2, {0, 0, 1}},
        // Azimuth 90 is the neutral orientation.
        {90, 0, 0, 0, {1, 0, 0}},
        {90, 0, 0, 1, {0, 1, 0}},
        {90, 0, 0, 2, {0, 0, 1}},
        {90, 30, 0, 0, {0.866025, 0, 0.5}},
        {45, 30, 20, 0, {0.612372, 0.612372, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.azimuth << " " << c.dip << " " << c.spin << " row " << c.row);
        const Matrix m = rotmaf(c.azimuth, c.dip, c.spin, 1);
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(m[c.row][col], c.expected[col], 1e-6);
    }
}

TEST(GeoEstimationAlgorithm, rotmafFlagZeroFlipsTheTermsOfTheDip)
{
    const Matrix one = rotmaf(45, 30, 20, 1);
    const Matrix zero = rotmaf(45, 30, 20, 0);
    const double sB = std::sin(-30 * GeoEstimationAlgorithm::kDegreesToRadians);
    EXPECT_NEAR(zero[0][2], sB, 1e-12);
    EXPECT_NEAR(one[0][2], -sB, 1e-12);
    // Terms without the dip's sine stay; every term with it changes.
    EXPECT_DOUBLE_EQ(zero[0][0], one[0][0]);
    EXPECT_DOUBLE_EQ(zero[1][2], one[1][2]);
    EXPECT_DOUBLE_EQ(zero[2][2], one[2][2]);
    for (auto [r, c] : {std::pair{1, 0}, {1, 1}, {2, 0}, {2, 1}})
        EXPECT_GT(std::abs(zero[r][c] - one[r][c]), 1e-3) << r << "," << c;
    // Both conventions are rotations: the rows stay orthonormal.
    for (const Matrix& m : {zero, one})
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                double dot = 0;
                for (int k = 0; k < 3; ++k)
                    dot += m[a][k] * m[b][k];
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
            }
}

TEST(GeoEstimationAlgorithm, rotXYZTakesTheRowsDotTheVector)
{
    double m[3][3];
    GeoEstimationAlgorithm::Rotmaf(0, 0, 0, 1, m);
    double x = 3, y = 4, z = 5;
    GeoEstimationAlgorithm::RotXYZ(x, y, z, m);
    EXPECT_NEAR(x, 4, 1e-12);
    EXPECT_NEAR(y, -3, 1e-12);
    EXPECT_NEAR(z, 5, 1e-12);

    const double general[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    x = 1, y = -1, z = 2;
    GeoEstimationAlgorithm::RotXYZ(x, y, z, general);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 11);
    EXPECT_DOUBLE_EQ(z, 19);
}
