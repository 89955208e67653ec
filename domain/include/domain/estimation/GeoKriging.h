// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GeoDeque;
class GeoGridValues;
class GeoUserFlatFile;

// Kriging types; any other value is kriged as ordinary kriging.
inline constexpr std::int32_t GEO_KRIGING_ORDINARY = 0;
inline constexpr std::int32_t GEO_KRIGING_LOGNORMAL = 1;
inline constexpr std::int32_t GEO_KRIGING_INDICATOR = 3;
inline constexpr std::int32_t GEO_KRIGING_REGULAR_MEDIAN_INDICATOR = 5;
inline constexpr std::int32_t GEO_KRIGING_NESTED_MEDIAN_INDICATOR = 6;

// Kinds of error a kriging run counts (LogError).
inline constexpr std::int32_t GEO_KRIGING_ERROR_SINGULAR = 1;
inline constexpr std::int32_t GEO_KRIGING_ERROR_NEGATIVE_VARIANCE = 2;
inline constexpr std::int32_t GEO_KRIGING_ERROR_NEGATIVE_LOG_VARIANCE = 3;
inline constexpr std::int32_t GEO_KRIGING_ERROR_NEGATIVE_GRADE = 4;

// The statistics of the blocks a run searched, for one bench or one walk.
// A run keeps one record per bench and adds them up in bench order, so that
// its totals do not depend on how the benches were shared out.
struct KrigingBlockStatistics {
    std::int32_t visited = 0; // blocks searched, whatever came of them
    std::int32_t kriged = 0;
    std::int32_t defaults = 0;
    double sum = 0.0;
    double sumSquared = 0.0;
    double minimum = 1e38;
    double maximum = -1e38;
    // The blocks searched that got nothing in the results (too few samples
    // without the default grade, or a system that gave no estimate), by
    // their 0-based column, row and bench: the caller tells what became of
    // them.
    std::vector<std::array<std::int32_t, 3>> unkriged;

    void addBlock(double value, bool defaultGrade);
};

// The kriging settings beyond the estimation base: the kriging type, the
// variogram structures, the indicator and cut-off options, the local mean
// and simple kriging, the descriptions of the local-mean input file and of
// the output file; and the statistics of the last run. Stored under
// "KrigeWrapper". The solver is GeoKrigingLegacy, the program's kriging
// object GeoKrigingThreaded.
//
// A copy has its own variogram list and file descriptions.
class GeoKriging : public GeoEstimationAlgorithm {
public:
    static constexpr std::int32_t kMaxCutOffs = 24;
    // Structures beyond these are kept but not used.
    static constexpr std::int32_t kMaxStructures = 10;
    // Samples beyond these in a block's search are not used.
    static constexpr std::int32_t kMaxSamples = 1000;
    // The missing value of the two file descriptions.
    static constexpr double kMissingValue = -999.0;

    GeoKriging();
    GeoKriging(const GeoKriging& other);
    GeoKriging& operator=(const GeoKriging& other);
    ~GeoKriging() override;

    // Also on the grid, the ellipsoid and the variogram list.
    void setSerialMode(std::int32_t mode) override;
    // A GeoKrigingLegacy, whatever the class of this object.
    GeoStream* createInstance() const override;
    using GeoEstimationAlgorithm::createInstance;
    // The "KrigeWrapper" record. A stream that fails leaves the settings as
    // they were.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // ---- settings ----
    // The kriging type (GEO_KRIGING_...); it hides the object type code of
    // the framework object, which stays readable as GeoObject::getType().
    void setType(std::int32_t krigingType) { type = krigingType; }
    void setAlgoType(std::int32_t krigingType) { type = krigingType; }
    std::int32_t getType() const { return type; }
    void setUseSimpleKriging(bool simple) { m_bUseSimpleKriging = simple; }
    bool getUseSimpleKriging() const { return m_bUseSimpleKriging; }
    // Simple kriging takes the local mean for every block, or, when not
    // fixed, walks the blocks and their local means of the local-mean file.
    void setUseFixedLocalMean(bool fixed) { FixedLocalMean = fixed; }
    bool getUseFixedLocalMean() const { return FixedLocalMean; }
    // Stores the whole number as the real local mean.
    void setLocalMean(std::int32_t mean) { localMean = static_cast<double>(mean); }
    // The local mean as typed, fraction kept.
    void setFixedLocalMean(double mean) { localMean = mean; }
    double getLocalMean() const { return localMean; }
    // Printed by the summary for indicator kriging.
    void setIndicatorValue(double value) { indicatorValue = value; }
    double getIndicatorValue() const { return indicatorValue; }
    // The indicator type; the first min(count, 24) cut-offs are the user's.
    // A count of 0 or less asks for cut-offs derived from the data and
    // keeps the old values.
    void setMedianIndicator(std::int32_t indicator, std::int32_t count, const double* cutOffs);
    std::int32_t getIndicatorType() const { return indicatorType; }
    // 0 the user's cut-offs, 1 derived from the data.
    std::int32_t getCutOffType() const { return cutOffType; }
    // After setMedianIndicator, where the user's choice is kept apart from
    // the count (the parameter sheet keeps both).
    void setCutOffType(std::int32_t type) { cutOffType = type; }
    std::int32_t getNbUserCutOff() const { return nbUserCutOff; }
    // 0 out of range.
    double getUserCutOff(std::int32_t index) const;
    void setAlgoPrefs(bool zeroByPassFlag, bool removeNegsFlag, bool fullGridFlag);
    void getAlgoPrefs(bool* zeroByPassFlag, bool* removeNegsFlag, bool* fullGridFlag) const;
    // Replaces the structures by a copy of the list (a list of GeoVariogram).
    void setVariogram(const GeoDeque* list);
    GeoDeque* getVariogram() { return theVariograms.get(); }
    void setMinGlobalSample(std::int32_t count) { nMinNbGlobalSamples = count; }
    // The descriptions of the local-mean file ("ix", "iy", "iz", "localMean")
    // and of the output file ("ix", "iy", "iz", "NbSample", "GradeSpi",
    // "stdError", "RelStdError", "localMean"), owned by this object.
    GeoUserFlatFile* getLocalMeanFile() { return guff.get(); }
    GeoUserFlatFile* getOutputFile() { return output.get(); }
    // Takes the description over and frees the one it replaces (not the
    // same one twice).
    void setOutputFile(GeoUserFlatFile* file);

