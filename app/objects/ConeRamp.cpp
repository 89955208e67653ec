// SPDX-License-Identifier: GPL-3.0-or-later
// The levels of a cone with a ramp: three ramps a bench, one for the next
// level and one each for its crest and toe.
#include "objects/CRamp.h"
#include "objects/ConeLevels.h"
#include "objects/FigureCone.h"

#include "model/BlockModel.h"

#include <cmath>

namespace {

// Builds the levels of a cone whose wall carries a ramp, together with their crests and toes.
// BuildRampLevels works bench by bench: each outline that CRamp returns is the input for the next
// bench, and the corner where its ramp ended is where the next one starts. From every level
// appendEdge makes separate ramps half a bench up and down, which don't feed back into the
// sequence. The wall angle functions decide beforehand whether a grade suits the cone.
constexpr double kMinimumSegment = 1.0;

// The crest (side +1) or toe (side -1) of an outline, half a bench away.
void appendEdge(FigureCone& cone, const std::vector<FPoint3D>& outline, std::int32_t corner, std::int32_t bench,
                std::int32_t side)
{
    const bool crest = side == 1;
    // The flags don't change during a build and its levels have at least three points, so a wanted
    // list gets one entry per level and entry j belongs to level j, as DrawLevels expects.
    if ((crest ? cone.generateCrest : cone.generateToe) == 0 || outline.size() < 3)
        return;
    const double half = 0.5 * std::fabs(theBlockModel().blockSizeZ);
    const bool clockwise = cone.rampRotation == 0;
    CRamp ramp;
    ramp.Set(outline.data(), static_cast<std::int32_t>(outline.size()), half, cone.coneAngles.front(),
             cone.benchFaceAngle, 0.0, cone.rampGrade, side, cone.rampWidth, kMinimumSegment, corner,
             crest ? clockwise : !clockwise);
    ramp.Build(crest ? 2 : 1);
    // With a bench of 10 and a level at 100, the crest lies at 105 and the toe at 95.
    const std::vector<FPoint3D> edge = ramp.Result(static_cast<float>(outline.front().z + (crest ? half : -half)));
    (crest ? cone.crests : cone.toes)
        .push_back(MakeConeLevelFigure(crest ? "crestLevel %d" : "toeLevel %d", bench, edge.data(),
                                       static_cast<std::int32_t>(edge.size())));
}

} // namespace

double ConeRampWallAngle(const FigureCone& cone)
{
    if (cone.coneAngles.empty())
        return 0.0;
    const double slope = cone.coneAngles.front();
    if (!(cone.wideBenchSize > 0.0))
        return slope;
    const double h = std::fabs(theBlockModel().blockSizeZ);
    // The wide bench is added to the horizontal run: a slope of 45 degrees with a bench of 10 and
    // a wide bench of 10 gives atan(10 / 20), about 26.57 degrees.
    return std::atan(h / (h / std::tan(slope * 0.01745329) + cone.wideBenchSize)) * 57.29577951;
}

bool ConeRampGradeFits(const FigureCone& cone)
{
    const double wall = ConeRampWallAngle(cone);
    // At 45 degrees the grade must stay below 100, at 26.57 below 50. A cone without angles has a
    // wall of 0 and never fits.
    return wall > 0.0 && cone.rampGrade < 100.0 * std::tan(wall * 0.01745329);
}

std::int32_t BuildRampLevels(FigureCone& cone, std::vector<FPoint3D> base, std::int32_t cornerVertex)
{
    cone.levels.clear();
    cone.crests.clear();
    cone.toes.clear();
    if (base.size() < 3 || cone.coneAngles.empty())
        return 1;
    const double h = theBlockModel().blockSizeZ;
    cone.levels.push_back(
        MakeConeLevelFigure("Level %d", cone.startBench, base.data(), static_cast<std::int32_t>(base.size())));
    appendEdge(cone, base, cornerVertex, cone.startBench, 1);
    appendEdge(cone, base, cornerVertex, cone.startBench, -1);

    const std::int32_t stepSign = cone.startBench < cone.finishBench ? 1 : -1;
    // Bench numbers that fall still lead upwards when the block size is negative.
    const bool up = (h > 0.0) == (stepSign > 0);
    const bool clockwise = cone.rampRotation == 0;
    const std::int32_t interval = cone.wideBenchInterval;
    float z = base.front().z;
    std::int32_t corner = cornerVertex;
    for (std::int32_t k = cone.startBench; k != cone.finishBench; k += stepSign) {
        // With interval 2 and rising benches the steps from the start bench + 1, + 4 and + 7 get
        // the wide bench; interval 0 gives it to every step.
        const double extra = (k - cone.startBench + interval) % (interval + 1) == 0 ? cone.wideBenchSize : 0.0;
        CRamp ramp;
        ramp.Set(base.data(), static_cast<std::int32_t>(base.size()), std::fabs(h), cone.coneAngles.front(),
                 cone.benchFaceAngle, extra, cone.rampGrade, up ? 1 : -1, cone.rampWidth, kMinimumSegment, corner,
                 clockwise);
        ramp.Build(0);
        z += static_cast<float>(up ? std::fabs(h) : -std::fabs(h));
        base = ramp.Result(z);
        if (base.size() < 3)
            break;
        const std::int32_t bench = k + stepSign;
        cone.levels.push_back(MakeConeLevelFigure("Level %d", bench, base.data(), static_cast<std::int32_t>(base.size())));
        // Taken over before the edges are made, since they and the next bench start from where
        // this ramp ended.
        corner = ramp.corner;
        appendEdge(cone, base, corner, bench, 1);
        appendEdge(cone, base, corner, bench, -1);
    }
    return 1;
}
