// SPDX-License-Identifier: GPL-3.0-or-later
// A figure measured against the block model, and the recalculation commands
// that merge the zone figures into the normal figures they overlap.
#include "objects/Figure.h"
#include "objects/FigurePrompts.h"
#include "objects/FigureRowScan.h"
#include "objects/FigureSet.h"
#include "objects/PolygonIntersection2D.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "model/SampleSearch.h"
#include "model/WeightFactor.h"

#include "project/CProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The axis-aligned plane of an orientation through the outline's last point.
std::array<double, 4> axisPlane(std::int32_t orientation, const DPoint3D& last)
{
    // The four numbers are a, b, c, d of ax + by + cz + d = 0. With orientation 1 and a last point
    // at x = 250 the result is {1, 0, 0, -250}. Any orientation other than 1 and 2 gives a
    // horizontal plane.
    switch (orientation) {
    case 1:
        return std::array<double, 4>{1.0, 0.0, 0.0, -last.x};
    case 2:
        return std::array<double, 4>{0.0, 1.0, 0.0, -last.y};
    default:
        return std::array<double, 4>{0.0, 0.0, 1.0, -last.z};
    }
}

std::int32_t levelOf(double coordinate, double origin, double size)
{
    // Adding a half before truncating picks the nearest level, so the origin counts as the middle
    // of level 0. With origin 100 and size 10, 124 gives 2.9 and level 2, while 126 gives 3.1 and
    // level 3. Truncation goes towards zero, so a coordinate slightly more than half a block below
    // the origin still gives 0.
    return static_cast<std::int32_t>(std::trunc((coordinate - origin) / size + 0.5));
}

// The calculated values of a figure from its grades, each formula seeing
// the results before it.
void evaluateCalculated(Figure& f, const std::vector<std::string>& names, const std::vector<bool>& calculated)
{
    const CompositeModel& composites = theCompositeModel();
    const std::size_t nL = f.grades.size();
    // One list in variable order: the grades first, then the calculated values, so formula k has
    // its result at nL + k.
    std::vector<double> values = f.grades;
    values.insert(values.end(), f.calculatedValues.begin(), f.calculatedValues.end());
    // Calculated values beyond the compiled formulas keep what they hold.
    const std::size_t nC = std::min<std::size_t>(f.calculatedValues.size(), composites.compiledFormulas.size());
    for (std::size_t k = 0; k < nC; ++k) {
        int status = 0;
        const double v = EvaluateCalculatedField(composites.calcDefaultValues.at(k), names, calculated, values,
                                                 composites.compiledFormulas.at(k), status);
        f.calculatedValues[k] = v;
        // Written back at once, since a later formula may read this result from the list.
        values[nL + k] = v;
    }
    // Cleared after the loop, not inside it, so the first formula does not switch the reporting
    // off for those that follow.
    reportScriptErrors = false;
}

// The figure's value of variable i: a grade below the loaded count, else a
// calculated value.
double figureValue(const Figure& f, std::int32_t i)
{
    const auto nL = static_cast<std::int32_t>(f.grades.size());
    // A negative index stands for no variable and gives 0; an index past both lists makes at()
    // throw.
    if (i < 0)
        return 0.0;
    return i < nL ? f.grades.at(static_cast<std::size_t>(i))
                  : f.calculatedValues.at(static_cast<std::size_t>(i - nL));
}

// Same numbering as figureValue, but without its guard: a negative index becomes a huge unsigned
// one and at() throws.
float blockValue(const Block& b, std::int32_t i)
{
    const std::int32_t nL = b.LoadedCount();
    return i < nL ? b.blockValues.at(static_cast<std::size_t>(i))
                  : b.blockCalcValues.at(static_cast<std::size_t>(i - nL));
}

// Reads entry 0 of the block's seam values, which is where Calculate finds a block's thickness in
// a two-dimensional model.
float seamValue(const Block& b, std::int32_t i)
{
    const std::int32_t nL = b.LoadedCount();
    return i < nL ? b.values.at(0).at(static_cast<std::size_t>(i))
                  : b.calcValues.at(0).at(static_cast<std::size_t>(i - nL));
}

bool passes(float v, float low, float high)
{
    // The lower bound is included and the upper is not: with low 1 and high 5, a value of 1 passes
    // and 5 fails. Equal bounds switch the test off, so everything passes.
    return high == low || (low <= v && v < high);
}

// One switch for all figures. When it is off, Calculate clips every face against the outline
// instead of classifying whole rows.
bool faceShortcut = true;

