// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/GeometryStore.h"
#include "scene/Vec3.h"

#include <cstdint>

namespace scene {

// One selected item: the item's key (its local user number when it has one),
// vertex offsets (1: the vertex nearest the pick, 2: the other end of the
// nearest edge, 3: the face; -1 when not meaningful), the depth along the
// line of sight and the picked point in world coordinates.
struct SelectionHit {
    std::uint32_t segment = 0; // segment id
    Key segmentKey = 0;
    Key itemKey = 0;
    Key key = 0;
    std::int32_t offsets[3] = {-1, -1, -1};
    double depth = 0.0;
    double pixelDistance = 0.0;
    Point3 world;
};

} // namespace scene
