// SPDX-License-Identifier: GPL-3.0-or-later
// The kriging solver's preparation and its walk over the benches and the
// local-mean file; the kriging system itself is in GeoKrigingSystem.cpp.
#include "domain/estimation/GeoKrigingLegacy.h"

#include "domain/framework/GeoDeque.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoValue.h"
#include "flatfile/FixedLineCut.h"
#include "flatfile/FlatFilePrompts.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/TableEnd.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace {

std::int32_t toIndex(long value)
{
    constexpr long low = std::numeric_limits<std::int32_t>::min() + 1;
    constexpr long high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

} // namespace

GeoKrigingLegacy::GeoKrigingLegacy() : m_structures(kMaxStructures)
{
    m_estimate[0] = -1.0;
    m_estimate[1] = -1.0;
}

GeoKrigingLegacy::GeoKrigingLegacy(const GeoKrigingLegacy& other) : GeoKriging(other), m_structures(kMaxStructures)
{
    copySolverSettings(other);
    m_estimate[0] = -1.0;
    m_estimate[1] = -1.0;
}

GeoKrigingLegacy& GeoKrigingLegacy::operator=(const GeoKrigingLegacy& other)
{
    if (this == &other)
        return *this;
    GeoKriging::operator=(other);
    copySolverSettings(other);
    return *this;
}

GeoKrigingLegacy::~GeoKrigingLegacy() = default;

void GeoKrigingLegacy::copySolverSettings(const GeoKrigingLegacy& other)
{
    m_minBench = other.m_minBench;
    m_maxBench = other.m_maxBench;
    // What a run prepared for the copies that share its composites.
    m_preparedByRun = other.m_preparedByRun;
    m_cutOffs = other.m_cutOffs;
    m_nbCutOffs = other.m_nbCutOffs;
    m_classMeans = other.m_classMeans;
    m_classCounts = other.m_classCounts;
    m_indicatorVariance = other.m_indicatorVariance;
    m_lowestValue = other.m_lowestValue;
}

// ---- preparation ------------------------------------------------------------------------

std::int32_t GeoKrigingLegacy::sampleCapacity() const
{
    return std::clamp(nMaxNbGlobalSamples, 1, kMaxSamples);
}

void GeoKrigingLegacy::initialize()
{
    m_vectorised = nMaxNbGlobalSamples < 90 && See2SupportCheck();
    bEstimateByIndicator = type == GEO_KRIGING_INDICATOR;
    bEstimateLogNormal = type == GEO_KRIGING_LOGNORMAL;
    setKrigeFinish(false);
    resetStatistics();
    if (composites.empty() && !m_preparedByRun)
        return;
    // The classes and extremes below are those of the composites kriged.
    if (!compositesScreened && !m_preparedByRun)
        screenComposites();
    prepareDiscretisation();
    prepareStructures();
    computeC0();
    computeVARPBL();
    allocateWorkSpace();
    if (!m_preparedByRun)
        prepareComposites();
}

void GeoKrigingLegacy::prepareComposites()
{
    if (!compositesScreened)
        screenComposites();
    prepareIndicatorClasses();
    CalcCompositeRangeForAllBenches();
}

void GeoKrigingLegacy::prepareDiscretisation()
{
    const double sizes[3] = {theGrid.getXBlockSize(), theGrid.getYBlockSize(), theGrid.getZBlockSize()};
    const std::int32_t counts[3] = {std::max(1, theGrid.getXDiscretization()),
                                    std::max(1, theGrid.getYDiscretization()),
                                    std::max(1, theGrid.getZDiscretization())};
    for (int a = 0; a < 3; ++a) {
        m_step[a] = std::abs(sizes[a]) / counts[a];
        m_firstOffset[a] = -std::abs(sizes[a]) / 2 - m_step[a] / 2;
    }
    m_nbDiscretisation = counts[0] * counts[1] * counts[2];
    // The centres of the block's sub-blocks, X outermost.
    m_discretisation.clear();
    m_discretisation.reserve(3 * static_cast<std::size_t>(m_nbDiscretisation));
    for (std::int32_t i = 0; i < counts[0]; ++i)
        for (std::int32_t j = 0; j < counts[1]; ++j)
            for (std::int32_t k = 0; k < counts[2]; ++k) {
                m_discretisation.push_back(m_firstOffset[0] + (i + 1) * m_step[0]);
                m_discretisation.push_back(m_firstOffset[1] + (j + 1) * m_step[1]);
                m_discretisation.push_back(m_firstOffset[2] + (k + 1) * m_step[2]);
            }
}

