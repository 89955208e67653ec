// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A station of a hole's trace and the box the loader widens by the traces.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bindora {

struct Dev {
    double depth = 0, azimuth = 0, dip = 0, x = 0, y = 0, z = 0;
    uint8_t interpolated = 0;
};

struct ExtentBox {
    double xMin = std::numeric_limits<double>::max(), xMax = std::numeric_limits<double>::lowest();
    double yMin = std::numeric_limits<double>::max(), yMax = std::numeric_limits<double>::lowest();
    double zMin = std::numeric_limits<double>::max(), zMax = std::numeric_limits<double>::lowest();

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
