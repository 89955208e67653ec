// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrameworkWriteBack.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/FrameworkProgress.h"

#include "project/CProjectSettings.h"

#include "domain/framework/GeoBlocksGrid.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoProgressBlock.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Element 1 of the current list of the store, when it has the kind's type.
bool resultOf(const GeoGridValues& results, FrameworkResult kind, double& estimate, std::int32_t& number)
{
    // The result is the second value of the list, so a list of one has none. The outputs are set
    // only when true is returned.
    if (results.getValueCount() < 2)
        return false;
    const GeoValue* value = results.getValueAt(1);
    if (!value)
        return false;
    if (kind == FrameworkResult::Estimate) {
        if (!value->isDouble())
            return false;
        estimate = value->doubleSlot();
        return true;
    }
    if (!value->isLong())
        return false;
    number = value->longSlot();
    return true;
}

} // namespace

// Walks the grid with x fastest, then y, then z. Each usable result goes into a Block read from
// the model, which is put back at once; the flags and ProcessBlocks come a single time, after the
// last block.
std::int64_t WriteBackResults(const GeoBlocksGrid& grid, GeoGridValues& results, FrameworkResult kind,
                              std::int32_t assay)
{
    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    // Checked before the window opens and before the first write. For class numbers the assay is
    // not used, so any value passes.
    if (kind == FrameworkResult::Estimate && (assay < 0 || assay >= composites.loadedCount))
        throw std::out_of_range("The assay " + std::to_string(assay) + " is not a loaded variable.");
    Block block(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);

    // The estimators name a block by its 0-based indices from the grid's
    // first index; the same indices are the block model's own.
    const std::int32_t firstX = grid.getXMinGridIndex() - 1;
    // Grid indices count from 1 and include the maximum: a range of 5 to 8 gives a first index of
    // 4 and a difference of 3, so the loop with <= visits 4 to 7, four blocks.
    const std::int32_t firstY = grid.getYMinGridIndex() - 1;
    const std::int32_t firstZ = grid.getZMinGridIndex() - 1;
    const std::int32_t dx = grid.getXMaxGridIndex() - grid.getXMinGridIndex();
    const std::int32_t dy = grid.getYMaxGridIndex() - grid.getYMinGridIndex();
    const std::int32_t dz = grid.getZMaxGridIndex() - grid.getZMinGridIndex();
    // Widened before multiplying: 2000 x 2000 x 1000 blocks are 4,000,000,000, more than a signed
    // 32-bit integer holds.
    const std::int64_t total = (std::int64_t{dx} + 1) * (std::int64_t{dy} + 1) * (std::int64_t{dz} + 1);

    // The window cannot stop the write-back: its break flag is not read.
    GeoProgressBlock progress;
    progress.setProgressTitle("Writing Blocks");
    progress.setProgressText("");
    progress.setProgressValue(0);
    // Declared after progress and so destroyed before it, also when an exception leaves the
    // function; the window thus never outlives the block it shows.
    std::unique_ptr<FrameworkProgress> window = FrameworkProgress::Make();
    window->Open(progress);

    GeoGridValues& store = model.Store();
    std::int64_t visited = 0;
    std::int32_t shown = 0;
    std::int64_t written = 0;
    for (std::int32_t k = 0; k <= dz; ++k) {
        const std::int32_t iz = firstZ + k;
        for (std::int32_t j = 0; j <= dy; ++j) {
            const std::int32_t iy = firstY + j;
            // visited advances in the loop header, so blocks skipped by continue still move the
            // progress.
            for (std::int32_t i = 0; i <= dx; ++i, ++visited) {
                // Block 1500 of 4000 gives 375. The value is passed on only when it changes, and
                // as visited stays below total it does not reach 1000 here; that is set after the
                // loops.
                const auto permille = static_cast<std::int32_t>(visited * 1000 / total);
                if (permille != shown) {
                    shown = permille;
                    progress.setProgressValue(permille);
                }
                const std::int32_t ix = firstX + i;
                double estimate = 0.0;
                std::int32_t number = 0;
                // getBlock must come first: it makes this block's list the current one, which
                // resultOf then reads.
                if (!results.getBlock(ix, iy, iz) || !resultOf(results, kind, estimate, number))
                    continue;
                // A grid wider than the model's would name other blocks.
                if (ix < model.minIndexX || ix > model.maxIndexX || iy < model.minIndexY || iy > model.maxIndexY
                    || iz < model.minIndexZ || iz > model.maxIndexZ)
                    continue;
                const std::int64_t n = model.GetBlockNumber(ix, iy, iz);
                // The block is read before it is changed, so that putting it back keeps what this
                // run does not set. stored matters to class numbers only, as an estimate may
                // create the block.
                const bool stored = model.GetBlock(n, block, true, false, false, false, 1);
                if (kind == FrameworkResult::Estimate) {
                    // The estimate arrives as a double and is narrowed to float; seam entry 0 and
                    // the whole block get the same narrowed value.
                    const auto value = static_cast<float>(estimate);
                    block.values.at(0).at(static_cast<std::size_t>(assay)) = value;
                    block.blockValues.at(static_cast<std::size_t>(assay)) = value;
                    block.status = Block::kEstimated;
                } else {
                    if (!stored)
                        continue;
                    block.classIndex = number;
                }
                if (!model.PutBlock(n, block) && store.hasError())
                    throw std::runtime_error("The blocks could not be written: " + store.getError());
                ++written;
            }
        }
    }
    progress.setProgressValue(1000);

    // Reached only when no write raised an error, but also when no block had a usable result.
    theProjectSettings().m_bBlocksEstimated = 1;
    if (kind == FrameworkResult::ClassNumber)
        model.classified = 1;
    // Closed before ProcessBlocks, so the window covers the writing alone.
    window->Close();
    model.ProcessBlocks();
    return written;
}

BlocksLeft BlocksLeftAsTheyWere(GeoGridValues& results, std::vector<std::array<std::int32_t, 3>> blocks)
{
    // unique drops only neighbouring duplicates, so the list has to be sorted first: (1,2,3),
    // (4,0,0), (1,2,3) leaves two blocks.
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    BlockModel& model = theBlockModel();
    BlocksLeft left;
    for (const auto& [ix, iy, iz] : blocks) {
        // The presence of a list is enough to leave a block out of the count, whatever values the
        // list holds. The bounds are tested first, so only indices inside the model go on to
        // GetBlockNumber.
        if (ix < model.minIndexX || ix > model.maxIndexX || iy < model.minIndexY || iy > model.maxIndexY
            || iz < model.minIndexZ || iz > model.maxIndexZ || results.getBlock(ix, iy, iz))
            continue;
        // The condition picks the counter to raise: kept for a block the store holds, without for
        // one it lacks.
        ++(model.BlockExists(model.GetBlockNumber(ix, iy, iz)) ? left.kept : left.without);
    }
    return left;
}
