// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Vec3.h"

#include <algorithm>
#include <limits>

namespace scene {

// Axis-aligned box that grows to enclose points or other boxes. It starts inverted, with min above
// max, so the first point sets both ends and merging an empty box changes nothing.
struct Bounds {
    float min[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    float max[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::lowest()};

    bool empty() const { return min[0] > max[0]; }
    void extend(const Point3f& p)
    {
        const float c[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], c[i]);
            max[i] = std::max(max[i], c[i]);
        }
    }
    void extend(const Bounds& b)
    {
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], b.min[i]);
            max[i] = std::max(max[i], b.max[i]);
        }
    }
    // Bits 0, 1 and 2 of i pick max for x, y and z, so i = 5 gives max x, min y, max z.
    Point3 corner(int i) const
    {
        return {(i & 1) ? max[0] : min[0], (i & 2) ? max[1] : min[1], (i & 4) ? max[2] : min[2]};
    }
};

} // namespace scene
