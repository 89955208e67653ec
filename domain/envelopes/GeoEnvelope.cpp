// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelope.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/solids/GeoPolyFacesEnvelope.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/solids/GeoSurfaceEnvelope.h"

#include <algorithm>

// Holds the behaviour common to envelopes, which are probed along lines parallel to X and
// described by ascending pairs of entry and exit values. A point test asks getBox first and
// crossByYZ next; the versions here give no box and no crossings, so a plain envelope contains no
// point. The set functions combine such pair lists by negation and intersection. Values derived
// from the geometry are kept as caches, which must be dropped whenever the geometry changes.
GeoEnvelope::GeoEnvelope() = default;

GeoEnvelope::GeoEnvelope(const GeoEnvelope& other)
    : GeoElement(other)
{
    copyEnvelopePart(other);
}

GeoEnvelope& GeoEnvelope::operator=(const GeoEnvelope& other)
{
    // Without this test, assigning an envelope to itself would throw away its own caches.
    if (this == &other)
        return *this;
    GeoElement::operator=(other);
    copyEnvelopePart(other);
    return *this;
}

void GeoEnvelope::copyEnvelopePart(const GeoEnvelope& other)
{
    m_swapXY = other.m_swapXY;
    m_blockLimitGrid = other.m_blockLimitGrid;
    m_volume = other.m_volume;
    m_fractionDiscretization = other.m_fractionDiscretization;
    // The grid is owned, so the copy gets a duplicate of its own, or null when the source has
    // none.
    m_volumeGrid = other.m_volumeGrid ? std::make_unique<GeoBlocksGrid>(*other.m_volumeGrid) : nullptr;
    m_relativeDensity = other.m_relativeDensity;
    // A copy never shares nor inherits the caches: they belong to the geometry
    // the source had.
    m_runCache.reset();
    m_fractionRunCache.reset();
    m_fractionValueCache.reset();
    m_fractionCacheDiscretization = -1;
    m_blockLimitSolid.reset();
}

GeoEnvelope::~GeoEnvelope() = default;

GeoStream* GeoEnvelope::createInstance() const
{
    return new GeoEnvelope();
}

// The caller owns the new object, whatever the code.
GeoStream* GeoEnvelope::createInstance(std::int32_t code) const
{
    // Each kind is built here from its stored code once it exists; every
    // other code gives a plain envelope. The multi-part kind is built too,
    // so that a deque holding one reads its whole record and what follows.
    switch (code) {
    case GEO_TYPE_BOOL_ENVELOPE:
        return new GeoBoolEnvelope();
    case GEO_TYPE_FACES_ENVELOPE:
        return new GeoFacesEnvelope();
    case GEO_TYPE_SURFACE_ENVELOPE:
        return new GeoSurfaceEnvelope();
    case GEO_TYPE_BLOCKS_ENVELOPE:
        return new GeoBlocksEnvelope();
    case GEO_TYPE_DIG_ENVELOPE:
        return new GeoDigEnvelope();
    case GEO_TYPE_POLY_FACES_ENVELOPE:
        return new GeoPolyFacesEnvelope();
    default:
        return new GeoEnvelope();
    }
}

void GeoEnvelope::serialize(std::iostream* stream, bool reading, bool framed)
{
    // Reading replaces the geometry, so what was derived from the old one goes first; writing
    // keeps the caches.
    if (reading)
        invalidateCaches();
    GeoElement::serialize(stream, reading, framed);
}

bool GeoEnvelope::getBox(double*, double*, double*, double*, double*, double*)
{
    // The outputs stay untouched, so callers must test the answer before using them.
    return false;
}

std::vector<double> GeoEnvelope::crossByYZ(double const&, double const&)
{
    return {};
}

bool GeoEnvelope::load(char const*)
{
    return false;
}

bool GeoEnvelope::isInside(GeoPoint3D const& point)
{
    const double x = point.getX();
    const double y = point.getY();
    const double z = point.getZ();
    return isInside(x, y, z);
}

bool GeoEnvelope::isInside(double const& x, double const& y, double const& z)
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    if (!getBox(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax))
        return false;
    // Points outside the box skip the costlier crossings, so the box must enclose the whole solid.
    // Its faces count as inside.
    if (x < xmin || x > xmax || y < ymin || y > ymax || z < zmin || z > zmax)
        return false;
    const std::vector<double> v = crossByYZ(y, z);
    // Both ends of a pair count as inside: with crossings {0, 4, 6, 9}, x = 4 and x = 6 are in and
    // x = 5 is out. A last value without a partner is ignored.
    for (std::size_t p = 0; p + 1 < v.size(); p += 2)
        if (v[p] <= x && x <= v[p + 1])
            return true;
    return false;
}

double GeoEnvelope::getVolume()
{
    // Nothing is computed here: after invalidateCaches this gives -1 until a volume is stored
    // again.
    return m_volume;
}

