// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/geometry/WinRecords.h"

#include <vector>

// A cubic spline through integer knots, worked in single precision: the
// chord components, the tangent coefficients at both ends of each chord from
// a tridiagonal system solved by ten Jacobi iterations, and the drawing of
// the curve as integer points.
class CubicSpline
{
public:
    // Room for n knots, all zero.
    explicit CubicSpline(long n);

    long size() const { return m_n; }
    void setKnot(long i, float x, float y);

    // Chords, ratios, the system and its solution.
    void generate();
    // The curve as integer points: for each chord its start and then D
    // points along it, D being the chord's larger extent divided by the step
    // (at least 1). The end of one chord and the start of the next coincide.
    std::vector<tagPOINT> draw(double step) const;

    // The working arrays, for inspection.
    const std::vector<float>& tangentsX() const { return bx; }
    const std::vector<float>& tangentsY() const { return by; }

private:
    void solve(std::vector<float>& b) const;

    long m_n = 0;
    std::vector<float> px, py;
    std::vector<float> ax, ay;
    std::vector<float> bx, by;
    std::vector<float> cx, cy;
    std::vector<float> k;
    std::vector<float> m0, m1, m2;
};
