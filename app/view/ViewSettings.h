// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

class Block;

// How the 3-D scene shows the project, with the operations that put blocks
// into it. The scene itself is not drawn here yet: the operations keep what
// they are given (the block items per colour-bin segment, the flushes, the
// selectability), which is what the scene will show.
class ViewSettings {
public:
    static constexpr int kBins = 26; // bins 0 to 24 and 25 for the unbinned

    // What one block item of the scene is.
    enum class ItemKind { Marker, Box, Face };
    struct BlockItem {
        ItemKind kind = ItemKind::Marker;
        int plane = 0; // faces: 4 plan, 5 east-west, other north-south
        int bin = kBins - 1;
    };

    ViewSettings();

    // Shows or hides the block and composite bin segments by the bin
    // visibility of the current colour table.
    void ApplyBinVisibility();
    // Insert a block under its number into its colour-bin segment (taken
    // from the current colour table), replacing its earlier item.
    void InsertBlockBox(std::int64_t number, const Block& block);
    void InsertBlockMarker(std::int64_t number, const Block& block);
    void InsertBlockFace(std::int64_t number, const Block& block, int plane);

    // Inserts a marker at a composite's local position into the composite
    // bin segment, under the composite's index (how a pick finds it again).
    void InsertCompositeMarker(int bin, std::int32_t index, float x, float y, float z);

    // Scene operations by segment key.
    void FlushSegment(std::int32_t key);
    void SetSegmentSelectability(std::int32_t key, const std::string& options);

    // The colour bin of a block in the current colour table: 25 for a block
    // without status, else the table's lookup of its colour values.
    static int BlockBin(const Block& block);

    std::int32_t blockDisplayMode = 1; // 1 markers, 2 and 3 boxes, 4..6 faces
    std::int32_t blocksVisible = 1;
    std::int32_t blocksSelectable = 0;
    std::int32_t blocksSegmentKey = 0;
    std::array<std::int32_t, kBins> blockBinKeys{};
    std::array<std::int32_t, kBins> compositeBinKeys{};

    // What the scene holds: the block items by number, the selectability of
    // each segment, and how many times bins were flushed and shown.
    std::map<std::int64_t, BlockItem> blockItems;
    struct CompositeItem {
        int bin = kBins - 1;
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };
    std::map<std::int32_t, CompositeItem> compositeItems;
    std::map<std::int32_t, std::string> selectability;
    std::int32_t flushCount = 0;
    std::int32_t binVisibilityCount = 0;
    std::int32_t insertCount = 0;

private:
    void Insert(std::int64_t number, const Block& block, ItemKind kind, int plane);
};

// The process-wide view settings.
ViewSettings& theViewSettings();