void GeoKrigingLegacy::prepareStructures()
{
    m_nbStructures = 0;
    for (std::int32_t n = 0; n < theVariograms->size(); ++n) {
        auto* structure = dynamic_cast<GeoVariogram*>(theVariograms->getElementAt(n));
        if (!structure)
            continue;
        structure->compute();
        if (m_nbStructures < kMaxStructures)
            m_structures[static_cast<std::size_t>(m_nbStructures++)] = *structure;
    }
}

void GeoKrigingLegacy::computeC0()
{
    // The covariance at zero lag is the total sill; a linear structure has
    // none, and the variogram across the search box stands for it.
    bool sills = m_nbStructures > 0;
    double total = 0.0;
    for (std::int32_t s = 0; s < m_nbStructures; ++s) {
        const GeoVariogram& structure = m_structures[static_cast<std::size_t>(s)];
        if (!structure.hasSill())
            sills = false;
        else if (structure.getType() >= GEO_VARIO_NUGGET && structure.getType() <= GEO_VARIO_GAUSSIAN)
            total += structure.getSill();
    }
    if (sills) {
        C0 = total;
        return;
    }
    double a = 0, b = 0, c = 0;
    theEllipsoid.getRotBox(&a, &b, &c);
    C0 = variogram(2 * a, 2 * b, theGrid.getZBlockSize() < 0 ? -2 * c : 2 * c);
}

void GeoKrigingLegacy::computeVARPBL()
{
    if (m_nbDiscretisation < 2) {
        VARPBL = 0.0;
        return;
    }
    // Every pair of discretisation points, each lag moved by a thousandth of
    // a step so that none is zero.
    const double saved[3] = {m_centre[0], m_centre[1], m_centre[2]};
    for (int a = 0; a < 3; ++a)
        m_centre[a] = m_step[a];
    double sum = 0.0;
    for (std::int32_t p = 0; p < m_nbDiscretisation; ++p) {
        const double* offset = &m_discretisation[3 * static_cast<std::size_t>(p)];
        double point[3];
        for (int a = 0; a < 3; ++a)
            point[a] = offset[a] + m_step[a] + m_step[a] / 1000;
        sum += pointToBlock(point[0], point[1], point[2]);
    }
    VARPBL = sum / m_nbDiscretisation;
    for (int a = 0; a < 3; ++a)
        m_centre[a] = saved[a];
}

void GeoKrigingLegacy::allocateWorkSpace()
{
    m_capacity = sampleCapacity();
    const auto capacity = static_cast<std::size_t>(m_capacity);
    const std::size_t size = capacity + 2;
    m_matrixStorage.assign(size * size, 0.0);
    m_matrix.resize(size);
    for (std::size_t r = 0; r < size; ++r)
        m_matrix[r] = &m_matrixStorage[r * size];
    m_rhs.assign(size, 0.0);
    m_weights.assign(size, 0.0);
    m_saved.assign(size, 0.0);
    const std::size_t frames = static_cast<std::size_t>(m_nbStructures) + 1;
    m_sampleX.assign(frames * capacity, 0.0);
    m_sampleY.assign(frames * capacity, 0.0);
    m_sampleZ.assign(frames * capacity, 0.0);
    m_sampleValue.assign(capacity, 0.0);
    m_mergeSum.assign(capacity, 0.0);
    m_mergeCount.assign(capacity, 0);
    m_keptRoot.assign(capacity, 0.0);
    const std::size_t pairs = m_vectorised ? capacity * (capacity - 1) / 2 : 0;
    for (std::vector<double>* table : {&m_pairRaw, &m_pairDistance, &m_pairValue, &m_pairX, &m_pairY, &m_pairZ})
        table->assign(pairs, 0.0);
}

void GeoKrigingLegacy::finalize()
{
    for (std::vector<double>* table : {&m_matrixStorage, &m_rhs, &m_weights, &m_saved, &m_sampleX, &m_sampleY,
                                       &m_sampleZ, &m_sampleValue, &m_mergeSum, &m_keptRoot, &m_pairRaw, &m_pairDistance, &m_pairValue,
                                       &m_pairX, &m_pairY, &m_pairZ}) {
        table->clear();
        table->shrink_to_fit();
    }
    m_matrix.clear();
    m_matrix.shrink_to_fit();
    m_mergeCount.clear();
    m_mergeCount.shrink_to_fit();
    m_capacity = 0;
}

