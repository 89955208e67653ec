// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform { class CArchive; }

// Point of three floats for surfaces, section plots and pit shells. Always
// archived through Serialize (12 bytes: x, y, z), never as raw memory.
class CPoint3D {
public:
    CPoint3D() = default;
    CPoint3D(float px, float py, float pz) : x(px), y(py), z(pz) {}
    CPoint3D(const CPoint3D&) = default;
    CPoint3D& operator=(const CPoint3D&) = default;
    virtual ~CPoint3D() = default;

    bool operator==(const CPoint3D& p) const { return p.x == x && p.y == y && p.z == z; }

    int Serialize(platform::CArchive& ar);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