// A face's extent in the plane: u0, u1, v0, v1.
std::array<double, 4> extentOf(const float face[8])
{
    // Starts from the first corner, so the loop only has to widen the extent by the other three.
    std::array<double, 4> e{face[0], face[0], face[1], face[1]};
    for (int k = 1; k < 4; ++k) {
        e[0] = std::min<double>(e[0], face[2 * k]);
        e[1] = std::max<double>(e[1], face[2 * k]);
        e[2] = std::min<double>(e[2], face[2 * k + 1]);
        e[3] = std::max<double>(e[3], face[2 * k + 1]);
    }
    return e;
}

} // namespace

// Gives the rectangle in which the figure's orientation cuts a block through its centre, as four
// u, v pairs in plane coordinates. The corners follow each other round the rectangle, as a polygon
// needs. For a plan view with centre (100, 200) and a block of 10 by 20 they are (105, 210), (105,
// 190), (95, 190) and (95, 210) before the change to plane coordinates.
void Figure::BlockFaceInPlane(double cx, double cy, double cz, float face[8]) const
{
    const BlockModel& model = theBlockModel();
    const double hx = model.blockSizeX / 2, hy = model.blockSizeY / 2, hz = model.blockSizeZ / 2;
    double corners[4][3];
    switch (orientation) {
    case 0:
        corners[0][0] = cx + hx, corners[0][1] = cy + hy, corners[0][2] = cz;
        corners[1][0] = cx + hx, corners[1][1] = cy - hy, corners[1][2] = cz;
        corners[2][0] = cx - hx, corners[2][1] = cy - hy, corners[2][2] = cz;
        corners[3][0] = cx - hx, corners[3][1] = cy + hy, corners[3][2] = cz;
        break;
    case 2:
        corners[0][0] = cx + hx, corners[0][1] = cy, corners[0][2] = cz + hz;
        corners[1][0] = cx + hx, corners[1][1] = cy, corners[1][2] = cz - hz;
        corners[2][0] = cx - hx, corners[2][1] = cy, corners[2][2] = cz - hz;
        corners[3][0] = cx - hx, corners[3][1] = cy, corners[3][2] = cz + hz;
        break;
    default:
        corners[0][0] = cx, corners[0][1] = cy + hy, corners[0][2] = cz + hz;
        corners[1][0] = cx, corners[1][1] = cy + hy, corners[1][2] = cz - hz;
        corners[2][0] = cx, corners[2][1] = cy - hy, corners[2][2] = cz - hz;
        corners[3][0] = cx, corners[3][1] = cy - hy, corners[3][2] = cz + hz;
        break;
    }
    for (int k = 0; k < 4; ++k) {
        // Narrowed to float before the change of coordinates, as Calculate does with the outline,
        // so both polygons are rounded in the same way.
        const FPoint3D p{static_cast<float>(corners[k][0]), static_cast<float>(corners[k][1]),
                         static_cast<float>(corners[k][2])};
        FPoint3D q;
        ToPlaneCoordinates(plane.data(), p, q);
        face[2 * k] = q.x;
        face[2 * k + 1] = q.y;
    }
}

void Figure::SetFaceShortcut(bool on)
{
    faceShortcut = on;
}

// Returns the area shared by the outline and one block's face. The outline must already be in the
// coordinates of this figure's plane, with n points stored as pairs.
float Figure::IntersectBlockFace(const float* planeOutline, std::int32_t n, double cx, double cy, double cz)
{
    float face[8];
    BlockFaceInPlane(cx, cy, cz, face);
    // The output buffer is kept between calls: one allocation per session.
    static std::vector<float> out;
    // Counted in points, hence twice as many floats. The buffer is shared by all figures, so two
    // calls must not run at the same time.
    constexpr std::int32_t kCapacity = 50000;
    if (out.size() < 2 * static_cast<std::size_t>(kCapacity))
        out.assign(2 * static_cast<std::size_t>(kCapacity), 0.0f);
    std::int32_t last = 0, count = 0, error = 0;
    float overlap = 0.0f;
    IntersectPolygons2D(planeOutline, n, face, 4, out.data(), last, kCapacity, count, overlap, error);
    return overlap;
}

