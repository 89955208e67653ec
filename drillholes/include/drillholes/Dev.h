// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A station of a hole's trace and the box the loader widens by the traces.

#include <algorithm>
#include <cstdint>

namespace bindora {

struct Dev {
    double depth = 0, azimuth = 0, dip = 0, x = 0, y = 0, z = 0;
    uint8_t interpolated = 0;
};

struct ExtentBox {
    // The empty box.
    double xMin = 1e61, xMax = -1e61, yMin = 1e61, yMax = -1e61, zMin = 1e61, zMax = -1e61;

    bool isEmpty() const { return xMin > xMax; }
    void widen(double x, double y, double z)
    {
        xMin = std::min(xMin, x), xMax = std::max(xMax, x);
        yMin = std::min(yMin, y), yMax = std::max(yMax, y);
        zMin = std::min(zMin, z), zMax = std::max(zMax, z);
    }
    // Bounds included.
    bool contains(double x, double y, double z) const
    {
        return xMin <= x && x <= xMax && yMin <= y && y <= yMax && zMin <= z && z <= zMax;
    }
    bool operator==(const ExtentBox&) const = default;
};

} // namespace bindora
