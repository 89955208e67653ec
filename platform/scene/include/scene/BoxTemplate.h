// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace scene {

// How the boxes of one face list and one corner order are drawn: their
// triangles and edges as corners of a unit box, each corner three bits (bit
// a set: coordinate a comes from the box's opposite corner, else from its
// origin). Every block of a model shares one, so that each block is drawn
// as an instance of it from its two corners alone.
struct BoxTemplate {
    std::vector<std::uint8_t> triangles; // three corners a triangle, as the faces wind
    std::vector<std::uint8_t> edges;     // two corners an edge, each edge once
    // The faces are six quadrilaterals, one on each side of the box, all
    // wound one way: +1 counter-clockwise seen from outside the unit box
    // (outward), -1 inward, 0 when the shell is no such closed box.
    int closedBox = 0;

    // faces: a shell face list over eight points; order: three bits a point
    // (see BoxCorners).
    static BoxTemplate make(std::span<const std::int32_t> faces, std::uint32_t order);
};

} // namespace scene
