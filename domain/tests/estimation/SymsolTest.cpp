// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A matrix of n rows of n doubles, addressed by row pointers as the solver
// takes it.
struct Rows {
    explicit Rows(int n) : storage(static_cast<std::size_t>(n * n)), rows(static_cast<std::size_t>(n))
    {
        for (int r = 0; r < n; ++r)
            rows[static_cast<std::size_t>(r)] = &storage[static_cast<std::size_t>(r * n)];
    }
    double*& operator[](int r) { return rows[static_cast<std::size_t>(r)]; }
    double** data() { return rows.data(); }
    std::vector<double> storage;
    std::vector<double*> rows;
};

} // namespace

TEST(Symsol, solvesTheTwoByTwoAndLeavesTheFactorAboveTheDiagonal)
{
    // Whatever the part below the diagonal holds, it is not read.
    for (double below : {2.0, 0.0, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(below);
        Rows a(2);
        a[0][0] = 4;
        a[0][1] = 2;
        a[1][0] = below;
        a[1][1] = 3;
        const double b[2] = {2, 1};
        double x[2] = {-7, -7};
        ASSERT_TRUE(GeoEstimationAlgorithm::Symsol(2, a.data(), b, x));
        EXPECT_DOUBLE_EQ(x[0], 0.5);
        EXPECT_NEAR(x[1], 0.0, 1e-15);
        EXPECT_EQ(a[0][1], 0.5);
        EXPECT_EQ(a[0][0], 4);
        EXPECT_EQ(a[1][1], 3);
        EXPECT_EQ(b[0], 2);
        EXPECT_EQ(b[1], 1);
    }
}

// Kriging-like systems of several sizes, the Lagrange row included: the
// solution satisfies the system as it was before the call.
TEST(Symsol, solutionSatisfiesTheSystem)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(0, 100);
    for (int samples : {1, 2, 5, 24, 120}) {
        SCOPED_TRACE(samples);
        std::vector<std::array<double, 2>> points;
        for (int i = 0; i < samples; ++i)
            points.push_back({place(random), place(random)});
        const int n = samples + 1;
        Rows a(n);
        std::vector<double> original(static_cast<std::size_t>(n * n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double value = 1.0;
                if (i == samples && j == samples)
                    value = 0.0;
                else if (i < samples && j < samples)
                    value = std::exp(-std::hypot(points[i][0] - points[j][0], points[i][1] - points[j][1]) / 30);
                a[i][j] = value;
                original[static_cast<std::size_t>(i * n + j)] = value;
            }
        std::vector<double> b(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            b[static_cast<std::size_t>(i)] = i == samples ? 1.0 : place(random) / 100;
        ASSERT_TRUE(GeoEstimationAlgorithm::Symsol(n, a.data(), b.data(), x.data()));
        for (int i = 0; i < n; ++i) {
            double sum = 0;
            for (int j = 0; j < n; ++j)
                sum += original[static_cast<std::size_t>(i * n + j)] * x[static_cast<std::size_t>(j)];
            EXPECT_NEAR(sum, b[static_cast<std::size_t>(i)], 1e-9) << "row " << i;
        }
    }
}

TEST(Symsol, oneUnknownIsSolvedDirectly)
{
    Rows a(1);
    a[0][0] = 4;
    const double b[1] = {3};
    double x[1] = {0};
    ASSERT_TRUE(GeoEstimationAlgorithm::Symsol(1, a.data(), b, x));
    EXPECT_EQ(x[0], 0.75);
}

// Two samples at one place give two equal rows; a zero first pivot, an
// empty system and a pivot that is not a number are no solution either.
TEST(Symsol, singularSystemsAreReported)
{
    const struct {
        const char* what;
        int n;
        std::vector<double> matrix;
    } cases[] = {
        {"equal rows", 3, {1, 1, 0.3, 1, 1, 0.3, 0.3, 0.3, 1}},
        {"equal rows with the Lagrange row", 4, {1, 1, 0.4, 1, 1, 1, 0.4, 1, 0.4, 0.4, 1, 1, 1, 1, 1, 0}},
        {"zero first pivot", 2, {0, 1, 1, 1}},
        {"zero single unknown", 1, {0}},
        {"not a number", 2, {1, 0.5, 0.5, std::numeric_limits<double>::quiet_NaN()}},
        {"no unknown", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rows a(std::max(c.n, 1));
        for (int i = 0; i < c.n * c.n; ++i)
            a.storage[static_cast<std::size_t>(i)] = c.matrix[static_cast<std::size_t>(i)];
        std::vector<double> b(static_cast<std::size_t>(std::max(c.n, 1)), 1.0), x(b.size());
        EXPECT_FALSE(GeoEstimationAlgorithm::Symsol(c.n, a.data(), b.data(), x.data()));
    }
}

TEST(Symsol, processorProbe)
{
#if defined(__x86_64__)
    // Every 64-bit x86 processor runs SSE2.
    EXPECT_TRUE(GeoEstimationAlgorithm::See2SupportCheck());
#else
    EXPECT_FALSE(GeoEstimationAlgorithm::See2SupportCheck());
#endif
}
