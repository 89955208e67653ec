// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Triangulated solids built as faces envelopes, for the tests and the
// benchmarks: cubes with each square side split along a diagonal, and
// spheres, every face turning its (B - A) x (C - A) normal outwards.

#include "domain/solids/GeoFacesEnvelope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

// The axis-aligned cube [x0, x0 + size] x [y0, y0 + size] x [z0, z0 + size].
inline void addCube(GeoFacesEnvelope& e, double x0, double y0, double z0, double size = 1.0)
{
    long v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = e.addPoint(x0 + size * (i & 1), y0 + size * ((i >> 1) & 1), z0 + size * ((i >> 2) & 1));
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
        e.addFace(v[f[0]], v[f[1]], v[f[2]], 1);
}

// A sphere around (cx, cy, cz) whose poles lie on the line parallel to X
// through the centre: 2 x slices x (stacks - 1) triangles. With an odd
// number of stacks no ring of points lies in the plane x = cx, and the mesh
// is symmetric across it.
inline void addSphere(GeoFacesEnvelope& e, double cx, double cy, double cz, double r, int slices, int stacks)
{
    std::vector<long> v;
    const auto point = [&](double theta, double phi) {
        return e.addPoint(cx + r * std::cos(phi), cy + r * std::sin(phi) * std::cos(theta),
                          cz + r * std::sin(phi) * std::sin(theta));
    };
    const long west = point(0, 0);
    for (int s = 1; s < stacks; ++s)
        for (int m = 0; m < slices; ++m)
            v.push_back(point(2 * M_PI * (m + 0.5) / slices, M_PI * s / stacks));
    const long east = point(0, M_PI);
    const auto ring = [&](int s, int m) { return v[static_cast<std::size_t>((s - 1) * slices + (m % slices))]; };
    for (int m = 0; m < slices; ++m)
        e.addFace(west, ring(1, m), ring(1, m + 1), 1);
    for (int s = 1; s < stacks - 1; ++s)
        for (int m = 0; m < slices; ++m) {
            e.addFace(ring(s, m), ring(s + 1, m), ring(s + 1, m + 1), 1);
            e.addFace(ring(s, m), ring(s + 1, m + 1), ring(s, m + 1), 1);
        }
    for (int m = 0; m < slices; ++m)
        e.addFace(east, ring(stacks - 1, m + 1), ring(stacks - 1, m), 1);
}

// The volume the faces enclose, by the divergence theorem (signed: positive
// for outward normals), summed about the first point so that large
// coordinates lose no digits.
inline double enclosedVolume(const GeoFacesEnvelope& e)
{
    double o[3] = {0, 0, 0};
    if (e.sizePoints() > 0)
        e.getPoint(0, &o[0], &o[1], &o[2]);
    double sum = 0;
    for (long f = 0; f < e.sizeFaces(); ++f) {
        long v[3];
        e.getFace(f, &v[0], &v[1], &v[2], nullptr);
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            e.getPoint(v[k], &p[k][0], &p[k][1], &p[k][2]);
            for (int c = 0; c < 3; ++c)
                p[k][c] -= o[c];
        }
        sum += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }
    return sum / 6.0;
}

// Number of edges used by exactly one face and by more than two faces.
inline std::pair<long, long> boundaryAndOverusedEdges(const GeoFacesEnvelope& e)
{
    std::map<std::pair<long, long>, int> uses;
    for (long f = 0; f < e.sizeFaces(); ++f) {
        long v[3];
        e.getFace(f, &v[0], &v[1], &v[2], nullptr);
        for (int k = 0; k < 3; ++k)
            ++uses[std::minmax(v[k], v[(k + 1) % 3])];
    }
    long open = 0, over = 0;
    for (const auto& [edge, count] : uses) {
        open += count == 1;
        over += count > 2;
    }
    return {open, over};
}

// Whether every edge is walked once in each direction by the faces using it
// (a closed, consistently oriented surface).
inline bool consistentlyOriented(const GeoFacesEnvelope& e)
{
    std::map<std::pair<long, long>, int> directed;
    for (long f = 0; f < e.sizeFaces(); ++f) {
        long v[3];
        e.getFace(f, &v[0], &v[1], &v[2], nullptr);
        for (int k = 0; k < 3; ++k)
            ++directed[{v[k], v[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed)
        if (count != 1 || directed.count({edge.second, edge.first}) == 0)
            return false;
    return !directed.empty();
}
