// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/BoxTemplate.h"

#include "scene/FaceListPool.h"

#include <algorithm>
#include <utility>

namespace scene {

BoxTemplate BoxTemplate::make(std::span<const std::int32_t> faces, std::uint32_t order)
{
    BoxTemplate t;
    // One 3-bit corner code per point, point p at bit 3p: eight points fill 24 bits, and point 2
    // is read from bits 6 to 8. Each bit of a code gives the low or high side on one axis.
    auto corner = [order](std::int32_t point) { return static_cast<std::uint8_t>((order >> (3 * point)) & 7u); };
    forEachFaceTriangle(faces, [&](std::int32_t, std::int32_t i, std::int32_t j, std::int32_t k) {
        t.triangles.insert(t.triangles.end(), {corner(i), corner(j), corner(k)});
    });
    std::vector<std::pair<std::uint8_t, std::uint8_t>> edges;
    forEachFaceEdge(faces, [&](std::int32_t, std::int32_t i, std::int32_t j) {
        const std::uint8_t a = corner(i), b = corner(j);
        if (a != b) // the points of a flat box meet
            edges.emplace_back(std::min(a, b), std::max(a, b));
    });
    // Neighbouring faces both yield their common edge; with the smaller corner first the two pairs
    // are equal, and sorting brings them together, as unique drops only adjacent repeats.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (const auto& [a, b] : edges)
        t.edges.insert(t.edges.end(), {a, b});

    // A closed box: six four-sided faces on six different sides, wound alike.
    int sides = 0, faceCount = 0, winding = 0;
    bool closed = true;
    forEachFace(faces, [&](std::int32_t, std::span<const std::int32_t> v, bool hole) {
        ++faceCount;
        if (hole || v.size() != 4) {
            closed = false;
            return;
        }
        const std::uint8_t c[4] = {corner(v[0]), corner(v[1]), corner(v[2]), corner(v[3])};
        // Corners 1, 3, 7, 5 give all = 1 and none = 0, so shared is 1: the face lies on the high
        // side of axis 0 and sets bit 1 of sides.
        const std::uint8_t all = c[0] & c[1] & c[2] & c[3], none = static_cast<std::uint8_t>(~(c[0] | c[1] | c[2] | c[3]) & 7u);
        const std::uint8_t shared = all | none;
        // One axis shared by the four corners, and four different corners.
        if (shared == 0 || (shared & (shared - 1)) != 0 || c[0] == c[1] || c[0] == c[2] || c[0] == c[3] ||
            c[1] == c[2] || c[1] == c[3] || c[2] == c[3]) {
            closed = false;
            return;
        }
        const int axis = shared == 1 ? 0 : shared == 2 ? 1 : 2;
        const bool high = (all & shared) != 0;
        sides |= 1 << (2 * axis + (high ? 1 : 0));
        // Newell's normal of the face in the unit box, along its axis.
        double n = 0.0;
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        for (int k = 0; k < 4; ++k) {
            const std::uint8_t p = c[k], q = c[(k + 1) % 4];
            const double pu = (p >> u) & 1, pw = (p >> w) & 1, qu = (q >> u) & 1, qw = (q >> w) & 1;
            // Corners 1, 3, 7, 5 sum to 2, which on a high side makes outward 1; walked in reverse
            // they sum to -2 and make it -1. A self-crossing order such as 1, 7, 3, 5 sums to 0
            // and rules the box out.
            n += (pu - qu) * (pw + qw);
        }
        const int outward = (n > 0.0) == high ? 1 : -1;
        if (n == 0.0 || (winding != 0 && winding != outward))
            closed = false;
        winding = outward;
    });
    // With exactly six faces, all six bits of sides are set only if no side comes twice.
    if (closed && faceCount == 6 && sides == 0x3F)
        t.closedBox = winding;
    return t;
}

} // namespace scene
