// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"

namespace scene {

// Builds the flat list of what a window draws and converts points between coordinate spaces.
// collectDrawList gathers the attributes and matrices of the window's ancestors, then hands them
// to collect, which descends through children and includes and passes each one its parent's
// resolved state. collect appends entries, lights and cutting planes to one shared DrawList, with
// a segment's own entry before those of its descendants. computeCoordinates turns names into enums
// and a key, and convert does the arithmetic with world space as the common midpoint.
void Scene::collect(std::uint32_t id, const ResolvedAttributes& parent, const Matrix4& parentMatrix, DrawList& out,
                    int depth) const
{
    // Includes may form a cycle; a deep tree is cut off rather than overflowing.
    if (depth > 64)
        return;
    // The slot must hold a segment: includes are tested for null before the recursive call,
    // children are not.
    const Segment& s = *m_segments[id];
    DrawEntry e;
    e.segment = &s;
    e.attributes = parent;
    // Inherited values go in first, so whatever the segment sets itself overrides them.
    e.attributes.apply(s.attributes);
    // The segment's own matrix acts first, then its ancestors'. With a parent that moves x by 10
    // and an own scale of 2, x = 1 ends up at 12.
    e.toWorld = s.modelling ? parentMatrix * *s.modelling : parentMatrix;
    for (const ItemRecord& r : s.geometry.items) {
        if (r.dead())
            continue;
        // Only lights and planes are pulled out here; other items are reached through the entry's
        // segment pointer. A light whose class is invisible is dropped, while planes are taken
        // whatever the visibility.
        if (r.kind == ItemKind::DistantLight && e.attributes.visible(GeometryClass::Lights)) {
            const Point3 d = e.toWorld.transformVector(toPoint3(s.geometry.points[r.first]));
            out.lights.push_back({d, e.attributes.colourOf(ColourTarget::Lights)});
        } else if (r.kind == ItemKind::CuttingPlane) {
            // A plane transforms by the inverse transpose of the point matrix.
            const Point3f n = s.geometry.points[r.first];
            // A plane is stored as two points: the normal, then the constant term in the x of the
            // second.
            const double plane[4] = {n.x, n.y, n.z, s.geometry.points[r.first + 1].x};
            Matrix4 inverse;
            e.toWorld.inverted(inverse);
            std::array<double, 4> w{};
            // Plane (0, 0, 1, -5), that is z = 5, under a move of z by 2 gives a last term of -2 -
            // 5 = -7, so z = 7.
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    w[static_cast<std::size_t>(j)] += plane[k] * inverse(k, j);
            out.cuttingPlanes.push_back(w);
        }
    }
    // This has to precede the recursion, because collectDrawList reads the window's own attributes
    // from the front entry.
    out.entries.push_back(e);
    for (std::uint32_t c : s.children)
        collect(c, e.attributes, e.toWorld, out, depth + 1);
    // An included segment takes its state from the segment that includes it, not from its own
    // parent, so it can appear several times with different results.
    for (std::uint32_t inc : s.includes)
        if (m_segments[inc])
            collect(inc, e.attributes, e.toWorld, out, depth + 1);
}

DrawList Scene::collectDrawList(std::string_view windowPath) const
{
    DrawList list;
    const Key window = findSegment(windowPath);
    const Segment* s = segmentOfKey(window);
    if (!s)
        return list;
    list.camera = cameraOf(windowPath);
    ResolvedAttributes root;
    // The window inherits from the driver segments above it.
    std::vector<const Segment*> chain;
    for (const Segment* p = parentOf(s); p; p = parentOf(p))
        chain.push_back(p);
    Matrix4 m;
    // The chain runs from the nearest ancestor outwards, so it is walked backwards to let nearer
    // segments override. The window is not in it, since collect applies the window's own
    // attributes and matrix.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        root.apply((*it)->attributes);
        if ((*it)->modelling)
            m = m * *(*it)->modelling;
    }
    collect(s->id, root, m, list, 0);
    list.handedness = list.entries.empty() ? Handedness::Right : list.entries.front().attributes.handedness;
    list.ambient = list.entries.empty() ? Colour{} : list.entries.front().attributes.colourOf(ColourTarget::Ambient);
    return list;
}

// Goes from the source space to world, then from world to the target. The key matters only when
// one side is Object. The input is fully read before out is written, so both may be the same
// variable.
bool Scene::convert(Key segmentKey, CoordinateSpace from, const Point3& in, CoordinateSpace to, Point3& out) const
{
    const ViewFrame frame = viewFrame();
    Point3 world;
    switch (from) {
    case CoordinateSpace::Object:
        if (!segmentOfKey(segmentKey))
            return false;
        world = objectToWorld(segmentKey).transformPoint(in);
        break;
    case CoordinateSpace::World:
        world = in;
        break;
    case CoordinateSpace::Viewpoint:
        world = frame.viewpointToWorld(in);
        break;
    // Outer and local variants share one conversion, both here and for pixels.
    case CoordinateSpace::OuterWindow:
    case CoordinateSpace::LocalWindow:
        world = frame.viewpointToWorld(frame.windowToViewpoint(in));
        break;
    case CoordinateSpace::OuterPixels:
    case CoordinateSpace::LocalPixels:
        world = frame.viewpointToWorld(frame.windowToViewpoint(frame.pixelsToWindow(in)));
        break;
    }
    switch (to) {
    case CoordinateSpace::Object: {
        if (!segmentOfKey(segmentKey))
            return false;
        Matrix4 inverse;
        // A singular matrix flattens space, so no unique object point exists and the conversion
        // fails.
        if (!objectToWorld(segmentKey).inverted(inverse))
            return false;
        out = inverse.transformPoint(world);
        return true;
    }
    case CoordinateSpace::World:
        out = world;
        return true;
    case CoordinateSpace::Viewpoint:
        out = frame.worldToViewpoint(world);
        return true;
    case CoordinateSpace::OuterWindow:
    case CoordinateSpace::LocalWindow:
        return frame.viewpointToWindow(frame.worldToViewpoint(world), out);
    case CoordinateSpace::OuterPixels:
    case CoordinateSpace::LocalPixels: {
        // The window point goes through a local, so a failed projection leaves out untouched in
        // this case.
        Point3 w;
        if (!frame.viewpointToWindow(frame.worldToViewpoint(world), w))
            return false;
        out = frame.windowToPixels(w);
        return true;
    }
    }
    return false;
}

bool Scene::computeCoordinates(std::string_view segmentPath, std::string_view inSpace, const Point3& in,
                               std::string_view outSpace, Point3& out) const
{
    const auto from = parseCoordinateSpace(inSpace);
    const auto to = parseCoordinateSpace(outSpace);
    if (!from || !to) {
        // When both names are unknown, the input space is the one reported.
        error("unknown coordinate space \"" + std::string(from ? outSpace : inSpace) + "\"");
        return false;
    }
    // An empty path or "." means the open segment. A key is demanded even for conversions that do
    // not involve object space.
    const Key key = segmentPath.empty() || segmentPath == "." ? openSegmentKey() : findSegment(segmentPath);
    if (!key) {
        error("no segment \"" + std::string(segmentPath) + "\" to convert in");
        return false;
    }
    if (!convert(key, *from, in, *to, out)) {
        error("the point cannot be converted (behind the camera or a singular matrix)");
        return false;
    }
    return true;
}

} // namespace scene
