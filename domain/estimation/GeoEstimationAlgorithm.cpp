// SPDX-License-Identifier: GPL-3.0-or-later
// The estimator's settings, its stored record and the run over the blocks;
// the preparation of the composites and the search are in
// GeoEstimationSearch.cpp.
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include "StreamRestore.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/envelopes/GeoL3d.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

// Keeps the settings and composites of an estimation and drives it block by block. The caller
// supplies grid, ellipsoid, envelopes, search limits and composites first; run then refuses
// unusable input, calls initialize, prepares the envelope's runs and the composite ranges, and
// calls estimateBlock level by level, row by row. Adding or clearing composites marks what was
// derived from the old list as out of date. Copies go through copySettings and stored records
// through serializeAlgorithm, which derived estimators call for their base part. The rotation
// helpers are shared with the ellipsoid.
void GeoEstimationAlgorithm::Rotmaf(double azimuth, double dip, double spin, int flag, double m[3][3])
{
    // The azimuth turns clockwise from the y axis, while the sines and cosines below count from x.
    // Azimuth 0 gives 90 degrees and a first row of (0, 1, 0); azimuth 90 gives 0 degrees and (1,
    // 0, 0), both with no dip.
    const double a = (90.0 - azimuth) * kDegreesToRadians;
    const double b = -dip * kDegreesToRadians;
    const double c = spin * kDegreesToRadians;
    const double cA = std::cos(a), sA = std::sin(a);
    const double cB = std::cos(b), cC = std::cos(c), sC = std::sin(c);
    // The convention flag decides the sign of the dip's sine.
    const double sB = flag == 0 ? std::sin(b) : -std::sin(b);

    // The rows are perpendicular unit vectors, the directions of the three axes, so the rotation
    // keeps lengths. With a dip of 30, m[0][2] is 0.5 for a flag of 1 and -0.5 for a flag of 0.
    m[0][0] = cB * cA;
    m[0][1] = cB * sA;
    m[0][2] = sB;
    m[1][0] = -cA * sC * sB - sA * cC;
    m[1][1] = cA * cC - sA * sC * sB;
    m[1][2] = sC * cB;
    m[2][0] = sC * sA - cA * sB * cC;
    m[2][1] = -sA * sB * cC - sC * cA;
    m[2][2] = cB * cC;
}

void GeoEstimationAlgorithm::RotXYZ(double& x, double& y, double& z, const double m[3][3])
{
    // The three results are held back until the last is computed, because x, y and z are input and
    // output at once.
    const double rx = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    const double ry = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    const double rz = m[2][0] * x + m[2][1] * y + m[2][2] * z;
    x = rx;
    y = ry;
    z = rz;
}

// ---- envelope references ------------------------------------------------------

GeoEnvelope* GeoEstimationAlgorithm::resolveEnvelope(EnvelopeReference& reference, bool* named)
{
    *named = reference.names();
    // A null result has two meanings, which the flag tells apart: false means that no envelope is
    // wanted, true that one is named but was not found.
    if (!*named)
        return nullptr;
    // A copy resolves, so that a name the set does not hold stays named.
    EnvelopeReference probe(reference);
    GeoEnvelope* envelope = probe.getEnvelope();
    if (envelope)
        reference.takeBinding(probe);
    return envelope;
}

// ---- construction and copies ----------------------------------------------------

GeoEstimationAlgorithm::GeoEstimationAlgorithm() = default;

GeoEstimationAlgorithm::GeoEstimationAlgorithm(const GeoEstimationAlgorithm& other) : GeoObject(other)
{
    copySettings(other);
}

GeoEstimationAlgorithm& GeoEstimationAlgorithm::operator=(const GeoEstimationAlgorithm& other)
{
    if (this == &other)
        return *this;
    GeoObject::operator=(other);
    copySettings(other);
    return *this;
}

GeoEstimationAlgorithm::~GeoEstimationAlgorithm() = default;

