// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/ShellTools.h"

#include "scene/FaceListPool.h"
#include "scene/OptionParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

namespace scene {

namespace {

// A triangle of the growing hull with its plane: points x with dot(normal, x) = offset lie on it,
// larger values outside. Faces are switched off through alive and not erased, so positions in the
// face vector stay valid.
struct Face {
    std::array<int, 3> v;
    Point3 normal;
    double offset = 0.0;
    bool alive = true;
};

// The normal follows the order a, b, c by the right-hand rule; swapping two of them turns it
// round. Points on one line leave it zero instead of dividing by zero.
Face makeFace(const std::vector<Point3>& p, int a, int b, int c)
{
    Face f;
    f.v = {a, b, c};
    Point3 n = cross(p[static_cast<std::size_t>(b)] - p[static_cast<std::size_t>(a)],
                     p[static_cast<std::size_t>(c)] - p[static_cast<std::size_t>(a)]);
    const double len = length(n);
    f.normal = len > 0.0 ? n * (1.0 / len) : n;
    f.offset = dot(f.normal, p[static_cast<std::size_t>(a)]);
    return f;
}

} // namespace

// Starts from a tetrahedron and adds the remaining points one by one, each replacing the faces it
// can see by new ones that join it to their outline. The result is empty for fewer than four
// points, or when all of them lie in one point, line or plane within tolerance.
ShellData computeConvexHull(std::span<const Point3f> input)
{
    ShellData out;
    std::vector<Point3> p;
    p.reserve(input.size());
    for (const Point3f& q : input)
        p.push_back(toPoint3(q));
    const int n = static_cast<int>(p.size());
    if (n < 4)
        return out;
    double scale = 0.0;
    for (const Point3& q : p)
        scale = std::max({scale, std::abs(q.x), std::abs(q.y), std::abs(q.z)});
    // The tolerance follows the largest coordinate: 1e-6 for coordinates up to 1000, and never
    // below 1e-9.
    const double eps = 1e-9 * std::max(1.0, scale);

    // A first tetrahedron from extreme points.
    int i0 = 0, i1 = -1, i2 = -1, i3 = -1;
    for (int i = 1; i < n; ++i)
        if (p[static_cast<std::size_t>(i)].x < p[static_cast<std::size_t>(i0)].x)
            i0 = i;
    // Starting at the tolerance and not at zero means that i1 stays -1 when all points coincide;
    // the two searches below work the same way.
    double best = eps;
    for (int i = 0; i < n; ++i) {
        const double d = length(p[static_cast<std::size_t>(i)] - p[static_cast<std::size_t>(i0)]);
        if (d > best) {
            best = d;
            i1 = i;
        }
    }
    if (i1 < 0)
        return out;
    // The cross product is a length times a length, so the tolerance is scaled a second time.
    best = eps * std::max(1.0, scale);
    for (int i = 0; i < n; ++i) {
        const double d = length(cross(p[static_cast<std::size_t>(i1)] - p[static_cast<std::size_t>(i0)],
                                      p[static_cast<std::size_t>(i)] - p[static_cast<std::size_t>(i0)]));
        if (d > best) {
            best = d;
            i2 = i;
        }
    }
    if (i2 < 0)
        return out;
    const Face base = makeFace(p, i0, i1, i2);
    best = eps;
    for (int i = 0; i < n; ++i) {
        // The distance counts on either side of the plane; addOutward sorts out the orientation
        // afterwards.
        const double d = std::abs(dot(base.normal, p[static_cast<std::size_t>(i)]) - base.offset);
        if (d > best) {
            best = d;
            i3 = i;
        }
    }
    if (i3 < 0)
        return out;

    std::vector<Face> faces;
    // This point lies inside the first tetrahedron and so inside every later hull, which makes it
    // a fixed reference for which side is outward.
    const Point3 centre = (p[static_cast<std::size_t>(i0)] + p[static_cast<std::size_t>(i1)] +
                           p[static_cast<std::size_t>(i2)] + p[static_cast<std::size_t>(i3)]) *
                          0.25;
    auto addOutward = [&](int a, int b, int c) {
        Face f = makeFace(p, a, b, c);
        if (dot(f.normal, centre) - f.offset > 0.0)
            f = makeFace(p, a, c, b);
        faces.push_back(f);
    };
    addOutward(i0, i1, i2);
    addOutward(i0, i1, i3);
    addOutward(i0, i2, i3);
    addOutward(i1, i2, i3);

    for (int i = 0; i < n; ++i) {
        if (i == i0 || i == i1 || i == i2 || i == i3)
            continue;
        const Point3& q = p[static_cast<std::size_t>(i)];
        std::vector<std::size_t> visible;
        // Only points clearly outside a face see it; points inside or on the hull within tolerance
        // change nothing.
        for (std::size_t k = 0; k < faces.size(); ++k)
            if (faces[k].alive && dot(faces[k].normal, q) - faces[k].offset > eps)
                visible.push_back(k);
        if (visible.empty())
            continue;
        // The horizon: directed edges of visible faces whose twin is not visible.
        std::map<std::pair<int, int>, int> edges;
        for (std::size_t k : visible) {
            faces[k].alive = false;
            for (int e = 0; e < 3; ++e)
                ++edges[{faces[k].v[static_cast<std::size_t>(e)], faces[k].v[static_cast<std::size_t>((e + 1) % 3)]}];
        }
        for (const auto& [edge, count] : edges) {
            (void)count;
            // An edge between two visible faces occurs in both directions and vanishes. Visible
            // faces 0 1 2 and 0 2 3 cancel 0-2 against 2-0, and the other four edges each give a
            // triangle with the new point.
            if (edges.count({edge.second, edge.first}))
                continue;
            // Keeping the edge's direction gives the new face the orientation of the one it
            // replaces, so no outward test is needed.
            faces.push_back(makeFace(p, edge.first, edge.second, i));
        }
    }

    // Points are numbered when a living face first uses them, so inner points do not reach the
    // output.
    std::vector<std::int32_t> map(static_cast<std::size_t>(n), -1);
    for (const Face& f : faces) {
        if (!f.alive)
            continue;
        out.faces.push_back(3);
        for (int v : f.v) {
            if (map[static_cast<std::size_t>(v)] < 0) {
                map[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(out.points.size());
                out.points.push_back(input[static_cast<std::size_t>(v)]);
            }
            out.faces.push_back(map[static_cast<std::size_t>(v)]);
        }
    }
    return out;
}

// Fuses close points, drops unused ones and renumbers the faces to match. If given, pointMap
// receives the new number for each old point, or -1 if it was dropped. Options that are unknown or
// malformed throw OptionError.
ShellData optimizeShell(const ShellData& shell, std::string_view options, std::vector<std::int32_t>* pointMap)
{
    bool orphans = true;
    // Negative means no fusing; 0 still fuses points that coincide exactly.
    double tolerance = -1.0;
    for (const Option& o : parseOptions(options)) {
        if (o.name == "orphan elimination")
            orphans = !o.negated && o.value != "off";
        else if (o.name == "tolerance" && !o.negated) {
            const char* end = o.value.data() + o.value.size();
            auto [ptr, ec] = std::from_chars(o.value.data(), end, tolerance);
            // The whole value must be a number: "0.1mm" stops early at "m" and is refused.
            if (ec != std::errc() || ptr != end || tolerance < 0)
                throw OptionError("a tolerance needs a number in \"" + std::string(options) + "\"");
        } else if (o.name == "tolerance" && o.negated)
            tolerance = -1.0;
        else
            throw OptionError("unknown shell optimisation \"" + o.name + "\"");
    }
    const std::size_t n = shell.points.size();
    // Fusing maps each point onto the first earlier point within tolerance.
    std::vector<std::int32_t> target(n);
    for (std::size_t i = 0; i < n; ++i) {
        target[i] = static_cast<std::int32_t>(i);
        if (tolerance < 0)
            continue;
        // Only points that stand for themselves are compared, so fusing does not run along a
        // chain: for 0, 0.8 and 1.6 with tolerance 1, the second joins the first and the third
        // stays.
        for (std::size_t j = 0; j < i; ++j)
            if (target[j] == static_cast<std::int32_t>(j) &&
                length(toPoint3(shell.points[i]) - toPoint3(shell.points[j])) <= tolerance) {
                target[i] = static_cast<std::int32_t>(j);
                break;
            }
    }
    // With orphan elimination off all points start as used, yet fused ones are cleared next, since
    // another point stands for them.
    std::vector<bool> used(n, !orphans);
    for (std::size_t i = 0; i < n; ++i)
        if (target[i] != static_cast<std::int32_t>(i))
            used[i] = false;
    // A face that names a point the shell does not have cannot be drawn: it
    // is left out rather than passed on with a broken index.
    auto named = [n](std::span<const std::int32_t> vertices) {
        return std::all_of(vertices.begin(), vertices.end(),
                           [n](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) < n; });
    };
    const std::span<const std::int32_t> faces(shell.faces);
    forEachFace(faces, [&](std::int32_t, std::span<const std::int32_t> vertices, bool) {
        if (named(vertices))
            for (const std::int32_t v : vertices)
                used[static_cast<std::size_t>(target[static_cast<std::size_t>(v)])] = true;
    });
    ShellData out;
    std::vector<std::int32_t> map(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        if (used[i] && target[i] == static_cast<std::int32_t>(i)) {
            map[i] = static_cast<std::int32_t>(out.points.size());
            out.points.push_back(shell.points[i]);
        }
    // A second pass, because the surviving points must have their numbers first. If point 1 of
    // three was fused into point 0, the map reads 0, 0, 1.
    for (std::size_t i = 0; i < n; ++i)
        if (target[i] != static_cast<std::int32_t>(i))
            map[i] = map[static_cast<std::size_t>(target[i])];
    forEachFace(faces, [&](std::int32_t, std::span<const std::int32_t> vertices, bool hole) {
        if (!named(vertices))
            return;
        const std::int32_t count = static_cast<std::int32_t>(vertices.size());
        // A negative count marks a hole loop in the face list, and the sign has to survive the
        // rewriting.
        out.faces.push_back(hole ? -count : count);
        for (const std::int32_t v : vertices)
            out.faces.push_back(map[static_cast<std::size_t>(v)]);
    });
    // Moved out only here, after the faces have been renumbered with it.
    if (pointMap)
        *pointMap = std::move(map);
    return out;
}

} // namespace scene
