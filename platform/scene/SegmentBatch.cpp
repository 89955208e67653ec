// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/SegmentBatch.h"

#include "scene/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace scene {

namespace {

// Smooth vertex normals of one shell: each face corner takes the sum of the
// (area-weighted) normals of the faces round its point that turn less than
// the crease angle from its own face. A point whose corners disagree gets a
// vertex of its own for each normal, appended to positions.
void shellTriangles(const GeometryStore& store, const ItemRecord& r, std::span<const std::int32_t> faces,
                    std::uint32_t base, bool smooth, SegmentBatch& b)
{
    // Without normals each point serves all its faces, so the indices only need shifting to where
    // the item's points begin.
    if (!smooth) {
        forEachFaceTriangle(faces, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
            b.triangles.insert(b.triangles.end(), {base + static_cast<std::uint32_t>(i),
                                                   base + static_cast<std::uint32_t>(j),
                                                   base + static_cast<std::uint32_t>(k)});
        });
        return;
    }
    const auto pts = store.pointsOf(r);
    // Face normals (Newell), and the faces round each point.
    std::vector<Point3> faceNormal;
    std::vector<std::vector<std::uint32_t>> around(pts.size());
    // One normal is pushed per loop, holes included, and later read by face number, so both have
    // to advance in step.
    forEachFace(faces, [&](std::int32_t face, std::span<const std::int32_t> v, bool hole) {
        Point3 n;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const Point3 p = toPoint3(pts[static_cast<std::size_t>(v[k])]);
            const Point3 q = toPoint3(pts[static_cast<std::size_t>(v[(k + 1) % v.size()])]);
            // The sum's length is twice the area: the unit square in the xy plane gives (0, 0, 2).
            // Left unscaled here, it makes large faces weigh more in the vertex normals.
            n = n + Point3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
        }
        faceNormal.push_back(n);
        if (!hole)
            for (const std::int32_t p : v)
                around[static_cast<std::size_t>(p)].push_back(static_cast<std::uint32_t>(face));
    });
    // Cosines are compared instead of angles: the cosine falls as the angle grows, so "at most the
    // crease angle" becomes >=.
    const double cosCrease = std::cos(SegmentBatch::kCreaseDegrees * std::numbers::pi / 180.0);
    // A face without area yields the zero vector instead of a division by zero.
    auto unit = [](const Point3& n) {
        const double len = length(n);
        return len > 0.0 ? n * (1.0 / len) : Point3{};
    };
    // The vertices made for each point so far: (normal, vertex).
    std::vector<std::vector<std::pair<Point3f, std::uint32_t>>> made(pts.size());
    // Returns the vertex for one corner of a face, making it on first need. Corners of a point
    // that arrive at the same normal share one vertex.
    auto vertexOf = [&](std::int32_t face, std::int32_t point) {
        const auto p = static_cast<std::size_t>(point);
        const Point3 own = unit(faceNormal[static_cast<std::size_t>(face)]);
        Point3 sum;
        for (const std::uint32_t other : around[p]) {
            const Point3 n = faceNormal[other];
            if (dot(unit(n), own) >= cosCrease)
                sum = sum + n;
        }
        const double len = length(sum);
        // If nothing within the crease remains or the normals cancel out, the corner falls back to
        // its own face's normal.
        const Point3f normal = len > 0.0 ? toPoint3f(sum * (1.0 / len)) : toPoint3f(own);
        // An exact comparison will do: corners that gather the same faces add them in the same
        // order and get identical values.
        for (const auto& [n, vertex] : made[p])
            if (n == normal)
                return vertex;
        // The first normal uses the vertex the point already has; each further one is appended. A
        // point with three different normals thus keeps one vertex and gains two.
        std::uint32_t vertex = base + static_cast<std::uint32_t>(p);
        if (!made[p].empty()) {
            // An appended vertex is numbered from the start of the whole batch, not from base.
            // Adding only at the end leaves the vertex numbers of all other items as they are.
            vertex = static_cast<std::uint32_t>(b.positions.size());
            b.positions.push_back(pts[p]);
            b.normals.push_back(normal);
        } else {
            b.normals[vertex] = normal;
        }
        made[p].emplace_back(normal, vertex);
        return vertex;
    };
    forEachFaceTriangle(faces, [&](std::int32_t face, std::int32_t i, std::int32_t j, std::int32_t k) {
        const std::uint32_t a = vertexOf(face, i), c = vertexOf(face, j), d = vertexOf(face, k);
        b.triangles.insert(b.triangles.end(), {a, c, d});
    });
}

} // namespace

// The slot travels as a float next to the origin; build() puts -1 there for boxes that are not
// filled in.
BoxInstance SegmentBatch::instanceOf(const BoxCorners& c, int templateSlot)
{
    return BoxInstance{{c.origin.x, c.origin.y, c.origin.z},
                       static_cast<float>(templateSlot),
                       {c.opposite.x, c.opposite.y, c.opposite.z},
                       0.0f};
}

