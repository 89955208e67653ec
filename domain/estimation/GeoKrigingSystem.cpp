// SPDX-License-Identifier: GPL-3.0-or-later
// The kriging system of one block: the variogram averages, the matrix, its
// solution and the estimate and standard error of each kriging type.
#include "domain/estimation/GeoKrigingLegacy.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Lags shorter than this (squared) join two points at one place.
constexpr double kCoincident = 1e-6;
// Variances this far below 0, relative to the sill, are round-off.
constexpr double kRoundOff = 1e-9;

// The differences of the pairs (i, j < i), row by row, of coordinates in one
// frame, and the pairs' squared distances with the axes weighed by the
// squared ratios; rooted when asked. Two pairs at a time.
void pairGeometry(const double* x, const double* y, const double* z, std::size_t n, double mid, double min,
                  bool root, double* px, double* py, double* pz, double* out)
{
    // The pair (i, j) lands at i * (i - 1) / 2 + j, so (3, 1) goes to slot 4. Readers of these
    // arrays must walk the pairs in the same order. One point or none writes nothing.
    std::size_t p = 0;
    for (std::size_t i = 1; i < n; ++i) {
        std::size_t j = 0;
#if defined(__SSE2__)
        const __m128d xi = _mm_set1_pd(x[i]), yi = _mm_set1_pd(y[i]), zi = _mm_set1_pd(z[i]);
        const __m128d vmid = _mm_set1_pd(mid), vmin = _mm_set1_pd(min);
        // For i = 3 this loop takes j = 0 and 1, and the scalar loop below takes j = 2. Both
        // advance p, so the packing has no holes between rows.
        for (; j + 2 <= i; j += 2, p += 2) {
            const __m128d dx = _mm_sub_pd(xi, _mm_loadu_pd(x + j));
            const __m128d dy = _mm_sub_pd(yi, _mm_loadu_pd(y + j));
            const __m128d dz = _mm_sub_pd(zi, _mm_loadu_pd(z + j));
            _mm_storeu_pd(px + p, dx);
            _mm_storeu_pd(py + p, dy);
            _mm_storeu_pd(pz + p, dz);
            // Grouped as in the scalar loop, so that a pair is worked out the same way whichever
            // loop takes it.
            __m128d q = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(vmid, _mm_mul_pd(dy, dy))),
                                   _mm_mul_pd(vmin, _mm_mul_pd(dz, dz)));
            if (root)
                q = _mm_sqrt_pd(q);
            _mm_storeu_pd(out + p, q);
        }
#endif
        for (; j < i; ++j, ++p) {
            px[p] = x[i] - x[j];
            py[p] = y[i] - y[j];
            pz[p] = z[i] - z[j];
            const double q = px[p] * px[p] + mid * (py[p] * py[p]) + min * (pz[p] * pz[p]);
            out[p] = root ? std::sqrt(q) : q;
        }
    }
}

// Subtracts the structure's value at each anisotropic distance.
void subtractStructure(const GeoVariogram& structure, const double* distance, double* value, std::size_t count)
{
    const double sill = structure.getSill();
    const double range = structure.getLongestRange();
    const std::int32_t model = structure.getType();
    std::size_t p = 0;
#if defined(__SSE2__)
    // The spherical model, the usual one, two pairs at a time.
    if (model == GEO_VARIO_SPHERICAL && range > 0.0) {
        // A range of 0 or less never gets here, which keeps the inverse finite; such a structure
        // goes through valueAt below.
        const __m128d inverse = _mm_set1_pd(1.0 / range), one = _mm_set1_pd(1.0), vsill = _mm_set1_pd(sill);
        const __m128d threeHalves = _mm_set1_pd(1.5), half = _mm_set1_pd(0.5);
        for (; p + 2 <= count; p += 2) {
            // Capping the ratio at 1 holds the curve at the sill beyond the range, as 1.5 - 0.5 =
            // 1. At half the range the shape is 0.75 - 0.0625 = 0.6875 of the sill.
            const __m128d r = _mm_min_pd(_mm_mul_pd(_mm_loadu_pd(distance + p), inverse), one);
            const __m128d shape = _mm_sub_pd(_mm_mul_pd(threeHalves, r), _mm_mul_pd(half, _mm_mul_pd(r, _mm_mul_pd(r, r))));
            _mm_storeu_pd(value + p, _mm_sub_pd(_mm_loadu_pd(value + p), _mm_mul_pd(vsill, shape)));
        }
    }
#endif
    // Takes the odd last pair of a spherical structure, or every pair when the block above did not
    // run.
    for (; p < count; ++p)
        value[p] -= structure.valueAt(distance[p]);
}

} // namespace

