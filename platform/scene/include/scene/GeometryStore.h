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

using Key = std::int32_t; // 0 is no key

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

// The geometry of one segment: item records, one point pool and the
// strings of its text. Deleted items leave holes that compact() removes;
// items appended since the spatial index was built are searched linearly
// until the index is rebuilt.
class GeometryStore {
public:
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

    std::span<const Point3f> pointsOf(const ItemRecord& r) const { return {points.data() + r.first, r.count}; }
    std::uint32_t append(ItemKind kind, Key key, std::span<const Point3f> pts, std::uint32_t aux);
    void markDead(std::uint32_t slot);
    bool needsCompaction() const;
    std::size_t memoryBytes() const;
};

} // namespace scene
