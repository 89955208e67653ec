// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/DPoint3D.h"
#include "project/FPoint3D.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// World coordinates less this give the scene's (0 before the project has
// its local origin).
std::array<double, 3> FigureSceneOrigin();

// A reserve figure: a named closed outline on a plan, north-south or
// east-west plane with a thickness across it, and what it measured against
// the block model (area, volume, tonnages, specific gravity, coverage and
// mean grades). Cones use the same record for their levels, crests and toes.
class Figure {
public:
    // Sized for the composite model's current variables.
    Figure();
    // Grades sized for the given number of loaded variables.
    explicit Figure(std::int32_t loadedCount);
    // A copy takes every field, the working plane too: the collections are
    // set aside and put back by copy while a project is read, and a figure's
    // plane is part of its stored record.
    Figure(const Figure&) = default;
    Figure& operator=(const Figure&) = default;
    Figure(Figure&&) noexcept = default;
    Figure& operator=(Figure&&) noexcept = default;
    virtual ~Figure() = default;

    // The figure's record of the project file (no version gates). Reading
    // sizes the grade lists to at least the current variable counts and
    // drops near-duplicate outline points. Returns 1.
    int Serialize(platform::CArchive& ar);

    // Removes every outline point that lies closer than a hundredth of the
    // smallest block size to its predecessor (the first point always
    // stays); returns how many went.
    std::int32_t RemoveDuplicatePoints();

    // A plan outline whose first point lies more than a tenth of a block
    // height from its bench centre moves to that centre; returns 1.
    std::int32_t SnapToBenchCentre();
    // Sets area: the outline's area in its own plane.
    void CalculateArea();
    // The outline's area in its own plane, the figure unchanged.
    double OutlineArea() const;

    // World point to plane coordinates (u, v, w) of the given plane: (x, y)
    // on a plan, (y, z) north-south, (-x, z) east-west. Returns 1.
    std::int32_t ToPlaneCoordinates(const double planeIn[4], const FPoint3D& point, FPoint3D& out) const;
    // Back to the world; 0, with out untouched, for a plane whose normal is
    // not of unit length.
    std::int32_t FromPlaneCoordinates(const double planeIn[4], const FPoint3D& planePoint, FPoint3D& out) const;

    // Draw into segmentPath (cone levels and previews): the outline, then a
    // slab 0.475 of the thickness; results the polyline and shell keys.
    std::int32_t DrawOutline(std::int32_t number);
    std::int32_t DrawSolid(std::int32_t number);

    // Measures the figure against the block model (area, and volume in a
    // 3-D project, set by the caller first). Returns 1.
    std::int32_t Calculate();
    // The overlap of a block's face in the figure's plane with the plane
    // outline (n (u, v) pairs).
    float IntersectBlockFace(const float* planeOutline, std::int32_t n, double cx, double cy, double cz);
    // The four corners of the face of the block centred at (cx, cy, cz) in
    // the figure's plane, as (u, v) pairs in the clipping's precision.
    void BlockFaceInPlane(double cx, double cy, double cz, float face[8]) const;

    // Faces wholly inside or outside the outline are measured without
    // clipping (on unless switched off, as tests and benchmarks do to
    // compare).
    static void SetFaceShortcut(bool on);

    std::string name;
    std::string group;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::int32_t renderMode = 0;
    std::int32_t visible = 1;
    std::int32_t zoneFlag = 0;
    std::int32_t level = 0;        // 0-based block index along the plane's normal
    std::int32_t orientation = -1; // 0 plan, 1 north-south, 2 east-west
    std::int32_t pointCount = 0;
    double specificGravity = 0.0;
    double area = 0.0;
    double totalTonnage = 0.0;
    double volume = 0.0;
    double coverage = 0.0;
    double oreTonnage = 0.0;
    double wasteTonnage = 0.0;
    double overburdenTonnage = 0.0;
    double thickness = 0.0;
    double minX = 999999999.9, minY = 999999999.9, minZ = 999999999.9;
    double maxX = -999999999.9, maxY = -999999999.9, maxZ = -999999999.9;
    std::int32_t sceneNumber = -1;
    std::string segmentPath;
    float reserved = 0.0f; // stored and copied; no other use
    // Working plane a, b, c, d, set by the drawing and the calculation.
    std::array<double, 4> plane{};
    std::vector<DPoint3D> outline;
    std::vector<double> grades;
    std::vector<double> calculatedValues;

    // What the last Calculate could not weigh, kept for the reports and not
    // stored: blocks without a value of the thickness or recovery variable
    // add no tonnage; per loaded variable, blocks without a value of it
    // while its cutoffs sort ore from waste add no tonnage either (each
    // counted under the first such variable), and blocks of ore without a
    // value of it add none of that grade.
    std::int32_t unweighedBlocks = 0;
    std::vector<std::int32_t> uncutBlocks;
    std::vector<std::int32_t> ungradedBlocks;
    // Per loaded variable, what its grade in the last Calculate is a grade
    // of: the tonnage its blocks weighed (the volume for the specific
    // gravity, the area for the thickness). Not stored.
    std::vector<double> gradeWeights;
};