// Both the copy constructor and the assignment rely on this list, so a new field has to be added
// here or copies lose it.
void GeoEstimationAlgorithm::copySettings(const GeoEstimationAlgorithm& other)
{
    compositesScreened = other.compositesScreened;
    m_estimationEnvelope = other.m_estimationEnvelope;
    m_screeningEnvelope = other.m_screeningEnvelope;
    composites = other.composites;
    allComposites = other.allComposites;
    benchFirst = other.benchFirst;
    benchLast = other.benchLast;
    windowFirst = other.windowFirst;
    windowLast = other.windowLast;
    benchLastIndex = other.benchLastIndex;
    benchFirstIndex = other.benchFirstIndex;
    boxHalfX = other.boxHalfX;
    boxHalfY = other.boxHalfY;
    boxHalfZ = other.boxHalfZ;
    theGrid = other.theGrid;
    theEllipsoid = other.theEllipsoid;
    searchResult = other.searchResult;
    maxAssayValue = other.maxAssayValue;
    minAssayValue = other.minAssayValue;
    nSearchType = other.nSearchType;
    bLimitNbSamplesPerDrillhole = other.bLimitNbSamplesPerDrillhole;
    nNbSamplesPerDrillhole = other.nNbSamplesPerDrillhole;
    nMinNbGlobalSamples = other.nMinNbGlobalSamples;
    nMaxNbGlobalSamples = other.nMaxNbGlobalSamples;
    nMinNbPerOctantSamples = other.nMinNbPerOctantSamples;
    nMaxNbPerOctantSamples = other.nMaxNbPerOctantSamples;
    // The runs are owned by one estimator, so the copy gets its own; an estimator outside a run
    // has none and passes on null.
    blockRuns = other.blockRuns ? std::make_unique<GeoL3d>(*other.blockRuns) : nullptr;
    rowRuns = other.rowRuns;
    assayNames = other.assayNames;
    assayDefaultValue = other.assayDefaultValue;
    cutOff = other.cutOff;
    bEstimateByIndicator = other.bEstimateByIndicator;
    bEstimateLogNormal = other.bEstimateLogNormal;
    assayMinValue = other.assayMinValue;
    assayMaxValue = other.assayMaxValue;
    sAssayToEstimate = other.sAssayToEstimate;
    sAssayDensity = other.sAssayDensity;
    sAssayRecovery = other.sAssayRecovery;
    m_limitedToRuns = other.m_limitedToRuns;
    m_unboxedComposites = other.m_unboxedComposites;
    m_compositeError = other.m_compositeError;
    m_runIndex = other.m_runIndex;
    m_runIndexScales[0] = other.m_runIndexScales[0];
    m_runIndexScales[1] = other.m_runIndexScales[1];
    m_benchPlaces = other.m_benchPlaces;
    m_benchOffset = other.m_benchOffset;
    m_benchLists = other.m_benchLists;
    m_bench = other.m_bench;
    // The mark goes along with the copied composites and index, so that an index out of date in
    // the source is not taken for current in the copy.
    m_indexStale = other.m_indexStale;
    m_exhaustiveSearch = other.m_exhaustiveSearch;
    // The copy's searches name its own lists.
    m_searchList = other.m_searchList && other.m_searchList == other.m_unboxedComposites.get()
        ? m_unboxedComposites.get()
        : other.m_searchList ? &composites
                             : nullptr;
}

// ---- settings ---------------------------------------------------------------------

void GeoEstimationAlgorithm::setGrid(const GeoBlocksGrid& grid)
{
    grid.copyTo(&theGrid);
}

// Returns a copy: changing it does not reach the estimator until it is passed to setGrid.
// getEllipsoid works the same way.
GeoBlocksGrid GeoEstimationAlgorithm::getGrid() const
{
    return theGrid;
}

void GeoEstimationAlgorithm::setEllipsoid(const GeoEllipsoid& ellipsoid)
{
    ellipsoid.copyTo(&theEllipsoid);
}

GeoEllipsoid GeoEstimationAlgorithm::getEllipsoid() const
{
    return theEllipsoid;
}

void GeoEstimationAlgorithm::setEstimationEnvelope(const std::string& name)
{
    m_estimationEnvelope.setEnvelopeName(name);
}

void GeoEstimationAlgorithm::setScreeningEnvelope(const std::string& name)
{
    m_screeningEnvelope.setEnvelopeName(name);
}

std::string GeoEstimationAlgorithm::getEstimationEnvelopeName() const
{
    // The name is asked of a copy, so that whatever the lookup does to a reference leaves the
    // stored one as it was.
    EnvelopeReference probe(m_estimationEnvelope);
    return probe.getEnvelopeName();
}

