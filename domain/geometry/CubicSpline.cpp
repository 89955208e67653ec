// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/CubicSpline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Draws a smooth curve through a row of knots, as one cubic per pair of neighbours with x and y
// handled alike. setKnot must fill the knots before generate() runs, and generate() must run
// before draw(). generate() takes the chords between knots and the ratios of their lengths, sets
// up one equation per knot and has solve() find the tangents. draw() then blends chord and
// tangents into whole-number points.
constexpr int kJacobiIterations = 10;

} // namespace

CubicSpline::CubicSpline(long n)
    : m_n(std::max(n, 0L))
{
    const auto size = static_cast<std::size_t>(m_n);
    for (std::vector<float>* array : {&px, &py, &ax, &ay, &bx, &by, &cx, &cy, &k, &m0, &m1, &m2})
        array->assign(size, 0.0f);
}

void CubicSpline::setKnot(long i, float x, float y)
{
    if (i < 0 || i >= m_n)
        return;
    px[static_cast<std::size_t>(i)] = x;
    py[static_cast<std::size_t>(i)] = y;
}

// b comes in as the right-hand side and leaves as the solution; m0, m1 and m2 are the coefficients
// below, on and above the diagonal. At least two knots are needed, since w[1] is read.
void CubicSpline::solve(std::vector<float>& b) const
{
    const long n = m_n;
    std::vector<float> w(b.size());
    for (long j = 0; j < n; ++j)
        w[static_cast<std::size_t>(j)] = b[static_cast<std::size_t>(j)] / m1[static_cast<std::size_t>(j)];
    std::vector<float> next(b.size());
    // Each sweep computes every value from the previous sweep only, hence the second array. The
    // count is fixed, so the result is an approximation.
    for (int iteration = 0; iteration < kJacobiIterations; ++iteration) {
        next[0] = (b[0] - m2[0] * w[1]) / m1[0];
        for (long j = 1; j + 1 < n; ++j) {
            const auto u = static_cast<std::size_t>(j);
            next[u] = (b[u] - m0[u] * w[u - 1] - m2[u] * w[u + 1]) / m1[u];
        }
        const auto last = static_cast<std::size_t>(n - 1);
        next[last] = (b[last] - m0[last] * w[last - 1]) / m1[last];
        w.swap(next);
    }
    b = w;
}

void CubicSpline::generate()
{
    const long n = m_n;
    if (n < 2)
        return;
    const auto at = [](long i) { return static_cast<std::size_t>(i); };
    std::vector<float> length(at(n - 1));
    for (long i = 0; i + 1 < n; ++i) {
        ax[at(i)] = px[at(i + 1)] - px[at(i)];
        ay[at(i)] = py[at(i + 1)] - py[at(i)];
        length[at(i)] = std::sqrt(ax[at(i)] * ax[at(i)] + ay[at(i)] * ay[at(i)]);
    }
    for (long i = 0; i + 3 <= n; ++i)
        k[at(i)] = length[at(i)] / length[at(i + 1)];
    // The last chord has no successor to be compared with; 1 leaves its end tangent unscaled
    // below.
    k[at(n - 2)] = 1.0f;

    // Each row makes the second derivatives of the two cubics meeting at knot j agree. With equal
    // chords kb and k are 1, and the row reads 1, 4, 1 against 3 * (previous chord + next chord).
    for (long j = 1; j + 1 < n; ++j) {
        const float kb = k[at(j - 1)];
        m0[at(j)] = 1.0f;
        m1[at(j)] = 2.0f * kb * (1.0f + kb);
        m2[at(j)] = kb * kb * k[at(j)];
        bx[at(j)] = 3.0f * (ax[at(j - 1)] + kb * kb * ax[at(j)]);
        by[at(j)] = 3.0f * (ay[at(j - 1)] + kb * kb * ay[at(j)]);
    }
    // The end rows make the second derivative zero at the first and last knot. With two knots the
    // tangents approach the chord itself: a straight line.
    m1[0] = 2.0f;
    m2[0] = k[0];
    m0[at(n - 1)] = 1.0f;
    m1[at(n - 1)] = 2.0f * k[at(n - 2)];
    bx[0] = 3.0f * ax[0];
    by[0] = 3.0f * ay[0];
    bx[at(n - 1)] = 3.0f * ax[at(n - 2)];
    by[at(n - 1)] = 3.0f * ay[at(n - 2)];

    solve(bx);
    solve(by);
    for (long j = 0; j + 1 < n; ++j) {
        // The tangent at knot j + 1 is measured in the next chord's parameter; the length ratio
        // converts it to this one's.
        cx[at(j)] = bx[at(j + 1)] * k[at(j)];
        cy[at(j)] = by[at(j + 1)] * k[at(j)];
    }
}

std::vector<tagPOINT> CubicSpline::draw(double step) const
{
    std::vector<tagPOINT> points;
    for (long i = 0; i + 1 < m_n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const long extent = std::max(std::labs(truncateToInt32(ax[u])), std::labs(truncateToInt32(ay[u])));
        // More divisions than a sixteenth of a unit only repeat whole-number
        // points; the cap also keeps a step of 0 or a tiny one finite.
        const double cap = 16.0 * static_cast<double>(extent + 1);
        // A chord of (10.7, 4) has extent 10: step 2 gives 5 divisions, while step 0 takes the
        // cap, 16 * 11 = 176.
        const double divisions = step > 0.0 ? std::min(std::trunc(static_cast<double>(extent) / step), cap) : cap;
        const long d = std::max(1L, static_cast<long>(divisions));
        points.push_back({truncateToInt32(px[u]), truncateToInt32(py[u])});
        for (long s = 1; s <= d; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(d);
            // Weights of chord, start tangent and end tangent: 0.5, 0.125 and -0.125 at t = 0.5.
            // At t = 1 they are 1, 0 and 0, which lands on the next knot, so inner knots appear
            // twice in the output.
            const float h = t * t * (3.0f - 2.0f * t);
            const float g = t * (t - 1.0f) * (t - 1.0f);
            const float e = t * t * (t - 1.0f);
            const float x = px[u] + h * ax[u] + g * bx[u] + e * cx[u];
            const float y = py[u] + h * ay[u] + g * by[u] + e * cy[u];
            points.push_back({truncateToInt32(x), truncateToInt32(y)});
        }
    }
    return points;
}
