// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/StatusCounts.h"

#include "model/BlockModel.h"

#include "objects/Envelope.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The benches (0-based, first and last) the seam takes at a column and row,
// or false where it takes none.
bool SeamBenches(const Seam& seam, std::size_t column, std::size_t row, std::int32_t& first, std::int32_t& last)
{
    const BlockModel& model = theBlockModel();
    const auto& surfaces = theSurfaceSet().surfaces;
    auto elevation = [&](std::int32_t surface, float& value) {
        // The sign is tested before the cast, which would otherwise turn -1 into a very large
        // index.
        if (surface < 0 || static_cast<std::size_t>(surface) >= surfaces.size())
            return false;
        const auto& grid = surfaces[static_cast<std::size_t>(surface)].grid;
        if (column >= grid.size() || row >= grid[column].size())
            return false;
        value = grid[column][row];
        return value != SurfaceStd::kNoElevation;
    };
    float top = 0.0f, bottom = 0.0f;
    // The bottom is looked up only when the top was found. The small margin drops seams of
    // practically no thickness, and the negated comparison also turns away NaN elevations.
    if (!elevation(seam.topSurface, top) || !elevation(seam.bottomSurface, bottom)
        || !(top > bottom + 0.00001f))
        return false;
    const double dz = model.blockSizeZ;
    if (dz == 0.0)
        return false;
    const double z0 = model.originZ;
    auto bench = [&](float z) {
        // Adding 0.5 before truncating rounds to the nearest bench: with z0 = 100 and dz = 5, z =
        // 112 gives 2.9 and bench 2, z = 113 gives 3.1 and bench 3.
        const auto k = static_cast<std::int32_t>(0.5 + (static_cast<double>(z) - z0) / dz);
        // An elevation beyond the grid lands on its end bench instead of dropping the seam.
        return std::clamp(k, 0, model.maxIndexZ);
    };
    const std::int32_t kT = bench(top), kB = bench(bottom);
    // A negative dz swaps the order: with z0 = 100 and dz = -5, a top at 95 is bench 1 and a
    // bottom at 85 is bench 3, so first is 1 and last is 3.
    first = std::min(kT, kB);
    last = std::max(kT, kB);
    // Benches numbered upwards run from the bottom to the top; a downward
    // Z runs from the top to the bottom; either way first..last.
    return dz > 0 ? kT >= kB : kB >= kT;
}

// The positions that the spans (first and last, both included) cover
// together; sorts the spans.
std::int64_t Covered(std::vector<std::pair<std::int32_t, std::int32_t>>& spans)
{
    // Ordered by their first position, the spans can be merged in one sweep that remembers only
    // the furthest position reached. Spans 2..5, 4..8 and 10..10 add 4, 3 and 1, which makes 8.
    std::sort(spans.begin(), spans.end());
    std::int64_t covered = 0;
    bool any = false;
    std::int32_t reached = 0;
    for (const auto& [first, last] : spans) {
        // Starts past what is already counted; the first span has nothing before it, so the
        // initial 0 in reached must not shift its start.
        const std::int32_t from = any ? std::max(first, reached + 1) : first;
        // A span whose last lies before its first adds nothing, which the callers rely on after
        // clipping.
        if (last >= from)
            covered += std::int64_t{last} - from + 1;
        reached = any ? std::max(reached, last) : last;
        any = true;
    }
    return covered;
}

} // namespace

std::int64_t CountEnvelopeBlocks(const Envelope& envelope)
{
    std::int64_t count = 0;
    // Each row holds a flat list of first and last pairs, both ends included: {2, 5, 9, 9} gives 4
    // + 1 = 5. An unpaired value at the end is ignored.
    for (const auto& bench : envelope.Runs())
        for (const auto& runs : bench)
            for (std::size_t i = 0; i + 1 < runs.size(); i += 2)
                count += std::int64_t{runs[i + 1]} - runs[i] + 1;
    return count;
}

std::int64_t CountBlocksOutsideEnvelopes()
{
    const BlockModel& model = theBlockModel();
    const std::int64_t total = model.BlockCount();
    std::int64_t inside = 0;
    const auto& envelopes = theEnvelopeSet().envelopes;
    const std::size_t benches = static_cast<std::size_t>(std::max(0, model.benchCount));
    const std::size_t rows = static_cast<std::size_t>(std::max(0, model.rowCount));
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    for (std::size_t b = 0; b < benches; ++b)
        for (std::size_t r = 0; r < rows; ++r) {
            // Spans are gathered afresh for each row, so that blocks shared by several envelopes
            // are merged there and subtracted once.
            spans.clear();
            for (const Envelope& envelope : envelopes) {
                const auto& runs = envelope.Runs();
                // An envelope may hold fewer benches or rows than the model; it then covers
                // nothing here.
                if (b >= runs.size() || r >= runs[b].size())
                    continue;
                const auto& list = runs[b][r];
                // Runs are clipped to the model's columns. A run wholly outside turns backwards,
                // such as 12..15 with a last column of 9 giving 12..9, and Covered skips it.
                for (std::size_t i = 0; i + 1 < list.size(); i += 2)
                    spans.emplace_back(std::max(list[i], model.minIndexX), std::min(list[i + 1], model.maxIndexX));
            }
            inside += Covered(spans);
        }
    return total - inside;
}

std::int64_t CountSeamBlocks(std::int32_t seam)
{
    const auto& seams = theSeamSet().seams;
    // Index 0 is refused like one past the end; CountBlocksOutsideSeams also starts at 1.
    if (seam < 1 || static_cast<std::size_t>(seam) >= seams.size())
        return 0;
    const BlockModel& model = theBlockModel();
    std::int64_t count = 0;
    // Columns and rows count from 0 because they index the surface grids, whatever the model's
    // lowest index is.
    for (std::int32_t c = 0; c <= model.maxIndexX - model.minIndexX; ++c)
        for (std::int32_t r = 0; r <= model.maxIndexY - model.minIndexY; ++r) {
            std::int32_t first = 0, last = 0;
            if (SeamBenches(seams[static_cast<std::size_t>(seam)], static_cast<std::size_t>(c),
                            static_cast<std::size_t>(r), first, last))
                count += last - first + 1;
        }
    return count;
}

std::int64_t CountBlocksOutsideSeams()
{
    const BlockModel& model = theBlockModel();
    const auto& seams = theSeamSet().seams;
    std::int64_t covered = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    for (std::int32_t c = 0; c <= model.maxIndexX - model.minIndexX; ++c)
        for (std::int32_t r = 0; r <= model.maxIndexY - model.minIndexY; ++r) {
            spans.clear();
            for (std::size_t s = 1; s < seams.size(); ++s) {
                std::int32_t first = 0, last = 0;
                // SeamBenches clamps to 0..maxIndexZ, so the lower clip matters only when the
                // model's lowest bench index is above 0.
                if (SeamBenches(seams[s], static_cast<std::size_t>(c), static_cast<std::size_t>(r), first, last))
                    spans.emplace_back(std::max(first, model.minIndexZ), std::min(last, model.maxIndexZ));
            }
            // Seams that overlap in a column are merged first; adding up CountSeamBlocks instead
            // would subtract the shared blocks twice.
            covered += Covered(spans);
        }
    return model.BlockCount() - covered;
}
