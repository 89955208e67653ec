// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Bounds.h"
#include "scene/SpatialIndex.h"
#include "scene/UserNumberIndex.h"
#include "scene/Vec3.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scene {

// 0 is no key; the scene's own keys are negative, user numbers 0 or more.
using Key = std::int32_t;

enum class ItemKind : std::uint8_t { Marker, Line, Polyline, Polygon, Shell, Text, CuttingPlane, DistantLight };

// One geometry item: 24 bytes, its points in the segment's point pool.
struct ItemRecord {
    Key key = 0;
    std::int32_t userNumber = 0;
    std::uint32_t first = 0;  // first point in the pool
    std::uint32_t count = 0;  // number of points
    std::uint32_t aux = 0;    // shell: face list id; text: string index
    ItemKind kind = ItemKind::Marker;
    std::uint8_t flags = 0;

    static constexpr std::uint8_t kDead = 1;
    static constexpr std::uint8_t kInked = 2;
    static constexpr std::uint8_t kNumbered = 4; // has a local user number
    bool dead() const { return flags & kDead; }
};

// The type of an item as contents searches name it: "marker", "line",
// "polyline", "inked line", "polygon", "shell", "text", "cutting plane",
// "distant light".
const char* itemTypeName(const ItemRecord& r);

// The geometry of one segment: item records, one point pool and the
// strings of its text. Deleted items leave holes that compact() removes;
// items appended since the spatial index was built are searched linearly
// until the index is rebuilt.
//
// Replacing an item (delete, then insert one of the same kind, point count
// and face list) writes the new points into the hole the old one left, so
// that a drawn batch only needs those points again: the layout version,
// which says when index lists must be rebuilt, does not change then.
class GeometryStore {
public:
    struct Hole {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t aux = 0;
        ItemKind kind = ItemKind::Marker;
    };

    std::vector<ItemRecord> items;
    std::vector<Point3f> points;
    std::vector<std::string> texts;
    UserNumberIndex userNumbers;
    SpatialIndex index;
    std::uint32_t indexedItems = 0;  // items [0, indexedItems) are in the index
    bool indexValid = false;
    std::uint64_t version = 0;       // grows with every change of geometry
    std::size_t deadItems = 0;
    std::size_t deadPoints = 0;
    std::size_t liveItems = 0;
    std::uint32_t kindMask = 0;      // bit (1 << kind) for every kind ever held
    std::uint64_t layoutVersion = 0; // grows when index lists must be rebuilt
    std::vector<Hole> holes;         // ranges of deleted items, reusable in place
    std::vector<std::uint32_t> patched; // slots written into a hole since the last batch

    std::span<const Point3f> pointsOf(const ItemRecord& r) const { return {points.data() + r.first, r.count}; }
    std::uint32_t append(ItemKind kind, Key key, std::span<const Point3f> pts, std::uint32_t aux);
    void markDead(std::uint32_t slot);
    bool needsCompaction() const;
    // Called once a batch has been built or patched from this store.
    void batchSynchronised();
    static bool reusable(ItemKind kind)
    {
        return kind == ItemKind::Marker || kind == ItemKind::Line || kind == ItemKind::Polyline ||
               kind == ItemKind::Polygon || kind == ItemKind::Shell;
    }
    std::size_t memoryBytes() const;
};

} // namespace scene
