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

    std::vector<std::int32_t> rowRuns;
    for (std::int32_t k = k1; k <= k2; ++k) {
        setProgressPerMille(k2 == k1 ? 0 : static_cast<std::int32_t>(std::int64_t{k - k1} * 1000 / (k2 - k1)));
        for (std::int32_t j = j1; j <= j2; ++j) {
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
            for (std::size_t p = 0; p < v.size(); ++p) {
                double cross = v[p];
                const bool entry = p % 2 == 0;
                if (cross > xmax && entry)
                    break;
                if (cross < xmin)
                    continue;
                if (cross > xmax)
                    cross = xmax;
                std::int32_t ii = 0, jj = 0, kk = 0;
                if (!grid.getBlockIndex(cross, y, z, &ii, &jj, &kk))
                    continue;
                double cx = 0, cy = 0, cz = 0;
                grid.getBlockCenter(ii, jj, kk, &cx, &cy, &cz);
                // A block belongs to a run when its centre lies between an
                // entry and the following exit, both inclusive.
                if (entry) {
                    rowRuns.push_back(cross > cx ? ii + 1 : ii);
                } else {
                    if (rowRuns.empty())
                        rowRuns.push_back(i1);  // the solid began before the grid
                    rowRuns.push_back(cross < cx ? ii - 1 : ii);
                }
            }
            if (!rowRuns.empty())
                runs->add(j, k, rowRuns, v);
        }
    }
    m_runCache = std::make_unique<GeoL3d>(*runs);
    return true;
}

