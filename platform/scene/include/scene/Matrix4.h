// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Vec3.h"

#include <array>

namespace scene {

// A 4x4 affine or projective matrix acting on column vectors: p' = M p.
// Element (row r, column c) is m[r * 4 + c]; the translation sits in the
// last column. Composition "A then B" is B * A.
class Matrix4 {
public:
    Matrix4(); // identity
    explicit Matrix4(const std::array<double, 16>& rowMajor) : m(rowMajor) {}

    static Matrix4 identity() { return Matrix4(); }
    static Matrix4 translation(double x, double y, double z);
    static Matrix4 scaling(double x, double y, double z);
    // Right-handed rotation in degrees about a coordinate axis (0 x, 1 y, 2 z).
    static Matrix4 rotation(int axis, double degrees);
    // Right-handed rotation in degrees about an axis through the origin.
    static Matrix4 rotationAbout(const Point3& axis, double degrees);

    double operator()(int row, int column) const { return m[row * 4 + column]; }
    double& operator()(int row, int column) { return m[row * 4 + column]; }
    Matrix4 operator*(const Matrix4& o) const;
    bool operator==(const Matrix4&) const = default;

    Point3 transformPoint(const Point3& p) const;   // with perspective divide
    Point3 transformVector(const Point3& v) const;  // no translation
    // Inverse; false when singular (the matrix is left as identity).
    bool inverted(Matrix4& out) const;
    bool isIdentity() const;

    std::array<double, 16> m;
};

} // namespace scene