// Walks the blocks in the figure's bounding box, weighs each by the part of its face inside the
// outline, and turns the sums into tonnages, grades and coverage. The caller must have set the
// bounds, area, volume and, in three dimensions, the thickness; Remeasure sets area and volume
// just before the call. Both exits return 1, and a poor fit is only told by a message.
std::int32_t Figure::Calculate()
{
    const BlockModel& constModel = theBlockModel();
    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    const FigureSet& set = theFigureSet();
    std::vector<std::string> names;
    std::vector<bool> calculatedFlags;
    composites.GetVariableNames(names, calculatedFlags);
    const bool twoD = ps.m_nModelType == 1;
    const auto nL = static_cast<std::int32_t>(std::max(0, composites.loadedCount));
    const auto nC = static_cast<std::int32_t>(std::max(0, composites.calculatedCount));
    // These lists only grow: with 3 loaded variables, a figure holding 5 grades keeps all 5.
    grades.resize(static_cast<std::size_t>(std::max<std::int32_t>(nL, static_cast<std::int32_t>(grades.size()))), 0.0);
    calculatedValues.resize(
        static_cast<std::size_t>(std::max<std::int32_t>(nC, static_cast<std::int32_t>(calculatedValues.size()))), 0.0);
    pointCount = static_cast<std::int32_t>(outline.size());

    // The plane from the outline's extent along each axis.
    if (twoD) {
        orientation = 0;
        level = 0;
        plane = {0.0, 0.0, 1.0, 0.0};
    } else if (!outline.empty()) {
        // Holds the largest step between neighbouring points along x and y. An outline that never
        // moves in x lies across x; one that never moves in y lies across y; the rest count as
        // plan. The x test comes first, so an outline of one point, which has no steps, gets
        // orientation 1.
        double dx = -1e38, dy = -1e38;
        for (std::size_t i = 1; i < outline.size(); ++i) {
            dx = std::max(dx, std::fabs(outline[i].x - outline[i - 1].x));
            dy = std::max(dy, std::fabs(outline[i].y - outline[i - 1].y));
        }
        if (dx < 0.0001) {
            orientation = 1;
            level = levelOf(outline.front().x, constModel.originX, constModel.blockSizeX);
        } else if (dy < 0.0001) {
            orientation = 2;
            level = levelOf(outline.front().y, constModel.originY, constModel.blockSizeY);
        } else {
            orientation = 0;
            level = levelOf(outline.front().z, constModel.originZ, constModel.blockSizeZ);
        }
        plane = axisPlane(orientation, outline.back());
    }

    const std::size_t n = outline.size();
    // Only the first 2n floats are filled and used as the ring; the rest stays zero.
    std::vector<float> planeOutline(2 * 30 * (n + 1), 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const FPoint3D p{static_cast<float>(outline[i].x), static_cast<float>(outline[i].y),
                         static_cast<float>(outline[i].z)};
        FPoint3D q;
        ToPlaneCoordinates(plane.data(), p, q);
        planeOutline[2 * i] = q.x;
        planeOutline[2 * i + 1] = q.y;
    }

    // With no variable having unequal cutoffs, the tests are skipped for the whole walk.
    bool loadedCutoffs = false, calculatedCutoffs = false;
    for (std::int32_t i = 0; i < nL; ++i)
        loadedCutoffs |= set.highCutoffs.at(static_cast<std::size_t>(i)) != set.lowCutoffs.at(static_cast<std::size_t>(i));
    for (std::int32_t i = 0; i < nC; ++i)
        calculatedCutoffs |= set.calculatedHighCutoffs.at(static_cast<std::size_t>(i)) !=
                             set.calculatedLowCutoffs.at(static_cast<std::size_t>(i));

    const bool variableSG = ps.m_bVariableSG == 1;
    const std::int32_t sgVariable = ps.m_nSGVariable;
    const std::int32_t thicknessVariable = ps.m_nThicknessVariable;

    // Reset here so that a second calculation does not add to the first. The lists have one entry
    // a loaded variable, and MergeZoneFigures takes too short a gradeWeights list as the sign that
    // a zone has not been measured.
    unweighedBlocks = 0;
    uncutBlocks.assign(static_cast<std::size_t>(nL), 0);
    ungradedBlocks.assign(static_cast<std::size_t>(nL), 0);
    gradeWeights.assign(static_cast<std::size_t>(nL), 0.0);
    // A loaded variable's missing-value code is no value to weigh by.
    const auto missing = [](std::int32_t i, double v) { return IsMissingValue(v, i); };

    if (model.storedBlockCount <= 0) {
        // Nothing measured: the defaults, all waste.
        coverage = 0.0;
        specificGravity = ps.m_dDefaultSG;
        for (std::int32_t i = 0; i < nL; ++i)
            grades[static_cast<std::size_t>(i)] = set.defaultGrades.at(static_cast<std::size_t>(i));
        // A loaded gravity variable brings its own default, which replaces the project's.
        if (variableSG && sgVariable >= 0 && sgVariable < nL)
            specificGravity = set.defaultGrades.at(static_cast<std::size_t>(sgVariable));
        evaluateCalculated(*this, names, calculatedFlags);
        if (twoD) {
            // The thickness may itself be a calculated variable, so this has to wait for
            // evaluateCalculated.
            thickness = figureValue(*this, thicknessVariable);
            volume = area * thickness;
        }
        oreTonnage = 0.0;
        // A volume of 1000 at gravity 2.5 gives 2500 both as total and as waste.
        wasteTonnage = totalTonnage = volume * specificGravity;
        overburdenTonnage = 0.0;
        return 1;
    }

    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    // The bounds become inclusive index ranges for the loops. On the fixed axis only the low index
    // is used, as the figure lies in a single layer of blocks.
    WorldToBlockIndex(minX, minY, minZ, lo[0], lo[1], lo[2]);
    WorldToBlockIndex(maxX, maxY, maxZ, hi[0], hi[1], hi[2]);
    if (twoD)
        lo[2] = hi[2] = 0;
    // Outer axis, inner axis and the fixed one of the walk. Blocks are
    // numbered east fastest: rows running east read the store in order.
    int outer = 1, inner = 0, fixed = 2;
    if (orientation == 2)
        outer = 2, inner = 0, fixed = 1;
    else if (orientation == 1)
        outer = 1, inner = 2, fixed = 0;

    // A ten-thousandth of a block's volume: 0.05 for a block of 10 by 10 by 5. Smaller pieces are
    // not weighed.
    const double tol = std::fabs(constModel.blockSizeX * constModel.blockSizeY * constModel.blockSizeZ * 0.0001);
    double faceSum = 0.0, volumeSum = 0.0, oreVolumeSum = 0.0, oreSum = 0.0, wasteSum = 0.0, overburdenSum = 0.0;
    std::vector<double> numerator(static_cast<std::size_t>(nL), 0.0), denominator(static_cast<std::size_t>(nL), 0.0);
    Block block(nL, nC, constModel.seamEntryCount);
    const auto pointsIn = static_cast<std::int32_t>(n);

    // Faces an edge passes near are clipped; the others of a row are wholly
    // inside or outside, told by one scan of the edges a row. The margin
    // covers the clipping's tolerance and the rounding of the coordinates.
    // A row is a band across one plane axis and runs along the other; the
    // scan takes bands across its first axis, so a ring with u and v
    // exchanged serves rows that run along u.
    std::vector<float> exchanged(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        exchanged[2 * i] = planeOutline[2 * i + 1];
        exchanged[2 * i + 1] = planeOutline[2 * i];
    }
    FigureRowScan scanAlongV(planeOutline.data(), pointsIn), scanAlongU(exchanged.data(), pointsIn);
    // Float rounding grows with the size of the coordinates, so the margin does too: at a
    // magnitude of 500000 it is about 0.002 + 0.477.
    double magnitude = 0.0;
    for (std::size_t i = 0; i < 2 * n; ++i)
        magnitude = std::max(magnitude, std::fabs(double{planeOutline[i]}));
    const double margin = 0.002 + 8.0 * std::numeric_limits<float>::epsilon() * magnitude;
    // Fewer than three points enclose nothing, so there is no inside to classify.
    const bool shortcut = faceShortcut && n >= 3;
    // Extent of the face at a block's regular place in the grid. It needs no block data, so faces
    // can be judged before anything is read from the store.
    auto gridFace = [&](std::int32_t a, std::int32_t b) {
        std::int32_t idx[3];
        idx[outer] = a;
        idx[inner] = b;
        idx[fixed] = lo[fixed];
        double cx = 0.0, cy = 0.0, cz = 0.0;
        constModel.GetBlockCoordinates(idx[0], idx[1], idx[2], cx, cy, cz);
        float face[8];
        BlockFaceInPlane(cx, cy, cz, face);
        return extentOf(face);
    };

    for (std::int32_t a = lo[outer]; a <= hi[outer]; ++a) {
        // A row keeps its band across the plane; it runs along the other
        // plane axis.
        bool scanned = false;
        FigureRowScan* scan = nullptr;
        std::size_t along = 2; // the extent's first entry along the row
        if (shortcut) {
            // The first two faces of the row show which way it runs: the pair of bounds that stays
            // the same is the band, and the other runs along the row. If neither pair stays the
            // same, no scan is chosen and every face is clipped.
            const std::array<double, 4> first = gridFace(a, lo[inner]);
            const std::array<double, 4> next = gridFace(a, lo[inner] + 1);
            if (first[0] == next[0] && first[1] == next[1]) {
                scan = &scanAlongV;
                scan->Scan(first[0], first[1], margin);
            } else if (first[2] == next[2] && first[3] == next[3]) {
                scan = &scanAlongU;
                // The row runs along u, so Classify gets entries 0 and 1 of the extent instead of
                // 2 and 3.
                along = 0;
                scan->Scan(first[2], first[3], margin);
            }
            scanned = scan != nullptr;
            if (scanned && scan->Clear())
                continue;
        }
        for (std::int32_t b = lo[inner]; b <= hi[inner]; ++b) {
            // Edge is the cautious default: without a scan the face gets the full clipping.
            FigureRowScan::Side side = FigureRowScan::Side::Edge;
            std::array<double, 4> extent{};
            if (scanned) {
                extent = gridFace(a, b);
                side = scan->Classify(extent[along], extent[along + 1]);
                // Wholly outside: no area, nothing to read.
                if (side == FigureRowScan::Side::Outside)
                    continue;
            }
            std::int32_t idx[3];
            idx[outer] = a;
            idx[inner] = b;
            idx[fixed] = lo[fixed];
            const std::int64_t number = model.GetBlockNumber(idx[0], idx[1], idx[2]);
            const bool stored = model.GetBlock(number, block, true, true, false, false, 5);
            // Must follow GetBlock, which fills the block, and come before the fractions are read
            // on the next lines.
            model.ComputeSurfaceFractions(block, set.topSurface, set.bottomSurface, set.overburdenSurface);
            // Local copies, because the cutoffs below move the ore share into waste without
            // touching the block.
            double fo = block.fracOre, fw = block.fracWaste;
            const double fb = block.fracOverburden;
            // Recovery stays 1 in mode 0; mode 1 takes the fixed value and any other mode reads
            // the block's recovery variable.
            double r = 1.0;
            // A block without a thickness or a recovery cannot be weighed:
            // it adds nothing, its face still counts in the area.
            bool weighable = !(twoD && missing(thicknessVariable, seamValue(block, thicknessVariable)));
            if (!stored) {
                // No stored block means no ore: shares of 0.6 ore and 0.3 waste become 0 and 0.9.
                fw += fo;
                fo = 0.0;
            } else if (ps.m_nRecoveryMode == 1) {
                r = ps.m_dFixedRecovery;
            } else if (ps.m_nRecoveryMode != 0) {
                r = blockValue(block, ps.m_nRecoveryVariable);
                weighable = weighable && !missing(ps.m_nRecoveryVariable, r);
            }
            // A value missing where its cutoffs sort ore from waste leaves
            // the block neither: it is not weighed.
            std::int32_t uncutBy = -1;
            // Stops at the first variable without a value, so a block is counted against one
            // variable only.
            if (stored && loadedCutoffs)
                for (std::int32_t i = 0; i < nL && uncutBy < 0; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    if (set.highCutoffs.at(k) != set.lowCutoffs.at(k) && missing(i, block.blockValues.at(k)))
                        uncutBy = i;
                }
            if (loadedCutoffs)
                for (std::int32_t i = 0; i < nL; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    // One failed cutoff is enough to make all the block's ore waste; after that
                    // there is nothing left to move.
                    if (!passes(block.blockValues.at(k), set.lowCutoffs.at(k), set.highCutoffs.at(k))) {
                        fw += fo;
                        fo = 0.0;
                        break;
                    }
                }
            // Runs after the loaded cutoffs. If those already moved the ore, fo is 0 and a second
            // failure adds nothing.
            if (calculatedCutoffs)
                for (std::int32_t i = 0; i < nC; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    if (!passes(block.blockCalcValues.at(k), set.calculatedLowCutoffs.at(k),
                                set.calculatedHighCutoffs.at(k))) {
                        fw += fo;
                        fo = 0.0;
                        break;
                    }
                }

            double A = 0.0;
            if (side == FigureRowScan::Side::Inside) {
                float face[8];
                BlockFaceInPlane(block.x, block.y, block.z, face);
                const std::array<double, 4> own = extentOf(face);
                // A stored centre off its grid place is measured in full.
                if (own == extent)
                    A = static_cast<float>((own[1] - own[0]) * (own[3] - own[2]));
                else
                    side = FigureRowScan::Side::Edge;
            }
            if (side != FigureRowScan::Side::Inside)
                A = IntersectBlockFace(planeOutline.data(), pointsIn, block.x, block.y, block.z);
            // Added before blocks are left out, because the check at the end compares the
            // outline's area with all the faces, weighed or not.
            faceSum += A;
            // Tested before the cutoffs, so a block with both troubles is counted once, as
            // unweighed. Blocks that do not touch the outline are not counted at all.
            if (!weighable) {
                if (A > 0.0)
                    ++unweighedBlocks;
                continue;
            }
            if (uncutBy >= 0) {
                if (A > 0.0)
                    ++uncutBlocks[static_cast<std::size_t>(uncutBy)];
                continue;
            }
            // A two-dimensional model has a thickness for each block; otherwise the figure's own
            // thickness applies everywhere.
            const double T = twoD ? seamValue(block, thicknessVariable) : thickness;
            const double V = T * A;
            if (V < tol)
                continue;
            // The recovered volume. Thickness 5, area 100 and recovery 0.9 give V = 500 and W =
            // 450; with shares of 0.6 ore, 0.3 waste and 0.1 overburden, volumeSum grows by 450
            // and oreVolumeSum by 270.
            const double W = V * r;
            volumeSum += W * (fb + fw + fo);
            oreVolumeSum += W * fo;
            const double oreSG = block.oreDensity, wasteSG = block.wasteDensity;
            for (std::int32_t i = 0; i < nL; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const double v = block.blockValues.at(k);
                // A missing value is no measurement: it weighs nothing.
                if (missing(i, v)) {
                    // Counted only where the value would have been used: the block has ore left,
                    // or dilution is on.
                    if (fo > 0.0 || set.useDilution == 1)
                        ++ungradedBlocks[k];
                    continue;
                }
                const double g = set.defaultGrades.at(k);
                if (i == thicknessVariable || (variableSG && i == sgVariable)) {
                    // Thickness is averaged over area, since average thickness times area gives
                    // volume; gravity is averaged over volume, since that product gives tonnage.
                    const double w = i == thicknessVariable ? A : W;
                    numerator[k] += v * w * fo;
                    denominator[k] += fo * w;
                    if (set.useDilution == 1) {
                        numerator[k] += g * w * fw;
                        denominator[k] += fw * w;
                    }
                } else {
                    // Tonnage weights: ore at its own gravity, diluting
                    // waste at the waste's.
                    numerator[k] += v * oreSG * W * fo;
                    denominator[k] += oreSG * W * fo;
                    // With dilution the waste share enters at the default grade. Ore of 300 t at
                    // 2.0 and waste of 100 t at 0.2 give (600 + 20) / 400 = 1.55; without it the
                    // grade stays 2.0.
                    if (set.useDilution == 1) {
                        numerator[k] += wasteSG * g * W * fw;
                        denominator[k] += wasteSG * W * fw;
                    }
                }
            }
            // A negative product, for instance from a negative density, adds nothing to the
            // tonnages.
            oreSum += std::max(fo * oreSG * W, 0.0);
            overburdenSum += std::max(fb * ps.m_dOverburdenSG * W, 0.0);
            wasteSum += std::max(fw * wasteSG * W, 0.0);
        }
    }

    oreTonnage = std::max(oreSum, 0.0);
    wasteTonnage = std::max(wasteSum, 0.0);
    overburdenTonnage = std::max(overburdenSum, 0.0);
    totalTonnage = oreSum + wasteSum + overburdenSum;
    // With dilution all waste is reported as ore: 300 ore, 100 waste and 50 overburden become 400
    // ore, 0 waste and 50 overburden, while the total stays 450.
    if (set.useDilution == 1) {
        wasteTonnage = 0.0;
        oreTonnage = totalTonnage - overburdenTonnage;
    }
    // An average over everything weighed, overburden included; with almost no volume the project
    // default stands in for the division.
    specificGravity = volumeSum >= tol ? totalTonnage / volumeSum : ps.m_dDefaultSG;
    for (std::int32_t i = 0; i < nL; ++i) {
        const auto k = static_cast<std::size_t>(i);
        grades[k] = denominator[k] > 0.0 ? numerator[k] / denominator[k] : set.defaultGrades.at(k);
        // The weight behind the grade is kept because MergeZoneFigures multiplies the two to get
        // the metal back.
        gradeWeights[k] = std::max(denominator[k], 0.0);
    }
    // Needs the finished grades, and has to run before the thickness below, which may be one of
    // its results.
    evaluateCalculated(*this, names, calculatedFlags);
    if (twoD) {
        thickness = figureValue(*this, thicknessVariable);
        volume = area * thickness;
    }
    // Here coverage is ore as a percentage of all tonnage: 300 ore, 100 waste and 100 overburden
    // give 60. The volume becomes the sum over the blocks, replacing area times thickness.
    if (set.useDilution == 0 || loadedCutoffs) {
        const double all = overburdenSum + oreSum + wasteSum;
        coverage = oreVolumeSum != 0.0 && all != 0.0 ? 100.0 * oreSum / all : 0.0;
        volume = volumeSum;
    } else {
        const double all = oreSum + overburdenSum + wasteSum;
        // Here only overburden lowers the coverage: the same 300, 100 and 100 give 80. The volume
        // keeps the value it had before this branch.
        coverage = all != 0.0 ? std::min(100.0, 100.0 - 100.0 * overburdenSum / all) : 0.0;
    }
    if (area != 0.0) {
        // Measures how far the summed faces miss the outline's own area. An area of 10000 against
        // faces of 9950 is 0.5%, above the limit of 0.1%, so the user is told; the results are
        // kept all the same.
        const double ratio = std::fabs(area - faceSum) / area;
        if (ratio > 0.001) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "Error during calculation of figure %s, results are likely to be incorrect\n"
                          "The intersection volume is out by %.2lf%%",
                          name.c_str(), 100.0 * ratio);
            FigurePrompts::Current().Message(text);
        }
    }
    return 1;
}

