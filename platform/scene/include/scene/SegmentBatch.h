// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/BoxTemplate.h"
#include "scene/Bounds.h"
#include "scene/FaceListPool.h"
#include "scene/GeometryStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

// One box shell as the GPU draws it: its two corners and the template it
// is drawn with (-1: no live item, not drawn). 32 bytes a box.
struct BoxInstance {
    float origin[3];
    float templateSlot;
    float opposite[3];
    float unused;
};
static_assert(sizeof(BoxInstance) == 32, "two four-float attributes a box");

// The drawable form of one segment's geometry, built again only when the
// segment's geometry changes:
// - box shells as instances of a few templates, one per box of the store
//   in its order, so that a block replaced in place is one instance sent
//   again;
// - every other item in one vertex array (the segment's point pool, then
//   the vertices that creased shells need for their normals) with one index
//   list per primitive kind, so that a segment draws in a fixed number of
//   calls however many items it holds. Edges are listed apart, and only when
//   they are shown.
struct SegmentBatch {
    struct Label {
        Point3f anchor;
        std::string text;
    };
    struct Template {
        std::uint32_t faceList = 0;
        std::uint32_t cornerOrder = 0;
        BoxTemplate shape;
        bool mirrored = false; // some box has its corners the other way round
    };

    std::vector<Point3f> positions;
    std::vector<Point3f> normals;         // per vertex; empty unless smooth
    std::vector<std::uint32_t> triangles; // faces of shells and polygons
    std::vector<std::uint32_t> lines;     // pairs: lines and polylines
    std::vector<std::uint32_t> markers;   // points
    std::vector<Label> labels;
    std::vector<BoxInstance> boxes;
    std::vector<Template> templates;
    Bounds bounds;

    // Faces meeting at a sharper angle than this keep their own normals
    // under smooth shading: the sides of a box or of an envelope slab stay
    // flat, a hull or a surface is shaded smoothly.
    static constexpr double kCreaseDegrees = 60.0;

    static SegmentBatch build(const GeometryStore& store, const FaceListPool& faceLists, bool smoothNormals);
    // Pairs of vertices of the edges of shells and polygons (not boxes),
    // each edge once, in the vertex numbering of build().
    static std::vector<std::uint32_t> edges(const GeometryStore& store, const FaceListPool& faceLists);
    // The template slot of a box item, added when new; -1 when a new one
    // cannot be added (add false).
    int templateOf(const ItemRecord& record, const GeometryStore& store, const FaceListPool& faceLists, bool add);
    static BoxInstance instanceOf(const BoxCorners& corners, int templateSlot);
    // The box's corners turn its faces inside out: an odd number of axes
    // on which the opposite corner lies below the origin.
    static bool mirrored(const BoxCorners& corners);
};

} // namespace scene