// Sums the structures at one lag. A coincident lag returns 0 before any structure is asked, so a
// nugget adds nothing between a point and itself.
double GeoKrigingLegacy::variogram(double dx, double dy, double dz) const
{
    if (dx * dx + dy * dy + dz * dz < kCoincident)
        return 0.0;
    double sum = 0.0;
    for (std::int32_t s = 0; s < m_nbStructures; ++s) {
        const GeoVariogram& structure = m_structures[static_cast<std::size_t>(s)];
        // Each structure turns its own copy, since the rotation works in place and the next
        // structure needs the unrotated lag.
        double hx = dx, hy = dy, hz = dz;
        if (structure.getRotation())
            structure.computeRotXYZ(hx, hy, hz);
        sum += structure.value(hx, hy, hz);
    }
    return sum;
}

// Averages the variogram between a point and the block's discretisation points, whose offsets are
// relative to the block's centre. The lognormal type averages exp(-gamma) and goes back through
// the logarithm: gammas of 0 and 2 give about 0.57 there, against a plain mean of 1.
double GeoKrigingLegacy::pointToBlock(double px, double py, double pz) const
{
    const bool lognormal = type == GEO_KRIGING_LOGNORMAL;
    double sum = 0.0;
    for (std::int32_t q = 0; q < m_nbDiscretisation; ++q) {
        const double* offset = &m_discretisation[3 * static_cast<std::size_t>(q)];
        const double gamma =
            variogram(m_centre[0] + offset[0] - px, m_centre[1] + offset[1] - py, m_centre[2] + offset[2] - pz);
        sum += lognormal ? std::exp(-gamma) : gamma;
    }
    // At least one discretisation point is needed, as the sum is divided by their number.
    const double mean = sum / m_nbDiscretisation;
    return lognormal ? -std::log(mean) : mean;
}

// Copies the n nearest samples into the first slots of the sample arrays and returns how many
// distinct places they make. The later steps use that number, not n, for the size of the system.
std::int32_t GeoKrigingLegacy::gatherSamples(std::int32_t n)
{
    // Samples at one place (twinned holes, re-assays) would give the system
    // two equal rows: they enter it as one sample, at the nearer's place,
    // with their mean value.
    std::int32_t kept = 0;
    bool merged = false;
    // The samples come nearest first: two at one place lie at nearly one
    // distance from the centre (the ellipsoid's scaling stretches their gap
    // by at most its largest ratio), so only the last kept ones within that
    // much can be the same place.
    const double stretch = std::sqrt(std::max({1.0, theEllipsoid.getInterScale(), theEllipsoid.getMinorScale()}));
    // The coincidence distance is 0.001, the root of kCoincident. With a largest scale of 4 the
    // stretch is 2, so two samples at one place can differ by about 0.002 in their distance from
    // the centre.
    const double reach = std::sqrt(kCoincident) * stretch * (1 + 1e-6);
    std::int32_t near = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const EstimationComposite* sample = getSearchComposite(i);
        std::int32_t index = 0;
        double distance = 0;
        GetSample(i, &index, &distance);
        // The search distance is squared, while the reach is a plain length, so the root is taken
        // before they are compared. A value below 0 counts as 0.
        const double root = std::sqrt(std::max(distance, 0.0));
        const double x = sample->x, y = sample->y, z = sample->z;
        // The roots rise from sample to sample, so a kept sample that has fallen out of reach
        // stays out and near never has to move back. The relative term leaves room for round-off
        // at large distances.
        while (near < kept && m_keptRoot[static_cast<std::size_t>(near)] < root - reach - 1e-9 * root)
            ++near;
        std::int32_t same = -1;
        for (std::int32_t j = near; j < kept && same < 0; ++j) {
            const double dx = x - m_sampleX[static_cast<std::size_t>(j)];
            const double dy = y - m_sampleY[static_cast<std::size_t>(j)];
            const double dz = z - m_sampleZ[static_cast<std::size_t>(j)];
            if (dx * dx + dy * dy + dz * dz < kCoincident)
                same = j;
        }
        if (same >= 0) {
            // Only the sum and the count change here. The kept sample's place and root stay those
            // of the first, so later samples are compared with an unmoved point.
            m_mergeSum[static_cast<std::size_t>(same)] += sample->value;
            ++m_mergeCount[static_cast<std::size_t>(same)];
            merged = true;
            continue;
        }
        const auto at = static_cast<std::size_t>(kept++);
        m_sampleX[at] = x;
        m_sampleY[at] = y;
        m_sampleZ[at] = z;
        m_sampleValue[at] = sample->value;
        m_mergeSum[at] = sample->value;
        m_mergeCount[at] = 1;
        m_keptRoot[at] = root;
    }
    // The mean is taken once all samples are in: values of 2, 4 and 9 at one place give 5. Without
    // a merge the values are already final.
    if (merged) {
        for (std::size_t j = 0; j < static_cast<std::size_t>(kept); ++j)
            if (m_mergeCount[j] > 1)
                m_sampleValue[j] = m_mergeSum[j] / m_mergeCount[j];
        // Counts the samples that were folded into another: 10 gathered and 8 kept adds 2.
        nbMergedSamples += n - kept;
    }
    return kept;
}