std::string GeoEstimationAlgorithm::getScreeningEnvelopeName() const
{
    EnvelopeReference probe(m_screeningEnvelope);
    return probe.getEnvelopeName();
}

// Returns the name of an envelope that is asked for but cannot be found. Empty covers both good
// cases: none is named, or the named one is there.
std::string GeoEstimationAlgorithm::missingEnvelope(const EnvelopeReference& reference)
{
    if (!reference.names())
        return std::string();
    EnvelopeReference probe(reference);
    if (probe.getEnvelope())
        return std::string();
    // A reference of an older stream holds its key only.
    return reference.heldName().empty() ? reference.heldKey() : reference.heldName();
}

std::string GeoEstimationAlgorithm::getMissingEstimationEnvelope() const
{
    return missingEnvelope(m_estimationEnvelope);
}

std::string GeoEstimationAlgorithm::getMissingScreeningEnvelope() const
{
    return missingEnvelope(m_screeningEnvelope);
}

std::string GeoEstimationAlgorithm::envelopeRefusal() const
{
    const auto refusal = [](const char* field, const EnvelopeReference& reference, const std::string& name) {
        const std::string envelope = std::string("The ") + field + " \"" + name + "\"";
        // The cases need different advice. A reference that was not deleted just has an unknown
        // name; for a deleted one it matters whether the set now holds another envelope of that
        // name, since that one is not taken up silently.
        if (!reference.isGone())
            return envelope + " is not in the envelope set: choose another envelope, or none, in the settings.";
        // One of its name read in since is another envelope, which the user
        // may mean or not.
        const GeoEnvelopesSet* master = GeoEnvelopesSet::getMaster(nullptr);
        if (master && master->findName(name) >= 0)
            return envelope + " was deleted; the envelope \"" + name
                   + "\" in the envelope set now is a new one: choose it again, or another envelope, or none, in "
                     "the settings.";
        return envelope + " was deleted: choose another envelope, or none, in the settings.";
    };
    // The estimation envelope is checked first and ends the search, so the user is told of one
    // envelope at a time.
    if (const std::string name = getMissingEstimationEnvelope(); !name.empty())
        return refusal("Blocks Limit Envelope", m_estimationEnvelope, name);
    if (const std::string name = getMissingScreeningEnvelope(); !name.empty())
        return refusal("Composites Screening Envelope", m_screeningEnvelope, name);
    return std::string();
}

void GeoEstimationAlgorithm::setSearchParameters(std::int32_t searchType, std::int32_t minSamples,
                                                 std::int32_t maxSamples, std::int32_t minOctants,
                                                 std::int32_t maxPerOctant, std::int32_t perHole)
{
    nSearchType = searchType;
    nMinNbGlobalSamples = minSamples;
    nMaxNbGlobalSamples = maxSamples;
    nMinNbPerOctantSamples = minOctants;
    nMaxNbPerOctantSamples = maxPerOctant;
    // A perHole of 0 or less switches the limit off but keeps the earlier count: after 3 and then
    // 0, the flag is false and the count still 3.
    bLimitNbSamplesPerDrillhole = perHole > 0;
    if (bLimitNbSamplesPerDrillhole)
        nNbSamplesPerDrillhole = perHole;
}

void GeoEstimationAlgorithm::getSearchParameters(std::int32_t* searchType, std::int32_t* minSamples,
                                                 std::int32_t* maxSamples, std::int32_t* minOctants,
                                                 std::int32_t* maxPerOctant, std::int32_t* perHole) const
{
    if (searchType)
        *searchType = nSearchType;
    if (minSamples)
        *minSamples = nMinNbGlobalSamples;
    if (maxSamples)
        *maxSamples = nMaxNbGlobalSamples;
    if (minOctants)
        *minOctants = nMinNbPerOctantSamples;
    if (maxPerOctant)
        *maxPerOctant = nMaxNbPerOctantSamples;
    // This is the stored count, whether or not the limit is on; bLimitNbSamplesPerDrillhole tells
    // which.
    if (perHole)
        *perHole = nNbSamplesPerDrillhole;
}

void GeoEstimationAlgorithm::setCompositesAlteration(bool byIndicator, bool logNormal)
{
    bEstimateByIndicator = byIndicator;
    bEstimateLogNormal = logNormal;
}

