// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Attributes.h"
#include "scene/Camera.h"
#include "scene/GeometryStore.h"
#include "scene/Matrix4.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scene {

constexpr std::uint32_t kNoSegment = 0xFFFFFFFFu;

// A node of the scene tree: attributes, an optional modelling matrix and
// camera, geometry, subsegments in drawing order and included segments.
struct Segment {
    Key key = 0;
    std::uint64_t serial = 0;          // unique for the scene's lifetime
    std::uint32_t id = kNoSegment;     // index in the scene's segment table
    std::uint32_t parent = kNoSegment;
    std::string name;                  // as created; compared without case
    std::string foldedName;            // lower case, for lookups
    std::vector<std::uint32_t> children;
    std::vector<std::uint32_t> includes;
    SegmentAttributes attributes;
    std::optional<Matrix4> modelling;
    std::optional<Camera> camera;
    GeometryStore geometry;
    Key inkKey = 0;                    // polyline that insertInk extends
};

} // namespace scene
