// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/GeoKriging.h"
#include "domain/estimation/GeoVariogram.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class GeoGridValues;
class GeoProgressBlock;

// One row of the local-mean file: a block by its 0-based indices and the
// local mean of simple kriging there.
struct KrigingLocalMean {
    std::int32_t i = 0;
    std::int32_t j = 0;
    std::int32_t k = 0;
    double mean = 0.0;
};

// What the solvers of one run share: the lock of the block store (and the
// signal of a solver's end), the counter that hands out the work, the rows
// done for the progress, and one statistics record per row of every bench,
// written only by the solver that took the row. The work goes out in units
// of rows of one bench, in bench and row order: whole benches when there
// are many, else parts of them, so that few benches still keep every worker
// busy. The records are added up in bench and row order, so the totals do
// not depend on who did which row. The local-mean walk has one record and
// the file's rows, read beforehand.
struct KrigingRunShare {
    std::mutex lock;
    std::condition_variable ended;
    std::atomic<std::int64_t> nextUnit{0};
    std::int32_t firstBench = 0;
    std::int32_t lastBench = -1;
    std::int32_t rows = 0;
    std::int32_t rowsPerUnit = 1;
    std::int64_t unitsPerBench = 0;
    std::int64_t units = 0;
    std::atomic<std::int64_t> rowsDone{0};
    std::int64_t rowsTotal = 1;
    // The per-mille progress value the solvers advance, and the break flag
    // they watch besides their own stop request.
    GeoProgressBlock* progress = nullptr;
    const std::atomic<bool>* breakFlag = nullptr;
    std::vector<KrigingBlockStatistics> records;
    const std::vector<KrigingLocalMean>* localMeans = nullptr;

    // The benches first to last of rows rows each, for this many workers:
    // about eight units to a worker.
    void divide(std::int32_t first, std::int32_t last, std::int32_t rowCount, std::int32_t workers)
    {
        firstBench = first;
        lastBench = last;
        rows = std::max(rowCount, 0);
        const std::int64_t benches = std::max<std::int64_t>(0, std::int64_t{last} - first + 1);
        const std::int64_t wanted = std::max<std::int64_t>(1, std::int64_t{std::max(workers, 1)} * 8);
        const std::int64_t cells = benches * rows;
        rowsPerUnit = static_cast<std::int32_t>(std::clamp<std::int64_t>((cells + wanted - 1) / wanted, 1,
                                                                          std::max(rows, 1)));
        unitsPerBench = rows > 0 ? (rows + rowsPerUnit - 1) / rowsPerUnit : 0;
        units = benches * unitsPerBench;
        nextUnit = 0;
        rowsTotal = std::max<std::int64_t>(1, cells);
        records.assign(static_cast<std::size_t>(cells), KrigingBlockStatistics{});
    }
};

// The kriging solver. A run visits the benches, rows and blocks of the grid
// (within the estimation envelope's runs), searches the samples of every
// block, builds and solves the kriging system in covariance form (C0 less
// the variogram) and stores the block's values:
//     kriged: the samples used (long), the estimate, the standard error
//             (doubles); the standard error again for lognormal and
//             median-indicator kriging; the block's local mean when it
//             comes from the local-mean file;
//     default grade (fullGrid, too few samples): 0, the default grade, 0,
//             and a further 0 for lognormal and median-indicator kriging.
// C0 is the total sill of the structures (nugget and sills), or, with a
// linear structure, the variogram across the search box.
//
// Simple kriging: estimate = sum of weight x value + (1 - W) x mean,
// variance = sum of weight x block variogram + (1 - W) x C0 - VARPBL, with
// W the sum of the weights. Ordinary kriging divides by W (the weights of
// the samples that take part) and subtracts the Lagrange value.
//
// Samples at one place (closer than the coincidence distance) enter the
// system as one sample at their mean value, and are counted as merged. A
// variance below 0 by no more than 1e-9 of the sill is round-off and read as
// 0; a larger negative one is an error.
//
// A block whose system cannot be solved (a pivot of 0), whose
// weights sum to 0 where they divide, or whose local mean is not positive in
// lognormal simple kriging is not stored and counts as a singular system.
class GeoKrigingLegacy : public GeoKriging {
public:
    GeoKrigingLegacy();
    // The settings of the other; the working state is rebuilt by a run.
    GeoKrigingLegacy(const GeoKrigingLegacy& other);
    GeoKrigingLegacy& operator=(const GeoKrigingLegacy& other);
    ~GeoKrigingLegacy() override;