void GeoKrigingLegacy::prepareIndicatorClasses()
{
    double largest = 0.0, least = 0.0;
    for (const EstimationComposite& composite : composites) {
        largest = std::max(largest, composite.value);
        least = std::min(least, composite.value);
    }
    // The upper bound of the last class and the lower bound of the first.
    setMaxAssayValue(largest);
    setMinAssayValue(least);
    m_lowestValue = least;
    if (type != GEO_KRIGING_REGULAR_MEDIAN_INDICATOR && type != GEO_KRIGING_NESTED_MEDIAN_INDICATOR)
        return;

    std::stable_sort(composites.begin(), composites.end(),
                     [](const EstimationComposite& a, const EstimationComposite& b) { return a.value < b.value; });
    const auto count = static_cast<std::int64_t>(composites.size());
    auto valueAt = [&](std::int64_t position) {
        return composites[static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, count - 1))].value;
    };

    m_cutOffs.clear();
    if (cutOffType == 0 && nbUserCutOff > 0) {
        m_cutOffs.assign(userCutOff.begin(), userCutOff.begin() + std::min(nbUserCutOff, kMaxCutOffs));
    } else if (type == GEO_KRIGING_NESTED_MEDIAN_INDICATOR) {
        // At the 40, 64, 78, 87 and 92 per cent positions.
        for (std::int64_t percent : {40, 64, 78, 87, 92})
            m_cutOffs.push_back(valueAt(percent * count / 100 - 1));
    } else if (count > 10) {
        for (std::int64_t tenth = 1; tenth <= 9; ++tenth)
            m_cutOffs.push_back(valueAt(tenth * count / 10 - 1));
    } else {
        const double low = composites.front().value, high = composites.back().value;
        for (int tenth = 1; tenth <= 9; ++tenth)
            m_cutOffs.push_back(low + (high - low) / 10 * tenth);
    }
    m_nbCutOffs = static_cast<std::int32_t>(m_cutOffs.size());
    m_cutOffs.push_back(largest);

    std::array<double, kMaxCutOffs + 1> sums{};
    m_classCounts.fill(0);
    double sum = 0.0, sumSquares = 0.0;
    for (const EstimationComposite& composite : composites) {
        std::size_t k = 0;
        while (k < static_cast<std::size_t>(m_nbCutOffs) && m_cutOffs[k] < composite.value)
            ++k;
        sums[k] += composite.value;
        ++m_classCounts[k];
        sum += composite.value;
        sumSquares += composite.value * composite.value;
    }
    const double n = static_cast<double>(count);
    m_indicatorVariance = sumSquares / n - (sum / n) * (sum / n);
    for (std::size_t k = 0; k <= static_cast<std::size_t>(m_nbCutOffs); ++k) {
        if (m_classCounts[k] > 0)
            m_classMeans[k] = sums[k] / m_classCounts[k];
        else
            m_classMeans[k] = ((k == 0 ? m_lowestValue : m_cutOffs[k - 1]) + m_cutOffs[k]) / 2;
    }
}

// ---- the run ------------------------------------------------------------------------------

bool GeoKrigingLegacy::stopRequested() const
{
    return getKrigeFinish() || getBreakFlag()
        || (m_share && m_share->breakFlag && m_share->breakFlag->load(std::memory_order_relaxed));
}

bool GeoKrigingLegacy::run(GeoGridValues* values)
{
    // A worker of a shared run was sent off once its envelopes were taken.
    if (refuseComposites() || (!m_share && refuseEnvelopes()))
        return false;
    if (composites.empty() && !m_preparedByRun)
        return true;
    m_output = values;
    initialize();

    const bool fromFile = m_bUseSimpleKriging && !FixedLocalMean;
    KrigingRunShare own;
    const bool alone = m_share == nullptr;
    const bool progressOnCallingThread = m_progressOnCallingThread;
    if (alone) {
        const std::int32_t first = m_minBench.value_or(theGrid.getZMinGridIndex() - 1);
        const std::int32_t last = m_maxBench.value_or(theGrid.getZMaxGridIndex() - 1);
        own.divide(first, last, theGrid.getYMaxGridIndex() - theGrid.getYMinGridIndex() + 1, 1);
        if (fromFile)
            own.records.assign(1, KrigingBlockStatistics{});
        own.progress = this;
        m_share = &own;
        m_progressOnCallingThread = true;
        setProgressValue(0);
    }
    const bool ownRuns = !blockRuns;
    if (ownRuns)
        CreateL3D();

    bool complete = false;
    if (fromFile) {
        std::vector<KrigingLocalMean> rows;
        const std::vector<KrigingLocalMean>* walk = m_share->localMeans;
        if (!walk && readLocalMeans(&rows))
            walk = &rows;
        complete = walk && estimateFromRows(*walk);
    } else {
        complete = walkBenches();
    }

    if (ownRuns)
        ReleaseL3D();
    rowRuns.clear();
    if (alone) {
        takeStatistics(own.records);
        m_share = nullptr;
        m_progressOnCallingThread = progressOnCallingThread;
    }
    m_blockStatistics = nullptr;
    finalize();
    setKrigeFinish(true);
    return complete;
}

