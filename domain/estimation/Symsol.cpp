// SPDX-License-Identifier: GPL-3.0-or-later
// The kriging engine's symmetric solver and its processor probe.
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A pivot this small beside the terms it was computed from is the
// cancellation of two equal rows (two samples at one place), not a value.
constexpr double kPivotTolerance = 1e-12;

// The pivots, their inverses and the products of the factorisation: kept
// per thread and grown on demand, so a solve per block allocates nothing.
struct SymsolWork {
    std::vector<double> d;
    std::vector<double> inverse;
    std::vector<double> t;
};

// row[c] -= other[c] * factor for c from first to end - 1.
[[gnu::always_inline]] inline void subtractScaled(double* row, const double* other, double factor, int first, int end)
{
    int c = first;
#if defined(__SSE2__)
    const __m128d f = _mm_set1_pd(factor);
    for (; c + 2 <= end; c += 2)
        _mm_storeu_pd(row + c, _mm_sub_pd(_mm_loadu_pd(row + c), _mm_mul_pd(_mm_loadu_pd(other + c), f)));
#endif
    for (; c < end; ++c)
        row[c] -= other[c] * factor;
}

bool badPivot(double pivot, double magnitude)
{
    return !std::isfinite(pivot) || std::abs(pivot) <= kPivotTolerance * magnitude;
}

} // namespace

bool GeoEstimationAlgorithm::Symsol(int n, double** a, const double* b, double* x)
{
    if (n < 1)
        return false;
    if (n == 1) {
        if (a[0][0] == 0.0 || !std::isfinite(a[0][0]))
            return false;
        x[0] = b[0] / a[0][0];
        return true;
    }

    thread_local SymsolWork work;
    if (work.d.size() < static_cast<std::size_t>(n)) {
        work.d.resize(static_cast<std::size_t>(n));
        work.inverse.resize(static_cast<std::size_t>(n));
        work.t.resize(static_cast<std::size_t>(n));
    }
    double* d = work.d.data();
    double* inverse = work.inverse.data();
    double* t = work.t.data();
    const int m = n - 1;

    // a = U' D U without pivoting: U unit upper triangular over the part
    // above the diagonal, D in d.
    d[0] = a[0][0];
    if (d[0] == 0.0 || !std::isfinite(d[0]))
        return false;
    inverse[0] = 1.0 / d[0];
    for (int c = 1; c <= m; ++c)
        a[0][c] *= inverse[0];

    t[0] = d[0] * a[0][1];
    d[1] = a[1][1] - t[0] * a[0][1];
    if (badPivot(d[1], std::abs(a[1][1]) + std::abs(t[0] * a[0][1])))
        return false;
    inverse[1] = 1.0 / d[1];

    for (int h = 2; h <= m; ++h) {
        // Row h - 1 of U, with t_k = d_k a[k][h-1] from the pass before:
        // every entry takes off its terms in the order of k, row by row so
        // that the rows are read in turn, two entries at a time.
        double* row = a[h - 1];
        for (int k = 0; k <= h - 2; ++k)
            subtractScaled(row, a[k], t[k], h, m + 1);
        for (int c = h; c <= m; ++c)
            row[c] *= inverse[h - 1];
        double s = a[h][h];
        double magnitude = std::abs(s);
        for (int k = 0; k <= h - 1; ++k) {
            t[k] = d[k] * a[k][h];
            const double term = t[k] * a[k][h];
            s -= term;
            magnitude += std::abs(term);
        }
        if (badPivot(s, magnitude))
            return false;
        d[h] = s;
        inverse[h] = 1.0 / s;
    }

    // U' y = b, then D U x = y.
    // Row by row: every x[i] still takes off its terms in the order of k.
    for (int i = 0; i <= m; ++i)
        x[i] = b[i];
    for (int k = 0; k < m; ++k)
        subtractScaled(x, a[k], x[k], k + 1, m + 1);
    for (int i = m; i >= 0; --i) {
        double s = x[i] * inverse[i];
        const double* row = a[i];
        for (int k = i + 1; k <= m; ++k)
            s -= row[k] * x[k];
        x[i] = s;
    }
    return true;
}

bool GeoEstimationAlgorithm::See2SupportCheck()
{
#if defined(__x86_64__) || defined(__i386__)
    // The processor's own answer (CPUID), as the compiler's run-time reads it.
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}
