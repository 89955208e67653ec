// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/SegmentBatch.h"

#include "scene/VectorMath.h"

#include <cmath>

namespace scene {

void SegmentBatch::itemNormals(const GeometryStore& store, const ItemRecord& r, const FaceListPool& faceLists,
                               Point3f* out)
{
    const auto pts = store.pointsOf(r);
    std::vector<Point3> sum(pts.size());
    auto add = [&](std::int32_t i, std::int32_t j, std::int32_t k) {
        const Point3 a = toPoint3(pts[static_cast<std::size_t>(i)]);
        const Point3 n = cross(toPoint3(pts[static_cast<std::size_t>(j)]) - a, toPoint3(pts[static_cast<std::size_t>(k)]) - a);
        for (std::int32_t v : {i, j, k})
            sum[static_cast<std::size_t>(v)] = sum[static_cast<std::size_t>(v)] + n;
    };
    if (r.kind == ItemKind::Shell)
        forEachFaceTriangle(std::span<const std::int32_t>(faceLists.entry(r.aux).faces),
                            [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) { add(i, j, k); });
    else if (r.kind == ItemKind::Polygon) {
        const std::vector<std::uint32_t> t = triangulatePolygon(pts);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            add(static_cast<std::int32_t>(t[i]), static_cast<std::int32_t>(t[i + 1]), static_cast<std::int32_t>(t[i + 2]));
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double len = length(sum[i]);
        out[i] = len > 0.0 ? toPoint3f(sum[i] * (1.0 / len)) : Point3f{0.0f, 0.0f, 1.0f};
    }
}

SegmentBatch SegmentBatch::build(const GeometryStore& store, const FaceListPool& faceLists, bool smoothNormals)
{
    SegmentBatch b;
    b.version = store.version;
    std::size_t triangles = 0, edges = 0;
    for (const ItemRecord& r : store.items)
        if (!r.dead() && r.kind == ItemKind::Shell) {
            triangles += faceLists.entry(r.aux).triangleCount;
            edges += faceLists.entry(r.aux).edgeCount;
        }
    b.positions.resize(store.vertexCount());
    store.copyVertices(b.positions.data());
    b.triangles.reserve(triangles * 3);
    b.edges.reserve(edges * 2);
    if (smoothNormals)
        b.normals.assign(store.vertexCount(), Point3f{0.0f, 0.0f, 1.0f});

    for (const ItemRecord& r : store.items) {
        if (r.dead() || r.kind == ItemKind::CuttingPlane || r.kind == ItemKind::DistantLight)
            continue;
        const std::uint32_t base = store.vertexOffset(r);
        const auto pts = store.pointsOf(r);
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
            for (std::uint32_t i : triangulatePolygon(pts))
                b.triangles.push_back(base + i);
            for (std::uint32_t i = 0; i < r.count; ++i) {
                b.edges.push_back(base + i);
                b.edges.push_back(base + (i + 1) % r.count);
            }
            if (smoothNormals)
                itemNormals(store, r, faceLists, b.normals.data() + base);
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
            if (smoothNormals)
                itemNormals(store, r, faceLists, b.normals.data() + base);
            break;
        }
        case ItemKind::CuttingPlane:
        case ItemKind::DistantLight:
            break;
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