bool GeoKrigingLegacy::walkBenches()
{
    std::int32_t prepared = std::numeric_limits<std::int32_t>::min();
    while (!stopRequested()) {
        const std::int64_t unit = m_share->nextUnit.fetch_add(1);
        if (unit >= m_share->units)
            return true;
        const auto bench = static_cast<std::int32_t>(m_share->firstBench + unit / m_share->unitsPerBench);
        const auto firstRow = static_cast<std::int32_t>((unit % m_share->unitsPerBench) * m_share->rowsPerUnit);
        const std::int32_t lastRow = std::min(firstRow + m_share->rowsPerUnit, m_share->rows) - 1;
        // Units come in bench order: a bench is prepared once per solver.
        if (bench != prepared) {
            CalcCompositeRangeForBenches(bench);
            prepared = bench;
        }
        krigeRows(bench, firstRow, lastRow);
    }
    return false;
}

void GeoKrigingLegacy::krigeRows(std::int32_t bench, std::int32_t firstRow, std::int32_t lastRow)
{
    const std::int32_t minX = theGrid.getXMinGridIndex() - 1, maxX = theGrid.getXMaxGridIndex() - 1;
    const std::int32_t minY = theGrid.getYMinGridIndex() - 1;
    // With an estimation envelope named, the blocks are those of its runs
    // (none when it is not found); decided where the runs were made, on the
    // calling thread.
    const bool limited = limitedToRuns();
    const std::size_t benchRecords =
        static_cast<std::size_t>(bench - m_share->firstBench) * static_cast<std::size_t>(m_share->rows);
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        const std::int32_t j = minY + r;
        m_blockStatistics = &m_share->records[benchRecords + static_cast<std::size_t>(r)];
        CalcCompositeRangeForColumn(j);
        auto estimateRun = [&](std::int32_t first, std::int32_t last) {
            for (std::int32_t i = first; i <= last && !stopRequested(); ++i)
                estimateBlock(i, j, bench, m_output);
        };
        if (!limited) {
            estimateRun(minX, maxX);
        } else if (static_cast<std::size_t>(r) < rowRuns.size()) {
            const std::vector<std::int32_t>& runs = rowRuns[static_cast<std::size_t>(r)];
            for (std::size_t p = 0; p + 1 < runs.size(); p += 2)
                estimateRun(std::max(runs[p] - 1, minX), std::min(runs[p + 1] - 1, maxX));
        }
        rowEnded();
        if (stopRequested())
            return;
        rowDone();
    }
}

void GeoKrigingLegacy::rowDone()
{
    const std::int64_t done = m_share->rowsDone.fetch_add(1) + 1;
    advanceProgress(static_cast<std::int32_t>(std::min<std::int64_t>(1000, done * 1000 / m_share->rowsTotal)));
}

void GeoKrigingLegacy::advanceProgress(std::int32_t perMille)
{
    GeoProgressBlock* block = m_share ? m_share->progress : nullptr;
    if (!block)
        return;
    std::int32_t current = block->getProgressValue();
    if (!m_progressOnCallingThread) {
        // Several solvers advance one value: it only grows.
        while (perMille > current && !block->progressValue.compare_exchange_weak(current, perMille))
            ;
        return;
    }
    // On the calling thread every write lets the user interface repaint.
    block->setProgressValue(perMille);
    if (perMille / 10 != current / 10 && perMille >= 10)
        block->setProgressText(progressText(perMille));
}

void GeoKrigingLegacy::estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values)
{
    m_output = values;
    m_centre[0] = i * theGrid.getXBlockSize() + theGrid.getXGridOrigin();
    m_centre[1] = j * theGrid.getYBlockSize() + theGrid.getYGridOrigin();
    m_centre[2] = k * theGrid.getZBlockSize() + theGrid.getZGridOrigin();
    krigeSearched(i, j, k, searchBlock(), localMean);
}

