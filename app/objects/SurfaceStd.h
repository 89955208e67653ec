// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/Triangulate.h"

#include "project/CPoint3D.h"

#include "scene/Vec3.h"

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

    // Triangulates the points and draws the shell into the segment
    // "?Model/surfaces/surface<segment>" under the user number segment (when
    // the scene is built), then, when buildGrid, the elevation grid. 0, with
    // the scene untouched, when the points give no triangle; else 1.
    int BuildShell(std::int32_t segment, bool buildGrid);

    // Why the points can give the surface no shell nor grid: fewer than
    // three, a coordinate that is not a number, or all on one line seen
    // from above; empty when they give triangles.
    static std::string WhyNoTriangles(const std::vector<CPoint3D>& points);

    // Gives every block column the elevation of the triangle over its centre
    // (or within 0.111111 of it), kNoElevation where none is; a later
    // triangle overwrites an earlier one. faces holds 3, a, b, c per
    // triangle and localPoints x, y, z per point less the local origin.
    // Returns 1 when it built the grid; 0, leaving it as it was, when the
    // grid is already built on the block model's grid as it stands, when no
    // block model is set up, or in a two-dimensional project.
    int BuildElevationGrid(const std::vector<std::int32_t>& faces, const std::vector<scene::Point3f>& localPoints);

    // The block grid an elevation grid was built on (never stored). A grid
    // read from a file or a project has none until its first build, which
    // takes the block model's grid as it then stands when the column and row
    // counts agree.
    struct GridFrame {
        bool known = false;
        double originX = 0.0, originY = 0.0, sizeX = 0.0, sizeY = 0.0;
        std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool operator==(const GridFrame&) const = default;
    };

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
    Triangulate triangulation;
    GridFrame gridFrame;
};
