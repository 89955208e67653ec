// SPDX-License-Identifier: GPL-3.0-or-later
// What a kriging run reports: its error counts, its summary text and the
// output file of its blocks.
#include "domain/estimation/GeoKriging.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoVariogram.h"
#include "domain/framework/GeoDeque.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoValue.h"
#include "flatfile/GeoUserFlatFile.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

// Appends one line formatted as the C library formats it (the program keeps
// the C numeric locale).
void appendFormatted(std::string& out, const char* format, ...)
{
    // Text past 1023 characters is cut, because vsnprintf writes no more than the buffer holds,
    // its closing zero included. A long title or file path can reach that limit. The line starts
    // its own row only if the format begins with a line break, since nothing is added between
    // appends.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    out += line;
}

// The whole part toward zero, held within 32 bits.
int wholePart(double value)
{
    // NaN has to be caught first: its comparisons are false, so clamp would hand it through
    // unchanged, and converting it to int is undefined.
    if (std::isnan(value))
        return 0;
    // Both int limits are exact as doubles, so a clamped value can be cast without overflow. For
    // example, 1e12 gives 2147483647 and -12.9 gives -12.
    const double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(value, low, high)));
}

// The file an envelope of the project's set was read from.
std::string envelopeFile(const std::string& name)
{
    GeoEnvelopesSet* set = GeoEnvelopesSet::getMaster(nullptr);
    std::string path, file;
    // Without a set, or when the lookup of the name fails, the result is empty and the summary
    // prints its label with nothing after it.
    if (!set || !set->getStringInfo(name, nullptr, &path, &file, nullptr))
        return std::string();
    // The stored directory is turned into a local path before the file name is joined to it; with
    // no directory the file name stands alone.
    return path.empty() ? file : (platform::localPathFromStored(path) / file).string();
}

// The simple flag changes only the ordinary and lognormal names; the indicator kinds ignore it. An
// unknown type gives an empty string and not null, so the result can always be passed to %s.
const char* krigingTypeName(std::int32_t type, bool simple)
{
    switch (type) {
    case GEO_KRIGING_ORDINARY:
        return simple ? "SIMPLE KRIGING" : "ORDINARY KRIGING";
    case GEO_KRIGING_LOGNORMAL:
        return simple ? "SIMPLE LOGNORMAL KRIGING" : "LOGNORMAL KRIGING";
    case GEO_KRIGING_INDICATOR:
        return "INDICATOR KRIGING";
    case GEO_KRIGING_REGULAR_MEDIAN_INDICATOR:
        return "REGULAR MEDIAN-INDICATOR KRIGING";
    case GEO_KRIGING_NESTED_MEDIAN_INDICATOR:
        return "NESTED MEDIAN-INDICATOR KRIGING";
    default:
        return "";
    }
}

} // namespace

// Integer division drops the tenths, so 999 shows as "99 %" and only 1000 reaches "100 %".
std::string GeoKriging::progressText(std::int32_t perMille)
{
    return std::to_string(perMille / 10) + " %";
}

// Adds to the counters that LogSummaryToString prints. Both negative-variance kinds share one
// counter, and an unknown kind is ignored.
void GeoKriging::LogError(std::int32_t kind, std::int32_t /*detail*/, GeoKriging& /*source*/)
{
    switch (kind) {
    case GEO_KRIGING_ERROR_SINGULAR:
        ++nbEquationErrors;
        break;
    case GEO_KRIGING_ERROR_NEGATIVE_VARIANCE:
    case GEO_KRIGING_ERROR_NEGATIVE_LOG_VARIANCE:
        ++nbNegativeVarianceErrors;
        break;
    case GEO_KRIGING_ERROR_NEGATIVE_GRADE:
        ++nbNegativeGradeErrors;
        break;
    default:
        break;
    }
}

void GeoKriging::LogDumpData()
{
    // Only a log detail level above 0 would dump the block's samples, and
    // nothing raises it.
}

