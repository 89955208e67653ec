// SPDX-License-Identifier: GPL-3.0-or-later
// Block runs, block fractions and volumes of an envelope, built on its
// crossing lists and point test alone.
#include "domain/envelopes/GeoEnvelope.h"

#include "domain/framework/GeoGridValues.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/framework/GeoValue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInsideMark = -1.0;
constexpr double kOutsideMark = -2.0;
// Sampled percentages within this of 0 or 100 are rounding, not a cut.
constexpr double kFractionTolerance = 1e-6;

bool isWholeFraction(double percent)
{
    return percent >= 100.0 - kFractionTolerance;
}

bool isEmptyFraction(double percent)
{
    return percent <= kFractionTolerance;
}

// The value as the block's one value.
void storeBlockValue(GeoGridValues* values, double value, std::int32_t i, std::int32_t j, std::int32_t k)
{
    values->clearValues();
    values->pushValue(GeoValue(value));
    values->putBlock(i, j, k);
}

bool firstValue(GeoGridValues* values, double* value)
{
    std::vector<GeoValue> list;
    values->getValues(&list);
    if (list.empty())
        return false;
    if (!list.front().isDouble())
        return false;
    list.front().getValue(value);
    return true;
}

// The blocks of one store written into another, which is emptied first.
void copyStore(GeoGridValues* from, GeoGridValues* to)
{
    to->clearBlocks();
    std::vector<GeoValue> list;
    std::int32_t key = 0;
    from->resetIterator();
    while (from->getNext(&key)) {
        from->getValues(&list);
        to->clearValues();
        for (const GeoValue& value : list)
            to->pushValue(value);
        to->putBlock(key);
    }
}

} // namespace

bool GeoEnvelope::breakRequested() const
{
    return getBreakFlag();
}

void GeoEnvelope::setProgressPerMille(std::int32_t value)
{
    setProgressValue(value);
}

bool GeoEnvelope::getL3d(GeoL3d* runs)
{
    if (!runs)
        return false;
    const GeoBlocksGrid grid = runs->getGrid();
    if (!m_runCache || !m_runCache->getGrid().equals(grid)) {
        if (!computeL3d(runs))
            return false;
    }
    runs->copyRunsFrom(*m_runCache);
    return true;
}

bool GeoEnvelope::computeL3d(GeoL3d* runs)
{
    if (!runs)
        return false;
    runs->clear();
    const GeoBlocksGrid grid = runs->getGrid();
    const std::int32_t i1 = grid.getXMinGridIndex();
    const std::int32_t j1 = grid.getYMinGridIndex(), j2 = grid.getYMaxGridIndex();
    const std::int32_t k1 = grid.getZMinGridIndex(), k2 = grid.getZMaxGridIndex();
    const double xmin = grid.getXMinGridExtent();
    const double xmax = grid.getXMaxGridExtent();
    // The grid's outer X faces, to which the exact crossings kept are clipped.
    const double lowFace = xmin - grid.getXBlockSize() / 2;
    const double highFace = xmax + grid.getXBlockSize() / 2;

    std::vector<std::int32_t> rowRuns;
    std::vector<double> rowCrossings;
    for (std::int64_t kk = k1; kk <= k2; ++kk) {
        const auto k = static_cast<std::int32_t>(kk);
        setProgressPerMille(k2 == k1 ? 0 : static_cast<std::int32_t>(std::int64_t{k - k1} * 1000 / (k2 - k1)));
        for (std::int64_t jj = j1; jj <= j2; ++jj) {
            const auto j = static_cast<std::int32_t>(jj);
            double x = 0, y = 0, z = 0;
            grid.getBlockCenter(i1, j, k, &x, &y, &z);
            if (breakRequested()) {
                runs->clear();
                return false;
            }
            const std::vector<double> v = crossByYZ(y, z);
            if (v.size() % 2 != 0)
                continue;
            rowRuns.clear();
            rowCrossings.clear();
            // The X block index of a crossing within the X extents, and
            // whether it lies before that block's centre (-1), on it (0) or
            // after it (+1).
            const auto locate = [&](double cross, std::int32_t* ii, int* side) {
                std::int32_t jj = 0, kk = 0;
                grid.getBlockIndex(cross, y, z, ii, &jj, &kk);
                double cx = 0, cy = 0, cz = 0;
                grid.getBlockCenter(*ii, jj, kk, &cx, &cy, &cz);
                *side = cross < cx ? -1 : cross > cx ? 1 : 0;
            };
            for (std::size_t p = 0; p + 1 < v.size(); p += 2) {
                const double entry = v[p];
                const double exit = v[p + 1];
                if (entry > xmax)
                    break;
                // Wholly before the first centre, or an empty interval:
                // neither holds a block centre.
                if (exit < xmin || !(exit > entry))
                    continue;
                // A block belongs to a run when its centre lies between an
                // entry and the following exit, both inclusive.
                std::int32_t first = i1;  // the solid began before the grid
                std::int32_t ii = 0;
                int side = 0;
                if (entry >= xmin) {
                    locate(entry, &ii, &side);
                    first = side > 0 ? ii + 1 : ii;
                }
                locate(std::min(exit, xmax), &ii, &side);
                const std::int32_t last = side < 0 ? ii - 1 : ii;
                // Intervals touching on a block centre would both claim that
                // block: the earlier run keeps it, so runs never overlap.
                if (!rowRuns.empty() && first <= rowRuns.back())
                    first = rowRuns.back() + 1;
                rowRuns.push_back(first);
                rowRuns.push_back(last);
                // Each run keeps the pair that made it, within the grid.
                rowCrossings.push_back(std::max(entry, lowFace));
                rowCrossings.push_back(std::min(exit, highFace));
            }
            if (!rowRuns.empty())
                runs->add(j, k, rowRuns, rowCrossings);
        }
    }
    m_runCache = std::make_unique<GeoL3d>(*runs);
    return true;
}

