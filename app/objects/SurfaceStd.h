// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One topographic surface as the block model reads it: its name, its box
// and its elevation grid over the block model's columns and rows.
struct SurfaceStd {
    // The elevation of a column and row that the surface does not cover.
    static constexpr float kNoElevation = -99999.0f;

    std::string name;
    std::int32_t pointCount = 0;
    double minX = 1e38, minY = 1e38, minZ = 1e38;
    double maxX = -1e38, maxY = -1e38, maxZ = -1e38;
    // [column - the model's smallest column][row - its smallest row]; empty
    // while the surface is not gridded.
    std::vector<std::vector<float>> grid;
    std::int32_t gridded = 0;

    bool HasGrid() const { return !grid.empty(); }
};