// The product of the three signed extents is negative when an odd number of axes runs backwards:
// 2, -1, 3 gives -6, while 2, -1, -3 gives 6. A flat box gives 0 and is not mirrored.
bool SegmentBatch::mirrored(const BoxCorners& c)
{
    const double d = (static_cast<double>(c.opposite.x) - c.origin.x) * (static_cast<double>(c.opposite.y) - c.origin.y) *
                     (static_cast<double>(c.opposite.z) - c.origin.z);
    return d < 0.0;
}

// Boxes with the same face list and corner order share a template. With add false a missing
// template gives -1 and nothing changes; with add true it is made and its slot returned.
int SegmentBatch::templateOf(const ItemRecord& r, const GeometryStore& store, const FaceListPool& faceLists, bool add)
{
    const std::uint32_t order = store.cornerOrders[r.corners];
    for (std::size_t i = 0; i < templates.size(); ++i)
        if (templates[i].faceList == r.aux && templates[i].cornerOrder == order)
            return static_cast<int>(i);
    if (!add)
        return -1;
    templates.push_back({r.aux, order, BoxTemplate::make(faceLists.entry(r.aux).faces, order)});
    return static_cast<int>(templates.size() - 1);
}

// Turns the live items of a store into index lists over one shared array of positions, with boxes
// kept apart as instances of templates.
SegmentBatch SegmentBatch::build(const GeometryStore& store, const FaceListPool& faceLists, bool smoothNormals)
{
    SegmentBatch b;
    // All points are copied, those of dead items too, so that an item's first is also its vertex
    // number here.
    b.positions = store.points;
    // Normals run parallel to positions, and shellTriangles must extend both together. The value
    // given here stays wherever no item sets another.
    if (smoothNormals)
        b.normals.assign(b.positions.size(), Point3f{0.0f, 0.0f, 1.0f});
    // Boxes keep their slots from the store; those of dead items stay at template -1.
    b.boxes.assign(store.boxes.size(), BoxInstance{{0, 0, 0}, -1.0f, {0, 0, 0}, 0.0f});

    for (const ItemRecord& r : store.items) {
        if (r.dead() || r.kind == ItemKind::CuttingPlane || r.kind == ItemKind::DistantLight)
            continue;
        if (r.box()) {
            // A box takes up eight points, so first 16 belongs to box 2.
            const BoxCorners& c = store.boxes[r.first / 8];
            const int slot = b.templateOf(r, store, faceLists, true);
            b.boxes[r.first / 8] = instanceOf(c, slot);
            // One mirrored box is enough to mark the template for all boxes that use it.
            b.templates[static_cast<std::size_t>(slot)].mirrored |= mirrored(c);
            // Two opposite corners span the box, so the other six need not be looked at.
            b.bounds.extend(c.origin);
            b.bounds.extend(c.opposite);
            continue;
        }
        const std::uint32_t base = r.first;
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
            // Every segment is stored as a pair of its own: four points from vertex 10 give 10 11,
            // 11 12, 12 13.
            for (std::uint32_t i = 0; i + 1 < r.count; ++i) {
                b.lines.push_back(base + i);
                b.lines.push_back(base + i + 1);
            }
            if (r.count == 1)
                b.markers.push_back(base); // a one-point polyline still shows
            break;
        case ItemKind::Polygon: {
            for (std::uint32_t i : triangulatePolygon(pts))
                b.triangles.push_back(base + i);
            // A polygon is one plane: its normal everywhere.
            Point3 n;
            // If no normal can be computed, the points keep the default set at the start.
            if (smoothNormals && computePolygonNormal(pts, n))
                std::fill(b.normals.begin() + base, b.normals.begin() + base + r.count, toPoint3f(n));
            break;
        }
        case ItemKind::Shell:
            shellTriangles(store, r, faceLists.entry(r.aux).faces, base, smoothNormals, b);
            break;
        case ItemKind::CuttingPlane:
        case ItemKind::DistantLight:
            break;
        }
    }
    return b;
}

// Returns vertex pairs for the edges of live shells and polygons; boxes are left out. The numbers
// are those of the store's points, which build() keeps unchanged at the front of its positions.
std::vector<std::uint32_t> SegmentBatch::edges(const GeometryStore& store, const FaceListPool& faceLists)
{
    std::vector<std::uint32_t> out;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const ItemRecord& r : store.items) {
        if (r.dead() || r.box() || (r.kind != ItemKind::Shell && r.kind != ItemKind::Polygon))
            continue;
        const std::uint32_t base = r.first;
        pairs.clear();
        if (r.kind == ItemKind::Polygon) {
            for (std::uint32_t i = 0; i < r.count; ++i)
                pairs.emplace_back(base + i, base + (i + 1) % r.count);
        } else {
            // Neighbouring faces share an edge: it is drawn once.
            forEachFaceEdge(std::span<const std::int32_t>(faceLists.entry(r.aux).faces),
                            [&](std::int32_t, std::int32_t i, std::int32_t j) {
                                const auto a = base + static_cast<std::uint32_t>(i), c = base + static_cast<std::uint32_t>(j);
                                // An edge between a point and itself has no length and is dropped.
                                if (a != c)
                                    pairs.emplace_back(std::min(a, c), std::max(a, c));
                            });
            std::sort(pairs.begin(), pairs.end());
            pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        }
        for (const auto& [a, c] : pairs)
            out.insert(out.end(), {a, c});
    }
    return out;
}

} // namespace scene
