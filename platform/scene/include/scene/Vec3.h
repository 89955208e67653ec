// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace scene {

// A point or vector in double precision: single points travel as three
// doubles through the scene interface.
struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Point3 operator-() const { return {-x, -y, -z}; }
    bool operator==(const Point3&) const = default;
};

// Point lists are stored as x, y, z floats.
struct Point3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Point3f&) const = default;
};

inline Point3 toPoint3(const Point3f& p) { return {p.x, p.y, p.z}; }
inline Point3f toPoint3f(const Point3& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

inline double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Point3& a) { return std::sqrt(dot(a, a)); }

} // namespace scene
