// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/GeometryStore.h"

namespace scene {

std::uint32_t GeometryStore::append(ItemKind kind, Key key, std::span<const Point3f> pts, std::uint32_t aux)
{
    ItemRecord r;
    r.key = key;
    r.kind = kind;
    r.first = static_cast<std::uint32_t>(points.size());
    r.count = static_cast<std::uint32_t>(pts.size());
    r.aux = aux;
    points.insert(points.end(), pts.begin(), pts.end());
    items.push_back(r);
    kindMask |= 1u << static_cast<unsigned>(kind);
    ++liveItems;
    ++version;
    return static_cast<std::uint32_t>(items.size() - 1);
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
