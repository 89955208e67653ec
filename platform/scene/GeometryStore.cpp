// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/GeometryStore.h"

#include <algorithm>
#include <bit>

namespace scene {

static_assert(sizeof(ItemRecord) == 24 && sizeof(BoxCorners) == 24, "a block is 48 bytes of records");

const char* itemTypeName(const ItemRecord& r)
{
    switch (r.kind) {
    case ItemKind::Marker: return "marker";
    case ItemKind::Line: return "line";
    case ItemKind::Polyline: return (r.flags & ItemRecord::kInked) ? "inked line" : "polyline";
    case ItemKind::Polygon: return "polygon";
    case ItemKind::Shell: return "shell";
    case ItemKind::Text: return "text";
    case ItemKind::CuttingPlane: return "cutting plane";
    case ItemKind::DistantLight: return "distant light";
    }
    return "";
}

namespace {

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// Block models fill a segment once with hundreds of thousands of items:
// growing by half rather than doubling keeps the unused tail smaller.
template <typename T>
void makeRoom(std::vector<T>& v, std::size_t more)
{
    if (v.size() + more > v.capacity())
        v.reserve(std::max(v.size() + more, v.size() + v.size() / 2 + 16));
}

} // namespace

bool BoxCorners::encode(std::span<const Point3f> pts, BoxCorners& box, std::uint32_t& order)
{
    if (pts.size() != 8)
        return false;
    float origin[3] = {pts[0].x, pts[0].y, pts[0].z};
    float opposite[3] = {origin[0], origin[1], origin[2]};
    bool seen[3] = {false, false, false};
    order = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const float c[3] = {pts[i].x, pts[i].y, pts[i].z};
        for (int a = 0; a < 3; ++a) {
            if (bitsOf(c[a]) == bitsOf(origin[a]))
                continue;
            if (!seen[a]) {
                seen[a] = true;
                opposite[a] = c[a];
            } else if (bitsOf(c[a]) != bitsOf(opposite[a])) {
                return false; // a third value: not a box
            }
            order |= (1u << a) << (3 * i);
        }
    }
    box.origin = {origin[0], origin[1], origin[2]};
    box.opposite = {opposite[0], opposite[1], opposite[2]};
    return true;
}

void BoxCorners::decode(std::uint32_t order, Point3f out[8]) const
{
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t c = order >> (3 * i);
        out[i] = {(c & 1) ? opposite.x : origin.x, (c & 2) ? opposite.y : origin.y, (c & 4) ? opposite.z : origin.z};
    }
}

Bounds GeometryStore::boundsOf(const ItemRecord& r) const
{
    Bounds b;
    if (r.box()) {
        const BoxCorners& c = boxes[r.first / 8];
        b.min[0] = std::min(c.origin.x, c.opposite.x);
        b.min[1] = std::min(c.origin.y, c.opposite.y);
        b.min[2] = std::min(c.origin.z, c.opposite.z);
        b.max[0] = std::max(c.origin.x, c.opposite.x);
        b.max[1] = std::max(c.origin.y, c.opposite.y);
        b.max[2] = std::max(c.origin.z, c.opposite.z);
    } else {
        for (std::uint32_t i = 0; i < r.count; ++i)
            b.extend(points[r.first + i]);
    }
    return b;
}

bool GeometryStore::internOrder(std::uint32_t order, std::uint16_t& id)
{
    if (m_lastOrder < cornerOrders.size() && cornerOrders[m_lastOrder] == order) {
        id = static_cast<std::uint16_t>(m_lastOrder);
        return true;
    }
    for (std::size_t i = 0; i < cornerOrders.size(); ++i)
        if (cornerOrders[i] == order) {
            m_lastOrder = static_cast<std::uint32_t>(i);
            id = static_cast<std::uint16_t>(i);
            return true;
        }
    // Blocks come in a few orders; past that, shells keep their points.
    if (cornerOrders.size() >= kMaxCornerOrders)
        return false;
    cornerOrders.push_back(order);
    m_lastOrder = static_cast<std::uint32_t>(cornerOrders.size() - 1);
    id = static_cast<std::uint16_t>(m_lastOrder);
    return true;
}

