// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"
#include "scene/VectorMath.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <limits>
#include <thread>

namespace scene {

namespace {

// Proximity is given in centimetres on the screen.
constexpr double kPixelsPerCentimetre = 96.0 / 2.54;
// What the user sees can be picked: lines, markers and text are hit within
// this many pixels even without a selection proximity.
constexpr double kMinimumPickPixels = 3.0;
// The first pick after a rebuild splits the indices it reaches: over this
// many items in unsplit indices, its segments are searched side by side.
constexpr std::size_t kItemsForThreads = 100000;
// Counts the calling thread too: select() starts at most seven others and searches in its own
// thread as well.
constexpr unsigned kMaxThreads = 8;

// One vertex of an item in both spaces: hit tests run on pixel, while the reported position is
// worked out from object. When valid is false, pixel holds nothing usable.
struct Projected {
    Point3 pixel; // z: viewpoint depth
    Point3 object;
    bool valid = false;
};

// Object point to pixels through one composed matrix; false behind the eye.
struct PixelProjector {
    const ViewFrame& frame;
    // Composed once per draw entry, so that each vertex costs a single matrix product.
    Matrix4 toViewpoint;
    // sx and sy bring viewpoint units to the range -1 to 1 across the view; w2 and h2, half the
    // window in pixels, stretch that range over the window.
    double sx, sy, w2, h2, distance;
    bool perspective;