void GeoEnvelope::getL3dFromGrid(GeoL3d* runs, GeoGridValues* values)
{
    runs->clear();
    const GeoBlocksGrid grid = runs->getGrid();
    const std::int32_t i1 = grid.getXMinGridIndex(), i2 = grid.getXMaxGridIndex();
    const std::int32_t j1 = grid.getYMinGridIndex(), j2 = grid.getYMaxGridIndex();
    const std::int32_t k1 = grid.getZMinGridIndex(), k2 = grid.getZMaxGridIndex();

    auto isInsideMark = [&](std::int32_t i, std::int32_t j, std::int32_t k) {
        double value = 0;
        return values->getBlock(i, j, k) && firstValue(values, &value) && value == kInsideMark;
    };
    std::vector<std::int32_t> rowRuns;
    std::vector<double> crossings;
    for (std::int64_t jj = j1; jj <= j2; ++jj) {
        const auto j = static_cast<std::int32_t>(jj);
        for (std::int64_t kk = k1; kk <= k2; ++kk) {
            const auto k = static_cast<std::int32_t>(kk);
            rowRuns.clear();
            crossings.clear();
            for (std::int64_t ii = i1; ii <= i2; ++ii) {
                const auto i = static_cast<std::int32_t>(ii);
                if (!isInsideMark(i, j, k))
                    continue;
                std::int32_t last = i;
                while (last < i2 && isInsideMark(last + 1, j, k))
                    ++last;
                double x = 0, y = 0, z = 0;
                rowRuns.push_back(i);
                rowRuns.push_back(last);
                grid.getBlockCenter(i, j, k, &x, &y, &z);
                crossings.push_back(x);
                grid.getBlockCenter(last, j, k, &x, &y, &z);
                crossings.push_back(x);
                ii = last;
            }
            if (!rowRuns.empty())
                runs->add(j, k, rowRuns, crossings);
        }
    }
}