std::uint32_t GeometryStore::append(ItemKind kind, Key key, std::span<const Point3f> pts, std::uint32_t aux)
{
    ItemRecord r;
    r.key = key;
    r.kind = kind;
    r.count = static_cast<std::uint32_t>(pts.size());
    r.aux = aux;
    BoxCorners box;
    std::uint32_t order = 0;
    const bool isBox = kind == ItemKind::Shell && BoxCorners::encode(pts, box, order) && internOrder(order, r.corners);
    if (isBox) {
        r.flags |= ItemRecord::kBox;
        r.first = static_cast<std::uint32_t>(boxes.size() * 8);
    } else {
        r.first = static_cast<std::uint32_t>(points.size());
    }
    bool inHole = false;
    if (reusable(kind)) {
        // Only the newest holes: a replacement follows its deletion.
        const std::size_t stop = holes.size() > 8 ? holes.size() - 8 : 0;
        for (std::size_t i = holes.size(); i-- > stop;) {
            const Hole& h = holes[i];
            if (h.kind == kind && h.count == r.count && h.aux == aux && h.box == isBox) {
                r.first = h.first;
                holes.erase(holes.begin() + static_cast<std::ptrdiff_t>(i));
                if (isBox) {
                    boxes[r.first / 8] = box;
                    --deadBoxes;
                } else {
                    std::copy(pts.begin(), pts.end(), points.begin() + r.first);
                    deadPoints -= r.count;
                }
                inHole = true;
                break;
            }
        }
    }
    if (!inHole) {
        if (isBox) {
            makeRoom(boxes, 1);
            boxes.push_back(box);
        } else {
            points.insert(points.end(), pts.begin(), pts.end());
        }
        ++layoutVersion;
    }
    makeRoom(items, 1);
    items.push_back(r);
    const std::uint32_t slot = static_cast<std::uint32_t>(items.size() - 1);
    if (indexValid && indexedItems == slot && index.growing()) {
        if (kind != ItemKind::CuttingPlane && kind != ItemKind::DistantLight)
            index.add(slot, boundsOf(items[slot]));
        indexedItems = slot + 1;
    }
    if (inHole)
        patched.push_back(slot);
    kindMask |= 1u << static_cast<unsigned>(kind);
    ++liveItems;
    ++version;
    return slot;
}

void GeometryStore::markDead(std::uint32_t slot)
{
    ItemRecord& r = items[slot];
    if (r.dead())
        return;
    r.flags |= ItemRecord::kDead;
    if (r.box())
        ++deadBoxes;
    else
        deadPoints += r.count;
    ++deadItems;
    --liveItems;
    ++version;
    if (reusable(r.kind) && holes.size() < 1024) {
        holes.push_back(Hole{r.first, r.count, r.aux, r.kind, r.box()});
    } else {
        holes.clear(); // too many to wait for: they become plain waste
        ++layoutVersion;
    }
}

void GeometryStore::batchSynchronised()
{
    holes.clear();
    patched.clear();
}

bool GeometryStore::needsCompaction() const
{
    return deadItems > 4096 && deadItems * 2 > items.size();
}

std::size_t GeometryStore::memoryBytes() const
{
    std::size_t bytes = items.capacity() * sizeof(ItemRecord) + points.capacity() * sizeof(Point3f) +
                        boxes.capacity() * sizeof(BoxCorners) + cornerOrders.capacity() * sizeof(std::uint32_t) +
                        holes.capacity() * sizeof(Hole) + patched.capacity() * sizeof(std::uint32_t) +
                        userNumbers.memoryBytes() + index.memoryBytes();
    for (const std::string& t : texts)
        bytes += sizeof(std::string) + (t.capacity() > 15 ? t.capacity() : 0);
    return bytes;
}

} // namespace scene
