// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

#include <cstdint>

// The search ellipsoid of the estimators: three semi-axes and an orientation
// (azimuth, dip and spin in degrees) with the rotation that takes world
// offsets into the ellipsoid's own frame, whose x runs along the major axis.
class GeoEllipsoid : public GeoObject {
public:
    // Axes 1, 1, 1 and azimuth, dip and spin 0: a quarter turn about Z.
    GeoEllipsoid();
    GeoEllipsoid(const GeoEllipsoid& other);
    GeoEllipsoid& operator=(const GeoEllipsoid& other);
    ~GeoEllipsoid() override;

    GeoStream* createInstance() const override;
    using GeoObject::createInstance;
    // Writing and reading both leave the matrix computed from the angles. A
    // stream that fails leaves the ellipsoid as it was.
    void serialize(std::iostream* stream, bool reading, bool framed) override;
    // Axes 1, angles 0 and their matrix; name, type, version and the three
    // extents stay.
    void reset() override;

    // The matrix does not depend on the axes.
    void setEllipsoid(double major, double inter, double minor);
    // Sets the angles and recomputes the matrix.
    void setOrientation(double azimuth, double dip, double spin);
    void computeRotMat(int flag);

    // Whole parts, truncated toward zero.
    std::int32_t getMajorAxis() const;
    std::int32_t getMedianAxis() const;
    std::int32_t getMinorAxis() const;
    std::int32_t getAzimuth() const;
    double getDip() const { return dip; }
    double getSpin() const { return spin; }
    // The semi-axes as they were set (the getters above truncate).
    void getAxes(double* major, double* inter, double* minor) const;
    double getAzimuthDegrees() const { return azimuth; }

    // Plain values kept for the callers; nothing here reads them.
    void setxExtent(double value) { xExtent = value; }
    void setyExtent(double value) { yExtent = value; }
    void setzExtent(double value) { zExtent = value; }
    double getxExtent() const { return xExtent; }
    double getyExtent() const { return yExtent; }
    double getzExtent() const { return zExtent; }

    // Rotates the offset in place into the ellipsoid frame.
    void rotXYZ(double* x, double* y, double* z) const;
    // For an offset already in the ellipsoid frame: the squared distance
    // scaled to the major axis, dx² + (major/inter)² dy² + (major/minor)² dz²,
    // written through distance when given; true when it is at most major².
    bool isInRoted(double dx, double dy, double dz, double* distance) const
    {
        const double d = dx * dx + m_interScale * (dy * dy) + m_minorScale * (dz * dz);
        if (distance)
            *distance = d;
        return d <= m_majorSquared;
    }
    // The squared major axis and the squared axis ratios of isInRoted.
    double getMajorSquared() const { return m_majorSquared; }
    double getInterScale() const { return m_interScale; }
    double getMinorScale() const { return m_minorScale; }
    // The same test for a world offset.
    bool isIn(double x, double y, double z) const;
    // Half extents along the world axes of the smallest axis-aligned box that
    // holds the rotated ellipsoid.
    void getRotBox(double* hx, double* hy, double* hz) const;

    const double (&getRotMat() const)[3][3] { return rotMat; }

private:
    void copyFields(const GeoEllipsoid& other);
    void serializeRecord(std::iostream* stream, bool reading, bool framed);
    // The squared axis ratios of isInRoted, kept with the axes.
    void updateScales();

    double majorAxis = 1.0;
    double interAxis = 1.0;
    double minorAxis = 1.0;
    double azimuth = 0.0;
    double dip = 0.0;
    double spin = 0.0;
    double xExtent = 0.0;
    double yExtent = 0.0;
    double zExtent = 0.0;
    double rotMat[3][3] = {};

    double m_majorSquared = 1.0;
    double m_interScale = 1.0;
    double m_minorScale = 1.0;
};