double FigureSet::CalculateFigureArea(const std::string& name)
{
    const std::int32_t i = FindFigure(name);
    if (i < 0) {
        FigurePrompts::Current().Message("Error, invalid figure name in CalculateFigureArea");
        return 0.0;
    }
    return figures[static_cast<std::size_t>(i)].OutlineArea();
}

// Asks before measuring one figure again. Declining a normal figure returns 0 at once, while
// declining a zone figure skips the measuring but still applies the colour table and returns 1.
std::int32_t FigureSet::RecalculateFigure(const std::string& name)
{
    const std::int32_t i = FindFigure(name);
    if (i < 0) {
        FigurePrompts::Current().Message("Error, invalid figure name in CalculateFigureArea");
        return 0;
    }
    Figure& f = figures[static_cast<std::size_t>(i)];
    const bool zone = f.zoneFlag == 1;
    const std::string question = (zone ? "Recalculate Zone Figure : " : "Recalculate Normal Figure : ") + f.name;
    const bool yes = FigurePrompts::Current().AskYesNo(question);
    if (!zone && !yes)
        return 0;
    if (yes)
        Remeasure(f);
    ApplyColourTable();
    reportScriptErrors = false;
    return 1;
}

void FigureSet::Remeasure(Figure& f) const
{
    // Area and volume come first because Calculate reads both: the area in its final check, and
    // the volume when no blocks are stored.
    f.area = f.OutlineArea();
    f.volume = f.thickness * f.area;
    f.Calculate();
    // Zones are not merged into zones. This also ends the recursion, as MergeZoneFigures calls
    // Remeasure on a copy of a zone.
    if (f.zoneFlag != 1)
        MergeZoneFigures(f);
}

