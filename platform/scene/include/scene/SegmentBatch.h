// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Bounds.h"
#include "scene/FaceListPool.h"
#include "scene/GeometryStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

// The drawable form of one segment's geometry: one vertex array and one
// index list per primitive kind, so that a segment draws in a fixed number
// of calls however many items it holds. Built again only when the
// segment's geometry version changes.
struct SegmentBatch {
    struct Label {
        Point3f anchor;
        std::string text;
    };

    std::vector<Point3f> positions;
    std::vector<Point3f> normals;         // per vertex; empty unless smooth
    std::vector<std::uint32_t> triangles; // faces of shells and polygons
    std::vector<std::uint32_t> edges;     // pairs: edges of shells and polygons
    std::vector<std::uint32_t> lines;     // pairs: lines and polylines
    std::vector<std::uint32_t> markers;   // points
    std::vector<Label> labels;
    Bounds bounds;
    std::uint64_t version = 0;

    static SegmentBatch build(const GeometryStore& store, const FaceListPool& faceLists, bool smoothNormals);
    // Unit vertex normals of one shell or polygon, averaged over its faces,
    // into out[0 .. record.count).
    static void itemNormals(const GeometryStore& store, const ItemRecord& record, const FaceListPool& faceLists,
                            Point3f* out);
    std::size_t memoryBytes() const;
};

} // namespace scene