bool GeoEnvelope::computeL3dFraction(GeoL3d* runs, GeoGridValues* values, std::int32_t n)
{
    if (!runs || !values)
        return false;
    m_fractionDiscretization = n;
    const GeoBlocksGrid grid = runs->getGrid();
    const double sx = grid.getXBlockSize(), sy = grid.getYBlockSize(), sz = grid.getZBlockSize();

    auto fail = [&]() {
        runs->clear();
        values->clearBlocks();
        return false;
    };
    runs->clear();
    values->clearBlocks();
    values->clearError();

    // Every row of blocks is sampled whole, so that every block the surface
    // passes through is found, wherever its corners and centre lie; a block
    // is cut when its samples are neither all inside nor all outside.
    const std::int32_t i1 = grid.getXMinGridIndex(), i2 = grid.getXMaxGridIndex();
    const std::int32_t j1 = grid.getYMinGridIndex(), j2 = grid.getYMaxGridIndex();
    const std::int32_t k1 = grid.getZMinGridIndex(), k2 = grid.getZMaxGridIndex();
    const std::int32_t samples = n < 1 ? kVolumeDiscretization : n;
    std::vector<std::int32_t> rowRuns;
    std::vector<double> rowCrossings;
    for (std::int64_t kk = k1; kk <= k2; ++kk) {
        const auto k = static_cast<std::int32_t>(kk);
        setProgressPerMille(k2 == k1 ? 0 : static_cast<std::int32_t>(std::int64_t{k - k1} * 1000 / (k2 - k1)));
        for (std::int64_t jj = j1; jj <= j2; ++jj) {
            const auto j = static_cast<std::int32_t>(jj);
            if (breakRequested())
                return fail();
            double x = 0, y = 0, z = 0;
            grid.getBlockCenter(i1, j, k, &x, &y, &z);
            const std::vector<double> fractions = sampleRowFractions(x - sx / 2, i2 - i1 + 1, sx, y, z, sy, sz, samples);
            rowRuns.clear();
            rowCrossings.clear();
            for (std::int64_t ii = i1; ii <= i2; ++ii) {
                const auto i = static_cast<std::int32_t>(ii);
                const double p = fractions[static_cast<std::size_t>(i - i1)];
                if (isWholeFraction(p)) {
                    // The runs hold the blocks wholly inside; each run's
                    // crossings are the centres of its end blocks.
                    grid.getBlockCenter(i, j, k, &x, &y, &z);
                    if (!rowRuns.empty() && rowRuns.back() == i - 1) {
                        rowRuns.back() = i;
                        rowCrossings.back() = x;
                    } else {
                        rowRuns.insert(rowRuns.end(), {i, i});
                        rowCrossings.insert(rowCrossings.end(), {x, x});
                    }
                } else if (!isEmptyFraction(p)) {
                    storeBlockValue(values, n < 1 ? 100.0 : p, i, j, k);
                }
            }
            if (!rowRuns.empty())
                addL3dRow(runs, j, k, rowRuns, rowCrossings);
        }
    }
    if (values->hasError())
        return fail();  // the paging file failed: the fractions are incomplete

    m_fractionRunCache = std::make_unique<GeoL3d>(*runs);
    m_fractionValueCache = std::make_unique<GeoGridValues>(grid);
    copyStore(values, m_fractionValueCache.get());
    m_fractionCacheDiscretization = n;
    // The next getL3d computes afresh.
    m_runCache.reset();
    return true;
}

bool GeoEnvelope::getL3dFraction(GeoL3d* runs, GeoGridValues* values, std::int32_t n)
{
    if (!runs || !values)
        return false;
    // Answered from the caches only for the grid and discretisation they
    // were computed with.
    if (m_fractionRunCache && m_fractionValueCache && m_fractionCacheDiscretization == n &&
        m_fractionRunCache->getGrid().equals(runs->getGrid())) {
        runs->copyRunsFrom(*m_fractionRunCache);
        copyStore(m_fractionValueCache.get(), values);
        return true;
    }
    return computeL3dFraction(runs, values, n);
}

void GeoEnvelope::addBlockOnSide(GeoGridValues* values, double* const sides, std::int32_t i, std::int32_t j,
                                 std::int32_t k)
{
    double centre[3] = {0, 0, 0};
    values->grid().getBlockCenter(i, j, k, &centre[0], &centre[1], &centre[2]);
    const std::int32_t n = m_fractionDiscretization;
    const double p = sampleRowFractions(centre[0] - sides[0] / 2, 1, sides[0], centre[1], centre[2], sides[1],
                                        sides[2], n < 1 ? kVolumeDiscretization : n)
                         .front();
    if (isWholeFraction(p))
        storeBlockValue(values, kInsideMark, i, j, k);
    else if (isEmptyFraction(p))
        storeBlockValue(values, kOutsideMark, i, j, k);
    else
        storeBlockValue(values, n < 1 ? 100.0 : p, i, j, k);
}