    // The benches a run walks (0-based); by default the grid's.
    void setMinBench(std::int32_t bench) { m_minBench = bench; }
    void setMaxBench(std::int32_t bench) { m_maxBench = bench; }
    // Set to stop a run before its next block; set when a run has ended.
    bool getKrigeFinish() const { return KrigeFinish.load(std::memory_order_relaxed); }
    void setKrigeFinish(bool finish) { KrigeFinish.store(finish, std::memory_order_relaxed); }

    // Prepares the structures, the discretisation, C0, VARPBL, the work
    // space, the indicator classes and the composites; resets the
    // statistics.
    void initialize() override;
    // Searches and kriges one block (0-based indices) and stores it.
    void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values) override;
    void finalize() override;
    // Kriges the benches (or, for simple kriging without a fixed local mean,
    // the blocks of the local-mean file) into the store. True at once
    // without composites; false when stopped (break flag or KrigeFinish) or
    // when the local-mean file cannot be read.
    bool run(GeoGridValues* values) override;
    // Kriges the blocks of the local-mean file with their local means;
    // false when stopped or when the file cannot be read.
    bool estimateFromFile();
    // Reads the rows of the local-mean file, the indices made 0-based (a
    // blank mean read as -999); false when it cannot be read, and, told with
    // its line and no row kept, when a field is not a number, a row lacks
    // fields or has a blank index, a blank line ends the table before the
    // file, a fixed-width last line ends inside its columns or no row is
    // held.
    bool readLocalMeans(std::vector<KrigingLocalMean>* rows);

    // The C0 of the last initialize.
    double getC0() const { return C0; }

protected:
    // What is stored for a block: the samples used (a long) and up to four
    // doubles.
    struct StoredBlock {
        std::int32_t i = 0, j = 0, k = 0;
        std::int32_t samples = 0;
        std::int32_t count = 0;
        double values[4] = {0, 0, 0, 0};
    };

    // Counts the block in the statistics and stores its values.
    virtual void addBlock(std::int32_t i, std::int32_t j, std::int32_t k, bool defaultGrade);
    // Called after every row of blocks (and at the end of the local-mean
    // walk's blocks).
    virtual void rowEnded() {}
    void countBlock(bool defaultGrade);
    // The values of the block just kriged, or of a default block.
    StoredBlock blockValues(std::int32_t i, std::int32_t j, std::int32_t k, bool defaultGrade) const;
    // A store that cannot write keeps its own error.
    static void storeBlock(GeoGridValues& store, const StoredBlock& block);

    // Runs over the share's benches (or walk) with the share's progress.
    void setRunShare(KrigingRunShare* share) { m_share = share; }
    // The progress is written through the progress block (which lets the
    // user interface repaint) rather than only into its value.
    void setProgressOnCallingThread(bool calling) { m_progressOnCallingThread = calling; }
    bool stopRequested() const;

    // ---- the last kriged block, for the derived classes ----
    std::int32_t getSamplesUsed() const { return m_samplesUsed; }
    double getWeight(std::int32_t i) const { return m_weights[static_cast<std::size_t>(i)]; }
    double getLagrange() const { return m_weights[static_cast<std::size_t>(m_samplesUsed)]; }
    double getEstimate() const { return m_estimate[0]; }
    // The standard error (the variance when it was negative).
    double getStandardError() const { return m_variance; }

    // 0 for a variance below 0 by no more than round-off of the sill.
    static double withoutRoundOff(double variance, double sill);

    // Whether the bulk fill builds the sample pairs' entries.
    bool m_vectorised = false;

    // Screens the composites when not yet done, makes the indicator classes
    // and the run's z order, bench windows and frame coordinates.
    void prepareComposites();
    // Marks the composites prepared by the run that shares them: a copy of
    // this object then kriges from the shared lists without composites of
    // its own, and its initialize prepares only its own work space.
    void setPreparedByRun(bool prepared) { m_preparedByRun = prepared; }