void GeoEstimationAlgorithm::getCompositesAlteration(bool* byIndicator, bool* logNormal) const
{
    if (byIndicator)
        *byIndicator = bEstimateByIndicator;
    if (logNormal)
        *logNormal = bEstimateLogNormal;
}

void GeoEstimationAlgorithm::setAssayWindow(double minValue, double maxValue)
{
    assayMinValue = minValue;
    assayMaxValue = maxValue;
}

void GeoEstimationAlgorithm::getAssayWindow(double* minValue, double* maxValue) const
{
    if (minValue)
        *minValue = assayMinValue;
    if (maxValue)
        *maxValue = assayMaxValue;
}

// Positions count from 0, and the name must match exactly. With "Au" and "Cu" in the list, "Cu"
// gives 1 and "cu" gives -1; of equal names the first is found.
std::int32_t GeoEstimationAlgorithm::assayPosition(const std::string& name) const
{
    const auto found = std::find(assayNames.begin(), assayNames.end(), name);
    return found == assayNames.end() ? -1 : static_cast<std::int32_t>(found - assayNames.begin());
}

void GeoEstimationAlgorithm::addComposite(double x, double y, double z, double value, const std::string& holeName,
                                          double gravity, double recovery)
{
    EstimationComposite composite;
    composite.x = x;
    composite.y = y;
    composite.z = z;
    composite.value = value;
    composite.gravity = gravity;
    composite.recovery = recovery;
    composite.holeName = holeName;
    composites.push_back(std::move(composite));
    // The index, the bench data and the screening were made from the list without this composite,
    // so they no longer count as valid.
    m_indexStale = true;
    m_bench.reset();
    compositesScreened = false;
    // The first bad composite is the one reported; later ones are still added but leave its
    // message alone.
    if (!m_compositeError.empty())
        return;
    // A grade that is not a number would reach the blocks as one, or drop
    // them unseen: the first such composite refuses the run.
    const struct {
        double value;
        const std::string& name;
        const char* kind;
    } grades[] = {{value, sAssayToEstimate, "grade"},
                  {gravity, sAssayDensity, "gravity"},
                  {recovery, sAssayRecovery, "recovery"}};
    // Grade, gravity and recovery are tried in this order, and the first that is infinite or NaN
    // names the error. A composite with several bad values thus gives one message.
    for (const auto& grade : grades) {
        if (std::isfinite(grade.value))
            continue;
        // The composite is already in the list, so the size is its place counted from 1. Where no
        // assay name is set, the plain kind, such as "grade", stands in for it.
        m_compositeError = nonFiniteCompositeError(composites.size(), holeName,
                                                   grade.name.empty() ? std::string(grade.kind) : grade.name,
                                                   grade.value);
        return;
    }
}

std::string GeoEstimationAlgorithm::nonFiniteCompositeError(std::size_t place, const std::string& holeName,
                                                            const std::string& variable, double value)
{
    std::ostringstream text;
    // The classic locale keeps digits ungrouped: composite 1200 is not written as 1,200 under a
    // user's locale.
    text.imbue(std::locale::classic());
    text << "Composite " << place << " (hole \"" << holeName << "\") has a value of " << variable
         << " that is not a finite number (" << value << ").\nThe run was refused; no block was changed.";
    return text.str();
}

void GeoEstimationAlgorithm::clearComposite()
{
    // The message belongs to the composites being dropped; if it stayed, run would refuse the next
    // list as well, however good its values.
    m_compositeError.clear();
    m_bench.reset();
    composites.clear();
    m_indexStale = true;
    m_unboxedComposites.reset();
    compositesScreened = false;
}

// ---- stored record ------------------------------------------------------------------

void GeoEstimationAlgorithm::setSerialMode(std::int32_t mode)
{
    // The parts are stored inside this record, so the mode is handed on to them too.
    GeoObject::setSerialMode(mode);
    theGrid.setSerialMode(mode);
    theEllipsoid.setSerialMode(mode);
    m_estimationEnvelope.setSerialMode(mode);
    m_screeningEnvelope.setSerialMode(mode);
}

