// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Block;
namespace platform { class CArchive; }

// How the 3-D scene shows the project: which kind of object is visible and
// selectable, how blocks are drawn, which colour bins are shown per colour
// table, the light and hidden-surface settings and the keys of the scene
// segments that the drawing code opens again; with the operations that put
// blocks into the scene. The scene itself is not drawn here yet: the
// operations keep what they are given (the block items per colour-bin
// segment, the flushes, the selectability), which is what the scene will show.
class ViewSettings {
public:
    static constexpr int kBins = 26;   // bins 0 to 24 and 25 for the unbinned
    static constexpr int kTables = 10; // one visibility list per colour table
    static constexpr int kKindKeys = 8;

    using BinFlags = std::array<std::int32_t, kBins>;

    // What one block item of the scene is.
    enum class ItemKind { Marker, Box, Face };
    struct BlockItem {
        ItemKind kind = ItemKind::Marker;
        int plane = 0; // faces: 4 plan, 5 east-west, other north-south
        int bin = kBins - 1;
    };

    ViewSettings();

    // New project: the flags, light and bin visibility back to their
    // defaults; texts, keys and key lists stay.
    void Reset();

    // The record "View Settings"; reading gates on the loaded file version
    // and changes only the fields it reads. A damaged record raises the
    // archive's error and leaves the settings as they were.
    int Serialize(platform::CArchive& ar);

    // The scene updates of a kind after its collection changed: segment
    // colours, visibility and render modes. The scene draws them.
    void UpdateEnvelopeSegments() {}
    void UpdateConeSegments() {}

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

    std::array<float, 3> axisIconOrigin{};
    std::int32_t sceneInitialised = 0;
    std::string compositeMarkerSymbol = "+";
    std::string projection = "Orthographic";
    float ambientLevel = 0.5f;
    std::array<float, 2> reservedReals{};        // stored, used by nothing
    std::array<std::int32_t, 2> reservedFlags{1, 1}; // stored, used by nothing
    std::int32_t hiddenSurfaces = 1;
    std::int32_t zBuffer = 1;
    std::int32_t compositesVisible = 1;
    std::int32_t compositesSelectable = 0;
    std::int32_t blocksVisible = 1;
    std::int32_t blocksSelectable = 0;
    std::int32_t blockDisplayMode = 1; // 1 markers, 2 and 3 boxes, 4..6 faces
    std::int32_t envelopesVisible = 1;
    std::int32_t envelopesSelectable = 0;
    std::int32_t figuresVisible = 1;
    std::int32_t figuresSelectable = 0;
    std::int32_t surfacesVisible = 1;
    std::int32_t surfacesSelectable = 0;
    std::int32_t dxfVisible = 1;
    std::int32_t axisIconVisible = 1;
    std::int32_t conesSelectable = 0;
    std::int32_t conesVisible = 1;

    // Segment keys of the current scene, never stored (but the DXF tree's).
    std::int32_t compositesSegmentKey = 0;
    std::int32_t blocksSegmentKey = 0;
    std::int32_t envelopesSegmentKey = 0;
    std::int32_t surfacesSegmentKey = 0;
    std::int32_t polygonSegmentKey = 0;
    std::int32_t figuresSegmentKey = 0;
    std::int32_t dxfTreeSegmentKey = 0;
    std::int32_t conesSegmentKey = 0;
    std::vector<std::int32_t> copyPolygonKeys;
    std::int32_t cuttingPlanesKey = 0;
    std::int32_t farPlaneKey = 0;
    std::int32_t nearPlaneKey = 0;
    std::array<std::int32_t, kBins> compositeBinKeys{};
    std::array<std::int32_t, kBins> blockBinKeys{};
    std::vector<std::int32_t> envelopeKeys;
    std::vector<std::int32_t> figureKeys;
    std::vector<std::int32_t> coneKeys;
    std::vector<std::int32_t> surfaceKeys;

    // Stored and read back; nothing else uses it.
    std::vector<std::int32_t> keptList;
    // Per colour table, per bin: 1 shown, anything else hidden.
    std::array<BinFlags, kTables> binVisibility{};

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
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
};

// The process-wide view settings.
ViewSettings& theViewSettings();
