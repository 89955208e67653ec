// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The framework's base of block estimators. For now it offers the two
// rotation routines that the search ellipsoids and the variograms share;
// the estimator itself (grid, assays, composites, search and the run) is
// built on this class.
class GeoEstimationAlgorithm {
public:
    // Degrees to radians, with the precision the stored ellipsoids were
    // computed with.
    static constexpr double kDegreesToRadians = 0.017453292519943;

    // Fills m (row-major) with the rotation from world offsets into the frame
    // of an ellipsoid given by azimuth, dip and spin in degrees. The angles
    // are taken as a = 90 - azimuth, b = -dip and c = spin; flag 0 takes the
    // dip with the opposite sign convention (every term with sin b flips).
    // Azimuth 90, dip 0 and spin 0 give the identity.
    static void Rotmaf(double azimuth, double dip, double spin, int flag, double m[3][3]);

    // Rotates the vector in place: (x, y, z) = m (x, y, z).
    static void RotXYZ(double& x, double& y, double& z, const double m[3][3]);
};