    PixelProjector(const ViewFrame& f, const Matrix4& toWorld)
        : frame(f), toViewpoint(f.worldToViewpointMatrix() * toWorld), sx(1.0 / f.halfWidth()),
          sy(1.0 / f.halfHeight()), w2(f.widthPixels() / 2.0), h2(f.heightPixels() / 2.0), distance(f.distance()),
          perspective(f.perspective())
    {
    }
    // On false the pixel argument is left as it was, so callers must check the result before they
    // read it.
    bool operator()(const Point3& p, Point3& pixel) const
    {
        // The fourth matrix row is not read, so the composed matrix has to be affine; perspective
        // is applied separately below.
        const auto& m = toViewpoint.m;
        const double vx = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
        const double vy = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
        const double vz = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
        double s = 1.0;
        if (perspective) {
            const double depth = distance + vz;
            // The limit is relative to the viewing distance, which keeps the division below away
            // from zero at any model scale.
            if (depth <= distance * 1e-9)
                return false;
            // A point on the target plane (vz 0) keeps its size; one lying as far again behind it
            // (vz equal to distance) gets s = 0.5.
            s = distance / depth;
        }
        // The y axis is turned round, since pixels count downwards: with a half width of 2 and a
        // window 800 pixels wide, vx = 1 gives (0.5 + 1) * 400 = 600. The depth stays unscaled vz,
        // where smaller means nearer to the eye.
        pixel = {(vx * s * sx + 1.0) * w2, (1.0 - vy * s * sy) * h2, vz};
        return true;
    }
};

// Distance in pixels from q to the nearest point of the segment; t returns where that point lies,
// 0 at a and 1 at b. The clamp keeps it on the segment: for a = (0,0), b = (10,0) and q = (12,3),
// t is cut from 1.2 to 1 and the distance is measured from b, about 3.6. A segment seen end-on has
// no length and uses a.
double segmentDistance(double qx, double qy, const Point3& a, const Point3& b, double& t)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    t = len2 > 0.0 ? std::clamp(((qx - a.x) * dx + (qy - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    const double px = a.x + t * dx - qx, py = a.y + t * dy - qy;
    return std::sqrt(px * px + py * py);
}

// Tests which side of each edge q lies on; mixed signs mean outside. Either winding works, and a
// point on an edge counts as inside. For (0,0), (4,0), (0,4) the point (1,1) gives 4, 8, 4 and is
// inside, while (5,1) gives 4 and -8 and is not.
bool insideTriangle(double qx, double qy, const Point3& a, const Point3& b, const Point3& c)
{
    const double d1 = (qx - b.x) * (a.y - b.y) - (a.x - b.x) * (qy - b.y);
    const double d2 = (qx - c.x) * (b.y - c.y) - (b.x - c.x) * (qy - c.y);
    const double d3 = (qx - a.x) * (c.y - a.y) - (c.x - a.x) * (qy - a.y);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// A point is cut away when it lies on the positive side of at least one plane. The tolerance grows
// with the size of the terms, so rounding far from the origin does not cut points that lie on the
// plane itself.
bool isCut(const std::vector<std::array<double, 4>>& planes, const Point3& w)
{
    for (const auto& p : planes) {
        const double scale = std::abs(p[0] * w.x) + std::abs(p[1] * w.y) + std::abs(p[2] * w.z) + std::abs(p[3]);
        if (p[0] * w.x + p[1] * w.y + p[2] * w.z + p[3] > 1e-9 * std::max(1.0, scale))
            return true;
    }
    return false;
}

// Where the line of sight through a pixel meets the plane of a triangle.
bool rayHit(const ViewFrame& f, double qx, double qy, const Point3& a, const Point3& b, const Point3& c, Point3& hit)
{
    const Point3 onTarget = f.viewpointToWorld(f.windowToViewpoint(f.pixelsToWindow({qx, qy, 0.0})));
    // In perspective all sight lines start at the camera; in a parallel view each one starts
    // behind its own target point and runs along the viewing direction.
    const Point3 origin = f.perspective() ? f.camera().position : onTarget - f.forward() * f.distance();
    const Point3 dir = f.perspective() ? onTarget - origin : f.forward();
    const Point3 n = cross(b - a, c - a);
    const double denom = dot(n, dir);
    // Scaling by both lengths makes this a test of the angle rather than of the triangle's size: a
    // plane seen edge-on has no usable intersection.
    if (std::abs(denom) < 1e-12 * length(n) * length(dir))
        return false;
    const double t = dot(n, a - origin) / denom;
    hit = origin + dir * t;
    return true;
}

} // namespace

// A point is passed on as a rectangle without extent. The result is the number of hits kept, 0
// also when the window is not found.
int Scene::computeSelection(std::string_view windowPath, std::string_view action, double x, double y)
{
    (void)action; // every action selects: the view asks on button down
    return select(windowPath, x, x, y, y, false);
}

// The limits may come in either order; they are sorted before select() sees them.
int Scene::computeSelectionByArea(std::string_view windowPath, std::string_view action, double left, double right,
                                  double bottom, double top)
{
    (void)action;
    return select(windowPath, std::min(left, right), std::max(left, right), std::min(bottom, top),
                  std::max(bottom, top), true);
}

// Groups the draw entries by segment, searches each group for items near the pick, then merges the
// hits, sorts them nearest first and trims them to the window's limit. m_hits and m_currentHit
// keep the outcome for findRelatedSelection() and the getters below.
int Scene::select(std::string_view windowPath, double left, double right, double bottom, double top, bool area)
{
    // Cleared before the window is looked up, so a failed pick cannot leave the hits of an earlier
    // one behind.
    m_hits.clear();
    m_currentHit = 0;
    const Key windowKey = findSegment(windowPath);
    if (!windowKey) {
        error("no window \"" + std::string(windowPath) + "\" to select in");
        return 0;
    }
    const DrawList list = collectDrawList(windowPath);
    const ResolvedAttributes windowAttributes = resolvedAttributes(windowKey);
    const ViewFrame f(list.camera, m_windowWidth, m_windowHeight, list.handedness);
    // A proximity of 0.25 cm, for example, becomes about 9.4 pixels.
    const double proximity = windowAttributes.selectionProximity * kPixelsPerCentimetre;

    // The pick in pixels: a point (or a rectangle for an area).
    const Point3 p0 = f.windowToPixels({left, top, 0.0});
    const Point3 p1 = f.windowToPixels({right, bottom, 0.0});
    // Sorted once more after the conversion, so that x0 <= x1 and y0 <= y1 hold whichever way the
    // pixel axes run.
    const double x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
    const double y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
    // A rectangle under one pixel in both directions is treated as a point pick.
    const bool isArea = area && (x1 - x0 >= 1.0 || y1 - y0 >= 1.0);
    // Distances are measured from the centre, for an area as well as for a point.
    const double qx = (x0 + x1) / 2.0, qy = (y0 + y1) / 2.0;

    // One segment's hits; segments are searched side by side when the
    // scene is large, each by one thread, which splits its own index.
    auto selectIn = [&](const DrawEntry& entry, std::vector<SelectionHit>& hits, std::vector<Projected>& projected) {
        const ResolvedAttributes& a = entry.attributes;
        const bool markers = a.selectable(GeometryClass::Markers);
        const bool lines = a.selectable(GeometryClass::Lines);
        const bool faces = a.selectable(GeometryClass::Faces);
        const bool edges = a.selectable(GeometryClass::Edges);
        const bool text = a.selectable(GeometryClass::Text);
        // Leaves before the index is refreshed, so a segment that cannot be selected costs no
        // index work.
        if (!(markers || lines || faces || edges || text))
            return;
        // Fetched through m_segments because refreshIndex() takes the segment itself and may
        // change its index. This is why no two threads may search the same segment.
        Segment& s = *m_segments[entry.segment->id];
        GeometryStore& g = s.geometry;
        if (g.liveItems == 0)
            return;
        refreshIndex(s);
        const bool cuts = a.visible(GeometryClass::CuttingPlanes) && !list.cuttingPlanes.empty();
        // A marker size of 1 in a window 600 pixels high gives 9 pixels; the lower bound is one
        // pixel.
        const double markerPixels = std::max(a.markerSize * 0.015 * m_windowHeight, 1.0);
        const double rMarker = std::max({proximity, kMinimumPickPixels, markerPixels});
        // Half the drawn width plus one pixel: a weight of 10 can be hit 6 pixels from its centre
        // line.
        const double rLine = std::max({proximity, kMinimumPickPixels, a.lineWeight / 2.0 + 1.0});
        const double rEdge = std::max({proximity, kMinimumPickPixels, a.edgeWeight / 2.0 + 1.0});
        // How far outside its box an item can still be hit, in pixels.
        const unsigned pointKinds = (1u << static_cast<unsigned>(ItemKind::Marker)) |
                                    (1u << static_cast<unsigned>(ItemKind::Text));
        // Marker and text radii count only if the store holds such items, which keeps the search
        // tight for the others. The 6.0 repeats the least text radius used in visit, and the two
        // have to change together.
        const double reach = std::max({(g.kindMask & pointKinds) ? std::max(rMarker, 6.0) : 0.0, rLine, rEdge}) + 0.5;

        const PixelProjector toPixels(f, entry.toWorld);
        auto project = [&](const Point3f& p, Projected& out) {
            out.object = toPoint3(p);
            out.valid = toPixels(out.object, out.pixel);
        };
        // Worked out only for candidates that pass the pixel test, so missed vertices cost no
        // second transform.
        auto worldOf = [&](const Projected& p) { return entry.toWorld.transformPoint(p.object); };
        // Decides whether the index looks inside a box: the pixel rectangle round its eight
        // corners, widened by reach, must touch the pick. With a reach of 3.5 and a pick at x =
        // 100, a box ending at 97 is kept (100.5) and one ending at 96 is dropped (99.5).
        auto nodeTest = [&](const Bounds& b) {
            double bx0 = std::numeric_limits<double>::max(), bx1 = std::numeric_limits<double>::lowest();
            double by0 = bx0, by1 = bx1;
            for (int i = 0; i < 8; ++i) {
                Point3 c;
                if (!toPixels(b.corner(i), c))
                    return true; // reaches behind the eye: look inside
                bx0 = std::min(bx0, c.x);
                bx1 = std::max(bx1, c.x);
                by0 = std::min(by0, c.y);
                by1 = std::max(by1, c.y);
            }
            return bx1 + reach >= x0 && bx0 - reach <= x1 && by1 + reach >= y0 && by0 - reach <= y1;
        };

        // Tests one item and records at most one hit for it, the best of all the candidates
        // offered by its points, edges and faces.
        auto visit = [&](std::uint32_t slot) {
            const ItemRecord& r = g.items[slot];
            if (r.dead())
                return;
            SelectionHit best;
            best.depth = std::numeric_limits<double>::max();
            bool found = false;
            // Keeps the nearest candidate in depth, and at equal depth the one closer to the pick
            // in pixels. Cut points are refused before they compete, so a removed front part does
            // not hide a visible spot further back on the same item.
            auto offer = [&](double depth, double pixelDistance, const Point3& world, std::int32_t o1, std::int32_t o2,
                             std::int32_t o3) {
                if (cuts && isCut(list.cuttingPlanes, world))
                    return;
                if (found && (depth > best.depth || (depth == best.depth && pixelDistance >= best.pixelDistance)))
                    return;
                found = true;
                best.depth = depth;
                best.pixelDistance = pixelDistance;
                best.world = world;
                best.offsets[0] = o1;
                best.offsets[1] = o2;
                best.offsets[2] = o3;
            };
            const auto pts = g.pointsOf(r);
            // The buffer is reused from item to item to save allocations; every element is
            // projected again below, so nothing of the previous item is taken for valid.
            projected.resize(pts.size());
            for (std::size_t i = 0; i < pts.size(); ++i)
                project(pts[i], projected[i]);

            auto pointHit = [&](double radius) {
                for (std::size_t i = 0; i < pts.size(); ++i) {
                    const Projected& p = projected[i];
                    if (!p.valid)
                        continue;
                    const double d = std::hypot(p.pixel.x - qx, p.pixel.y - qy);
                    if (d <= radius)
                        offer(p.pixel.z, d, worldOf(p), static_cast<std::int32_t>(i), -1, -1);
                }
            };
            // Skips an edge with an end behind the eye, since its pixels are unusable. Position
            // and depth are interpolated with the fraction t found on the screen.
            auto edgeHit = [&](std::int32_t i, std::int32_t j, double radius, std::int32_t face) {
                const Projected& a = projected[static_cast<std::size_t>(i)];
                const Projected& b = projected[static_cast<std::size_t>(j)];
                if (!a.valid || !b.valid)
                    return;
                double t = 0.0;
                const double d = segmentDistance(qx, qy, a.pixel, b.pixel, t);
                if (d > radius)
                    return;
                const Point3 wa = worldOf(a);
                const Point3 world = wa + (worldOf(b) - wa) * t;
                const double depth = a.pixel.z + (b.pixel.z - a.pixel.z) * t;
                // The nearer end is reported first: on the edge from 4 to 5, t = 0.3 reports 4, 5
                // and t = 0.8 reports 5, 4.
                const bool nearA = t <= 0.5;
                offer(depth, d, world, nearA ? i : j, nearA ? j : i, face);
            };
            // Tests one triangle of a face in pixels, then finds the world position on its plane.
            // The offsets describe the whole face through faceVertices, not the triangle, whose
            // inner sides need not be edges of the face.
            auto faceHit = [&](std::int32_t face, std::int32_t i, std::int32_t j, std::int32_t k,
                               std::span<const std::int32_t> faceVertices) {
                const Projected& a = projected[static_cast<std::size_t>(i)];
                const Projected& b = projected[static_cast<std::size_t>(j)];
                const Projected& c = projected[static_cast<std::size_t>(k)];
                if (!a.valid || !b.valid || !c.valid || !insideTriangle(qx, qy, a.pixel, b.pixel, c.pixel))
                    return;
                Point3 world;
                const Point3 wa = worldOf(a);
                // Without an intersection the first corner stands in, so the hit still has a
                // position.
                if (!rayHit(f, qx, qy, wa, worldOf(b), worldOf(c), world))
                    world = wa;
                // The face's vertex nearest the pick, and its nearer neighbour.
                std::size_t nearest = 0;
                double nd = std::numeric_limits<double>::max();
                for (std::size_t v = 0; v < faceVertices.size(); ++v) {
                    const Projected& p = projected[static_cast<std::size_t>(faceVertices[v])];
                    const double d = std::hypot(p.pixel.x - qx, p.pixel.y - qy);
                    if (d < nd) {
                        nd = d;
                        nearest = v;
                    }
                }
                const std::size_t n = faceVertices.size();
                // Adding n first keeps the unsigned index from dropping below zero: with four
                // vertices and nearest 0, prev is 3 and next is 1.
                const std::int32_t prev = faceVertices[(nearest + n - 1) % n];
                const std::int32_t next = faceVertices[(nearest + 1) % n];
                const Projected& pp = projected[static_cast<std::size_t>(prev)];
                const Projected& pn = projected[static_cast<std::size_t>(next)];
                const std::int32_t other =
                    std::hypot(pp.pixel.x - qx, pp.pixel.y - qy) < std::hypot(pn.pixel.x - qx, pn.pixel.y - qy) ? prev
                                                                                                               : next;
                // The depth is taken at the hit position, so of two faces under the pick the front
                // one wins. Distance 0 also lets a face beat an edge at exactly the same depth.
                offer(f.worldToViewpoint(world).z, 0.0, world, faceVertices[nearest], other, face);
            };

            switch (r.kind) {
            case ItemKind::Marker:
                if (markers)
                    pointHit(rMarker);
                break;
            case ItemKind::Text:
                // Text is hit round its points, not over the extent of its letters, hence the
                // wider minimum.
                if (text)
                    pointHit(std::max(rMarker, 6.0));
                break;
            case ItemKind::Line:
            case ItemKind::Polyline:
                if (lines) {
                    // A single point forms no edge and would otherwise be impossible to pick.
                    if (pts.size() == 1)
                        pointHit(rLine);
                    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                        edgeHit(static_cast<std::int32_t>(i), static_cast<std::int32_t>(i + 1), rLine, -1);
                }
                break;
            case ItemKind::Polygon: {
                // faceHit needs the vertex order of the face; a polygon is its points in sequence:
                // 0, 1, 2 and so on.
                std::vector<std::int32_t> all(pts.size());
                for (std::size_t i = 0; i < pts.size(); ++i)
                    all[i] = static_cast<std::int32_t>(i);
                if (faces) {
                    const std::vector<std::uint32_t> t = triangulatePolygon(pts);
                    for (std::size_t k = 0; k + 2 < t.size(); k += 3)
                        faceHit(0, static_cast<std::int32_t>(t[k]), static_cast<std::int32_t>(t[k + 1]),
                                static_cast<std::int32_t>(t[k + 2]), all);
                }
                // With lines selectable but not faces, a polygon can still be picked by its
                // outline. The modulo closes the loop from the last point to the first.
                if (edges || (lines && !faces))
                    for (std::size_t i = 0; i < pts.size(); ++i)
                        edgeHit(static_cast<std::int32_t>(i), static_cast<std::int32_t>((i + 1) % pts.size()), rEdge, 0);
                break;
            }
            case ItemKind::Shell: {
                const std::vector<std::int32_t>& fl = m_faceLists.entry(r.aux).faces;
                if (faces)
                    forEachFace(std::span<const std::int32_t>(fl),
                                [&](std::int32_t face, std::span<const std::int32_t> vertices, bool hole) {
                                    // Faces are searched as a fan from their first vertex: 7 8 9
                                    // 10 gives the triangles 7 8 9 and 7 9 10. Hole loops offer no
                                    // hit of their own.
                                    if (!hole)
                                        for (std::size_t k = 1; k + 1 < vertices.size(); ++k)
                                            faceHit(face, vertices[0], vertices[k], vertices[k + 1], vertices);
                                });
                if (edges)
                    forEachFaceEdge(std::span<const std::int32_t>(fl), [&](std::int32_t face, std::int32_t a, std::int32_t b) {
                        edgeHit(a, b, rEdge, face);
                    });
                // When neither faces nor edges can be picked, the shell still answers at its
                // vertices.
                if (markers && !faces && !edges)
                    pointHit(rMarker);
                break;
            }
            case ItemKind::CuttingPlane:
            case ItemKind::DistantLight:
                // Cutting planes and lights are not selectable, and this return also skips the
                // area test below.
                return;
            }
            // An area also takes every item with a vertex inside it.
            if (!found && isArea)
                for (std::size_t i = 0; i < pts.size(); ++i) {
                    const Projected& p = projected[i];
                    if (p.valid && p.pixel.x >= x0 && p.pixel.x <= x1 && p.pixel.y >= y0 && p.pixel.y <= y1)
                        offer(p.pixel.z, 0.0, worldOf(p), static_cast<std::int32_t>(i), -1, -1);
                }
            if (!found)
                return;
            best.segment = s.id;
            best.segmentKey = s.key;
            best.itemKey = r.key;
            // The caller gets the user's number if the item carries one; itemKey keeps the
            // internal key either way.
            best.key = (r.flags & ItemRecord::kNumbered) ? r.userNumber : r.key;
            hits.push_back(best);
        };
        g.index.query(nodeTest, visit, [&g](std::uint32_t slot) { return g.boundsOf(g.items[slot]); });
        // Slots from indexedItems onwards are visited directly, without a box test. The query must
        // not return them too, or an item would be recorded twice.
        for (std::uint32_t slot = g.indexedItems; slot < g.items.size(); ++slot)
            visit(slot);
    };

    // The entries of one segment (included twice, say) go to one task.
    std::vector<std::vector<const DrawEntry*>> tasks;
    // Maps a segment id to its task; SIZE_MAX means none yet. Entries of segments A, B, A become
    // two tasks, the first holding both entries of A.
    std::vector<std::size_t> taskOf(m_segments.size(), SIZE_MAX);
    std::size_t unsplit = 0; // items in indices that no pick has split yet
    for (const DrawEntry& entry : list.entries) {
        const GeometryStore& g = entry.segment->geometry;
        if (g.liveItems == 0)
            continue;
        std::size_t& t = taskOf[entry.segment->id];
        if (t == SIZE_MAX) {
            t = tasks.size();
            tasks.emplace_back();
            // Counted when the task is made, so a segment included several times adds its items
            // once.
            if (!g.indexValid || g.index.growing())
                unsplit += g.liveItems;
        }
        tasks[t].push_back(&entry);
    }
    // Each task writes to a vector of its own, and the outer vector no longer grows once threads
    // run, so no lock is needed.
    std::vector<std::vector<SelectionHit>> found(tasks.size());
    auto runTask = [&](std::size_t t) {
        std::vector<Projected> projected;
        for (const DrawEntry* entry : tasks[t])
            selectIn(*entry, found[t], projected);
    };
    // hardware_concurrency() may return 0, hence the inner maximum. With 250000 unsplit items in
    // three segments on 16 cores, three threads run, as a fourth would have no task.
    const unsigned threads = unsplit < kItemsForThreads
                                 ? 1u
                                 : std::min<unsigned>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                                                       static_cast<unsigned>(tasks.size())});
    if (threads <= 1) {
        for (std::size_t t = 0; t < tasks.size(); ++t)
            runTask(t);
    } else {
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            // The atomic counter hands each task to exactly one worker, and a thread held up by a
            // large segment does not delay the others.
            for (std::size_t t = next++; t < tasks.size(); t = next++)
                runTask(t);
        };
        std::vector<std::thread> pool;
        for (unsigned i = 1; i < threads; ++i)
            pool.emplace_back(worker);
        worker();
        // The workers use local variables of this call by reference, so all must be joined before
        // found is read or the function returns.
        for (std::thread& th : pool)
            th.join();
    }
    // Merged in task order, not in order of completion; with the stable sort below, equal hits
    // come out alike for any number of threads.
    for (const auto& h : found)
        m_hits.insert(m_hits.end(), h.begin(), h.end());
    std::stable_sort(m_hits.begin(), m_hits.end(), [](const SelectionHit& a, const SelectionHit& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.pixelDistance < b.pixelDistance;
    });
    // A limit of 0 keeps only the nearest hit, 2 keeps up to three, and a negative limit keeps
    // them all.
    if (windowAttributes.relatedSelectionLimit >= 0 &&
        m_hits.size() > static_cast<std::size_t>(windowAttributes.relatedSelectionLimit) + 1)
        m_hits.resize(static_cast<std::size_t>(windowAttributes.relatedSelectionLimit) + 1);
    return static_cast<int>(m_hits.size());
}

// Steps to the next hit in depth order. At the last one, or without hits, it returns false and the
// current hit stays.
bool Scene::findRelatedSelection()
{
    if (m_currentHit + 1 >= m_hits.size())
        return false;
    ++m_currentHit;
    return true;
}

// Gives an empty string when there is no current hit.
std::string Scene::selectedSegmentName() const
{
    if (m_currentHit >= m_hits.size())
        return {};
    return segmentLeafName(m_hits[m_currentHit].segmentKey);
}

std::string Scene::selectedSegmentPath() const
{
    if (m_currentHit >= m_hits.size())
        return {};
    return segmentPath(m_hits[m_currentHit].segmentKey);
}

// On false, key and offsets are left unchanged. An offset of -1 means not applicable: a point hit
// fills only the first, a line hit the first two.
bool Scene::selectionElement(Key& key, std::int32_t offsets[3]) const
{
    if (m_currentHit >= m_hits.size())
        return false;
    const SelectionHit& h = m_hits[m_currentHit];
    key = h.key;
    for (int i = 0; i < 3; ++i)
        offsets[i] = h.offsets[i];
    return true;
}

} // namespace scene