// Fills the left and right sides in covariances, C0 less the variogram, and solves for the
// weights. The caller must have gathered the samples and set m_systemSize first. Returns false
// when the solver fails.
bool GeoKrigingLegacy::buildAndSolve(std::int32_t n)
{
    const auto capacity = static_cast<std::size_t>(m_capacity);
    const bool ordinary = !m_bUseSimpleKriging;
    const auto un = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < un; ++i) {
        const double x = m_sampleX[i], y = m_sampleY[i], z = m_sampleZ[i];
        // Rotated once per block for every pair it takes part in.
        for (std::int32_t s = 0; s < m_nbStructures; ++s) {
            const GeoVariogram& structure = m_structures[static_cast<std::size_t>(s)];
            double rx = x, ry = y, rz = z;
            if (structure.getRotation())
                structure.computeRotXYZ(rx, ry, rz);
            // The first block of the coordinate arrays holds the unrotated samples, and structure
            // s has the block after it. With a capacity of 20, sample 3 of structure 1 is at 2 *
            // 20 + 3 = 43.
            const std::size_t at = (static_cast<std::size_t>(s) + 1) * capacity + i;
            m_sampleX[at] = rx;
            m_sampleY[at] = ry;
            m_sampleZ[at] = rz;
        }
        const double gamma = pointToBlock(x, y, z);
        // Kept beside the right side because the finishing methods weigh these values again for
        // the variance.
        m_saved[i] = gamma;
        m_rhs[i] = C0 - gamma;
        m_matrix[i][i] = C0;
        if (ordinary) {
            // The border of ones with a right side of 1 makes the weights sum to 1. Its unknown is
            // the Lagrange multiplier, and the corner is 0 because the multiplier has no part in
            // that equation.
            m_matrix[i][un] = 1.0;
            m_matrix[un][i] = 1.0;
        }
    }
    if (ordinary) {
        m_matrix[un][un] = 0.0;
        m_rhs[un] = 1.0;
    }
    // Both ways fill the same entries off the diagonal, and both read the rotated coordinates
    // written above, so neither can run before that loop.
    if (m_vectorised)
        fillPairsBulk(n);
    else
        fillPairsPlain(n);

    const bool solved = Symsol(m_systemSize, m_matrix.data(), m_rhs.data(), m_weights.data());
    m_solveStatus = solved ? 0 : 1;
    return solved;
}

