// SPDX-License-Identifier: GPL-3.0-or-later
// The kriging settings, their copies and their stored record; the reports
// are in GeoKrigingReports.cpp.
#include "domain/estimation/GeoKriging.h"

#include "StreamRestore.h"
#include "domain/estimation/GeoKrigingLegacy.h"
#include "domain/estimation/GeoVariogram.h"
#include "domain/framework/GeoDeque.h"
#include "flatfile/GeoUserFlatFile.h"

#include <algorithm>

namespace {

// A description of the given members, each missing as -999, whose widths
// follow the format of three digits and three decimals.
std::unique_ptr<GeoUserFlatFile> makeDescription(const std::vector<std::string>& names,
                                                 const std::vector<long>& types)
{
    // One missing-value default is made for each name, and only the number of names is passed on,
    // so the types must be as many as the names: a shorter list would be read past its end.
    const std::vector<double> defaults(names.size(), GeoKriging::kMissingValue);
    auto file = std::make_unique<GeoUserFlatFile>();
    file->setFormat(3, 3, 3, 0, 0);
    file->setMembers(names.data(), types.data(), defaults.data(), static_cast<long>(names.size()));
    return file;
}

// The order of these members is a contract: readLocalMeans reads each row by position, three whole
// numbers and then one real, without looking up the names.
std::unique_ptr<GeoUserFlatFile> makeLocalMeanDescription()
{
    const long integer = GeoUserFlatFile::ValueLong, real = GeoUserFlatFile::ValueDouble;
    return makeDescription({"ix", "iy", "iz", "localMean"}, {integer, integer, integer, real});
}

// The members follow the order in which a block is stored: its indices, its sample count, then its
// real values.
std::unique_ptr<GeoUserFlatFile> makeOutputDescription()
{
    const long integer = GeoUserFlatFile::ValueLong, real = GeoUserFlatFile::ValueDouble;
    return makeDescription({"ix", "iy", "iz", "NbSample", "GradeSpi", "stdError", "RelStdError", "localMean"},
                           {integer, integer, integer, integer, real, real, real, real});
}

// Both the constructor and setVariogram with a null list use this, so theVariograms is an object
// in either case; setSerialMode and serializeRecord rely on that, as they dereference it
// unchecked.
std::unique_ptr<GeoDeque> makeVariogramList()
{
    return std::make_unique<GeoDeque>(static_cast<GeoObject*>(new GeoVariogram()));
}

} // namespace

// Kriged and default blocks are counted apart, but both enter the sums and the extremes. A kriged
// 2.0 followed by a default 0.5 gives one of each, a sum of 2.5 and a sum of squares of 4.25. The
// visited count and the unkriged list are not touched here.
void KrigingBlockStatistics::addBlock(double value, bool defaultGrade)
{
    ++(defaultGrade ? defaults : kriged);
    sum += value;
    sumSquared += value * value;
    minimum = std::min(minimum, value);
    maximum = std::max(maximum, value);
}

// ---- construction and copies ------------------------------------------------------

GeoKriging::GeoKriging()
    : guff(makeLocalMeanDescription()), theVariograms(makeVariogramList()), output(makeOutputDescription())
{
}

GeoKriging::GeoKriging(const GeoKriging& other) : GeoEstimationAlgorithm(other)
{
    copyKrigingFields(other);
}

GeoKriging& GeoKriging::operator=(const GeoKriging& other)
{
    if (this == &other)
        return *this;
    GeoEstimationAlgorithm::operator=(other);
    copyKrigingFields(other);
    return *this;
}

GeoKriging::~GeoKriging() = default;

// The copy constructor and the assignment share this list, so a field added to the class must be
// added here or copies will silently lack it. The source must hold its guff, its variogram list
// and its output, as each is dereferenced.
void GeoKriging::copyKrigingFields(const GeoKriging& other)
{
    type = other.type;
    m_bUseSimpleKriging = other.m_bUseSimpleKriging;
    indicatorType = other.indicatorType;
    cutOffType = other.cutOffType;
    zeroByPass = other.zeroByPass;
    removeNegs = other.removeNegs;
    fullGrid = other.fullGrid;
    localMean = other.localMean;
    indicatorValue = other.indicatorValue;
    nbUserCutOff = other.nbUserCutOff;
    userCutOff = other.userCutOff;
    FixedLocalMean = other.FixedLocalMean;
    // Each object owns its own list and descriptions.
    guff = std::make_unique<GeoUserFlatFile>(*other.guff);
    theVariograms = std::make_unique<GeoDeque>(*other.theVariograms);
    logLevel = other.logLevel;
    // The counters and block statistics travel with the settings, so a copy reports its source's
    // last results until resetStatistics or a new run replaces them.
    nbEquationErrors = other.nbEquationErrors;
    nbNegativeVarianceErrors = other.nbNegativeVarianceErrors;
    nbNegativeGradeErrors = other.nbNegativeGradeErrors;
    nbMergedSamples = other.nbMergedSamples;
    logText = other.logText;
    NbVisitedBlocks = other.NbVisitedBlocks;
    NbKrigedBlocks = other.NbKrigedBlocks;
    NbBlocksDefaultGrade = other.NbBlocksDefaultGrade;
    UnkrigedBlocks = other.UnkrigedBlocks;
    VARPBL = other.VARPBL;
    BlockGradeSum = other.BlockGradeSum;
    BlockGradeSumSquared = other.BlockGradeSumSquared;
    BlockMinimum = other.BlockMinimum;
    BlockMaximum = other.BlockMaximum;
    nbCompositesCounted = other.nbCompositesCounted;
    nbSamplesLoaded = other.nbSamplesLoaded;
    output = std::make_unique<GeoUserFlatFile>(*other.output);
}

