// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform { class CArchive; }

// A point of three doubles (East, North, Elevation) for contours, outlines
// and centres. Archived as 24 bytes: x, y, z.
class DPoint3D {
public:
    DPoint3D() = default;
    DPoint3D(double px, double py, double pz) : x(px), y(py), z(pz) {}

    bool operator!=(const DPoint3D& p) const { return p.x != x || p.y != y || p.z != z; }
    bool operator==(const DPoint3D& p) const { return !(*this != p); }

    // Manhattan distance strictly below the tolerance; a NaN sum is never near.
    bool IsNear(const DPoint3D& p, double tolerance) const;

    int Serialize(platform::CArchive& ar);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