// Works pair by pair. A rotation is linear, so the difference of two rotated samples is the
// rotated difference, and no pair has to be turned by itself.
void GeoKrigingLegacy::fillPairsPlain(std::int32_t n)
{
    const auto capacity = static_cast<std::size_t>(m_capacity);
    for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double dx = m_sampleX[i] - m_sampleX[j];
            const double dy = m_sampleY[i] - m_sampleY[j];
            const double dz = m_sampleZ[i] - m_sampleZ[j];
            double gamma = 0.0;
            // Coincidence is judged on the unrotated lag. Such a pair keeps gamma at 0 and so gets
            // the full C0, nugget included.
            if (dx * dx + dy * dy + dz * dz >= kCoincident) {
                for (std::int32_t s = 0; s < m_nbStructures; ++s) {
                    const std::size_t base = (static_cast<std::size_t>(s) + 1) * capacity;
                    gamma += m_structures[static_cast<std::size_t>(s)].value(
                        m_sampleX[base + i] - m_sampleX[base + j], m_sampleY[base + i] - m_sampleY[base + j],
                        m_sampleZ[base + i] - m_sampleZ[base + j]);
                }
            }
            m_matrix[i][j] = m_matrix[j][i] = C0 - gamma;
        }
}

// Does the work of fillPairsPlain one structure at a time over packed arrays of all pairs. Each
// value starts at C0 and loses every structure's variogram in turn; only the last loop writes the
// matrix.
void GeoKrigingLegacy::fillPairsBulk(std::int32_t n)
{
    const auto capacity = static_cast<std::size_t>(m_capacity);
    const auto un = static_cast<std::size_t>(n);
    // Four samples make 6 pairs and a single sample makes none. The pair arrays must hold at least
    // this many.
    const std::size_t pairs = un * (un - 1) / 2;
    double* raw = m_pairRaw.data();
    double* value = m_pairValue.data();

    // With unit ratios and no root, raw holds plain squared distances. It must survive the
    // structure loop, as the coincidence test at the end reads it.
    pairGeometry(m_sampleX.data(), m_sampleY.data(), m_sampleZ.data(), un, 1.0, 1.0, false, m_pairX.data(),
                 m_pairY.data(), m_pairZ.data(), raw);
    std::fill(value, value + pairs, C0);
    for (std::int32_t s = 0; s < m_nbStructures; ++s) {
        const GeoVariogram& structure = m_structures[static_cast<std::size_t>(s)];
        if (structure.getType() == GEO_VARIO_NUGGET) {
            // The same at every distance: no geometry to compute.
            const double sill = structure.getSill();
            for (std::size_t p = 0; p < pairs; ++p)
                value[p] -= sill;
            continue;
        }
        const std::size_t base = (static_cast<std::size_t>(s) + 1) * capacity;
        // For a model other than linear the ratio is the longest range over this one: ranges of
        // 100 and 50 give 2, squared 4, so a lag of 50 along that axis counts as 100.
        const double mid = structure.getScaledMidRange() * structure.getScaledMidRange();
        const double min = structure.getScaledMinRange() * structure.getScaledMinRange();
        if (!structure.getRotation() && mid == 1.0 && min == 1.0) {
            // Unrotated and isotropic: its distances are the raw ones.
            double* distance = m_pairDistance.data();
            for (std::size_t p = 0; p < pairs; ++p)
                distance[p] = std::sqrt(raw[p]);
            subtractStructure(structure, distance, value, pairs);
            continue;
        }
        // Overwrites the coordinate differences of the earlier call, which nothing reads any more,
        // and writes rooted distances to their own array so that raw stays whole.
        pairGeometry(&m_sampleX[base], &m_sampleY[base], &m_sampleZ[base], un, mid, min, true, m_pairX.data(),
                     m_pairY.data(), m_pairZ.data(), m_pairDistance.data());
        subtractStructure(structure, m_pairDistance.data(), value, pairs);
    }
    // Walks the pairs in the order pairGeometry packed them. A coincident pair takes C0 whatever
    // was subtracted from it, which gives back the nugget taken off at every distance.
    std::size_t p = 0;
    for (std::size_t i = 1; i < un; ++i)
        for (std::size_t j = 0; j < i; ++j, ++p)
            m_matrix[i][j] = m_matrix[j][i] = raw[p] < kCoincident ? C0 : value[p];
}