// The new solver has default settings and takes nothing from this object; use the copy constructor
// to keep them.
GeoStream* GeoKriging::createInstance() const
{
    return new GeoKrigingLegacy();
}

// ---- settings ------------------------------------------------------------------------

void GeoKriging::setMedianIndicator(std::int32_t indicator, std::int32_t count, const double* cutOffs)
{
    indicatorType = indicator;
    // Only the upper end is limited: a negative count stays as given and is treated below as no
    // cut-offs.
    nbUserCutOff = std::min(count, kMaxCutOffs);
    // With 1, prepareIndicatorClasses derives the cut-offs from the composites; with 0 it takes
    // the user's. A count of 5 with a null array therefore keeps the 5 but leaves the type at 1,
    // and the count has no effect on the classes.
    cutOffType = 1;
    if (nbUserCutOff > 0 && cutOffs) {
        cutOffType = 0;
        std::copy(cutOffs, cutOffs + nbUserCutOff, userCutOff.begin());
    }
}

void GeoKriging::setOutputFile(GeoUserFlatFile* file)
{
    // The object takes ownership of the file and deletes the one it held. Passing the file already
    // held must do nothing, since reset would delete it and keep a dangling pointer.
    if (file != output.get())
        output.reset(file);
}

double GeoKriging::getUserCutOff(std::int32_t index) const
{
    // The bound is the array's size, not nbUserCutOff, so an index past the count returns what
    // that slot holds. The 0.0 for an index out of range cannot be told from a real cut-off of
    // zero.
    return index >= 0 && index < kMaxCutOffs ? userCutOff[static_cast<std::size_t>(index)] : 0.0;
}

void GeoKriging::setAlgoPrefs(bool zeroByPassFlag, bool removeNegsFlag, bool fullGridFlag)
{
    zeroByPass = zeroByPassFlag;
    removeNegs = removeNegsFlag;
    fullGrid = fullGridFlag;
}

void GeoKriging::getAlgoPrefs(bool* zeroByPassFlag, bool* removeNegsFlag, bool* fullGridFlag) const
{
    if (zeroByPassFlag)
        *zeroByPassFlag = zeroByPass;
    if (removeNegsFlag)
        *removeNegsFlag = removeNegs;
    if (fullGridFlag)
        *fullGridFlag = fullGrid;
}

void GeoKriging::setVariogram(const GeoDeque* list)
{
    // The list is copied, so the caller keeps its own and later changes to it do not reach this
    // object.
    theVariograms = list ? std::make_unique<GeoDeque>(*list) : makeVariogramList();
    // The copy arrives with its source's mode and must be brought back to this object's.
    theVariograms->setSerialMode(getSerialMode());
}

// ---- statistics ------------------------------------------------------------------------

void GeoKriging::resetStatistics()
{
    nbEquationErrors = nbNegativeVarianceErrors = nbNegativeGradeErrors = nbMergedSamples = 0;
    logText.clear();
    NbVisitedBlocks = NbKrigedBlocks = NbBlocksDefaultGrade = 0;
    UnkrigedBlocks.clear();
    BlockGradeSum = BlockGradeSumSquared = 0.0;
    // The extremes start inverted so that the first block replaces both; they stay so if no block
    // is counted.
    BlockMinimum = 1e38;
    BlockMaximum = -1e38;
}

