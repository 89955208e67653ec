// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Ellipsoid.h"

#include "domain/estimation/GeoEstimationAlgorithm.h"

#include "platform/CArchive.h"

#include <cmath>

Ellipsoid::Ellipsoid() = default;

bool Ellipsoid::IsRotated() const
{
    return azimuth != 90.0 || dip != 0.0 || spin != 0.0;
}

void Ellipsoid::ComputeRotation()
{
    GeoEstimationAlgorithm::Rotmaf(azimuth, dip, spin, 1, rotation);
}

void Ellipsoid::ComputeSearchExtents(double majorAxis, double medianAxis, double minorAxis,
                                     const double rotation[3][3], double& halfX, double& halfY, double& halfZ)
{
    // The extreme of the surface ((R p) / axes)^2 = 1 along a world axis j
    // lies at the length of column j of R scaled row by row by the radii.
    const double axes[3] = {majorAxis, medianAxis, minorAxis};
    double half[3];
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double term = rotation[k][j] * axes[k];
            sum += term * term;
        }
        half[j] = std::sqrt(sum);
    }
    halfX = half[0];
    halfY = half[1];
    halfZ = half[2];
}

bool Ellipsoid::operator==(const Ellipsoid& other) const
{
    return name == other.name && majorAxis == other.majorAxis && medianAxis == other.medianAxis
        && minorAxis == other.minorAxis && azimuth == other.azimuth && dip == other.dip && spin == other.spin;
}

void Ellipsoid::ComputeSearchExtents2D(double majorAxis, double medianAxis, const double rotation[3][3],
                                       double& halfX, double& halfY)
{
    // The ellipse ((R0 p) / major)^2 + ((R1 p) / median)^2 = 1 in plan, as
    // the coefficients of its conic.
    const double a2 = majorAxis * majorAxis;
    const double b2 = medianAxis * medianAxis;
    const double r00 = rotation[0][0], r01 = rotation[0][1];
    const double r10 = rotation[1][0], r11 = rotation[1][1];
    const double a = r00 * r00 / a2 + r10 * r10 / b2;
    const double b = 2.0 * (r00 * r01 / a2 + r10 * r11 / b2);
    const double c = r01 * r01 / a2 + r11 * r11 / b2;
    halfX = ConicHalfExtent(a, b, c, 0.0, 0.0, -1.0);
    halfY = ConicHalfExtent(c, b, a, 0.0, 0.0, -1.0);
}

double Ellipsoid::ConicHalfExtent(double a, double b, double c, double d, double e, double f)
{
    // Where the conic is tangent to a vertical line, the quadratic in y has
    // one root: (b^2 - 4ac) x^2 + (2be - 4cd) x + (e^2 - 4cf) = 0. Its two
    // roots are the extreme X; half their distance is the half-extent.
    const double qa = b * b - 4.0 * a * c;
    const double qb = 2.0 * b * e - 4.0 * c * d;
    const double qc = e * e - 4.0 * c * f;
    const double discriminant = qb * qb - 4.0 * qa * qc;
    if (!(qa < 0.0) || !(discriminant > 0.0))
        return 0.0;
    return std::sqrt(discriminant) / (2.0 * -qa);
}

void Ellipsoid::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << name << majorAxis << medianAxis << minorAxis << azimuth << dip << spin;
        ar << halfExtentX << halfExtentY << halfExtentZ;
        for (const auto& row : rotation)
            for (double v : row)
                ar << v;
        ar << rotated;
        return;
    }
    // Read whole before it replaces this one: a short record changes nothing.
    Ellipsoid read;
    ar >> read.name >> read.majorAxis >> read.medianAxis >> read.minorAxis >> read.azimuth >> read.dip >> read.spin;
    ar >> read.halfExtentX >> read.halfExtentY >> read.halfExtentZ;
    for (auto& row : read.rotation)
        for (double& v : row)
            ar >> v;
    ar >> read.rotated;
    *this = read;
}