double GeoEnvelope::getPourcentageBlock(double* const sides, double* const centre)
{
    const std::int32_t n = m_fractionDiscretization;
    if (n < 1)
        return 100.0;
    return sampleRowFractions(centre[0] - sides[0] / 2, 1, sides[0], centre[1], centre[2], sides[1], sides[2], n)
        .front();
}

std::vector<double> GeoEnvelope::sampleRowFractions(double low, std::int32_t count, double sx, double y, double z,
                                                    double sy, double sz, std::int32_t n)
{
    const std::size_t blocks = static_cast<std::size_t>(std::max<std::int32_t>(count, 0));
    std::vector<double> fractions(blocks, 0.0);
    if (blocks == 0 || n < 1 || !(sx > 0))
        return fractions;
    // Per block: the lengths of the intervals that end inside it, and (as
    // differences along the row) how many intervals run through it whole.
    std::vector<double> partial(blocks, 0.0);
    std::vector<std::int64_t> through(blocks + 1, 0);
    const double high = low + static_cast<double>(count) * sx;
    const auto blockOf = [&](double x) {
        const double steps = std::floor((x - low) / sx);
        return static_cast<std::size_t>(std::clamp(steps, 0.0, static_cast<double>(blocks - 1)));
    };
    const auto face = [&](std::size_t b) { return low + static_cast<double>(b) * sx; };
    for (std::int32_t a = 0; a < n; ++a) {
        for (std::int32_t c = 0; c < n; ++c) {
            const double ys = y - sy / 2 + (a + 0.5) * sy / n;
            const double zs = z - sz / 2 + (c + 0.5) * sz / n;
            const std::vector<double> v = crossByYZ(ys, zs);
            if (v.size() % 2 != 0)
                continue;  // an odd list is no crossing
            for (std::size_t p = 0; p + 1 < v.size(); p += 2) {
                const double entry = std::max(v[p], low);
                const double exit = std::min(v[p + 1], high);
                if (!(exit > entry))
                    continue;
                const std::size_t first = blockOf(entry);
                std::size_t last = blockOf(exit);
                if (last > first && exit <= face(last))
                    --last;  // an exit on a face closes the block before it
                if (first == last) {
                    partial[first] += exit - entry;
                } else {
                    partial[first] += face(first + 1) - entry;
                    partial[last] += exit - face(last);
                    ++through[first + 1];
                    --through[last];
                }
            }
        }
    }
    const double whole = static_cast<double>(n) * n * sx;
    std::int64_t running = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        running += through[b];
        const double length = partial[b] + static_cast<double>(running) * sx;
        fractions[b] = std::clamp(length / whole * 100.0, 0.0, 100.0);
    }
    return fractions;
}

double GeoEnvelope::computeVolume(GeoBlocksGrid grid)
{
    GeoL3d runs(grid);
    GeoGridValues values(grid);
    if (!computeL3dFraction(&runs, &values, kVolumeDiscretization))
        return -1.0;
    const double blockVolume = grid.getXBlockSize() * grid.getYBlockSize() * grid.getZBlockSize();
    double volume = 0;
    // Only the stored rows, each run clipped to the grid: the runs may come
    // from a file on a grid of their own.
    for (const auto& [j, k] : runs.rowsWithRuns())
        if (grid.isInLimits(grid.getXMinGridIndex(), j, k))
            volume += static_cast<double>(
                          runs.getAllX(j, k, grid.getXMinGridIndex(), grid.getXMaxGridIndex()).size()) *
                      blockVolume;
    values.resetIterator();
    std::int32_t key = 0;
    while (values.getNext(&key)) {
        double p = 0;
        if (firstValue(&values, &p) && p > 0)
            volume += p / 100.0 * blockVolume;
    }
    m_volume = volume;
    m_volumeGrid = std::make_unique<GeoBlocksGrid>(grid);
    return volume;
}

double GeoEnvelope::getVolume(GeoBlocksGrid grid)
{
    if (m_volume == -1.0 || !m_volumeGrid || !m_volumeGrid->equals(grid))
        return computeVolume(grid);
    return m_volume;
}