// The totals replace the members rather than add to them, so tallies made block by block during
// the run are not counted twice. Records are joined in their order in the vector, which keeps the
// unkriged list and the rounding of the sums independent of which solver finished first.
void GeoKriging::takeStatistics(const std::vector<KrigingBlockStatistics>& records)
{
    KrigingBlockStatistics total;
    for (const KrigingBlockStatistics& record : records) {
        total.unkriged.insert(total.unkriged.end(), record.unkriged.begin(), record.unkriged.end());
        total.visited += record.visited;
        total.kriged += record.kriged;
        total.defaults += record.defaults;
        total.sum += record.sum;
        total.sumSquared += record.sumSquared;
        total.minimum = std::min(total.minimum, record.minimum);
        total.maximum = std::max(total.maximum, record.maximum);
    }
    NbVisitedBlocks = total.visited;
    NbKrigedBlocks = total.kriged;
    NbBlocksDefaultGrade = total.defaults;
    UnkrigedBlocks = std::move(total.unkriged);
    BlockGradeSum = total.sum;
    BlockGradeSumSquared = total.sumSquared;
    BlockMinimum = total.minimum;
    BlockMaximum = total.maximum;
}

// The four are the sample count, the estimate and the variance stored twice; other types store the
// variance once. A local mean read from the file comes on top of these.
bool GeoKriging::storesFourValues() const
{
    return type == GEO_KRIGING_LOGNORMAL || type == GEO_KRIGING_REGULAR_MEDIAN_INDICATOR
        || type == GEO_KRIGING_NESTED_MEDIAN_INDICATOR;
}

// ---- stored record ------------------------------------------------------------------

void GeoKriging::setSerialMode(std::int32_t mode)
{
    GeoEstimationAlgorithm::setSerialMode(mode);
    // Only the list follows at once; guff and output receive the mode when the record is
    // serialized.
    theVariograms->setSerialMode(mode);
}

void GeoKriging::serialize(std::iostream* stream, bool reading, bool framed)
{
    if (!reading) {
        serializeRecord(stream, false, framed);
        return;
    }
    estimation_detail::readRestoring(*this, stream, framed, [this](std::iostream* s, bool r, bool f) {
        serializeRecord(s, r, f);
    });
}

// Reading and writing go through the same calls, so their order is the stored format: moving,
// adding or removing one changes how existing records are read.
void GeoKriging::serializeRecord(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "KrigeWrapper", reading);
    serializeAlgorithm(stream, reading, framed);

    // The parts go in this record's mode, whatever mode they were left in.
    const std::int32_t mode = getSerialMode();
    if (reading)
        theVariograms->clearX();
    XmlHeader(stream, "theVariograms", reading);
    theVariograms->setSerialMode(mode);
    theVariograms->serialize(stream, reading, framed);
    XmlFooter(stream, "theVariograms", reading);

    inout(stream, type, "type", reading);
    inout(stream, indicatorType, "indicatorType", reading);
    inout(stream, cutOffType, "cutOffType", reading);
    inout(stream, zeroByPass, "zeroByPass", reading);
    inout(stream, removeNegs, "removeNegs", reading);
    inout(stream, fullGrid, "fullGrid", reading);
    inout(stream, localMean, "localMean", reading);
    // The count goes through a local so that an unchecked value from the stream does not reach
    // nbUserCutOff before it is clamped.
    std::int32_t stored = nbUserCutOff;
    inout(stream, stored, "nbUserCutOff", reading);
    if (reading) {
        // Every stored cut-off is read, so that the fields after them stay
        // in place; the first 24 are kept.
        userCutOff.fill(0.0);
        // The test on the stream ends the loop early when a damaged count promises more values
        // than there are.
        for (std::int32_t n = 0; n < stored && !stream->fail(); ++n) {
            double value = 0.0;
            inout(stream, value, "userCutOff", reading);
            if (n < kMaxCutOffs)
                userCutOff[static_cast<std::size_t>(n)] = value;
        }
        // A stored 30 reads thirty values and leaves a count of 24; a stored -3 reads none and
        // leaves 0.
        nbUserCutOff = std::clamp(stored, 0, kMaxCutOffs);
    } else {
        for (std::int32_t n = 0; n < std::min(nbUserCutOff, kMaxCutOffs); ++n)
            inout(stream, userCutOff[static_cast<std::size_t>(n)], "userCutOff", reading);
    }
    inout(stream, nMinNbGlobalSamples, "nMinNbGlobalSamples", reading);
    inout(stream, m_bUseSimpleKriging, "m_bUseSimpleKriging", reading);
    inout(stream, FixedLocalMean, "FixedLocalMean", reading);

    auto description = [&](GeoUserFlatFile& file, const char* tag) {
        XmlHeader(stream, tag, reading);
        file.setSerialMode(mode);
        file.serialize(stream, reading, framed);
        XmlFooter(stream, tag, reading);
    };
    description(*guff, "guff");
    description(*output, "output");

    XmlFooter(stream, "KrigeWrapper", reading);
    serializeEnd(stream, reading, framed, start, length);
}
