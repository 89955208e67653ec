// SPDX-License-Identifier: GPL-3.0-or-later
// What a block does not store: the envelope that holds it, its fractions
// between the surfaces and in the seams, its seam-weighted block values with
// their calculated values, and its specific gravity.
#include "model/BlockModel.h"

#include "model/CEstimationSettings.h"
#include "model/CalculatedField.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Works out a block's fractions, densities and block values from surface grids, seams, envelopes
// and project settings. ComputeSurfaceFractions clips the surfaces to the block, lets
// SeamFractionsWithin share the ore part among the seams, then uses those shares to average the
// seam entries into block values. Calculated fields come next and the mixed specific gravity last.
// The densities read block.envelope, so FindBlockEnvelope has to store it beforehand. Seam order,
// claims and weights sit in members that are overwritten for each block, so one model can work on
// only one block at a time.
constexpr float kNone = BlockModel::kNoElevation;

// An offset into a list: a negative one is outside it like one past its end.
std::size_t offset(std::int64_t index, std::int64_t first)
{
    const std::int64_t d = index - first;
    // For index 3 and first 5 the difference is -2, and the largest size_t comes back, which at()
    // in SurfaceElevation rejects.
    return d < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(d);
}

} // namespace

// Stores the envelope index in the block as well as returning it, because the density code reads
// it from there; -1 stands for no envelope.
std::int32_t BlockModel::FindBlockEnvelope(Block& block)
{
    block.envelope = theEnvelopeSet().EnvelopeAt(std::int64_t{block.iz} - minIndexZ,
                                                 std::int64_t{block.iy} - minIndexY, block.ix, m_order);
    return block.envelope;
}

// On false the elevation is left untouched, so callers preload it with the height to use when
// there is no surface or grid. A true result can still deliver kNoElevation, which callers have to
// test for themselves.
bool BlockModel::SurfaceElevation(std::int32_t surface, const Block& block, float& elevation) const
{
    if (surface < 0)
        return false;
    const SurfaceStd& s = theSurfaceSet().surfaces.at(static_cast<std::size_t>(surface));
    if (!s.HasGrid())
        return false;
    elevation = s.grid.at(offset(block.ix, minIndexX)).at(offset(block.iy, minIndexY));
    return true;
}

// Clips both surfaces to the block and divides the gap by the block height. For a block from 95 to
// 105 with surfaces at 103 and 98 the result is 0.5; a surface that is not there leaves the
// block's own top or bottom in place.
float BlockModel::FractionBetweenSurfaces(const Block& block, std::int32_t upper, std::int32_t lower,
                                          bool overburden) const
{
    if (theProjectSettings().m_nModelType == 1 || (upper == -1 && lower == -1))
        return 1.0f;
    const double height = std::fabs(blockSizeZ);
    const auto blockTop = static_cast<float>(block.z + height / 2.0);
    const auto blockBottom = static_cast<float>(block.z - height / 2.0);
    float a = blockTop;
    float b = blockBottom;
    SurfaceElevation(upper, block, a);
    SurfaceElevation(lower, block, b);
    // Tested before the clipping, which could turn the marker into an ordinary elevation of the
    // block.
    if (a == kNone || b == kNone)
        return 0.0f;
    a = std::min(a, blockTop);
    // For overburden, a lower surface this deep gives a fraction of zero; clipping it to the block
    // bottom would count everything below the upper surface instead.
    if (overburden && b < -9999.0f)
        b = a;
    else
        b = std::max(b, blockBottom);
    const auto f = static_cast<float>((a - b) / height);
    // An upper surface below the block gives a negative gap, since only the lower one is raised to
    // the block bottom.
    return f < 0.0f ? 0.0f : f;
}

