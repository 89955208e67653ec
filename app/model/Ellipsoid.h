// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace platform { class CArchive; }

// A named search volume of the program's own estimator: three radii and an
// orientation (degrees), with the derived half-extents of the box that
// encloses it and the rotation from world offsets into its own frame. The
// derived fields are written by the estimation preparation and stored with
// the project; a fresh ellipsoid has half-extents of -1e38 (not computed).
class Ellipsoid {
public:
    static constexpr double kNotComputed = -1e38;

    Ellipsoid();
    Ellipsoid(const Ellipsoid&) = default;
    Ellipsoid& operator=(const Ellipsoid&) = default;
    virtual ~Ellipsoid() = default;

    // Two ellipsoids are the same search volume when their names and their
    // six shape and orientation values are; the derived fields do not count.
    bool operator==(const Ellipsoid& other) const;
    bool operator!=(const Ellipsoid& other) const { return !(*this == other); }

    // True when the orientation is not the neutral one (azimuth 90, dip 0,
    // spin 0, compared exactly); only then does the search rotate offsets.
    bool IsRotated() const;
    // Recomputes the rotation matrix from the three angles.
    void ComputeRotation();
    // The half-extents along X, Y and Z of the box enclosing an ellipsoid
    // with these radii and this rotation (rows: the local axes).
    static void ComputeSearchExtents(double majorAxis, double medianAxis, double minorAxis,
                                     const double rotation[3][3], double& halfX, double& halfY, double& halfZ);

    // The two-dimensional form: the half-extents along X and Y of the
    // ellipse of the first two radii turned by the plan part of the matrix.
    static void ComputeSearchExtents2D(double majorAxis, double medianAxis, const double rotation[3][3],
                                       double& halfX, double& halfY);
    // Half the width along X of the ellipse a x² + b xy + c y² + d x + e y +
    // f = 0 (for Y, swap a with c and d with e); 0 for a conic that is not a
    // real ellipse.
    static double ConicHalfExtent(double a, double b, double c, double d, double e, double f);

    // The record: name, the six shape values, the three half-extents, the
    // matrix row by row, the rotated flag.
    void Serialize(platform::CArchive& ar);

    std::string name = "default";
    double majorAxis = 100.0;
    double medianAxis = 100.0;
    double minorAxis = 100.0;
    double azimuth = 0.0;
    double dip = 0.0;
    double spin = 0.0;
    double halfExtentX = kNotComputed;
    double halfExtentY = kNotComputed;
    double halfExtentZ = kNotComputed;
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::int32_t rotated = 0;
};
