// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEllipsoid.h"

#include "StreamRestore.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The whole part toward zero, held within 32 bits.
std::int32_t wholePart(double value)
{
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // NaN fails both range comparisons below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(value))
        return 0;
    // 12.9 gives 12 and -12.9 gives -12. The limits are applied while the value is still a double,
    // so 3e9 becomes 2147483647 instead of overflowing in the cast.
    const double t = std::trunc(value);
    return static_cast<std::int32_t>(t < low ? low : (t > high ? high : t));
}

} // namespace

GeoEllipsoid::GeoEllipsoid()
{
    m_type = GEO_TYPE_ELLIPSOID;
    m_version = 1.0;
    GeoEllipsoid::reset();
}

GeoEllipsoid::GeoEllipsoid(const GeoEllipsoid& other) : GeoObject(other)
{
    copyFields(other);
}

GeoEllipsoid& GeoEllipsoid::operator=(const GeoEllipsoid& other)
{
    if (this == &other)
        return *this;
    GeoObject::operator=(other);
    copyFields(other);
    return *this;
}

GeoEllipsoid::~GeoEllipsoid() = default;

void GeoEllipsoid::copyFields(const GeoEllipsoid& other)
{
    majorAxis = other.majorAxis;
    interAxis = other.interAxis;
    minorAxis = other.minorAxis;
    azimuth = other.azimuth;
    dip = other.dip;
    spin = other.spin;
    xExtent = other.xExtent;
    yExtent = other.yExtent;
    zExtent = other.zExtent;
    // The matrix is copied, not rebuilt, so the copy keeps the one its source holds, whatever flag
    // it was computed with. The scales are derived from the axes again.
    std::memcpy(rotMat, other.rotMat, sizeof rotMat);
    updateScales();
}

GeoStream* GeoEllipsoid::createInstance() const
{
    return new GeoEllipsoid();
}

void GeoEllipsoid::reset()
{
    // A sphere of radius 1: the squared major axis and both scales become 1.
    majorAxis = interAxis = minorAxis = 1.0;
    azimuth = dip = spin = 0.0;
    updateScales();
    computeRotMat(1);
}

void GeoEllipsoid::serialize(std::iostream* stream, bool reading, bool framed)
{
    if (!reading) {
        serializeRecord(stream, false, framed);
        return;
    }
    estimation_detail::readRestoring(*this, stream, framed, [this](std::iostream* s, bool r, bool f) {
        serializeRecord(s, r, f);
    });
}

void GeoEllipsoid::serializeRecord(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoEllipsoid", reading);
    GeoObject::serialize(stream, reading, framed);
    // The order of these calls is the layout of the record, for reading as for writing; a field
    // moved or inserted makes stored ellipsoids unreadable.
    inout(stream, majorAxis, "majorAxis", reading);
    inout(stream, interAxis, "interAxis", reading);
    inout(stream, minorAxis, "minorAxis", reading);
    inout(stream, azimuth, "azimuth", reading);
    inout(stream, dip, "dip", reading);
    inout(stream, spin, "spin", reading);
    XmlFooter(stream, "GeoEllipsoid", reading);
    // A stored ellipsoid carries no matrix: it always follows the angles.
    computeRotMat(1);
    // The scales are not stored either. Without this a read ellipsoid would have new axes but the
    // scales of the old ones.
    updateScales();
    serializeEnd(stream, reading, framed, start, length);
}

void GeoEllipsoid::setEllipsoid(double major, double inter, double minor)
{
    majorAxis = major;
    interAxis = inter;
    minorAxis = minor;
    // The matrix depends on the angles alone, so a change of axes needs new scales and nothing
    // else; setOrientation is the reverse case.
    updateScales();
}

void GeoEllipsoid::setOrientation(double newAzimuth, double newDip, double newSpin)
{
    azimuth = newAzimuth;
    dip = newDip;
    spin = newSpin;
    computeRotMat(1);
}

void GeoEllipsoid::computeRotMat(int flag)
{
    GeoEstimationAlgorithm::Rotmaf(azimuth, dip, spin, flag, rotMat);
}

void GeoEllipsoid::updateScales()
{
    // The scales stretch the two shorter axes to the major one, so that one squared length can be
    // compared. With axes 100, 50 and 25 they are 4 and 16: a point 50 out along the second axis
    // gives 50 * 50 * 4 = 10000, just the squared major axis.
    const double inter = majorAxis / interAxis;
    const double minor = majorAxis / minorAxis;
    m_majorSquared = majorAxis * majorAxis;
    m_interScale = inter * inter;
    m_minorScale = minor * minor;
}

std::int32_t GeoEllipsoid::getMajorAxis() const
{
    return wholePart(majorAxis);
}

std::int32_t GeoEllipsoid::getMedianAxis() const
{
    return wholePart(interAxis);
}

std::int32_t GeoEllipsoid::getMinorAxis() const
{
    return wholePart(minorAxis);
}

std::int32_t GeoEllipsoid::getAzimuth() const
{
    return wholePart(azimuth);
}

// Gives the exact axes, unlike the whole-number getters, so a caller can save and restore them
// without losing the fraction. Null pointers are skipped.
void GeoEllipsoid::getAxes(double* major, double* inter, double* minor) const
{
    if (major)
        *major = majorAxis;
    if (inter)
        *inter = interAxis;
    if (minor)
        *minor = minorAxis;
}

// Turns an offset from the centre into the ellipsoid's own axes, in place. The three pointers must
// not be null.
void GeoEllipsoid::rotXYZ(double* x, double* y, double* z) const
{
    GeoEstimationAlgorithm::RotXYZ(*x, *y, *z, rotMat);
}

bool GeoEllipsoid::isIn(double x, double y, double z) const
{
    // The coordinates are the function's own copies, so turning them leaves the caller's point
    // alone.
    GeoEstimationAlgorithm::RotXYZ(x, y, z, rotMat);
    return isInRoted(x, y, z, nullptr);
}

void GeoEllipsoid::getRotBox(double* hx, double* hy, double* hz) const
{
    double* const out[3] = {hx, hy, hz};
    // The rows of rotMat are the ellipsoid's axes in grid directions, so the reach along a grid
    // direction is the root of the summed squares of axis length times the matrix column. With
    // axes 100, 50, 25 and zero angles the major axis lies along y, and the half sizes are 50, 100
    // and 25.
    const double a2 = majorAxis * majorAxis;
    const double b2 = interAxis * interAxis;
    const double c2 = minorAxis * minorAxis;
    for (int c = 0; c < 3; ++c) {
        if (!out[c])
            continue;
        *out[c] = std::sqrt(a2 * rotMat[0][c] * rotMat[0][c] + b2 * rotMat[1][c] * rotMat[1][c]
                            + c2 * rotMat[2][c] * rotMat[2][c]);
    }
}