// Reads the claims of the seams ranked before this one, so SeamFractionsWithin must already have
// stored them for the same block. Spans 95 to 98 and 97 to 100 cover 5, not 6, as the overlap
// counts once.
float BlockModel::ClaimedBefore(std::size_t priority, float bottom, float top)
{
    // The union of the earlier seams' spans within bottom..top.
    m_seamCover.clear();
    for (std::size_t k = 0; k < priority; ++k) {
        const float b = std::max(seamClaimBottom[k], bottom);
        const float t = std::min(seamClaimTop[k], top);
        if (t > b)
            m_seamCover.emplace_back(b, t);
    }
    // The sweep remembers only the highest point reached, so spans must come in order of their
    // bottoms. Taking 97 to 100 before 95 to 98 would lose the stretch from 95 to 97.
    std::sort(m_seamCover.begin(), m_seamCover.end());
    float covered = 0.0f;
    float reached = bottom;
    for (const auto& [b, t] : m_seamCover) {
        const float from = std::max(b, reached);
        if (t > from) {
            covered += t - from;
            reached = t;
        }
    }
    return covered;
}

int BlockModel::ComputeSeamFractions(Block& block)
{
    const CProjectSettings& ps = theProjectSettings();
    return ComputeSeamFractions(block, ps.m_nTopSurface, ps.m_nBottomSurface);
}

// Needs block.fracBetweenTopos to be set already, as the seams are measured against that part of
// the height. With height 10 and a fraction of 0.8, a seam 2 thick gets 2 / 8 = 0.25.
int BlockModel::ComputeSeamFractions(Block& block, std::int32_t top, std::int32_t bottom)
{
    const auto height = static_cast<float>(std::fabs(blockSizeZ));
    const float blockTop = static_cast<float>(block.z) + height / 2.0f;
    const float blockBottom = static_cast<float>(block.z) - height / 2.0f;
    float upper = blockTop;
    float lower = blockBottom;
    SurfaceElevation(top, block, upper);
    SurfaceElevation(bottom, block, lower);
    upper = std::min(upper, blockTop);
    lower = std::max(lower, blockBottom);
    SeamFractionsWithin(block, upper, lower, block.fracBetweenTopos * height);
    return 1;
}

// Walks the seams in priority order and leaves the remainder in entry 0. With bounds 95 to 105 and
// part 10, a first seam from 98 to 102 gets 0.4, a second from 100 to 104 keeps only the 2 above
// it and gets 0.2, and entry 0 gets 0.4.
void BlockModel::SeamFractionsWithin(Block& block, float upper, float lower, float part)
{
    const SeamSet& seams = theSeamSet();
    seams.CompletedPriority(m_order);
    // The claim lists only grow, so entries beyond this block's seams may be left from earlier
    // calls. That does no harm, as ClaimedBefore reads only positions already written in the loop
    // below.
    if (seamClaimTop.size() < m_order.size()) {
        seamClaimTop.resize(m_order.size());
        seamClaimBottom.resize(m_order.size());
    }
    // Seam fractions are parts of the block's height between upper and
    // lower; a block with none of it is in no seam. A seam takes what lies
    // between its surfaces and no seam of higher priority holds, so that
    // the seams together never claim more than the part.
    float sum = 0.0f;
    for (std::size_t p = 0; p < m_order.size(); ++p) {
        const std::int32_t s = m_order[p];
        const Seam& seam = seams.seams.at(static_cast<std::size_t>(s));
        float top = upper;
        float bottom = lower;
        SurfaceElevation(seam.topSurface, block, top);
        SurfaceElevation(seam.bottomSurface, block, bottom);
        // Both ends are clipped to both bounds, so a seam wholly outside shrinks to nothing: 110
        // to 120 against an upper bound of 105 becomes 105 to 105.
        if (top > upper)
            top = upper;
        if (bottom < lower)
            bottom = lower;
        if (top < lower)
            top = lower;
        if (bottom > upper)
            bottom = upper;
        // Stored before the fraction is worked out and even for an empty or crossed seam;
        // ClaimedBefore drops spans whose top is not above their bottom.
        seamClaimTop[p] = top;
        seamClaimBottom[p] = bottom;
        const float claimed = std::max(0.0f, top - bottom) - ClaimedBefore(p, bottom, top);
        float f = part > 0.0f ? claimed / part : 0.0f;
        // Rounding could carry the sum slightly past one. The inner max keeps the upper limit from
        // falling below zero, which std::clamp requires.
        f = std::clamp(f, 0.0f, std::max(0.0f, 1.0f - sum));
        block.seamFraction.at(static_cast<std::size_t>(s)) = f;
        sum += f;
    }
    block.seamFraction.at(0) = std::max(0.0f, 1.0f - sum);
}