void GeoEstimationAlgorithm::serialize(std::iostream* stream, bool reading, bool framed)
{
    // Both directions end in serializeAlgorithm, which keeps the layout in one place; reading
    // passes it to readRestoring as a callback.
    if (!reading) {
        serializeAlgorithm(stream, false, framed);
        return;
    }
    estimation_detail::readRestoring(*this, stream, framed, [this](std::iostream* s, bool r, bool f) {
        serializeAlgorithm(s, r, f);
    });
}

void GeoEstimationAlgorithm::serializeAlgorithm(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoAlgorithm", reading);
    GeoObject::serialize(stream, reading, framed);

    // The parts go in this record's mode, whatever mode they were left in.
    const std::int32_t mode = getSerialMode();
    // Wraps a part in its own tags. Setting the mode here covers a part whose mode was changed
    // after setSerialMode, so that one record does not mix modes.
    auto part = [&](GeoStream& object, const char* tag) {
        XmlHeader(stream, tag, reading);
        object.setSerialMode(mode);
        object.serialize(stream, reading, framed);
        XmlFooter(stream, tag, reading);
    };
    part(theGrid, "theGrid");
    part(theEllipsoid, "theEllipsoid");
    part(m_estimationEnvelope, "m_estimationEnvelope");
    part(m_screeningEnvelope, "m_screeningEnvelope");

    // From here on the order of the calls is the stored layout. A new field put between them
    // shifts what is read from existing records.
    inout(stream, bLimitNbSamplesPerDrillhole, "bLimitNbSamplesPerDrillhole", reading);
    inout(stream, nNbSamplesPerDrillhole, "nNbSamplesPerDrillhole", reading);
    inout(stream, nMaxNbGlobalSamples, "nMaxNbGlobalSamples", reading);
    inout(stream, nSearchType, "nSearchType", reading);
    inout(stream, nMinNbPerOctantSamples, "nMinNbPerOctantSamples", reading);
    inout(stream, nMaxNbPerOctantSamples, "nMaxNbPerOctantSamples", reading);
    inout(stream, cutOff, "cutOff", reading);
    inout(stream, bEstimateByIndicator, "bEstimateByIndicator", reading);
    inout(stream, bEstimateLogNormal, "bEstimateLogNormal", reading);
    inout(stream, sAssayToEstimate, "sAssayToEstimate", reading);
    inout(stream, sAssayDensity, "sAssayDensity", reading);
    inout(stream, sAssayRecovery, "sAssayRecovery", reading);
    inout(stream, assayMinValue, "assayMinValue", reading);
    inout(stream, assayMaxValue, "assayMaxValue", reading);
    inout(stream, assayDefaultValue, "assayDefaultValue", reading);

    XmlFooter(stream, "GeoAlgorithm", reading);
    serializeEnd(stream, reading, framed, start, length);
}

// ---- the run -------------------------------------------------------------------------

void GeoEstimationAlgorithm::CreateL3D()
{
    ReleaseL3D();
    blockRuns = std::make_unique<GeoL3d>(theGrid);
    bool named = false;
    GeoEnvelope* envelope = resolveEnvelope(m_estimationEnvelope, &named);
    // The limit follows from the name, not from the envelope being found. A name that cannot be
    // resolved so does not open the whole grid to the estimation.
    m_limitedToRuns = named;
    // Runs that were broken off are no runs: nothing is estimated rather
    // than part of the envelope.
    if (envelope && !envelope->getL3d(blockRuns.get()))
        blockRuns->clear();
}

void GeoEstimationAlgorithm::ReleaseL3D()
{
    blockRuns.reset();
}

// rowsPerMille is the share of the run, in thousandths, that one row stands for. With 4000 rows it
// is 0.25, so three rows add up without a visible step and the fourth moves the progress by one.
void GeoEstimationAlgorithm::stepProgress(double rowsPerMille, double* accumulator)
{
    *accumulator += rowsPerMille;
    std::int32_t progress = getProgressValue();
    if (progress != 1000) {
        // One step at most per row.
        if (*accumulator >= 1.0) {
            *accumulator -= 1.0;
            ++progress;
        }
        progress = std::min(progress, 1000);
        // Progress counts to 1000: 257 shows as "25 %", and below 10 the text is left as it was.
        const std::int32_t percent = progress / 10;
        if (percent > 0)
            setProgressText(std::to_string(percent) + " %");
    }
    // Written on every row: the progress pump lets the caller repaint and
    // take a stop request.
    setProgressValue(progress);
}

