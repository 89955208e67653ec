// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Vec3.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace scene {

// A shell as points and a face list (count, indices, count, ...).
struct ShellData {
    std::vector<Point3f> points;
    std::vector<std::int32_t> faces;
};

// The convex hull of a point set as a shell of outward-facing triangles
// (counter-clockwise seen from outside). Fewer than four points not all in
// one plane give an empty shell.
ShellData computeConvexHull(std::span<const Point3f> points);

// Optimises a shell. Options: "orphan elimination" drops points that no
// face uses (the default), "no orphan elimination" keeps them; "tolerance =
// t" also fuses points closer than t. pointMap, when given, receives the new
// index of each old point (-1 for a dropped one). A face that names a point
// the shell lacks is left out, and so is a malformed tail of the face list.
// Throws OptionError.
ShellData optimizeShell(const ShellData& shell, std::string_view options,
                        std::vector<std::int32_t>* pointMap = nullptr);

} // namespace scene