// ---- one block ------------------------------------------------------------------------------------

void GeoKrigingLegacy::krigeSearched(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t found,
                                     double blockMean)
{
    ++(m_blockStatistics ? *m_blockStatistics : m_looseStatistics).visited;
    // A block the results do not get stays as the caller held it, which the
    // caller tells; a block searched outside a run is not listed.
    const auto unkriged = [&] {
        if (m_blockStatistics)
            m_blockStatistics->unkriged.push_back({i, j, k});
    };
    // One sample is the least even when the set minimum is 0, as no system can be built from none.
    // On a full grid the block is still stored, flagged for the default grade.
    if (found < std::max(nMinNbGlobalSamples, 1) || m_capacity < 1) {
        if (fullGrid)
            addBlock(i, j, k, true);
        else
            unkriged();
        return;
    }
    // The median indicator adds its weights straight into these arrays, so what the last block
    // left would be counted again.
    m_estimate.fill(0.0);
    m_conditional.fill(0.0);
    m_variance = 0.0;
    m_logDeviation = 0.0;
    m_classEstimate = 0.0;
    m_classSecondMoment = 0.0;
    m_blockLocalMean = blockMean;
    // The nearest samples in search order beyond the most used are left out.
    m_compositesUsed = std::min(found, m_capacity);
    const std::int32_t n = gatherSamples(m_compositesUsed);
    m_samplesUsed = n;
    // Set after merging, which can shrink the system: 8 samples with one twin leave 7, and
    // ordinary kriging then has 8 equations.
    m_systemSize = m_bUseSimpleKriging ? n : n + 1;
    if (!buildAndSolve(n)) {
        LogError(GEO_KRIGING_ERROR_SINGULAR, m_solveStatus, *this);
        unkriged();
        return;
    }
    bool store = false;
    switch (type) {
    case GEO_KRIGING_LOGNORMAL:
        store = finishLognormal(n);
        break;
    case GEO_KRIGING_REGULAR_MEDIAN_INDICATOR:
    case GEO_KRIGING_NESTED_MEDIAN_INDICATOR:
        store = finishMedianIndicator(n);
        break;
    default:
        store = finishOrdinary(n);
        break;
    }
    // A finishing method that returns false has already logged its error, so the block is only
    // listed here.
    if (store)
        addBlock(i, j, k, false);
    else
        unkriged();
}

// The system is not solved again without the dropped samples; their share is made up by dividing
// by the sum of the weights that remain.
bool GeoKrigingLegacy::takesPart(std::int32_t i) const
{
    // Only ordinary kriging drops the samples of no or negative weight.
    return !(removeNegs && !m_bUseSimpleKriging && m_weights[static_cast<std::size_t>(i)] <= 0.0);
}

// With a sill of 2 the band reaches down to -2e-9: a variance of -1e-9 becomes 0, while -1e-8
// stays negative for the caller to handle.
double GeoKrigingLegacy::withoutRoundOff(double variance, double sill)
{
    // A system that fits its samples exactly leaves a variance of round-off
    // size on either side of 0.
    return variance < 0.0 && variance >= -kRoundOff * sill ? 0.0 : variance;
}

// What goes into m_variance is the standard error: a variance of 4 is stored as 2. A negative one
// has no root and is stored unrooted, so its sign still marks the block.
void GeoKrigingLegacy::checkVariance(double variance)
{
    variance = withoutRoundOff(variance, C0);
    // A negative variance beyond round-off is counted and kept as it is.
    if (variance < 0.0) {
        LogError(GEO_KRIGING_ERROR_NEGATIVE_VARIANCE, 0, *this);
        m_variance = variance;
    } else {
        m_variance = std::sqrt(variance);
    }
}