bool GeoEstimationAlgorithm::refuseComposites()
{
    // Returns true when the run is refused, so that run can join both checks in one condition.
    if (m_compositeError.empty())
        return false;
    compositesRefused(m_compositeError);
    return true;
}

// The message goes no further from here; the refusal itself reaches the caller through the result
// of run.
void GeoEstimationAlgorithm::compositesRefused(const std::string&)
{
}

bool GeoEstimationAlgorithm::refuseEnvelopes()
{
    // The message is built when a run starts, since an envelope can be deleted or read in after
    // the settings were made.
    const std::string refusal = envelopeRefusal();
    if (refusal.empty())
        return false;
    compositesRefused(refusal);
    return true;
}

bool GeoEstimationAlgorithm::run(GeoGridValues* values)
{
    // The composites are checked first, and if they are refused the envelopes are not looked at,
    // so one message is given. Both checks come before initialize and before a block is touched,
    // which the message text promises.
    if (refuseComposites() || refuseEnvelopes())
        return false;
    // Nothing to estimate from counts as success; neither initialize nor finalize is called then.
    if (composites.empty())
        return true;
    initialize();

    // The grid's limits count from 1 and the blocks from 0: limits 1 and 10 give the columns 0 to
    // 9.
    const std::int32_t minX = theGrid.getXMinGridIndex() - 1;
    const std::int32_t maxX = theGrid.getXMaxGridIndex() - 1;
    const std::int32_t minY = theGrid.getYMinGridIndex() - 1;
    const std::int32_t maxY = theGrid.getYMaxGridIndex() - 1;
    const std::int32_t minZ = theGrid.getZMinGridIndex() - 1;
    const std::int32_t maxZ = theGrid.getZMaxGridIndex() - 1;
    // The number of rows over all levels, computed in doubles so that a large grid does not
    // overflow 32 bits. 200 rows on 50 levels make 10000, or 0.1 thousandths a row.
    const double rows = (static_cast<double>(maxY) - minY + 1) * (static_cast<double>(maxZ) - minZ + 1);
    setProgressValue(0);
    double accumulator = 0.0;

    CreateL3D();
    CalcCompositeRangeForAllBenches();

    // The stop flag is tested in the loops over levels, rows and columns, so a stop request takes
    // effect after the block at hand.
    for (std::int32_t k = minZ; k <= maxZ && !getBreakFlag(); ++k) {
        CalcCompositeRangeForBenches(k);
        // Counts the rows from minY, as rowRuns does: its first entry belongs to row minY, not to
        // row 0.
        std::size_t r = 0;
        for (std::int32_t j = minY; j <= maxY && !getBreakFlag(); ++j, ++r) {
            stepProgress(1000.0 / rows, &accumulator);
            CalcCompositeRangeForColumn(j);
            if (!m_limitedToRuns) {
                for (std::int32_t i = minX; i <= maxX && !getBreakFlag(); ++i)
                    estimateBlock(i, j, k, values);
                continue;
            }
            // A row without an entry has no part in the envelope, so its blocks are passed over.
            if (r >= rowRuns.size())
                continue;
            const std::vector<std::int32_t>& runs = rowRuns[r];
            // The numbers come in pairs of first and last column; a last one without a partner is
            // ignored.
            for (std::size_t p = 0; p + 1 < runs.size(); p += 2) {
                // 1-based runs; held within the grid's columns.
                const std::int32_t first = std::max(runs[p] - 1, minX);
                // With runs 3 to 5 and 9 to 14 on columns 0 to 9, the blocks 2 to 4 and 8 to 9 are
                // estimated.
                const std::int32_t last = std::min(runs[p + 1] - 1, maxX);
                for (std::int32_t i = first; i <= last && !getBreakFlag(); ++i)
                    estimateBlock(i, j, k, values);
            }
        }
        if (maxZ == minZ)
            setProgressValue(1000);
    }

    // Read before the cleanup, so that nothing finalize does to the flag can change the result.
    const bool stopped = getBreakFlag();
    // A stopped run is cleaned up like a complete one, and the runs are rebuilt next time, as grid
    // or envelope may have changed.
    ReleaseL3D();
    finalize();
    rowRuns.clear();
    // False stands for a stopped run as well as for a refused one; after a stop, the blocks
    // already estimated keep their new values.
    return !stopped;
}
