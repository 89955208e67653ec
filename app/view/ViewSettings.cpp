// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ViewSettings.h"

#include "model/Block.h"
#include "model/BlockModel.h"

#include "shell/CColorTable.h"

#include <iterator>
#include <vector>

namespace {

// Segment keys until the scene hands out its own.
constexpr std::int32_t kFirstBinKey = 1000;
constexpr std::int32_t kBlocksKey = 999;
constexpr std::int32_t kFirstCompositeBinKey = 1100;

} // namespace

ViewSettings& theViewSettings()
{
    static ViewSettings settings;
    return settings;
}

ViewSettings::ViewSettings()
{
    blocksSegmentKey = kBlocksKey;
    for (int b = 0; b < kBins; ++b)
        blockBinKeys[static_cast<std::size_t>(b)] = kFirstBinKey + b;
    for (int b = 0; b < kBins; ++b)
        compositeBinKeys[static_cast<std::size_t>(b)] = kFirstCompositeBinKey + b;
}

void ViewSettings::ApplyBinVisibility()
{
    ++binVisibilityCount;
}

int ViewSettings::BlockBin(const Block& block)
{
    if (block.status == 0)
        return CColorTable::kUnbinned;
    // Loaded values, the display seam's errors and sample counts, the
    // calculated values, the class index.
    const auto seam = static_cast<std::size_t>(theBlockModel().displaySeam);
    static std::vector<float> colourValues; // the user-interface thread's only
    colourValues.assign(block.blockValues.begin(), block.blockValues.end());
    const std::vector<float>& errors = block.errors.at(seam);
    colourValues.insert(colourValues.end(), errors.begin(), errors.end());
    for (const std::int32_t n : block.sampleCounts.at(seam))
        colourValues.push_back(static_cast<float>(n));
    colourValues.insert(colourValues.end(), block.blockCalcValues.begin(), block.blockCalcValues.end());
    colourValues.push_back(static_cast<float>(block.classIndex));
    return theColorTable().GetBlockBin(colourValues);
}

void ViewSettings::Insert(std::int64_t number, const Block& block, ItemKind kind, int plane)
{
    ++insertCount;
    blockItems[number] = BlockItem{kind, plane, BlockBin(block)};
}

void ViewSettings::InsertBlockBox(std::int64_t number, const Block& block)
{
    Insert(number, block, ItemKind::Box, 0);
}

void ViewSettings::InsertBlockMarker(std::int64_t number, const Block& block)
{
    Insert(number, block, ItemKind::Marker, 0);
}

void ViewSettings::InsertBlockFace(std::int64_t number, const Block& block, int plane)
{
    Insert(number, block, ItemKind::Face, plane);
}

void ViewSettings::InsertCompositeMarker(int bin, std::int32_t index, float x, float y, float z)
{
    compositeItems[index] = CompositeItem{bin, x, y, z};
}

void ViewSettings::FlushSegment(std::int32_t key)
{
    ++flushCount;
    for (int b = 0; b < kBins; ++b) {
        if (blockBinKeys[static_cast<std::size_t>(b)] == key)
            for (auto it = blockItems.begin(); it != blockItems.end();)
                it = it->second.bin == b ? blockItems.erase(it) : std::next(it);
        if (compositeBinKeys[static_cast<std::size_t>(b)] == key)
            for (auto it = compositeItems.begin(); it != compositeItems.end();)
                it = it->second.bin == b ? compositeItems.erase(it) : std::next(it);
    }
}

void ViewSettings::SetSegmentSelectability(std::int32_t key, const std::string& options)
{
    selectability[key] = options;
}