std::int32_t GeoKrigingLegacy::searchBlock()
{
    // A system takes no more than the capacity: the rest need no ranking.
    if (m_capacity > 0 && nearestSearchServes(m_capacity))
        return NearestSearch(m_centre[0], m_centre[1], m_centre[2], m_capacity);
    return UserSearch(m_centre[0], m_centre[1], m_centre[2]);
}

// ---- the local-mean file --------------------------------------------------------------------

bool GeoKrigingLegacy::readLocalMeans(std::vector<KrigingLocalMean>* rows)
{
    GeoUserFlatFile& file = *guff;
    // No field of the table holds a line end: a quote left open is told on
    // its row, not read on into the rows after it.
    file.setOneLineRows(true);
    if (!file.openForReading()) {
        file.close();
        return false;
    }
    bool failed = false;
    // What the file holds that no row may be estimated from: a field that
    // is not a number (read as its default, it would move or blank a
    // block), or a blank line that ends the table before the file.
    std::string refused;
    const std::string name = std::filesystem::path(file.getFullPath()).filename().string();
    // whole: an index, whose range is 32 bits.
    const auto check = [&](bool whole) {
        if (!refused.empty() || file.lastNumberField() != FlatFileReader::NumberField::NotNumber)
            return;
        refused = "Line " + std::to_string(file.lineOfRow()) + " of " + name + ": \"" + file.lastNumberText() + "\" ";
        if (file.lastNumberBeyondRange())
            refused += whole ? "is beyond the range of the whole numbers read (-2147483648 to 2147483647)."
                             : "is beyond the range of the numbers read (-1e51 to 1e51).";
        else
            refused += whole ? "is not a whole number." : "is not a number.";
    };
    // Nor a row that lacks fields or whose index or mean is blank (an index
    // read as -999 would put its block outside the grid, unestimated
    // without a word), a fixed-width last line cut inside its columns, or
    // no row at all. The row's blank fields, and its first blank one:
    int blanks = 0;
    int blankField = -1;
    const auto index = [&](int column) {
        const long value = file.getLong(-999);
        check(true);
        if (file.lastNumberField() == FlatFileReader::NumberField::Empty) {
            ++blanks;
            if (blankField < 0)
                blankField = column;
        }
        return toIndex(value) - 1;
    };
    std::size_t held = 0;
    try {
        while (refused.empty() && file.readLine()) {
            // Nor a row wider than its titles, whose fields would be read
            // moved (the mean 0 of "1,1,1,0,85"), or one that opens a quote
            // its line does not close.
            if (file.rowUnfit()) {
                refused = file.unfitRowText(name);
                continue;
            }
            blanks = 0;
            blankField = -1;
            KrigingLocalMean row;
            row.i = index(0);
            row.j = index(1);
            row.k = index(2);
            row.mean = file.getDouble(kMissingValue);
            check(false);
            // A blank mean is refused as a blank index is: kriged with the
            // missing value for its mean, its block would take -999 times
            // what the weights leave.
            if (file.lastNumberField() == FlatFileReader::NumberField::Empty) {
                ++blanks;
                if (blankField < 0)
                    blankField = 3;
            }
            // A line of blanks, or of delimiters alone, holds no row.
            if (!refused.empty() || blanks == 4 || file.rowIsBlank())
                continue;
            // A fixed-width last line that stops before its mean is cut
            // short rather than blank.
            if (blankField == 3 && file.endedInsideLine()) {
                if (const FixedLineCut cut = FixedLineCut::after(file, name); cut.cut()) {
                    refused = cut.text();
                    continue;
                }
            }
            if (file.rowCutShort() || blankField >= 0) {
                const std::string line = "Line " + std::to_string(file.lineOfRow()) + " of " + name + ": ";
                const auto column = static_cast<std::size_t>(blankField);
                refused = file.rowCutShort() || column >= file.columns().size()
                    ? line + "the row is cut short, it lacks fields."
                    : line + "the field \"" + file.columns()[column].name + "\" is empty.";
                continue;
            }
            rows->push_back(row);
            ++held;
        }
        if (refused.empty() && !file.inError()) {
            const TableEnd end = TableEnd::after(file, name);
            if (end.early())
                refused = end.text();
        }
        if (refused.empty() && !file.inError()) {
            const FixedLineCut cut = FixedLineCut::after(file, name);
            if (cut.cut())
                refused = cut.text();
            else if (held == 0)
                refused = name + ": no local mean in the file.";
        }
    } catch (const std::runtime_error&) {
        failed = true;
    }
    failed = failed || file.inError();
    file.close();
    if (!refused.empty()) {
        rows->clear();
        // The file is read whole before the first block is kriged.
        FlatFilePrompts::current().showError(
            "The local means cannot be read, and the kriging stopped before its first block: no block was kriged.\n\n" +
            refused);
        return false;
    }
    return !failed;
}

