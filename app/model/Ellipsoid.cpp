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
