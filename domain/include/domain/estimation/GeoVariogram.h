// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

#include <cmath>
#include <cstdint>

// Models of a variogram structure; any other value contributes 0.
inline constexpr std::int32_t GEO_VARIO_NUGGET = 0;
inline constexpr std::int32_t GEO_VARIO_LINEAR = 1;
inline constexpr std::int32_t GEO_VARIO_SPHERICAL = 2;
inline constexpr std::int32_t GEO_VARIO_EXPONENTIAL = 3;
inline constexpr std::int32_t GEO_VARIO_GAUSSIAN = 4;

// One nested structure of a variogram model: its model, its sill (its
// contribution), three ranges along its own axes and the orientation of
// those axes. The kriging sums the values of its structures.
//
// The setters only store: compute() derives the range ratios and the
// rotation, and must follow before the structure is evaluated.
class GeoVariogram : public GeoObject {
public:
    // A nugget with sill, ranges and angles 0.
    GeoVariogram();
    GeoVariogram(const GeoVariogram& other);
    GeoVariogram& operator=(const GeoVariogram& other);
    ~GeoVariogram() override;

    GeoStream* createInstance() const override;
    using GeoObject::createInstance;
    // The "GeoVariogram" record; writing and reading both end with compute().
    void serialize(std::iostream* stream, bool reading, bool framed) override;
    // Model 0; sill, ranges and angles 0; the derived values stay.
    void reset() override;

    void setType(std::int32_t model) { varioType = model; }
    std::int32_t getType() const { return varioType; }
    void setSill(double value) { sill = value; }
    double getSill() const { return sill; }
    void setRange(double longest, double median, double shortest);
    double getLongestRange() const { return longestRange; }
    double getMedianRange() const { return medianRange; }
    double getShortestRange() const { return shortestRange; }
    void setOrientation(double azimuthValue, double dipValue, double spinValue);
    double getAzimuth() const { return azimuth; }
    double getDip() const { return dip; }
    double getSpin() const { return spin; }

    // Derives the ratios of the ranges (a zero range leaves its ratio at 0,
    // or as it was for the linear model) and the rotation: azimuth 90 with
    // dip and spin 0 is the unrotated frame.
    void compute();
    // Rotates a lag in place into the structure's frame.
    void computeRotXYZ(double& x, double& y, double& z) const;

    double getScaledMidRange() const { return scaledMidRange; }
    double getScaledMinRange() const { return scaledMinRange; }
    double getOneOverMaxRange() const { return oneOverMaxRange; }
    bool getRotation() const { return rotation; }
    const double (&getRotationMatrix() const)[3][3] { return rotationMatrix; }

    // Whether the model levels off at a sill (every model but the linear).
    bool hasSill() const { return varioType != GEO_VARIO_LINEAR; }

    // The structure's value for a lag already in its frame: the anisotropic
    // distance d along the longest axis, then the model (nugget: the sill
    // for every lag; linear: d times the longest range; spherical, exponential
    // and Gaussian of d over the longest range, the sill for a range of 0).
    double value(double hx, double hy, double hz) const
    {
        return valueAt(std::sqrt(hx * hx + scaledMidSquared * (hy * hy) + scaledMinSquared * (hz * hz)));
    }
    // The same for an anisotropic distance.
    double valueAt(double d) const
    {
        switch (varioType) {
        case GEO_VARIO_NUGGET:
            return sill;
        case GEO_VARIO_LINEAR:
            return d * longestRange;
        case GEO_VARIO_SPHERICAL: {
            if (d >= longestRange)
                return sill;
            const double r = d / longestRange;
            return sill * (1.5 * r - 0.5 * r * r * r);
        }
        case GEO_VARIO_EXPONENTIAL:
            return longestRange > 0.0 ? sill * (1.0 - std::exp(-d / longestRange)) : sill;
        case GEO_VARIO_GAUSSIAN: {
            if (!(longestRange > 0.0))
                return sill;
            const double r = d / longestRange;
            return sill * (1.0 - std::exp(-(r * r)));
        }
        default:
            return 0.0;
        }
    }

private:
    void copyFields(const GeoVariogram& other);
    void serializeRecord(std::iostream* stream, bool reading, bool framed);

    std::int32_t varioType = GEO_VARIO_NUGGET;
    double sill = 0.0;
    double longestRange = 0.0;
    double medianRange = 0.0;
    double shortestRange = 0.0;
    double azimuth = 0.0;
    double dip = 0.0;
    double spin = 0.0;
    double scaledMidRange = 0.0;
    double scaledMidSquared = 0.0;
    double scaledMinRange = 0.0;
    double scaledMinSquared = 0.0;
    double oneOverMaxRange = 0.0;
    double oneOverMaxSquared = 0.0;
    bool rotation = false;
    double rotationMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