// Adds the weights, the weighted point-to-block values and the weighted sample values to the
// caller's sums, which must start at 0.
bool GeoKrigingLegacy::weightedSums(std::int32_t n, double* w, double* g, double* e)
{
    for (std::int32_t i = 0; i < n; ++i) {
        if (!takesPart(i))
            continue;
        const double weight = m_weights[static_cast<std::size_t>(i)];
        *w += weight;
        *g += weight * m_saved[static_cast<std::size_t>(i)];
        *e += weight * m_sampleValue[static_cast<std::size_t>(i)];
    }
    // Simple kriging needs the plain sums, because the caller gives the missing 1 - w to the mean.
    if (m_bUseSimpleKriging)
        return true;
    // Dropping samples can leave nothing to divide by. Otherwise weights of 0.7 and 0.5, left
    // after a -0.2 was dropped, are brought back to a sum of 1 by dividing by 1.2.
    if (*w == 0.0) {
        LogError(GEO_KRIGING_ERROR_SINGULAR, 0, *this);
        return false;
    }
    *g /= *w;
    *e /= *w;
    return true;
}

bool GeoKrigingLegacy::finishOrdinary(std::int32_t n)
{
    double w = 0.0, g = 0.0, e = 0.0;
    if (!weightedSums(n, &w, &g, &e))
        return false;
    double variance = 0.0;
    if (m_bUseSimpleKriging) {
        // The weights need not sum to 1: the mean takes the rest.
        e += (1.0 - w) * m_blockLocalMean;
        // Samples weighing 0.8 in all leave 0.2 of C0 unexplained, which is added here. For the
        // estimate, a weighted sum of 4 and a mean of 10 give 4 + 0.2 * 10 = 6.
        variance = g + (1.0 - w) * C0 - VARPBL;
    } else {
        // The multiplier stands with a plus sign in the covariance equations, so it comes off the
        // variance.
        variance = g - VARPBL - getLagrange();
    }
    // Negative weights can carry a share outside 0 to 1. Clamped before the sign test below, it is
    // not counted as a negative grade.
    if (type == GEO_KRIGING_INDICATOR)
        e = std::clamp(e, 0.0, 1.0);
    m_estimate[0] = e;
    checkVariance(variance);
    if (e < 0.0)
        LogError(GEO_KRIGING_ERROR_NEGATIVE_GRADE, 0, *this);
    return true;
}

// Treats the sample values as logarithms: their weighted sum is corrected by half the variance
// terms and then raised. The estimate and errors are stored only after both variances pass, so a
// refused block leaves them at 0.
bool GeoKrigingLegacy::finishLognormal(std::int32_t n)
{
    double w = 0.0, g = 0.0, e = 0.0;
    if (!weightedSums(n, &w, &g, &e))
        return false;
    const bool simple = m_bUseSimpleKriging;
    const double mu = simple ? 0.0 : getLagrange();
    double m = e + g / 2;
    if (simple) {
        // The logarithm of the mean weighs the rest of the weights.
        if (!(m_blockLocalMean > 0.0)) {
            // The test is written as a negation so that a mean that is not a number is refused
            // along with 0 and negative ones.
            LogError(GEO_KRIGING_ERROR_SINGULAR, 0, *this);
            return false;
        }
        m += std::log(m_blockLocalMean) * (1.0 - w);
    } else {
        m += mu / 2;
    }
    const double estimate = std::exp(m);
    // From here g is the kriging variance of the logarithms. It is checked before it is used in
    // the exponentials and under the root.
    g = withoutRoundOff(g - (VARPBL + mu), C0);
    if (g < 0.0) {
        LogError(GEO_KRIGING_ERROR_NEGATIVE_LOG_VARIANCE, 0, *this);
        return false;
    }
    const double scale = std::exp(C0 - VARPBL);
    // Brings the variance back to the units of the estimate. With g and mu at 0 both forms give 0.
    // Round-off is judged against scale, since the result grows with it.
    const double variance =
        withoutRoundOff(simple ? scale * (1.0 - std::exp(-g)) : scale * ((std::exp(-mu) - 2.0) * std::exp(-g - mu) + 1.0),
                        scale);
    if (variance < 0.0) {
        LogError(GEO_KRIGING_ERROR_NEGATIVE_VARIANCE, 0, *this);
        return false;
    }
    m_logDeviation = std::sqrt(g);
    m_variance = std::sqrt(variance);
    m_estimate[0] = estimate;
    if (estimate < 0.0)
        LogError(GEO_KRIGING_ERROR_NEGATIVE_GRADE, 0, *this);
    return true;
}