    // ---- statistics of the last run ----
    // The blocks the run searched: those kriged, those given the default
    // grade and those that got nothing in the results.
    std::int32_t getNbVisitedBlocks() const { return NbVisitedBlocks; }
    std::int32_t getNbKrigedBlocks() const { return NbKrigedBlocks; }
    std::int32_t getNbBlocksDefaultGrade() const { return NbBlocksDefaultGrade; }
    // The blocks searched that got nothing in the results, in bench and row
    // order (0-based column, row, bench; a local-mean file's block as often
    // as the file lists it).
    const std::vector<std::array<std::int32_t, 3>>& getUnkrigedBlocks() const { return UnkrigedBlocks; }
    double getVARPBL() const { return VARPBL; }
    double getBlockGradeSum() const { return BlockGradeSum; }
    double getBlockGradeSumSquared() const { return BlockGradeSumSquared; }
    double getBlockMinimum() const { return BlockMinimum; }
    double getBlockMaximum() const { return BlockMaximum; }
    std::int32_t getNbEquationErrors() const { return nbEquationErrors; }
    std::int32_t getNbNegativeVarianceErrors() const { return nbNegativeVarianceErrors; }
    std::int32_t getNbNegativeGradeErrors() const { return nbNegativeGradeErrors; }
    // Composites of the last run that entered a block's system merged into
    // a nearer one at the same place (counted once per block).
    std::int32_t getNbMergedSamples() const { return nbMergedSamples; }
    // The composites held now.
    std::int32_t getNbSampleUsed() const { return static_cast<std::int32_t>(composites.size()); }
    // The composites at the start and at the end of the last threaded run.
    std::int32_t getNbSamplesLoaded() const { return nbSamplesLoaded; }
    std::int32_t getNbCompositesCounted() const { return nbCompositesCounted; }

    // ---- reports ----
    // Counts one error: 1 a singular system, 2 and 3 a negative variance
    // (plain, log), 4 a negative grade; other kinds are ignored. Nothing
    // raises the log's detail level, so no text is written.
    void LogError(std::int32_t kind, std::int32_t detail, GeoKriging& source);
    void LogDumpData();
    const std::string& getLogText() const { return logText; }
    // Replaces out with the run's summary under the title.
    void LogSummaryToString(std::string& out, std::string title);
    // Writes the stored blocks to the output file, in bench, row and column
    // order: per row the 1-based block indices, then the block's values in
    // their stored order (a local mean stored after a single standard error
    // goes to "localMean"); fields a block has no value for get the missing
    // value. Without chosen output fields every member is written. False,
    // with the file's error shown and the target as it was, when it cannot
    // be written.
    bool writeBlock(GeoGridValues* store);

    // The progress text of a per-mille value: the whole per cent and " %".
    static std::string progressText(std::int32_t perMille);

protected:
    void resetStatistics();
    // The statistics of the blocks from the records, added in their order.
    void takeStatistics(const std::vector<KrigingBlockStatistics>& records);
    // Whether blocks of this type store the standard error twice.
    bool storesFourValues() const;

    std::int32_t type = GEO_KRIGING_ORDINARY;
    bool m_bUseSimpleKriging = false;
    std::int32_t indicatorType = 0;
    std::int32_t cutOffType = 0;
    bool zeroByPass = false;
    bool removeNegs = false;
    bool fullGrid = false;
    double localMean = 0.0;
    double indicatorValue = 0.0;
    std::int32_t nbUserCutOff = 0;
    std::array<double, kMaxCutOffs> userCutOff{};
    bool FixedLocalMean = true;
    std::unique_ptr<GeoUserFlatFile> guff;
    std::unique_ptr<GeoDeque> theVariograms;
    std::int32_t logLevel = 0;
    std::int32_t nbEquationErrors = 0;
    std::int32_t nbNegativeVarianceErrors = 0;
    std::int32_t nbNegativeGradeErrors = 0;
    std::int32_t nbMergedSamples = 0;
    std::string logText;
    std::int32_t NbVisitedBlocks = 0;
    std::int32_t NbKrigedBlocks = 0;
    std::int32_t NbBlocksDefaultGrade = 0;
    std::vector<std::array<std::int32_t, 3>> UnkrigedBlocks;
    double VARPBL = 0.0;
    double BlockGradeSum = 0.0;
    double BlockGradeSumSquared = 0.0;
    double BlockMinimum = 1e38;
    double BlockMaximum = -1e38;
    std::int32_t nbCompositesCounted = 0;
    std::int32_t nbSamplesLoaded = 0;
    std::unique_ptr<GeoUserFlatFile> output;

private:
    void copyKrigingFields(const GeoKriging& other);
    void serializeRecord(std::iostream* stream, bool reading, bool framed);
};
