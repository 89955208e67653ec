// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "solideditor/GeoSolid.h"

#include "domain/geometry/GeoPolygon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace solid_test {

// A square of side 2 * half at height z, counter-clockwise seen from above
// unless reversed.
inline std::unique_ptr<GeoPolygon> square(double z, double half = 10.0, bool reversed = false,
                                          const char* name = "")
{
    auto polygon = std::make_unique<GeoPolygon>();
    const double xs[] = {-half, half, half, -half};
    const double ys[] = {-half, -half, half, half};
    for (int k = 0; k < 4; ++k) {
        // Reversed walks the same corners from last to first, so vertex 0 is then (-half, half)
        // instead of (-half, -half).
        const int i = reversed ? 3 - k : k;
        polygon->addForcedControlPoint(xs[i], ys[i], z);
    }
    polygon->setName(name);
    return polygon;
}

// A solid of stacked squares, one tag list per plane.
inline void fill(GeoSolid& solid, const std::vector<std::vector<std::int32_t>>& tags)
{
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::string name = "P" + std::to_string(i);
        // Planes lie 10 apart and share one half side, so equal vertex numbers have the same x and
        // y in every plane. The outline is freed at the end of this statement, so its pointer must
        // not be used afterwards.
        solid.add3Dpolygon(square(10.0 * static_cast<double>(i), 10.0, false, name.c_str()).get(), tags[i]);
    }
}

inline std::vector<std::int32_t> tagsOf(const GeoSolid& solid, std::int32_t plane)
{
    std::vector<std::int32_t> tags;
    // The call fills tags through the reference; the outline it returns is not needed here, and
    // the unique_ptr is there to delete it.
    std::unique_ptr<GeoPolygon> outline(solid.get3Dpolygons(plane, tags));
    return tags;
}

inline std::vector<std::vector<std::int32_t>> allTags(const GeoSolid& solid)
{
    std::vector<std::vector<std::int32_t>> result;
    for (std::int32_t i = 0; i < solid.planeCount(); ++i)
        result.push_back(tagsOf(solid, i));
    return result;
}

} // namespace solid_test
