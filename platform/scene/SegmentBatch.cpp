// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/SegmentBatch.h"

#include <cmath>

namespace scene {

SegmentBatch SegmentBatch::build(const GeometryStore& store, const FaceListPool& faceLists, bool smoothNormals)
{
    SegmentBatch b;
    b.version = store.version;
    std::size_t vertices = 0, triangles = 0, edges = 0;
    for (const ItemRecord& r : store.items) {
        if (r.dead())
            continue;
        vertices += r.count;
        if (r.kind == ItemKind::Shell) {
            triangles += faceLists.entry(r.aux).triangleCount;
            edges += faceLists.entry(r.aux).edgeCount;
        }
    }
    b.positions.reserve(vertices);
    b.triangles.reserve(triangles * 3);
    b.edges.reserve(edges * 2);

    for (const ItemRecord& r : store.items) {
        if (r.dead())
            continue;
        if (r.kind == ItemKind::CuttingPlane || r.kind == ItemKind::DistantLight)
            continue;
        const std::uint32_t base = static_cast<std::uint32_t>(b.positions.size());
        const auto pts = store.pointsOf(r);
        b.positions.insert(b.positions.end(), pts.begin(), pts.end());
        for (const Point3f& p : pts)
            b.bounds.extend(p);
        switch (r.kind) {
        case ItemKind::Marker:
            b.markers.push_back(base);
            break;
        case ItemKind::Text:
            b.labels.push_back({pts[0], store.texts[r.aux]});
            break;
        case ItemKind::Line:
        case ItemKind::Polyline:
            for (std::uint32_t i = 0; i + 1 < r.count; ++i) {
                b.lines.push_back(base + i);
                b.lines.push_back(base + i + 1);
            }
            if (r.count == 1)
                b.markers.push_back(base); // a one-point polyline still shows
            break;
        case ItemKind::Polygon:
            for (std::uint32_t i = 1; i + 1 < r.count; ++i) {
                b.triangles.push_back(base);
                b.triangles.push_back(base + i);
                b.triangles.push_back(base + i + 1);
            }
            for (std::uint32_t i = 0; i < r.count; ++i) {
                b.edges.push_back(base + i);
                b.edges.push_back(base + (i + 1) % r.count);
            }
            break;
        case ItemKind::Shell: {
            const auto& faces = faceLists.entry(r.aux).faces;
            forEachFaceTriangle(std::span<const std::int32_t>(faces), [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
                b.triangles.push_back(base + static_cast<std::uint32_t>(i));
                b.triangles.push_back(base + static_cast<std::uint32_t>(j));
                b.triangles.push_back(base + static_cast<std::uint32_t>(k));
            });
            forEachFaceEdge(std::span<const std::int32_t>(faces), [&](std::int32_t, std::int32_t i, std::int32_t j) {
                b.edges.push_back(base + static_cast<std::uint32_t>(i));
                b.edges.push_back(base + static_cast<std::uint32_t>(j));
            });
            break;
        }
        case ItemKind::CuttingPlane:
        case ItemKind::DistantLight:
            break;
        }
    }
    if (smoothNormals && !b.triangles.empty()) {
        b.normals.assign(b.positions.size(), Point3f{});
        for (std::size_t t = 0; t + 2 < b.triangles.size(); t += 3) {
            const Point3 a = toPoint3(b.positions[b.triangles[t]]);
            const Point3 n = cross(toPoint3(b.positions[b.triangles[t + 1]]) - a, toPoint3(b.positions[b.triangles[t + 2]]) - a);
            for (int k = 0; k < 3; ++k) {
                Point3f& v = b.normals[b.triangles[t + static_cast<std::size_t>(k)]];
                v.x += static_cast<float>(n.x);
                v.y += static_cast<float>(n.y);
                v.z += static_cast<float>(n.z);
            }
        }
        for (Point3f& v : b.normals) {
            const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            if (len > 0.0f)
                v = {v.x / len, v.y / len, v.z / len};
        }
    }
    return b;
}

std::size_t SegmentBatch::memoryBytes() const
{
    return positions.capacity() * sizeof(Point3f) + normals.capacity() * sizeof(Point3f) +
           (triangles.capacity() + edges.capacity() + lines.capacity() + markers.capacity()) * sizeof(std::uint32_t);
}

} // namespace scene
