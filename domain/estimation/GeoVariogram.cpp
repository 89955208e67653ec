// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoVariogram.h"

#include "StreamRestore.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <cstring>

// Holds one variogram structure: its model, sill, ranges and angles, with the ratios and rotation
// matrix worked out from them. The setters and reset change only the inputs, so compute must run
// before the derived values are used. Reading a record ends with compute for that reason, and a
// copy takes the derived values along with the inputs.
GeoVariogram::GeoVariogram()
{
    m_type = GEO_TYPE_VARIOGRAM;
    m_version = 1.0;
}

GeoVariogram::GeoVariogram(const GeoVariogram& other) : GeoObject(other)
{
    copyFields(other);
}

GeoVariogram& GeoVariogram::operator=(const GeoVariogram& other)
{
    if (this == &other)
        return *this;
    GeoObject::operator=(other);
    copyFields(other);
    return *this;
}

GeoVariogram::~GeoVariogram() = default;

// Shared by the copy constructor and the assignment, so a new field has to be added here to be
// copied at all.
void GeoVariogram::copyFields(const GeoVariogram& other)
{
    varioType = other.varioType;
    sill = other.sill;
    longestRange = other.longestRange;
    medianRange = other.medianRange;
    shortestRange = other.shortestRange;
    azimuth = other.azimuth;
    dip = other.dip;
    spin = other.spin;
    scaledMidRange = other.scaledMidRange;
    scaledMidSquared = other.scaledMidSquared;
    scaledMinRange = other.scaledMinRange;
    scaledMinSquared = other.scaledMinSquared;
    oneOverMaxRange = other.oneOverMaxRange;
    oneOverMaxSquared = other.oneOverMaxSquared;
    rotation = other.rotation;
    std::memcpy(rotationMatrix, other.rotationMatrix, sizeof rotationMatrix);
}

GeoStream* GeoVariogram::createInstance() const
{
    return new GeoVariogram();
}

void GeoVariogram::reset()
{
    varioType = GEO_VARIO_NUGGET;
    sill = 0.0;
    longestRange = medianRange = shortestRange = 0.0;
    azimuth = dip = spin = 0.0;
}

void GeoVariogram::setRange(double longest, double median, double shortest)
{
    longestRange = longest;
    medianRange = median;
    shortestRange = shortest;
}

void GeoVariogram::setOrientation(double azimuthValue, double dipValue, double spinValue)
{
    azimuth = azimuthValue;
    dip = dipValue;
    spin = spinValue;
}

void GeoVariogram::compute()
{
    if (varioType == GEO_VARIO_LINEAR) {
        // The ratios scale the other axes' slopes to the longest one.
        if (longestRange != 0.0) {
            // Linear ratios are the inverse of the others: ranges of 100 and 50 give 0.5 here and
            // 2 in the branch below. A longest range of 0 leaves the earlier ratios as they are.
            scaledMidRange = medianRange / longestRange;
            scaledMinRange = shortestRange / longestRange;
        }
    } else {
        // A range of 0 gives a ratio of 0, which takes that axis out of the distance and avoids
        // the division.
        scaledMidRange = medianRange != 0.0 ? longestRange / medianRange : 0.0;
        scaledMinRange = shortestRange != 0.0 ? longestRange / shortestRange : 0.0;
    }
    if (longestRange != 0.0)
        oneOverMaxRange = 1.0 / longestRange;

    // An azimuth of 90 with no dip or spin counts as unrotated. The matrix is then not refreshed,
    // so callers ask getRotation before they use computeRotXYZ.
    rotation = azimuth != 90.0 || dip != 0.0 || spin != 0.0;
    if (rotation)
        GeoEstimationAlgorithm::Rotmaf(azimuth, dip, spin, 1, rotationMatrix);

    // Squared last, from the ratios and the inverse range set above.
    scaledMidSquared = scaledMidRange * scaledMidRange;
    scaledMinSquared = scaledMinRange * scaledMinRange;
    oneOverMaxSquared = oneOverMaxRange * oneOverMaxRange;
}

void GeoVariogram::computeRotXYZ(double& x, double& y, double& z) const
{
    GeoEstimationAlgorithm::RotXYZ(x, y, z, rotationMatrix);
}

void GeoVariogram::serialize(std::iostream* stream, bool reading, bool framed)
{
    if (!reading) {
        serializeRecord(stream, false, framed);
        return;
    }
    estimation_detail::readRestoring(*this, stream, framed, [this](std::iostream* s, bool r, bool f) {
        serializeRecord(s, r, f);
    });
}

// One sequence serves both reading and writing, so the order of the fields is the format of the
// record.
void GeoVariogram::serializeRecord(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoVariogram", reading);
    GeoObject::serialize(stream, reading, framed);
    inout(stream, varioType, "varioType", reading);
    inout(stream, sill, "varioSill", reading);
    inout(stream, longestRange, "longestRange", reading);
    inout(stream, medianRange, "medianRange", reading);
    inout(stream, shortestRange, "shortestRange", reading);
    inout(stream, azimuth, "azimuth", reading);
    inout(stream, dip, "dip", reading);
    inout(stream, spin, "spin", reading);
    XmlFooter(stream, "GeoVariogram", reading);
    // The derived values are not in the record and are rebuilt from the fields just read.
    compute();
    serializeEnd(stream, reading, framed, start, length);
}