// Builds the report from the counters, sums and settings as they stand at the call, so it belongs
// after the run. Both output and theVariograms must be set by then, because they are dereferenced
// without a test. Earlier content of out is dropped.
void GeoKriging::LogSummaryToString(std::string& out, std::string title)
{
    const char* rule = "=============================================================================";
    out.clear();
    out += rule;
    appendFormatted(out, "\nTITLE:  %s", title.c_str());
    appendFormatted(out, "\n%s", rule);
    out += "\n\n=========================================\n  ***** Corvane+ - KRIGING SUMMARY *****"
           "\n=========================================";

    // Blocks given the default grade count here too, and the mean and variance below divide by
    // this total, not by the kriged blocks alone.
    const std::int32_t total = NbKrigedBlocks + NbBlocksDefaultGrade;
    appendFormatted(out, "\n    Total Number of Blocks        %d", total);
    appendFormatted(out, "\n    Number of Kriged Blocks       %d", NbKrigedBlocks);
    appendFormatted(out, "\n    Blocks Assigned Default Grade %d", NbBlocksDefaultGrade);
    appendFormatted(out, "\n    Number of Samples Read        %d", nbSamplesLoaded);
    appendFormatted(out, "\n    Number of Samples Used        %d", nbCompositesCounted);
    appendFormatted(out, "\n    Number of Samples Discarded   %d", nbSamplesLoaded - nbCompositesCounted);
    // Twinned holes and re-assays: only when there were any.
    if (nbMergedSamples != 0)
        appendFormatted(out, "\n    Coincident Samples Merged     %d", nbMergedSamples);

    // With no blocks the mean is reported as 0 instead of dividing by zero.
    const double mean = total > 0 ? BlockGradeSum / total : 0.0;
    appendFormatted(out, "\n\n    Minimum Block Value           %.4lf", BlockMinimum);
    appendFormatted(out, "\n    Maximum Block Value           %.4lf", BlockMaximum);
    appendFormatted(out, "\n    Mean Block Value              %.4lf", mean);
    if (NbKrigedBlocks > 1) {
        double variance = 0.0, deviation = 0.0, variation = 0.0;
        if (total >= 1) {
            // Population variance from running sums: it divides by total, not by total - 1. Grades
            // 1 and 3 give sum 4 and squared sum 10, so (10 - 16 / 2) / 2 = 1, a deviation of 1
            // and, with mean 2, a variation of 0.5.
            variance = (BlockGradeSumSquared - BlockGradeSum * BlockGradeSum / total) / total;
            deviation = std::sqrt(variance);
            variation = mean != 0.0 ? deviation / mean : 0.0;
        }
        appendFormatted(out, "\n    Block Variance                %.4lf", variance);
        appendFormatted(out, "\n    Block Std Deviation           %.4lf", deviation);
        appendFormatted(out, "\n    Coefficient of Variation      %.4lf", variation);
    }

    // One nonzero counter is enough to print the three of them, zeros included.
    if (nbEquationErrors != 0 || nbNegativeGradeErrors != 0 || nbNegativeVarianceErrors != 0) {
        out += "\n\n  ***** ERROR SUMMARY *****";
        appendFormatted(out, "\n  Equation Solving Errors     %d", nbEquationErrors);
        appendFormatted(out, "\n  Negative Grade Errors       %d", nbNegativeGradeErrors);
        appendFormatted(out, "\n  Negative Variance Errors    %d", nbNegativeVarianceErrors);
        out += "\n=========================================";
    } else {
        out += "\n\n  No Errors Were Detected\n=========================================";
    }

    appendFormatted(out, "\n\nKriging Type:          %s", krigingTypeName(type, m_bUseSimpleKriging));
    const GeoBlocksGrid& grid = theGrid;
    appendFormatted(out, "\nBlock Model Origin:    (X/Y/Z)      %8.2lf / %8.2lf / %8.2lf", grid.getXGridOrigin(),
                    grid.getYGridOrigin(), grid.getZGridOrigin());
    appendFormatted(out, "\nKriging Extents:       Min(X/Y/Z)   %.2lf / %.2lf / %.2lf", grid.getXMinGridExtent(),
                    grid.getYMinGridExtent(), grid.getZMinGridExtent());
    appendFormatted(out, "\n                       Max(X/Y/Z)   %.2lf / %.2lf / %.2lf", grid.getXMaxGridExtent(),
                    grid.getYMaxGridExtent(), grid.getZMaxGridExtent());
    // Variadic arguments are not converted to suit the format, so the indices are widened to long
    // for %ld. The braces make the compiler reject a narrowing conversion.
    appendFormatted(out, "\n        Indices:       Min(X/Y/Z)   %ld / %ld / %ld", long{grid.getXMinGridIndex()},
                    long{grid.getYMinGridIndex()}, long{grid.getZMinGridIndex()});
    appendFormatted(out, "\n                       Max(X/Y/Z)   %ld / %ld / %ld", long{grid.getXMaxGridIndex()},
                    long{grid.getYMaxGridIndex()}, long{grid.getZMaxGridIndex()});
    appendFormatted(out, "\nBlock Size:            (X/Y/Z)      %.2lf / %.2lf / %.2lf", grid.getXBlockSize(),
                    grid.getYBlockSize(), grid.getZBlockSize());
    appendFormatted(out, "\nBlock Discretization:  (X/Y/Z)      %d / %d / %d", grid.getXDiscretization(),
                    grid.getYDiscretization(), grid.getZDiscretization());

    const std::string screening = getScreeningEnvelopeName();
    const std::string estimation = getEstimationEnvelopeName();
    appendFormatted(out, "\n\nSample Screening:      %s", screening.empty() ? "None" : screening.c_str());
    appendFormatted(out, "\nBlock Screening:       %s", estimation.empty() ? "None" : estimation.c_str());
    // The file line appears only when an envelope is named. The temporary string from envelopeFile
    // lives until the end of the statement, so its c_str() stays valid during the call.
    if (!screening.empty())
        appendFormatted(out, "\nSample Screening File: %s", envelopeFile(screening).c_str());
    if (!estimation.empty())
        appendFormatted(out, "\nBlock Screening File: %s", envelopeFile(estimation).c_str());
    appendFormatted(out, "\nOutput Block File:     %s", output->getFileName().c_str());

    appendFormatted(out, "\n\nVariable :           %s", sAssayToEstimate.empty() ? "None" : sAssayToEstimate.c_str());
    appendFormatted(out, "\nMin/Max Cutoffs:       %.4lf / %.4lf", assayMinValue, assayMaxValue);
    appendFormatted(out, "\nDefault Value:         %.4lf", assayDefaultValue);
    if (type == GEO_KRIGING_INDICATOR)
        appendFormatted(out, "\nIndicator Value:       %.4lf", indicatorValue);
    if (type == GEO_KRIGING_REGULAR_MEDIAN_INDICATOR || type == GEO_KRIGING_NESTED_MEDIAN_INDICATOR) {
        out += "\n\nFull Indicator Cutoffs";
        // The loop stops at kMaxCutOffs even if nbUserCutOff is larger, and a count of zero leaves
        // just the heading. Element 0 is printed as cutoff 1.
        for (std::int32_t n = 0; n < std::min(nbUserCutOff, kMaxCutOffs); ++n)
            appendFormatted(out, "\n  Cutoff %d = %.4lf", n + 1, userCutOff[static_cast<std::size_t>(n)]);
    }

    appendFormatted(out, "\n\nSearch Type:             %s", nSearchType != 0 ? "Octant" : "Distance");
    appendFormatted(out, "\nGlobal Min/Max Samples:  %d / %d", nMinNbGlobalSamples, nMaxNbGlobalSamples);
    if (nSearchType != 0)
        appendFormatted(out, "\nMinimum Octants:  %d", nMinNbPerOctantSamples);
    appendFormatted(out, "\nEllipsoid Radii:         %d / %d / %d", theEllipsoid.getMajorAxis(),
                    theEllipsoid.getMedianAxis(), theEllipsoid.getMinorAxis());
    // Dip and spin are doubles and %d needs an int, so they pass through wholePart: a dip of 45.9
    // prints as 45.
    appendFormatted(out, "\n          Angles:        %d / %d / %d", theEllipsoid.getAzimuth(),
                    wholePart(theEllipsoid.getDip()), wholePart(theEllipsoid.getSpin()));
    appendFormatted(out, "\n\nVariance of a Point in a Block   %.6lf", VARPBL);

    // An empty variogram list ends the report here, without the table heading.
    if (theVariograms->isEmpty())
        return;
    appendFormatted(out, "\n\nVariogram #%d Parameters\n", theVariograms->size());
    out += "MODEL  ----TYPE----  -SILL-  ----------RANGES-----------  -------DIRECTIONS------";
    for (std::int32_t n = 0; n < theVariograms->size(); ++n) {
        // An element that is null or of another class is skipped. Rows are numbered by position,
        // so if the second of three is skipped the rows read 1 and 3, while the heading still says
        // 3.
        const auto* s = dynamic_cast<const GeoVariogram*>(theVariograms->getElementAt(n));
        if (!s)
            continue;
        const char* model = nullptr;
        // Inside this switch, continue moves on to the next variogram and break goes to the shared
        // row below. Nugget and linear print their own rows, and an unknown type prints none, so
        // model is never null at the shared row.
        switch (s->getType()) {
        case GEO_VARIO_NUGGET:
            appendFormatted(out, "\n%3d    Nugget        %6.2lf            N/A                        N/A", n + 1,
                            s->getSill());
            continue;
        case GEO_VARIO_LINEAR:
            // "N/A" fills the sill column at the same width of 6 as a number, which keeps the
            // ranges aligned with the other rows.
            appendFormatted(out, "\n%3d    Linear        %6.6s   %8.2lf/%8.2lf/%8.2lf  %7.2lf/%7.2lf/%7.2lf", n + 1, "N/A",
                            s->getLongestRange(), s->getMedianRange(), s->getShortestRange(), s->getAzimuth(),
                            s->getDip(), s->getSpin());
            continue;
        case GEO_VARIO_SPHERICAL:
            // The names are padded to 14 characters because the shared row prints them with a
            // plain %s; a new model name needs the same length or its columns shift.
            model = "Spherical     ";
            break;
        case GEO_VARIO_EXPONENTIAL:
            model = "Exponential   ";
            break;
        case GEO_VARIO_GAUSSIAN:
            model = "Gaussian      ";
            break;
        default:
            continue;
        }
        appendFormatted(out, "\n%3d    %s%6.2lf   %8.2lf/%8.2lf/%8.2lf  %7.2lf/%7.2lf/%7.2lf", n + 1, model,
                        s->getSill(), s->getLongestRange(), s->getMedianRange(), s->getShortestRange(),
                        s->getAzimuth(), s->getDip(), s->getSpin());
    }
}