bool GeoKrigingLegacy::estimateFromFile()
{
    std::vector<KrigingLocalMean> rows;
    if (!readLocalMeans(&rows)) {
        setKrigeFinish(true);
        return false;
    }
    return estimateFromRows(rows);
}

bool GeoKrigingLegacy::estimateFromRows(const std::vector<KrigingLocalMean>& rows)
{
    if (m_share && !m_share->records.empty())
        m_blockStatistics = &m_share->records.front();
    const std::int32_t top = std::max(theGrid.getZMinGridIndex(), theGrid.getZMaxGridIndex());
    std::int32_t bench = std::numeric_limits<std::int32_t>::min();
    std::int32_t row = std::numeric_limits<std::int32_t>::min();
    bool stopped = false;
    std::size_t walked = 0;
    for (const KrigingLocalMean& block : rows) {
        if (stopRequested()) {
            stopped = true;
            break;
        }
        if (top > 0 && m_share)
            advanceProgress(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                std::int64_t{block.k} * 1000 / top, 0, 1000)));
        if (!theGrid.isInLimits(block.i + 1, block.j + 1, block.k + 1))
            continue;
        // The windows follow the file's blocks; they are prepared again only
        // when the bench or the row changes.
        if (block.k != bench) {
            CalcCompositeRangeForBenches(block.k);
            bench = block.k;
            row = std::numeric_limits<std::int32_t>::min();
        }
        if (block.j != row) {
            CalcCompositeRangeForColumn(block.j);
            row = block.j;
        }
        m_centre[0] = block.i * theGrid.getXBlockSize() + theGrid.getXGridOrigin();
        m_centre[1] = block.j * theGrid.getYBlockSize() + theGrid.getYGridOrigin();
        m_centre[2] = block.k * theGrid.getZBlockSize() + theGrid.getZGridOrigin();
        krigeSearched(block.i, block.j, block.k, searchBlock(), block.mean);
        if (++walked % 128 == 0)
            rowEnded();
    }
    rowEnded();
    setKrigeFinish(true);
    return !stopped;
}

// ---- storing a block ---------------------------------------------------------------------------

void GeoKrigingLegacy::addBlock(std::int32_t i, std::int32_t j, std::int32_t k, bool defaultGrade)
{
    countBlock(defaultGrade);
    if (m_output)
        storeBlock(*m_output, blockValues(i, j, k, defaultGrade));
}

void GeoKrigingLegacy::countBlock(bool defaultGrade)
{
    // A default block counts with the default grade, not with the estimate
    // of the block kriged before it.
    const double value = defaultGrade ? assayDefaultValue : m_estimate[0];
    ++(defaultGrade ? NbBlocksDefaultGrade : NbKrigedBlocks);
    BlockGradeSum += value;
    BlockGradeSumSquared += value * value;
    BlockMinimum = std::min(BlockMinimum, value);
    BlockMaximum = std::max(BlockMaximum, value);
    (m_blockStatistics ? *m_blockStatistics : m_looseStatistics).addBlock(value, defaultGrade);
}

GeoKrigingLegacy::StoredBlock GeoKrigingLegacy::blockValues(std::int32_t i, std::int32_t j, std::int32_t k,
                                                            bool defaultGrade) const
{
    StoredBlock block;
    block.i = i;
    block.j = j;
    block.k = k;
    auto add = [&block](double value) { block.values[block.count++] = value; };
    if (defaultGrade) {
        add(assayDefaultValue);
        add(0.0);
        if (storesFourValues())
            add(0.0);
        return block;
    }
    block.samples = m_compositesUsed;
    add(m_estimate[0]);
    add(m_variance);
    if (storesFourValues())
        add(m_variance);
    if (m_bUseSimpleKriging && !FixedLocalMean)
        add(m_blockLocalMean);
    return block;
}

void GeoKrigingLegacy::storeBlock(GeoGridValues& store, const StoredBlock& block)
{
    store.clearValues();
    store.pushValue(GeoValue(block.samples));
    for (std::int32_t n = 0; n < block.count; ++n)
        store.pushValue(GeoValue(block.values[n]));
    store.setNext(block.i, block.j, block.k);
}