void GeoEnvelope::getL3dFromGrid(GeoL3d* runs, GeoGridValues* values, const std::vector<char>* rows)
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
    const std::size_t ny = static_cast<std::size_t>(j2 - j1 + 1);
    for (std::int32_t j = j1; j <= j2; ++j) {
        for (std::int32_t k = k1; k <= k2; ++k) {
            const std::size_t row = static_cast<std::size_t>(k - k1) * ny + static_cast<std::size_t>(j - j1);
            if (rows && (row >= rows->size() || !(*rows)[row]))
                continue;
            rowRuns.clear();
            crossings.clear();
            for (std::int32_t i = i1; i <= i2; ++i) {
                if (!isInsideMark(i, j, k))
                    continue;
                std::int32_t last = i;
                while (last + 1 <= i2 && isInsideMark(last + 1, j, k))
                    ++last;
                double x = 0, y = 0, z = 0;
                rowRuns.push_back(i);
                rowRuns.push_back(last);
                grid.getBlockCenter(i, j, k, &x, &y, &z);
                crossings.push_back(x);
                grid.getBlockCenter(last, j, k, &x, &y, &z);
                crossings.push_back(x);
                i = last;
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
    double sides[3] = {grid.getXBlockSize(), grid.getYBlockSize(), grid.getZBlockSize()};

    auto fail = [&]() {
        runs->clear();
        values->clearBlocks();
        return false;
    };
    values->clearError();
    if (!getL3d(runs))
        return fail();

    const std::int32_t i1 = grid.getXMinGridIndex(), i2 = grid.getXMaxGridIndex();
    const std::int32_t j1 = grid.getYMinGridIndex(), j2 = grid.getYMaxGridIndex();
    const std::int32_t k1 = grid.getZMinGridIndex(), k2 = grid.getZMaxGridIndex();
    auto inRange = [&](std::int32_t i, std::int32_t j, std::int32_t k) {
        return i >= i1 && i <= i2 && j >= j1 && j <= j2 && k >= k1 && k <= k2;
    };

    // Rows holding a classified block; only they can hold runs afterwards.
    const std::size_t ny = static_cast<std::size_t>(j2 - j1 + 1);
    std::vector<char> touched(ny * static_cast<std::size_t>(k2 - k1 + 1), 0);
    for (std::int32_t k = k1; k <= k2; ++k) {
        setProgressPerMille(k2 == k1 ? 0 : static_cast<std::int32_t>(std::int64_t{k - k1} * 1000 / (k2 - k1)));
        for (std::int32_t j = j1; j <= j2; ++j) {
            if (breakRequested())
                return fail();
            for (std::int32_t i : runs->getAllX(j, k)) {
                // The block, then its six face neighbours.
                const std::int32_t visit[7][3] = {{i, j, k},     {i - 1, j, k}, {i + 1, j, k}, {i, j + 1, k},
                                                  {i, j - 1, k}, {i, j, k + 1}, {i, j, k - 1}};
                for (const auto& b : visit) {
                    if (!inRange(b[0], b[1], b[2]))
                        continue;
                    touched[static_cast<std::size_t>(b[2] - k1) * ny + static_cast<std::size_t>(b[1] - j1)] = 1;
                    if (values->getBlock(b[0], b[1], b[2]))
                        continue;
                    addBlockOnSide(values, sides, b[0], b[1], b[2]);
                }
            }
        }
    }
    getL3dFromGrid(runs, values, &touched);

    // Only the cut blocks keep a record: their percentage inside.
    std::vector<std::int32_t> dropped;
    values->resetIterator();
    std::int32_t key = 0;
    while (values->getNext(&key)) {
        double value = 0;
        if (!firstValue(values, &value) || !(value > 0))
            dropped.push_back(key);
    }
    for (std::int32_t k : dropped)
        values->deleteBlock(k);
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
    double value = 0;
    if (blockIsOnSide(centre[0], centre[1], centre[2], sides)) {
        value = m_fractionDiscretization < 1 ? 100.0 : getPourcentageBlock(sides, centre);
        if (!(value > 0))
            return;
    } else {
        value = isInside(centre[0], centre[1], centre[2]) ? kInsideMark : kOutsideMark;
    }
    values->clearValues();
    values->pushValue(GeoValue(value));
    values->putBlock(i, j, k);
}

double GeoEnvelope::getPourcentageBlock(double* const sides, double* const centre)
{
    const std::int32_t n = m_fractionDiscretization;
    if (n < 1)
        return 100.0;
    const double sx = sides[0], sy = sides[1], sz = sides[2];
    GeoBlocksGrid sub;
    sub.setGridA(sx / n, sy / n, sz / n, centre[0] - sx / 2 + (sx / n) / 2, centre[1] - sy / 2 + (sy / n) / 2,
                 centre[2] - sz / 2 + (sz / n) / 2, 1, 1, 1, n, n, n);
    double a = 0, b = 0, y = 0, z = 0;
    sub.getBlockCenter(1, 1, 1, &a, &y, &z);
    sub.getBlockCenter(n, 1, 1, &b, &y, &z);
    const double low = a - sx / (2.0 * n);
    const double high = b + sx / (2.0 * n);

    double total = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
        for (std::int32_t k = 1; k <= n; ++k) {
            double x0 = 0;
            sub.getBlockCenter(1, j, k, &x0, &y, &z);
            const std::vector<double> v = crossByYZ(y, z);
            if (v.empty() || v.size() % 2 != 0)
                continue;
            std::size_t p0 = 0;
            while (p0 < v.size() && v[p0] < a)
                ++p0;
            if (p0 == v.size())
                continue;
            const double start = (p0 % 2 == 1) ? low : v[p0];
            double length = 0;
            double end = start;
            const std::size_t last = v.size() - 1;
            for (std::size_t p = p0; p < v.size(); ++p) {
                if (v[p] >= b || p == last) {
                    if (p == last)
                        end = v[p] > b ? high : v[p];
                    else if (p % 2 == 0)
                        end = v[p];
                    else
                        end = high;
                    break;
                }
                if (p % 2 == 1)
                    length -= std::fabs(v[p + 1] - v[p]);
            }
            length += std::fabs(end - start);
            total += length;
        }
    }
    // A block wholly inside may sum a hair above its width by rounding.
    return std::min(100.0, total / (static_cast<double>(n) * n * sx) * 100.0);
}

double GeoEnvelope::computeVolume(GeoBlocksGrid grid)
{
    GeoL3d runs(grid);
    GeoGridValues values(grid);
    if (!computeL3dFraction(&runs, &values, kVolumeDiscretization))
        return -1.0;
    const double blockVolume = grid.getXBlockSize() * grid.getYBlockSize() * grid.getZBlockSize();
    double volume = 0;
    for (std::int32_t k = grid.getZMinGridIndex(); k <= grid.getZMaxGridIndex(); ++k)
        for (std::int32_t j = grid.getYMinGridIndex(); j <= grid.getYMaxGridIndex(); ++j)
            volume += static_cast<double>(runs.getAllX(j, k).size()) * blockVolume;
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
