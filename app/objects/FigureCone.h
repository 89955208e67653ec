// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/Figure.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// One cone: a pit-like solid built bench by bench from a base figure, with
// one level figure per bench, the crest and toe outlines of its ramp, the
// sector table and ramp settings it was generated from, and its reserves
// summed over the levels.
class FigureCone {
public:
    FigureCone() = default;
    // For the dataset reader: no ramp grade or width, grades sized.
    FigureCone(std::int32_t loadedCount, std::int32_t calculatedCount);
    FigureCone(const FigureCone&) = default;
    FigureCone& operator=(const FigureCone&) = default;
    FigureCone(FigureCone&&) noexcept = default;
    FigureCone& operator=(FigureCone&&) noexcept = default;
    virtual ~FigureCone() = default;

    // The cone's record of the project file; the ramp settings and the
    // crests and toes behind their version gates. Returns 1.
    int Serialize(platform::CArchive& ar);

    // Measures every level against the block model and sums the cone's
    // tonnages and volume; a grade is the levels' metal over the tonnage
    // their grades are grades of (the ore, with its diluting waste), so a
    // level weighs by what its blocks weighed for that variable. Returns 1.
    std::int32_t CalculateReserves();
    // Draws level j into its emptied segment path under the number first +
    // step j, with the level's crest and toe ("/Crest" blue, "/Toe" red,
    // lines only) when the cone has a ramp and asks for them.
    void DrawLevels(std::int32_t first, std::int32_t step);

    std::string name;
    std::uint32_t colour = 0; // red in the low byte, then green, blue
    std::int32_t colourByTable = 0;
    std::int32_t visible = 1;
    std::int32_t renderMode = 0;
    std::int32_t startBench = 0;
    std::int32_t finishBench = 0;
    std::int32_t contract = 0; // 0 expand, 1 contract
    double totalTonnage = 0.0;
    double oreTonnage = 0.0;
    double wasteTonnage = 0.0;
    double overburdenTonnage = 0.0;
    double volume = 0.0;
    double coverage = 0.0;
    double specificGravity = 0.0;
    std::vector<double> startAzimuths;
    std::vector<double> endAzimuths;
    std::vector<double> coneAngles;
    std::vector<double> loadedGrades;
    std::vector<double> calculatedGrades;
    std::vector<Figure> levels;
    std::vector<Figure> crests;
    std::vector<Figure> toes;
    std::int32_t hasRamp = 0;
    std::int32_t generateCrest = 0;
    std::int32_t generateToe = 0;
    std::int32_t rampRotation = 0; // 0 clockwise, 1 counterclockwise
    std::int32_t wideBenchInterval = 0;
    double benchFaceAngle = 0.0;
    double rampGrade = 10.0;
    double rampWidth = 25.0;
    double wideBenchSize = 0.0;
    // The levels' blocks the last CalculateReserves could not weigh (see
    // Figure); not stored.
    std::int32_t unweighedBlocks = 0;
    std::vector<std::int32_t> uncutBlocks;
    std::vector<std::int32_t> ungradedBlocks;
};