GeoEnvelope* GeoEnvelope::invertXY()
{
    // The kind's serialize exchanges X and Y while the flag is set, so the
    // clone read back from that stream is the mirror image.
    setSwapXY(true);
    GeoStream* copy = clone();
    // The flag must not outlast the clone, or the next ordinary serialize would exchange the axes
    // too.
    setSwapXY(false);
    GeoEnvelope* envelope = dynamic_cast<GeoEnvelope*>(copy);
    if (!envelope)
        delete copy;
    // The caller owns the mirror image; null means the clone was no envelope.
    return envelope;
}

void GeoEnvelope::setSwapXY(bool swap)
{
    m_swapXY = swap;
}

void GeoEnvelope::invalidateCaches()
{
    m_runCache.reset();
    m_fractionRunCache.reset();
    m_fractionValueCache.reset();
    m_volumeGrid.reset();
    m_volume = -1.0;
    m_blockLimitSolid.reset();
}

// Gives the complement on the X line: nothing becomes the whole line, {2, 5} becomes {-inf, 2, 5,
// inf}, and that list becomes {2, 5} again. The input must be unbounded at both ends or at
// neither.
std::vector<double> GeoEnvelope::setnegate(std::vector<double> a)
{
    if (a.empty())
        return {-kInfinity, kInfinity};
    if (a.front() > -kUnboundedLimit) {
        std::vector<double> result;
        result.reserve(a.size() + 2);
        result.push_back(-kInfinity);
        result.insert(result.end(), a.begin(), a.end());
        result.push_back(kInfinity);
        return result;
    }
    // Unbounded at both ends: the first value decides for both.
    if (a.size() < 2)
        return {};
    return std::vector<double>(a.begin() + 1, a.end() - 1);
}

// Both lists must ascend. {0, 4, 6, 9} with {3, 7} gives {3, 4, 6, 7}. An empty list or an odd
// count gives an empty result.
std::vector<double> GeoEnvelope::setintersect(std::vector<double> a, std::vector<double> b)
{
    std::vector<double> result;
    if (a.empty() || b.empty() || a.size() % 2 != 0 || b.size() % 2 != 0)
        return result;
    std::size_t resume = 0;
    for (std::size_t p = 0; p < a.size(); p += 2) {
        const double e = a[p];
        const double g = a[p + 1];
        for (std::size_t q = resume; q < b.size(); q += 2) {
            const double l = b[q];
            const double o = b[q + 1];
            if (o < e) {
                // This interval of b ends before e, and later intervals of a begin further on, so
                // their search can start here.
                resume = q;
                continue;
            }
            if (l > g)
                break;
            // Touching intervals give a zero-length one; nothing is merged.
            result.push_back(std::max(e, l));
            result.push_back(std::min(g, o));
        }
    }
    return result;
}

std::vector<double> GeoEnvelope::setunion(std::vector<double> a, std::vector<double> b)
{
    // What lies in either list is what is not outside both. {0, 2} with {1, 5} gives {0, 5}, but
    // {0, 2} with {2, 5} stays {0, 2, 2, 5}.
    return setnegate(setintersect(setnegate(std::move(a)), setnegate(std::move(b))));
}

std::vector<double> GeoEnvelope::setdifference(std::vector<double> a, std::vector<double> b)
{
    // {0, 9} less {3, 5} gives {0, 3, 5, 9}. Shared ends leave zero-length pairs: {0, 9} less
    // itself gives {0, 0, 9, 9}.
    return setintersect(std::move(a), setnegate(std::move(b)));
}

// Takes the block's centre and its three full side lengths, and tells whether the surface
// separates its corners.
bool GeoEnvelope::blockIsOnSide(double x, double y, double z, double* const sides)
{
    const double hx = sides[0] / 2.0;
    const double hy = sides[1] / 2.0;
    const double hz = sides[2] / 2.0;
    const double corners[8][3] = {
        {x + hx, y + hy, z + hz}, {x - hx, y + hy, z + hz}, {x - hx, y - hy, z + hz}, {x + hx, y - hy, z + hz},
        {x + hx, y - hy, z - hz}, {x + hx, y + hy, z - hz}, {x - hx, y + hy, z - hz}, {x - hx, y - hy, z - hz},
    };
    int inside = 0;
    for (const auto& c : corners)
        if (isInside(c[0], c[1], c[2]))
            ++inside;
    // Eight corners inside is a block within the solid. None inside gives false as well, even when
    // the solid lies wholly between the corners.
    return inside > 0 && inside < 8;
}

void GeoEnvelope::addL3dRow(GeoL3d* runs, std::int32_t y, std::int32_t z, const std::vector<std::int32_t>& xRuns,
                            const std::vector<double>& crossings)
{
    runs->add(y, z, xRuns, crossings);
}