// Writes one row for each stored block within the grid's index extents. It returns true only if
// the file opened, no row failed and the close succeeded.
bool GeoKriging::writeBlock(GeoGridValues* store)
{
    GeoUserFlatFile& file = *output;
    // Without a choice of output fields, every member is written.
    if (file.getFieldCount() == 0) {
        std::vector<GeoUserFlatFile::OutputField> fields;
        for (const GeoUserFlatFile::InputColumn& c : file.columns())
            fields.push_back({c.name, c.type, c.precision, c.length, c.position});
        file.setFields(std::move(fields));
    }
    // A null store is tested first, so the file is not opened for it. The file is closed on this
    // path as well, even when opening failed.
    if (!store || !file.openForWriting()) {
        file.close();
        return false;
    }
    // Declared outside the try block because the loops, the handler and the final result share it;
    // setting it stops the three nested loops.
    bool failed = false;
    try {
        const GeoBlocksGrid& grid = store->grid();
        // The blocks were stored under their 0-based indices; the file
        // numbers them from 1.
        for (std::int32_t k = grid.getZMinGridIndex(); k <= grid.getZMaxGridIndex() && !failed; ++k)
            for (std::int32_t j = grid.getYMinGridIndex(); j <= grid.getYMaxGridIndex() && !failed; ++j)
                for (std::int32_t i = grid.getXMinGridIndex(); i <= grid.getXMaxGridIndex() && !failed; ++i) {
                    // getBlock selects the block that getValueCount and getValueAt then read, so
                    // it must come before them. Block 1, 1, 1 of the file is fetched as 0, 0, 0. A
                    // block the store does not have gets no row.
                    if (!store->getBlock(i - 1, j - 1, k - 1))
                        continue;
                    file.putLong(i);
                    file.putLong(j);
                    file.putLong(k);
                    // NbSample, GradeSpi, stdError, RelStdError, localMean: the
                    // kinds that store the error once store the local mean
                    // fourth.
                    double fields[5] = {kMissingValue, kMissingValue, kMissingValue, kMissingValue,
                                        kMissingValue};
                    // At most five values are taken; when fewer are stored, the remaining fields
                    // keep kMissingValue.
                    const std::int32_t count = std::min(store->getValueCount(), 5);
                    for (std::int32_t n = 0; n < count; ++n) {
                        const GeoValue* value = store->getValueAt(n);
                        // When storesFourValues() is false, stored values 12, 1.5, 0.3, 1.4 become
                        // the fields 12, 1.5, 0.3, missing, 1.4: the fourth skips the relative
                        // error and lands in localMean.
                        const std::int32_t field = n == 3 && !storesFourValues() ? 4 : n;
                        // A value that is neither long nor double is written as missing.
                        fields[field] = value->isLong() ? value->longSlot()
                            : value->isDouble()         ? value->doubleSlot()
                                                        : kMissingValue;
                    }
                    // The count passed through the double array and goes back to long here, since
                    // its column is written as an integer. The order of the puts is the order of
                    // the row: i, j, k, count, then four doubles.
                    file.putLong(static_cast<long>(fields[0]));
                    for (int n = 1; n < 5; ++n)
                        file.putDouble(fields[n]);
                    file.writeLine();
                    // The error state is read once per row, after the row is ended, so a failing
                    // row is the last one attempted.
                    failed = file.inError();
                }
    } catch (const std::runtime_error&) {
        failed = true;
    }
    // The close result is stored before it is combined, so the file is closed even after a failed
    // row or a caught runtime_error, and a failing close alone also makes the result false.
    const bool closed = file.close();
    return closed && !failed;
}