private:
    void copySolverSettings(const GeoKrigingLegacy& other);
    bool walkBenches();
    // Rows first to last (counted from the grid's first row) of the bench.
    void krigeRows(std::int32_t bench, std::int32_t firstRow, std::int32_t lastRow);
    bool estimateFromRows(const std::vector<KrigingLocalMean>& rows);
    void rowDone();
    void advanceProgress(std::int32_t perMille);
    // Searches the samples of the block at the centre; the count found.
    std::int32_t searchBlock();
    // Kriges the block from the last search's samples with the local mean.
    void krigeSearched(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t found, double blockMean);

    // ---- preparation ----
    void prepareStructures();
    void prepareDiscretisation();
    void computeC0();
    void computeVARPBL();
    void allocateWorkSpace();
    void prepareIndicatorClasses();
    std::int32_t sampleCapacity() const;

    // ---- the system ----
    // The summed variogram of a raw lag (0 below a squared length of 1e-6).
    double variogram(double dx, double dy, double dz) const;
    // The variogram averaged between the point and the block's
    // discretisation points.
    double pointToBlock(double px, double py, double pz) const;
    // Takes the first n samples of the search into the sample table, those
    // at one place as one; the number of samples of the system.
    std::int32_t gatherSamples(std::int32_t n);
    bool buildAndSolve(std::int32_t n);
    void fillPairsPlain(std::int32_t n);
    void fillPairsBulk(std::int32_t n);

    // ---- post-processing; false when the block is not stored ----
    bool takesPart(std::int32_t i) const;
    // Adds up, over the samples that take part, the weights (w), the
    // weighted block variograms (g) and the weighted values (e); ordinary
    // kriging divides g and e by w, and fails (counted as singular) when w
    // is 0.
    bool weightedSums(std::int32_t n, double* w, double* g, double* e);
    bool finishOrdinary(std::int32_t n);
    bool finishLognormal(std::int32_t n);
    bool finishMedianIndicator(std::int32_t n);
    void checkVariance(double variance);

    // Working copies of the first structures.
    std::vector<GeoVariogram> m_structures;
    std::int32_t m_nbStructures = 0;
    GeoGridValues* m_output = nullptr;
    double m_centre[3] = {0, 0, 0};
    // Entry 0 the estimate; during indicator work the proportions above the
    // cut-offs.
    std::array<double, kMaxCutOffs + 1> m_estimate{};
    double C0 = 0.0;
    double m_blockLocalMean = 0.0;
    std::array<double, kMaxCutOffs + 1> m_conditional{};
    std::array<double, kMaxCutOffs + 1> m_classMeans{};
    std::array<std::int32_t, kMaxCutOffs + 1> m_classCounts{};
    double m_previous = 0.0;
    double m_logDeviation = 0.0;
    double m_variance = 0.0;
    double m_classEstimate = 0.0;
    double m_classSecondMoment = 0.0;
    double m_step[3] = {1, 1, 1};
    double m_firstOffset[3] = {0, 0, 0};
    double m_indicatorVariance = 0.0;
    // The cut-offs of the indicator classes in use, the largest value after
    // the last.
    std::vector<double> m_cutOffs;
    std::int32_t m_nbCutOffs = 0;
    double m_lowestValue = 0.0;
    // The discretisation points as offsets from the block centre.
    std::vector<double> m_discretisation;
    std::int32_t m_nbDiscretisation = 1;
    bool m_preparedByRun = false;
    std::int32_t m_solveStatus = 0;
    std::int32_t m_systemSize = 0;
    std::int32_t m_samplesUsed = 0;
    std::int32_t m_capacity = 0;

    // Per sample of the block: raw coordinates, then those rotated into each
    // structure (structure s at (s + 1) * capacity); values and block
    // variograms.
    std::vector<double> m_sampleX, m_sampleY, m_sampleZ;
    std::vector<double> m_sampleValue;
    // Values and counts of the samples merged at one place.
    std::vector<double> m_mergeSum;
    std::vector<std::int32_t> m_mergeCount;
    // The square roots of the search distances of the samples kept.
    std::vector<double> m_keptRoot;
    std::int32_t m_compositesUsed = 0;
    std::vector<double> m_saved;
    // The bulk fill's pair tables.
    std::vector<double> m_pairRaw, m_pairDistance, m_pairValue, m_pairX, m_pairY, m_pairZ;
    // The matrix (rows into one block of storage), right-hand side, solution.
    std::vector<double> m_matrixStorage;
    std::vector<double*> m_matrix;
    std::vector<double> m_rhs;
    std::vector<double> m_weights;

    std::optional<std::int32_t> m_minBench;
    std::optional<std::int32_t> m_maxBench;
    std::atomic<bool> KrigeFinish{false};
    KrigingRunShare* m_share = nullptr;
    bool m_progressOnCallingThread = false;
    KrigingBlockStatistics* m_blockStatistics = nullptr;
    KrigingBlockStatistics m_looseStatistics;
};
