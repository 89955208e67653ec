// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/CPoint3D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// One topographic surface: its name, colour and display settings, its
// points in world coordinates with their box, and its elevation grid over
// the block model's columns and rows once it is gridded.
struct SurfaceStd {
    // The elevation of a column and row that the surface does not cover.
    static constexpr float kNoElevation = -99999.0f;

    // The surface's record of the project file (no version gates).
    int Serialize(platform::CArchive& ar);

    bool HasGrid() const { return !grid.empty(); }

    std::string name;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::int32_t visible = 1;
    float transparency = 0.0f;
    std::int32_t renderMode = 3;
    std::int32_t pointCount = 0;
    double minX = 1e38, minY = 1e38, minZ = 1e38;
    double maxX = -1e38, maxY = -1e38, maxZ = -1e38;
    std::vector<CPoint3D> points;
    // [column - the model's smallest column][row - its smallest row]; empty
    // while the surface is not gridded.
    std::vector<std::vector<float>> grid;
    std::int32_t gridded = 0;
};
