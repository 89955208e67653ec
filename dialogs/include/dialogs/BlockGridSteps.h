// SPDX-License-Identifier: GPL-3.0-or-later
// The block grid as the "Block Grid" page and the "Block Grid Settings"
// dialog show it: origin (the centre of block 1), block size, and the part
// of the grid that holds blocks as block-centre coordinates and as 1-based
// block indices, kept in step. No widget: the dialogs read their controls
// into it, run a step and show the result.
//
// X and Y number blocks upwards. Z numbers them by the sign of its block
// size: a negative size numbers benches downwards from the origin (the first
// bench is the highest), so its extents run from a higher start to a lower
// end. A block size of 0 is refused by the checks below; the steps never
// divide by it (they leave that axis's indices as they were).
#pragma once

#include <array>
#include <cstdint>
#include <string>

class BlockGridSteps {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    std::array<double, 3> origin{0.0, 0.0, 0.0};
    std::array<double, 3> size{0.0, 0.0, 0.0};
    std::array<double, 3> start{0.0, 0.0, 0.0};
    std::array<double, 3> end{0.0, 0.0, 0.0};
    std::array<std::int32_t, 3> startIndex{1, 1, 1};
    std::array<std::int32_t, 3> endIndex{1, 1, 1};

    // True when the axis numbers its blocks downwards (Z with a negative size).
    bool downward(int axis) const;

    // Per axis: an end on the wrong side of the start is moved to it, then
    // index = 1 + (coordinate - origin) / size rounded up (down for a
    // downward axis).
    void indicesFromCoordinates();
    // Per axis: an end index below the start index is raised to it, then
    // coordinate = origin + size * (index - 1), a block centre.
    void coordinatesFromIndices();
    // A start on the wrong side of the origin (below it, above it for a
    // downward axis) becomes the origin, and so does an end on that side.
    void clampToOrigin(int axis);

    // What the dialogs do when a field is left.
    void originLeft(int axis);      // clamp, then indices from coordinates
    void coordinateLeft();          // block sizes and coordinates: both steps, so the coordinates snap to centres
    void indexLeft();               // indices to coordinates
    // Opening the "Block Grid" page: each origin as if left, then the
    // coordinates from the indices.
    void pageOpened();

    // "Block Size must not be equal to Zero" when any block size is 0, else empty.
    std::string zeroSizeRefusal() const;
    // The checks of the "Block Grid Settings" dialog's OK: the first refusal,
    // or empty when the grid may be confirmed.
    std::string settingsRefusal() const;
};