// One set of weights serves all cut-offs. p[k] gathers the weight of the samples at or above
// cut-off k, and the shares between cut-offs then weigh the class means. There must be one more
// class mean than cut-offs.
bool GeoKrigingLegacy::finishMedianIndicator(std::int32_t n)
{
    const bool nested = type == GEO_KRIGING_NESTED_MEDIAN_INDICATOR;
    const auto c = static_cast<std::size_t>(m_nbCutOffs);
    double* p = m_estimate.data();
    double* q = m_conditional.data();
    double w = 0.0, g = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (!takesPart(i))
            continue;
        const double weight = m_weights[static_cast<std::size_t>(i)];
        const double value = m_sampleValue[static_cast<std::size_t>(i)];
        w += weight;
        g += weight * m_saved[static_cast<std::size_t>(i)];
        // With cut-offs 2, 4 and 6 a value of 5 adds its weight to p[0] and p[1]. In the nested
        // type q[1] and q[2] get it too, as they hold the weight that reached the cut-off before.
        for (std::size_t k = 0; k < c; ++k) {
            if (m_cutOffs[k] <= value)
                p[k] += weight;
            if (nested && k >= 1 && m_cutOffs[k - 1] <= value)
                q[k] += weight;
        }
    }
    // Simple kriging is refused too when the weights sum to 0, because the shares are divided by w
    // in either case. Without cut-offs there is no p[0] to read.
    if (w == 0.0 || c == 0) {
        LogError(GEO_KRIGING_ERROR_SINGULAR, 0, *this);
        return false;
    }
    g /= w;
    const auto& means = m_classMeans;
    p[0] = std::clamp(p[0] / w, 0.0, 1.0);
    double e = (1.0 - p[0]) * means[0];
    double s = (1.0 - p[0]) * means[0] * means[0];
    m_previous = p[0];
    for (std::size_t k = 0; k + 1 < c; ++k) {
        const double mean = means[k + 1];
        if (nested) {
            // Nested shares are conditional on reaching the cut-off before. With 0.8 at the first
            // and 0.5 of those at the second, the class between weighs 0.4 and m_previous falls to
            // 0.4.
            p[k + 1] = q[k + 1] > 0.0 ? p[k + 1] / q[k + 1] : 0.0;
            e += (1.0 - p[k + 1]) * m_previous * mean;
            s += (1.0 - p[k + 1]) * m_previous * mean * mean;
            m_previous *= p[k + 1];
        } else {
            // A share may not exceed the one before it, or the class between would weigh less than
            // 0: 0.65 after 0.6 becomes 0.6 and leaves that class empty.
            p[k + 1] = std::min({p[k + 1] / w, 1.0, p[k]});
            e += (p[k] - p[k + 1]) * mean;
            s += (p[k] - p[k + 1]) * mean * mean;
        }
    }
    const double last = means[c];
    // The class above the last cut-off takes what is left: the product of the conditional shares,
    // or the last share itself.
    const double share = nested ? m_previous : p[c - 1];
    e += last * share;
    s += last * last * share;
    // Stored before simple kriging adds its mean, so these describe the classes alone. A class
    // estimate of 3 with a second moment of 10 gives a deviation of 1.
    m_classEstimate = e;
    m_classSecondMoment = s;
    m_logDeviation = s - e * e > 0.0 ? std::sqrt(s - e * e) : 0.0;

    double variance = g - VARPBL;
    if (m_bUseSimpleKriging)
        e += (1.0 - w) * m_blockLocalMean;
    else
        variance -= getLagrange();
    m_estimate[0] = e;
    // In the data's units: scaled by the data's variance over the sill.
    variance = withoutRoundOff(variance, C0);
    // A negative variance goes on unscaled to be counted, and a sill of 0 skips the division.
    checkVariance(variance < 0.0 || C0 == 0.0 ? variance : variance * (m_indicatorVariance / C0));
    if (e < 0.0)
        LogError(GEO_KRIGING_ERROR_NEGATIVE_GRADE, 0, *this);
    return true;
}
