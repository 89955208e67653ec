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

// One geometry item: 24 bytes, its points in the segment's point pool, or,
// for a box shell, its two corners in the segment's box pool.
struct ItemRecord {
    Key key = 0;
    std::int32_t userNumber = 0;
    std::uint32_t first = 0;  // first point in the pool; box: first of its 8 vertices (8 x box index)
    std::uint32_t count = 0;  // number of points
    std::uint32_t aux = 0;    // shell: face list id; text: string index
    ItemKind kind = ItemKind::Marker;
    std::uint8_t flags = 0;
    std::uint16_t corners = 0; // box: id of its corner order in the store

    static constexpr std::uint8_t kDead = 1;
    static constexpr std::uint8_t kInked = 2;
    static constexpr std::uint8_t kNumbered = 4; // has a local user number
    static constexpr std::uint8_t kBox = 8;       // points kept as two corners
    bool dead() const { return flags & kDead; }
    bool box() const { return flags & kBox; }
};

// An axis-aligned box shell's eight points as two corners: origin is its
// first point, opposite holds the other value of each coordinate (the same
// value where the box is flat). A corner order says, three bits a point,
// which coordinates of each point come from opposite.
struct BoxCorners {
    Point3f origin;
    Point3f opposite;

    // The corners and order of pts when they are eight points taking at
    // most two values on each axis; compared bit for bit, so the points read
    // back exactly as given.
    static bool encode(std::span<const Point3f> pts, BoxCorners& box, std::uint32_t& order);
    void decode(std::uint32_t order, Point3f out[8]) const;
};

// The points of one item: a view of the point pool, or a box shell's eight
// points derived from its corners. Copies stay valid.
class ItemPoints {
public:
    ItemPoints(const Point3f* pool, std::uint32_t count) : m_pool(pool), m_count(count) {}
    ItemPoints(const BoxCorners& box, std::uint32_t order) : m_count(8) { box.decode(order, m_box); }
    const Point3f* data() const { return m_pool ? m_pool : m_box; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Point3f& operator[](std::size_t i) const { return data()[i]; }
    const Point3f* begin() const { return data(); }
    const Point3f* end() const { return data() + m_count; }
    operator std::span<const Point3f>() const { return {data(), m_count}; }

private:
    const Point3f* m_pool = nullptr;
    std::uint32_t m_count = 0;
    Point3f m_box[8];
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
// Box shells keep two corners (24 bytes) in place of eight points, and are
// drawn from them.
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
        bool box = false;
    };

    std::vector<ItemRecord> items;
    std::vector<Point3f> points;
    std::vector<BoxCorners> boxes;
    std::vector<std::uint32_t> cornerOrders; // ItemRecord::corners indexes these
    std::vector<std::string> texts;
    UserNumberIndex userNumbers;
    SpatialIndex index;
    std::uint32_t indexedItems = 0;  // items [0, indexedItems) are in the index
    bool indexValid = true;          // appends join it while no pick has split it
    std::uint64_t version = 0;       // grows with every change of geometry
    std::size_t deadItems = 0;
    std::size_t deadPoints = 0;      // in the point pool
    std::size_t deadBoxes = 0;
    std::size_t liveItems = 0;
    std::uint32_t kindMask = 0;      // bit (1 << kind) for every kind ever held
    std::uint64_t layoutVersion = 0; // grows when index lists must be rebuilt
    std::vector<Hole> holes;         // ranges of deleted items, reusable in place
    std::vector<std::uint32_t> patched; // slots written into a hole since the last batch

    ItemPoints pointsOf(const ItemRecord& r) const
    {
        if (r.box())
            return ItemPoints(boxes[r.first / 8], cornerOrders[r.corners]);
        return ItemPoints(points.data() + r.first, r.count);
    }
    Bounds boundsOf(const ItemRecord& r) const;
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

    static constexpr std::size_t kMaxCornerOrders = 256;

private:
    bool internOrder(std::uint32_t order, std::uint16_t& id);
    std::uint32_t m_lastOrder = 0; // most blocks share one corner order
};

} // namespace scene