bool FigureSet::NeverCalculated(const Figure& f)
{
    // One negative value among the four is enough; zero counts as a real result.
    return f.totalTonnage < 0.0 || f.wasteTonnage < 0.0 || f.overburdenTonnage < 0.0 || f.coverage < 0.0;
}

std::int32_t FigureSet::RecalculateAllFigures()
{
    // One question a figure, unless the user answers for all of them or
    // stops; what was recalculated before a stop stays.
    bool all = false;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Zone figures are passed over without a question; their material reaches the normal
        // figures through the merge in Remeasure.
        if (figures[i].zoneFlag != 0)
            continue;
        if (!all) {
            const FigurePrompts::Answer answer =
                FigurePrompts::Current().AskYesAllNoCancel("Recalculate Normal Figure : " + figures[i].name);
            if (answer == FigurePrompts::Answer::Cancel)
                break;
            if (answer == FigurePrompts::Answer::No)
                continue;
            // Once true it stays true, since the question that sets it is no longer asked.
            all = answer == FigurePrompts::Answer::YesToAll;
        }
        Remeasure(figures[i]);
    }
    // Also reached after Cancel, because figures before the stop may have changed.
    ApplyColourTable();
    reportScriptErrors = false;
    return 1;
}

// Where a zone overlaps n in the same level and orientation, takes out what the blocks gave for
// the shared part and puts in the zone's share. It changes n's total, grades and weights in place,
// so n must come fresh from Calculate; a second merge would apply the exchange twice.
void FigureSet::MergeZoneFigures(Figure& n) const
{
    std::vector<std::string> names;
    std::vector<bool> calculatedFlags;
    theCompositeModel().GetVariableNames(names, calculatedFlags);

    // Turns an outline into float pairs in plane p. If asked, it also hands back the last point's
    // coordinate off the plane, which is needed to carry the intersection back into space.
    auto toRing = [](const Figure& f, const double* p, std::vector<float>& ring, float* lastW) {
        ring.assign(2 * 5 * (f.outline.size() + 1), 0.0f);
        for (std::size_t k = 0; k < f.outline.size(); ++k) {
            FPoint3D q;
            f.ToPlaneCoordinates(p, {static_cast<float>(f.outline[k].x), static_cast<float>(f.outline[k].y),
                                     static_cast<float>(f.outline[k].z)},
                                 q);
            ring[2 * k] = q.x;
            ring[2 * k + 1] = q.y;
            if (lastW)
                *lastW = q.z;
        }
    };

    std::vector<float> ringN, ringZ, out;
    for (const Figure& z : figures) {
        if (&z == &n || z.zoneFlag != 1 || z.level != n.level || z.orientation != n.orientation)
            continue;
        // A zone without volume has no material to give.
        if (z.volume == 0.0 || z.outline.size() < 3 || n.outline.size() < 3)
            continue;
        // The zone's own axis-aligned plane, whatever its last drawing left.
        const std::array<double, 4> zPlane = axisPlane(z.orientation, z.outline.back());
        float w = 0.0f;
        toRing(n, n.plane.data(), ringN, nullptr);
        toRing(z, zPlane.data(), ringZ, &w);
        // Room in points, two floats each: outlines of 4 and 6 points get 50 points, or 100
        // floats.
        const auto capacity = static_cast<std::int32_t>(5 * (n.outline.size() + z.outline.size()));
        out.assign(2 * static_cast<std::size_t>(capacity), 0.0f);
        std::int32_t last = 0, count = 0, error = 0;
        float overlap = 0.0f;
        IntersectPolygons2D(ringN.data(), static_cast<std::int32_t>(n.outline.size()), ringZ.data(),
                            static_cast<std::int32_t>(z.outline.size()), out.data(), last, capacity, count, overlap,
                            error);
        // Written as a negation so that an overlap that is not a number is skipped too.
        if (!(overlap > 0.0001f) || count < 1)
            continue;
        // What the zone's grades are grades of: its own last measure, or,
        // for a zone not measured since it was read, a measure of a copy.
        Figure measured;
        const Figure* weighed = &z;
        // Measured on a copy because this method is const and the stored zone keeps its results;
        // only the weights and the volume behind them are borrowed.
        if (z.gradeWeights.size() < n.grades.size()) {
            measured = z;
            Remeasure(measured);
            weighed = &measured;
        }
        std::size_t at = 0;
        for (std::int32_t poly = 0; poly < count && at + 1 < out.size(); ++poly) {
            // The output is a chain of polygons: an entry whose first number is the point count m,
            // the m points, and one further entry. With 4 points the header is at 0, the points
            // are at 1 to 4 and the next header is at 6.
            const auto m = static_cast<std::size_t>(out[2 * at]);
            // A count that would run past the buffer ends the reading before any of its points are
            // used.
            if (at + 1 + m > out.size() / 2)
                break;
            // A temporary figure for the shared part, measured against the blocks to learn what
            // they had put into n there.
            Figure t(static_cast<std::int32_t>(n.grades.size()));
            t.level = z.level;
            t.orientation = z.orientation;
            t.plane = zPlane;
            t.thickness = z.thickness;
            for (std::size_t k = 0; k < m; ++k) {
                const FPoint3D q{out[2 * (at + 1 + k)], out[2 * (at + 1 + k) + 1], w};
                FPoint3D p;
                t.FromPlaneCoordinates(zPlane.data(), q, p);
                t.outline.push_back({p.x, p.y, p.z});
                // Calculate takes its range of blocks from these bounds, so they must enclose
                // every point.
                t.minX = std::min(t.minX, double{p.x}), t.maxX = std::max(t.maxX, double{p.x});
                t.minY = std::min(t.minY, double{p.y}), t.maxY = std::max(t.maxY, double{p.y});
                t.minZ = std::min(t.minZ, double{p.z}), t.maxZ = std::max(t.maxZ, double{p.z});
            }
            at += m + 2;
            t.pointCount = static_cast<std::int32_t>(t.outline.size());
            // Named after n, so a message from Calculate names the figure the user asked about.
            t.name = n.name;
            t.CalculateArea();
            t.volume = t.area * t.thickness;
            t.Calculate();
            // The zone's tonnage by share of volume: 200 out of 1000 with a total of 2600 gives
            // 520. If n had 10000 and the part 500, the new total is 10020.
            const double a = t.volume / z.volume * z.totalTonnage;
            // The shortest list decides, so no grade is read that one of the three figures lacks.
            const std::size_t nL = std::min({n.grades.size(), t.grades.size(), z.grades.size()});
            const double newTotal = (n.totalTonnage - t.totalTonnage) + a;
            // Each grade is its metal over what it weighed, as a cone's is:
            // the part's metal and weight leave, the zone's share of its
            // own come in.
            const double share = weighed->volume != 0.0 ? t.volume / weighed->volume : 0.0;
            n.gradeWeights.resize(std::max(n.gradeWeights.size(), nL), 0.0);
            for (std::size_t i = 0; i < nL; ++i) {
                const double partWeight = i < t.gradeWeights.size() ? t.gradeWeights[i] : 0.0;
                const double zoneWeight = i < weighed->gradeWeights.size() ? weighed->gradeWeights[i] * share : 0.0;
                // Example: n has weight 1000 at grade 2, the part 200 at 1 and the zone's share
                // 300 at 3. The weight becomes 1100, the metal 2000 - 200 + 900 = 2700, and the
                // grade about 2.45.
                const double weight = n.gradeWeights[i] - partWeight + zoneWeight;
                const double metal =
                    n.grades[i] * n.gradeWeights[i] - t.grades[i] * partWeight + z.grades[i] * zoneWeight;
                // If nothing is left to weigh, or the quotient is not finite, the default grade is
                // used, as in Calculate.
                n.grades[i] = weight > 0.0 && std::isfinite(metal / weight) ? metal / weight : defaultGrades.at(i);
                n.gradeWeights[i] = std::max(weight, 0.0);
            }
            n.totalTonnage = newTotal;
            // Done for each part once its grades are in place, so the calculated values follow
            // them; the next part starts from n as changed here.
            evaluateCalculated(n, names, calculatedFlags);
        }
    }
}
