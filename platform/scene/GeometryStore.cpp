// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/GeometryStore.h"

#include <algorithm>

namespace scene {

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

std::uint32_t GeometryStore::append(ItemKind kind, Key key, std::span<const Point3f> pts, std::uint32_t aux)
{
    ItemRecord r;
    r.key = key;
    r.kind = kind;
    r.count = static_cast<std::uint32_t>(pts.size());
    r.aux = aux;
    r.first = static_cast<std::uint32_t>(points.size());
    bool inHole = false;
    if (reusable(kind)) {
        // Only the newest holes: a replacement follows its deletion.
        const std::size_t stop = holes.size() > 8 ? holes.size() - 8 : 0;
        for (std::size_t i = holes.size(); i-- > stop;) {
            const Hole& h = holes[i];
            if (h.kind == kind && h.count == r.count && h.aux == aux) {
                r.first = h.first;
                holes.erase(holes.begin() + static_cast<std::ptrdiff_t>(i));
                std::copy(pts.begin(), pts.end(), points.begin() + r.first);
                deadPoints -= r.count;
                inHole = true;
                break;
            }
        }
    }
    if (!inHole) {
        points.insert(points.end(), pts.begin(), pts.end());
        ++layoutVersion;
    }
    items.push_back(r);
    const std::uint32_t slot = static_cast<std::uint32_t>(items.size() - 1);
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
    deadPoints += r.count;
    ++deadItems;
    --liveItems;
    ++version;
    if (reusable(r.kind) && holes.size() < 1024) {
        holes.push_back(Hole{r.first, r.count, r.aux, r.kind});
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
                        userNumbers.memoryBytes() + index.memoryBytes();
    for (const std::string& t : texts)
        bytes += sizeof(std::string) + (t.capacity() > 15 ? t.capacity() : 0);
    return bytes;
}

} // namespace scene