namespace {

// The value of the specific-gravity variable (loaded, then calculated) in a
// seam entry.
float gravityVariable(const Block& block, std::int32_t variable, std::size_t seam)
{
    // Indices run through the loaded variables and on into the calculated ones: with 3 loaded,
    // index 4 is calculated value 1.
    const auto loaded = static_cast<std::int32_t>(block.blockValues.size());
    if (variable < 0)
        throw std::out_of_range("No specific-gravity variable");
    if (variable < loaded)
        return block.values.at(seam).at(static_cast<std::size_t>(variable));
    return block.calcValues.at(seam).at(static_cast<std::size_t>(variable - loaded));
}

} // namespace

// Entry 0 stands for the part outside the seams, so a count of 1 means there is no seam to value.
bool BlockModel::SeamsValued()
{
    return theSeamSet().count > 1 && theProjectSettings().m_bIgnoreSeams == 0;
}

// An envelope's density takes precedence over the gravity variable and is returned as it stands.
// Without an envelope, a density that is not above 1e-6 gives way to the default, held to at least
// 0.01.
double BlockModel::OutsideDensity(const Block& block) const
{
    const CProjectSettings& ps = theProjectSettings();
    if (block.envelope != -1)
        return theEnvelopeSet().envelopes.at(static_cast<std::size_t>(block.envelope)).density;
    double density = ps.m_bVariableSG != 0 ? gravityVariable(block, ps.m_nSGVariable, 0) : ps.m_dDefaultSG;
    if (density <= 1e-6)
        density = std::max(ps.m_dDefaultSG, 0.01);
    return density;
}

// When seams are not valued this returns block.oreDensity, so ComputeSurfaceFractions must have
// run first. Otherwise a seam's gravity value counts only above 1e-6, with the seam's fixed
// gravity as the fallback.
double BlockModel::SeamPartDensity(const Block& block, std::size_t entry) const
{
    if (!SeamsValued())
        return block.oreDensity;
    if (entry == 0)
        return OutsideDensity(block);
    const CProjectSettings& ps = theProjectSettings();
    if (ps.m_bVariableSG != 0) {
        const double density = gravityVariable(block, ps.m_nSGVariable, entry);
        if (density > 1e-6)
            return density;
    }
    return theSeamSet().seams.at(entry).specificGravity;
}

// Each of the three kinds of model sets its fractions differently, but all end with the calculated
// fields followed by mixGravity. That order matters because a calculated variable may replace the
// ore density that mixGravity reads.
int BlockModel::ComputeSurfaceFractions(Block& block, std::int32_t top, std::int32_t bottom,
                                        std::int32_t overburden)
{
    CheckBlockSizes(block);
    const CProjectSettings& ps = theProjectSettings();
    const CompositeModel& composites = theCompositeModel();
    const SeamSet& seams = theSeamSet();
    const std::size_t loaded = block.blockValues.size();
    const std::size_t calculated = block.blockCalcValues.size();
    const double height = std::fabs(blockSizeZ);
    const double defaultGravity = ps.m_dDefaultSG;
    const bool variableGravity = ps.m_bVariableSG != 0;
    const std::int32_t gravityIndex = ps.m_nSGVariable;
    // The comparison is signed, so a negative setting matches no variable.
    auto isGravity = [&](std::size_t k) { return variableGravity && static_cast<std::int64_t>(k) == gravityIndex; };
    auto envelopeDensity = [&]() {
        return static_cast<double>(theEnvelopeSet().envelopes.at(static_cast<std::size_t>(block.envelope)).density);
    };

    // The block values' calculated values; a calculated variable may be the
    // specific gravity.
    auto evaluateBlockCalculations = [&]() {
        if (calculated == 0) {
            reportScriptErrors = false;
            return;
        }
        composites.GetVariableNames(m_names, m_calculated);
        m_scratch.assign(loaded + calculated, 0.0);
        std::copy(block.blockValues.begin(), block.blockValues.end(), m_scratch.begin());
        for (std::size_t c = 0; c < calculated; ++c) {
            int status = 0;
            const double result = EvaluateCalculatedField(composites.calcDefaultValues.at(c), m_names, m_calculated,
                                                          m_scratch, composites.compiledFormulas.at(c), status);
            block.blockCalcValues[c] = static_cast<float>(result);
            // Written back so that later formulas can use this result; a formula naming a variable
            // further down the list finds the zero set above.
            m_scratch[loaded + c] = result;
            if (isGravity(loaded + c))
                block.oreDensity = static_cast<float>(result);
        }
        reportScriptErrors = false;
    };
    // Averages the densities by fraction: ore 0.75 at 1.5 and overburden 0.25 at 2.5, with no
    // waste, give 1.75. A total near zero yields the default gravity and avoids the division.
    auto mixGravity = [&](float threshold, bool checkOre) {
        if (block.fracWaste < threshold)
            block.wasteDensity = static_cast<float>(defaultGravity);
        if (!variableGravity && block.fracOre < threshold)
            block.oreDensity = static_cast<float>(defaultGravity);
        if (checkOre && block.oreDensity < 1e-6f)
            block.oreDensity = static_cast<float>(defaultGravity);
        const double total = double{block.fracWaste} + block.fracOre + block.fracOverburden;
        block.specificGravity = total <= 1e-6
            ? static_cast<float>(defaultGravity)
            : static_cast<float>((double{block.oreDensity} * block.fracOre + block.fracOverburden * ps.m_dOverburdenSG
                                  + double{block.wasteDensity} * block.fracWaste)
                                 / total);
    };

    // Only entry 0 supplies the values here, without seam weighting, and the surfaces are not
    // looked up.
    if (ps.m_nThicknessVariable >= 0) {
        // Thickness models keep their fractions.
        block.oreDensity = static_cast<float>(block.envelope == -1 ? defaultGravity : envelopeDensity());
        block.fracWaste = 0.0f;
        for (std::size_t v = 0; v < loaded; ++v) {
            block.blockValues[v] = block.values.at(0)[v];
            // A missing gravity is no density: the block keeps its default.
            if (isGravity(v) && block.blockValues[v] != static_cast<float>(composites.missingValues.at(v)))
                block.oreDensity = block.blockValues[v];
        }
        evaluateBlockCalculations();
        mixGravity(1e-5f, false);
        return 1;
    }

    if (ps.m_nModelType == 1) {
        // Has to be set before ComputeSeamFractions, which divides by it.
        block.fracBetweenTopos = 1.0f;
        block.fracOverburden = 0.0f;
        block.fracOutsideTopos = 0.0f;
        block.fracWaste = 1.0f;
        block.fracOre = 1.0f;
        ComputeSeamFractions(block, top, bottom);
    } else {
        // The starting heights lie half a block beyond the model's extent, so a missing surface
        // does not cut a block inside it.
        float e = static_cast<float>(std::max(minExtentZ, maxExtentZ) + height / 2.0);
        SurfaceElevation(top, block, e);
        float o = e;
        SurfaceElevation(overburden, block, o);
        float g = static_cast<float>(std::min(minExtentZ, maxExtentZ) - height / 2.0);
        SurfaceElevation(bottom, block, g);
        // Keeps top, overburden base and bottom in descending order; missing markers are left out,
        // as they are not heights.
        if (o > e && o != kNone && e != kNone)
            o = e;
        if (g > o && g != kNone && o != kNone)
            g = o;
        const auto blockTop = static_cast<float>(block.z + height / 2.0);
        const auto blockBottom = static_cast<float>(block.z - height / 2.0);
        if (e != kNone && e > blockTop)
            e = blockTop;
        if (g != kNone && g < blockBottom)
            g = blockBottom;
        if (o != kNone) {
            if (o > blockTop)
                o = blockTop;
            else if (o < blockBottom)
                o = blockBottom;
        }
        const auto dz = static_cast<float>(height);
        // With the block from 95 to 105, top at 103 and overburden base at 100, and the bottom
        // surface below the block, the fractions are 0.8 between the surfaces, 0.3 overburden, 0.5
        // ore and 0.2 outside.
        block.fracBetweenTopos = std::max(0.0f, (e - g) / dz);
        block.fracOverburden = std::max(0.0f, (e - o) / dz);
        block.fracOutsideTopos = 1.0f - block.fracBetweenTopos;
        block.fracOre = std::max(0.0f, (o - g) / dz);
        block.fracWaste = 1.0f;
        // Fractions computed from a missing marker mean nothing, so they are overwritten and the
        // block counts as wholly outside.
        if (e == kNone || g == kNone) {
            block.fracBetweenTopos = block.fracOverburden = block.fracOre = block.fracWaste = 0.0f;
            block.fracOutsideTopos = 1.0f;
        }
        // Comes after the check above, so that fracOre copies a zero when the top or bottom is
        // missing.
        if (o == kNone) {
            block.fracOverburden = 0.0f;
            block.fracOre = block.fracBetweenTopos;
        }
        // The seams share the ore part, below the band of overburden: the
        // ore's density and values are those of what lies there.
        SeamFractionsWithin(block, o == kNone ? e : o, g, block.fracOre * dz);
    }
    // A block whose seams are not valued lies wholly outside all seams; it
    // is valued once, at the outside density.
    const bool seamsValued = SeamsValued();
    if (!seamsValued)
        block.seamFraction.at(0) = 1.0f;

    const auto seamCount = static_cast<std::size_t>(std::max(0, seams.count));
    // The loops below index the seam entries without bounds checks, so this has to come first.
    if (seamCount > block.seamFraction.size())
        throw std::out_of_range("More seams than the block has seam entries");
    // Unvalued seams may still hold fractions from the step above; going through share() keeps
    // them out of the sums.
    auto share = [&](std::size_t s) -> double {
        if (!seamsValued)
            return s == 0 ? 1.0 : 0.0;
        return block.seamFraction[s];
    };
    block.oreDensity = 0.0f;
    block.wasteDensity = 0.0f;
    double oreDensity = 0.0;
    double claimed = 0.0;
    for (std::size_t s = 1; s < seamCount; ++s) {
        claimed += share(s);
        oreDensity += share(s) * seams.seams.at(s).specificGravity;
    }
    const double outsideDensity = OutsideDensity(block);
    // Outside the seams the default gravity applies unless an envelope holds the block. A seam
    // share of 0.4 at 1.5 and the remaining 0.6 at 2.5 give 2.1.
    oreDensity += share(0) * (block.envelope == -1 ? defaultGravity : outsideDensity);
    claimed += share(0);
    block.fracWaste = static_cast<float>(std::max(0.0, block.fracWaste - claimed));
    block.oreDensity = static_cast<float>(oreDensity);

    // Seam-weighted block values; a missing value does not count.
    m_valueWeights.assign(loaded, 0.0);
    m_weights.assign(loaded, 0.0);
    for (std::size_t s = 0; s < seamCount; ++s) {
        if (share(s) <= 1e-6)
            continue;
        const double volume = std::max(0.0, share(s) * blockSizeX * blockSizeY * height * block.fracOre);
        const double density = s == 0 ? outsideDensity : seams.seams.at(s).specificGravity;
        for (std::size_t v = 0; v < loaded; ++v) {
            // Gravity is averaged by volume, other variables by mass. Volumes 100 and 300 with
            // densities 2 and 1 weight values 10 and 20 by 200 and 300, giving 16, while the
            // gravity comes to 1.25.
            double weight = isGravity(v) ? volume : volume * density;
            // An entry with next to no density would drop out, so it is weighted at the outside
            // density instead.
            if (weight <= 0.0001)
                weight = volume * outsideDensity;
            const float value = block.values[s][v];
            // The marker is narrowed to float like the stored values, so that equal markers
            // compare equal.
            if (value != static_cast<float>(composites.missingValues.at(v))) {
                m_valueWeights[v] += value * weight;
                m_weights[v] += weight;
            }
        }
    }
    const bool useDefaults = theEstimationSettings().m_useDefaults != 0;
    for (std::size_t v = 0; v < loaded; ++v) {
        // No weight remains when every value is missing or the block has no ore part; the settings
        // then choose between the default and the missing value.
        if (m_weights[v] > 0.0)
            block.blockValues[v] = static_cast<float>(m_valueWeights[v] / m_weights[v]);
        else
            block.blockValues[v] =
                static_cast<float>(useDefaults ? composites.defaultValues.at(v) : composites.missingValues.at(v));
        // Replaces the ore density summed from the fixed seam gravities.
        if (isGravity(v))
            block.oreDensity = block.blockValues[v];
    }

    evaluateBlockCalculations();
    mixGravity(1e-6f, true);
    return 1;
}
